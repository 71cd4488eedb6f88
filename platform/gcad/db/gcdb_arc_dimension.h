// ARC_DIMENSION: the length of an arc, drawn from its block as dimensions are; without one, from its own
// data: extension lines, the dimension arc with its arrowheads, the measured length and the arc symbol.
#pragma once

#include "gcad/db/gcdb_entities.h"

class GcDbArcDimension : public GcDbDimension {
 public:
  GCRX_DECLARE_MEMBERS(GcDbArcDimension);
  GcGePoint3d Centre() const { return centre_; }
  GcGePoint3d Extension_Point_1() const { return xline1_; }
  GcGePoint3d Extension_Point_2() const { return xline2_; }
  double Start_Angle() const { return start_angle_; }
  double End_Angle() const { return end_angle_; }

  Gcad::ErrorStatus getGeomExtents(GcDbExtents& extents) const override;
  Gcad::ErrorStatus transformBy(const GcGeMatrix3d& matrix) override;
  bool worldDraw(GcGiWorldDraw* wd) const override;
  std::wstring dxfRecordName() const override { return L"ARC_DIMENSION"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Arc_Dimension_Fields;
  // True when the dimension's block is in the drawing with something in it.
  bool Has_Block() const;
  GcGePoint3d xline1_, xline2_, centre_, leader1_, leader2_;
  int partial_ = 0, has_leader_ = 0;
  double start_angle_ = 0, end_angle_ = 0;
};
