#include "gcad/db/gcdb_object.h"

#include <cstdlib>
#include <cstring>
#include <set>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entity.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_symtab.h"
#include "win/script_input.h"

namespace {
// Where handles of a record read outside any database resolve (copies of an object of that database).
GcDbDatabase* g_resolve_db = nullptr;
}  // namespace

// The set is a local static so that it exists at the first call. Classes add themselves while the
// library loads, and the order of initialisation across source files is not fixed.
std::set<const GcRxClass*>& gcdbStandInClasses() {
  static std::set<const GcRxClass*> classes;
  return classes;
}

GcRxClass* GcDbObject::gpDesc = nullptr;
GcRxClass* GcDbObject::desc() {
  if (gpDesc == nullptr) {
    gpDesc = newGcRxClass(L"GcDbObject", L"GcRxObject", 0, 0, 0, &GcDbObject::gcrxCreate, L"", L"");
    gcdbStandInClasses().insert(gpDesc);
  }
  return gpDesc;
}
GcRxClass* GcDbObject::isA() const { return gpDesc != nullptr ? gpDesc : desc(); }
GcRxObject* GcDbObject::gcrxCreate() { return new GcDbObject(); }
void GcDbObject::rxInit() { desc(); }

GcDbObject::GcDbObject() = default;
// kept_ is either a tagged pointer to extras, which release the record themselves, or the bare
// record. In the second case the temporary takes over this object's count and drops it; a zero
// word releases nothing.
GcDbObject::~GcDbObject() {
  if (Extras* e = Extras_Of())
    delete e;
  else
    GcDbKeptRecord::Adopt(kept_);  // released here
}

// Call only while there are no extras, as Extra_Made does, since the word is taken here as a bare
// record. The record's count moves into the extras unchanged, and the word then holds their
// address with the low bit set, which relies on that address being even.
GcDbObject::Extras& GcDbObject::Make_Extras() {
  auto* e = new Extras;
  e->kept = GcDbKeptRecord::Adopt(kept_);
  kept_ = reinterpret_cast<std::uintptr_t>(e) + kExtras_Bit;
  return *e;
}

GcDbKeptRecord GcDbObject::Kept_Record() const {
  if (const Extras* e = Extras_Of()) return e->kept;
  // Adopt does not raise the count, the copy does. Releasing the borrowed handle then stops its
  // destructor from dropping the count this object still holds; without that the record could be
  // freed too early.
  GcDbKeptRecord borrowed = GcDbKeptRecord::Adopt(kept_);
  GcDbKeptRecord copy = borrowed;
  (void)borrowed.Release();
  return copy;
}

GcDbRareParts& GcDbObject::Rare_Made() {
  Extras& e = Extra_Made();
  if (!e.rare) e.rare = std::make_unique<GcDbRareParts>();
  return *e.rare;
}

Gcad::ErrorStatus GcDbObject::setOwnerId(GcDbObjectId owner) {
  owner_ = owner;
  return Gcad::eOk;
}

// An object in no database has no open state and may be written freely. The modified mark set here
// is what later makes close and downgradeOpen notify the database.
void GcDbObject::assertWriteEnabled(bool autoUndo, bool recordModified) {
  if (stub_ != nullptr && !writer_) {
    // A host stops here; the stand-in records the fault so the script fails and the test sees it.
    win::Script_Fail(L"write to an object not open for write: " + std::wstring(isA()->name()) + L" " +
                     getDbHandle().text());
  }
  if (recordModified) {
    modified_ = true;
    if (GcDbDatabase* db = database()) db->Count_Change();
  }
}

Gcad::ErrorStatus GcDbObject::upgradeOpen() {
  if (stub_ == nullptr) return Gcad::eOk;
  if (writer_) return Gcad::eWasOpenedForWrite;
  if (readers_ > 1) return Gcad::eHadMultipleReaders;
  // The database is asked before the state changes, so a refusal leaves the object open for read
  // as it was.
  const Gcad::ErrorStatus es = database()->Check_Write();
  if (es != Gcad::eOk) return es;
  readers_ = 0;
  writer_ = true;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbObject::downgradeOpen() {
  if (!writer_) return Gcad::eNotOpenForWrite;
  writer_ = false;
  readers_ = 1;
  if (modified_ && database()) database()->Notify_Modified(this);
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbObject::close() {
  if (stub_ == nullptr) return Gcad::eOk;
  if (writer_) {
    // The writer flag is cleared before the notification, so code called from it finds the object
    // closed and can open it again.
    writer_ = false;
    if (modified_ && database()) database()->Notify_Modified(this);
    return Gcad::eOk;
  }
  if (readers_ > 0) {
    --readers_;
    return Gcad::eOk;
  }
  return Gcad::eNotOpenForRead;
}

Gcad::ErrorStatus GcDbObject::erase(bool erasing) {
  if (stub_ == nullptr) return Gcad::eNotApplicable;
  if (!writer_) return Gcad::eNotOpenForWrite;
  // Asking for the state the object already has is an error, not a silent success. To bring an
  // erased object back, open it for write with openErased and call erase(false).
  if (erasing == stub_->Erased()) return erasing ? Gcad::eWasErased : Gcad::eWasNotErased;
  // A derived class can refuse here, before the mark is set or the database is told.
  const Gcad::ErrorStatus es = subErase(erasing);
  if (es != Gcad::eOk) return es;
  stub_->Set_Erased(erasing);
  modified_ = true;
  database()->Notify_Erased(this, erasing);
  return Gcad::eOk;
}

const GcDbObjectIdArray& GcDbObject::No_Ids() {
  static const GcDbObjectIdArray none;
  return none;
}

// Returns a reference to a shared empty list when there are no extras, so that asking for xdata
// does not create them.
const GcDbGroups& GcDbObject::xDataGroups() const {
  static const GcDbGroups none;
  return Extra() ? Extra()->xdata : none;
}

void GcDbObject::setDxfRecordName(const std::wstring& name) {
  // An empty name makes no extras for an object without them; on one that has them it clears the
  // name, and dxfRecordName falls back to the class.
  if (Extra() || !name.empty()) Extra_Made().record_name = name;
}

Gcad::ErrorStatus GcDbObject::createExtensionDictionary() {
  if (!extensionDictionary().isNull()) return Gcad::eAlreadyInDb;
  GcDbDatabase* db = database();
  if (db == nullptr) return Gcad::eNotApplicable;
  if (!writer_) return Gcad::eNotOpenForWrite;
  auto* dict = new GcDbDictionary();
  dict->setTreatElementsAsHard(true);
  GcDbObjectId id;
  const Gcad::ErrorStatus es = db->addGcDbObject(id, dict);
  // After a failed add the dictionary is still ours to delete; once added it belongs to the
  // database and is only closed.
  if (es != Gcad::eOk) {
    delete dict;
    return es;
  }
  dict->Set_Owner_Raw(objectId());
  dict->addPersistentReactor(objectId());
  dict->close();
  Extra_Made().xdict = id;
  modified_ = true;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbObject::releaseExtensionDictionary() {
  if (extensionDictionary().isNull()) return Gcad::eOk;
  GcDbDictionary* dict = nullptr;
  if (gcdbOpenObject(dict, Extras_Of()->xdict, GcDb::kForWrite) != Gcad::eOk) return Gcad::eInvalidOpenState;
  // Only an empty dictionary is released. Each way out after the open closes it, and the erase
  // comes before the close because it needs the write open.
  if (dict->numEntries() != 0) {
    dict->close();
    return Gcad::eContainerNotEmpty;
  }
  (void)dict->erase();
  dict->close();
  Extras_Of()->xdict = GcDbObjectId();
  return Gcad::eOk;
}

void GcDbObject::addPersistentReactor(GcDbObjectId id) {
  // Keeps each reactor in the list once, however often it is added.
  for (const auto& r : persistentReactors())
    if (r == id) return;
  Extra_Made().reactors.push_back(id);
}

void GcDbObject::removePersistentReactor(GcDbObjectId id) {
  if (Extras* e = Extras_Of()) std::erase(e->reactors, id);
}

resbuf* GcDbObject::xData(const GCHAR* regappName) const {
  if (regappName == nullptr) return gcdbGroupsToRb(xDataGroups());
  GcDbGroups part;
  bool in = false;
  for (const auto& g : xDataGroups()) {
    // A 1001 group names an application, and the groups up to the next 1001 are its data. The flag
    // is set anew at each name, compared without regard to case.
    if (g.code == 1001) in = (gcdbCompareNoCase(g.text, regappName) == 0);
    if (in) part.push_back(g);
  }
  return gcdbGroupsToRb(part);
}

Gcad::ErrorStatus GcDbObject::setXData(const resbuf* xdata) {
  if (stub_ != nullptr && !writer_) return Gcad::eNotOpenForWrite;
  GcDbGroups groups;
  if (!gcdbRbToGroups(xdata, groups)) return Gcad::eInvalidResBuf;
  // A value belongs to the application named before it, so the chain must start with a name.
  // Nothing has been changed yet when this or an earlier check fails.
  if (groups.empty() || groups.front().code != 1001) return Gcad::eBadDxfSequence;
  // Each application named replaces its own groups; others stay.
  std::set<std::wstring> apps;
  for (const auto& g : groups)
    if (g.code == 1001) apps.insert(gcdbUpper(g.text));
  GcDbGroups kept;
  bool drop = false;
  for (const auto& g : xDataGroups()) {
    if (g.code == 1001) drop = apps.count(gcdbUpper(g.text)) != 0;
    if (!drop) kept.push_back(g);
  }
  for (auto& g : groups) {
    // An application with nothing after its name is removed.
    kept.push_back(g);
  }
  // Names left without data are dropped after the merge. With A and B stored, setting A alone
  // first drops the old A, appends the bare name after B, and removes it here, which leaves B.
  GcDbGroups cleaned;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (kept[i].code == 1001 && (i + 1 == kept.size() || kept[i + 1].code == 1001)) continue;
    cleaned.push_back(kept[i]);
  }
  Extra_Made().xdata = std::move(cleaned);
  modified_ = true;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbObject::dwgInFields(GcDbDwgFiler* filer) { return filer->filerStatus(); }
Gcad::ErrorStatus GcDbObject::dwgOutFields(GcDbDwgFiler* filer) const { return filer->filerStatus(); }

const GcDbFieldTable& GcDbObject::fieldTable() const {
  static const GcDbFieldTable table;
  return table;
}

void GcDbObject::Repoint_Read(GcDbObjectId from, GcDbObjectId to) {
  if (owner_ == from) owner_ = to;
  if (Extras* e = Extras_Of()) {
    if (e->xdict == from) e->xdict = to;
    for (auto& r : e->reactors)
      if (r == from) r = to;
  }
  // Id members are found through the class's field table, so a class that keeps ids outside its
  // table has to override this and repoint them itself.
  for (const auto& sub : fieldTable())
    for (const auto& f : sub.fields)
      if (f.kind == GcDbFieldKind::Id)
        if (auto* id = static_cast<GcDbObjectId*>(f.at(this)); *id == from) *id = to;
}

// The object's own name comes first, then the class's DXF name, then the class name when the DXF
// name is empty.
std::wstring GcDbObject::dxfRecordName() const {
  if (Extra() && !Extra()->record_name.empty()) return Extra()->record_name;
  const GcRxClass* cls = isA();
  return cls && cls->dxfName()[0] ? std::wstring(cls->dxfName()) : std::wstring(cls ? cls->name() : L"");
}

bool gcdbFilesOwnFields(const GcDbObject* object) {
  // Asked for every record read, mostly of one class after another. A class joins the stand-in's set when it is
  // first described, before any object of it exists, so an answer once given stays true.
  struct Last {
    const GcRxClass* cls = nullptr;
    bool own = false;
  };
  // A cache of one entry per thread, so a run of records of one class costs one lookup in the set.
  // The TLS model reaches it at a fixed offset from the thread pointer, without a call.
  __attribute__((tls_model("initial-exec"))) thread_local Last last;
  const GcRxClass* cls = object->isA();
  if (cls != last.cls) {
    last.own = gcdbStandInClasses().count(cls) == 0;
    last.cls = cls;
  }
  return last.own;
}

const GcDbGroups& GcDbObject::keptGroups() const {
  static const GcDbGroups none;
  const GcDbGroups* kept = Kept_Groups();
  return kept != nullptr ? *kept : none;
}

// An empty list is stored as no record at all, which saves an allocation; keptGroups answers an
// empty list either way.
void GcDbObject::Set_Kept(GcDbGroups groups) {
  if (groups.empty())
    Set_Kept_Record(GcDbKeptRecord());
  else
    Set_Kept_Record(GcDbKeptRecord(std::move(groups)));
}

void GcDbObject::dxfInGroups(const GcDbGroup* record, std::size_t count) {
  if (!gcdbFilesOwnFields(this)) {
    gcdbFieldsIn(this, fieldTable(), record, count);
    return;
  }
  // A class registered at run time: the groups after its own marker are its filed fields.
  const std::wstring marker = isA()->name();
  const std::wstring dxf = isA()->dxfName();
  // Without a marker, at stays at count, so no groups are left for the class's own fields and the
  // whole record goes to the field table.
  std::size_t at = count;
  for (std::size_t i = 0; i < count; ++i)
    if (record[i].code == 100 && (record[i].text == marker || record[i].text == dxf)) {
      at = i;
      break;
    }
  std::size_t end = count;
  for (std::size_t i = at; i < count; ++i)
    if (record[i].code == 1001) {
      end = i;
      break;
    }
  // With the marker at 1 and the first 1001 at 3 in a record of five groups, own is group 2 and
  // rest is groups 0, 3 and 4. The min keeps the start from passing the end when there is no
  // marker.
  GcDbGroups own(record + std::min(at + 1, end), record + end);
  GcDbGroups rest(record, record + at);
  rest.insert(rest.end(), record + end, record + count);
  gcdbFieldsIn(this, fieldTable(), rest.data(), rest.size());
  GcDbRecordingFiler filer(GcDb::kFileFiler, database());
  // The object's own database comes first; an object without one keeps the database its caller
  // set, as clone does. The old value is put back so that nested reads do not disturb each other.
  GcDbDatabase* saved = g_resolve_db;
  if (database()) g_resolve_db = database();
  gcdbGroupsToFiled(own, g_resolve_db, filer.values());
  g_resolve_db = saved;
  // The object counts as open for write while its class reads its fields, because an
  // assertWriteEnabled there would otherwise report a fault for an object that has a slot.
  const bool wasWriter = writer_;
  writer_ = true;
  (void)dwgInFields(&filer);
  writer_ = wasWriter;
}

void GcDbObject::dxfOutGroups(int release, GcDbGroups& out) const {
  gcdbFieldsOut(this, fieldTable(), release, out);
  if (gcdbFilesOwnFields(this)) {
    out.push_back(GcDbGroup::Text(100, isA()->name()));
    GcDbRecordingFiler filer(GcDb::kFileFiler, database());
    // The object counts as open for read while its class writes its fields, and the count is put
    // back only if it was raised here.
    const bool wasReader = readers_ > 0 || writer_;
    auto* self = const_cast<GcDbObject*>(this);
    if (!wasReader) self->readers_ = 1;
    (void)dwgOutFields(&filer);
    if (!wasReader) self->readers_ = 0;
    gcdbFiledToGroups(filer.values(), out);
  }
  // Xdata goes last: dxfInGroups ends the class's own fields at the first 1001 group.
  const GcDbGroups& xdata = xDataGroups();
  out.insert(out.end(), xdata.begin(), xdata.end());
}

GcDbObject* GcDbObject::clone() const {
  GcRxObject* made = isA()->create();
  auto* copy = GcDbObject::cast(made);
  if (copy == nullptr) {
    delete made;
    return nullptr;
  }
  GcDbGroups groups;
  dxfOutGroups(1032, groups);
  // The copy has no slot and so no database of its own; handles in the groups are looked up in the
  // source's database while it reads.
  GcDbDatabase* saved = g_resolve_db;
  g_resolve_db = database();
  if (Extra() && !Extra()->record_name.empty()) copy->Extra_Made().record_name = Extra()->record_name;
  copy->dxfInGroups(groups);
  g_resolve_db = saved;
  // A copy is a new object: no handle, no owner, no extension dictionary of its own yet.
  copy->owner_ = GcDbObjectId();
  if (Extras* e = copy->Extras_Of()) {
    e->xdict = GcDbObjectId();
    e->reactors.clear();
  }
  // The copy still names its source's layers, styles and blocks.
  copy->Set_Source_Database(database() ? database() : Source_Database());
  return copy;
}

// Gives a null id when there is no database to look in, the text is no handle, or the handle is 0.
GcDbObjectId GcDbObject::Id_Of(const GcDbGroup& group) const {
  GcDbDatabase* db = database() ? database() : g_resolve_db;
  std::uint64_t h = 0;
  if (db == nullptr || !gcdbParseHandle(group.text, h) || h == 0) return GcDbObjectId();
  return db->Id_Of_Handle(h);
}

GcDbDatabase* gcdbResolveDatabase(const GcDbObject* object) {
  if (object->database()) return object->database();
  return object->Source_Database() ? object->Source_Database() : g_resolve_db;
}

namespace {

// Apart from the read path: a plug-in opens a drawing's every entity for read, and that path then saves no
// registers for the layer test.
[[gnu::noinline]] Gcad::ErrorStatus Open_For_Write(GcDbObject*& object, GcDbStub* stub, GcDbObject* o) {
  const Gcad::ErrorStatus es = stub->Database()->Check_Write();
  if (es != Gcad::eOk) return es;
  // A write open is exclusive: one writer or one reader already there is enough to refuse it.
  if (o->isWriteEnabled()) return Gcad::eWasOpenedForWrite;
  if (o->Readers() > 0) return Gcad::eWasOpenedForRead;
  // As a host refuses: an entity on a locked layer cannot be changed.
  if (const auto* entity = GcDbEntity::cast(o)) {
    // The layer record is read straight from its slot without being opened, so the test neither
    // fails on nor adds to the layer's open state.
    const GcDbObjectId layer = entity->layerId();
    const auto* record = layer.isNull() ? nullptr : GcDbLayerTableRecord::cast(layer.stub()->object);
    if (record != nullptr && record->isLocked()) return Gcad::eOnLockedLayer;
  }
  o->Set_Open(0, true);
  object = o;
  return Gcad::eOk;
}

}  // namespace

Gcad::ErrorStatus gcdbOpenObject(GcDbObject*& object, GcDbObjectId id, GcDb::OpenMode mode, bool openErased) {
  // Cleared first, so the caller holds null after each refusal below.
  object = nullptr;
  if (id.isNull()) return Gcad::eNullObjectId;
  GcDbStub* stub = id.stub();
  if (stub->object == nullptr) return Gcad::eUnknownHandle;
  if (stub->Erased() && !openErased) return Gcad::eWasErased;
  GcDbObject* o = stub->object;
  if (mode == GcDb::kForWrite) return Open_For_Write(object, stub, o);
  if (o->isWriteEnabled()) return Gcad::eWasOpenedForWrite;
  // The count lives in a 9-bit field, and this limit keeps it in range: the 256th reader is
  // admitted, the next refused.
  if (o->Readers() >= 256) return Gcad::eAtMaxReaders;
  o->Set_Open(o->Readers() + 1, false);
  object = o;
  return Gcad::eOk;
}
