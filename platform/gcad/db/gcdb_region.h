// Regions: closed plane areas made from closed lightweight polylines, copied, subtracted and measured. The
// stand-in neither draws nor files them: callers make them for area tests and delete them again.
#pragma once

#include <cstdint>
#include <vector>

#include "gcad/db/gcdb_entity.h"
#include "gcad/ge/gcge.h"

class GcDbRegion : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(GcDbRegion);

  // One region per closed lightweight polyline of the list (bulges followed as arcs), appended to regions and
  // owned by the caller. Other curves, open polylines and boundaries that enclose nothing or cross themselves
  // make none. eInvalidInput when no region was made.
  static Gcad::ErrorStatus createFromCurves(const GcDbVoidPtrArray& curveSegments, GcDbVoidPtrArray& regions);

  // The enclosed area, holes taken off; positive whichever way the boundary ran.
  Gcad::ErrorStatus getArea(double& area) const;
  // Only subtraction is offered. The other region is emptied on success; on failure (another plane, extents
  // too far apart to compute in one grid) neither changes.
  Gcad::ErrorStatus booleanOper(GcDb::BoolOperType operation, GcDbRegion* otherRegion);
  // True when nothing is enclosed (made empty by a subtraction, or never made).
  bool isNull() const { return loops_.empty(); }
  GcGeVector3d normal() const { return normal_; }

  GcDbObject* clone() const override;
  bool worldDraw(GcGiWorldDraw*) const override { return true; }

  // Boundary points lie on a binary grid fine enough for double precision: a region's coordinates in its plane
  // are whole multiples of 2^-Exponent.
  struct Grid_Point {
    std::int64_t x = 0, y = 0;
  };

 private:
  std::vector<std::vector<Grid_Point>> loops_;  // outer boundaries counter-clockwise, holes clockwise
  int exponent_ = 0;
  GcGeVector3d normal_{0, 0, 1};
  double elevation_ = 0;
};
