// Construction lines: RAY (from a point on in one direction) and XLINE (both ways). They have no extents and
// draw as far as the plotted window reaches.
#pragma once

#include "gcad/db/gcdb_entity.h"

class GcDbRay : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(GcDbRay);
  GcGePoint3d basePoint() const { return base_; }
  GcGeVector3d unitDir() const { return direction_.normal(); }
  // Unbounded: no extents (eInvalidExtents), so a zoom or a frame search passes them by.
  Gcad::ErrorStatus getGeomExtents(GcDbExtents& extents) const override { return Gcad::eInvalidExtents; }
  Gcad::ErrorStatus transformBy(const GcGeMatrix3d& matrix) override;
  bool worldDraw(GcGiWorldDraw* wd) const override;
  std::wstring dxfRecordName() const override { return L"RAY"; }
  const GcDbFieldTable& fieldTable() const override;

 protected:
  // Whether the line runs backwards from its base point too.
  virtual bool Both_Ways() const { return false; }

 private:
  friend struct Ray_Fields;
  GcGePoint3d base_;
  GcGeVector3d direction_{1, 0, 0};
};

class GcDbXline : public GcDbRay {
 public:
  GCRX_DECLARE_MEMBERS(GcDbXline);
  std::wstring dxfRecordName() const override { return L"XLINE"; }
  const GcDbFieldTable& fieldTable() const override;

 protected:
  bool Both_Ways() const override { return true; }
};
