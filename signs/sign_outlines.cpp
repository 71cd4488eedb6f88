// Signature outlines built from the closed boundary curves a user picks in the drawing.
#include "signs/sign_outlines.h"

#include <cmath>
#include <memory>

#include "foundations/drawing_helper.h"
#include "foundations/progress_window.h"
#include "gcad/ads/gcads.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_region.h"
#include "signs/sign_entities.h"
#include "signs/sign_libraries.h"

namespace {

// The builders' own tolerance: the host's global one stays as later code expects it.
constexpr double kTolerance = 1e-5;
// Signatures are enlarged until width plus height reach this.
constexpr double kLeast_Size = 200;
// Above this many segments the merge shows its progress.
constexpr std::size_t kMerge_Progress_From = 1000;

// Segments no longer than the point tolerance are dropped, so everything in the list has a
// direction. Merge_Collinear_Lines relies on that when it normalises b - a.
void Add_Segment(Sign_Segment_List& list, const GcGeTol& tol, const GcGePoint3d& a, const GcGePoint3d& b) {
  if (a.distanceTo(b) > tol.equalPoint()) list.emplace_back(a, b);
}

// Pieces of an explode and regions belong to no database: deleted on every way out.
struct Piece_Deleter {
  void operator()(GcDbEntity* entity) const { delete entity; }
};
using Piece = std::unique_ptr<GcDbEntity, Piece_Deleter>;
// Picked entities are opened for read and closed again.
struct Closer {
  void operator()(GcDbEntity* entity) const { entity->close(); }
};
using Opened = std::unique_ptr<GcDbEntity, Closer>;

}  // namespace

void Add_Line_Segment(Sign_Segment_List& list, const GcGeTol& tol, const GcDbLine& line) {
  Add_Segment(list, tol, line.startPoint(), line.endPoint());
}

// Explodes the polyline only to learn whether it holds anything but lines. If it does, each piece
// goes to the line or the curve function; otherwise the segments come from the vertices, which is
// also the path when the explode yields nothing.
void Add_Polyline_Segments(Sign_Segment_List& list, const GcGeTol& tol, double step, const GcDbPolyline& polyline) {
  const unsigned int count = polyline.numVerts();
  if (count < 2) return;
  GcDbVoidPtrArray exploded;
  (void)polyline.explode(exploded);
  std::vector<Piece> pieces;
  bool arcs = false;
  for (void* item : exploded) {
    pieces.emplace_back(static_cast<GcDbEntity*>(static_cast<GcDbObject*>(item)));
    if (GcDbLine::cast(pieces.back().get()) == nullptr) arcs = true;
  }
  if (arcs) {
    for (const Piece& piece : pieces) {
      if (const GcDbLine* line = GcDbLine::cast(piece.get()))
        Add_Line_Segment(list, tol, *line);
      else if (const GcDbCurve* curve = GcDbCurve::cast(piece.get()))
        Add_Curve_Segments(list, tol, step, *curve);
    }
    return;
  }
  std::vector<GcGePoint3d> vertices;
  for (unsigned int i = 0; i < count; ++i) {
    GcGePoint3d p;
    (void)polyline.getPointAtParam(i, p);
    vertices.push_back(p);
  }
  // The closing edge is added only from three vertices on; with two it would run back over the one
  // segment already there.
  if (polyline.isClosed() && count > 2) vertices.push_back(vertices.front());
  GcGePoint3d previous = vertices.front();
  for (std::size_t i = 1; i < vertices.size(); ++i) {
    const bool last = i + 1 == vertices.size();
    // While a vertex is skipped, previous stays where it was, so a run of tiny steps is measured
    // from one point and becomes a segment once it has moved beyond the tolerance.
    if (vertices[i].distanceTo(previous) <= tol.equalPoint() && !last) continue;
    Add_Segment(list, tol, previous, vertices[i]);
    previous = vertices[i];
  }
}

void Add_Spline_Segments(Sign_Segment_List& list, const GcGeTol& tol, double step, const GcDbSpline& spline) {
  double start = 0, end = 0, length = 0;
  if (spline.getStartParam(start) != Gcad::eOk || spline.getEndParam(end) != Gcad::eOk ||
      spline.getDistAtParam(end, length) != Gcad::eOk)
    return;
  // A flat pick (one straight spline) has no step: its control points alone decide.
  const double by_length = step > 0 ? length / step : 0;
  // At least one chord per control point, more when the length asks for it: length 100 at step 2
  // with 8 control points gives 50 chords. The cap of 1e6 keeps the cast to int in range. Chords
  // are equal in parameter, not in length.
  const int n = static_cast<int>(std::max(static_cast<double>(spline.numControlPoints()), std::min(by_length, 1e6)));
  if (n <= 0) return;
  GcGePoint3d previous;
  (void)spline.getPointAtParam(start, previous);
  for (int i = 1; i <= n; ++i) {
    GcGePoint3d p;
    (void)spline.getPointAtParam(start + i * (end - start) / n, p);
    Add_Segment(list, tol, previous, p);
    previous = p;
  }
}

void Add_Curve_Segments(Sign_Segment_List& list, const GcGeTol& tol, double step, const GcDbCurve& curve) {
  double start = 0, end = 0, length = 0;
  if (curve.getStartParam(start) != Gcad::eOk || curve.getEndParam(end) != Gcad::eOk ||
      curve.getDistAtParam(end, length) != Gcad::eOk)
    return;
  GcGePoint3d first, last;
  (void)curve.getPointAtParam(start, first);
  (void)curve.getPointAtParam(end, last);
  if (first == last && !curve.isClosed()) return;
  const double c = step > 0 ? std::min(length / step, 1e6) : 5;
  int n = std::max(static_cast<int>(c), 2);
  // A closed curve needs enough chords to enclose an area; two would run out and back on the same
  // line. A circle of length 10 at step 2 would get 5 chords and is raised to 12.
  if (curve.isClosed()) n = std::max(n, 12);
  for (int i = 0; i < n; ++i) {
    GcGePoint3d a, b;
    (void)curve.getPointAtParam(start + i * (end - start) / n, a);
    (void)curve.getPointAtParam(start + (i + 1) * (end - start) / n, b);
    Add_Segment(list, tol, a, b);
  }
}

// Replaces two segments on one line that touch or overlap by a single one, comparing each segment
// with all later ones. The list is changed in place, and the cost grows at least with the square
// of its size when little merges.
void Merge_Collinear_Lines(Sign_Segment_List& list, const GcGeTol& tol) {
  const std::size_t before = list.size();
  const bool progress = before > kMerge_Progress_From;
  if (progress) Open_Progress(L"签名边界直线整理......", static_cast<int>(before), 1);
  // An end that coincides with a gives a vector too short to have a direction; u stands in for it,
  // so the shared end counts as lying on the line.
  const auto direction = [](const GcGeVector3d& v, const GcGeVector3d& u) {
    return (v.length() < 1e-6 ? u : v).normal();
  };
  for (std::size_t j = 0; j < list.size(); ++j) {
    if (progress) Progress_Step();
    for (std::size_t k = j + 1; k < list.size(); ++k) {
      const GcGePoint3d a = list[j].first, b = list[j].second;
      const GcGePoint3d c = list[k].first, d = list[k].second;
      const GcGeVector3d u = (b - a).normal();
      if (!direction(c - a, u).isParallelTo(u, tol.equalVector()) ||
          !direction(d - a, u).isParallelTo(u, tol.equalVector()))
        continue;
      // The farthest pair of the four ends; a later pair wins only when strictly farther.
      const Sign_Segment pairs[] = {{a, c}, {a, d}, {b, c}, {b, d}, {a, b}, {c, d}};
      Sign_Segment farthest = pairs[0];
      for (const Sign_Segment& pair : pairs)
        if (pair.first.distanceTo(pair.second) > farthest.first.distanceTo(farthest.second)) farthest = pair;
      // A span longer than both lengths together means a gap between them. 0-10 and 10-15 span 15
      // = 10 + 5 and merge; 0-10 and 12-15 span 15 but measure only 13, so they stay apart.
      if (farthest.first.distanceTo(farthest.second) > a.distanceTo(b) + c.distanceTo(d) + kTolerance) continue;
      list[j] = farthest;
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
      k = j;  // the scan of later segments starts again for the grown segment
    }
  }
  if (list.size() < before)
    gcutPrintf(L"\n签名图形中原来的%d条直线被合并为%d条直线\n", static_cast<int>(before),
               static_cast<int>(list.size()));
}

// Takes the first segment and extends its far end through the list until it returns to the start.
// The list ends empty: closed chains go to loops, and the first segment of each failed chain goes
// to starts. The gap must be smaller than every segment's length, or a lone segment would already
// count as closed.
void Chain_Segments(Sign_Segment_List& list, Sign_Segment_List& starts, std::vector<Sign_Loop>& loops, double gap) {
  while (!list.empty()) {
    const Sign_Segment start = list.front();
    list.erase(list.begin());
    starts.push_back(start);
    Sign_Loop chain{start.first, start.second};
    const GcGePoint3d first = start.first;
    GcGePoint3d last = start.second;
    Sign_Segment_List own;
    std::size_t i = 0;
    while (i < list.size()) {
      const auto [a, b] = list[i];
      bool grew = false;
      if (last.distanceTo(a) < gap) {
        chain.push_back(b);
        last = b;
        grew = true;
      } else if (last.distanceTo(b) < gap) {
        chain.push_back(a);
        last = a;
        grew = true;
      }
      if (last.distanceTo(first) < gap) {
        own.push_back(list[i]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
      if (grew) {
        own.push_back(list[i]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        // The end has moved, so segments passed over earlier may fit now and the search begins
        // again.
        i = 0;
        continue;
      }
      ++i;
    }
    if (last.distanceTo(first) < gap) {
      // The last point may be off by up to the gap; it is set to the first so that the loop closes
      // exactly.
      chain.back() = first;
      loops.push_back(std::move(chain));
      starts.pop_back();
    } else {
      // Only the starting segment is given up. The others return to the list for another chain,
      // and since each round removes one segment for good, the outer loop ends.
      list.insert(list.end(), own.begin(), own.end());
    }
  }
}

namespace {

using Region = std::unique_ptr<GcDbRegion, Piece_Deleter>;

// One region per loop, in loop order; a loop that makes none leaves the list.
std::vector<Region> Make_Loop_Regions(std::vector<Sign_Loop>& loops) {
  std::vector<Region> regions;
  for (std::size_t i = 0; i < loops.size();) {
    GcDbPolyline line;
    for (const GcGePoint3d& p : loops[i]) (void)line.addVertexAt(line.numVerts(), GcGePoint2d(p.x, p.y));
    line.setClosed(true);
    GcDbVoidPtrArray curves{&line}, made;
    (void)GcDbRegion::createFromCurves(curves, made);
    std::vector<Region> owned;
    for (void* item : made) owned.emplace_back(static_cast<GcDbRegion*>(static_cast<GcDbObject*>(item)));
    if (owned.empty()) {
      // The loop goes together with its missing region, so that regions[i] keeps belonging to
      // loops[i]; Build_Sign_Loops uses one index for both.
      loops.erase(loops.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    regions.push_back(std::move(owned.front()));
    ++i;
  }
  return regions;
}

// Subtraction alters the regions it works on, so each candidate outline starts from fresh copies
// and the originals stay intact.
std::vector<Region> Copy_Regions(const std::vector<Region>& regions) {
  std::vector<Region> copies;
  for (const Region& region : regions) copies.emplace_back(static_cast<GcDbRegion*>(region->clone()));
  return copies;
}

double Area_Of(const GcDbRegion& region) {
  double area = 0;
  (void)region.getArea(area);
  return area;
}

}  // namespace

// Sorts the loops into outer outlines and holes by subtracting regions, then makes the points
// relative to (cx, cy). It appends to the record's outlines and shifts all of them, so the caller
// has to clear old ones first.
bool Build_Sign_Loops(KV_Sign& record, std::vector<Sign_Loop>& loops, double cx, double cy) {
  const std::vector<Region> regions = Make_Loop_Regions(loops);
  if (regions.empty()) {
    gcutPrintf(L"\n签名边线不封闭或签名边线不在X-Y平面内!\n");
    return false;
  }
  Open_Progress(L"签名边界计算......", static_cast<int>(loops.size()), 1);
  std::vector<bool> used(loops.size(), false);
  for (std::size_t i = 0; i < loops.size(); ++i) {
    Progress_Step();
    if (used[i]) continue;
    std::vector<Region> copies = Copy_Regions(regions);
    double area = Area_Of(*copies[i]);
    CTypedOwningArray<MyShape> group;
    std::vector<std::size_t> members{i};
    group.Add(MyShape::From_Points(1, loops[i]));
    // The scan starts at 0, not after i, because an earlier loop that was found to lie inside
    // another is still unused and may be a hole of this one.
    for (std::size_t j = 0; j < loops.size(); ++j) {
      if (j == i || used[j]) continue;
      // A failed subtraction may leave the region altered; this copy restores it and loop j is
      // passed over.
      Region before(static_cast<GcDbRegion*>(copies[i]->clone()));
      if (copies[i]->booleanOper(GcDb::kBoolSubtract, copies[j].get()) != Gcad::eOk) {
        copies[i] = std::move(before);
        continue;
      }
      const double left = Area_Of(*copies[i]);
      // Only a loop that takes area away is a hole. A 10 by 10 outline with a 2 by 2 loop inside
      // drops from 100 to 96; a loop beside it leaves 100, and the margin absorbs rounding.
      if (!(left < area - 1e-9)) continue;
      area = left;
      if (area <= 0) break;
      group.Add(MyShape::From_Points(0, loops[j]));
      members.push_back(j);
    }
    if (area <= 0) continue;  // loop i lies inside another loop: it becomes that loop's hole
    while (!group.IsEmpty()) record.Outlines.Add(group.Detach_At(0));
    // Loops are marked only once the group is accepted, so a group dropped for having no area left
    // leaves its members free for the outline around them.
    for (std::size_t m : members) used[m] = true;
  }
  for (MyShape* shape : record.Outlines) {
    for (double& x : shape->Xs) x -= cx;
    for (double& y : shape->Ys) y -= cy;
  }
  // An entity files its counts in 16 bits: a signature beyond them is never stored.
  if (!Sign_Fits_Entity(record)) {
    record.Clear_Shapes();
    return false;
  }
  return true;
}

namespace {

// The steps after the pick: segments, loops, size, outer outlines and holes.
bool Make_Sign_Outlines(KV_Sign& record, const GcDbObjectIdArray& ids) {
  GcGeTol tol;
  tol.setEqualPoint(kTolerance);
  tol.setEqualVector(kTolerance);
  // Only curves count, here and below.
  std::vector<Opened> curves;
  GcDbExtents box;
  for (const GcDbObjectId& id : ids) {
    GcDbEntity* entity = nullptr;
    if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) continue;
    Opened opened(entity);
    if (GcDbCurve::cast(entity) == nullptr) continue;
    GcDbExtents extents;
    if (entity->getGeomExtents(extents) == Gcad::eOk) box.addExt(extents);
    curves.push_back(std::move(opened));
  }
  // A fiftieth of the smaller side of the common box: 200 by 100 gives a step of 2.
  const double step =
      box.isEmpty() ? 0 : std::min(box.maxPoint().x - box.minPoint().x, box.maxPoint().y - box.minPoint().y) / 50;
  Sign_Segment_List segments;
  for (const Opened& piece : curves) {
    if (const GcDbLine* line = GcDbLine::cast(piece.get()))
      Add_Line_Segment(segments, tol, *line);
    else if (const GcDbPolyline* polyline = GcDbPolyline::cast(piece.get()))
      Add_Polyline_Segments(segments, tol, step, *polyline);
    else if (const GcDbSpline* spline = GcDbSpline::cast(piece.get()))
      Add_Spline_Segments(segments, tol, step, *spline);
    else
      Add_Curve_Segments(segments, tol, step, *GcDbCurve::cast(piece.get()));
  }
  // The segments hold their own points, so the entities are closed before the long calculations
  // start.
  curves.clear();
  Merge_Collinear_Lines(segments, tol);
  std::vector<Sign_Loop> loops;
  Sign_Segment_List starts;
  Chain_Segments(segments, starts, loops, tol.equalPoint());
  // The first pass joined only ends that meet within the tolerance. What it could not close is in
  // starts and gets a second pass with a wider gap.
  segments.insert(segments.end(), starts.begin(), starts.end());
  starts.clear();
  double shortest = 1e8;
  for (const Sign_Segment& s : segments) shortest = std::min(shortest, s.first.distanceTo(s.second));
  // A fifth of the shortest segment bridges small drawing gaps yet stays below every segment's
  // length, as Chain_Segments needs: with a shortest segment of 10, ends less than 2 apart are
  // joined.
  Chain_Segments(segments, starts, loops, shortest / 5);
  std::vector<GcGePoint3d> all;
  for (const Sign_Loop& loop : loops) all.insert(all.end(), loop.begin(), loop.end());
  GcGePoint3d centre;
  G_Drawing_Helper.Size_Of_Points3d(all, record.Width, record.Height, centre);
  // Signatures are only enlarged, never reduced.
  if (record.Width + record.Height > 0) {
    // A signature 30 wide and 20 high gets e = 200 / 50 = 4 and becomes 120 by 80. The points are
    // scaled about the centre, so that centre still holds for Build_Sign_Loops.
    const double e = kLeast_Size / (record.Width + record.Height);
    if (e > 1) {
      record.Width *= e;
      record.Height *= e;
      for (Sign_Loop& loop : loops)
        for (GcGePoint3d& p : loop) p = centre + (p - centre) * e;
    }
  }
  record.Clear_Shapes();
  const bool made = Build_Sign_Loops(record, loops, centre.x, centre.y);
  Close_Progress();
  return made;
}

}  // namespace

// A selection that fails leaves the record untouched. After a failed build its former outlines are
// gone and its width and height may have changed.
bool Pick_Sign_Outline(KV_Sign& record) {
  GcDbObjectIdArray ids;
  if (!G_Drawing_Helper.Select(L"\n选择形成签名的边界线：", ids, false, false)) return false;
  return Make_Sign_Outlines(record, ids);
}
