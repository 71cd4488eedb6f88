// The structure every drawing has (tables, standard records, named objects, layouts), copies between
// databases (write-block and insert).
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_styles.h"
#include "gcad/db/gcdb_symtab.h"

namespace {

using gcad_host::Object_Of;

const wchar_t* const kTableOrder[] = {L"VPORT", L"LTYPE", L"LAYER",    L"STYLE",       L"VIEW",
                                      L"UCS",   L"APPID", L"DIMSTYLE", L"BLOCK_RECORD"};

}  // namespace

GcDbSymbolTable* gcdbNewTable(const std::wstring& name) {
  if (name == L"BLOCK_RECORD") return new GcDbBlockTable();
  if (name == L"LAYER") return new GcDbLayerTable();
  if (name == L"LTYPE") return new GcDbLinetypeTable();
  if (name == L"STYLE") return new GcDbTextStyleTable();
  if (name == L"VPORT") return new GcDbViewportTable();
  if (name == L"APPID") return new GcDbRegAppTable();
  if (name == L"DIMSTYLE") return new GcDbDimStyleTable();
  return new GcDbSymbolTable();
}

namespace {

template <class R>
void Ensure_Record(GcDbDatabase* db, const std::wstring& table, const wchar_t* name) {
  auto* t = GcDbSymbolTable::cast(Object_Of(db->Table_Id(table)));
  if (t == nullptr || t->has(name)) return;
  GcDbSymbolTable* open = nullptr;
  if (gcdbOpenObject(open, t->objectId(), GcDb::kForWrite) != Gcad::eOk) return;
  auto* r = new R();
  r->Set_Open(0, false);
  (void)r->setName(name);
  if (open->add(r) != Gcad::eOk)
    delete r;
  else
    r->close();
  open->close();
}

GcDbObjectId Ensure_Entry(GcDbDatabase* db, GcDbObjectId dictId, const wchar_t* name) {
  auto* d = GcDbDictionary::cast(Object_Of(dictId));
  GcDbObjectId id;
  if (d == nullptr || d->getAt(name, id) == Gcad::eOk) return id;
  GcDbDictionary* open = nullptr;
  if (gcdbOpenObject(open, dictId, GcDb::kForWrite) != Gcad::eOk) return id;
  auto* sub = new GcDbDictionary();
  if (open->setAt(name, sub, id) == Gcad::eOk)
    sub->close();
  else
    delete sub;
  open->close();
  return id;
}

// A layout saved while not current keeps its own viewport unnumbered, first in its block, showing its own
// place on the paper at full size from above; a floating viewport shows the model.
bool Shows_Its_Own_Paper(const GcDbViewport* vp) {
  const double h = vp->height();
  if (!(h > 0) || vp->number() > 0) return false;
  const double tolerance = 1e-6 * h;
  const GcGeVector3d d = vp->viewDirection();
  return std::fabs(vp->viewHeight() - h) <= tolerance &&
         std::fabs(vp->viewCenter().x - vp->centerPoint().x) <= tolerance &&
         std::fabs(vp->viewCenter().y - vp->centerPoint().y) <= tolerance && d.z > 0 && std::fabs(d.x) <= 1e-9 * d.z &&
         std::fabs(d.y) <= 1e-9 * d.z;
}

// Each layout without a viewport numbered 1 takes such a first viewport as its own, as a host does when it
// shows the layout; a layout with none gets one only when shown (Ensure_Layout_Viewport).
void Number_Layout_Viewports(GcDbDatabase* db) {
  auto* dict = GcDbDictionary::cast(Object_Of(db->layoutDictionaryId()));
  if (dict == nullptr) return;
  for (const auto& [name, layoutId] : dict->Entries()) {
    auto* layout = GcDbLayout::cast(Object_Of(layoutId));
    auto* block = layout ? GcDbBlockTableRecord::cast(Object_Of(layout->getBlockTableRecordId())) : nullptr;
    if (block == nullptr || block->isModelSpace()) continue;
    GcDbObjectId first;
    bool numbered = false;
    for (const auto& id : block->Entities()) {
      auto* vp = GcDbViewport::cast(Object_Of(id));
      if (vp == nullptr) continue;
      if (first.isNull()) first = id;
      numbered = numbered || vp->number() == 1;
    }
    if (numbered || first.isNull() || !Shows_Its_Own_Paper(GcDbViewport::cast(Object_Of(first)))) continue;
    GcDbViewport* vp = nullptr;
    if (gcdbOpenObject(vp, first, GcDb::kForWrite) != Gcad::eOk) continue;
    vp->Set_Number(1);
    vp->close();
  }
}

void Add_Layout(GcDbDatabase* db, GcDbObjectId dictId, const std::wstring& name, int tab, GcDbObjectId btrId) {
  GcDbDictionary* dict = nullptr;
  if (gcdbOpenObject(dict, dictId, GcDb::kForWrite) != Gcad::eOk) return;
  auto* layout = new GcDbLayout();
  GcDbObjectId id;
  if (dict->setAt(name.c_str(), layout, id) == Gcad::eOk) {
    (void)layout->setLayoutName(name.c_str());
    layout->setTabOrder(tab);
    (void)layout->setBlockTableRecordId(btrId);
    if (tab == 0) layout->Set_Flags(1712);
    layout->close();
    GcDbBlockTableRecord* btr = nullptr;
    if (gcdbOpenObject(btr, btrId, GcDb::kForWrite) == Gcad::eOk) {
      (void)btr->setLayoutId(id);
      btr->close();
    }
  } else {
    delete layout;
  }
  dict->close();
}

// The root's ACAD_LAYOUT entry. One lost or naming no dictionary (damaged to 0, or to another object) is set to
// the dictionary the layouts read name as their owner, else to a new one; `mended` says the file had the entry.
GcDbObjectId Layout_Dictionary(GcDbDatabase* db, bool& mended) {
  const GcDbObjectId nodId = db->namedObjectsDictionaryId();
  auto* nod = GcDbDictionary::cast(Object_Of(nodId));
  GcDbObjectId id;
  if (nod == nullptr) return id;
  const bool listed = nod->getAt(L"ACAD_LAYOUT", id) == Gcad::eOk;
  if (listed && id != nodId && !id.isErased() && GcDbDictionary::cast(Object_Of(id)) != nullptr) return id;
  GcDbObjectId found;
  // Objects come in runs of one class (a drawing's entities): a class is tested once a run.
  const GcRxClass* last = nullptr;
  bool lastIsLayout = false;
  for (GcDbStub* s : db->Objects_In_Order()) {
    if (s->Erased() || s->object == nullptr) continue;
    if (const GcRxClass* cls = s->object->isA(); cls != last) {
      last = cls;
      lastIsLayout = cls != nullptr && cls->isDerivedFrom(GcDbLayout::desc());
    }
    if (!lastIsLayout) continue;
    const auto* layout = static_cast<const GcDbLayout*>(s->object);
    const GcDbObjectId owner = layout->ownerId();
    if (owner != nodId && !owner.isErased() && GcDbDictionary::cast(Object_Of(owner)) != nullptr) {
      found = owner;
      break;
    }
  }
  mended = listed || !found.isNull();
  if (listed || !found.isNull()) {
    GcDbDictionary* open = nullptr;
    if (gcdbOpenObject(open, nodId, GcDb::kForWrite) != Gcad::eOk) return GcDbObjectId();
    // Taken out, not erased: a damaged entry may name an object that belongs elsewhere.
    if (listed) (void)open->remove(L"ACAD_LAYOUT");
    GcDbObjectId set;
    if (!found.isNull()) (void)open->setAt(L"ACAD_LAYOUT", Object_Of(found), set);
    open->close();
  }
  return Ensure_Entry(db, nodId, L"ACAD_LAYOUT");
}

// A key of the dictionary no entry has: `base`, else `base` and the lowest number from 1 that is free.
std::wstring Free_Key(const GcDbDictionary* dict, const std::wstring& base, bool numbered) {
  if (!numbered && !dict->has(base.c_str())) return base;
  for (int n = 1;; ++n)
    if (const std::wstring key = base + std::to_wstring(n); !dict->has(key.c_str())) return key;
}

// Every space is shown by a layout: a layout whose block record was lost takes a space of its kind (model for
// tab 0) that no layout shows, and model space and the paper spaces still not shown (the active one always,
// the others when they hold something) get a layout made for them. Each space then names its layout.
void Show_Every_Space(GcDbDatabase* db, GcDbObjectId dictId, GcDbDatabase::Layout_Mending& out) {
  auto* dict = GcDbDictionary::cast(Object_Of(dictId));
  auto* table = GcDbSymbolTable::cast(Object_Of(db->blockTableId()));
  if (dict == nullptr || table == nullptr) return;
  std::vector<GcDbBlockTableRecord*> spaces;
  for (const auto& id : table->Records())
    if (auto* btr = GcDbBlockTableRecord::cast(Object_Of(id)); btr && (btr->isModelSpace() || btr->isPaperSpace()))
      spaces.push_back(btr);
  std::stable_partition(spaces.begin(), spaces.end(), [](const GcDbBlockTableRecord* b) { return b->isModelSpace(); });
  std::vector<std::pair<GcDbObjectId, GcDbLayout*>> layouts;
  std::set<const GcDbStub*> shown;
  int tab = 1;  // after every tab read
  for (const auto& [key, id] : dict->Entries())
    if (auto* l = GcDbLayout::cast(Object_Of(id))) {
      layouts.emplace_back(id, l);
      tab = std::max(tab, l->getTabOrder() + 1);
      if (GcDbBlockTableRecord::cast(Object_Of(l->getBlockTableRecordId())) != nullptr)
        shown.insert(l->getBlockTableRecordId().stub());
    }
  auto described = [](const GcDbLayout* l, const GcDbBlockTableRecord* btr) {
    std::wstring name;
    (void)l->getLayoutName(name);
    return name + L" (" + btr->Name() + L")";
  };
  for (const auto& [id, layout] : layouts) {
    if (GcDbBlockTableRecord::cast(Object_Of(layout->getBlockTableRecordId())) != nullptr) continue;
    std::wstring name;
    (void)layout->getLayoutName(name);
    const bool model = layout->getTabOrder() == 0 || gcdbCompareNoCase(name, L"Model") == 0;
    for (GcDbBlockTableRecord* btr : spaces) {
      if (btr->isModelSpace() != model || shown.count(btr->objectId().stub()) != 0) continue;
      layout->Set_Open(0, true);
      (void)layout->setBlockTableRecordId(btr->objectId());
      layout->Set_Open(0, false);
      shown.insert(btr->objectId().stub());
      out.bound.push_back(described(layout, btr));
      break;
    }
  }
  for (GcDbBlockTableRecord* btr : spaces) {
    const bool model = btr->isModelSpace();
    if (shown.count(btr->objectId().stub()) != 0 ||
        (!model && btr->objectId() != db->paperSpaceId() && btr->Entity_List().empty()))
      continue;
    const std::wstring name = Free_Key(dict, model ? L"Model" : L"Layout", !model);
    Add_Layout(db, dictId, name, model ? 0 : tab++, btr->objectId());
    out.made.push_back(name + L" (" + btr->Name() + L")");
  }
  for (const auto& [id, layout] : layouts) {
    auto* btr = GcDbBlockTableRecord::cast(Object_Of(layout->getBlockTableRecordId()));
    if (btr == nullptr || btr->getLayoutId() == id) continue;
    // A space keeps the layout it names while that layout shows it.
    if (const auto* named = GcDbLayout::cast(Object_Of(btr->getLayoutId()));
        named != nullptr && named->getBlockTableRecordId() == btr->objectId())
      continue;
    btr->Set_Open(0, true);
    (void)btr->setLayoutId(id);
    btr->Set_Open(0, false);
  }
}

}  // namespace

void GcDbDatabase::Build_Default_Drawing() {
  Set_Header_Var(L"$ACADVER", {GcDbGroup::Text(1, gcdbAcadVerOf(release_))});
  Set_Header_Var(L"$DWGCODEPAGE", {GcDbGroup::Text(3, code_page_)});
  Set_Header_Var(L"$INSBASE", {GcDbGroup::Real(10, 0), GcDbGroup::Real(20, 0), GcDbGroup::Real(30, 0)});
  Set_Header_Var(L"$EXTMIN", {GcDbGroup::Real(10, 1e20), GcDbGroup::Real(20, 1e20), GcDbGroup::Real(30, 1e20)});
  Set_Header_Var(L"$EXTMAX", {GcDbGroup::Real(10, -1e20), GcDbGroup::Real(20, -1e20), GcDbGroup::Real(30, -1e20)});
  Set_Header_Var(L"$LTSCALE", {GcDbGroup::Real(40, 1.0)});
  Set_Header_Var(L"$CELTSCALE", {GcDbGroup::Real(40, 1.0)});
  Set_Header_Var(L"$TILEMODE", {GcDbGroup::Int(70, 1)});
  Set_Header_Var(L"$CLAYER", {GcDbGroup::Text(8, L"0")});
  Set_Header_Var(L"$TEXTSTYLE", {GcDbGroup::Text(7, L"Standard")});
  (void)Complete_Structure();
  gcdbAddDefaultStyles(this);
}

GcDbDatabase::Layout_Mending GcDbDatabase::Complete_Structure() {
  Layout_Mending mended;
  // Named objects dictionary first: it is the root the file's OBJECTS section starts with.
  if (nod_.isNull()) {
    auto* nod = new GcDbDictionary();
    GcDbObjectId id;
    if (addGcDbObject(id, nod) == Gcad::eOk) {
      nod->close();
      nod_ = id;
    } else {
      delete nod;
    }
  }
  for (const wchar_t* name : kTableOrder) {
    if (!Table_Id(name).isNull()) continue;
    GcDbSymbolTable* t = gcdbNewTable(name);
    t->Set_Table_Name(name);
    GcDbObjectId id;
    if (addGcDbObject(id, t) == Gcad::eOk) {
      t->close();
      Set_Table_Id(name, id);
    } else {
      delete t;
    }
  }
  Ensure_Record<GcDbViewportTableRecord>(this, L"VPORT", L"*Active");
  Ensure_Record<GcDbLinetypeTableRecord>(this, L"LTYPE", L"ByBlock");
  Ensure_Record<GcDbLinetypeTableRecord>(this, L"LTYPE", L"ByLayer");
  Ensure_Record<GcDbLinetypeTableRecord>(this, L"LTYPE", L"Continuous");
  Ensure_Record<GcDbLayerTableRecord>(this, L"LAYER", L"0");
  Ensure_Record<GcDbTextStyleTableRecord>(this, L"STYLE", L"Standard");
  Ensure_Record<GcDbRegAppTableRecord>(this, L"APPID", L"ACAD");
  Ensure_Record<GcDbDimStyleTableRecord>(this, L"DIMSTYLE", L"Standard");
  Ensure_Record<GcDbBlockTableRecord>(this, L"BLOCK_RECORD", L"*Model_Space");
  Ensure_Record<GcDbBlockTableRecord>(this, L"BLOCK_RECORD", L"*Paper_Space");
  Ensure_Entry(this, nod_, L"ACAD_GROUP");
  const GcDbObjectId layouts = Layout_Dictionary(this, mended.dictionary);
  Ensure_Entry(this, nod_, L"ACAD_PLOTSETTINGS");
  // A drawing without layouts (R12) gets the two a host makes when it opens one: Model and Layout1.
  Show_Every_Space(this, layouts, mended);
  Number_Layout_Viewports(this);
  cvport_ = tilemode() ? 2 : 1;
  return mended;
}

// ---- copies between databases

namespace {

struct Copier {
  GcDbDatabase* target;
  std::map<std::wstring, bool> blocks_done;
  // Each entity copied (source stub to copy), and the copied viewports whose clip entity is to follow it.
  std::map<const GcDbStub*, GcDbObjectId> copies;
  std::vector<std::pair<GcDbObjectId, GcDbObjectId>> clipped_viewports;

  template <class R>
  void Copy_Record(GcDbObjectId sourceTable, GcDbObjectId targetTable, const std::wstring& name) {
    if (name.empty()) return;
    auto* tt = GcDbSymbolTable::cast(Object_Of(targetTable));
    auto* st = GcDbSymbolTable::cast(Object_Of(sourceTable));
    if (tt == nullptr || st == nullptr || tt->has(name.c_str())) return;
    GcDbObjectId srcId;
    if (st->getAt(name.c_str(), srcId) != Gcad::eOk) return;
    auto* copy = GcDbSymbolTableRecord::cast(Object_Of(srcId)->clone());
    if (copy == nullptr) return;
    GcDbSymbolTable* open = nullptr;
    if (gcdbOpenObject(open, targetTable, GcDb::kForWrite) != Gcad::eOk) {
      delete copy;
      return;
    }
    if (open->add(copy) == Gcad::eOk)
      copy->close();
    else
      delete copy;
    open->close();
  }

  void Copy_Dependencies(const GcDbEntity* e, GcDbDatabase* source) {
    Copy_Record<GcDbLayerTableRecord>(source->layerTableId(), target->layerTableId(), e->layer());
    Copy_Record<GcDbLinetypeTableRecord>(source->linetypeTableId(), target->linetypeTableId(), e->linetype());
    if (auto* t = GcDbText::cast(e))
      Copy_Record<GcDbTextStyleTableRecord>(source->textStyleTableId(), target->textStyleTableId(), t->Style_Name());
    if (auto* r = GcDbBlockReference::cast(e)) Copy_Block(source, r->Block_Name(), r->Block_Name());
    if (auto* d = GcDbDimension::cast(e)) {
      Copy_Record<GcDbDimStyleTableRecord>(source->dimStyleTableId(), target->dimStyleTableId(), d->Style_Name());
      Copy_Block(source, d->Block_Name(), d->Block_Name());
    }
  }

  // A copy's references by record follow it into the target: its dimension style, and a viewport's frozen
  // layers (by name); a viewport's clip entity once every entity is copied (Bind_Clips).
  void Rebind(GcDbDatabase* source, GcDbEntity* copy, GcDbObjectId sourceClip) {
    if (auto* d = GcDbDimension::cast(copy)) d->Resolve_Style(target);
    auto* vp = GcDbViewport::cast(copy);
    if (vp == nullptr) return;
    GcDbObjectIdArray layers;
    for (const auto& id : vp->Frozen_Layers()) {
      auto* layer = GcDbLayerTableRecord::cast(Object_Of(id));
      if (layer == nullptr) continue;
      const std::wstring name = layer->Name();
      Copy_Record<GcDbLayerTableRecord>(source->layerTableId(), target->layerTableId(), name);
      auto* table = GcDbSymbolTable::cast(Object_Of(target->layerTableId()));
      GcDbObjectId mapped;
      if (table != nullptr && table->getAt(name.c_str(), mapped) == Gcad::eOk) layers.push_back(mapped);
    }
    (void)vp->thawAllLayersInViewport();
    (void)vp->freezeLayersInViewport(layers);
    (void)vp->setNonRectClipEntityId(GcDbObjectId());
    if (!sourceClip.isNull()) clipped_viewports.emplace_back(GcDbObjectId(), sourceClip);
  }

  // The clip entity of each copied viewport is the copy of its source's clip entity, or none when that was
  // not copied with it.
  void Bind_Clips() {
    for (const auto& [viewport, sourceClip] : clipped_viewports) {
      const auto it = copies.find(sourceClip.stub());
      if (viewport.isNull() || it == copies.end()) continue;
      GcDbViewport* vp = nullptr;
      if (gcdbOpenObject(vp, viewport, GcDb::kForWrite) != Gcad::eOk) continue;
      (void)vp->setNonRectClipEntityId(it->second);
      vp->close();
    }
    clipped_viewports.clear();
  }

  // Appends a copy of the entity (and its attributes or vertices) to the record, moved by the matrix.
  void Copy_Entity(GcDbDatabase* source, const GcDbEntity* e, GcDbBlockTableRecord* owner, const GcGeMatrix3d& m) {
    Copy_Dependencies(e, source);
    auto* copy = GcDbEntity::cast(e->clone());
    if (copy == nullptr) return;
    const auto* sourceViewport = GcDbViewport::cast(e);
    const std::size_t pending = clipped_viewports.size();
    Rebind(source, copy, sourceViewport != nullptr ? sourceViewport->nonRectClipEntityId() : GcDbObjectId());
    if (!m.isIdentity()) (void)copy->transformBy(m);
    GcDbObjectId id;
    if (owner->appendGcDbEntity(id, copy) != Gcad::eOk) {
      clipped_viewports.resize(pending);
      delete copy;
      return;
    }
    copies[e->objectId().stub()] = id;
    if (clipped_viewports.size() > pending) clipped_viewports.back().first = id;
    for (const auto& subId : e->Sub_Entities()) {
      auto* sub = GcDbEntity::cast(Object_Of(subId));
      if (sub == nullptr || subId.isErased()) continue;
      auto* subCopy = GcDbEntity::cast(sub->clone());
      if (subCopy == nullptr) continue;
      if (!m.isIdentity()) (void)subCopy->transformBy(m);
      GcDbObjectId sid;
      if (copy->Append_Sub(sid, subCopy) != Gcad::eOk)
        delete subCopy;
      else
        subCopy->close();
    }
    copy->close();
  }

  GcDbObjectId Copy_Block(GcDbDatabase* source, const std::wstring& sourceName, const std::wstring& targetName) {
    auto* tt = GcDbSymbolTable::cast(Object_Of(target->blockTableId()));
    GcDbObjectId existing;
    if (tt == nullptr) return existing;
    if (tt->getAt(targetName.c_str(), existing) == Gcad::eOk) return existing;
    auto* st = GcDbSymbolTable::cast(Object_Of(source->blockTableId()));
    GcDbObjectId srcId;
    if (st == nullptr || st->getAt(sourceName.c_str(), srcId) != Gcad::eOk) return existing;
    auto* src = GcDbBlockTableRecord::cast(Object_Of(srcId));
    GcDbBlockTable* open = nullptr;
    if (gcdbOpenObject(open, target->blockTableId(), GcDb::kForWrite) != Gcad::eOk) return existing;
    auto* btr = new GcDbBlockTableRecord();
    (void)btr->setName(targetName.c_str());
    GcDbObjectId id;
    if (open->add(id, btr) != Gcad::eOk) {
      delete btr;
      open->close();
      return existing;
    }
    open->close();
    btr->Set_Origin_Raw(src->origin());
    btr->Set_Block_Flags(src->Block_Flags());
    for (const auto& eid : src->Entities())
      if (auto* e = GcDbEntity::cast(Object_Of(eid))) Copy_Entity(source, e, btr, GcGeMatrix3d());
    btr->close();
    return id;
  }
};

}  // namespace

Gcad::ErrorStatus GcDbDatabase::wblock(GcDbDatabase*& output, const GcDbObjectIdArray& ids, const GcGePoint3d& base) {
  output = nullptr;
  auto out = std::make_unique<GcDbDatabase>(true, true);
  out->Set_Code_Page(code_page_);
  Copier copier{out.get(), {}, {}, {}};
  GcDbBlockTableRecord* ms = nullptr;
  if (gcdbOpenObject(ms, out->modelSpaceId(), GcDb::kForWrite) != Gcad::eOk) return Gcad::eInvalidOpenState;
  // The base point becomes the new drawing's origin.
  const GcGeMatrix3d move = GcGeMatrix3d::translation(GcGePoint3d::kOrigin - base);
  for (const auto& id : ids) {
    if (id.database() != this) continue;
    auto* e = GcDbEntity::cast(Object_Of(id));
    if (e == nullptr || id.isErased()) continue;
    copier.Copy_Entity(this, e, ms, move);
  }
  ms->close();
  copier.Bind_Clips();
  output = out.release();
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbDatabase::wblock(GcDbDatabase*& output, GcDbObjectId blockId) {
  output = nullptr;
  auto* src = blockId.database() == this ? GcDbBlockTableRecord::cast(Object_Of(blockId)) : nullptr;
  if (src == nullptr || blockId.isErased()) return Gcad::eInvalidInput;
  auto out = std::make_unique<GcDbDatabase>(true, true);
  out->Set_Code_Page(code_page_);
  Copier copier{out.get(), {}, {}, {}};
  GcDbBlockTableRecord* ms = nullptr;
  if (gcdbOpenObject(ms, out->modelSpaceId(), GcDb::kForWrite) != Gcad::eOk) return Gcad::eInvalidOpenState;
  // The block's entities keep their coordinates; its base point becomes the new drawing's insertion base.
  for (const auto& eid : src->Entities())
    if (auto* e = GcDbEntity::cast(Object_Of(eid))) copier.Copy_Entity(this, e, ms, GcGeMatrix3d());
  ms->close();
  copier.Bind_Clips();
  const GcGePoint3d base = src->origin();
  out->Set_Header_Var(L"$INSBASE",
                      {GcDbGroup::Real(10, base.x), GcDbGroup::Real(20, base.y), GcDbGroup::Real(30, base.z)});
  output = out.release();
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbDatabase::insert(GcDbObjectId& blockId, const GCHAR* blockName, GcDbDatabase* source, bool) {
  if (source == nullptr || blockName == nullptr || blockName[0] == 0) return Gcad::eInvalidInput;
  const Gcad::ErrorStatus es = Check_Write();
  if (es != Gcad::eOk) return es;
  auto* tt = GcDbSymbolTable::cast(Object_Of(blockTableId()));
  if (tt == nullptr) return Gcad::eMissingSymbolTable;
  Copier copier{this, {}, {}, {}};
  GcDbBlockTableRecord* btr = nullptr;
  GcDbObjectId existing;
  if (tt->getAt(blockName, existing) == Gcad::eOk) {
    // A name the drawing holds is redefined, as the host's insert does: the record keeps its id (its
    // references show the new contents) and its old entities are erased.
    if (gcdbOpenObject(btr, existing, GcDb::kForWrite) != Gcad::eOk) return Gcad::eInvalidOpenState;
    if (btr->isLayout() || btr->isFromExternalReference()) {
      btr->close();
      return Gcad::eDuplicateRecordName;
    }
    for (const auto& eid : btr->Entities()) {
      GcDbEntity* old = nullptr;
      if (gcdbOpenObject(old, eid, GcDb::kForWrite) != Gcad::eOk) continue;
      (void)old->erase();
      old->close();
    }
    blockId = existing;
  } else {
    GcDbBlockTable* open = nullptr;
    if (gcdbOpenObject(open, blockTableId(), GcDb::kForWrite) != Gcad::eOk) return Gcad::eInvalidOpenState;
    btr = new GcDbBlockTableRecord();
    (void)btr->setName(blockName);
    if (open->add(blockId, btr) != Gcad::eOk) {
      delete btr;
      open->close();
      return Gcad::eInvalidBlockName;
    }
    open->close();
  }
  btr->Set_Origin_Raw(source->insbase());
  auto* sms = GcDbBlockTableRecord::cast(Object_Of(source->modelSpaceId()));
  if (sms != nullptr)
    for (const auto& eid : sms->Entities())
      if (auto* e = GcDbEntity::cast(Object_Of(eid))) copier.Copy_Entity(source, e, btr, GcGeMatrix3d());
  btr->close();
  copier.Bind_Clips();
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbDatabase::getViewportArray(GcDbObjectIdArray& ids, bool paperspaceVports) const {
  ids.clear();
  auto* dict = GcDbDictionary::cast(Object_Of(layoutDictionaryId()));
  if (dict == nullptr) return Gcad::eOk;
  for (const auto& [name, layoutId] : dict->Entries()) {
    auto* layout = GcDbLayout::cast(Object_Of(layoutId));
    auto* block = layout ? GcDbBlockTableRecord::cast(Object_Of(layout->getBlockTableRecordId())) : nullptr;
    if (block == nullptr || block->isModelSpace()) continue;
    for (const auto& id : block->Entities()) {
      auto* vp = GcDbViewport::cast(Object_Of(id));
      if (vp != nullptr && (paperspaceVports || vp->number() != 1)) ids.push_back(id);
    }
  }
  return Gcad::eOk;
}
