// PDF underlays: the PDFDEFINITION naming a PDF file and its page, and the PDFUNDERLAY that lays that page
// under the drawing at its insertion point, scale and rotation, cut to its clip boundary.
#pragma once

#include <string>
#include <vector>

#include "gcad/db/gcdb_entity.h"

class GcDbPdfDefinition : public GcDbObject {
 public:
  GCRX_DECLARE_MEMBERS(GcDbPdfDefinition);
  const std::wstring& File() const { return file_; }
  const std::wstring& Page_Name() const { return page_; }
  // The page's number from its name ("1", "2", ...); 1 for a name that is no number.
  int Page_Number() const;
  std::wstring dxfRecordName() const override { return L"PDFDEFINITION"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Pdf_Definition_Fields;
  std::wstring file_, page_;
};

class GcDbPdfReference : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(GcDbPdfReference);
  GcDbObjectId definitionId() const { return definition_; }
  GcGePoint3d position() const { return position_; }
  GcGeVector3d Scale() const { return {sx_, sy_, sz_}; }
  bool Is_Shown() const { return (flags_ & 2) != 0; }
  bool Is_Clipped() const { return (flags_ & 1) != 0; }
  const std::vector<GcGePoint2d>& Boundary() const { return boundary_; }

  Gcad::ErrorStatus getGeomExtents(GcDbExtents& extents) const override;
  Gcad::ErrorStatus transformBy(const GcGeMatrix3d& matrix) override;
  bool worldDraw(GcGiWorldDraw* wd) const override;
  std::wstring dxfRecordName() const override { return L"PDFUNDERLAY"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Pdf_Reference_Fields;
  // The page's lower-left corner and the world vectors of its bottom and left edges (a page unit is an inch:
  // 72 points), from the file, and the definition they come from; null with why when the definition or its
  // file's page cannot be had.
  const GcDbPdfDefinition* Page_Placement(GcGePoint3d& origin, GcGeVector3d& u, GcGeVector3d& v,
                                          std::wstring& why) const;
  // A point of the underlay's own coordinates (the boundary's, unscaled from the insertion) in the world.
  GcGePoint3d To_World(const GcGePoint2d& p) const;
  GcDbObjectId definition_;
  GcGePoint3d position_;
  GcGeVector3d normal_{0, 0, 1};
  double sx_ = 1, sy_ = 1, sz_ = 1, rotation_deg_ = 0;
  int flags_ = 2, contrast_ = 100, fade_ = 0;
  std::vector<GcGePoint2d> boundary_;
};
