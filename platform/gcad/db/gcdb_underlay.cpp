/*
 * Stores PDF underlays and draws them: a definition holds a file and a page name, a reference
 * holds the placement, and both publish their members through DXF field tables built on first use.
 * Extents and drawing go through Page_Placement, which finds the definition, asks for the page
 * size and turns it into an origin and two edge vectors with To_World. The clip corners pass
 * through the same To_World, so page and clip stay together. A page that cannot be measured is no
 * error: the extents shrink to the insertion point and drawing leaves the page out.
 */
#include "gcad/db/gcdb_underlay.h"

#include <charconv>
#include <cmath>

#include "gcad/db/gcdb_entity_geometry.h"
#include "gcad/db/gcdb_fields.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/gi/gcgi.h"
#include "gcad/pdf_pages.h"
#include "win/code_page.h"
#include "win/transcript.h"
#include "win/unicode.h"
#include "win/vfs.h"

GCDB_DEFINE_MEMBERS(GcDbPdfDefinition, GcDbObject, L"PDFDEFINITION")
GCDB_DEFINE_MEMBERS(GcDbPdfReference, GcDbEntity, L"PDFUNDERLAY")

namespace {
using gcad_host::Object_Of;
using gcdb_geometry::kDeg;
}  // namespace

// A friend of the definition class, which is what lets the table take pointers to its private
// members.
struct Pdf_Definition_Fields {
  static const GcDbFieldTable& Table() {
    using gcdb_field::Make;
    static const GcDbFieldTable t = {
        {L"AcDbUnderlayDefinition", {Make(1, &GcDbPdfDefinition::file_), Make(2, &GcDbPdfDefinition::page_)}}};
    return t;
  }
};
const GcDbFieldTable& GcDbPdfDefinition::fieldTable() const { return Pdf_Definition_Fields::Table(); }

int GcDbPdfDefinition::Page_Number() const {
  const std::string name = win::Wide_To_Utf8(page_);
  int number = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
  // The whole name must be one number of at least 1: "12" gives 12, while "2a", "0", an empty name
  // and a number too large for int give 1.
  return ec == std::errc() && end == name.data() + name.size() && number >= 1 ? number : 1;
}

struct Pdf_Reference_Fields {
  static const GcDbFieldTable& Table() {
    using gcdb_field::Make;
    static const GcDbFieldTable t = [] {
      // Starts from a copy of the entity's table, so the common entity groups come before the
      // underlay's own.
      GcDbFieldTable table = GcDbEntity().GcDbEntity::fieldTable();
      table.push_back({L"AcDbUnderlayReference",
                       {Make(340, &GcDbPdfReference::definition_), Make(10, &GcDbPdfReference::position_),
                        Make(41, &GcDbPdfReference::sx_, 1.0), Make(42, &GcDbPdfReference::sy_, 1.0),
                        Make(43, &GcDbPdfReference::sz_, 1.0), Make(50, &GcDbPdfReference::rotation_deg_),
                        Make(210, &GcDbPdfReference::normal_), Make(280, &GcDbPdfReference::flags_, 2.0),
                        Make(281, &GcDbPdfReference::contrast_, 100.0), Make(282, &GcDbPdfReference::fade_),
                        gcdb_field::List(
                            {11, 21},
                            [](GcDbObject* o, const GcDbGroupList& groups) {
                              auto& b = static_cast<GcDbPdfReference*>(o)->boundary_;
                              // Reading replaces the old boundary. Each 11 opens a corner with y 0
                              // and the 21 after it fills in y, so 11=1, 21=2, 11=5, 21=6 gives
                              // (1,2) and (5,6); a 21 before the first 11 is dropped.
                              b.clear();
                              for (const GcDbGroup& g : groups) {
                                if (g.code == 11)
                                  b.emplace_back(g.asReal(), 0);
                                else if (!b.empty())
                                  b.back().y = g.asReal();
                              }
                            },
                            [](const GcDbObject* o, GcDbGroups& out) {
                              // Writes 11 before 21 for each corner, the order the reader above
                              // depends on.
                              for (const GcGePoint2d& p : static_cast<const GcDbPdfReference*>(o)->boundary_) {
                                out.push_back(GcDbGroup::Real(11, p.x));
                                out.push_back(GcDbGroup::Real(21, p.y));
                              }
                            })}});
      return table;
    }();
    return t;
  }
};
const GcDbFieldTable& GcDbPdfReference::fieldTable() const { return Pdf_Reference_Fields::Table(); }

GcGePoint3d GcDbPdfReference::To_World(const GcGePoint2d& p) const {
  const double c = std::cos(rotation_deg_ * kDeg), s = std::sin(rotation_deg_ * kDeg);
  // Scale comes first, then rotation, then the insertion point, all in the entity's plane;
  // planeToWorld comes last. With scale 3, rotation 90 and position (10,5), the point (2,0)
  // becomes (6,0), then (0,6), then (10,11).
  const double x = p.x * sx_, y = p.y * sy_;
  return GcGeMatrix3d::planeToWorld(normal_) *
         GcGePoint3d(position_.x + c * x - s * y, position_.y + s * x + c * y, position_.z);
}

const GcDbPdfDefinition* GcDbPdfReference::Page_Placement(GcGePoint3d& origin, GcGeVector3d& u, GcGeVector3d& v,
                                                          std::wstring& why) const {
  auto* definition = GcDbPdfDefinition::cast(Object_Of(definition_));
  if (definition == nullptr) {
    why = L"PDF 参考底图没有其定义";
    return nullptr;
  }
  double width = 0, height = 0;
  std::string error;
  if (!gcad_host::Pdf_Page_Size(win::To_Host_Path(definition->File()), definition->Page_Number(), width, height,
                                error)) {
    why = L"找不到或无法读取 PDF 参考底图文件 " + definition->File() + L" 的第 " +
          std::to_wstring(definition->Page_Number()) + L" 页";
    return nullptr;
  }
  // Our reading of the host's unit: the page in inches, 72 points to the unit, times the scale.
  origin = To_World({0, 0});
  // Subtracting the origin cancels the insertion point and leaves scale and direction: a page 612
  // points wide at x scale 2 gives a vector 17 units long.
  u = To_World({width / 72, 0}) - origin;
  v = To_World({0, height / 72}) - origin;
  return definition;
}

Gcad::ErrorStatus GcDbPdfReference::getGeomExtents(GcDbExtents& e) const {
  GcGePoint3d origin;
  GcGeVector3d u, v;
  std::wstring why;
  e = GcDbExtents();
  // An underlay whose page cannot be had stands at its insertion point.
  if (!Page_Placement(origin, u, v, why)) {
    e.addPoint(To_World({0, 0}));
    return Gcad::eOk;
  }
  // All four corners are needed, since on a rotated page any of them can be the outermost. The
  // clip boundary plays no part here.
  for (const GcGePoint3d& p : {origin, origin + u, origin + v, origin + u + v}) e.addPoint(p);
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbPdfReference::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  normal_ = gcdb_geometry::Move_In_Plane(m, normal_, position_, rotation_deg_);
  const double s = m.scale();
  // boundary_ is left alone: its corners are in the underlay's own coordinates and take up the new
  // scale through To_World.
  sx_ *= s;
  sy_ *= s;
  sz_ *= s;
  return Gcad::eOk;
}

bool GcDbPdfReference::worldDraw(GcGiWorldDraw* wd) const {
  if (!Is_Shown()) return true;
  Set_Traits(wd);
  GcGePoint3d origin;
  GcGeVector3d u, v;
  std::wstring why;
  const GcDbPdfDefinition* definition = Page_Placement(origin, u, v, why);
  if (definition == nullptr) {
    if (wd->isPlotGeneration()) win::Transcript_Write(why + L"，未打印。\n");
    return true;
  }
  // The clip boundary: two corners make a rectangle, more a polygon, in the underlay's own coordinates.
  std::vector<GcGePoint2d> boundary;
  // Fewer than two corners enclose nothing, so the whole page is drawn then.
  if (Is_Clipped() && boundary_.size() >= 2) {
    std::vector<GcGePoint2d> corners = boundary_;
    if (corners.size() == 2) {
      const GcGePoint2d a = corners[0], b = corners[1];
      // Corners (1,2) and (5,6) become (1,2), (5,2), (5,6), (1,6). This is done before To_World so
      // that the rectangle turns with a rotated underlay.
      corners = {a, {b.x, a.y}, b, {a.x, b.y}};
    }
    for (const GcGePoint2d& p : corners) {
      const GcGePoint3d w = To_World(p);
      boundary.emplace_back(w.x, w.y);
    }
  }
  // Remembers whether a boundary was really pushed, because the pop below must match a push.
  const bool clipped = boundary.size() >= 3 && wd->geometry().pushClipBoundary(boundary, false);
  wd->geometry().pdfPage(definition->File(), definition->Page_Number(), origin, u, v);
  if (clipped) wd->geometry().popClipBoundary();
  return true;
}
