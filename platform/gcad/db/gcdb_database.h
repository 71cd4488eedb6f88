// The drawing database: object slots by handle, symbol tables, named objects, header variables, reactors.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gcad/db/gcdb_object.h"

class GcDbBlockTable;
class GcDbLayerTable;
class GcDbLinetypeTable;
class GcDbTextStyleTable;
class GcDbViewportTable;
class GcDbRegAppTable;
class GcDbDimStyleTable;
class GcDbSymbolTable;
class GcDbDictionary;
class GcDbBlockTableRecord;

// The database's stubs by handle. Handles are mostly dense from 1 (the seed counts up), so those below a bound
// that grows with the count of stubs index an array directly (one pointer a handle, no probing); the rest go to
// an open-addressing table over the stubs themselves (each holds its handle). The table owns the stubs.
class GcDbStubTable {
 public:
  GcDbStubTable() = default;
  ~GcDbStubTable();
  GcDbStubTable(const GcDbStubTable&) = delete;
  GcDbStubTable& operator=(const GcDbStubTable&) = delete;
  GcDbStub* Find(std::uint64_t handle) const { return handle < dense_size_ ? dense_[handle] : Find_Sparse(handle); }
  // Adds a stub whose handle the table does not hold yet.
  void Insert(GcDbStub* stub) {
    const std::uint64_t h = stub->handle.value();
    if (h >= dense_size_) return Insert_Beyond(stub);
    dense_[h] = stub;
    ++count_;
  }
  // Room for about `count` stubs.
  void Reserve(std::size_t count);
  std::size_t size() const { return count_; }
  template <class F>
  void For_Each(F&& f) const {
    for (std::size_t i = 0; i < dense_size_; ++i)
      if (dense_[i] != nullptr) f(dense_[i]);
    for (std::size_t i = 0; i < capacity_; ++i)
      if (slots_[i] != nullptr) f(slots_[i]);
  }
  // Deletes every stub.
  void Clear();

 private:
  GcDbStub* Find_Sparse(std::uint64_t handle) const;
  void Insert_Beyond(GcDbStub* stub);
  void Insert_Sparse(GcDbStub* stub);
  std::size_t Home(std::uint64_t handle) const {
    return static_cast<std::size_t>((handle * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  void Grow_Dense(std::size_t size);
  void Rehash(std::size_t capacity);
  GcDbStub** dense_ = nullptr;
  std::size_t dense_size_ = 0;
  GcDbStub** slots_ = nullptr;
  std::size_t capacity_ = 0, sparse_count_ = 0, count_ = 0;
  int shift_ = 64;
};

class GcDbDatabaseReactor : public GcRxObject {
 public:
  virtual void objectAppended(const GcDbDatabase* db, const GcDbObject* object) {}
  virtual void objectUnAppended(const GcDbDatabase* db, const GcDbObject* object) {}
  virtual void objectReAppended(const GcDbDatabase* db, const GcDbObject* object) {}
  virtual void objectOpenedForModify(const GcDbDatabase* db, const GcDbObject* object) {}
  virtual void objectModified(const GcDbDatabase* db, const GcDbObject* object) {}
  virtual void objectErased(const GcDbDatabase* db, const GcDbObject* object, bool erased) {}
  virtual void headerSysVarWillChange(const GcDbDatabase* db, const GCHAR* name) {}
  virtual void headerSysVarChanged(const GcDbDatabase* db, const GCHAR* name, bool success) {}
  virtual void goodbye(const GcDbDatabase* db) {}
};

// Drawing files are read and written by a codec the file library registers; the database names no format.
class GcDbFileCodec {
 public:
  virtual ~GcDbFileCodec() = default;
  // Reads a drawing file into an empty database; on failure `error` names the file and the line.
  virtual Gcad::ErrorStatus Read(GcDbDatabase* db, const std::wstring& path, std::wstring& error) = 0;
  // Writes the database whole (temporary file and rename) in the release given (1009, 1015, ..., 1032).
  virtual Gcad::ErrorStatus Write(const GcDbDatabase* db, const std::wstring& path, int dxfRelease, bool binary,
                                  std::wstring& error) = 0;
};
void gcdbSetFileCodec(GcDbFileCodec* codec);
GcDbFileCodec* gcdbFileCodec();

// Asked before every write open and append; the document manager answers eLockViolation for a document's
// database that is not locked. Databases of no document are never refused.
using GcDbWriteGuard = Gcad::ErrorStatus (*)(const GcDbDatabase* db);
void gcdbSetWriteGuard(GcDbWriteGuard guard);

// DXF release number of a drawing-version code and back (25 gives 1018, that is R2004).
int gcdbDxfReleaseOf(GcDbDwgVersion version);
GcDbDwgVersion gcdbDwgVersionOf(int dxfRelease);
// "AC1018" and 1018 both ways; 0 for a value that names no release.
int gcdbReleaseOfAcadVer(std::wstring_view acadver);
// The newest release the writer knows.
int gcdbNewestDxfRelease();
std::wstring gcdbAcadVerOf(int dxfRelease);

class GcDbDatabase : public GcRxObject {
 public:
  GCRX_DECLARE_MEMBERS(GcDbDatabase);
  // With buildDefaultDrawing the database holds the standard tables, layers 0, Standard styles, model space
  // and two layouts; without, it is empty for a file to be read into.
  explicit GcDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
  ~GcDbDatabase() override;
  GcDbDatabase(const GcDbDatabase&) = delete;
  GcDbDatabase& operator=(const GcDbDatabase&) = delete;

  // Objects.
  Gcad::ErrorStatus addGcDbObject(GcDbObjectId& id, GcDbObject* object);
  Gcad::ErrorStatus addGcDbObject(GcDbObject* object) {
    GcDbObjectId id;
    return addGcDbObject(id, object);
  }
  Gcad::ErrorStatus getGcDbObjectId(GcDbObjectId& id, bool createIfNotFound, const GcDbHandle& handle);
  GcDbHandle handseed() const { return handseed_; }

  // Symbol tables and dictionaries.
  Gcad::ErrorStatus getBlockTable(GcDbBlockTable*& table, GcDb::OpenMode mode = GcDb::kForRead);
  Gcad::ErrorStatus getLayerTable(GcDbLayerTable*& table, GcDb::OpenMode mode = GcDb::kForRead);
  Gcad::ErrorStatus getLinetypeTable(GcDbLinetypeTable*& table, GcDb::OpenMode mode = GcDb::kForRead);
  Gcad::ErrorStatus getTextStyleTable(GcDbTextStyleTable*& table, GcDb::OpenMode mode = GcDb::kForRead);
  Gcad::ErrorStatus getViewportTable(GcDbViewportTable*& table, GcDb::OpenMode mode = GcDb::kForRead);
  Gcad::ErrorStatus getRegAppTable(GcDbRegAppTable*& table, GcDb::OpenMode mode = GcDb::kForRead);
  Gcad::ErrorStatus getDimStyleTable(GcDbDimStyleTable*& table, GcDb::OpenMode mode = GcDb::kForRead);
  Gcad::ErrorStatus getNamedObjectsDictionary(GcDbDictionary*& dict, GcDb::OpenMode mode = GcDb::kForRead);
  GcDbObjectId blockTableId() const {
    static const std::wstring table(L"BLOCK_RECORD");
    return Table_Id(table);
  }
  GcDbObjectId layerTableId() const {
    static const std::wstring table(L"LAYER");
    return Table_Id(table);
  }
  GcDbObjectId linetypeTableId() const {
    static const std::wstring table(L"LTYPE");
    return Table_Id(table);
  }
  GcDbObjectId textStyleTableId() const {
    static const std::wstring table(L"STYLE");
    return Table_Id(table);
  }
  GcDbObjectId viewportTableId() const {
    static const std::wstring table(L"VPORT");
    return Table_Id(table);
  }
  GcDbObjectId regAppTableId() const {
    static const std::wstring table(L"APPID");
    return Table_Id(table);
  }
  GcDbObjectId dimStyleTableId() const {
    static const std::wstring table(L"DIMSTYLE");
    return Table_Id(table);
  }
  GcDbObjectId namedObjectsDictionaryId() const { return nod_; }
  GcDbObjectId layoutDictionaryId() const;
  GcDbObjectId plotSettingsDictionaryId() const;
  // The named-objects entry of that name, made when asked and missing (e.g. "ACAD_IMAGE_DICT").
  GcDbObjectId Named_Dictionary(const std::wstring& name, bool create);

  // Spaces: model space, the current layout's paper space ("*Paper_Space"), and the one now drawn into.
  GcDbObjectId modelSpaceId() const;
  GcDbObjectId paperSpaceId() const;
  GcDbObjectId currentSpaceId() const;
  // The current layout's own viewport (number 1), null until the layout has one.
  GcDbObjectId paperSpaceVportId() const;
  // The viewports of every layout: with paperspaceVports each layout's own viewport too, else only the floating
  // ones; layouts in dictionary order, viewports in drawing order.
  Gcad::ErrorStatus getViewportArray(GcDbObjectIdArray& ids, bool paperspaceVports = true) const;
  GcDbObjectId layerZero() const;
  GcDbObjectId continuousLinetype() const;
  GcDbObjectId byLayerLinetype() const;
  GcDbObjectId byBlockLinetype() const;
  GcDbObjectId textstyle() const;
  GcDbObjectId clayer() const;

  // Header variables kept as read ("$LTSCALE" -> its groups); the typed ones below live there too.
  const std::vector<std::pair<std::wstring, GcDbGroups>>& Header() const { return header_; }
  GcDbGroups* Header_Var(const std::wstring& name);
  void Set_Header_Var(const std::wstring& name, GcDbGroups groups);
  double Header_Real(const std::wstring& name, double fallback) const;
  std::int64_t Header_Int(const std::wstring& name, std::int64_t fallback) const;
  double ltscale() const { return Header_Real(L"$LTSCALE", 1.0); }
  Gcad::ErrorStatus setLtscale(double v);
  double celtscale() const { return Header_Real(L"$CELTSCALE", 1.0); }
  Gcad::ErrorStatus setCeltscale(double v);
  bool tilemode() const { return Header_Int(L"$TILEMODE", 1) != 0; }
  Gcad::ErrorStatus setTilemode(bool on);
  int cvport() const { return cvport_; }
  Gcad::ErrorStatus setCvport(int v);
  GcGePoint3d insbase() const;
  GcGePoint3d extmin() const;
  GcGePoint3d extmax() const;
  void setExtents(const GcGePoint3d& min, const GcGePoint3d& max);
  Gcad::ErrorStatus updateExt(bool bestFit = false);

  // The drawing's release and code page as read (a new drawing: R2004, ANSI_936).
  int Dxf_Release() const { return release_; }
  void Set_Dxf_Release(int release) { release_ = release; }
  GcDbDwgVersion originalFileVersion() const { return gcdbDwgVersionOf(release_); }
  const std::wstring& Code_Page() const { return code_page_; }
  void Set_Code_Page(std::wstring name) { code_page_ = std::move(name); }
  bool Read_Binary() const { return binary_; }
  void Set_Read_Binary(bool binary) { binary_ = binary; }

  // The CLASSES and THUMBNAILIMAGE sections as read.
  std::vector<GcDbGroups>& Classes() { return classes_; }
  const std::vector<GcDbGroups>& Classes() const { return classes_; }
  GcDbGroups& Thumbnail() { return thumbnail_; }
  const GcDbGroups& Thumbnail() const { return thumbnail_; }

  // Files: saveAs writes DXF whatever the extension (a .dwg name holds DXF).
  Gcad::ErrorStatus saveAs(const GCHAR* fileName, GcDbDwgVersion version = GcDb::kDHL_CURRENT);
  Gcad::ErrorStatus saveAs(const GCHAR* fileName, bool bBakAndRename, GcDbDwgVersion version, void* security = nullptr);
  Gcad::ErrorStatus dxfOut(const GCHAR* fileName, int precision = 16, GcDbDwgVersion version = GcDb::kDHL_CURRENT,
                           bool saveThumbnailImage = false);
  Gcad::ErrorStatus readDwgFile(const GCHAR* fileName);
  Gcad::ErrorStatus dxfIn(const GCHAR* fileName) { return readDwgFile(fileName); }
  const std::wstring& Last_Error() const { return last_error_; }
  Gcad::ErrorStatus getFilename(const GCHAR*& name) const {
    name = filename_.c_str();
    return Gcad::eOk;
  }
  void Set_Filename(std::wstring name) { filename_ = std::move(name); }

  // Copies: the entities into a new database's model space about a base point; a database as a block.
  Gcad::ErrorStatus wblock(GcDbDatabase*& output, const GcDbObjectIdArray& ids, const GcGePoint3d& base);
  // One block record of this database as a new drawing: its entities in model space, its base point the
  // drawing's insertion base.
  Gcad::ErrorStatus wblock(GcDbDatabase*& output, GcDbObjectId blockId);
  // Under a name the database already holds, that block is redefined (its id stays, its entities are replaced).
  Gcad::ErrorStatus insert(GcDbObjectId& blockId, const GCHAR* blockName, GcDbDatabase* source,
                           bool preserveSourceDatabase = true);

  // Reactors and undo.
  void addReactor(GcDbDatabaseReactor* reactor);
  void removeReactor(GcDbDatabaseReactor* reactor);
  void disableUndoRecording(bool disable) { undo_disabled_ = disable; }
  bool undoRecording() const { return !undo_disabled_; }

  // The database's side of objects; plug-ins do not call these.
  GcDbStub* Stub_Of(std::uint64_t handle, bool create);
  GcDbObjectId Id_Of_Handle(std::uint64_t handle) { return GcDbObjectId(Stub_Of(handle, true)); }
  // Adds an object read from a file under its own handle; false when the handle is taken. Handle 0 (the record
  // had none, or one that cannot be read or is taken) gives the object a handle only at Give_Read_Handles.
  bool Add_Read_Object(std::uint64_t handle, GcDbObject* object);
  // Once the whole file is read: the objects added without a handle take fresh ones, in the order read. Given any
  // earlier, such a handle could be one a record later in the file carries, whose references would then mean
  // the wrong object.
  void Give_Read_Handles();
  const std::vector<GcDbStub*>& Objects_In_Order() const { return order_; }
  // Handles below this one are the file's: objects made while reading it take handles from here on.
  void Raise_Seed(std::uint64_t seed) { handseed_ = std::max(handseed_, seed); }
  // Room for about this many objects, before a read adds them.
  void Reserve_Objects(std::size_t count);
  // How many more objects there is room for: about how many a read may still add.
  std::size_t Room_For_Objects() const { return order_.capacity() - order_.size(); }
  // While on, handles may be looked up from several threads at once (a reader filling objects in parallel).
  void Set_Shared_Lookup(bool on) { shared_lookup_ = on; }
  Gcad::ErrorStatus Check_Write() const;
  void Notify_Erased(const GcDbObject* object, bool erased);
  void Notify_Modified(const GcDbObject* object);
  // Counts the changes to the database's objects (written, erased, added): what is derived from them holds
  // while the count stays.
  std::uint64_t Change_Count() const { return changes_; }
  void Count_Change() { ++changes_; }
  // The record of an entity's layer or linetype name (the name's one shared copy), null for none, once looked up:
  // a memo by the name's address whose answers hold until the database's next change (asked from one thread at
  // a time, as the database is). A plot asks for every entity's layer twice and its linetype once.
  struct Name_Record {
    const std::wstring* name = nullptr;
    GcDbObjectId id;
    std::uint64_t at = 0;  // the change count it holds for
  };
  // The memo's record of the name, when it is at the name's home slot or the one after (as it mostly is); else
  // null.
  const Name_Record* Known_Name(bool linetype, const std::wstring& name) const {
    const std::size_t home = Name_Home(linetype, name);
    if (const Name_Record& r = name_records_[home]; r.name == &name && r.at == changes_) return &r;
    const Name_Record& next = name_records_[(home & ~kName_Record_Mask) | ((home + 1) & kName_Record_Mask)];
    return next.name == &name && next.at == changes_ ? &next : nullptr;
  }
  // The slot to file the name's record in: its own, or the first from its home on that holds none for now (the
  // home one when a few after it hold others).
  Name_Record& Name_Record_Of(bool linetype, const std::wstring& name);
  void Set_Table_Id(const std::wstring& name, GcDbObjectId id);
  void Set_Named_Objects(GcDbObjectId id) { nod_ = id; }
  GcDbObjectId Table_Id(const std::wstring& name) const;
  const std::vector<std::pair<std::wstring, GcDbObjectId>>& Tables() const { return tables_; }
  // What completing the structure of a drawing read had to mend, each as "name (block record)".
  struct Layout_Mending {
    bool dictionary = false;          // the root's ACAD_LAYOUT entry named no dictionary and was set again
    std::vector<std::wstring> bound;  // layouts whose block record was lost, given a space no layout showed
    std::vector<std::wstring> made;   // layouts made for spaces no layout showed
  };
  // After a file is read: the tables, dictionaries and layouts every drawing has are made when missing, and every
  // space (model space, and each paper space that holds something) is shown by a layout.
  Layout_Mending Complete_Structure();
  // The current layout is shown: a layout without its own viewport gets one, as a host makes it then.
  Gcad::ErrorStatus Ensure_Layout_Viewport();
  void Build_Default_Drawing();

 private:
  // Drops what a failed read added, so the database is as before it.
  void Discard_Read();
  GcDbStub* Stub_Of_Unlocked(std::uint64_t handle, bool create);
  // A stub for a handle none holds yet.
  GcDbStub* New_Stub(std::uint64_t handle);
  // Files a stub under its handle, which no stub holds yet.
  void Index_Stub(GcDbStub* stub);
  // A handle no stub holds: the seed, or once the seed has reached the top handle, the lowest gap.
  std::uint64_t Fresh_Handle();
  GcDbStubTable stubs_;
  std::mutex stubs_mutex_;
  bool shared_lookup_ = false;
  std::vector<GcDbStub*> order_;  // also holds the stubs of objects read without a handle, not in the table yet
  std::vector<std::pair<std::wstring, GcDbObjectId>> tables_;
  GcDbObjectId nod_;
  std::uint64_t handseed_ = 1;
  std::uint64_t low_free_ = 1;
  std::uint64_t changes_ = 0;
  static constexpr int kName_Record_Bits = 7;  // slots for the layers' names, as many for the linetypes'
  static constexpr std::size_t kName_Record_Mask = (std::size_t{1} << kName_Record_Bits) - 1;
  static std::size_t Name_Home(bool linetype, const std::wstring& name) {
    const auto at = (reinterpret_cast<std::uintptr_t>(&name) * 0x9E3779B97F4A7C15ull) >> (64 - kName_Record_Bits);
    return (linetype ? std::size_t{1} << kName_Record_Bits : 0) + at;
  }
  std::array<Name_Record, std::size_t{2} << kName_Record_Bits> name_records_{};
  std::vector<std::pair<std::wstring, GcDbGroups>> header_;
  std::vector<GcDbGroups> classes_;
  GcDbGroups thumbnail_;
  std::vector<GcDbDatabaseReactor*> reactors_;
  std::wstring filename_;
  std::wstring last_error_;
  std::wstring code_page_ = L"ANSI_936";
  int release_ = 1018;
  int cvport_ = 2;
  bool binary_ = false;
  bool undo_disabled_ = false;
  // While the host does its own work (a layout's viewport made when shown), the user's lock is not asked for.
  bool host_writing_ = false;
};
