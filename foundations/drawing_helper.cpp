/*
 * Wraps the host's drawing database: it opens spaces, adds, erases and moves entities, reads their
 * texts, writes chosen entities to a new drawing and sets views. Objects are generally opened,
 * used and closed within one function, because an object left open blocks later opens; the space
 * openers instead hand back an open record that the caller must close. The Add functions build an
 * entity and pass it to Append_Entity, and delete it themselves when that returns a null id.
 * Failures show as null ids, false or skipped work, without a message to the user.
 */
#include "foundations/drawing_helper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <numbers>

#include "core/file_utils.h"
#include "foundations/ucs_context.h"
#include "gcad/ads/gcads.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/sysvars.h"
#include "gcad/ed/views.h"
#include "mfc/afx_window.h"

Drawing_Helper G_Drawing_Helper;

namespace {

GcDbDatabase* Working_Database() { return gcdbCurDwg(); }

// A null db stands for the current drawing. The record comes back open and the caller must close
// it; null means there was no drawing or the record could not be opened.
GcDbBlockTableRecord* Open_Space(GcDbDatabase* db, const wchar_t* name, bool for_write) {
  if (db == nullptr) db = Working_Database();
  if (db == nullptr) return nullptr;
  GcDbBlockTable* table = nullptr;
  if (db->getBlockTable(table, GcDb::kForRead) != Gcad::eOk) return nullptr;
  GcDbBlockTableRecord* record = nullptr;
  if (table->getAt(name, record, for_write ? GcDb::kForWrite : GcDb::kForRead) != Gcad::eOk) record = nullptr;
  // The table is needed only for the lookup; the record stays open on its own after this.
  table->close();
  return record;
}

bool Same_No_Case(const CString& a, const wchar_t* b) { return a.CompareNoCase(b) == 0; }

// Text pieces of an exploded other-vendor entity, in order; the caller deletes them.
struct Exploded {
  std::vector<void*> pieces;
  // Exploded pieces belong to no database, so nothing else would free them. Doing it here covers
  // the early returns as well.
  ~Exploded() { G_Drawing_Helper.Delete_All(pieces); }
};

// The middle of the entity's bounding box, or the origin when it has no measurable extents.
GcGePoint3d Centre_Of(const GcDbEntity* entity) {
  GcDbExtents box;
  if (entity->getGeomExtents(box) != Gcad::eOk || box.isEmpty()) return GcGePoint3d::kOrigin;
  const GcGePoint3d& a = box.minPoint();
  const GcGePoint3d& b = box.maxPoint();
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

void Remove_Caret_C(CString& text) { text.Replace(L"^C", L""); }

// Width over height of the current viewport in pixels, so 1600 by 800 gives 2. On false, aspect is
// untouched and the caller picks its own fallback; the test for positive sizes also keeps the
// division defined.
bool Screen_Aspect(double& aspect) {
  resbuf rb{};
  if (gcedGetVar(L"SCREENSIZE", &rb) != RTNORM) return false;
  if (rb.restype != RTPOINT && rb.restype != RT3DPOINT) return false;
  if (rb.resval.rpoint[0] <= 0 || rb.resval.rpoint[1] <= 0) return false;
  aspect = rb.resval.rpoint[0] / rb.resval.rpoint[1];
  return true;
}

bool Point_Var(const wchar_t* name, GcGePoint3d& point) {
  resbuf rb{};
  if (gcedGetVar(name, &rb) != RTNORM) return false;
  if (rb.restype != RTPOINT && rb.restype != RT3DPOINT) {
    // The host allocates a string result and leaves it to the caller to free, so a variable of the
    // wrong type must not just be dropped.
    if (rb.restype == RTSTR) std::free(rb.resval.rstring);
    return false;
  }
  // A 2D point fills only two coordinates, so z is set to 0 rather than read.
  point = {rb.resval.rpoint[0], rb.resval.rpoint[1], rb.restype == RT3DPOINT ? rb.resval.rpoint[2] : 0.0};
  return true;
}

double Real_Var(const wchar_t* name, double fallback) {
  // Starting from the fallback means that a read which writes nothing returns it.
  double value = fallback;
  (void)G_Drawing_Helper.Get_Real_Var(name, value);
  return value;
}

}  // namespace

// ---- The drawing name ----

CString Drawing_Helper::Drawing_Name() const {
  wchar_t buffer[260] = {};
  (void)Get_String_Var(L"DWGNAME", buffer, 260);
  CString name = buffer;
  // Only the last extension goes: "A.1.dwg" becomes "A.1". A dot in first place is kept, as
  // cutting there would leave an empty name.
  const int dot = name.ReverseFind(L'.');
  if (dot > 0) name.Truncate(dot);
  return name;
}

// ---- Spaces ----

bool Drawing_Helper::In_Paper_Space() const { return Get_Int_Var(L"CVPORT") == 1; }

GcDbBlockTableRecord* Drawing_Helper::Model_Space(GcDbDatabase* db, bool for_write) const {
  return Open_Space(db, GCDB_MODEL_SPACE, for_write);
}

GcDbBlockTableRecord* Drawing_Helper::Paper_Space(GcDbDatabase* db, bool for_write) const {
  return Open_Space(db, GCDB_PAPER_SPACE, for_write);
}

// CVPORT is 1 in paper space itself. Working inside a layout's viewport gives a higher number, and
// so model space.
GcDbBlockTableRecord* Drawing_Helper::Current_Space(GcDbDatabase* db, bool for_write) const {
  return In_Paper_Space() ? Paper_Space(db, for_write) : Model_Space(db, for_write);
}

GcDbObjectId Drawing_Helper::Current_Space_Id() const {
  GcDbBlockTableRecord* space = Current_Space(nullptr, false);
  if (space == nullptr) return GcDbObjectId();
  // The id stays valid after the record is closed, so callers can hold it without keeping anything
  // open.
  const GcDbObjectId id = space->objectId();
  space->close();
  return id;
}

void Drawing_Helper::Activate_Layout_Of(GcDbObjectId block_record) const {
  if (block_record.isNull()) return;
  GcDbBlockTableRecord* record = nullptr;
  if (gcdbOpenObject(record, block_record, GcDb::kForRead) != Gcad::eOk) return;
  const GcDbObjectId layout = record->isLayout() ? record->getLayoutId() : GcDbObjectId();
  // Closed before the layout is switched, so that the host does not meet this record still open. A
  // block that is no layout leaves the id null and nothing is switched.
  record->close();
  if (!layout.isNull()) (void)gcdbLayoutManager()->setCurrentLayoutId(layout);
}

// ---- Entities ----

GcDbObjectId Drawing_Helper::Append_Entity(GcDbEntity* entity, int colour, bool close, GcDbObjectId layer,
                                           GcDbObjectId owner) const {
  // On success the database owns the entity. A null id means the caller still owns it and must
  // delete it. With close false a stored entity stays open, and closing it falls to the caller.
  if (entity == nullptr) return GcDbObjectId();
  GcDbBlockTableRecord* space = nullptr;
  if (owner.isNull())
    space = Current_Space(nullptr, true);
  else if (gcdbOpenObject(space, owner, GcDb::kForWrite) != Gcad::eOk)
    space = nullptr;
  if (space == nullptr) return GcDbObjectId();
  // 0 is ByBlock, 256 is ByLayer and 1 to 255 are palette colours. A value outside the range, such
  // as -1, keeps the colour the entity already has.
  if (colour >= 0 && colour <= 256) (void)entity->setColorIndex(static_cast<Gc::UInt16>(colour), true);
  if (!layer.isNull()) (void)entity->setLayer(layer, true, false);
  GcDbObjectId id;
  if (space->appendGcDbEntity(id, entity) != Gcad::eOk)
    id = GcDbObjectId();
  else if (close)
    entity->close();
  space->close();
  return id;
}

GcDbObjectId Drawing_Helper::Add_Line(double x1, double y1, double x2, double y2, int colour, GcDbObjectId layer,
                                      GcDbObjectId linetype) const {
  auto* line = new GcDbLine(GcGePoint3d(x1, y1, 0), GcGePoint3d(x2, y2, 0));
  if (!linetype.isNull()) (void)line->setLinetype(linetype);
  const GcDbObjectId id = Append_Entity(line, colour, true, layer);
  // The append failed, so the line is still ours.
  if (id.isNull()) delete line;
  return id;
}

// Each segment is straight (bulge 0) and has the same width at both ends. The polyline is not
// marked closed, so a closed outline needs its first point again at the end.
GcDbObjectId Drawing_Helper::Add_Polyline(const std::vector<GcGePoint2d>& points, double width, int colour,
                                          GcDbObjectId layer, GcDbObjectId linetype) const {
  auto* polyline = new GcDbPolyline(static_cast<unsigned int>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i)
    (void)polyline->addVertexAt(static_cast<unsigned int>(i), points[i], 0, width, width);
  if (!linetype.isNull()) (void)polyline->setLinetype(linetype);
  const GcDbObjectId id = Append_Entity(polyline, colour, true, layer);
  if (id.isNull()) delete polyline;
  return id;
}

bool Drawing_Helper::Erase_Entity(GcDbObjectId id) const {
  // An entity on a locked layer cannot be opened for writing, so the lock is lifted first. The
  // layer and its lock state are read now because the entity may be gone when they are needed
  // again.
  const GcDbObjectId layer = Entity_Layer(id);
  const bool locked = !layer.isNull() && Layer_Flag(layer, Layer_State::Locked);
  if (!layer.isNull()) Set_Layer_Flag(layer, Layer_State::Locked, false);
  bool erased = false;
  GcDbEntity* entity = nullptr;
  if (gcdbOpenObject(entity, id, GcDb::kForWrite) == Gcad::eOk) {
    erased = entity->erase() == Gcad::eOk;
    entity->close();
  }
  // Runs whether or not the erase worked, so a failure does not leave the layer unlocked.
  if (!layer.isNull()) Set_Layer_Flag(layer, Layer_State::Locked, locked);
  return erased;
}

// Lifts the lock of the first entity's layer only, so the ids are expected to share one layer. A
// failed entity does not stop the loop but makes the result false; an empty list counts as
// success.
bool Drawing_Helper::Erase_Entities(GcDbObjectIdArray ids) const {
  if (ids.empty()) return true;
  const GcDbObjectId layer = Entity_Layer(ids.front());
  const bool locked = !layer.isNull() && Layer_Flag(layer, Layer_State::Locked);
  if (!layer.isNull()) Set_Layer_Flag(layer, Layer_State::Locked, false);
  bool all = true;
  for (const auto& id : ids) {
    GcDbEntity* entity = nullptr;
    if (gcdbOpenObject(entity, id, GcDb::kForWrite) != Gcad::eOk) {
      all = false;
      continue;
    }
    if (entity->erase() != Gcad::eOk) all = false;
    entity->close();
  }
  if (!layer.isNull()) Set_Layer_Flag(layer, Layer_State::Locked, locked);
  return all;
}

// Unlike Erase_Entities this leaves layer locks alone and reports nothing; an entity that cannot
// be opened is passed over.
void Drawing_Helper::Erase_Each(GcDbObjectIdArray ids) const {
  for (const auto& id : ids) {
    GcDbEntity* entity = nullptr;
    if (gcdbOpenObject(entity, id, GcDb::kForWrite) != Gcad::eOk) continue;
    (void)entity->erase();
    entity->close();
  }
}

// Entities that cannot be opened for writing stay where they are, while the rest are moved.
void Drawing_Helper::Transform_Entities(GcDbObjectIdArray ids, const GcGeMatrix3d& matrix) const {
  for (const auto& id : ids) {
    GcDbEntity* entity = nullptr;
    if (gcdbOpenObject(entity, id, GcDb::kForWrite) != Gcad::eOk) continue;
    entity->assertWriteEnabled();
    (void)entity->transformBy(matrix);
    entity->close();
  }
}

// The angle is in radians, counter-clockwise about the world Z direction through base; Make_Text,
// in contrast, takes degrees.
void Drawing_Helper::Rotate_Entities(GcDbObjectIdArray ids, double angle, const GcGePoint3d& base) const {
  Transform_Entities(std::move(ids), GcGeMatrix3d::rotation(angle, GcGeVector3d::kZAxis, base));
}

void Drawing_Helper::Rotate_Entity(GcDbObjectId id, double angle, const GcGePoint3d& base) const {
  Rotate_Entities(GcDbObjectIdArray{id}, angle, base);
}

Gcad::ErrorStatus Drawing_Helper::Set_Undo_Recording(GcDbObjectId id, bool on) const {
  GcDbEntity* entity = nullptr;
  const Gcad::ErrorStatus es = gcdbOpenObject(entity, id, GcDb::kForWrite);
  if (es != Gcad::eOk) return es;
  entity->assertWriteEnabled();
  // The host's call takes the wish to disable, hence the inversion.
  entity->disableUndoRecording(!on);
  entity->close();
  return Gcad::eOk;
}

// A null id when the entity cannot be opened; the erasing methods take that as no layer to unlock.
GcDbObjectId Drawing_Helper::Entity_Layer(GcDbObjectId id) const {
  GcDbEntity* entity = nullptr;
  if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) return GcDbObjectId();
  const GcDbObjectId layer = entity->layerId();
  entity->close();
  return layer;
}

void Drawing_Helper::Collect_Block_Entities(GcDbObjectIdArray& ids, GcDbObjectId block_record,
                                            bool current_space) const {
  GcDbBlockTableRecord* record = nullptr;
  // A null block stands for the current space only when current_space is set; otherwise nothing is
  // collected. With a block given, the flag plays no part.
  if (block_record.isNull()) {
    if (!current_space) return;
    record = Current_Space(nullptr, false);
  } else if (gcdbOpenObject(record, block_record, GcDb::kForRead) != Gcad::eOk) {
    record = nullptr;
  }
  if (record == nullptr) return;
  record->Append_Entities(ids);
  record->close();
}

// With no points the four outputs are not written, so a caller must set them beforehand, as
// Size_Of_Points3d does.
void Drawing_Helper::Bounds_Of_Points2d(const std::vector<GcGePoint2d>& points, double& min_x, double& max_x,
                                        double& min_y, double& max_y) const {
  if (points.empty()) return;
  // Starting from the first point instead of 0 keeps the origin out of the box when all points lie
  // away from it.
  min_x = max_x = points.front().x;
  min_y = max_y = points.front().y;
  for (const auto& p : points) {
    min_x = std::min(min_x, p.x);
    max_x = std::max(max_x, p.x);
    min_y = std::min(min_y, p.y);
    max_y = std::max(max_y, p.y);
  }
}

// Measures in plan, with z dropped. Points (0, 0, 7) and (10, 4, 9) give width 10, height 4 and
// centre (5, 2, 0); an empty list gives zeros and the origin.
void Drawing_Helper::Size_Of_Points3d(const std::vector<GcGePoint3d>& points, double& width, double& height,
                                      GcGePoint3d& centre) const {
  width = height = 0;
  centre = GcGePoint3d::kOrigin;
  if (points.empty()) return;
  std::vector<GcGePoint2d> flat;
  flat.reserve(points.size());
  for (const auto& p : points) flat.push_back(Point2d_Of(p));
  double min_x = 0, max_x = 0, min_y = 0, max_y = 0;
  Bounds_Of_Points2d(flat, min_x, max_x, min_y, max_y);
  width = max_x - min_x;
  height = max_y - min_y;
  centre = {(min_x + max_x) / 2, (min_y + max_y) / 2, 0};
}

bool Drawing_Helper::Block_Name(CString& name, GcDbObjectId block_record) const {
  GcDbBlockTableRecord* record = nullptr;
  if (gcdbOpenObject(record, block_record, GcDb::kForRead) != Gcad::eOk) return false;
  // Read before the close, while the record may still be used. On failure name keeps its old
  // value.
  name = record->Name().c_str();
  record->close();
  return true;
}

void Drawing_Helper::Delete_All(std::vector<void*>& entities) const {
  for (void*& slot : entities) {
    // The cast is needed because deleting through a void pointer would not run the entity's
    // destructor. A null slot is harmless, which Write_Dwg uses for pieces the drawing has taken
    // over.
    delete static_cast<GcDbEntity*>(slot);
    slot = nullptr;
  }
  entities.clear();
}

// Copies the entities into a temporary database, inserts that as one block into a fresh drawing
// and saves it to path. With explode the block's pieces are also placed in model space; without it
// the file holds just the block definition and no reference to it.
bool Drawing_Helper::Write_Dwg(GcDbObjectIdArray ids, const CString& path, const CString& block_prefix,
                               bool explode) const {
  GcDbDatabase* source = Working_Database();
  if (source == nullptr) return false;
  // What shows, measured in the view's system; nothing measurable keeps the origin as base and the new
  // drawing's default view.
  GcDbExtents box;
  G_Ucs_Context.Ids_Extents(box, ids);
  GcGePoint3d base = GcGePoint3d::kOrigin;
  if (!box.isEmpty()) {
    // The centre of the box becomes the base point: a box from (0, 0) to (100, 50) gives (50, 25).
    base = {(box.minPoint().x + box.maxPoint().x) / 2, (box.minPoint().y + box.maxPoint().y) / 2, 0};
    // The write-out takes a world point.
    G_Ucs_Context.To_Wcs(base);
  }

  GcDbDatabase* written = nullptr;
  if (source->wblock(written, ids, base) != Gcad::eOk || written == nullptr) return false;
  // The caller owns the database a write-out creates, so it is held here to be freed on each
  // return.
  std::unique_ptr<GcDbDatabase> temporary(written);

  // The first argument builds the standard tables and spaces, the second keeps the database apart
  // from any document.
  auto target = std::make_unique<GcDbDatabase>(true, true);
  (void)target->setLtscale(source->ltscale());
  (void)target->setCeltscale(source->celtscale());
  // On insertion a style whose name already exists keeps the target's definition. Without this
  // copy, texts in Standard would take on the new drawing's fonts.
  Copy_Standard_Text_Style(target.get());

  const CString name = Make_Time_Stamp_Name(block_prefix);
  GcDbObjectId block;
  const Gcad::ErrorStatus inserted = target->insert(block, name, temporary.get(), true);
  // The block now lives in the target, so the temporary database can go before the outcome is
  // checked.
  temporary.reset();
  if (inserted != Gcad::eOk || block.isNull()) return false;

  if (explode) {
    GcDbBlockTableRecord* model = Model_Space(target.get(), true);
    if (model == nullptr) return false;
    // Exploded where it stands, so the reference finds its block through the drawing that holds it; it
    // stays in place of its pieces when it cannot be exploded.
    auto* reference = new GcDbBlockReference(GcGePoint3d::kOrigin, block);
    if (model->appendGcDbEntity(reference) != Gcad::eOk) {
      delete reference;
      model->close();
      return false;
    }
    std::vector<void*> pieces;
    if (reference->explode(pieces) == Gcad::eOk && !pieces.empty()) {
      for (void*& slot : pieces) {
        auto* piece = static_cast<GcDbEntity*>(slot);
        if (model->appendGcDbEntity(piece) == Gcad::eOk) {
          piece->close();
          // The drawing owns this piece now; clearing the slot keeps Delete_All from freeing it a
          // second time.
          slot = nullptr;
        }
      }
      (void)reference->erase();
    }
    // Frees only what the drawing did not take: pieces whose append failed.
    Delete_All(pieces);
    reference->close();
    model->close();
    // The base point became the new origin, so the content lies round (0, 0) and the view is
    // centred there. The factor leaves a margin: a width of 100 is shown as 105.
    if (!box.isEmpty()) {
      const double width = box.maxPoint().x - box.minPoint().x;
      const double height = box.maxPoint().y - box.minPoint().y;
      Set_View_Size(target.get(), width * 1.05, height * 1.05, 0, 0, false);
    }
  }
  // The file format is fixed here, whatever format the source drawing has.
  return target->saveAs(path, false, GcDb::kDHL_1018) == Gcad::eOk;
}

// ---- Layer states ----

bool Drawing_Helper::Layer_Flag(GcDbObjectId layer, Layer_State state) const {
  // Any other state, Plottable included, answers true without opening the layer. A layer that
  // cannot be opened answers false.
  if (state != Layer_State::Off && state != Layer_State::Frozen && state != Layer_State::Locked) return true;
  GcDbLayerTableRecord* record = nullptr;
  if (gcdbOpenObject(record, layer, GcDb::kForRead) != Gcad::eOk) return false;
  bool value = false;
  if (state == Layer_State::Off)
    value = record->isOff();
  else if (state == Layer_State::Frozen)
    value = record->isFrozen();
  else
    value = record->isLocked();
  record->close();
  return value;
}

void Drawing_Helper::Set_Layer_Flag(GcDbObjectId layer, Layer_State state, bool on) const {
  // This range test relies on the enumerators being declared with Off first and Plottable last.
  if (state < Layer_State::Off || state > Layer_State::Plottable) return;
  GcDbLayerTableRecord* record = nullptr;
  if (gcdbOpenObject(record, layer, GcDb::kForWrite) != Gcad::eOk) return;
  switch (state) {
    case Layer_State::Off:
      record->setIsOff(on);
      break;
    case Layer_State::Frozen:
      (void)record->setIsFrozen(on);
      break;
    case Layer_State::Locked:
      record->setIsLocked(on);
      break;
    case Layer_State::Plottable:
      (void)record->setIsPlottable(on);
      break;
  }
  record->close();
}

// ---- Texts ----

Text_Kind Drawing_Helper::Text_Of_Entity(const GcDbEntity* entity, CString& text, CString& second) const {
  // Both outputs are cleared first, so a result of None leaves them empty rather than holding an
  // earlier text.
  text.Empty();
  second.Empty();
  if (entity == nullptr) return Text_Kind::None;
  // Plain texts and MTexts return at once: second stays empty and their text is not stripped of
  // "^C".
  if (const auto* t = GcDbText::cast(entity)) {
    text = t->textString();
    return Text_Kind::Text;
  }
  if (const auto* m = GcDbMText::cast(entity)) {
    text = m->contents();
    return Text_Kind::MText;
  }
  // The vendor entities are recognised by their DXF name and read through the pieces they explode
  // into.
  const CString dxf = entity->isA()->dxfName();
  Text_Kind kind = Text_Kind::None;
  if (Same_No_Case(dxf, L"TCH_TEXT") || Same_No_Case(dxf, L"IAEC_TEXT")) {
    Vendor_Text_Of(entity, dxf, text, second);
    kind = Text_Kind::Vendor_Text;
  } else if (Same_No_Case(dxf, L"TCH_MTEXT")) {
    Vendor_Text_Of(entity, dxf, text, second);
    kind = Text_Kind::Vendor_MText;
  } else if (Same_No_Case(dxf, L"IAEC_MTEXT")) {
    // This type is taken apart twice: its pieces are read in turn as IAEC_TEXT entities, each
    // explode having its own list of pieces to free.
    Exploded exploded;
    if (entity->explode(exploded.pieces) == Gcad::eOk) {
      CString joined;
      bool first = true;
      for (void* slot : exploded.pieces) {
        CString piece, unused;
        Vendor_Text_Of(static_cast<const GcDbEntity*>(slot), L"IAEC_TEXT", piece, unused);
        if (piece.IsEmpty()) continue;
        // "\P" is MText's paragraph break. Empty pieces are skipped before this, so "A", "" and
        // "B" join to "A\PB" without a blank line.
        if (!first) joined += L"\\P";
        joined += piece;
        first = false;
      }
      text = joined;
      second = joined;
    }
    kind = Text_Kind::Vendor_MText;
  }
  // Only text is stripped; second keeps the string as it was read.
  if (kind != Text_Kind::None) Remove_Caret_C(text);
  return kind;
}

Text_Kind Drawing_Helper::Text_Content(const GcDbEntity* entity, CString& text) const {
  CString second;
  return Text_Of_Entity(entity, text, second);
}

// Explodes the entity and joins its non-empty text pieces in the order they come. Pieces of a
// single-line type are joined directly; for the multi-line types their positions decide where a
// line ends. If the explode fails, both outputs stay as they were.
void Drawing_Helper::Vendor_Text_Of(const GcDbEntity* entity, const CString& dxf_name, CString& text,
                                    CString& second) const {
  if (entity == nullptr) return;
  const bool multi_line = Same_No_Case(dxf_name, L"TCH_MTEXT") || Same_No_Case(dxf_name, L"IAEC_MTEXT");
  Exploded exploded;
  if (entity->explode(exploded.pieces) != Gcad::eOk) return;
  bool found = false;
  GcGePoint3d previous_centre;
  double previous_height = 0;
  for (void* slot : exploded.pieces) {
    const auto* piece = GcDbText::cast(static_cast<const GcDbEntity*>(slot));
    if (piece == nullptr || piece->textString()[0] == 0) continue;
    const GcGePoint3d centre = Centre_Of(piece);
    const double height = piece->height();
    if (!found) {
      text = piece->textString();
      found = true;
    } else {
      if (multi_line) {
        // A piece off the previous one's line, along this piece's direction, starts a new line.
        const GcGeVector3d along(std::cos(piece->rotation()), std::sin(piece->rotation()), 0);
        const GcGeVector3d offset = centre - previous_centre;
        // The cross product with a unit vector is the distance across the text direction. With
        // rotation 0, heights of 3 and an offset of (30, 4) the distance is 4, over the limit of
        // 1.5, so a break is added; an offset of (30, 0.5) stays on the line.
        const double distance = std::fabs(along.x * offset.y - along.y * offset.x);
        if (distance > std::max(height, previous_height) / 2) text += L"\\P";
      }
      text += piece->textString();
    }
    // Each piece is compared with the last non-empty one, not with the first, so that a third line
    // is told from the second.
    previous_centre = centre;
    previous_height = height;
  }
  second = text;
}

// The new text is in no database yet: the caller owns it until it has been appended.
GcDbText* Drawing_Helper::Make_Text(double offset_x, double offset_y, double x, double y, const CString& text,
                                    double height, double width_factor, int justification, double rotation_degrees,
                                    GcDbObjectId style) const {
  // The same point serves as insertion and alignment point, since the host places a text by the
  // alignment point once its justification is not the default.
  const GcGePoint3d position(offset_x + x, offset_y + y, 0);
  auto* entity = new GcDbText(position, text, GcDbObjectId(), 0, 0);
  static constexpr GcDb::TextHorzMode kHorizontal[] = {GcDb::kTextLeft, GcDb::kTextCenter, GcDb::kTextRight};
  static constexpr GcDb::TextVertMode kVertical[] = {GcDb::kTextBottom, GcDb::kTextTop, GcDb::kTextVertMid};
  // The remainder picks the column and the quotient the row: 5 gives 2 and 1, so right and top. A
  // code outside 0 to 8 falls back to 0, left and bottom.
  const int code = justification >= 0 && justification <= 8 ? justification : 0;
  (void)entity->setHorizontalMode(kHorizontal[code % 3]);
  (void)entity->setVerticalMode(kVertical[code / 3]);
  (void)entity->setNormal(GcGeVector3d::kZAxis);
  (void)entity->setHeight(height);
  if (!style.isNull()) (void)entity->setTextStyle(style);
  // A factor of zero or less means keeping the entity's own width.
  if (width_factor > 0) (void)entity->setWidthFactor(width_factor);
  (void)entity->setAlignmentPoint(position);
  (void)entity->setRotation(rotation_degrees * std::numbers::pi / 180);
  return entity;
}

GcDbObjectId Drawing_Helper::Add_Text(double x, double y, const CString& text, double height, double width_factor,
                                      int justification, double rotation_degrees, int colour, GcDbObjectId layer,
                                      GcDbObjectId style) const {
  GcDbText* entity = Make_Text(0, 0, x, y, text, height, width_factor, justification, rotation_degrees, style);
  const GcDbObjectId id = Append_Entity(entity, colour, true, layer);
  if (id.isNull()) delete entity;
  return id;
}

// ---- Text style, points and views ----

void Copy_Standard_Text_Style(GcDbDatabase* target) {
  GcDbDatabase* source = Working_Database();
  // With source and target the same, one record would have to be open for reading and for writing
  // at once.
  if (source == nullptr || target == nullptr || source == target) return;
  GcDbTextStyleTable* from_table = nullptr;
  if (source->getTextStyleTable(from_table, GcDb::kForRead) != Gcad::eOk) return;
  GcDbTextStyleTableRecord* from = nullptr;
  const Gcad::ErrorStatus read = from_table->getAt(L"Standard", from, GcDb::kForRead);
  from_table->close();
  if (read != Gcad::eOk) return;
  GcDbTextStyleTable* to_table = nullptr;
  GcDbTextStyleTableRecord* to = nullptr;
  if (target->getTextStyleTable(to_table, GcDb::kForRead) == Gcad::eOk) {
    if (to_table->getAt(L"Standard", to, GcDb::kForWrite) != Gcad::eOk) to = nullptr;
    to_table->close();
  }
  // The source record is already open here, so this way out must close it as well.
  if (to == nullptr) {
    from->close();
    return;
  }
  // One pointer serves both font names, so each has to be stored in the target before the next is
  // read.
  const GCHAR* file = nullptr;
  (void)from->fileName(file);
  (void)to->setFileName(file);
  (void)from->bigFontFileName(file);
  (void)to->setBigFontFileName(file);
  (void)to->setTextSize(from->textSize());
  (void)to->setXScale(from->xScale());
  to->setIsShapeFile(from->isShapeFile());
  to->setIsVertical(from->isVertical());
  (void)to->setObliquingAngle(from->obliquingAngle());
  to->setFlagBits(from->flagBits());
  (void)to->setPriorSize(from->priorSize());
  std::wstring face, old_face;
  bool bold = false, italic = false, old_bold = false, old_italic = false;
  int charset = 0, pitch = 0, old_charset = 0, old_pitch = 0;
  // A style without a TrueType face copies onto one that has none either, without new extended data.
  if (from->font(face, bold, italic, charset, pitch) == Gcad::eOk &&
      to->font(old_face, old_bold, old_italic, old_charset, old_pitch) == Gcad::eOk &&
      (!face.empty() || !old_face.empty()))
    (void)to->setFont(face.c_str(), bold, italic, charset, pitch);
  to->close();
  from->close();
}

GcGePoint2d Point2d_Of(const GcGePoint3d& point) { return {point.x, point.y}; }
GcGePoint3d Point3d_Of(const GcGePoint2d& point) { return {point.x, point.y, 0}; }

void Set_View_Size(GcDbDatabase* db, double width, double height, double centre_x, double centre_y, bool paper_space) {
  if (db == nullptr) return;
  double aspect = 0;
  // Enlarges one side to the screen's proportions so that the whole area asked for fits. With
  // aspect 2, 100 by 100 becomes 200 by 100, and 400 by 100 becomes 400 by 200.
  if (Screen_Aspect(aspect)) {
    if (height * aspect > width)
      width = height * aspect;
    else
      height = width / aspect;
  }
  // The viewport's own height and its view height are set alike below, so paper space shows at a
  // scale of 1.
  if (paper_space) {
    GcDbViewport* viewport = nullptr;
    if (gcdbOpenObject(viewport, db->paperSpaceVportId(), GcDb::kForWrite) != Gcad::eOk) return;
    (void)viewport->setHeight(height);
    (void)viewport->setWidth(width);
    (void)viewport->setCenterPoint(GcGePoint3d(centre_x, centre_y, 0));
    (void)viewport->setViewHeight(height);
    (void)viewport->setViewCenter(GcGePoint2d(centre_x, centre_y));
    viewport->close();
    return;
  }
  GcDbViewportTable* table = nullptr;
  if (db->getViewportTable(table, GcDb::kForRead) != Gcad::eOk) return;
  GcDbViewportTableRecord* active = nullptr;
  const Gcad::ErrorStatus es = table->getAt(L"*ACTIVE", active, GcDb::kForWrite);
  table->close();
  if (es != Gcad::eOk) return;
  active->setViewDirection(GcGeVector3d::kZAxis);
  active->setCenterPoint(GcGePoint2d(centre_x, centre_y));
  active->setHeight(height);
  active->setWidth(width);
  active->close();
  // Only the current drawing is on screen; its viewports have to be reloaded from the changed
  // table record for the new view to show.
  if (db == Working_Database()) (void)gcedVportTableRecords2Vports();
}

// Leaves the view alone when the extents already fit in it. Otherwise it adds a margin to the
// caller's extents and zooms out to a window holding both them and the present view.
void Ensure_Visible(GcDbExtents& extents) {
  if (extents.isEmpty()) return;
  GcGePoint3d centre;
  double size = 0, aspect = 1;
  if (!Point_Var(L"VIEWCTR", centre) || G_Drawing_Helper.Get_Real_Var(L"VIEWSIZE", size) != RTNORM) return;
  if (!Screen_Aspect(aspect)) aspect = 1;
  // VIEWSIZE is the height of the view, and the width follows from the screen: 100 with aspect 2
  // gives half sizes of 100 and 50.
  const double half_w = size * aspect / 2, half_h = size / 2;
  const GcGePoint3d low(centre.x - half_w, centre.y - half_h, 0), high(centre.x + half_w, centre.y + half_h, 0);
  const GcGePoint3d& a = extents.minPoint();
  const GcGePoint3d& b = extents.maxPoint();
  if (a.x >= low.x && a.y >= low.y && b.x <= high.x && b.y <= high.y) return;
  // A fortieth of the shorter side: extents of 400 by 80 get a margin of 2.
  const double m = std::min(b.x - a.x, b.y - a.y) / 40;
  extents.set(GcGePoint3d(a.x - m, a.y - m, a.z), GcGePoint3d(b.x + m, b.y + m, b.z));
  // A copy takes in the present view, so the caller's extents grow by the margin alone.
  GcDbExtents shown = extents;
  shown.addPoint(low);
  shown.addPoint(high);
  Zoom_Window(shown.minPoint(), shown.maxPoint());
}

// Reads the present view from the system variables into a view record, replaces its centre and
// size with the window's and makes it current. The corners are in user coordinates.
void Zoom_Window(const GcGePoint3d& first, const GcGePoint3d& second) {
  const auto ucs = [](short code) {
    resbuf rb{};
    rb.restype = RTSHORT;
    rb.resval.rint = code;
    return rb;
  };
  // The host's codes for coordinate systems: 0 is world, 1 is user and 2 is display.
  const resbuf world = ucs(0), user = ucs(1), display = ucs(2);
  // With displacement 1 the input is turned as a direction, without the shift of origin. A failed
  // conversion returns the point unchanged.
  const auto trans = [](const GcGePoint3d& p, const resbuf& from, const resbuf& to, int displacement) {
    const gds_point in = {p.x, p.y, p.z};
    gds_point out = {p.x, p.y, p.z};
    if (gcedTrans(in, &from, &to, displacement, out) != RTNORM) return p;
    return GcGePoint3d(out[0], out[1], out[2]);
  };

  GcDbViewTableRecord view;
  // VIEWMODE is a bit field. Bit 16 says the front clip is not at the eye, so its test is the
  // reverse of the others: 3 means perspective on and front clipping on, at the eye.
  const int mode = G_Drawing_Helper.Get_Int_Var(L"VIEWMODE");
  view.setPerspectiveEnabled((mode & 1) != 0);
  view.setFrontClipEnabled((mode & 2) != 0);
  view.setBackClipEnabled((mode & 4) != 0);
  view.setFrontClipAtEye((mode & 16) == 0);
  GcGePoint3d point;
  if (Point_Var(L"VIEWCTR", point)) {
    const GcGePoint3d centre = trans(point, user, display, 0);
    view.setCenterPoint(GcGePoint2d(centre.x, centre.y));
  }
  view.setLensLength(Real_Var(L"LENSLENGTH", 50));
  if (Point_Var(L"TARGET", point)) view.setTarget(trans(point, user, world, 0));
  if (Point_Var(L"VIEWDIR", point)) {
    // VIEWDIR is a direction, not a place, so it is converted as a displacement.
    const GcGePoint3d d = trans(point, user, world, 1);
    view.setViewDirection(GcGeVector3d(d.x, d.y, d.z));
  }
  double aspect = 1;
  if (!Screen_Aspect(aspect)) aspect = 1;
  const double size = Real_Var(L"VIEWSIZE", 1);
  view.setHeight(size);
  view.setWidth(size * aspect);
  view.setViewTwist(Real_Var(L"VIEWTWIST", 0));
  // A layout is current and no viewport in it is active. Such a view gets clip distances of 0
  // instead of the values read.
  const bool paper = G_Drawing_Helper.Get_Int_Var(L"TILEMODE") == 0 && G_Drawing_Helper.In_Paper_Space();
  view.setIsPaperspaceView(paper);
  view.setFrontClipDistance(paper ? 0 : Real_Var(L"FRONTZ", 0));
  view.setBackClipDistance(paper ? 0 : Real_Var(L"BACKZ", 0));

  // From here the window replaces the centre, width and height set above, while direction, target,
  // twist, lens and clipping stay as read. The centre is converted because a view record takes it
  // in display coordinates.
  const GcGePoint3d middle((first.x + second.x) / 2, (first.y + second.y) / 2, (first.z + second.z) / 2);
  const GcGePoint3d centre = trans(middle, user, display, 0);
  view.setCenterPoint(GcGePoint2d(centre.x, centre.y));
  // Corners given in either order frame the same window.
  view.setWidth(std::fabs(second.x - first.x));
  view.setHeight(std::fabs(second.y - first.y));
  (void)gcedSetCurrentView(&view, nullptr);
  if (GcDbDatabase* db = Working_Database()) (void)db->updateExt();
}

void Switch_To_Paper_Space() {
  // TILEMODE 0 means a layout is current, and a CVPORT above 1 that the user works inside one of
  // its viewports. Only then is there a paper space to go back to.
  if (G_Drawing_Helper.Get_Int_Var(L"TILEMODE") == 0 && G_Drawing_Helper.Get_Int_Var(L"CVPORT") > 1) (void)gcedPspace();
}

void Focus_Drawing_View() {
  // There may be no drawing window to take the focus.
  if (CWnd* view = gcedGetGcadDwgView()) view->SetFocus();
}
