/*
 * Keeps the user coordinate system a command works in and measures entities along its axes.
 * Entering or leaving it sets one shared pair of matrices, which the point conversions and the
 * extents then read. Block references go to a recursive walk that measures a block's entities,
 * remembers the boxes of blocks and cuts the result by the reference's clip; for multi-line texts
 * and splines the walk calls back into the context. The walk leaves out layers by the lists in
 * G_Drawing_Helper, so those have to be current before anything is measured.
 */
#include "foundations/ucs_context.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "foundations/drawing_helper.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/sysvars.h"
#include "gcad/ed/views.h"
#include "mfc/cstring.h"

Ucs_Context G_Ucs_Context;

namespace {

// A smaller twist counts as none, so a rounding remainder in the variable does not cause the view
// to be turned.
constexpr double kTwist_Tolerance = 1e-8;

bool Twisted() {
  double twist = 0;
  (void)G_Drawing_Helper.Get_Real_Var(L"VIEWTWIST", twist);
  return std::fabs(twist) > kTwist_Tolerance;
}

bool Vector_Var(const wchar_t* name, GcGeVector3d& value) {
  resbuf rb{};
  if (gcedGetVar(name, &rb) != RTNORM || (rb.restype != RTPOINT && rb.restype != RT3DPOINT)) return false;
  // A 2D point gets z = 0. When the variable cannot be read or holds no point, value is left as it
  // was.
  value = {rb.resval.rpoint[0], rb.resval.rpoint[1], rb.restype == RT3DPOINT ? rb.resval.rpoint[2] : 0.0};
  return true;
}

// Makes the system current with UCSFOLLOW on, so the view turns to its plan view.
void Make_Current_Following(const GcGeMatrix3d& ucs_to_world) {
  // UCSFOLLOW acts at the moment the coordinate system changes, so it has to be on before the
  // change; the user's own setting is put back afterwards.
  const int follow = G_Drawing_Helper.Get_Int_Var(L"UCSFOLLOW");
  (void)G_Drawing_Helper.Set_Int_Var(L"UCSFOLLOW", 1);
  (void)gcedSetCurrentUCS(ucs_to_world);
  (void)G_Drawing_Helper.Set_Int_Var(L"UCSFOLLOW", follow);
}

bool Is_Vendor_Text(const GcDbEntity* entity) {
  const CString dxf = entity->isA()->dxfName();
  for (const wchar_t* name : {L"TCH_TEXT", L"TCH_MTEXT", L"IAEC_TEXT", L"IAEC_MTEXT"})
    if (dxf.CompareNoCase(name) == 0) return true;
  return false;
}

bool Contains(const GcDbObjectIdArray& ids, GcDbObjectId id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The part of a that lies in b, flattened; empty when they do not meet.
void Overlap(GcDbExtents& a, const GcDbExtents& b) {
  // With a from x 0 to 10 and b from 6 to 20 the result runs from 6 to 10. With b from 12 to 20
  // low is 12 and high is 10, so the box stays empty. Boxes that just touch still give a box
  // without width.
  const GcGePoint3d low(std::max(a.minPoint().x, b.minPoint().x), std::max(a.minPoint().y, b.minPoint().y), 0);
  const GcGePoint3d high(std::min(a.maxPoint().x, b.maxPoint().x), std::min(a.maxPoint().y, b.maxPoint().y), 0);
  a = GcDbExtents();
  if (high.x >= low.x && high.y >= low.y) a.set(low, high);
}

// The walk of a reference's block. `before` is what the reference's copy would add before its own block
// transform (world to UCS while the context is active). Blocks on the way down are in `path`: a block that
// holds a reference to itself, directly or further down, is not entered again.
class Block_Walk {
 public:
  // The remembered boxes depend on both flags, so a walk object serves one measurement with fixed
  // flags.
  Block_Walk(const Ucs_Context& context, bool texts, bool splines)
      : context_(context), texts_(texts), splines_(splines) {}

  // Adds to extents and does not clear it; on false it is left untouched, so callers can fall back
  // to another measure.
  bool Walk(const GcDbBlockReference* reference, const GcGeMatrix3d& before, GcDbExtents& extents) {
    const GcDbObjectId block_id = reference->blockTableRecord();
    if (block_id.isNull()) return false;
    if (const auto on_path = std::find(path_.begin(), path_.end(), block_id); on_path != path_.end()) {
      // Records how far up the cut reaches: with A and B on the path, a reference to A inside B
      // gives 0, and one to B itself gives 1.
      cut_at_ = std::min(cut_at_, static_cast<std::size_t>(on_path - path_.begin()));
      return false;
    }
    // As deep as the host measures and draws; what lies deeper depends on where the walk began.
    if (path_.size() >= kMostDepth) {
      // Counts as a cut at the very top, so no block on the path except the outermost is
      // remembered.
      cut_at_ = 0;
      return false;
    }
    // A block met again (a fan-out: many references to one block) is measured once, in its own coordinates.
    // One whose walk was cut at a block above it on the way down is not kept: its box depends on that way.
    GcDbExtents inside;
    bool contributed = false;
    if (const auto known = measured_.find(block_id); known != measured_.end()) {
      inside = known->second.box;
      contributed = known->second.contributed;
    } else {
      GcDbBlockTableRecord* block = nullptr;
      if (gcdbOpenObject(block, block_id, GcDb::kForRead) != Gcad::eOk) return false;
      // The ids are copied and the record closed before the entities are visited, so a deep
      // recursion does not keep every block on the way open.
      const GcDbObjectIdArray ids = block->Entities();
      block->close();
      // The block's own place on the path, taken before it is pushed. The cut mark is cleared so
      // that after the loop it tells only of cuts met below this block; the earlier mark is merged
      // back at the end.
      const std::size_t depth = path_.size(), cut_above = cut_at_;
      cut_at_ = kNone;
      path_.push_back(block_id);
      for (const auto& id : ids) {
        GcDbEntity* entity = nullptr;
        if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) continue;
        GcDbExtents box;
        if (Measure(entity, box)) {
          inside.addExt(box);
          contributed = true;
        }
        entity->close();
      }
      path_.pop_back();
      // A box is complete when no cut reached above this block. If A holds B, B holds C and C
      // refers to A, the mark is 0: C at depth 2 and B at depth 1 are not kept, A at depth 0 is.
      // If C refers only to itself, the mark is 2, C is kept and the mark cleared, so B can be
      // kept too.
      if (cut_at_ >= depth) {
        measured_.emplace(block_id, Measured{inside, contributed});
        cut_at_ = kNone;
      }
      cut_at_ = std::min(cut_at_, cut_above);
    }
    if (!contributed) return false;
    // Applied from right to left: first the block into the space of the reference, then `before`.
    // The remembered box is a copy and stays in the block's own coordinates.
    const GcGeMatrix3d transform = before * reference->blockTransform();
    inside.transformBy(transform);
    (void)Clip(reference, transform, inside);
    // Merged only after clipping, as extents may already hold other boxes that this reference's
    // clip must not cut.
    extents.addExt(inside);
    return true;
  }

  // The clip is found through the reference's extension dictionary, then ACAD_FILTER, then
  // SPATIAL. A missing link means no clip: false, with extents unchanged. Each dictionary is
  // closed as soon as the next object has been looked up.
  static bool Clip(const GcDbBlockReference* reference, const GcGeMatrix3d& transform, GcDbExtents& extents) {
    GcDbDictionary* xdict = nullptr;
    if (gcdbOpenObject(xdict, reference->extensionDictionary(), GcDb::kForRead) != Gcad::eOk) return false;
    GcDbDictionary* filters = nullptr;
    const Gcad::ErrorStatus found = xdict->getAt(L"ACAD_FILTER", filters, GcDb::kForRead);
    xdict->close();
    if (found != Gcad::eOk) return false;
    GcDbSpatialFilter* filter = nullptr;
    const Gcad::ErrorStatus spatial = filters->getAt(L"SPATIAL", filter, GcDb::kForRead);
    filters->close();
    if (spatial != Gcad::eOk) return false;
    bool applied = false;
    // An inverted clip hides what lies inside it, so its bounds put no limit on the box, and false
    // is returned.
    if (!filter->isInverted()) {
      GcDbExtents bounds;
      // The transform has to be the one the box was moved by, since the two boxes are compared
      // along the same axes.
      filter->queryBounds(bounds, transform);
      Overlap(extents, bounds);
      applied = true;
    }
    filter->close();
    return applied;
  }

 private:
  // The box one entity of a block adds; false when it adds nothing.
  bool Measure(const GcDbEntity* entity, GcDbExtents& box) {
    if (GcDbWipeout::cast(entity) != nullptr || entity->visibility() == GcDb::kInvisible) return false;
    const GcDbObjectId layer = entity->layerId();
    // A frozen layer hides a nested reference with everything in it, so this test comes before the
    // entity's type is looked at.
    if (Contains(G_Drawing_Helper.Frozen_Layer_Ids, layer)) return false;
    const auto* nested = GcDbBlockReference::cast(entity);
    // Nested references on layers that are off are walked: their contents have layers of their own.
    if (nested == nullptr && Contains(G_Drawing_Helper.Off_Layer_Ids, layer)) return false;
    // A block made up only of kinds left out here contributes nothing; the walk then returns false
    // and Entity_Extents falls back to the reference's own extents.
    if (GcDbHatch::cast(entity) != nullptr) return false;
    const bool is_text = GcDbMText::cast(entity) != nullptr || GcDbText::cast(entity) != nullptr;
    if (!texts_ && is_text) return false;
    if (GcDbSpline::cast(entity) != nullptr && !splines_) return false;
    if (GcDbDimension::cast(entity) != nullptr || GcDbProxyEntity::cast(entity) != nullptr) return false;

    if (const auto* spline = GcDbSpline::cast(entity)) {
      context_.Spline_Extents(spline, box);
      return !box.isEmpty();
    }
    if (GcDbMText::cast(entity) != nullptr) return context_.Text_Extents(entity, box);
    // The identity keeps the nested box in the coordinates of the block being walked, which is
    // what makes that block's box reusable. The outer transforms are applied as the recursion
    // returns.
    if (nested != nullptr) return Walk(nested, GcGeMatrix3d(), box);
    if (entity->getGeomExtents(box) != Gcad::eOk || box.isEmpty()) return false;
    const double width = box.maxPoint().x - box.minPoint().x, height = box.maxPoint().y - box.minPoint().y;
    // An empty text of another vendor's add-on measures as a point; it shows nothing.
    if (width < 1e-9 && height < 1e-9 && Is_Vendor_Text(entity)) return false;
    return true;
  }

  struct Measured {
    GcDbExtents box;  // in the block's coordinates
    bool contributed = false;
  };

  const Ucs_Context& context_;
  bool texts_, splines_;
  GcDbObjectIdArray path_;
  // The largest value, so "no cut" passes the depth test and gives way to a real place in std::min
  // without a special case.
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  static constexpr std::size_t kMostDepth = 500;

  std::map<GcDbObjectId, Measured> measured_;
  std::size_t cut_at_ = kNone;  // the highest place on the way down of a block met again below it
};

}  // namespace

// ---- State ----

void Ucs_Context::Reset() {
  Active = false;
  Ucs_To_World = GcGeMatrix3d();
  World_To_Ucs = GcGeMatrix3d();
}

void Ucs_Context::Enter_View_Ucs(bool align_view) {
  if (G_Drawing_Helper.In_Paper_Space()) {
    Leave_View_Ucs();
    return;
  }
  // Done first, so that each early return below leaves the conversions as identities.
  Reset();
  if (G_Drawing_Helper.Get_Int_Var(L"WORLDUCS") == 1) {
    if (Twisted() && align_view) Make_Current_Following(GcGeMatrix3d());
    return;
  }
  GcGeMatrix3d current;
  if (gcedGetCurrentUCS(current) != Gcad::eOk) return;
  Active = true;
  Ucs_To_World = current;
  World_To_Ucs = current.inverse();
  if (!align_view) return;
  GcGeVector3d x, y;
  // Without readable axes the system stays active for measuring; only the view is left unturned.
  if (!Vector_Var(L"UCSXDIR", x) || !Vector_Var(L"UCSYDIR", y)) return;
  double twist = 0;
  (void)G_Drawing_Helper.Get_Real_Var(L"VIEWTWIST", twist);
  x = x.normal();
  y = y.normal();
  // Works out the axes v and w of a view with this twist and compares them with the system's own.
  // For x (1,0,0) and y (0,1,0), z is (0,0,-1); a v of (1,0,0) then gives w (0,1,0), both agree
  // and the view is left alone.
  const GcGeVector3d z = -x.crossProduct(y).normal();
  GcGeVector3d v = z.perpVector();
  v.rotateBy(twist, z);
  v = -v;
  const GcGeVector3d w = v.crossProduct(z);
  if (x.isCodirectionalTo(v, 1e-5) && y.isCodirectionalTo(w, 1e-5)) return;
  Make_Current_Following(current);
}

void Ucs_Context::Leave_View_Ucs() {
  // The context is reset even when the view needs no change, so later measurements are in world
  // coordinates.
  Reset();
  if (G_Drawing_Helper.Get_Int_Var(L"WORLDUCS") == 1 && !Twisted()) return;
  Make_Current_Following(GcGeMatrix3d());
}

// ---- Transformations ----

void Ucs_Context::To_Ucs(GcGePoint3d& point) const {
  if (Active) point = World_To_Ucs * point;
}

void Ucs_Context::To_Ucs_2d(GcGePoint2d& point) const {
  // The point is taken at z = 0 and the resulting z is dropped, so To_Wcs_2d gives the same point
  // back only while the system's plane is parallel to the world's.
  GcGePoint3d p(point.x, point.y, 0);
  To_Ucs(p);
  point = {p.x, p.y};
}

void Ucs_Context::To_Wcs(GcGePoint3d& point) const {
  if (Active) point = Ucs_To_World * point;
}

void Ucs_Context::To_Wcs_2d(GcGePoint2d& point) const {
  GcGePoint3d p(point.x, point.y, 0);
  To_Wcs(p);
  point = {p.x, p.y};
}

void Ucs_Context::Vector_To_Wcs(GcGeVector3d& vector) const {
  if (Active) vector = Ucs_To_World.apply(vector);
}

// ---- Extents ----

void Ucs_Context::Entity_Extents(GcDbExtents& extents, const GcDbEntity* entity) const {
  extents = GcDbExtents();
  if (entity == nullptr) return;
  // A block reference is walked with world to UCS ahead of its own transform, which is what measuring a
  // transformed copy gives, without a copy that has lost its drawing.
  if (const auto* reference = GcDbBlockReference::cast(entity)) {
    // Texts and splines inside a block are left out here, though one passed in directly is
    // measured further down. Entity_Extents_Ex lets the caller choose.
    Block_Walk walk(*this, false, false);
    if (!walk.Walk(reference, Active ? World_To_Ucs : GcGeMatrix3d(), extents)) {
      (void)entity->getGeomExtents(extents);
      // The fallback box comes in world coordinates and still has to be moved; the walk's box
      // already has the matrix in it.
      if (Active) extents.transformBy(World_To_Ucs);
    }
    return;
  }
  std::unique_ptr<GcDbEntity> copy;
  if (Active) {
    GcDbEntity* moved = nullptr;
    // Moving the entity before measuring gives a tighter box than moving its box. A line of length
    // 10 at 45 degrees measures 10 by 0 in a system turned by 45 degrees, while its world box of
    // 7.07 by 7.07 would turn into 10 by 10.
    if (entity->getTransformedCopy(World_To_Ucs, moved) == Gcad::eOk) copy.reset(moved);
  }
  const GcDbEntity* measured = copy ? copy.get() : entity;
  if (const auto* spline = GcDbSpline::cast(measured))
    Spline_Extents(spline, extents);
  else if (GcDbMText::cast(measured) != nullptr)
    (void)Text_Extents(measured, extents);
  else if (measured->getGeomExtents(extents) != Gcad::eOk)
    extents = GcDbExtents();
}

void Ucs_Context::Entity_Extents_Ex(GcDbExtents& extents, const GcDbEntity* entity, bool texts, bool splines) const {
  extents = GcDbExtents();
  if (entity == nullptr) return;
  if (!texts && (GcDbText::cast(entity) != nullptr || GcDbMText::cast(entity) != nullptr)) {
    // This is a point, not an empty box: merging it with other boxes pulls the origin in.
    extents.set(GcGePoint3d::kOrigin, GcGePoint3d::kOrigin);
    return;
  }
  if (const auto* reference = GcDbBlockReference::cast(entity)) {
    Block_Walk walk(*this, texts, splines);
    if (!walk.Walk(reference, Active ? World_To_Ucs : GcGeMatrix3d(), extents)) {
      (void)entity->getGeomExtents(extents);
      if (Active) extents.transformBy(World_To_Ucs);
    }
    return;
  }
  if (GcDbText::cast(entity) != nullptr) {
    std::unique_ptr<GcDbEntity> copy;
    GcDbEntity* moved = nullptr;
    if (Active && entity->getTransformedCopy(World_To_Ucs, moved) == Gcad::eOk) copy.reset(moved);
    if ((copy ? copy.get() : entity)->getGeomExtents(extents) != Gcad::eOk) extents = GcDbExtents();
    return;
  }
  // The splines flag concerns only the contents of blocks; a spline passed in directly is measured
  // here whatever the flag says.
  Entity_Extents(extents, entity);
}

void Ucs_Context::Id_Extents(GcDbExtents& extents, GcDbObjectId id) const {
  extents = GcDbExtents();
  GcDbEntity* entity = nullptr;
  if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) return;
  Entity_Extents(extents, entity);
  entity->close();
}

void Ucs_Context::Ids_Extents(GcDbExtents& extents, GcDbObjectIdArray ids) const {
  extents = GcDbExtents();
  for (const auto& id : ids) {
    GcDbExtents one;
    Id_Extents(one, id);
    // The boxes are already in the active system, so they are merged as they are; an id that
    // cannot be opened adds an empty box.
    extents.addExt(one);
  }
}

// Measures in world coordinates and then moves the box, so in a turned system it can come out
// larger than the attribute. The result is true even for null or failed measuring; callers have to
// look at the box itself.
bool Ucs_Context::Attribute_Extents(const GcDbAttribute* attribute, GcDbExtents& extents) const {
  extents = GcDbExtents();
  if (attribute == nullptr) return true;
  if (attribute->isMTextAttribute())
    (void)Text_Extents(attribute, extents);
  else if (attribute->getGeomExtents(extents) != Gcad::eOk)
    extents = GcDbExtents();
  if (Active) extents.transformBy(World_To_Ucs);
  return true;
}

// Takes the host's own extents without walking blocks or applying clips, and returns true in every
// case.
bool Ucs_Context::Extents_Of_Entity_Plain(const GcDbEntity* entity, GcDbExtents& extents) const {
  extents = GcDbExtents();
  if (entity != nullptr && entity->getGeomExtents(extents) != Gcad::eOk) extents = GcDbExtents();
  if (Active) extents.transformBy(World_To_Ucs);
  return true;
}

GcGePoint3d Ucs_Context::Box_Centre(const GcDbExtents& extents) const {
  const GcGePoint3d& a = extents.minPoint();
  const GcGePoint3d& b = extents.maxPoint();
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, 0};
}

// Adds to extents and does not clear it. A frame 100 wide whose words take up the first 40 adds a
// box 40 wide; when no text piece can be measured, the entity's own box is added uncut.
bool Ucs_Context::Text_Extents(const GcDbEntity* entity, GcDbExtents& extents) const {
  if (entity == nullptr) return true;
  GcDbExtents words;
  bool any = false;
  std::vector<void*> pieces;
  if (entity->explode(pieces) == Gcad::eOk)
    for (void* slot : pieces) {
      const auto* piece = GcDbText::cast(static_cast<const GcDbEntity*>(slot));
      GcDbExtents one;
      if (piece == nullptr || piece->getGeomExtents(one) != Gcad::eOk) continue;
      words.addExt(one);
      any = true;
    }
  // Exploding creates new objects that belong to the caller, so they are deleted once their boxes
  // have been read.
  G_Drawing_Helper.Delete_All(pieces);
  GcDbExtents own;
  if (entity->getGeomExtents(own) != Gcad::eOk) own = GcDbExtents();
  if (any && !own.isEmpty()) Overlap(own, words);
  extents.addExt(own);
  return true;
}

void Ucs_Context::Spline_Extents(const GcDbSpline* spline, GcDbExtents& extents) const {
  if (spline == nullptr) return;
  std::vector<GcGePoint3d> points;
  // The box is that of points along the curve; the host's own extents serve only when the
  // approximation fails or gives no points.
  if (spline->Polyline_Approximation(20, 10000, points) == Gcad::eOk && !points.empty()) {
    for (const auto& p : points) extents.addPoint(p);
    return;
  }
  GcDbExtents own;
  if (spline->getGeomExtents(own) == Gcad::eOk) extents.addExt(own);
}

bool Ucs_Context::Clip_Block_Extents(const GcDbBlockReference* reference, GcDbExtents& extents, bool texts,
                                     bool splines) const {
  if (reference == nullptr) return false;
  Block_Walk walk(*this, texts, splines);
  // Starts from the identity, so the box is in the space that holds the reference, even while a
  // user coordinate system is active.
  return walk.Walk(reference, GcGeMatrix3d(), extents);
}

bool Ucs_Context::Apply_Spatial_Clip(const GcDbBlockReference* reference, GcDbExtents& extents) const {
  if (reference == nullptr) return false;
  // The box passed in has to be in the space that holds the reference, not in the active system.
  // True means that a clip was applied, even if nothing of the box remains.
  return Block_Walk::Clip(reference, reference->blockTransform(), extents);
}
