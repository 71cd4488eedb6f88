/*
 * Looks up a drawing's layouts, switches the current one and gives paper space its first viewport.
 * Lookups pass through Layouts_In_Tab_Order, which reads the layout dictionary; setCurrentLayout
 * turns a name into an id and hands it to setCurrentLayoutId, which does the switch. Manager calls
 * given a null database fall back on the one set through gcdbSetLayoutDatabase.
 * Ensure_Layout_Viewport works on its own database and reads the layout's limits and entities to
 * size the viewport.
 */
#include <algorithm>
#include <cmath>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_symtab.h"

namespace {
// Borrowed pointer, not owned: nothing here deletes it, so it must be reset before that database
// goes away.
GcDbDatabase* g_layout_db = nullptr;
using gcad_host::Object_Of;
GcDbDatabase* Db(GcDbDatabase* db) { return db ? db : g_layout_db; }

GcDbLayout* Layout_Of(GcDbObjectId id) { return GcDbLayout::cast(Object_Of(id)); }
}  // namespace

GcRxClass* GcDbLayoutManager::gpDesc = nullptr;
GcRxClass* GcDbLayoutManager::desc() {
  if (gpDesc == nullptr) gpDesc = newGcRxClass(L"GcDbLayoutManager", L"GcRxObject", 0, 0, 0, nullptr, L"", L"");
  return gpDesc;
}
GcRxClass* GcDbLayoutManager::isA() const { return desc(); }
GcRxObject* GcDbLayoutManager::gcrxCreate() { return nullptr; }
void GcDbLayoutManager::rxInit() { desc(); }

// One manager serves the whole process, built on the first call; callers must not delete it.
GcDbLayoutManager* gcdbLayoutManager() {
  static GcDbLayoutManager manager;
  return &manager;
}
void gcdbSetLayoutDatabase(GcDbDatabase* db) { g_layout_db = db; }

// Entries that do not resolve to a layout are left out, which is why the callers use Layout_Of on
// these ids without a null test. With no database or no dictionary the list is empty.
GcDbObjectIdArray GcDbLayoutManager::Layouts_In_Tab_Order(GcDbDatabase* db) {
  GcDbObjectIdArray out;
  db = Db(db);
  if (db == nullptr) return out;
  auto* dict = GcDbDictionary::cast(Object_Of(db->layoutDictionaryId()));
  if (dict == nullptr) return out;
  for (const auto& [name, id] : dict->Entries())
    if (Layout_Of(id) != nullptr) out.push_back(id);
  // The stable sort leaves layouts with equal tab order in the order the dictionary gave them.
  std::stable_sort(out.begin(), out.end(), [](GcDbObjectId a, GcDbObjectId b) {
    return Layout_Of(a)->getTabOrder() < Layout_Of(b)->getTabOrder();
  });
  return out;
}

int GcDbLayoutManager::countLayouts(GcDbDatabase* db) { return static_cast<int>(Layouts_In_Tab_Order(db).size()); }

// The match ignores case, and a null name is compared as empty text. No match gives a null id.
GcDbObjectId GcDbLayoutManager::findLayoutNamed(const GCHAR* name, GcDbDatabase* db) {
  for (const auto& id : Layouts_In_Tab_Order(db)) {
    std::wstring n;
    (void)Layout_Of(id)->getLayoutName(n);
    if (gcdbCompareNoCase(n, name ? name : L"") == 0) return id;
  }
  return GcDbObjectId();
}

GcDbObjectId GcDbLayoutManager::getActiveLayoutBTRId(GcDbDatabase* db) {
  db = Db(db);
  if (db == nullptr) return GcDbObjectId();
  return db->tilemode() ? db->modelSpaceId() : db->paperSpaceId();
}

// The returned text lives in the manager's own active_name_, so the next call overwrites it; a
// caller that needs it longer must copy it.
const GCHAR* GcDbLayoutManager::findActiveLayout(bool allowModel, GcDbDatabase* db) {
  active_name_.clear();
  db = Db(db);
  if (db == nullptr) return active_name_.c_str();
  // With allowModel false the paper space layout is reported even while model space is showing.
  const GcDbObjectId btr = (db->tilemode() && allowModel) ? db->modelSpaceId() : db->paperSpaceId();
  for (const auto& id : Layouts_In_Tab_Order(db))
    if (Layout_Of(id)->getBlockTableRecordId() == btr) (void)Layout_Of(id)->getLayoutName(active_name_);
  return active_name_.c_str();
}

Gcad::ErrorStatus GcDbLayoutManager::setCurrentLayout(const GCHAR* name, GcDbDatabase* db) {
  db = Db(db);
  const GcDbObjectId id = findLayoutNamed(name, db);
  if (id.isNull()) return Gcad::eKeyNotFound;
  return setCurrentLayoutId(id);
}

// A model space layout only turns tilemode on. A paper space layout that is not yet current first
// trades block names with the current one, then tilemode goes off.
Gcad::ErrorStatus GcDbLayoutManager::setCurrentLayoutId(GcDbObjectId layoutId) {
  GcDbLayout* layout = Layout_Of(layoutId);
  if (layout == nullptr) return Gcad::eInvalidLayout;
  GcDbDatabase* db = layoutId.database();
  auto* target = GcDbBlockTableRecord::cast(Object_Of(layout->getBlockTableRecordId()));
  if (target == nullptr) return Gcad::eInvalidLayout;
  if (target->isModelSpace()) return db->setTilemode(true);
  // The current layout's block is always "*Paper_Space": the names of the two blocks swap, as in a host.
  auto* current = GcDbBlockTableRecord::cast(Object_Of(db->paperSpaceId()));
  if (current != nullptr && current != target) {
    const Gcad::ErrorStatus es = db->Check_Write();
    if (es != Gcad::eOk) return es;
    // The name is kept before either block is renamed, because the current block takes it over.
    // With a target named *Paper_Space0, the old current block ends as *Paper_Space0 and the
    // target as *Paper_Space.
    std::wstring other = target->Name();
    GcDbBlockTableRecord* a = nullptr;
    GcDbBlockTableRecord* b = nullptr;
    if (gcdbOpenObject(a, current->objectId(), GcDb::kForWrite) != Gcad::eOk) return Gcad::eWasOpenedForWrite;
    if (gcdbOpenObject(b, target->objectId(), GcDb::kForWrite) != Gcad::eOk) {
      // The first block is already open for write, so it must be closed before leaving.
      a->close();
      return Gcad::eWasOpenedForWrite;
    }
    (void)a->setName(other.c_str());
    (void)b->setName(L"*Paper_Space");
    a->close();
    b->close();
  }
  const Gcad::ErrorStatus es = db->setTilemode(false);
  (void)db->setCvport(1);
  return es;
}

// Does nothing when a paper space viewport already exists, so it can be called repeatedly.
Gcad::ErrorStatus GcDbDatabase::Ensure_Layout_Viewport() {
  if (!paperSpaceVportId().isNull()) return Gcad::eOk;
  auto* space = GcDbBlockTableRecord::cast(Object_Of(paperSpaceId()));
  if (space == nullptr) return Gcad::eInvalidLayout;
  // It first shows the layout's limits and all that the layout holds.
  GcGePoint2d low(0, 0), high(12, 9);
  if (GcDbLayout* layout = Layout_Of(space->getLayoutId())) layout->getLimits(low, high);
  GcDbExtents shown(GcGePoint3d(low.x, low.y, 0), GcGePoint3d(high.x, high.y, 0));
  for (const auto& id : space->Entities()) {
    auto* entity = GcDbEntity::cast(Object_Of(id));
    GcDbExtents e;
    if (entity == nullptr || entity->getGeomExtents(e) != Gcad::eOk || e.isEmpty()) continue;
    // Only x and y are tested, since the viewport is sized in the plane; one infinite or NaN value
    // would spoil the width and centre.
    const GcGePoint3d& a = e.minPoint();
    const GcGePoint3d& b = e.maxPoint();
    if (std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y)) shown.addExt(e);
  }
  double width = shown.maxPoint().x - shown.minPoint().x, height = shown.maxPoint().y - shown.minPoint().y;
  GcGePoint3d centre(shown.minPoint().x + width / 2, shown.minPoint().y + height / 2, 0);
  // Written as a negated test so that a NaN size also falls back to the 12 by 9 sheet centred at
  // (6, 4.5).
  if (!(width > 0 && height > 0)) {
    width = 12;
    height = 9;
    centre = GcGePoint3d(6, 4.5, 0);
  }

  // The host makes it under its own lock, whatever the user holds.
  struct Host_Writing {
    bool& flag;
    // The flag stays raised until the function returns; the destructor lowers it on the early
    // error returns too.
    explicit Host_Writing(bool& f) : flag(f) { flag = true; }
    ~Host_Writing() { flag = false; }
  } host_writing(host_writing_);
  GcDbBlockTableRecord* open = nullptr;
  Gcad::ErrorStatus es = gcdbOpenObject(open, space->objectId(), GcDb::kForWrite);
  if (es != Gcad::eOk) return es;
  auto* viewport = new GcDbViewport();
  GcDbObjectId id;
  es = open->appendGcDbEntity(id, viewport);
  // A viewport that was not appended still belongs to this function and must be deleted; once
  // appended it is closed instead.
  if (es != Gcad::eOk) {
    delete viewport;
    open->close();
    return es;
  }
  (void)viewport->setCenterPoint(centre);
  (void)viewport->setWidth(width);
  (void)viewport->setHeight(height);
  (void)viewport->setViewCenter(GcGePoint2d(centre.x, centre.y));
  (void)viewport->setViewHeight(height);
  // The view centre and view height equal the viewport's own, so paper is shown at one to one. The
  // number 1 is the one setCurrentLayoutId passes to setCvport.
  viewport->Set_Number(1);
  viewport->close();
  // First in its block, where a file keeps a layout's own viewport.
  (void)open->Move_In_Draw_Order({id}, false);
  open->close();
  return Gcad::eOk;
}
