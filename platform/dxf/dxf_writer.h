// The writer: a drawing's records walked in file order, section by section, and the file's text made from them.
#pragma once

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/dxf_pairs.h"
#include "dxf/dxf_record_names.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_symtab.h"

namespace gcdxf {

using gcad_host::Object_Of;

// One string each for the whole library: the walk names its sections by these very strings, whose address a
// walker may compare before the letters.
inline const std::wstring kTablesSection = L"TABLES", kBlocksSection = L"BLOCKS", kEntitiesSection = L"ENTITIES",
                          kObjectsSection = L"OBJECTS";

// Turns a drawing into DXF records for one release and, if asked, into the file's text. Walk goes
// through tables, blocks, entities and objects, and hands each record to the caller's emit. Text
// writes HEADER and CLASSES itself, runs Walk with an emit that adds the section and table
// brackets, and ends with the thumbnail and EOF. A caller that only counts records calls
// Names_Only before Walk. The database is held by pointer and must outlive the writer.
class Writer {
 public:
  Writer(const GcDbDatabase* db, int release) : db_(db), release_(release) {
    utf8_ = release >= 1021;
    code_page_ = Code_Page_Of(db->Code_Page());
  }

  // Walks give records' names and sections only, with no groups: what counting them needs.
  void Names_Only() { names_only_ = true; }

  // Walks the file's records in order; `emit` gets each record's name, groups and section.
  template <class Emit>
  void Walk(Emit&& emit) {
    // Emit is called with the section first, then the name, then the groups. Text opens a section
    // whenever the section name changes, so the records of one section must come in a single run.
    Tables(emit);
    Blocks(emit);
    Entities(emit);
    if (release_ >= 1012) Objects(emit);
  }

  // The file's text, handed to `flush` a piece at a time: one buffer of warm memory reused instead of the whole
  // file grown in memory.
  template <class Flush>
  void Text(Flush&& flush) {
    constexpr std::size_t kPiece = 1 << 20;
    std::string out;
    // A piece is flushed only after a whole group is written, so the buffer can pass 1,048,576
    // bytes by the length of that last group; the extra 65,536 bytes leave room for it without
    // growing.
    out.reserve(kPiece + (1 << 16));
    auto put = [&](const GcDbGroup& g) {
      Write_Group(out, g, utf8_, code_page_);
      if (out.size() >= kPiece) {
        // The view points into the buffer that is cleared next, so flush must use or copy the
        // bytes before it returns.
        flush(std::string_view(out));
        out.clear();
      }
    };
    auto text = [&](int code, const wchar_t* t) { put(GcDbGroup::Text(code, t)); };
    text(0, L"SECTION");
    text(2, L"HEADER");
    bool hasVer = false, hasSeed = false, hasCp = false;
    // Header variables keep the drawing's order. The stored groups of $ACADVER and $HANDSEED are
    // passed over for values made from the target release and the current handle seed; the others
    // go out as stored.
    for (const auto& [name, groups] : db_->Header()) {
      text(9, name.c_str());
      if (name == L"$ACADVER") {
        hasVer = true;
        text(1, gcdbAcadVerOf(release_).c_str());
      } else if (name == L"$HANDSEED") {
        hasSeed = true;
        put(GcDbGroup::Handle(5, db_->handseed()));
      } else {
        if (name == L"$DWGCODEPAGE") hasCp = true;
        for (const auto& g : groups) put(g);
      }
    }
    // Variables the drawing's header lacks are added at its end, so the file has all three
    // whatever the drawing holds.
    if (!hasVer) {
      text(9, L"$ACADVER");
      text(1, gcdbAcadVerOf(release_).c_str());
    }
    if (!hasCp) {
      text(9, L"$DWGCODEPAGE");
      text(3, db_->Code_Page().c_str());
    }
    if (!hasSeed) {
      text(9, L"$HANDSEED");
      put(GcDbGroup::Handle(5, db_->handseed()));
    }
    text(0, L"ENDSEC");
    if (release_ >= 1012) {
      text(0, L"SECTION");
      text(2, L"CLASSES");
      for (const auto& c : db_->Classes()) {
        text(0, L"CLASS");
        for (const auto& g : c) put(g);
      }
      Runtime_Classes(put, text);
      text(0, L"ENDSEC");
    }
    std::wstring section;
    Walk([&](const std::wstring& sec, const std::wstring& name, const GcDbGroups& groups) {
      // A section is opened by its first record, so one without records leaves no empty SECTION
      // and ENDSEC pair.
      if (sec != section) {
        if (!section.empty()) {
          if (section == L"TABLES") text(0, L"ENDTAB");
          text(0, L"ENDSEC");
        }
        text(0, L"SECTION");
        text(2, sec.c_str());
        section = sec;
        table_open_ = false;
      }
      if (sec == L"TABLES" && name == L"TABLE") {
        // A table is closed by the TABLE after it, and the last one by the change of section. Two
        // tables give TABLE, records, ENDTAB, TABLE, records, ENDTAB, ENDSEC.
        if (table_open_) text(0, L"ENDTAB");
        table_open_ = true;
      }
      text(0, name.c_str());
      for (const auto& g : groups) put(g);
    });
    if (!section.empty()) {
      if (section == L"TABLES") text(0, L"ENDTAB");
      text(0, L"ENDSEC");
    }
    if (!db_->Thumbnail().empty() && release_ >= 1012) {
      text(0, L"SECTION");
      text(2, L"THUMBNAILIMAGE");
      for (const auto& g : db_->Thumbnail()) put(g);
      text(0, L"ENDSEC");
    }
    text(0, L"EOF");
    // Hands over what is left since the last full piece, which is empty when the EOF group itself
    // filled one.
    flush(std::string_view(out));
  }

 private:
  template <class Put, class Text>
  void Runtime_Classes(Put& put, Text& text) {
    // Keyed by class, so a class with many objects gets one CLASS record; the value says whether
    // its objects are entities and ends up in group 281.
    std::map<const GcRxClass*, bool> used;
    for (GcDbStub* s : db_->Objects_In_Order())
      if (s->object && !s->Erased() && gcdbFilesOwnFields(s->object))
        used[s->object->isA()] = GcDbEntity::cast(s->object) != nullptr;
    for (const auto& [cls, entity] : used) {
      // A class without a DXF name is listed under its class name. The same string is looked up in
      // group 1 of the drawing's own classes, so one already written there is not repeated.
      const std::wstring dxf = cls->dxfName()[0] ? cls->dxfName() : cls->name();
      bool listed = false;
      for (const auto& c : db_->Classes())
        for (const auto& g : c)
          if (g.code == 1 && g.text == dxf) listed = true;
      if (listed) continue;
      text(0, L"CLASS");
      text(1, dxf.c_str());
      text(2, cls->name());
      text(3, cls->appName());
      put(GcDbGroup::Int(90, cls->proxyFlags()));
      put(GcDbGroup::Int(91, 0));
      put(GcDbGroup::Int(280, 0));
      put(GcDbGroup::Int(281, entity ? 1 : 0));
    }
  }

  GcDbGroups Groups_Of(const GcDbObject* o) {
    GcDbGroups g;
    // The empty list still goes to emit, so records are counted in the same order; only the groups
    // Blocks builds by hand are passed even then.
    if (names_only_) return g;
    o->dxfOutGroups(release_, g);
    return g;
  }

  template <class Emit>
  void Tables(Emit& emit) {
    static const wchar_t* const order[] = {L"VPORT", L"LTYPE", L"LAYER",    L"STYLE",       L"VIEW",
                                           L"UCS",   L"APPID", L"DIMSTYLE", L"BLOCK_RECORD"};
    std::vector<std::wstring> names(std::begin(order), std::end(order));
    // Tables outside the fixed order follow it, in the order the database gives them.
    for (const auto& t : db_->Tables())
      if (std::find(names.begin(), names.end(), t.first) == names.end()) names.push_back(t.first);
    for (const auto& name : names) {
      if (name == L"BLOCK_RECORD" && release_ < 1012) continue;
      auto* table = GcDbSymbolTable::cast(Object_Of(db_->Table_Id(name)));
      if (table == nullptr) continue;
      emit(kTablesSection, L"TABLE", Groups_Of(table));
      for (const auto& id : table->Records()) {
        const GcDbObject* r = Object_Of(id);
        // The name may sit in a string that the next call of Of overwrites, so an emit that keeps
        // it must copy it.
        emit(kTablesSection, names_.Of(r), Groups_Of(r));
      }
    }
  }

  template <class Emit>
  void Entity(Emit& emit, const std::wstring& section, const GcDbEntity* e) {
    emit(section, names_.Of(e), Groups_Of(e));
    bool any = false;
    for (const auto& sid : e->Sub_Entities())
      if (const GcDbObject* s = Object_Of(sid); s && !sid.isErased()) {
        emit(section, names_.Of(s), Groups_Of(s));
        any = true;
      }
    // The end record depends on the list of sub-entities, not on how many were written. With three
    // listed and one erased, the entity gives four records: itself, two sub-entities and SEQEND.
    if (const GcDbObject* end = Object_Of(e->Sequence_End()); end && (any || !e->Sub_Entities().empty()))
      emit(section, L"SEQEND", Groups_Of(end));
  }

  template <class Emit>
  void Blocks(Emit& emit) {
    auto* table = GcDbSymbolTable::cast(Object_Of(db_->blockTableId()));
    if (table == nullptr) return;
    for (const auto& id : table->Records()) {
      auto* btr = GcDbBlockTableRecord::cast(Object_Of(id));
      if (btr == nullptr) continue;
      // R13 and later write the two current spaces' entities in ENTITIES, their blocks empty.
      const bool current = btr->Name() == L"*Model_Space" || btr->Name() == L"*Paper_Space";
      // An R12 file holds only the blocks it defines; the two spaces a host adds are not blocks there.
      if (release_ < 1012 &&
          (Object_Of(btr->Block_Begin()) == nullptr || Object_Of(btr->Block_Begin())->keptGroups().empty()))
        continue;
      auto* begin = GcDbBlockBegin::cast(Object_Of(btr->Block_Begin()));
      if (begin != nullptr) {
        begin->name = begin->name3.empty() && release_ < 1012 ? btr->Name() : btr->Name();
        if (!begin->name3.empty()) begin->name3 = btr->Name();
        // Set before the groups are asked for; a walk thus changes the block's begin object, even
        // with names only.
        begin->base = btr->origin();
        emit(kBlocksSection, L"BLOCK", Groups_Of(begin));
      } else {
        // A block without a begin object still gets a BLOCK record, built from its table record.
        GcDbGroups g = {GcDbGroup::Text(8, L"0"),
                        GcDbGroup::Text(2, btr->Name()),
                        GcDbGroup::Int(70, btr->Block_Flags()),
                        GcDbGroup::Real(10, btr->origin().x),
                        GcDbGroup::Real(20, btr->origin().y),
                        GcDbGroup::Real(30, btr->origin().z),
                        GcDbGroup::Text(3, btr->Name())};
        emit(kBlocksSection, L"BLOCK", g);
      }
      if (!current || release_ < 1012)
        if (!(current && release_ < 1012))
          for (const auto& eid : btr->Entity_List())
            if (auto* e = GcDbEntity::cast(Object_Of(eid)); e && !eid.isErased()) Entity(emit, kBlocksSection, e);
      if (const GcDbObject* end = Object_Of(btr->Block_End()))
        emit(kBlocksSection, L"ENDBLK", Groups_Of(end));
      else
        emit(kBlocksSection, L"ENDBLK", GcDbGroups{GcDbGroup::Text(8, L"0")});
    }
  }

  template <class Emit>
  void Entities(Emit& emit) {
    // Model space comes before paper space. Blocks leaves out the entities of *Model_Space and
    // *Paper_Space by exact name, so a block named *Paper_Space0 keeps its own there.
    for (const GcDbObjectId space : {db_->modelSpaceId(), db_->paperSpaceId()}) {
      auto* btr = GcDbBlockTableRecord::cast(Object_Of(space));
      if (btr == nullptr) continue;
      for (const auto& eid : btr->Entity_List())
        if (auto* e = GcDbEntity::cast(Object_Of(eid)); e && !eid.isErased()) Entity(emit, kEntitiesSection, e);
    }
  }

  template <class Emit>
  void Objects(Emit& emit) {
    std::vector<const GcDbObject*> list;
    // The named objects dictionary goes first, and the loop below passes over it so that it is not
    // written twice.
    if (const GcDbObject* nod = Object_Of(db_->namedObjectsDictionaryId())) list.push_back(nod);
    for (GcDbStub* s : db_->Objects_In_Order()) {
      const GcDbObject* o = s->object;
      if (o == nullptr || s->Erased() || o == Object_Of(db_->namedObjectsDictionaryId())) continue;
      // Entities, tables and table records belong to the other sections.
      if (GcDbEntity::cast(o) || GcDbSymbolTable::cast(o) || GcDbSymbolTableRecord::cast(o)) continue;
      list.push_back(o);
    }
    for (const GcDbObject* o : list) emit(kObjectsSection, names_.Of(o), Groups_Of(o));
  }

  const GcDbDatabase* db_;
  int release_;
  bool utf8_ = false;
  unsigned code_page_ = 1252;
  bool table_open_ = false;
  bool names_only_ = false;
  Record_Names names_;
};

}  // namespace gcdxf
