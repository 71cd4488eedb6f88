/*
 * Decides how boxes and curves lie against a window, on x and y alone. The box tests first sort
 * each corner pair into a minimum and a maximum, and all their comparisons rely on that.
 * Curve_Crosses_Window reads a curve's points from the drawing, closes the entity, moves the
 * points into the window's view-aligned coordinates and hands each neighbouring pair to
 * Line_Cuts_Rectangle.
 */
#include "plot/dwg_boxes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundations/ucs_context.h"
#include "gcad/db/gcdb_entities.h"

namespace {

struct Box {
  double min_x, min_y, max_x, max_y;
};

Box Box_Of(const GcGePoint3d& a, const GcGePoint3d& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

bool Boxes_Overlap_Either(const GcGePoint3d& a1, const GcGePoint3d& a2, const GcGePoint3d& b1, const GcGePoint3d& b2,
                          double fraction) {
  const Box a = Box_Of(a1, a2);
  const Box b = Box_Of(b1, b2);
  const double low_x = std::max(a.min_x, b.min_x), high_x = std::min(a.max_x, b.max_x);
  const double low_y = std::max(a.min_y, b.min_y), high_y = std::min(a.max_y, b.max_y);
  if (low_x > high_x || low_y > high_y) return false;
  const double width = high_x - low_x, height = high_y - low_y;
  // Width and height must both pass against the same box. With fraction 0.01, a 10 by 10 box
  // reaching 0.05 in x into a 100 by 100 window fails both ways, as 0.05 is under 0.1 and under 1.
  // A box of no width passes in x with 0 >= 0, so upright lines can count.
  const bool of_a = width >= fraction * (a.max_x - a.min_x) && height >= fraction * (a.max_y - a.min_y);
  const bool of_b = width >= fraction * (b.max_x - b.min_x) && height >= fraction * (b.max_y - b.min_y);
  return of_a || of_b;
}

bool Box_Inside_Box(const GcGePoint3d& a1, const GcGePoint3d& a2, const GcGePoint3d& b1, const GcGePoint3d& b2) {
  constexpr double kTolerance = 1e-6;
  const Box a = Box_Of(a1, a2);
  const Box b = Box_Of(b1, b2);
  return b.min_x > a.min_x - kTolerance && a.max_x + kTolerance > b.max_x && b.min_y > a.min_y - kTolerance &&
         a.max_y + kTolerance > b.max_y;
}

bool Line_Cuts_Rectangle(const GcGePoint3d& p, const GcGePoint3d& q, const GcGePoint3d& c1, const GcGePoint3d& c2) {
  constexpr double kOn_Line = 1e-8;
  const double corners[4][2] = {{c1.x, c1.y}, {c1.x, c2.y}, {c2.x, c2.y}, {c2.x, c1.y}};
  const bool vertical = std::fabs(q.x - p.x) < 1e-6;
  const double x_line = (p.x + q.x) / 2;
  const double slope = vertical ? 0 : (q.y - p.y) / (q.x - p.x);
  const double offset = p.y - slope * p.x;
  bool above = false, below = false;
  for (const auto& corner : corners) {
    // The sign tells the side. Near-vertical lines are measured in x, as their slope would divide
    // by almost nothing. For the line y = x, the rectangle 2..4 by 1..3 gives -1 at (2,1) and 1 at
    // (2,3), so it is cut.
    const double side = vertical ? corner[0] - x_line : corner[1] - slope * corner[0] - offset;
    if (std::fabs(side) < kOn_Line) continue;
    (side > 0 ? above : below) = true;
  }
  return above && below;
}

bool Curve_Crosses_Window(GcDbObjectId entity, const GcGePoint3d& w1, const GcGePoint3d& w2) {
  GcDbEntity* opened = nullptr;
  if (gcdbOpenObject(opened, entity, GcDb::kForRead) != Gcad::eOk) return false;
  std::vector<GcGePoint3d> points;
  if (const auto* line = GcDbLine::cast(opened)) {
    points = {line->startPoint(), line->endPoint()};
  } else if (const auto* polyline = GcDbPolyline::cast(opened)) {
    for (unsigned int i = 0; i < polyline->numVerts(); ++i) {
      GcGePoint3d point;
      if (polyline->getPointAt(i, point) == Gcad::eOk) points.push_back(point);
    }
    // Repeating the first vertex makes the closing edge an ordinary pair for the loop below.
    if (polyline->isClosed() && points.size() >= 2) points.push_back(points.front());
  }
  opened->close();
  for (GcGePoint3d& point : points) G_Ucs_Context.To_Ucs(point);
  for (std::size_t i = 1; i < points.size(); ++i)
    if (Line_Cuts_Rectangle(points[i - 1], points[i], w1, w2)) return true;
  return false;
}
