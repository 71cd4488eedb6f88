// The DXF codec: sections of a file into database objects and back, through each class's field table.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "dxf/drawing_files.h"
#include "dxf/dxf_pairs.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_symtab.h"
#include "win/code_page.h"
#include "win/vfs.h"

namespace gcdxf {
namespace {

GcDbObject* Object_Of(GcDbObjectId id) { return id.stub() ? id.stub()->object : nullptr; }

std::string Host_Path(const std::wstring& path) {
  if (!path.empty() && path.front() == L'/') return win::Wide_To_Ansi(path, CP_UTF8);
  return win::To_Host_Path(path);
}

// ---------------------------------------------------------------- reading

class Reader {
 public:
  Reader(GcDbDatabase* db, std::vector<Raw_Pair>& pairs, const std::wstring& file)
      : db_(db), pairs_(pairs), file_(file) {}

  bool Run(std::wstring& error) {
    Find_Encoding();
    while (pos_ < pairs_.size()) {
      const Raw_Pair& p = pairs_[pos_];
      if (p.code == 0 && p.bytes == "EOF") break;
      if (p.code == 0 && p.bytes == "SECTION") {
        ++pos_;
        if (pos_ >= pairs_.size() || pairs_[pos_].code != 2) return Fail(error, L"SECTION without a name");
        const std::string name = pairs_[pos_++].bytes;
        if (name == "HEADER") Read_Header();
        else if (name == "CLASSES") Read_Classes();
        else if (name == "TABLES") Read_Tables();
        else if (name == "BLOCKS") Read_Blocks();
        else if (name == "ENTITIES") Read_Entities(GcDbObjectId());
        else if (name == "OBJECTS") Read_Objects();
        else if (name == "THUMBNAILIMAGE") Read_Thumbnail();
        else Skip_Section();
        continue;
      }
      // A file of entities only, with no SECTION around them, is read as ENTITIES.
      if (p.code == 0 && pos_ == 0) {
        Read_Entities(GcDbObjectId());
        continue;
      }
      ++pos_;
    }
    if (!error_.empty()) {
      error = error_;
      return false;
    }
    Finish();
    return true;
  }

 private:
  bool Fail(std::wstring& error, const std::wstring& what) {
    error = file_ + L": line " + std::to_wstring(pos_ < pairs_.size() ? pairs_[pos_].line : 0) + L": " + what;
    return false;
  }

  void Find_Encoding() {
    for (std::size_t i = 0; i + 1 < pairs_.size() && i < 4000; ++i) {
      if (pairs_[i].code != 9) continue;
      if (pairs_[i].bytes == "$ACADVER")
        release_ = gcdbReleaseOfAcadVer(std::wstring(pairs_[i + 1].bytes.begin(), pairs_[i + 1].bytes.end()));
      if (pairs_[i].bytes == "$DWGCODEPAGE")
        code_page_name_ = std::wstring(pairs_[i + 1].bytes.begin(), pairs_[i + 1].bytes.end());
      if (pairs_[i].code == 0 && pairs_[i].bytes == "ENDSEC") break;
    }
    utf8_ = release_ >= 1021;
    code_page_ = Code_Page_Of(code_page_name_);
  }

  bool At_Record() const { return pos_ < pairs_.size() && pairs_[pos_].code == 0; }
  bool At(const char* name) const { return At_Record() && pairs_[pos_].bytes == name; }

  // The groups after "0 NAME" up to the next group 0.
  GcDbGroups Take_Record() {
    GcDbGroups groups;
    ++pos_;
    while (pos_ < pairs_.size() && pairs_[pos_].code != 0) groups.push_back(To_Group(pairs_[pos_++], utf8_, code_page_));
    return groups;
  }

  void Skip_Section() {
    while (pos_ < pairs_.size() && !(pairs_[pos_].code == 0 && pairs_[pos_].bytes == "ENDSEC")) ++pos_;
    if (pos_ < pairs_.size()) ++pos_;
  }

  void Read_Header() {
    while (pos_ < pairs_.size() && !At("ENDSEC") && !At("EOF")) {
      if (pairs_[pos_].code != 9) {
        ++pos_;
        continue;
      }
      const std::wstring name = To_Group(pairs_[pos_++], utf8_, code_page_).text;
      GcDbGroups groups;
      while (pos_ < pairs_.size() && pairs_[pos_].code != 9 && pairs_[pos_].code != 0)
        groups.push_back(To_Group(pairs_[pos_++], utf8_, code_page_));
      db_->Set_Header_Var(name, std::move(groups));
    }
    if (At("ENDSEC")) ++pos_;
  }

  void Read_Classes() {
    while (pos_ < pairs_.size() && !At("ENDSEC") && !At("EOF")) {
      if (At("CLASS")) db_->Classes().push_back(Take_Record());
      else ++pos_;
    }
    if (At("ENDSEC")) ++pos_;
  }

  void Read_Thumbnail() {
    while (pos_ < pairs_.size() && !At("ENDSEC") && !At("EOF")) db_->Thumbnail().push_back(To_Group(pairs_[pos_++], utf8_, code_page_));
    if (At("ENDSEC")) ++pos_;
  }

  static std::uint64_t Handle_In(const GcDbGroups& g) {
    for (const auto& x : g) {
      if (x.code == 100) break;
      std::uint64_t h = 0;
      if ((x.code == 5 || x.code == 105) && gcdbParseHandle(x.text, h)) return h;
    }
    return 0;
  }

  // Adds under the record's handle; a missing or repeated handle gets a new one.
  GcDbObjectId Add(GcDbObject* o, std::uint64_t handle) {
    if (handle == 0 || !db_->Add_Read_Object(handle, o)) (void)db_->Add_Read_Object(0, o);
    return o->objectId();
  }

  void Read_Tables() {
    while (pos_ < pairs_.size() && !At("ENDSEC") && !At("EOF")) {
      if (!At("TABLE")) {
        ++pos_;
        continue;
      }
      GcDbGroups head = Take_Record();
      std::wstring name;
      for (const auto& g : head)
        if (g.code == 2) {
          name = g.text;
          break;
        }
      GcDbSymbolTable* table = gcdbNewTable(name);
      table->Set_Table_Name(name);
      const GcDbObjectId tableId = Add(table, Handle_In(head));
      table->dxfInGroups(std::move(head));
      if (db_->Table_Id(name).isNull()) db_->Set_Table_Id(name, tableId);
      while (pos_ < pairs_.size() && !At("ENDTAB") && !At("ENDSEC") && !At("EOF")) {
        if (!At_Record()) {
          ++pos_;
          continue;
        }
        const std::wstring kind = To_Group(pairs_[pos_], utf8_, code_page_).text;
        GcDbGroups rec = Take_Record();
        bool runtime = false;
        GcDbObject* o = gcdbCreateForRecord(kind, false, runtime);
        const GcDbObjectId id = Add(o, Handle_In(rec));
        o->dxfInGroups(std::move(rec));
        if (o->ownerId().isNull()) o->Set_Owner_Raw(tableId);
        table->Append_Read(id);
      }
      if (At("ENDTAB")) ++pos_;
    }
    if (At("ENDSEC")) ++pos_;
  }

  GcDbBlockTableRecord* Block_Record(const std::wstring& name) {
    if (db_->blockTableId().isNull()) {
      GcDbSymbolTable* t = gcdbNewTable(L"BLOCK_RECORD");
      t->Set_Table_Name(L"BLOCK_RECORD");
      db_->Set_Table_Id(L"BLOCK_RECORD", Add(t, 0));
    }
    auto* table = GcDbSymbolTable::cast(Object_Of(db_->blockTableId()));
    GcDbObjectId id;
    if (table->getAt(name.c_str(), id) == Gcad::eOk) return GcDbBlockTableRecord::cast(Object_Of(id));
    // R12 has no block records: each block makes one.
    auto* btr = new GcDbBlockTableRecord();
    btr->Set_Kept({});
    btr->Set_Open(0, true);
    (void)btr->setName(name.c_str());
    btr->Set_Open(0, false);
    id = Add(btr, 0);
    btr->Set_Owner_Raw(table->objectId());
    table->Append_Read(id);
    return btr;
  }

  void Read_Blocks() {
    while (pos_ < pairs_.size() && !At("ENDSEC") && !At("EOF")) {
      if (!At("BLOCK")) {
        ++pos_;
        continue;
      }
      GcDbGroups rec = Take_Record();
      auto* begin = new GcDbBlockBegin();
      const GcDbObjectId beginId = Add(begin, Handle_In(rec));
      begin->dxfInGroups(std::move(rec));
      GcDbBlockTableRecord* btr = Block_Record(begin->name);
      begin->Set_Owner_Raw(btr->objectId());
      btr->Set_Origin_Raw(begin->base);
      btr->Set_Block_Flags(begin->flags);
      GcDbObjectId endId;
      Read_Entities(btr->objectId(), &endId);
      btr->Set_Begin_End(beginId, endId);
    }
    if (At("ENDSEC")) ++pos_;
  }

  GcDbObject* Make_Entity(const std::wstring& kind, const GcDbGroups& rec, GcDbEntity* parent) {
    if (kind == L"INSERT") {
      bool minsert = false;
      for (const auto& g : rec)
        if ((g.code == 100 && g.text == L"AcDbMInsertBlock") || ((g.code == 70 || g.code == 71) && g.integer > 1))
          minsert = true;
      if (minsert) return new GcDbMInsertBlock();
    }
    if (kind == L"POLYLINE") {
      for (const auto& g : rec)
        if (g.code == 70) {
          if (g.integer & 8) return new GcDb3dPolyline();
          if (g.integer & (16 | 64)) return new GcDbPolygonMesh();
          break;
        }
    }
    if (kind == L"VERTEX" && parent != nullptr && GcDb3dPolyline::cast(parent) != nullptr) return new GcDb3dPolylineVertex();
    bool runtime = false;
    return gcdbCreateForRecord(kind, true, runtime);
  }

  // Entities up to ENDBLK (into a block) or ENDSEC; attributes and vertices go to the entity before them.
  void Read_Entities(GcDbObjectId blockId, GcDbObjectId* endId = nullptr) {
    GcDbEntity* parent = nullptr;
    while (pos_ < pairs_.size() && !At("ENDSEC") && !At("EOF")) {
      if (!At_Record()) {
        ++pos_;
        continue;
      }
      const std::wstring kind = To_Group(pairs_[pos_], utf8_, code_page_).text;
      if (kind == L"ENDBLK" && !blockId.isNull()) {
        GcDbGroups rec = Take_Record();
        auto* end = new GcDbBlockEnd();
        *endId = Add(end, Handle_In(rec));
        end->dxfInGroups(std::move(rec));
        end->Set_Owner_Raw(blockId);
        return;
      }
      if (kind == L"BLOCK" && !blockId.isNull()) return;  // a block without ENDBLK
      GcDbGroups rec = Take_Record();
      const bool sub = parent != nullptr && (kind == L"ATTRIB" || kind == L"VERTEX" || kind == L"SEQEND");
      GcDbObject* o = Make_Entity(kind, rec, sub ? parent : nullptr);
      const GcDbObjectId id = Add(o, Handle_In(rec));
      o->dxfInGroups(std::move(rec));
      auto* e = GcDbEntity::cast(o);
      if (sub) {
        o->Set_Owner_Raw(parent->objectId());
        if (kind == L"SEQEND") {
          parent->Set_Sequence_End(id);
          parent = nullptr;
        } else {
          parent->Append_Sub_Read(id);
        }
        continue;
      }
      GcDbBlockTableRecord* owner = GcDbBlockTableRecord::cast(Object_Of(blockId));
      if (owner == nullptr) owner = GcDbBlockTableRecord::cast(Object_Of(o->ownerId()));
      if (owner == nullptr) {
        bool paper = false;
        for (const auto& g : e ? e->keptGroups() : GcDbGroups())
          if (g.code == 67) paper = g.integer != 0;
        owner = Block_Record(paper ? L"*Paper_Space" : L"*Model_Space");
      }
      o->Set_Owner_Raw(owner->objectId());
      owner->Append_Read(id);
      bool follows = false;
      for (const auto& g : o->keptGroups())
        if (g.code == 66) follows = g.integer != 0;
      parent = (e != nullptr && (kind == L"INSERT" || kind == L"POLYLINE") && follows) ? e : nullptr;
    }
  }

  void Read_Objects() {
    bool first = true;
    while (pos_ < pairs_.size() && !At("ENDSEC") && !At("EOF")) {
      if (!At_Record()) {
        ++pos_;
        continue;
      }
      const std::wstring kind = To_Group(pairs_[pos_], utf8_, code_page_).text;
      GcDbGroups rec = Take_Record();
      bool runtime = false;
      GcDbObject* o = gcdbCreateForRecord(kind, false, runtime);
      const GcDbObjectId id = Add(o, Handle_In(rec));
      o->dxfInGroups(std::move(rec));
      // The first object is the root: the named objects dictionary.
      if (first && GcDbDictionary::cast(o) != nullptr) db_->Set_Named_Objects(id);
      first = false;
    }
    if (At("ENDSEC")) ++pos_;
  }

  void Finish() {
    db_->Set_Dxf_Release(release_ ? release_ : 1009);
    db_->Set_Code_Page(code_page_name_.empty() ? L"ANSI_1252" : code_page_name_);
    db_->Complete_Structure();
    for (GcDbStub* s : db_->Objects_In_Order())
      if (s->object) s->object->Mark_Loaded();
  }

  GcDbDatabase* db_;
  std::vector<Raw_Pair>& pairs_;
  std::wstring file_;
  std::wstring error_;
  std::size_t pos_ = 0;
  int release_ = 0;
  std::wstring code_page_name_;
  unsigned code_page_ = 1252;
  bool utf8_ = false;
};

// ---------------------------------------------------------------- writing

class Writer {
 public:
  Writer(const GcDbDatabase* db, int release) : db_(db), release_(release) {
    utf8_ = release >= 1021;
    code_page_ = Code_Page_Of(db->Code_Page());
  }

  // Walks the file's records in order; `emit` gets each record's name, groups and section.
  template <class Emit>
  void Walk(Emit&& emit) {
    Tables(emit);
    Blocks(emit);
    Entities(emit);
    if (release_ >= 1012) Objects(emit);
  }

  std::string Text() {
    std::string out;
    out.reserve(1 << 20);
    auto put = [&](const GcDbGroup& g) { Write_Group(out, g, utf8_, code_page_); };
    auto text = [&](int code, const wchar_t* t) { put(GcDbGroup::Text(code, t)); };
    text(0, L"SECTION");
    text(2, L"HEADER");
    bool hasVer = false, hasSeed = false, hasCp = false;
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
    return out;
  }

 private:
  template <class Put, class Text>
  void Runtime_Classes(Put& put, Text& text) {
    std::map<const GcRxClass*, bool> used;
    for (GcDbStub* s : db_->Objects_In_Order())
      if (s->object && !s->erased && gcdbFilesOwnFields(s->object)) used[s->object->isA()] = GcDbEntity::cast(s->object) != nullptr;
    for (const auto& [cls, entity] : used) {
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
    o->dxfOutGroups(release_, g);
    return g;
  }

  template <class Emit>
  void Tables(Emit& emit) {
    static const wchar_t* const order[] = {L"VPORT", L"LTYPE", L"LAYER", L"STYLE", L"VIEW", L"UCS", L"APPID", L"DIMSTYLE",
                                           L"BLOCK_RECORD"};
    std::vector<std::wstring> names(std::begin(order), std::end(order));
    for (const auto& t : db_->Tables())
      if (std::find(names.begin(), names.end(), t.first) == names.end()) names.push_back(t.first);
    for (const auto& name : names) {
      if (name == L"BLOCK_RECORD" && release_ < 1012) continue;
      auto* table = GcDbSymbolTable::cast(Object_Of(db_->Table_Id(name)));
      if (table == nullptr) continue;
      emit(L"TABLES", L"TABLE", Groups_Of(table));
      for (const auto& id : table->Records()) {
        const GcDbObject* r = Object_Of(id);
        emit(L"TABLES", r->dxfRecordName(), Groups_Of(r));
      }
    }
  }

  template <class Emit>
  void Entity(Emit& emit, const std::wstring& section, const GcDbEntity* e) {
    emit(section, e->dxfRecordName(), Groups_Of(e));
    bool any = false;
    for (const auto& sid : e->Sub_Entities())
      if (const GcDbObject* s = Object_Of(sid); s && !sid.isErased()) {
        emit(section, s->dxfRecordName(), Groups_Of(s));
        any = true;
      }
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
      if (release_ < 1012 && (Object_Of(btr->Block_Begin()) == nullptr || Object_Of(btr->Block_Begin())->keptGroups().empty()))
        continue;
      auto* begin = GcDbBlockBegin::cast(Object_Of(btr->Block_Begin()));
      if (begin != nullptr) {
        begin->name = begin->name3.empty() && release_ < 1012 ? btr->Name() : btr->Name();
        if (!begin->name3.empty()) begin->name3 = btr->Name();
        begin->base = btr->origin();
        emit(L"BLOCKS", L"BLOCK", Groups_Of(begin));
      } else {
        GcDbGroups g = {GcDbGroup::Text(8, L"0"), GcDbGroup::Text(2, btr->Name()), GcDbGroup::Int(70, btr->Block_Flags()),
                        GcDbGroup::Real(10, btr->origin().x), GcDbGroup::Real(20, btr->origin().y),
                        GcDbGroup::Real(30, btr->origin().z), GcDbGroup::Text(3, btr->Name())};
        emit(L"BLOCKS", L"BLOCK", g);
      }
      if (!current || release_ < 1012)
        if (!(current && release_ < 1012))
          for (const auto& eid : btr->Entities())
            if (auto* e = GcDbEntity::cast(Object_Of(eid))) Entity(emit, L"BLOCKS", e);
      if (const GcDbObject* end = Object_Of(btr->Block_End())) emit(L"BLOCKS", L"ENDBLK", Groups_Of(end));
      else emit(L"BLOCKS", L"ENDBLK", GcDbGroups{GcDbGroup::Text(8, L"0")});
    }
  }

  template <class Emit>
  void Entities(Emit& emit) {
    for (const GcDbObjectId space : {db_->modelSpaceId(), db_->paperSpaceId()}) {
      auto* btr = GcDbBlockTableRecord::cast(Object_Of(space));
      if (btr == nullptr) continue;
      for (const auto& eid : btr->Entities())
        if (auto* e = GcDbEntity::cast(Object_Of(eid))) Entity(emit, L"ENTITIES", e);
    }
  }

  template <class Emit>
  void Objects(Emit& emit) {
    std::vector<const GcDbObject*> list;
    if (const GcDbObject* nod = Object_Of(db_->namedObjectsDictionaryId())) list.push_back(nod);
    for (GcDbStub* s : db_->Objects_In_Order()) {
      const GcDbObject* o = s->object;
      if (o == nullptr || s->erased || o == Object_Of(db_->namedObjectsDictionaryId())) continue;
      if (GcDbEntity::cast(o) || GcDbSymbolTable::cast(o) || GcDbSymbolTableRecord::cast(o)) continue;
      list.push_back(o);
    }
    for (const GcDbObject* o : list) emit(L"OBJECTS", o->dxfRecordName(), Groups_Of(o));
  }

  const GcDbDatabase* db_;
  int release_;
  bool utf8_ = false;
  unsigned code_page_ = 1252;
  bool table_open_ = false;
};

class Codec : public GcDbFileCodec {
 public:
  Gcad::ErrorStatus Read(GcDbDatabase* db, const std::wstring& path, std::wstring& error) override {
    std::ifstream in(Host_Path(path), std::ios::binary);
    if (!in) {
      error = path + L": cannot open the file";
      return Gcad::eFileNotFound;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string data = buffer.str();
    if (data.empty()) {
      error = path + L": line 1: the file is empty, not a drawing";
      return Gcad::eDwgNotRecoverable;
    }
    Read_Result r = Read_Pairs(data, path);
    if (!r.error.empty()) {
      error = r.error;
      return Gcad::eDxfReadAborted;
    }
    bool drawing = false;
    for (const auto& p : r.pairs)
      if (p.code == 0) {
        drawing = p.bytes == "SECTION" || p.bytes == "LINE" || p.bytes == "TEXT" || p.bytes == "INSERT" ||
                  p.bytes == "EOF";
        break;
      }
    if (!drawing) {
      error = path + L": line 1: not a drawing (no DXF section found)";
      return Gcad::eDwgNotRecoverable;
    }
    db->Set_Read_Binary(r.binary);
    Reader reader(db, r.pairs, path);
    if (!reader.Run(error)) return Gcad::eDxfReadAborted;
    return Gcad::eOk;
  }

  Gcad::ErrorStatus Write(const GcDbDatabase* db, const std::wstring& path, int release, bool, std::wstring& error) override {
    Writer w(db, release);
    const std::string text = w.Text();
    const std::string host = Host_Path(path);
    const std::string temp = host + ".tmp~";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr) {
      error = path + L": cannot create the file";
      return Gcad::eFileAccessErr;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || win::Take_Fault(win::Fault::Rename) || std::rename(temp.c_str(), host.c_str()) != 0) {
      std::remove(temp.c_str());
      error = path + L": cannot write the file";
      return Gcad::eFileAccessErr;
    }
    return Gcad::eOk;
  }
};

Codec g_codec;

struct Auto_Register {
  Auto_Register() { gcdbSetFileCodec(&g_codec); }
} g_auto_register;

}  // namespace
}  // namespace gcdxf

namespace gcad_host {

void Register_Dxf_Codec() { gcdbSetFileCodec(&gcdxf::g_codec); }

std::shared_ptr<GcDbDatabase> Open_Drawing(const std::wstring& path, std::wstring& error) {
  Register_Dxf_Codec();
  auto db = std::make_shared<GcDbDatabase>(false, true);
  if (db->readDwgFile(path.c_str()) != Gcad::eOk) {
    error = db->Last_Error().empty() ? path + L": cannot be read" : db->Last_Error();
    return nullptr;
  }
  return db;
}

bool Save_Drawing(GcDbDatabase* db, const std::wstring& path, std::wstring& error) {
  Register_Dxf_Codec();
  if (db->saveAs(path.c_str(), gcdbDwgVersionOf(db->Dxf_Release())) != Gcad::eOk) {
    error = db->Last_Error();
    return false;
  }
  return true;
}

Section_Counts Count_Sections(const GcDbDatabase* db) {
  Section_Counts c;
  gcdxf::Writer w(db, db->Dxf_Release());
  w.Walk([&](const std::wstring& sec, const std::wstring& name, const GcDbGroups&) {
    if (sec == L"ENTITIES") ++c.entities[name];
    else if (sec == L"BLOCKS") ++c.blocks[name];
  });
  return c;
}

std::wstring Format_Counts(const std::map<std::wstring, int>& counts) {
  std::vector<std::pair<std::wstring, int>> v(counts.begin(), counts.end());
  std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::wstring out;
  for (const auto& [name, n] : v) out += (out.empty() ? L"" : L", ") + name + L" " + std::to_wstring(n);
  return out.empty() ? L"(none)" : out;
}

std::wstring Drawing_Info(const GcDbDatabase* db) {
  std::wstring out;
  out += L"Version: " + gcdbAcadVerOf(db->Dxf_Release()) + (db->Read_Binary() ? L" (binary)" : L"") +
         L", code page " + db->Code_Page() + L"\n";
  const Section_Counts c = Count_Sections(db);
  out += L"ENTITIES section: " + Format_Counts(c.entities) + L"\n";
  out += L"BLOCKS section: " + Format_Counts(c.blocks) + L"\n";
  auto* lm = gcdbLayoutManager();
  auto* mdb = const_cast<GcDbDatabase*>(db);
  out += L"Layouts:";
  for (const auto& id : lm->Layouts_In_Tab_Order(mdb)) {
    auto* l = GcDbLayout::cast(gcdxf::Object_Of(id));
    std::wstring name;
    (void)l->getLayoutName(name);
    auto* btr = GcDbBlockTableRecord::cast(gcdxf::Object_Of(l->getBlockTableRecordId()));
    std::map<std::wstring, int> per;
    if (btr != nullptr)
      for (const auto& eid : btr->Entities()) ++per[gcdxf::Object_Of(eid)->dxfRecordName()];
    out += L"\n  " + name + L" [tab " + std::to_wstring(l->getTabOrder()) + L"] " +
           (btr ? btr->Name() : std::wstring(L"?")) + L": " + Format_Counts(per);
  }
  out += L"\nBlocks:";
  if (auto* t = GcDbSymbolTable::cast(gcdxf::Object_Of(db->blockTableId())))
    for (const auto& id : t->Records())
      if (auto* b = GcDbBlockTableRecord::cast(gcdxf::Object_Of(id)); b && !b->isLayout() && b->Name()[0] != L'*')
        out += L" " + b->Name() + L";";
  out += L"\nNamed objects:";
  if (auto* nod = GcDbDictionary::cast(gcdxf::Object_Of(db->namedObjectsDictionaryId())))
    for (const auto& [name, id] : nod->Entries()) out += L" " + name + L";";
  out += L"\n";
  return out;
}

}  // namespace gcad_host
