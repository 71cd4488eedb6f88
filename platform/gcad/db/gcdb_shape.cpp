/*
 * Turns a named figure from a shape file into world geometry. Place does the work for both extents
 * and drawing: it searches the drawing's shape file styles for the name, takes the outline in file
 * units, then slants, stretches, scales, turns and moves it into the world. Extents ask for points
 * only, while drawing accepts real arcs where the shape is undistorted. When Place fails, it hands
 * back the reason, which drawing reports on a plot.
 */
#include "gcad/db/gcdb_shape.h"

#include <cmath>
#include <vector>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entity_geometry.h"
#include "gcad/db/gcdb_fields.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ge/gcge_curves.h"
#include "gcad/gi/gcgi.h"
#include "gcad/shape_file_search.h"
#include "gcad/shx_shape_outline.h"
#include "win/code_page.h"
#include "win/transcript.h"

GCDB_DEFINE_MEMBERS(GcDbShape, GcDbEntity, L"SHAPE")

namespace {
using gcdb_geometry::kDeg;
using gcge::kPi;
}  // namespace

struct Shape_Fields {
  static const GcDbFieldTable& Table() {
    using gcdb_field::Make;
    static const GcDbFieldTable t = [] {
      GcDbFieldTable table = GcDbEntity().GcDbEntity::fieldTable();
      table.push_back({L"AcDbShape",
                       {GcDbEntity::Thickness_Field(L"AcDbShape"), Make(10, &GcDbShape::position_),
                        Make(40, &GcDbShape::size_, 1.0), Make(2, &GcDbShape::name_),
                        Make(50, &GcDbShape::rotation_deg_), Make(41, &GcDbShape::x_scale_, 1.0),
                        Make(51, &GcDbShape::oblique_deg_), GcDbEntity::Normal_Field(L"AcDbShape")}});
      return table;
    }();
    return t;
  }
};

const GcDbFieldTable& GcDbShape::fieldTable() const { return Shape_Fields::Table(); }

// Figures as world points; `arcs` holds, for a shape drawn true to its file, the arcs by centre instead.
struct GcDbShape::Placed {
  // A figure may be split over several lines, and some may hold a single point; worldDraw skips
  // those.
  std::vector<std::vector<GcGePoint3d>> lines;
  struct Arc {
    GcGePoint3d centre;
    // Angles are in radians in the shape's plane, with the rotation already added to start. A
    // negative sweep runs clockwise.
    double radius, start, sweep;
  };
  std::vector<Arc> arcs;
  GcGeMatrix3d to_world;  // the shape's plane
};

bool GcDbShape::Place(Placed& placed, bool flatten, std::wstring& why) const {
  GcDbDatabase* db = gcdbResolveDatabase(this);
  auto* styles =
      db ? GcDbSymbolTable::cast(db->textStyleTableId().stub() ? db->textStyleTableId().stub()->object : nullptr)
         : nullptr;
  // The loaded shape files are the styles marked as shape files, in table order; the first holding the name
  // draws it. Without one, the files not found are named, else those that lack it.
  std::shared_ptr<const gcad_host::Shx_Shape_File> file;
  const gcad_host::Shx_Shape* shape = nullptr;
  const std::string wanted = win::Wide_To_Ansi(name_);
  std::wstring missing, lacking;
  for (const GcDbObjectId& id : styles ? styles->Records() : GcDbObjectIdArray()) {
    auto* style = GcDbTextStyleTableRecord::cast(id.stub()->object);
    const GCHAR* name = L"";
    if (style == nullptr || !style->isShapeFile() || style->fileName(name) != Gcad::eOk || name[0] == 0) continue;
    std::string error;
    file = gcad_host::Find_Shape_File(name, error);
    // file and shape must stay a pair: the outline and the unit below are read from the file that
    // held the shape, so the loop stops with both still set.
    shape = file ? file->Find(wanted) : nullptr;
    if (shape != nullptr) break;
    std::wstring& list = file ? lacking : missing;
    list += (list.empty() ? L"" : L"、") + std::wstring(name);
  }
  if (shape == nullptr) {
    why = !missing.empty()   ? L"形文件 " + missing + L" 找不到或无法读取"
          : !lacking.empty() ? L"形文件 " + lacking + L" 中没有此形"
                             : L"图形没有加载形文件";
    return false;
  }
  gcad_host::Shx_Outline outline;
  std::string error;
  if (!gcad_host::Shx_Shape_Outline(*file, *shape, false, outline, error)) {
    why = L"其定义有误（" + win::Ansi_To_Wide(error) + L"）";
    return false;
  }
  // World length of one file unit: size 5 with 10 units per size gives 0.5.
  const double unit = size_ / file->Units_Per_Size();
  const double c = std::cos(rotation_deg_ * kDeg), s = std::sin(rotation_deg_ * kDeg);
  const double slant = std::tan(oblique_deg_ * kDeg);
  // A width factor or a slant turns circles into ellipses, which a centre and radius cannot
  // describe, so such shapes get chords.
  const bool true_arcs = !flatten && x_scale_ == 1 && oblique_deg_ == 0;
  placed.to_world = GcGeMatrix3d::planeToWorld(Rare_Normal());
  // The order matters: slant, then width, then size, then rotation and position, and last the
  // plane. At 45 degrees and unit 0.5, the file point (0, 10) lands at (5, 5) before rotation.
  auto at = [&](double x, double y) {
    const double u = (x + y * slant) * x_scale_ * unit, v = y * unit;
    return placed.to_world * GcGePoint3d(position_.x + c * u - s * v, position_.y + s * u + c * v, position_.z);
  };
  for (const gcad_host::Shx_Figure& figure : outline.figures) {
    placed.lines.emplace_back();
    placed.lines.back().push_back(at(figure.x, figure.y));
    double x = figure.x, y = figure.y;
    for (const gcad_host::Shx_Segment& seg : figure.segments) {
      if (seg.bulge != 0) {
        // The arc's centre and angles from its chord and bulge.
        const double sweep = 4 * std::atan(seg.bulge);
        const double dx = seg.x - x, dy = seg.y - y, chord = std::hypot(dx, dy);
        const double radius = chord / (2 * std::sin(std::fabs(sweep) / 2));
        // Direction from the arc's start to its centre. From (0, 0) to (2, 0) with bulge 1, the
        // sweep is half a turn, the radius 1, the direction 0 and the centre (1, 0). Past half a
        // turn the offset changes sign and puts the centre on the chord's other side.
        const double middle = std::atan2(dy, dx) + (sweep > 0 ? 1 : -1) * (kPi / 2 - std::fabs(sweep) / 2);
        const double cx = x + radius * std::cos(middle), cy = y + radius * std::sin(middle);
        const double start = std::atan2(y - cy, x - cx);
        if (true_arcs) {
          placed.arcs.push_back({at(cx, cy), radius * unit, start + rotation_deg_ * kDeg, sweep});
          // A new line starts after the arc, and the end point added below becomes its first
          // point. Without the break a chord would be drawn across the arc.
          placed.lines.emplace_back();
        } else {
          // No piece turns more than 30 degrees. Bulge 0.5 sweeps about 106 degrees, which gives 4
          // pieces and 3 points between the ends; the end itself is added below.
          const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 6))));
          for (int k = 1; k < pieces; ++k) {
            const double a = start + sweep * k / pieces;
            placed.lines.back().push_back(at(cx + radius * std::cos(a), cy + radius * std::sin(a)));
          }
        }
      }
      placed.lines.back().push_back(at(seg.x, seg.y));
      x = seg.x;
      y = seg.y;
    }
  }
  return true;
}

Gcad::ErrorStatus GcDbShape::getGeomExtents(GcDbExtents& e) const {
  Placed placed;
  std::wstring why;
  e = GcDbExtents();
  // A shape no file draws stands at its insertion point, so only a sheet showing that point says so.
  if (!Place(placed, true, why)) {
    e.addPoint(GcGeMatrix3d::planeToWorld(Rare_Normal()) * position_);
    return Gcad::eOk;
  }
  for (const auto& line : placed.lines)
    for (const GcGePoint3d& p : line) e.addPoint(p);
  // A shape that was found but has no points has no extents, unlike one that was not found.
  return e.isEmpty() ? Gcad::eInvalidExtents : Gcad::eOk;
}

Gcad::ErrorStatus GcDbShape::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  Set_Rare_Normal(gcdb_geometry::Move_In_Plane(m, Rare_Normal(), position_, rotation_deg_));
  // The width factor is a ratio and the slant an angle, so only the size takes the scale.
  size_ *= m.scale();
  return Gcad::eOk;
}

bool GcDbShape::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  Placed placed;
  std::wstring why;
  if (!Place(placed, false, why)) {
    // Only a plot writes the line, so redrawing the screen does not repeat it.
    if (wd->isPlotGeneration()) win::Transcript_Write(L"形 " + name_ + L" 无法绘制：" + why + L"，未打印。\n");
    return true;
  }
  for (const auto& line : placed.lines)
    if (line.size() >= 2) wd->geometry().polyline(static_cast<std::uint32_t>(line.size()), line.data());
  const GcGeVector3d normal = placed.to_world.apply(GcGeVector3d(0, 0, 1));
  for (const Placed::Arc& a : placed.arcs) {
    // The arc's start angle is measured in the shape's plane, so its direction has to be carried
    // into the world like the normal.
    const GcGeVector3d from = placed.to_world.apply(GcGeVector3d(std::cos(a.start), std::sin(a.start), 0));
    wd->geometry().circularArc(a.centre, a.radius, normal, from, a.sweep);
  }
  return true;
}
