/*
 * Finds a scale and position at which a frame's drawing area takes in a set of drawn objects, even
 * when that area is an L or another stepped shape. Entities are reduced to 2D points, block
 * contents being sampled in block coordinates and transformed on the way out; large point sets are
 * then thinned on a grid. The area is cut into upright rectangles, which are moved to a trial
 * position and enlarged step by step until the points are covered. Trial positions around the
 * given target compete, and the smallest scale wins. Sample_Selection_Outline runs the whole chain
 * and needs the drawing area and the frame turn to be set beforehand.
 */
#include "tools/frame_fitting.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <memory>

#include "core/bplot_cfg.h"
#include "core/input_monitor_state.h"
#include "core/window_watcher_state.h"
#include "foundations/drawing_helper.h"
#include "foundations/ucs_context.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "tools/frame_placing.h"
#include "tools/frame_templates.h"

namespace {

constexpr std::size_t kThin_From = 3000;
constexpr int kGrid = 100;
// At 2% growth per pass the scale passes 10000 times its start after 466 steps, so in
// Fit_Frame_Around_Points the limit normally ends a hopeless search before this cap does.
constexpr int kMost_Passes = 500;

bool Listed(const GcDbObjectIdArray& ids, GcDbObjectId id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void Add_Box(const GcDbExtents& box, std::vector<GcGePoint2d>& points) {
  const GcGePoint3d lo = box.minPoint(), hi = box.maxPoint();
  points.insert(points.end(), {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}});
}

bool Add_Extents(const GcDbEntity* entity, std::vector<GcGePoint2d>& points) {
  GcDbExtents box;
  if (entity->getGeomExtents(box) != Gcad::eOk) return false;
  Add_Box(box, points);
  return true;
}

// The class name is compared in upper case, so the spelling of the registered name does not
// matter. These classes are known by name alone, without their headers.
bool Is_Foreign_Text_Class(const GcDbEntity* entity) {
  const GcRxClass* kind = entity->isA();
  if (kind == nullptr) return false;
  std::wstring name = kind->dxfName();
  for (auto& c : name) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return name == L"TCH_TEXT" || name == L"TCH_MTEXT" || name == L"IAEC_TEXT" || name == L"IAEC_MTEXT";
}

// Declared ahead because Sample_In and Walk_Reference call each other for nested blocks. The path
// holds the blocks being walked at the moment, outermost first.
void Sample_In(const GcDbEntity* entity, std::vector<GcGePoint2d>& points, std::vector<GcDbObjectId>& path,
               bool in_block);

void Walk_Reference(const GcDbBlockReference* reference, std::vector<GcGePoint2d>& points,
                    std::vector<GcDbObjectId>& path) {
  // Contents are gathered separately in this block's own coordinates, so the block transform at
  // the end touches them once. A nested reference has by then already brought its points into this
  // block's coordinates.
  std::vector<GcGePoint2d> mine;
  std::vector<GcGePoint2d> boundary;
  bool enabled = false;
  // A clipped reference counts by the box of its visible part. If that box cannot be had, the
  // whole contents are walked instead.
  if (reference->Spatial_Clip(boundary, enabled)) {
    GcDbExtents clipped;
    if (G_Ucs_Context.Clip_Block_Extents(reference, clipped, true, true)) {
      // Measured already in place: no block transform applies to them.
      Add_Box(clipped, points);
      return;
    }
  }
  const GcDbObjectId block_id = reference->blockTableRecord();
  // A block already on the path contains itself, and walking it again would not end. The same
  // block placed twice side by side is still walked twice, since its id is popped after each walk.
  if (block_id.isNull() || std::find(path.begin(), path.end(), block_id) != path.end()) return;
  GcDbBlockTableRecord* block = nullptr;
  if (gcdbOpenObject(block, block_id, GcDb::kForRead) != Gcad::eOk) return;
  const GcDbObjectIdArray ids = block->Entities();
  block->close();
  path.push_back(block_id);
  for (const GcDbObjectId& id : ids) {
    GcDbEntity* entity = nullptr;
    if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) continue;
    const GcDbObjectId layer = entity->layerId();
    // A nested reference on a layer that is off is still entered, because its contents are judged
    // by their own layers; a frozen layer hides the reference with everything in it. These tests
    // apply to block contents, not to an entity sampled directly.
    const bool skipped =
        GcDbWipeout::cast(entity) != nullptr || entity->visibility() == GcDb::kInvisible ||
        Listed(G_Drawing_Helper.Frozen_Layer_Ids, layer) ||
        (GcDbBlockReference::cast(entity) == nullptr && Listed(G_Drawing_Helper.Off_Layer_Ids, layer)) ||
        GcDbDimension::cast(entity) != nullptr || GcDbProxyEntity::cast(entity) != nullptr;
    if (!skipped) Sample_In(entity, mine, path, true);
    entity->close();
  }
  path.pop_back();
  const GcGeMatrix3d transform = reference->blockTransform();
  for (const GcGePoint2d& p : mine) points.push_back(Point2d_Of(transform * Point3d_Of(p)));
}

// The order of the tests matters. Circles and ellipses are curves too, so they must be caught
// first to be measured by their box, which gives their extremes without sampling.
void Sample_In(const GcDbEntity* entity, std::vector<GcGePoint2d>& points, std::vector<GcDbObjectId>& path,
               bool in_block) {
  if (const auto* line = GcDbLine::cast(entity)) {
    points.push_back(Point2d_Of(line->startPoint()));
    points.push_back(Point2d_Of(line->endPoint()));
  } else if (GcDbCircle::cast(entity) != nullptr || GcDbEllipse::cast(entity) != nullptr) {
    (void)Add_Extents(entity, points);
  } else if (const auto* curve = GcDbCurve::cast(entity)) {
    double first = 0, last = 0;
    if (curve->getStartParam(first) == Gcad::eOk && curve->getEndParam(last) == Gcad::eOk)
      for (int i = 0; i <= 50; ++i) {
        GcGePoint3d p;
        if (curve->getPointAtParam(first + (last - first) * i / 50, p) == Gcad::eOk) points.push_back(Point2d_Of(p));
      }
    if (const auto* lw = GcDbPolyline::cast(entity)) {
      // Comparing i + 1 keeps the unsigned count from wrapping when the polyline has no vertices.
      for (unsigned i = 1; i + 1 < lw->numVerts(); ++i) {
        GcGePoint2d p;
        if (lw->getPointAt(i, p) == Gcad::eOk) points.push_back(p);
      }
    } else if (const auto* heavy = GcDb2dPolyline::cast(entity)) {
      std::vector<GcGePoint3d> vertices;
      std::vector<double> bulges;
      heavy->Vertices(vertices, bulges);
      for (const GcGePoint3d& p : vertices) points.push_back(Point2d_Of(p));
    }
  } else if (GcDbMText::cast(entity) != nullptr) {
    GcDbExtents box;
    if (G_Ucs_Context.Text_Extents(entity, box))
      Add_Box(box, points);
    else
      (void)Add_Extents(entity, points);
  } else if (const auto* reference = GcDbBlockReference::cast(entity)) {
    Walk_Reference(reference, points, path);
  } else {
    GcDbExtents box;
    if (entity->getGeomExtents(box) != Gcad::eOk) return;
    const GcGePoint3d lo = box.minPoint(), hi = box.maxPoint();
    // Other programs' texts inside blocks measure as a point here: they add nothing.
    if (in_block && hi.x - lo.x < 1e-9 && hi.y - lo.y < 1e-9 && Is_Foreign_Text_Class(entity)) return;
    Add_Box(box, points);
  }
}

// Borders count as inside, so a point on the line shared by two neighbouring rectangles is not
// lost between them.
bool Inside(const GcGePoint2d& p, const GcGePoint2d& lo, const GcGePoint2d& hi) {
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

}  // namespace

// Each pair of neighbouring x values makes a column, and the horizontal edges crossing it bound
// the rectangles there. For the L (0,0) (0,10) (4,10) (4,6) (10,6) (10,0) (0,0) the columns are 0
// to 4 and 4 to 10, giving (0,0)-(4,10) and (4,0)-(10,6).
Strip_Rectangles Strips_Of_Area(const std::vector<GcGePoint2d>& area, int turn) {
  Strip_Rectangles strips;
  // The comparisons here are exact, which relies on coordinates that share values exactly.
  // Analyse_Frame_Segments snaps them so; nearly equal x values would open sliver columns.
  std::vector<double> xs;
  for (const GcGePoint2d& p : area)
    if (std::find(xs.begin(), xs.end(), p.x) == xs.end()) xs.push_back(p.x);
  std::sort(xs.begin(), xs.end());
  std::vector<GcGePoint2d> refined;
  for (std::size_t i = 0; i + 1 < area.size(); ++i) {
    const GcGePoint2d a = area[i], b = area[i + 1];
    refined.push_back(a);
    if (a.x == b.x) continue;
    std::vector<double> between;
    for (double x : xs)
      if (x > std::min(a.x, b.x) && x < std::max(a.x, b.x)) between.push_back(x);
    // The cuts are reversed for an edge running left, so the refined outline keeps the direction
    // of the polygon.
    if (a.x > b.x) std::reverse(between.begin(), between.end());
    for (double x : between) refined.emplace_back(x, a.y);
  }
  if (!area.empty()) refined.push_back(area.back());
  for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
    const double a = xs[k], b = xs[k + 1];
    std::vector<double> ys;
    for (std::size_t i = 0; i + 1 < refined.size(); ++i) {
      const GcGePoint2d p = refined[i], q = refined[i + 1];
      const bool spans = (p.x == a && q.x == b) || (p.x == b && q.x == a);
      if (spans && std::find(ys.begin(), ys.end(), p.y) == ys.end()) ys.push_back(p.y);
    }
    std::sort(ys.begin(), ys.end());
    // Going up a column, each crossed edge switches between outside and inside, so the levels are
    // taken in pairs: 0, 3, 5, 10 give rectangles from 0 to 3 and from 5 to 10.
    for (std::size_t m = 0; m + 1 < ys.size(); m += 2) {
      strips.Lower.emplace_back(a, ys[m]);
      strips.Upper.emplace_back(b, ys[m + 1]);
    }
  }
  // After a turn the former corners are no longer lower-left and upper-right, so both are rebuilt:
  // (0,0)-(4,10) turned by +90 degrees becomes (-10,0)-(0,4).
  if (turn == 1 || turn == 2)
    for (std::size_t i = 0; i < strips.Lower.size(); ++i) {
      const GcGePoint2d p = Turn_Point(strips.Lower[i], turn), q = Turn_Point(strips.Upper[i], turn);
      strips.Lower[i] = {std::min(p.x, q.x), std::min(p.y, q.y)};
      strips.Upper[i] = {std::max(p.x, q.x), std::max(p.y, q.y)};
    }
  return strips;
}

// With a UCS active a transformed copy is measured, so that boxes lie along the UCS axes. If the
// copy cannot be made the entity adds no points.
void Sample_Entity_Outline(const GcDbEntity* entity, std::vector<GcGePoint2d>& points) {
  std::vector<GcDbObjectId> path;
  if (!G_Ucs_Context.Active) {
    Sample_In(entity, points, path, false);
    return;
  }
  GcDbEntity* copy = nullptr;
  if (entity->getTransformedCopy(G_Ucs_Context.World_To_Ucs, copy) != Gcad::eOk || copy == nullptr) return;
  // The copy does not belong to the drawing, so it has to be deleted here.
  std::unique_ptr<GcDbEntity> owned(copy);
  Sample_In(copy, points, path, false);
}

void Sample_Block_Outline(const GcDbBlockReference* reference, std::vector<GcGePoint2d>& points) {
  std::vector<GcDbObjectId> path;
  Walk_Reference(reference, points, path);
}

// A cell is dropped when its row has occupied cells on both sides and its column has them above
// and below. Kept cells keep their points unchanged, though the list is reordered by cell.
void Thin_Outline_Points(std::vector<GcGePoint2d>& points) {
  if (points.size() < kThin_From) return;
  double x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
  for (const GcGePoint2d& p : points) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  const double cw = (x1 - x0) / kGrid, ch = (y1 - y0) / kGrid;
  std::vector<std::vector<GcGePoint2d>> cells(kGrid * kGrid);
  std::vector<char> occupied(kGrid * kGrid, 0);
  // The point at the far border gives 100 and is clamped to cell 99. A zero size, when the points
  // share one x or y, puts them in cell 0 instead of dividing by zero.
  auto index = [](double offset, double size) {
    if (size <= 0) return 0;
    return std::clamp(static_cast<int>(offset / size), 0, kGrid - 1);
  };
  for (const GcGePoint2d& p : points) {
    const int c = index(p.x - x0, cw) * kGrid + index(p.y - y0, ch);
    cells[static_cast<std::size_t>(c)].push_back(p);
    occupied[static_cast<std::size_t>(c)] = 1;
  }
  auto busy = [&](int i, int j) { return occupied[static_cast<std::size_t>(i * kGrid + j)] != 0; };
  std::vector<GcGePoint2d> kept;
  for (int i = 0; i < kGrid; ++i)
    for (int j = 0; j < kGrid; ++j) {
      bool interior = i >= 2 && i <= kGrid - 3 && j >= 2 && j <= kGrid - 3;
      if (interior) {
        bool left = false, right = false, below = false, above = false;
        for (int k = 0; k < i && !left; ++k) left = busy(k, j);
        for (int k = i + 1; k < kGrid && !right; ++k) right = busy(k, j);
        for (int k = 0; k < j && !below; ++k) below = busy(i, k);
        for (int k = j + 1; k < kGrid && !above; ++k) above = busy(i, k);
        interior = left && right && below && above;
      }
      if (!interior) {
        const auto& cell = cells[static_cast<std::size_t>(i * kGrid + j)];
        kept.insert(kept.end(), cell.begin(), cell.end());
      }
    }
  points = std::move(kept);
}

// The strips are moved so that centre falls on target, then enlarged about target. On failure
// scale holds the last value tried, so callers pass a copy they can discard.
bool Search_Fit_Scale(double& scale, double limit, const Strip_Rectangles& strips,
                      const std::vector<GcGePoint2d>& points, const GcGePoint2d& centre, const GcGePoint2d& target) {
  if (points.empty()) return true;
  const GcGeVector2d shift = target - centre;
  std::vector<GcGePoint2d> lower, upper;
  for (std::size_t i = 0; i < strips.Lower.size(); ++i) {
    lower.push_back(strips.Lower[i] + shift);
    upper.push_back(strips.Upper[i] + shift);
  }
  std::vector<char> covered(points.size(), 0);
  std::size_t left = points.size();
  const bool whole_steps = G_BPlot_Cfg.Modulus_Choice >= 2;
  for (int pass = 0;; ++pass) {
    for (std::size_t r = 0; r < lower.size() && left > 0; ++r) {
      const GcGePoint2d lo = target + (lower[r] - target) * scale, hi = target + (upper[r] - target) * scale;
      for (std::size_t k = 0; k < points.size(); ++k)
        if (!covered[k] && Inside(points[k], lo, hi)) {
          covered[k] = 1;
          --left;
        }
    }
    if (left > 0) {
      scale *= 1.02;
      // Jumps close to the next modulus step instead of creeping there by 2%. With a step of 0.25
      // and Insert_Mode 2, a scale of 1 grows to 1.02, stepped 1.0302 snaps to 1.25, and 1.25 /
      // 1.01 gives about 1.2376. The maximum keeps the scale from shrinking when the snap rounds
      // down.
      if (whole_steps) {
        double stepped = scale * 1.01;
        (void)Snap_Scale_To_Modulus(stepped);
        scale = std::max(scale, stepped / 1.01);
      }
    }
    // The limit is tested before success, so a fit that merely equals it is refused. That lets the
    // offset search pass its best scale so far and hear about improvements alone.
    if (scale + 0.000001 > limit || pass >= kMost_Passes) return false;
    if (left == 0) return true;
  }
}

bool Try_Fit_At_Offset(double& scale, double limit, const Strip_Rectangles& strips,
                       const std::vector<GcGePoint2d>& points, const GcGePoint2d& centre, const GcGePoint2d& target) {
  return Search_Fit_Scale(scale, limit, strips, points, centre, target);
}

void Fit_Frame_Around_Points(double& estimate, const Strip_Rectangles& strips, const std::vector<GcGePoint2d>& points,
                             const GcGePoint2d& centre, GcGePoint2d& target) {
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  if (!points.empty()) G_Drawing_Helper.Bounds_Of_Points2d(points, x0, x1, y0, y1);
  // Offsets go in steps of a fiftieth of the points' extent, up to ten steps each way: for points
  // 500 wide, steps of 10 up to 100 either side.
  const double dx = (x1 - x0) / 50, dy = (y1 - y0) / 50;
  const double e = estimate;
  double best = e * 10000;
  GcGePoint2d best_target = target;
  double s = e;
  if (Search_Fit_Scale(s, e * 10000, strips, points, centre, target)) {
    best = s;
    if (best <= e + 0.00001) return;
  }
  for (int i = 0; i <= 10; ++i) {
    bool done = false;
    for (int j = 0; j <= 10 && !done; ++j) {
      if (i == 0 && j == 0) continue;
      // Mirrors the step pair without repeats: (2,3) tries (2,3), (2,-3), (-2,-3) and (-2,3),
      // while (2,0) tries (2,0) and (-2,0).
      std::vector<std::pair<int, int>> trials = {{i, j}};
      if (j != 0) trials.emplace_back(i, -j);
      if (i != 0) {
        if (j != 0) trials.emplace_back(-i, -j);
        trials.emplace_back(-i, j);
      }
      for (const auto& [a, b] : trials) {
        const GcGePoint2d at = target + GcGeVector2d(a * dx, b * dy);
        // Every offset starts from the estimate again, with the best scale so far as its limit, so
        // worse offsets are abandoned early.
        double found = e;
        if (Try_Fit_At_Offset(found, best, strips, points, centre, at) && found < best) {
          best = found;
          best_target = at;
        }
        // No trial can go below the estimate, so the row ends here; later rows stop after their
        // first trial for the same reason.
        if (best <= e + 0.00001) {
          done = true;
          break;
        }
      }
    }
  }
  if (best < e * 1000) {
    estimate = best;
    target = best_target;
  }
}

// Thinning comes before the fit because up to 441 positions each test the points against the
// strips over many passes. With no points, or with an empty drawing area, estimate and target stay
// as they were.
void Sample_Selection_Outline(double& estimate, GcDbObjectIdArray& ids, const GcGePoint2d& centre,
                              GcGePoint2d& target) {
  const Strip_Rectangles strips = Strips_Of_Area(G_Insert_Frame.Drawing_Area, G_Frame_Turn);
  std::vector<GcGePoint2d> points;
  for (const GcDbObjectId& id : ids) {
    GcDbEntity* entity = nullptr;
    if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) continue;
    Sample_Entity_Outline(entity, points);
    entity->close();
  }
  ids.clear();
  Thin_Outline_Points(points);
  Fit_Frame_Around_Points(estimate, strips, points, centre, target);
}
