#include "gcad/ed/selection_hits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cwctype>
#include <memory>
#include <numbers>
#include <string>

#include "gcad/ads/gcads.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_spatial_index.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/db/gcdb_text_metrics.h"
#include "gcad/ed/sysvars.h"
#include "gcad/ed/views.h"
#include "gcad/gi/gcgi.h"

namespace gcad_host {
namespace {

// Arcs become chords no further than this fraction of the radius from the curve.
constexpr double kChordStep = 0.0283;  // radians: 2 acos(1 - 1e-4)
constexpr int kMostChords = 4096;
// An entity whose outline would visit more entities and array cells than this (a huge array, a wide fan-out
// of blocks) is picked by its extents, as an entity that draws nothing is: no selection waits on it.
constexpr std::uint64_t kMostOutlineVisits = 100'000;
// Pick box half side in pixels when PICKBOX is not defined.
constexpr int kDefaultPickbox = 3;

// Collects what an entity draws, moved onto the display plane.
class Outline_Draw final : public GcGiWorldDraw, public GcGiSubEntityTraits, public GcGiWorldGeometry {
 public:
  Outline_Draw(const GcGeMatrix3d& to_display, Outline& out) : out_(out) { stack_.push_back(to_display); }

  GcGiSubEntityTraits& subEntityTraits() override { return *this; }
  GcGiWorldGeometry& geometry() override { return *this; }
  bool isPlotGeneration() const override { return false; }
  bool regenAbort() const override { return ++visits_ > kMostOutlineVisits; }
  bool Given_Up() const { return visits_ > kMostOutlineVisits; }

  void setColor(Gc::UInt16) override {}
  void setTrueColor(std::uint32_t) override {}
  void setLayer(const GcDbObjectId&) override {}
  void setLineWeight(int) override {}
  void setFillType(bool filled) override { filled_ = filled; }

  bool polyline(std::uint32_t count, const GcGePoint3d* points) override {
    Add(std::vector<GcGePoint3d>(points, points + count), false, false);
    return true;
  }
  bool polygon(std::uint32_t count, const GcGePoint3d* points) override {
    Add(std::vector<GcGePoint3d>(points, points + count), true, filled_);
    return true;
  }
  bool circle(const GcGePoint3d& centre, double radius, const GcGeVector3d& normal) override {
    const GcGeVector3d n = normal.length() > 0 ? normal.normal() : GcGeVector3d::kZAxis;
    Add(Arc(centre, radius, n.perpVector().normal(), n, 2 * std::numbers::pi), true, false);
    return true;
  }
  bool circularArc(const GcGePoint3d& centre, double radius, const GcGeVector3d& normal, const GcGeVector3d& ref,
                   double sweep) override {
    const GcGeVector3d n = normal.length() > 0 ? normal.normal() : GcGeVector3d::kZAxis;
    const GcGeVector3d x = ref.length() > 0 ? ref.normal() : n.perpVector().normal();
    Add(Arc(centre, radius, x, n, sweep), false, false);
    return true;
  }
  // A text is picked anywhere in its box, as a host picks texts.
  bool text(const GcGePoint3d& position, const GcGeVector3d& normal, const GcGeVector3d& direction, const wchar_t* text,
            const GcGiTextStyle& style) override {
    gcdb_text::Font font;
    font.file = style.font_file;
    font.big_font = style.big_font_file;
    font.truetype = style.truetype;
    font.bold = style.bold;
    font.italic = style.italic;
    // The width the text metrics laid the text out with, where the entity gives it.
    const double width = style.advance > 0
                             ? style.advance
                             : gcdb_text::Advance(font, text ? text : L"") * style.height * style.width_factor;
    if (width <= 0 || style.height <= 0) return true;
    const GcGeVector3d x = direction.length() > 0 ? direction.normal() : GcGeVector3d::kXAxis;
    const GcGeVector3d y = (normal.length() > 0 ? normal.normal() : GcGeVector3d::kZAxis).crossProduct(x).normal();
    const GcGeVector3d up = y * style.height + x * (style.height * std::tan(style.oblique));
    Add({position, position + x * width, position + x * width + up, position + up}, true, true);
    return true;
  }
  bool image(const std::wstring&, const GcGePoint3d& origin, const GcGeVector3d& u, const GcGeVector3d& v,
             const std::vector<GcGePoint3d>&) override {
    Add({origin, origin + u, origin + u + v, origin + v}, true, false);
    return true;
  }
  bool pushModelTransform(const GcGeMatrix3d& matrix) override {
    stack_.push_back(stack_.back() * matrix);
    return true;
  }
  bool popModelTransform() override {
    if (stack_.size() > 1) stack_.pop_back();
    return true;
  }

 private:
  static std::vector<GcGePoint3d> Arc(const GcGePoint3d& centre, double radius, const GcGeVector3d& x,
                                      const GcGeVector3d& n, double sweep) {
    const GcGeVector3d y = n.crossProduct(x).normal();
    const int count = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / kChordStep)), 4, kMostChords);
    std::vector<GcGePoint3d> points;
    points.reserve(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) {
      const double a = sweep * i / count;
      points.push_back(centre + x * (radius * std::cos(a)) + y * (radius * std::sin(a)));
    }
    return points;
  }

  void Add(const std::vector<GcGePoint3d>& world, bool closed, bool filled) {
    if (world.empty()) return;
    Outline::Piece piece;
    piece.closed = closed;
    piece.filled = filled;
    piece.points.reserve(world.size());
    for (const auto& p : world) {
      const GcGePoint3d d = stack_.back() * p;
      piece.points.emplace_back(d.x, d.y);
      Grow(d.x, d.y);
    }
    out_.pieces.push_back(std::move(piece));
  }

  void Grow(double x, double y) {
    if (out_.empty) out_.bounds = {x, y, x, y};
    out_.bounds = {std::min(out_.bounds.x1, x), std::min(out_.bounds.y1, y), std::max(out_.bounds.x2, x),
                   std::max(out_.bounds.y2, y)};
    out_.empty = false;
  }

  Outline& out_;
  std::vector<GcGeMatrix3d> stack_;
  bool filled_ = false;
  mutable std::uint64_t visits_ = 0;
};

double Cross(const GcGePoint2d& o, const GcGePoint2d& a, const GcGePoint2d& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool On_Segment(const GcGePoint2d& a, const GcGePoint2d& b, const GcGePoint2d& p) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

// Touching counts as crossing.
bool Segments_Meet(const GcGePoint2d& a, const GcGePoint2d& b, const GcGePoint2d& c, const GcGePoint2d& d) {
  const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  return (d1 == 0 && On_Segment(c, d, a)) || (d2 == 0 && On_Segment(c, d, b)) || (d3 == 0 && On_Segment(a, b, c)) ||
         (d4 == 0 && On_Segment(a, b, d));
}

bool Inside_Polygon(const std::vector<GcGePoint2d>& poly, const GcGePoint2d& p) {
  bool inside = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const GcGePoint2d& a = poly[i];
    const GcGePoint2d& b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

// Calls edge(a, b) for every edge of the piece until it answers true.
template <typename Edge>
bool Any_Edge(const Outline::Piece& piece, Edge edge) {
  const auto& p = piece.points;
  for (std::size_t i = 1; i < p.size(); ++i)
    if (edge(p[i - 1], p[i])) return true;
  return piece.closed && p.size() > 2 && edge(p.back(), p.front());
}

bool Overlaps(const Display_Box& a, const Display_Box& b) {
  return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

// The origin and the axes as gcedTrans carries them, from one matrix: each gcedTrans makes the matrix anew,
// and every selection asks for two of these.
GcGeMatrix3d Matrix_Between(int from, int to) {
  GcGeMatrix3d t;
  if (!Transform_Matrix(from, to, t)) return {};
  const GcGePoint3d o = t * GcGePoint3d(0, 0, 0);
  const GcGeVector3d axes[3] = {t.apply(GcGeVector3d::kXAxis), t.apply(GcGeVector3d::kYAxis),
                                t.apply(GcGeVector3d::kZAxis)};
  GcGeMatrix3d m;
  for (int c = 0; c < 3; ++c) {
    m.entry[0][c] = axes[c].x;
    m.entry[1][c] = axes[c].y;
    m.entry[2][c] = axes[c].z;
  }
  m.entry[0][3] = o.x;
  m.entry[1][3] = o.y;
  m.entry[2][3] = o.z;
  return m;
}

bool Real_Var(const wchar_t* name, double& value) {
  resbuf rb{};
  if (gcedGetVar(name, &rb) != RTNORM) return false;
  if (rb.restype == RTREAL)
    value = rb.resval.rreal;
  else if (rb.restype == RTSHORT)
    value = rb.resval.rint;
  else if (rb.restype == RTPOINT || rb.restype == RT3DPOINT)
    value = rb.resval.rpoint[1];
  else {
    if (rb.restype == RTSTR) std::free(rb.resval.rstring);
    return false;
  }
  return true;
}

}  // namespace

Display_Box Box_Of(const GcGePoint2d& a, const GcGePoint2d& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

namespace {

// What selections look entities up in besides the block's index: its entities without extents (custom
// entities that only draw) placed by what they draw, so that a pick or a fence costs what it touches rather
// than every such entity. What they draw may follow the UCS, so the placing holds for the UCS it was made in.
struct Drawn_Places final : Spatial_Index::Derived {
  GcGeMatrix3d ucs;
  std::unique_ptr<Spatial_Index> drawn;  // those that draw, by the boxes of what they draw
  std::vector<std::uint32_t> numbers;    // their numbers in the block's index
  std::vector<std::uint32_t> undrawn;    // numbers of those that draw nothing: candidates everywhere
};

// The box of what the entity draws, in world x and y, widened by a hair: the tests that follow are made on
// the display plane, where rounding may move a touching point a little outside a box measured in the world.
bool Drawn_Box(GcDbObjectId id, Box& box) {
  GcDbEntity* entity = nullptr;
  if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) return false;
  Outline outline;
  const bool drawn = Outline_Of(entity, GcGeMatrix3d(), outline) && !outline.empty;
  entity->close();
  const Display_Box& d = outline.bounds;
  if (!drawn || !std::isfinite(d.x1) || !std::isfinite(d.y1) || !std::isfinite(d.x2) || !std::isfinite(d.y2))
    return false;
  const double pad =
      1e-9 *
      (1 + std::max({std::fabs(d.x1), std::fabs(d.y1), std::fabs(d.x2), std::fabs(d.y2), d.x2 - d.x1, d.y2 - d.y1}));
  box = {d.x1 - pad, d.y1 - pad, d.x2 + pad, d.y2 + pad};
  return true;
}

// The places of the index's entities without extents, made once per UCS; null when it has none.
const Drawn_Places* Places_Of(const Spatial_Index& index) {
  if (index.Unplaced().empty()) return nullptr;
  // The UCS itself tells whether the placing still holds: asked for at every query, it is not made from
  // transformed points.
  GcGeMatrix3d ucs;
  (void)gcedGetCurrentUCS(ucs);
  if (auto* places = dynamic_cast<Drawn_Places*>(index.Derived_Data()); places != nullptr && places->ucs == ucs)
    return places;
  auto places = std::make_unique<Drawn_Places>();
  places->ucs = ucs;
  std::vector<GcDbObjectId> ids;
  std::vector<Box> boxes;
  for (const std::uint32_t n : index.Unplaced()) {
    Box box;
    // One that draws nothing stays a candidate everywhere, as before.
    if (!Drawn_Box(index.Id(n), box)) {
      places->undrawn.push_back(n);
      continue;
    }
    places->numbers.push_back(n);
    ids.push_back(index.Id(n));
    boxes.push_back(box);
  }
  places->drawn = std::make_unique<Spatial_Index>(std::move(ids), std::move(boxes), std::vector<std::uint32_t>());
  const Drawn_Places* made = places.get();
  index.Set_Derived_Data(std::move(places));
  return made;
}

// The candidates a query of the block's index finds, with its entities without extents taken where they
// draw: ask gives an index's numbers, without those it has no extents for.
template <typename Ask>
GcDbObjectIdArray Candidates(GcDbObjectId block, Ask ask) {
  const Spatial_Index& index = gcad_host::Index_Of(block);
  const Drawn_Places* places = Places_Of(index);
  std::vector<std::uint32_t> hits = ask(index);
  if (places != nullptr) {
    for (const std::uint32_t k : ask(*places->drawn)) hits.push_back(places->numbers[k]);
    hits.insert(hits.end(), places->undrawn.begin(), places->undrawn.end());
    std::sort(hits.begin(), hits.end());
  }
  return index.Ids_Of(hits);
}

}  // namespace

GcDbObjectIdArray Candidates_In_Box(GcDbObjectId block, const Plane_Box& box) {
  if (box.unbounded) {
    GcDbObjectIdArray all;
    GcDbBlockTableRecord* record = nullptr;
    if (gcdbOpenObject(record, block, GcDb::kForRead) != Gcad::eOk) return all;
    all = record->Entities();
    record->close();
    return all;
  }
  // The block's spatial index: a window costs what it touches, not the whole block.
  const Box plane{box.x1, box.y1, box.x2, box.y2};
  return Candidates(block, [&](const Spatial_Index& index) { return index.Numbers_In(plane, false); });
}

GcDbObjectIdArray Candidates_Along(GcDbObjectId block, const std::vector<GcGePoint2d>& points) {
  Spatial_Index::Points plane;
  plane.reserve(points.size());
  for (const auto& p : points) plane.emplace_back(p.x, p.y);
  return Candidates(block, [&](const Spatial_Index& index) { return index.Numbers_Along(plane, false); });
}

Plane_Box Selection_View::World_Box_Of(const Display_Box& box) const {
  Plane_Box out;
  if (!plan) {
    out.unbounded = true;
    return out;
  }
  const GcGeMatrix3d back = world_to_display.inverse();
  bool first = true;
  for (const GcGePoint3d& c : {GcGePoint3d(box.x1, box.y1, 0), GcGePoint3d(box.x2, box.y1, 0),
                               GcGePoint3d(box.x2, box.y2, 0), GcGePoint3d(box.x1, box.y2, 0)}) {
    const GcGePoint3d w = back * c;
    if (first) out = {w.x, w.y, w.x, w.y, false};
    out = {std::min(out.x1, w.x), std::min(out.y1, w.y), std::max(out.x2, w.x), std::max(out.y2, w.y), false};
    first = false;
  }
  return out;
}

// The pick box is PICKBOX pixels each side of the point (3 unless set), a pixel being VIEWSIZE over the
// screen's height in pixels.
Selection_View Current_Selection_View() {
  Selection_View view;
  view.world_to_display = Matrix_Between(0, 2);
  view.ucs_to_display = Matrix_Between(1, 2);
  const GcGeVector3d depth = view.world_to_display.inverse().apply(GcGeVector3d::kZAxis);
  view.plan = std::fabs(depth.x) < 1e-12 && std::fabs(depth.y) < 1e-12;
  double pickbox = kDefaultPickbox, size = 0, pixels = 0;
  if (!Real_Var(L"PICKBOX", pickbox)) pickbox = kDefaultPickbox;
  if (Real_Var(L"VIEWSIZE", size) && Real_Var(L"SCREENSIZE", pixels) && pixels > 0 && size > 0)
    view.pick_half_size = pickbox * size / pixels;
  return view;
}

bool Outline_Of(const GcDbEntity* entity, const GcGeMatrix3d& world_to_display, Outline& outline) {
  outline = Outline();
  Outline_Draw draw(world_to_display, outline);
  entity->worldDraw(&draw);
  if (draw.Given_Up())
    outline = Outline();
  else if (!outline.empty)
    return true;
  // The overall paper-space viewport draws nothing and is never picked.
  if (GcDbViewport::cast(entity) != nullptr) return false;
  // Entities that draw nothing (points, kinds kept as read), or too much, are picked by their extents.
  GcDbExtents e;
  if (entity->getGeomExtents(e) != Gcad::eOk || e.isEmpty()) return false;
  const GcGePoint3d& a = e.minPoint();
  const GcGePoint3d& b = e.maxPoint();
  Outline_Draw corners(world_to_display, outline);
  if (a == b) {
    corners.polyline(1, &a);
    return true;
  }
  Outline box;
  Outline_Draw all(world_to_display, box);
  const GcGePoint3d eight[8] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {a.x, b.y, a.z}, {b.x, b.y, a.z},
                                {a.x, a.y, b.z}, {b.x, a.y, b.z}, {a.x, b.y, b.z}, {b.x, b.y, b.z}};
  all.polyline(8, eight);
  const Display_Box& d = box.bounds;
  const GcGeMatrix3d back = world_to_display.inverse();
  const GcGePoint3d ring[4] = {back * GcGePoint3d(d.x1, d.y1, 0), back * GcGePoint3d(d.x2, d.y1, 0),
                               back * GcGePoint3d(d.x2, d.y2, 0), back * GcGePoint3d(d.x1, d.y2, 0)};
  corners.polygon(4, ring);
  return true;
}

bool Inside_Window(const Outline& outline, const Display_Box& window) {
  return !outline.empty && outline.bounds.x1 >= window.x1 && outline.bounds.x2 <= window.x2 &&
         outline.bounds.y1 >= window.y1 && outline.bounds.y2 <= window.y2;
}

bool Meets_Box(const Outline& outline, const Display_Box& box) {
  if (outline.empty || !Overlaps(outline.bounds, box)) return false;
  const GcGePoint2d c[4] = {{box.x1, box.y1}, {box.x2, box.y1}, {box.x2, box.y2}, {box.x1, box.y2}};
  for (const auto& piece : outline.pieces) {
    for (const auto& p : piece.points)
      if (box.Contains(p)) return true;
    const bool crosses = Any_Edge(piece, [&](const GcGePoint2d& a, const GcGePoint2d& b) {
      for (int i = 0; i < 4; ++i)
        if (Segments_Meet(a, b, c[i], c[(i + 1) % 4])) return true;
      return false;
    });
    if (crosses) return true;
    if (piece.filled && piece.points.size() > 2 && Inside_Polygon(piece.points, c[0])) return true;
  }
  return false;
}

bool Crosses_Fence(const Outline& outline, const std::vector<GcGePoint2d>& fence) {
  if (outline.empty) return false;
  for (std::size_t i = 1; i < fence.size(); ++i) {
    const GcGePoint2d& f1 = fence[i - 1];
    const GcGePoint2d& f2 = fence[i];
    if (!Overlaps(outline.bounds, Box_Of(f1, f2))) continue;
    for (const auto& piece : outline.pieces) {
      if (piece.points.size() == 1) continue;  // a point lies on no fence that a user can draw
      if (Any_Edge(piece, [&](const GcGePoint2d& a, const GcGePoint2d& b) { return Segments_Meet(a, b, f1, f2); }))
        return true;
      if (piece.filled && piece.points.size() > 2 && Inside_Polygon(piece.points, f1)) return true;
    }
  }
  return false;
}

}  // namespace gcad_host
