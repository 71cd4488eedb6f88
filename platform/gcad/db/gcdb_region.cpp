// Regions over Clipper: boundaries on an integer grid, so a subtraction that touches nothing leaves a region,
// and therefore its area, exactly as it was.
#include "gcad/db/gcdb_region.h"

#include <cmath>
#include <cstdlib>

#include "gcad/db/gcdb_entities.h"
#include "gcad/ge/gcge_curves.h"

// The host headers define X, Y and Z as macros, as the host's own do; Clipper's points use those names.
#undef X
#undef Y
#undef Z
#include <clipper.hpp>

GCDB_DEFINE_MEMBERS(GcDbRegion, GcDbEntity, L"")

namespace {

// A new region's largest coordinate stays below 2^44 grid steps: about 14 significant digits, and room to put
// regions of other sizes on one grid.
constexpr int kMadeBits = 44;
// No grid coordinate of a computation exceeds 2^52, so sums of cross products stay inside 128 bits.
constexpr int kLimitBits = 52;
// Pieces of an arc per full turn.
constexpr int kArcPieces = 128;

using Loops = std::vector<std::vector<GcDbRegion::Grid_Point>>;

// The boundary of a closed polyline in its own plane, arcs cut into short chords.
std::vector<GcGePoint2d> Boundary_Of(const GcDbPolyline& line) {
  std::vector<GcGePoint2d> points;
  const unsigned int n = line.numVerts();
  for (unsigned int i = 0; i < n; ++i) {
    GcGePoint2d a, b;
    double bulge = 0;
    (void)line.getPointAt(i, a);
    (void)line.getPointAt((i + 1) % n, b);
    (void)line.getBulgeAt(i, bulge);
    points.push_back(a);
    gcge::Bulge_Arc arc;
    if (!gcge::Arc_Of_Bulge(a, b, bulge, arc)) continue;
    const double sweep = 4 * std::atan(bulge);
    const double start = std::atan2(a.y - arc.centre.y, a.x - arc.centre.x);
    const int pieces = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / (2 * gcge::kPi) * kArcPieces)));
    for (int k = 1; k < pieces; ++k) {
      const double angle = start + sweep * k / pieces;
      points.emplace_back(arc.centre.x + arc.radius * std::cos(angle), arc.centre.y + arc.radius * std::sin(angle));
    }
  }
  return points;
}

// The grid exponent at which the largest magnitude stays below 2^bits steps.
int Exponent_For(double largest, int bits) {
  int power = 0;
  (void)std::frexp(largest, &power);  // largest < 2^power
  return bits - power;
}

std::int64_t Largest_Magnitude(const Loops& loops) {
  std::int64_t largest = 0;
  for (const auto& loop : loops)
    for (const auto& p : loop) largest = std::max({largest, std::abs(p.x), std::abs(p.y)});
  return largest;
}

// Moves grid coordinates from one exponent to another: exact when the grid gets finer, rounded otherwise.
ClipperLib::Paths To_Paths(const Loops& loops, int from, int to) {
  ClipperLib::Paths paths;
  for (const auto& loop : loops) {
    ClipperLib::Path path;
    for (const auto& p : loop) {
      if (to >= from) {
        path.emplace_back(p.x * (std::int64_t{1} << (to - from)), p.y * (std::int64_t{1} << (to - from)));
      } else {
        path.emplace_back(std::llround(std::ldexp(static_cast<double>(p.x), to - from)),
                          std::llround(std::ldexp(static_cast<double>(p.y), to - from)));
      }
    }
    paths.push_back(std::move(path));
  }
  return paths;
}

Loops To_Loops(const ClipperLib::Paths& paths) {
  Loops loops;
  for (const auto& path : paths) {
    std::vector<GcDbRegion::Grid_Point> loop;
    for (const auto& p : path) loop.push_back({p.X, p.Y});
    loops.push_back(std::move(loop));
  }
  return loops;
}

}  // namespace

Gcad::ErrorStatus GcDbRegion::createFromCurves(const GcDbVoidPtrArray& curveSegments, GcDbVoidPtrArray& regions) {
  bool made = false;
  for (void* item : curveSegments) {
    const GcDbPolyline* line = GcDbPolyline::cast(static_cast<GcRxObject*>(static_cast<GcDbObject*>(item)));
    if (line == nullptr || !line->isClosed() || line->numVerts() < 2) continue;
    const std::vector<GcGePoint2d> boundary = Boundary_Of(*line);
    double largest = 0;
    for (const auto& p : boundary) largest = std::max({largest, std::fabs(p.x), std::fabs(p.y)});
    if (!(largest > 0) || !std::isfinite(largest)) continue;
    const int exponent = Exponent_For(largest, kMadeBits);
    ClipperLib::Path path;
    for (const auto& p : boundary)
      path.emplace_back(std::llround(std::ldexp(p.x, exponent)), std::llround(std::ldexp(p.y, exponent)));
    // A boundary that crosses or touches itself falls apart into several areas: no region, as on the host.
    ClipperLib::Paths simple;
    ClipperLib::SimplifyPolygon(path, simple, ClipperLib::pftNonZero);
    if (simple.size() != 1 || ClipperLib::Area(simple[0]) == 0) continue;
    if (!ClipperLib::Orientation(simple[0])) ClipperLib::ReversePath(simple[0]);
    auto* region = new GcDbRegion();
    region->setPropertiesFrom(line);
    region->loops_ = To_Loops(simple);
    region->exponent_ = exponent;
    region->normal_ = line->normal().normal();
    region->elevation_ = line->elevation();
    regions.push_back(region);
    made = true;
  }
  return made ? Gcad::eOk : Gcad::eInvalidInput;
}

Gcad::ErrorStatus GcDbRegion::getArea(double& area) const {
  // Twice the area exactly, in grid units: each loop measured from its first point.
  __int128 twice = 0;
  for (const auto& loop : loops_) {
    if (loop.size() < 3) continue;
    const Grid_Point o = loop[0];
    for (std::size_t i = 1; i + 1 < loop.size(); ++i) {
      const __int128 ax = loop[i].x - o.x, ay = loop[i].y - o.y;
      const __int128 bx = loop[i + 1].x - o.x, by = loop[i + 1].y - o.y;
      twice += ax * by - ay * bx;
    }
  }
  if (twice < 0) twice = -twice;
  area = std::ldexp(static_cast<double>(static_cast<long double>(twice)), -2 * exponent_) / 2;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbRegion::booleanOper(GcDb::BoolOperType operation, GcDbRegion* otherRegion) {
  if (operation != GcDb::kBoolSubtract) return Gcad::eNotImplementedYet;
  if (otherRegion == nullptr || otherRegion == this) return Gcad::eInvalidInput;
  assertWriteEnabled();
  if (otherRegion->isNull() || isNull()) {
    otherRegion->loops_.clear();
    return Gcad::eOk;
  }
  const double scale = std::max({1.0, std::fabs(elevation_), std::fabs(otherRegion->elevation_)});
  if (normal_.dotProduct(otherRegion->normal_) < 1 - 1e-12 ||
      std::fabs(elevation_ - otherRegion->elevation_) > 1e-10 * scale)
    return Gcad::eInvalidInput;
  // The finer of the two grids, unless the larger region would then leave the computing range.
  int exponent = std::max(exponent_, otherRegion->exponent_);
  for (const GcDbRegion* r : {static_cast<const GcDbRegion*>(this), static_cast<const GcDbRegion*>(otherRegion)}) {
    const std::int64_t largest = Largest_Magnitude(r->loops_);
    if (largest > 0)
      exponent = std::min(exponent, r->exponent_ + Exponent_For(static_cast<double>(largest), kLimitBits));
  }
  ClipperLib::Paths result;
  try {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(To_Paths(loops_, exponent_, exponent), ClipperLib::ptSubject, true);
    clipper.AddPaths(To_Paths(otherRegion->loops_, otherRegion->exponent_, exponent), ClipperLib::ptClip, true);
    if (!clipper.Execute(ClipperLib::ctDifference, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero))
      return Gcad::eInvalidInput;
  } catch (const ClipperLib::clipperException&) {
    return Gcad::eInvalidInput;
  }
  loops_ = To_Loops(result);
  exponent_ = exponent;
  otherRegion->loops_.clear();
  return Gcad::eOk;
}

GcDbObject* GcDbRegion::clone() const {
  auto* copy = new GcDbRegion();
  Copy_Into(copy);
  copy->loops_ = loops_;
  copy->exponent_ = exponent_;
  copy->normal_ = normal_;
  copy->elevation_ = elevation_;
  return copy;
}
