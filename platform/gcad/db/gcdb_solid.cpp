// SOLID: a filled triangle or quadrilateral in the plane of its normal; its corners, extents, transform, fill.
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_entity_fields.h"
#include "gcad/db/gcdb_entity_geometry.h"
#include "gcad/gi/gcgi.h"

using namespace gcdb_field;
using namespace gcdb_geometry;

GCDB_DEFINE_MEMBERS(GcDbSolid, GcDbEntity, L"SOLID")

const GcDbFieldTable& GcDbSolid::fieldTable() const {
  static const GcDbFieldTable t = [] {
    GcDbFieldTable own = {{L"AcDbTrace", {}}};
    // Each corner has its own three codes: corner 2 uses 12, 22 and 32. The lambdas capture i by
    // value because they outlive the loop.
    for (int i = 0; i < 4; ++i)
      own[0].fields.push_back(List(
          {10 + i, 20 + i, 30 + i},
          [i](GcDbObject* o, const GcDbGroupList& g) {
            auto& p = static_cast<GcDbSolid*>(o)->corner_[i];
            for (const auto& x : g) (x.code < 20 ? p.x : x.code < 30 ? p.y : p.z) = x.asReal();
          },
          [i](const GcDbObject* o, GcDbGroups& out) {
            const auto& p = static_cast<const GcDbSolid*>(o)->corner_[i];
            out.push_back(GcDbGroup::Real(10 + i, p.x));
            out.push_back(GcDbGroup::Real(20 + i, p.y));
            out.push_back(GcDbGroup::Real(30 + i, p.z));
          }));
    own[0].fields.push_back(Make(39, &GcDbSolid::thickness_));
    own[0].fields.push_back(Make(210, &GcDbSolid::normal_));
    return With_Entity(own);
  }();
  return t;
}
Gcad::ErrorStatus GcDbSolid::getPointAt(Gc::UInt16 i, GcGePoint3d& p) const {
  if (i > 3) return Gcad::eInvalidIndex;
  p = corner_[i];
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbSolid::setPointAt(Gc::UInt16 i, const GcGePoint3d& p) {
  // Checked before the write assertion, so a bad index leaves the solid untouched.
  if (i > 3) return Gcad::eInvalidIndex;
  assertWriteEnabled();
  corner_[i] = p;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbSolid::getGeomExtents(GcDbExtents& e) const {
  const GcGeMatrix3d w = To_World(normal_);
  e = GcDbExtents();
  // Corners are stored in the plane of the normal and need the world transform before they can be
  // measured.
  for (const auto& p : corner_) e.addPoint(w * p);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbSolid::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  // The old plane's matrix must be taken before normal_ changes. Each corner then goes from the
  // old plane to the world, through m, and into the new plane.
  const GcGeMatrix3d w = To_World(normal_);
  normal_ = Moved_Normal(m, normal_);
  // Replaced before the way back is computed, so the corners are expressed in the plane that is
  // really stored and keep their world places.
  if (Is_Minus_Z(normal_)) normal_ = GcGeVector3d::kZAxis;
  const GcGeMatrix3d back = To_Plane(normal_);
  for (auto& p : corner_) p = back * (m * (w * p));
  return Gcad::eOk;
}
bool GcDbSolid::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  wd->subEntityTraits().setFillType(true);
  const GcGeMatrix3d w = To_World(normal_);
  // The file keeps the third and fourth corners in zigzag order.
  const GcGePoint3d pts[4] = {w * corner_[0], w * corner_[1], w * corner_[3], w * corner_[2]};
  // Equal third and fourth corners mean a triangle. The last two points then coincide, and passing
  // 3 leaves the duplicate out.
  const bool ok = wd->geometry().polygon(corner_[2] == corner_[3] ? 3 : 4, pts);
  wd->subEntityTraits().setFillType(false);
  return ok;
}
