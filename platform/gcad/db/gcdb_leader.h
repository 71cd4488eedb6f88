// LEADER: a line (or a spline) through its vertices from the arrowhead, sized by its dimension style, to
// its annotation; the annotation (an MTEXT, a tolerance, a block reference) is an entity of its own.
#pragma once

#include <string>
#include <vector>

#include "gcad/db/gcdb_entity.h"

class GcDbLeader : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(GcDbLeader);
  const std::vector<GcGePoint3d>& Vertices() const { return vertices_; }
  bool Has_Arrowhead() const { return arrowhead_ != 0; }
  bool Is_Spline() const { return path_type_ == 1; }
  const std::wstring& Style_Name() const { return style_; }
  GcDbObjectId Annotation() const { return annotation_; }

  Gcad::ErrorStatus getGeomExtents(GcDbExtents& extents) const override;
  Gcad::ErrorStatus transformBy(const GcGeMatrix3d& matrix) override;
  bool worldDraw(GcGiWorldDraw* wd) const override;
  std::wstring dxfRecordName() const override { return L"LEADER"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Leader_Fields;
  std::wstring style_;
  int arrowhead_ = 1, path_type_ = 0, creation_ = 3, hook_direction_ = 0, hook_ = 0, vertex_count_ = 0;
  int colour_ = 0;
  double text_height_ = 0, text_width_ = 0;
  std::vector<GcGePoint3d> vertices_;
  GcDbObjectId annotation_;
  // The horizontal direction (211) is kept as read: a record without it has none.
  GcGeVector3d normal_{0, 0, 1}, horizontal_, block_offset_, annotation_offset_;
};
