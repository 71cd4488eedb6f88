// Database objects: identity, ownership, open state, erase, extension dictionary, xdata and filing.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "gcad/ads/gcads.h"
#include "gcad/db/gcdb_fields.h"
#include "gcad/db/gcdb_filer.h"
#include "gcad/db/gcdb_heap.h"
#include "gcad/db/gcdb_types.h"
#include "gcad/rx/gcrx_object.h"

// The database's slot for one object: the id of an object is its stub.
struct GcDbStub {
  GcDbHandle handle;
  GcDbObject* object = nullptr;  // owned by the database while resident
  GcDbDatabase* Database() const { return reinterpret_cast<GcDbDatabase*>(database_ & ~kErased); }
  void Set_Database(GcDbDatabase* db) { database_ = reinterpret_cast<std::uintptr_t>(db) | (database_ & kErased); }
  bool Erased() const { return (database_ & kErased) != 0; }
  void Set_Erased(bool erased) { database_ = (database_ & ~kErased) | (erased ? kErased : 0); }

  static void* operator new(std::size_t size) { return gcdb_heap::Take(size); }
  static void operator delete(void* memory, std::size_t size) noexcept { gcdb_heap::Give(memory, size); }

 private:
  // The database, the low bit whether the object is erased: a stub takes 24 bytes, not 32.
  static constexpr std::uintptr_t kErased = 1;
  std::uintptr_t database_ = 0;
};

namespace gcad_host {
// The object in the id's slot as it stands, without opening it; null for a null id or an empty slot.
inline GcDbObject* Object_Of(GcDbObjectId id) { return id.stub() ? id.stub()->object : nullptr; }
}  // namespace gcad_host

struct GcDbRareParts;

// A kept record shared by the objects read with it, never changed once made: one pointer in each object, its
// count beside the groups (a shared pointer would take two, and a line 16 bytes more).
class GcDbKeptRecord {
 public:
  GcDbKeptRecord() = default;
  explicit GcDbKeptRecord(GcDbGroups groups) : node_(new Node{{1}, std::move(groups)}) {}
  GcDbKeptRecord(const GcDbKeptRecord& o) noexcept : node_(o.node_) {
    if (node_ != nullptr) node_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  GcDbKeptRecord(GcDbKeptRecord&& o) noexcept : node_(std::exchange(o.node_, nullptr)) {}
  GcDbKeptRecord& operator=(GcDbKeptRecord o) noexcept {
    std::swap(node_, o.node_);
    return *this;
  }
  ~GcDbKeptRecord() {
    if (node_ != nullptr && node_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete node_;
  }
  void reset() noexcept { GcDbKeptRecord().swap(*this); }
  void swap(GcDbKeptRecord& o) noexcept { std::swap(node_, o.node_); }
  explicit operator bool() const { return node_ != nullptr; }
  const GcDbGroups& operator*() const { return node_->groups; }
  const GcDbGroups* operator->() const { return &node_->groups; }

 private:
  friend class GcDbObject;
  // The node as a word and back, for an object that keeps the record in a tagged word of its own.
  std::uintptr_t Release() noexcept { return reinterpret_cast<std::uintptr_t>(std::exchange(node_, nullptr)); }
  static GcDbKeptRecord Adopt(std::uintptr_t word) noexcept {
    GcDbKeptRecord r;
    r.node_ = reinterpret_cast<Node*>(word);
    return r;
  }
  static const GcDbGroups* Groups_Of(std::uintptr_t word) noexcept {
    return word != 0 ? &reinterpret_cast<const Node*>(word)->groups : nullptr;
  }
  struct Node {
    std::atomic<std::size_t> refs;
    const GcDbGroups groups;
  };
  Node* node_ = nullptr;
};

class GcDbObject : public GcRxObject {
 public:
  GCRX_DECLARE_MEMBERS(GcDbObject);
  GcDbObject();
  ~GcDbObject() override;
  GcDbObject(const GcDbObject&) = delete;
  GcDbObject& operator=(const GcDbObject&) = delete;
  // Drawings are read by the hundred thousand objects: they come from the database's own slabs.
  static void* operator new(std::size_t size) { return gcdb_heap::Take(size); }
  static void operator delete(void* memory, std::size_t size) noexcept { gcdb_heap::Give(memory, size); }

  GcDbObjectId objectId() const { return GcDbObjectId(stub_); }
  GcDbHandle getDbHandle() const { return stub_ ? stub_->handle : GcDbHandle(); }
  void getGcDbHandle(GcDbHandle& handle) const { handle = getDbHandle(); }
  GcDbDatabase* database() const { return stub_ ? stub_->Database() : nullptr; }
  GcDbObjectId ownerId() const { return owner_; }
  virtual Gcad::ErrorStatus setOwnerId(GcDbObjectId owner);

  // Open state.
  bool isReadEnabled() const { return readers_ > 0 || writer_; }
  bool isWriteEnabled() const { return writer_; }
  bool isNotifyEnabled() const { return false; }
  bool isNewObject() const { return new_; }
  bool isModified() const { return modified_; }
  bool isErased() const { return stub_ ? stub_->Erased() : erased_; }
  Gcad::ErrorStatus upgradeOpen();
  Gcad::ErrorStatus downgradeOpen();
  void assertReadEnabled() const {}
  void assertWriteEnabled(bool autoUndo = true, bool recordModified = true);
  Gcad::ErrorStatus close();
  Gcad::ErrorStatus cancel() { return close(); }

  // Erase marks the object; it stays in the database (and reachable with openErased) until saved.
  Gcad::ErrorStatus erase(bool erasing = true);
  virtual Gcad::ErrorStatus subErase(bool erasing) { return Gcad::eOk; }

  void disableUndoRecording(bool disable) { undo_disabled_ = disable; }
  bool isUndoRecordingDisabled() const { return undo_disabled_; }

  // Extension dictionary (owned, hard) and persistent reactors.
  GcDbObjectId extensionDictionary() const { return Extra() ? Extra()->xdict : GcDbObjectId(); }
  Gcad::ErrorStatus createExtensionDictionary();
  Gcad::ErrorStatus releaseExtensionDictionary();
  const GcDbObjectIdArray& persistentReactors() const { return Extra() ? Extra()->reactors : No_Ids(); }
  void addPersistentReactor(GcDbObjectId id);
  void removePersistentReactor(GcDbObjectId id);

  // Extended data: all applications' groups, or one application's, as a chain the caller releases.
  resbuf* xData(const GCHAR* regappName = nullptr) const;
  Gcad::ErrorStatus setXData(const resbuf* xdata);
  const GcDbGroups& xDataGroups() const;

  // Filing of a class's own fields (copies, and the DXF record of classes registered at run time).
  virtual Gcad::ErrorStatus dwgInFields(GcDbDwgFiler* filer);
  virtual Gcad::ErrorStatus dwgOutFields(GcDbDwgFiler* filer) const;
  virtual Gcad::ErrorStatus dwgIn(GcDbDwgFiler* filer) { return dwgInFields(filer); }
  virtual Gcad::ErrorStatus dwgOut(GcDbDwgFiler* filer) const { return dwgOutFields(filer); }

  // The DXF record: its type name, and its groups through the class's field table.
  virtual const GcDbFieldTable& fieldTable() const;
  virtual std::wstring dxfRecordName() const;
  void setDxfRecordName(const std::wstring& name);
  // Whether the record was given a name of its own (setDxfRecordName), which dxfRecordName answers before the class.
  bool Has_Own_Record_Name() const { return Extra() && !Extra()->record_name.empty(); }
  // Reads a record (groups after the type line); handles are resolved against the database.
  virtual void dxfInGroups(const GcDbGroup* record, std::size_t count);
  void dxfInGroups(const GcDbGroups& record) { dxfInGroups(record.data(), record.size()); }
  // Writes the record's groups (after the type line) for a DXF release.
  virtual void dxfOutGroups(int dxfRelease, GcDbGroups& out) const;
  // The record as read: groups the class's table does not describe with their values, those it does by code.
  const GcDbGroups& keptGroups() const;

  // A field-wise copy through the filer (the clone of a class registered at run time).
  virtual GcDbObject* clone() const;

  // The database's side; plug-ins do not call these.
  void Attach(GcDbStub* stub) { stub_ = stub; }
  void Set_Open(int readers, bool writer) {
    readers_ = static_cast<std::uint16_t>(readers);
    writer_ = writer;
  }
  int Readers() const { return readers_; }
  void Set_Owner_Raw(GcDbObjectId owner) { owner_ = owner; }
  void Set_Xdict_Raw(GcDbObjectId id) {
    if (Extra() || !id.isNull()) Extra_Made().xdict = id;
  }
  // A reference read from a file that named `from` names `to` instead: owner, extension dictionary, reactors and
  // the id fields of the class's table (a dictionary, its entries too).
  virtual void Repoint_Read(GcDbObjectId from, GcDbObjectId to);
  void Mark_Loaded() {
    new_ = false;
    modified_ = false;
  }
  void Set_Kept(GcDbGroups groups);
  // The database a copy not in any database was made from: its names (layers, styles, blocks) resolve there.
  GcDbDatabase* Source_Database() const { return Extra() ? Extra()->source_db : nullptr; }
  void Set_Source_Database(GcDbDatabase* db) {
    if (Extra() || db != nullptr) Extra_Made().source_db = db;
  }

 protected:
  // What few objects have, made on first use: a plain entity carries one pointer for all of it, which keeps a
  // drawing of a million entities that much smaller.
  struct Extras {
    GcDbDatabase* source_db = nullptr;
    GcDbObjectId xdict;
    GcDbObjectIdArray reactors;
    GcDbGroups xdata;  // groups 1000 and up
    GcDbName record_name;
    GcDbObjectIdArray subs;  // an entity's attributes or vertices
    GcDbObjectId seqend;
    std::unique_ptr<GcDbRareParts> rare;  // an entity's
    GcDbKeptRecord kept;                  // the object's, once it has extras
  };
  const Extras* Extra() const { return Extras_Of(); }
  Extras& Extra_Made() {
    if (Extras* e = Extras_Of()) return *e;
    return Make_Extras();
  }
  const GcDbRareParts* Rare() const { return Extra() ? Extra()->rare.get() : nullptr; }
  GcDbRareParts& Rare_Made();
  static const GcDbObjectIdArray& No_Ids();

  // A handle group as an id of the database this object is read into.
  GcDbObjectId Id_Of(const GcDbGroup& group) const;

 private:
  friend void gcdbFieldsIn(GcDbObject*, const GcDbFieldTable&, const GcDbGroup*, std::size_t);
  friend void gcdbFieldsOut(const GcDbObject*, const GcDbFieldTable&, int, GcDbGroups&);
  static constexpr std::uintptr_t kExtras_Bit = 1;
  Extras* Extras_Of() const {
    return (kept_ & kExtras_Bit) != 0 ? reinterpret_cast<Extras*>(kept_ - kExtras_Bit) : nullptr;
  }
  Extras& Make_Extras();
  const GcDbGroups* Kept_Groups() const {
    const Extras* e = Extras_Of();
    return e != nullptr ? (e->kept ? &*e->kept : nullptr) : GcDbKeptRecord::Groups_Of(kept_);
  }
  GcDbKeptRecord Kept_Record() const;
  void Set_Kept_Record(GcDbKeptRecord record) {
    if (Extras* e = Extras_Of()) {
      e->kept = std::move(record);
      return;
    }
    GcDbKeptRecord old = GcDbKeptRecord::Adopt(kept_);  // released here
    kept_ = record.Release();
  }
  GcDbStub* stub_ = nullptr;
  GcDbObjectId owner_;
  // The template for writing the record back (often shared) or, low bit set, the extras that then hold it: one
  // word for both, so a line takes 104 bytes of a slab, not 112.
  std::uintptr_t kept_ = 0;
  // Two bytes of open state and flags: a derived class's small members fill the rest of the word.
  std::uint16_t readers_ : 9 = 0;  // at most 256
  bool writer_ : 1 = false;
  bool erased_ : 1 = false;
  bool new_ : 1 = true;
  bool modified_ : 1 = false;
  bool undo_disabled_ : 1 = false;
};

// An entity's properties that most entities leave at their defaults, kept apart so that the many do not pay for
// them: made only when one is set to another value.
struct GcDbRareParts {
  GcGeVector3d normal{0, 0, 1};
  double thickness = 0;
  double ltscale = 1;
  std::int64_t true_color = 0;
  bool true_color_set = false;
};

// Opens an object by id. Write opens are refused with eLockViolation while the database's document is not
// locked, eWasOpenedForRead/Write while another open conflicts, eOnLockedLayer for an entity on a locked layer,
// eWasErased unless openErased is set.
Gcad::ErrorStatus gcdbOpenObject(GcDbObject*& object, GcDbObjectId id, GcDb::OpenMode mode, bool openErased = false);

template <class T>
Gcad::ErrorStatus gcdbOpenObject(T*& object, GcDbObjectId id, GcDb::OpenMode mode, bool openErased = false) {
  object = nullptr;
  GcDbObject* any = nullptr;
  Gcad::ErrorStatus es = gcdbOpenObject(any, id, mode, openErased);
  if (es != Gcad::eOk) return es;
  object = T::cast(any);
  if (object == nullptr) {
    any->close();
    return Gcad::eNotThatKindOfClass;
  }
  return Gcad::eOk;
}

template <class T>
Gcad::ErrorStatus gcdbOpenGcDbObject(T*& object, GcDbObjectId id, GcDb::OpenMode mode, bool openErased = false) {
  return gcdbOpenObject(object, id, mode, openErased);
}

// The stand-in's own classes; any other class derived from GcDbObject files its own fields.
std::set<const GcRxClass*>& gcdbStandInClasses();

// Defines a database class: its descriptor is registered when the library loads, after its parent's.
#define GCDB_DEFINE_MEMBERS(CLASS, PARENT, DXFNAME)                                              \
  GcRxClass* CLASS::gpDesc = nullptr;                                                            \
  GcRxClass* CLASS::desc() {                                                                     \
    if (gpDesc == nullptr) {                                                                     \
      PARENT::desc();                                                                            \
      gpDesc = newGcRxClass(L## #CLASS, L## #PARENT, 0, 0, 0, &CLASS::gcrxCreate, DXFNAME, L""); \
      gcdbStandInClasses().insert(gpDesc);                                                       \
    }                                                                                            \
    return gpDesc;                                                                               \
  }                                                                                              \
  /* Set when the library loads; desc() answers a class asked before that. */                    \
  GcRxClass* CLASS::isA() const { return gpDesc != nullptr ? gpDesc : desc(); }                  \
  GcRxObject* CLASS::gcrxCreate() { return new CLASS(); }                                        \
  void CLASS::rxInit() { desc(); }                                                               \
  /* Registered when the library loads, so a module's class finds its parent by name at once. */ \
  [[maybe_unused]] static const bool CLASS##_registered_at_load = CLASS::desc() != nullptr;
