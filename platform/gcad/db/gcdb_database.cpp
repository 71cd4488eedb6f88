/*
 * Keeps a drawing in memory: its objects, the stubs that tie handles to them, the symbol table ids
 * and the header variables. A stub table files stubs by handle, in a direct array for low handles
 * and a hash part for the rest, while order_ keeps the objects in the order they were added.
 * Objects arrive through addGcDbObject, which takes a fresh handle and tells the reactors, or
 * through Add_Read_Object while a file is read; after that, Give_Read_Handles must file those that
 * came without a handle. Reading and writing go through one codec set for the whole process, and a
 * change counter lets cached name look-ups go stale.
 */
#include "gcad/db/gcdb_database.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_spatial_index.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/db/gcdb_text_metrics.h"

namespace {
// Neither pointer is owned here. Without a codec, saveAs, dxfOut and readDwgFile return
// eNotImplementedYet; without a guard, Check_Write lets every write pass.
GcDbFileCodec* g_codec = nullptr;
GcDbWriteGuard g_guard = nullptr;

struct Release {
  int dxf;
  GcDbDwgVersion dwg;
};
// Must stay in ascending order: the look-ups below keep the last entry that is not above the one
// asked for, and gcdbNewestDxfRelease takes the last entry.
constexpr Release kReleases[] = {{1009, GcDb::kDHL_1009}, {1012, GcDb::kDHL_1012}, {1014, GcDb::kDHL_1014},
                                 {1015, GcDb::kDHL_1015}, {1018, GcDb::kDHL_1018}, {1021, GcDb::kDHL_1021},
                                 {1024, GcDb::kDHL_1024}, {1027, GcDb::kDHL_1027}, {1032, GcDb::kDHL_1032}};
}  // namespace

void gcdbSetFileCodec(GcDbFileCodec* codec) { g_codec = codec; }
GcDbFileCodec* gcdbFileCodec() { return g_codec; }
void gcdbSetWriteGuard(GcDbWriteGuard guard) { g_guard = guard; }

int gcdbDxfReleaseOf(GcDbDwgVersion version) {
  // Codes between two releases (maintenance versions) belong to the older one.
  int best = 1009;
  for (const auto& r : kReleases)
    if (static_cast<int>(r.dwg) <= static_cast<int>(version)) best = r.dxf;
  return best;
}

// The reverse mapping, rounding down in the same way: 1020 gives the version of 1018, and anything
// below 1009 gives that of 1009.
GcDbDwgVersion gcdbDwgVersionOf(int dxfRelease) {
  GcDbDwgVersion best = GcDb::kDHL_1009;
  for (const auto& r : kReleases)
    if (r.dxf <= dxfRelease) best = r.dwg;
  return best;
}

// Returns 0 for text that is no version. " AC1015 " is trimmed and read digit by digit as 1, 10,
// 101, 1015. A number missing from kReleases, such as 1020, is still returned as it stands.
int gcdbReleaseOfAcadVer(std::wstring_view v) {
  while (!v.empty() && (v.back() == L' ' || v.back() == L'\t')) v.remove_suffix(1);
  while (!v.empty() && (v.front() == L' ' || v.front() == L'\t')) v.remove_prefix(1);
  // Exactly "AC" and four digits: "AC1015X" is damage, not release 1015.
  if (v.size() != 6 || v.substr(0, 2) != L"AC") return 0;
  int n = 0;
  for (std::size_t i = 2; i < 6; ++i) {
    if (v[i] < L'0' || v[i] > L'9') return 0;
    n = n * 10 + (v[i] - L'0');
  }
  return n >= 1001 ? n : 0;
}

int gcdbNewestDxfRelease() { return std::end(kReleases)[-1].dxf; }

std::wstring gcdbAcadVerOf(int release) { return L"AC" + std::to_wstring(release); }

GcRxClass* GcDbDatabase::gpDesc = nullptr;
// The class descriptor is made on the first call and shared from then on; rxInit just forces that
// first call.
GcRxClass* GcDbDatabase::desc() {
  if (gpDesc == nullptr)
    gpDesc = newGcRxClass(L"GcDbDatabase", L"GcRxObject", 0, 0, 0, &GcDbDatabase::gcrxCreate, L"", L"");
  return gpDesc;
}
GcRxClass* GcDbDatabase::isA() const { return desc(); }
GcRxObject* GcDbDatabase::gcrxCreate() { return new GcDbDatabase(); }
void GcDbDatabase::rxInit() { desc(); }

GcDbDatabase::GcDbDatabase(bool buildDefaultDrawing, bool noDocument) {
  if (buildDefaultDrawing) Build_Default_Drawing();
}

// Reactors hear goodbye while the objects still exist, and the list is copied because a reactor
// may remove itself during the call. The objects go next; their stubs are freed afterwards, when
// the stub table's own destructor runs Clear.
GcDbDatabase::~GcDbDatabase() {
  for (auto* r : std::vector<GcDbDatabaseReactor*>(reactors_)) r->goodbye(this);
  stubs_.For_Each([](GcDbStub* stub) {
    delete stub->object;
    stub->object = nullptr;
  });
}

GcDbStubTable::~GcDbStubTable() { Clear(); }

// Linear probing from the handle's home slot. The mask works because the capacity is a power of
// two, and the loop ends because Insert_Sparse keeps at least half the slots empty. A null result
// means the handle is not in this part.
GcDbStub* GcDbStubTable::Find_Sparse(std::uint64_t handle) const {
  if (sparse_count_ == 0) return nullptr;
  const std::size_t mask = capacity_ - 1;
  for (std::size_t i = Home(handle);; i = (i + 1) & mask) {
    GcDbStub* s = slots_[i];
    if (s == nullptr || s->handle.value() == handle) return s;
  }
}

namespace {
// The direct part covers handles below twice the stubs held (and a few thousand), so a drawing whose handles
// are spread thin costs no more than a pointer or two a stub.
std::size_t Dense_Bound(std::size_t count) { return 2 * count + 4096; }
}  // namespace

// Decides where a new stub goes. In an empty table the bound is 2 * 1 + 4096 = 4098, so handle
// 4097 grows the direct part to 4098 entries, while handle 5000 goes to the sparse part. Growth at
// least doubles the array, so a run of rising handles does not copy it each time. The handle must
// not be filed already, since no check is made here.
void GcDbStubTable::Insert_Beyond(GcDbStub* stub) {
  const std::uint64_t h = stub->handle.value();
  if (h < Dense_Bound(count_ + 1))
    Grow_Dense(static_cast<std::size_t>(std::max<std::uint64_t>(h + 1, 2 * dense_size_)));
  if (h < dense_size_)
    dense_[h] = stub;
  else
    Insert_Sparse(stub);
  ++count_;
}

// With 64 slots the 33rd stub triggers the rehash, as 33 * 2 is above 64. It must come before the
// mask and home slot are computed, because both depend on the capacity.
void GcDbStubTable::Insert_Sparse(GcDbStub* stub) {
  // At most half full, so a look-up meets an empty slot soon.
  if ((sparse_count_ + 1) * 2 > capacity_) Rehash(capacity_ == 0 ? 64 : capacity_ * 2);
  const std::size_t mask = capacity_ - 1;
  std::size_t i = Home(stub->handle.value());
  while (slots_[i] != nullptr) i = (i + 1) & mask;
  slots_[i] = stub;
  ++sparse_count_;
}

// One more than the count, because the array is indexed by the handle itself: handles 1 to count
// need count + 1 entries.
void GcDbStubTable::Reserve(std::size_t count) {
  // The count comes from the file's size or seed: the direct part's pages are only given as handles use them.
  if (count + 1 > dense_size_) Grow_Dense(count + 1);
}

// The size must be above the present one, as the old array is copied whole. The new array is
// obtained before anything is changed, so a failed allocation here leaves the table as it was.
void GcDbStubTable::Grow_Dense(std::size_t size) {
  // calloc: a large array comes zeroed from the system, its pages given only as they are used.
  auto* fresh = static_cast<GcDbStub**>(std::calloc(size, sizeof(GcDbStub*)));
  if (fresh == nullptr) throw std::bad_alloc();
  if (dense_size_ > 0) std::memcpy(fresh, dense_, dense_size_ * sizeof(GcDbStub*));
  std::free(dense_);
  dense_ = fresh;
  dense_size_ = size;
  if (sparse_count_ == 0) return;
  // Stubs of the sparse part that the direct part now covers move there.
  GcDbStub** old = slots_;
  // The sparse part is taken off and emptied first, so that Insert_Sparse can rebuild it from
  // nothing with only the stubs still out of reach. The total count_ does not change, since stubs
  // merely move.
  const std::size_t oldCapacity = capacity_;
  slots_ = nullptr;
  capacity_ = sparse_count_ = 0;
  shift_ = 64;
  for (std::size_t k = 0; k < oldCapacity; ++k)
    if (GcDbStub* s = old[k]) {
      if (s->handle.value() < dense_size_)
        dense_[s->handle.value()] = s;
      else
        Insert_Sparse(s);
    }
  std::free(old);
}

// Capacity must be a power of two. The shift becomes 64 less its base-2 logarithm, so 64 slots
// give 58 and 128 give 57. The new shift must be in place before Home is called again, or stubs
// would be placed where Find_Sparse does not look.
void GcDbStubTable::Rehash(std::size_t capacity) {
  auto* fresh = static_cast<GcDbStub**>(std::calloc(capacity, sizeof(GcDbStub*)));
  if (fresh == nullptr) throw std::bad_alloc();
  int shift = 64;
  for (std::size_t c = capacity; c > 1; c >>= 1) --shift;
  GcDbStub** old = slots_;
  const std::size_t oldCapacity = capacity_;
  slots_ = fresh;
  capacity_ = capacity;
  shift_ = shift;
  const std::size_t mask = capacity - 1;
  for (std::size_t k = 0; k < oldCapacity; ++k)
    if (GcDbStub* s = old[k]) {
      std::size_t i = Home(s->handle.value());
      while (slots_[i] != nullptr) i = (i + 1) & mask;
      slots_[i] = s;
    }
  std::free(old);
}

// Frees the stubs but not the objects they point to, so the database deletes those first. The
// table is left empty and usable again.
void GcDbStubTable::Clear() {
  For_Each([](GcDbStub* stub) { delete stub; });
  std::free(dense_);
  std::free(slots_);
  dense_ = slots_ = nullptr;
  dense_size_ = capacity_ = sparse_count_ = count_ = 0;
  shift_ = 64;
}

// Takes the lock only while look-ups are shared between threads. The mutex is not recursive, so
// code that already holds it, such as Add_Read_Object, must call Stub_Of_Unlocked instead.
GcDbStub* GcDbDatabase::Stub_Of(std::uint64_t handle, bool create) {
  if (!shared_lookup_) return Stub_Of_Unlocked(handle, create);
  std::lock_guard<std::mutex> lock(stubs_mutex_);
  return Stub_Of_Unlocked(handle, create);
}

GcDbStub* GcDbDatabase::Stub_Of_Unlocked(std::uint64_t handle, bool create) {
  if (GcDbStub* found = stubs_.Find(handle)) return found;
  if (!create) return nullptr;
  return New_Stub(handle);
}

// Does not look for an existing stub, so the caller must know that the handle is free. The stub
// starts without an object.
GcDbStub* GcDbDatabase::New_Stub(std::uint64_t handle) {
  auto* raw = new GcDbStub();
  raw->Set_Database(this);
  raw->handle = GcDbHandle(handle);
  Index_Stub(raw);
  return raw;
}

// Files the stub and keeps the seed above every handle filed this way: with the seed at 10, filing
// handle 42 moves it to 43, while filing handle 5 leaves it alone.
void GcDbDatabase::Index_Stub(GcDbStub* stub) {
  stubs_.Insert(stub);
  // The seed stops at the top handle rather than wrap to 0 and hand out handles in use.
  const std::uint64_t handle = stub->handle.value();
  if (handle >= handseed_) handseed_ = handle == UINT64_MAX ? UINT64_MAX : handle + 1;
}

// Run this once the objects are read, when the seed is already past every handle the file gave;
// numbering earlier could take a handle that a later object brings with it.
void GcDbDatabase::Give_Read_Handles() {
  // Objects read without a handle are those whose stub holds none (every handle filed is above 0). Each takes
  // the seed, as Fresh_Handle and Index_Stub give it, until the seed reaches the top handle.
  std::uint64_t seed = handseed_;
  for (GcDbStub* stub : order_) {
    if (stub->handle.value() != 0) continue;
    // At the top handle the local seed is no longer enough: Fresh_Handle needs the member up to
    // date to search for gaps, and Index_Stub may change it, so it is written back and read again
    // around the two calls.
    if (seed == UINT64_MAX) {
      handseed_ = seed;
      stub->handle = GcDbHandle(Fresh_Handle());
      Index_Stub(stub);
      seed = handseed_;
      continue;
    }
    stub->handle = GcDbHandle(seed++);
    stubs_.Insert(stub);
  }
  handseed_ = seed;
}

// Reserves nothing while the seed is below the top: two calls with no stub filed between them
// return the same handle.
std::uint64_t GcDbDatabase::Fresh_Handle() {
  // Filing a stub raises the seed past its handle, so the seed is free unless it stopped at the top handle; not
  // looking it up spares the first read of each fresh page of the stub table.
  if (handseed_ != UINT64_MAX || stubs_.Find(handseed_) == nullptr) return handseed_;
  // The seed stands at the top handle, which is taken: the gaps below it are used, lowest first.
  while (stubs_.Find(low_free_) != nullptr) ++low_free_;
  return low_free_++;
}

// Returns false if the handle already has an object; the first one stays and the caller keeps the
// second. A stub made earlier by a mere reference to the handle is reused, so ids taken from it
// now lead to the object. The lock also covers order_ and changes_, which readers on several
// threads would otherwise change at once.
bool GcDbDatabase::Add_Read_Object(std::uint64_t handle, GcDbObject* object) {
  std::unique_lock<std::mutex> lock(stubs_mutex_, std::defer_lock);
  if (shared_lookup_) lock.lock();
  GcDbStub* stub = nullptr;
  if (handle == 0) {
    stub = new GcDbStub();  // filed at Give_Read_Handles
    stub->Set_Database(this);
  } else {
    stub = Stub_Of_Unlocked(handle, true);
    if (stub->object != nullptr) return false;
  }
  stub->object = object;
  object->Attach(stub);
  order_.push_back(stub);
  ++changes_;
  return true;
}

// The guard is not asked while host_writing_ is set.
Gcad::ErrorStatus GcDbDatabase::Check_Write() const { return g_guard && !host_writing_ ? g_guard(this) : Gcad::eOk; }

// All refusals come before a stub is made, so on an error the drawing is unchanged and the caller
// still owns the object. On success the database owns it and deletes it in its destructor. The
// object is left open for the caller, and reactors are told last, when it can already be found by
// its id.
Gcad::ErrorStatus GcDbDatabase::addGcDbObject(GcDbObjectId& id, GcDbObject* object) {
  if (object == nullptr) return Gcad::eNullObjectPointer;
  if (object->database() != nullptr) return Gcad::eAlreadyInDb;
  // Until the image classes are loaded the drawing cannot file an image definition.
  if (!gcad_host::Image_Classes_Loaded() && GcDbRasterImageDef::cast(object) != nullptr)
    return Gcad::eNotThatKindOfClass;
  const Gcad::ErrorStatus es = Check_Write();
  if (es != Gcad::eOk) return es;
  GcDbStub* stub = Stub_Of(Fresh_Handle(), true);
  stub->object = object;
  object->Attach(stub);
  object->Set_Open(0, true);
  order_.push_back(stub);
  ++changes_;
  id = GcDbObjectId(stub);
  for (auto* r : std::vector<GcDbDatabaseReactor*>(reactors_)) r->objectAppended(this, object);
  return Gcad::eOk;
}

// A stub without an object counts as not found unless createIfNotFound is set. With it set, the id
// may lead to no object yet, which allows a reference to be kept before its target has been added.
Gcad::ErrorStatus GcDbDatabase::getGcDbObjectId(GcDbObjectId& id, bool createIfNotFound, const GcDbHandle& handle) {
  GcDbStub* stub = Stub_Of(handle.value(), false);
  if (stub == nullptr || stub->object == nullptr) {
    if (!createIfNotFound) return Gcad::eUnknownHandle;
    stub = Stub_Of(handle.value(), true);
  }
  id = GcDbObjectId(stub);
  return Gcad::eOk;
}

// Adding a reactor twice has no effect, so it is called once per event. The database does not
// delete its reactors.
void GcDbDatabase::addReactor(GcDbDatabaseReactor* reactor) {
  if (std::find(reactors_.begin(), reactors_.end(), reactor) == reactors_.end()) reactors_.push_back(reactor);
}
void GcDbDatabase::removeReactor(GcDbDatabaseReactor* reactor) { std::erase(reactors_, reactor); }

void GcDbDatabase::Notify_Erased(const GcDbObject* object, bool erased) {
  ++changes_;
  for (auto* r : std::vector<GcDbDatabaseReactor*>(reactors_)) r->objectErased(this, object, erased);
}
void GcDbDatabase::Notify_Modified(const GcDbObject* object) {
  ++changes_;
  for (auto* r : std::vector<GcDbDatabaseReactor*>(reactors_)) r->objectModified(this, object);
}

// Picks the cache record for a name, known by the address of its string and not by its text. Up to
// eight slots are tried, wrapping within the block of this kind, for one that is this name's,
// unused or stamped with an older change count. If all eight are current and belong to other
// names, the home record is given up. The caller must therefore check what the record holds before
// using it.
GcDbDatabase::Name_Record& GcDbDatabase::Name_Record_Of(bool linetype, const std::wstring& name) {
  const std::size_t home = Name_Home(linetype, name);
  Name_Record* kind = name_records_.data() + (home & ~kName_Record_Mask);
  for (std::size_t k = 0; k < 8; ++k) {
    Name_Record& r = kind[(home + k) & kName_Record_Mask];
    if (r.name == &name || r.name == nullptr || r.at != changes_) return r;
  }
  return name_records_[home];
}

void GcDbDatabase::Set_Table_Id(const std::wstring& name, GcDbObjectId id) {
  ++changes_;
  for (auto& t : tables_)
    if (t.first == name) {
      t.second = id;
      return;
    }
  tables_.emplace_back(name, id);
}

// Returns a null id for an unknown table, which Open_Table turns into eMissingSymbolTable.
GcDbObjectId GcDbDatabase::Table_Id(const std::wstring& name) const {
  for (const auto& t : tables_)
    if (gcdbSameShort(t.first, name)) return t.second;
  return GcDbObjectId();
}

template <class T>
static Gcad::ErrorStatus Open_Table(GcDbObjectId id, T*& table, GcDb::OpenMode mode) {
  table = nullptr;
  if (id.isNull()) return Gcad::eMissingSymbolTable;
  return gcdbOpenObject(table, id, mode);
}

Gcad::ErrorStatus GcDbDatabase::getBlockTable(GcDbBlockTable*& t, GcDb::OpenMode m) {
  return Open_Table(blockTableId(), t, m);
}
Gcad::ErrorStatus GcDbDatabase::getLayerTable(GcDbLayerTable*& t, GcDb::OpenMode m) {
  return Open_Table(layerTableId(), t, m);
}
Gcad::ErrorStatus GcDbDatabase::getLinetypeTable(GcDbLinetypeTable*& t, GcDb::OpenMode m) {
  return Open_Table(linetypeTableId(), t, m);
}
Gcad::ErrorStatus GcDbDatabase::getTextStyleTable(GcDbTextStyleTable*& t, GcDb::OpenMode m) {
  return Open_Table(textStyleTableId(), t, m);
}
Gcad::ErrorStatus GcDbDatabase::getViewportTable(GcDbViewportTable*& t, GcDb::OpenMode m) {
  return Open_Table(viewportTableId(), t, m);
}
Gcad::ErrorStatus GcDbDatabase::getRegAppTable(GcDbRegAppTable*& t, GcDb::OpenMode m) {
  return Open_Table(regAppTableId(), t, m);
}
Gcad::ErrorStatus GcDbDatabase::getDimStyleTable(GcDbDimStyleTable*& t, GcDb::OpenMode m) {
  return Open_Table(dimStyleTableId(), t, m);
}
Gcad::ErrorStatus GcDbDatabase::getNamedObjectsDictionary(GcDbDictionary*& d, GcDb::OpenMode m) {
  d = nullptr;
  if (nod_.isNull()) return Gcad::eNullObjectId;
  return gcdbOpenObject(d, nod_, m);
}

namespace {
// Reads the dictionary straight through its stub, without opening it, so nothing has to be closed.
// A missing dictionary or entry gives a null id.
GcDbObjectId Entry_Of(GcDbObjectId dictId, const wchar_t* name) {
  auto* dict = dictId.stub() ? GcDbDictionary::cast(dictId.stub()->object) : nullptr;
  GcDbObjectId id;
  if (dict != nullptr) (void)dict->getAt(name, id);
  return id;
}
GcDbObjectId Record_Of(GcDbObjectId tableId, const wchar_t* name) {
  auto* table = tableId.stub() ? GcDbSymbolTable::cast(tableId.stub()->object) : nullptr;
  GcDbObjectId id;
  if (table != nullptr) (void)table->getAt(name, id);
  return id;
}
}  // namespace

GcDbObjectId GcDbDatabase::layoutDictionaryId() const { return Entry_Of(nod_, L"ACAD_LAYOUT"); }
GcDbObjectId GcDbDatabase::plotSettingsDictionaryId() const { return Entry_Of(nod_, L"ACAD_PLOTSETTINGS"); }

// Finds an entry of the named objects dictionary and, if asked, makes an empty dictionary for it.
// If setAt fails the new dictionary is still ours and is deleted; the parent is closed either way.
// A null id means it was not found or could not be made.
GcDbObjectId GcDbDatabase::Named_Dictionary(const std::wstring& name, bool create) {
  GcDbObjectId id = Entry_Of(nod_, name.c_str());
  if (!id.isNull() || !create) return id;
  GcDbDictionary* nod = nullptr;
  if (getNamedObjectsDictionary(nod, GcDb::kForWrite) != Gcad::eOk) return id;
  auto* dict = new GcDbDictionary();
  if (nod->setAt(name.c_str(), dict, id) != Gcad::eOk) {
    delete dict;
    id = GcDbObjectId();
  } else {
    dict->close();
  }
  nod->close();
  return id;
}

GcDbObjectId GcDbDatabase::modelSpaceId() const { return Record_Of(blockTableId(), L"*Model_Space"); }
GcDbObjectId GcDbDatabase::paperSpaceId() const { return Record_Of(blockTableId(), L"*Paper_Space"); }
// Paper space is current only with TILEMODE 0 and viewport 1. Inside a floating viewport, say
// number 3, the user works in model space even though a layout is shown.
GcDbObjectId GcDbDatabase::currentSpaceId() const {
  return (!tilemode() && cvport_ == 1) ? paperSpaceId() : modelSpaceId();
}
GcDbObjectId GcDbDatabase::layerZero() const { return Record_Of(layerTableId(), L"0"); }
GcDbObjectId GcDbDatabase::continuousLinetype() const { return Record_Of(linetypeTableId(), L"Continuous"); }
GcDbObjectId GcDbDatabase::byLayerLinetype() const { return Record_Of(linetypeTableId(), L"ByLayer"); }
GcDbObjectId GcDbDatabase::byBlockLinetype() const { return Record_Of(linetypeTableId(), L"ByBlock"); }
// "Standard" stands in only when the variable is absent or empty. A style name that is not in the
// table gives a null id, unlike clayer, which falls back to layer 0.
GcDbObjectId GcDbDatabase::textstyle() const {
  const GcDbGroups* g = const_cast<GcDbDatabase*>(this)->Header_Var(L"$TEXTSTYLE");
  return Record_Of(textStyleTableId(), g && !g->empty() ? g->front().text.c_str() : L"Standard");
}
GcDbObjectId GcDbDatabase::clayer() const {
  const GcDbGroups* g = const_cast<GcDbDatabase*>(this)->Header_Var(L"$CLAYER");
  GcDbObjectId id = Record_Of(layerTableId(), g && !g->empty() ? g->front().text.c_str() : L"0");
  return id.isNull() ? layerZero() : id;
}

GcDbObjectId GcDbDatabase::paperSpaceVportId() const {
  auto* ps = paperSpaceId().stub() ? GcDbBlockTableRecord::cast(paperSpaceId().stub()->object) : nullptr;
  if (ps == nullptr) return GcDbObjectId();
  // Only the viewport numbered 1: a floating viewport is never zoomed in the layout's place.
  for (const auto& id : ps->Entities()) {
    auto* vp = GcDbViewport::cast(id.stub()->object);
    if (vp != nullptr && vp->number() == 1) return id;
  }
  return GcDbObjectId();
}

// Names match without regard to case. The pointer leads to the stored groups themselves, so a
// change made through it reaches no reactor; Set_Header_Var is the way to change a variable with
// notice.
GcDbGroups* GcDbDatabase::Header_Var(const std::wstring& name) {
  // Names of another length never compare equal; the length is the cheap test (views read several per pick).
  for (auto& v : header_)
    if (v.first.size() == name.size() && gcdbCompareNoCase(v.first, name) == 0) return &v.second;
  return nullptr;
}

// Reactors are told before and after the change, so they can read the old value and then the new
// one. They get the name without its first character, "LTSCALE" for "$LTSCALE", so the name must
// not be empty.
void GcDbDatabase::Set_Header_Var(const std::wstring& name, GcDbGroups groups) {
  for (auto* r : std::vector<GcDbDatabaseReactor*>(reactors_)) r->headerSysVarWillChange(this, name.c_str() + 1);
  if (GcDbGroups* g = Header_Var(name))
    *g = std::move(groups);
  else
    header_.emplace_back(name, std::move(groups));
  for (auto* r : std::vector<GcDbDatabaseReactor*>(reactors_)) r->headerSysVarChanged(this, name.c_str() + 1, true);
}

double GcDbDatabase::Header_Real(const std::wstring& name, double fallback) const {
  const GcDbGroups* g = const_cast<GcDbDatabase*>(this)->Header_Var(name);
  return g && !g->empty() ? g->front().asReal() : fallback;
}

std::int64_t GcDbDatabase::Header_Int(const std::wstring& name, std::int64_t fallback) const {
  const GcDbGroups* g = const_cast<GcDbDatabase*>(this)->Header_Var(name);
  return g && !g->empty() ? g->front().asInt() : fallback;
}

// Coordinates are told apart by the tens of the group code, 10 to 19 for x, 20 to 29 for y and 30
// to 39 for z, so their order does not matter. One that is missing keeps the value of a default
// point.
static GcGePoint3d Header_Point(const GcDbDatabase* db, const std::wstring& name) {
  const GcDbGroups* g = const_cast<GcDbDatabase*>(db)->Header_Var(name);
  GcGePoint3d p;
  if (g == nullptr) return p;
  for (const auto& x : *g) {
    if (x.code >= 10 && x.code < 20)
      p.x = x.asReal();
    else if (x.code >= 20 && x.code < 30)
      p.y = x.asReal();
    else if (x.code >= 30 && x.code < 40)
      p.z = x.asReal();
  }
  return p;
}

static GcDbGroups Point_Groups(const GcGePoint3d& p) {
  return {GcDbGroup::Real(10, p.x), GcDbGroup::Real(20, p.y), GcDbGroup::Real(30, p.z)};
}

GcGePoint3d GcDbDatabase::insbase() const { return Header_Point(this, L"$INSBASE"); }
GcGePoint3d GcDbDatabase::extmin() const { return Header_Point(this, L"$EXTMIN"); }
GcGePoint3d GcDbDatabase::extmax() const { return Header_Point(this, L"$EXTMAX"); }
void GcDbDatabase::setExtents(const GcGePoint3d& min, const GcGePoint3d& max) {
  Set_Header_Var(L"$EXTMIN", Point_Groups(min));
  Set_Header_Var(L"$EXTMAX", Point_Groups(max));
}

Gcad::ErrorStatus GcDbDatabase::setLtscale(double v) {
  Set_Header_Var(L"$LTSCALE", {GcDbGroup::Real(40, v)});
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbDatabase::setCeltscale(double v) {
  Set_Header_Var(L"$CELTSCALE", {GcDbGroup::Real(40, v)});
  return Gcad::eOk;
}
// Keeps the current viewport in step with the mode: 2 in model, 1 for the layout itself.
// currentSpaceId relies on the two agreeing.
Gcad::ErrorStatus GcDbDatabase::setTilemode(bool on) {
  // Showing the layout makes its own viewport first, so a failure leaves the drawing as it was.
  if (!on) {
    const Gcad::ErrorStatus es = Ensure_Layout_Viewport();
    if (es != Gcad::eOk) return es;
  }
  Set_Header_Var(L"$TILEMODE", {GcDbGroup::Int(70, on ? 1 : 0)});
  cvport_ = on ? 2 : 1;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbDatabase::setCvport(int v) {
  // In model (TILEMODE 1) there is no paper-space viewport; a layout takes 1 or a floating viewport's number.
  if (v < 1 || (tilemode() && v == 1)) return Gcad::eInvalidInput;
  cvport_ = v;
  return Gcad::eOk;
}

// Stores the extents of model space in $EXTMIN and $EXTMAX. Entities are measured one by one only
// if the spatial index cannot supply the total, and those without extents are passed over. If
// nothing can be measured the header keeps its old values.
Gcad::ErrorStatus GcDbDatabase::updateExt(bool) {
  GcDbExtents all;
  auto* ms = modelSpaceId().stub() ? GcDbBlockTableRecord::cast(modelSpaceId().stub()->object) : nullptr;
  if (ms == nullptr) return Gcad::eInvalidExtents;
  // A zoom is followed by queries of the model space's index: its build measures what is added up here.
  if (!gcad_host::Index_Of(modelSpaceId()).Measured_Extents(all)) {
    gcdb_text::Style_Font_Memo fonts;  // measuring changes no style
    // The list as kept, not a copy: a drawing's extents are asked for after every zoom.
    for (const auto& id : ms->Entity_List()) {
      if (id.stub() == nullptr || id.isErased()) continue;
      auto* e = GcDbEntity::cast(id.stub()->object);
      GcDbExtents x;
      if (e != nullptr && e->getGeomExtents(x) == Gcad::eOk) all.addExt(x);
    }
  }
  if (all.isEmpty()) return Gcad::eInvalidExtents;
  setExtents(all.minPoint(), all.maxPoint());
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbDatabase::saveAs(const GCHAR* fileName, GcDbDwgVersion version) {
  return saveAs(fileName, false, version, nullptr);
}

// The drawing takes the new file name only after a successful write; a failed one leaves the old
// name and the codec's message in last_error_. dxfOut never changes the name.
Gcad::ErrorStatus GcDbDatabase::saveAs(const GCHAR* fileName, bool, GcDbDwgVersion version, void*) {
  if (fileName == nullptr || fileName[0] == 0) return Gcad::eInvalidInput;
  if (g_codec == nullptr) return Gcad::eNotImplementedYet;
  last_error_.clear();
  const Gcad::ErrorStatus es = g_codec->Write(this, fileName, gcdbDxfReleaseOf(version), false, last_error_);
  if (es == Gcad::eOk) filename_ = fileName;
  return es;
}

Gcad::ErrorStatus GcDbDatabase::dxfOut(const GCHAR* fileName, int, GcDbDwgVersion version, bool) {
  if (g_codec == nullptr) return Gcad::eNotImplementedYet;
  last_error_.clear();
  return g_codec->Write(this, fileName, gcdbDxfReleaseOf(version), false, last_error_);
}

Gcad::ErrorStatus GcDbDatabase::readDwgFile(const GCHAR* fileName) {
  if (g_codec == nullptr) return Gcad::eNotImplementedYet;
  // Only a database without objects can be read into, since handles from the file could clash with
  // those in use.
  if (!order_.empty()) return Gcad::eDatabaseObjectsOpen;
  last_error_.clear();
  const Gcad::ErrorStatus es = g_codec->Read(this, fileName ? fileName : L"", last_error_);
  if (es == Gcad::eOk)
    filename_ = fileName;
  else
    Discard_Read();
  return es;
}

void GcDbDatabase::Reserve_Objects(std::size_t count) {
  stubs_.Reserve(count);
  order_.reserve(count);
}

// Puts the database back to empty after a failed read, so that readDwgFile can be tried again.
// Reactors stay registered, and the raised change count makes cached name records stale.
void GcDbDatabase::Discard_Read() {
  ++changes_;
  // Objects are deleted through the filed stubs first, because Clear frees the stubs alone and
  // would lose them.
  stubs_.For_Each([](GcDbStub* stub) {
    delete stub->object;
    stub->object = nullptr;
  });
  // Those of objects read without a handle are not filed yet; the filed ones are deleted after this look.
  for (GcDbStub* stub : order_)
    if (stub->handle.value() == 0) {
      delete stub->object;
      delete stub;
    }
  order_.clear();
  stubs_.Clear();
  tables_.clear();
  nod_ = GcDbObjectId();
  // Both counters restart together with the emptied table, so the next read or added object begins
  // again at handle 1.
  handseed_ = 1;
  low_free_ = 1;
  header_.clear();
  classes_.clear();
  thumbnail_.clear();
  binary_ = false;
}
