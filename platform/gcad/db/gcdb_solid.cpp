// SOLID: a filled triangle or quadrilateral in the plane of its normal; its corners, extents, transform, fill.
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_entity_geometry.h"
#include "gcad/gi/gcgi.h"

using namespace gcdb_geometry;

Gcad::ErrorStatus GcDbSolid::getGeomExtents(GcDbExtents& e) const {
  const GcGeMatrix3d w = To_World(normal_);
  e = GcDbExtents();
  for (const auto& p : corner_) e.addPoint(w * p);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbSolid::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  const GcGeMatrix3d w = To_World(normal_);
  normal_ = Moved_Normal(m, normal_);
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
  const bool ok = wd->geometry().polygon(corner_[2] == corner_[3] ? 3 : 4, pts);
  wd->subEntityTraits().setFillType(false);
  return ok;
}
