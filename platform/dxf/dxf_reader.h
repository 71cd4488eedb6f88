// The reader: one read of a DXF file into a database, its state shared by the readers of each section and by the
// mending of handles and layouts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dxf/dxf_fill_pool.h"
#include "dxf/dxf_pairs.h"
#include "dxf/dxf_unit_stream.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entity.h"
#include "gcad/db/gcdb_fields.h"

class GcDbBlockTableRecord;

namespace gcdxf {

class Reader {
 public:
  Reader(GcDbDatabase* db, const std::wstring& file) : db_(db), file_(file), binary_(db->Read_Binary()) {}
  // Called now and then with the bytes read so far, so a mapped file can let go of pages behind it.
  std::function<void(std::size_t)> on_progress;

  bool Run(std::string_view data, std::wstring& error);

 private:
  bool Fail(std::wstring& error, std::size_t line, const std::wstring& what);
  // The pairs ended inside `what`: the first damaged pair if one stopped them, else the file was cut there.
  bool Cut_Short(std::wstring& error, const std::wstring& what);

  void Advance() { u_ = in_->Next(); }

  // Said once a section ends at the SECTION or EOF record after it, which the reader stands at.
  void Missing_Endsec(const std::wstring& name);
  // "file: line N: " (offset N in binary files).
  std::wstring Where(std::size_t line) const;
  const GcDbGroup* Groups() const { return in_->Groups(*u_); }

  // Release and code page come from the header near the start of the file.
  void Find_Encoding(std::string_view data);

  // The next handle to give is about the number of objects the file holds.
  bool Reserve(std::string_view seed, std::size_t bytes);

  bool At_Record() const { return u_ != nullptr && u_->headed; }
  bool At(std::string_view name) const { return At_Record() && u_->name == name; }
  // A SECTION ends the section before it too: one without its ENDSEC must not swallow the next.
  static bool Ends_Section(const std::string& name) {
    // Asked of every record: most names are told apart by their first letter.
    if (name.empty() || (name[0] != 'E' && name[0] != 'S')) return false;
    return name == "ENDSEC" || name == "EOF" || name == "SECTION";
  }
  bool At_End_Of_Section() const { return u_ == nullptr || (u_->headed && Ends_Section(u_->name)); }

  // The record's name as text.
  void Kind_Of(std::wstring& kind) const { Decode_Text_Into(u_->name, utf8_, code_page_, kind); }

  // An entity record's name as text, with what the reader asks of it; the last few names read are kept, as
  // records of a few kinds follow each other by the thousand.
  enum Entity_Kind : std::uint8_t { kOther, kInsert, kPolyline, kVertex, kAttrib, kSeqend };
  struct Known_Kind {
    std::string bytes;
    std::wstring text;
    Entity_Kind kind = kOther;
    GcDbRecordMaker make = nullptr;  // for the stand-in's own classes
  };
  const Known_Kind& Entity_Kind_Of();
  const Known_Kind& Other_Entity_Kind();  // a name other than the last
  GcDbGroups Record_Copy() const { return GcDbGroups(Groups(), Groups() + u_->count); }

  void Skip_Section();

  // Header variables: each group 9 names one, its groups follow up to the next group 9 or 0.
  void Header_Groups(const GcDbGroup* g, std::size_t n);
  void Read_Header();
  void Read_Classes();
  void Read_Thumbnail();

  // The record's handle; 0 when it has none, or only one that cannot be read (which is counted). A record with a
  // group 105 has its handle there; a dimension style's group 5 is a block name, never its handle.
  std::uint64_t Handle_In();
  void Unreadable_Handle();

  // What the entity path asks of a record besides its fields, in one pass: the handle (as Handle_In) and the
  // last values of groups 66 and 67 before the xdata (0 when missing).
  struct Entity_Facts {
    std::uint64_t handle = 0;
    std::int64_t follows = 0, paper = 0;
    bool unreadable = false;  // a handle group that cannot be read (0 included)
  };
  Entity_Facts Facts_In() const;

  // The object as an entity, or null; the answer for the last few classes is kept.
  GcDbEntity* Entity_Of(GcDbObject* o);

  // Adds under the record's handle; a missing or repeated handle gets a new one.
  GcDbObjectId Add(GcDbObject* o, std::uint64_t handle);

  // The owner of an entity of the ENTITIES section whose owner reference names a block record that shares its
  // handle with another read later: the one of the entity's space (model, or paper when group 67 says so).
  GcDbBlockTableRecord* Owner_By_Space(GcDbBlockTableRecord* owner, bool paper) const;

  // Every id an object's record refers to, its own handle aside.
  std::set<GcDbStub*> References_Of(const GcDbObject* o) const;

  // An object read with a handle already taken keeps what belongs to it: an object it refers to (an entry it
  // lists, its extension dictionary, its layout) and the first holder of the handle does not, refers back to it
  // through that handle (owner, reactors, entries, id fields) rather than to the first holder.
  void Follow_Rehandled();

  void Read_Tables();
  static bool Is_Table_Kind(const std::wstring& kind);

  // The block record of a name; one the table lacks is made, under `handle` when the file gave it one no object
  // holds (a BLOCK names its record, as the entities and layouts do).
  GcDbBlockTableRecord* Block_Record(const std::wstring& name, std::uint64_t handle = 0);

  // The space an entity without an owner belongs to, looked up once per read.
  GcDbBlockTableRecord* Space(bool paper);

  void Read_Blocks();

  GcDbObject* Make_Entity(const Known_Kind& known, GcDbEntity* parent);

  static void Back_Objects_Ahead();
  // The ENTITIES section of a drawing with handles, a batch at a time: objects are made and added in file
  // order, filled from their records on several threads while the next batch is made, then given their owners
  // in file order.
  void Read_Entities_In_Parallel();

  // Entities up to ENDBLK (into a block) or ENDSEC; attributes and vertices go to the entity before them.
  // `here` says the current unit is the first entity (else the section's own unit is skipped first).
  void Read_Entities(GcDbObjectId blockId, GcDbObjectId* endId = nullptr, bool here = false);

  void Read_Objects();

  // A layout is found by its name: one whose name was lost or repeats another's gets a free "LayoutN".
  void Name_Layouts();

  // "a, b, c" of the first few, with the count of the rest.
  static std::wstring Listed(const std::vector<std::wstring>& names);

  // One line for all that was done so that every entity read is in a space a layout shows. R12 files have no
  // block records or layouts: the two spaces and their layouts made for them are no news.
  void Report_Spaces(GcDbDatabase::Layout_Mending mended);

  void Finish();

  GcDbDatabase* db_;
  std::wstring file_;
  bool binary_;  // errors name byte offsets, not lines
  Unit_Stream* in_ = nullptr;
  const Unit* u_ = nullptr;
  std::unique_ptr<Fill_Pool> fill_;
  bool large_ = false;                    // split on threads of its own, its objects' pages backed ahead
  GcDbBlockTableRecord* spaces_[2] = {};  // model and paper space, once looked up
  GcDbKeptPool pool_;
  Known_Kind known_kinds_[4];
  std::size_t next_known_ = 0, last_known_ = 0;
  struct Known_Class {
    const GcRxClass* cls = nullptr;
    bool entity = false;
  };
  Known_Class known_classes_[4];
  std::size_t next_class_ = 0;
  int release_ = 0;
  std::size_t repeated_ = 0, first_repeat_ = 0;        // objects whose handle was already taken
  std::size_t unreadable_ = 0, first_unreadable_ = 0;  // records whose handle cannot be read
  std::size_t foreign_owner_[2] = {};                  // entities (model, paper) whose owner is no block record
  std::vector<std::wstring> made_records_;             // block records a file with a block record table lacked
  std::unordered_map<std::uint64_t, std::vector<GcDbObjectId>> rehandled_;  // by the handle the file gave them
  bool has_acadver_ = false;
  bool seeded_ = false;  // the header gave a handle seed
  std::wstring acadver_;
  bool has_bad_acadver() const { return has_acadver_ && gcdbReleaseOfAcadVer(acadver_) == 0; }
  std::wstring code_page_name_;
  unsigned code_page_ = 1252;
  bool utf8_ = false;
};

}  // namespace gcdxf
