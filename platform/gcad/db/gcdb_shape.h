// SHAPE: a shape of a shape file the drawing has loaded (a text style marked as a shape file), found by its
// name and drawn at its size, rotation, width factor and slant; one line names it when no file holds it.
#pragma once

#include <string>

#include "gcad/db/gcdb_entity.h"

class GcDbShape : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(GcDbShape);
  const std::wstring& name() const { return name_; }
  GcGePoint3d position() const { return position_; }
  double size() const { return size_; }

  Gcad::ErrorStatus getGeomExtents(GcDbExtents& extents) const override;
  Gcad::ErrorStatus transformBy(const GcGeMatrix3d& matrix) override;
  bool worldDraw(GcGiWorldDraw* wd) const override;
  std::wstring dxfRecordName() const override { return L"SHAPE"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Shape_Fields;
  // The shape's figures in the entity's coordinates (world), arcs as points no further apart than a twelfth of
  // a turn when `flatten` or the shape is stretched or slanted; false with why when no loaded file holds it.
  struct Placed;
  bool Place(Placed& placed, bool flatten, std::wstring& why) const;
  std::wstring name_;
  GcGePoint3d position_;
  double size_ = 1, rotation_deg_ = 0, x_scale_ = 1, oblique_deg_ = 0;
};
