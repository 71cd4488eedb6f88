/*
 * Draws and files lines that have no end, by cutting them to the visible window at draw time. Both
 * classes store a base point and a direction and share one field layout and one drawing routine;
 * Both_Ways alone decides whether the line also runs backwards.
 */
#include "gcad/db/gcdb_rays.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gcad/db/gcdb_fields.h"
#include "gcad/gi/gcgi.h"

GCDB_DEFINE_MEMBERS(GcDbRay, GcDbEntity, L"RAY")
GCDB_DEFINE_MEMBERS(GcDbXline, GcDbRay, L"XLINE")

struct Ray_Fields {
  static GcDbFieldTable Table(const wchar_t* marker) {
    using gcdb_field::Make;
    // The qualified call takes the plain entity's table, and the copy lets the line's own fields
    // be added without changing it.
    GcDbFieldTable table = GcDbEntity().GcDbEntity::fieldTable();
    table.push_back({marker, {Make(10, &GcDbRay::base_), Make(11, &GcDbRay::direction_)}});
    return table;
  }
};

const GcDbFieldTable& GcDbRay::fieldTable() const {
  static const GcDbFieldTable t = Ray_Fields::Table(L"AcDbRay");
  return t;
}
const GcDbFieldTable& GcDbXline::fieldTable() const {
  static const GcDbFieldTable t = Ray_Fields::Table(L"AcDbXline");
  return t;
}

Gcad::ErrorStatus GcDbRay::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  base_ = m * base_;
  direction_ = m.apply(direction_).normal();
  return Gcad::eOk;
}

bool GcDbRay::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  const GcGeVector3d d = direction_.normal();
  if (d.isZeroLength()) return true;
  GcGeMatrix3d to_device;
  GcGePoint2d low, high;
  // Without a window to reach to, a construction line draws nothing: it has no end to draw to.
  if (!wd->Visible_Window(to_device, low, high)) return true;
  // The stretch of the line (base + t d) whose device point lies in the window, with a margin.
  const GcGePoint3d p0 = to_device * base_, p1 = to_device * (base_ + d);
  const double dx = p1.x - p0.x, dy = p1.y - p0.y;
  const double margin = std::max(high.x - low.x, high.y - low.y) * 0.01 + 1;
  double t0 = Both_Ways() ? -std::numeric_limits<double>::infinity() : 0.0;
  double t1 = std::numeric_limits<double>::infinity();
  // Narrows t0..t1 to the stretch inside one pair of window sides. With p 100, v 2, sides 0 and
  // 1000 and margin 11, t runs from -55.5 to 455.5, and a ray keeps its start at 0. A line
  // parallel to the sides and outside them empties the range, which later cuts cannot reopen.
  auto cut = [&](double p, double v, double lo, double hi) {
    if (v == 0) {
      if (p < lo - margin || p > hi + margin) t1 = t0 - 1;
      return;
    }
    double a = (lo - margin - p) / v, b = (hi + margin - p) / v;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
  };
  cut(p0.x, dx, low.x, high.x);
  cut(p0.y, dy, low.y, high.y);
  // A line seen end on has dx and dy both 0, so nothing bounds t and it is not drawn.
  if (!(t1 > t0) || !std::isfinite(t0) || !std::isfinite(t1)) return true;
  const GcGePoint3d line[2] = {base_ + d * t0, base_ + d * t1};
  wd->geometry().polyline(2, line);
  return true;
}
