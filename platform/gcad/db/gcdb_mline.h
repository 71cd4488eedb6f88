// MLINE: parallel lines along a row of vertices, one per element of its multiline style, with the style's caps,
// mitres and fill.
#pragma once

#include <string>
#include <vector>

#include "gcad/db/gcdb_entity.h"

class GcDbMline : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(GcDbMline);
  // A vertex as the file keeps it: where it lies, the direction of the segment starting there, the mitre
  // direction the elements are offset along, and per element its offset and breaks (drawing units).
  struct Vertex {
    GcGePoint3d point;
    GcGeVector3d direction{1, 0, 0};
    GcGeVector3d mitre{0, 1, 0};
    std::vector<std::vector<double>> element_params;
    std::vector<std::vector<double>> fill_params;
  };
  // One element of the style: its offset from the centre line (style units), colour index and linetype.
  struct Element {
    double offset = 0;
    int colour = 256;
    std::wstring linetype = L"BYLAYER";
  };
  struct Style {
    int flags = 0;  // 1 fill, 2 mitres shown, 16/256 square caps, 64/1024 round caps at start/end
    int fill_colour = 256;
    std::vector<Element> elements;
  };

  const std::vector<Vertex>& Vertices() const { return vertices_; }
  bool Closed() const { return (flags_ & 2) != 0; }
  // The style the MLINE names (by its pointer, else by name in the drawing's dictionary); the host's
  // STANDARD (two lines half a unit either side) when the drawing holds none.
  Style Resolved_Style() const;

  Gcad::ErrorStatus getGeomExtents(GcDbExtents& extents) const override;
  Gcad::ErrorStatus transformBy(const GcGeMatrix3d& matrix) override;
  bool worldDraw(GcGiWorldDraw* wd) const override;
  std::wstring dxfRecordName() const override { return L"MLINE"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Mline_Fields;
  // Where element e stands at vertex i.
  GcGePoint3d Element_Point(std::size_t i, std::size_t e) const;
  std::wstring style_name_;
  GcDbObjectId style_id_;
  double scale_ = 1;
  int justification_ = 0, flags_ = 1, vertex_count_ = 0, element_count_ = 0;
  GcGePoint3d start_;
  GcGeVector3d normal_{0, 0, 1};
  std::vector<Vertex> vertices_;
};
