// Removal of tiny, duplicate, nested and empty frames, and of candidates inside frames already found.
#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

#include "foundations/drawing_helper.h"
#include "foundations/ucs_context.h"
#include "frames/box_tree.h"
#include "frames/frame_markers.h"
#include "frames/frame_search.h"
#include "frames/frame_split.h"
#include "frames/point_tree.h"
#include "gcad/db/gcdb_object.h"

namespace {

constexpr std::size_t kPair_Limit = 1000;
// Splitting stops after this many levels, so frames that no cut separates cannot make the
// recursion run on; whatever is left is then checked as one list.
constexpr int kSplit_Depth = 5;

void Delete_Marked(Frame_List& list) {
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& f) { return f->Remove; }), list.end());
}

}  // namespace

// Returns true once p is marked, which tells the caller to stop trying others against it. A q
// already marked is passed over: a removed frame cannot remove another, so of two equal frames one
// stays.
bool Check_Nested_Pair(Plot_Drawing1& p, Plot_Drawing1& q) {
  if (&q == &p || q.Remove) return false;
  Plot_Drawing1::Check_Nested(p, q);
  return p.Remove;
}

// Only the qs whose box grown by their tolerance holds p's lower corner are tried, in order: Check_Nested leaves
// every other pair alone (the grown box is the very bound it tests).
void Check_Nested_Pairs(Frame_List& ps, Frame_List& qs) {
  // ps and qs may be the same list, so frames are only marked here and the caller deletes them.
  // Erasing during the loop would shift the places the tree refers to.
  std::vector<Box_Tree::Box> boxes;
  boxes.reserve(qs.size());
  for (std::size_t k = 0; k < qs.size(); ++k) {
    const Plot_Drawing1& q = *qs[k];
    const double t = q.Tolerance;
    boxes.push_back({q.Min_Corner.x - t, q.Min_Corner.y - t, q.Max_Corner.x + t, q.Max_Corner.y + t, k});
  }
  const Box_Tree tree(std::move(boxes));
  std::vector<std::size_t> near;
  for (auto& p : ps) {
    if (p->Remove) continue;
    near.clear();
    // A lower corner above the upper one may lie outside a box that holds the frame's bounds: try every q.
    if (p->Min_Corner.x <= p->Max_Corner.x && p->Min_Corner.y <= p->Max_Corner.y) {
      tree.Each_Holding(p->Min_Corner.x, p->Min_Corner.y, [&](std::size_t k) { near.push_back(k); });
      // The tree reports places in no set order; sorting brings back the list's order, on which it
      // depends which frame removes which.
      std::sort(near.begin(), near.end());
    } else {
      for (std::size_t k = 0; k < qs.size(); ++k) near.push_back(k);
    }
    for (const std::size_t k : near)
      if (Check_Nested_Pair(*p, *qs[k])) break;
  }
}

// Gives each frame without a tolerance one percent of its shorter side, 2.97 for 420 by 297, and
// drops it if that side is under 0.001. This must precede the nested check, which grows the boxes
// by the tolerance.
void Remove_Small_And_Nested(Frame_List& list, Nested_Pair_Check check) {
  for (auto it = list.begin(); it != list.end();) {
    Plot_Drawing1& f = **it;
    if (f.Tolerance <= 0) {
      const double a = std::min(f.Max_Corner.x - f.Min_Corner.x, f.Max_Corner.y - f.Min_Corner.y);
      if (a < 0.001) {
        it = list.erase(it);
        continue;
      }
      f.Tolerance = a * 0.01;
    }
    ++it;
  }
  Remove_Nested_Split(list, 0, check);
}

void Remove_Nested_Pairs(Frame_List& list, Nested_Pair_Check check) {
  check(list, list);
  Delete_Marked(list);
}

// Divides a long list at a cut and checks each side by itself. Frames the split assigns to neither
// side go to the middle, which is compared within itself and then with both sides. The survivors
// come back as left, right, middle, so the original order is not kept.
void Remove_Nested_Split(Frame_List& list, int depth, Nested_Pair_Check check) {
  if (list.size() <= kPair_Limit) {
    Remove_Nested_Pairs(list, check);
    return;
  }
  const Frame_Split split = Split_Of(list);
  Frame_List left, right, middle;
  for (auto& f : list) {
    const int side = split.Side_Of(f->Min_Corner, f->Max_Corner);
    (side < 0 ? left : side > 0 ? right : middle).push_back(std::move(f));
  }
  // Only emptied pointers are left after the moves; they must go before the list is filled again.
  list.clear();
  for (Frame_List* side : {&left, &right}) {
    if (side->size() > kPair_Limit && depth < kSplit_Depth)
      Remove_Nested_Split(*side, depth + 1, check);
    else
      Remove_Nested_Pairs(*side, check);
  }
  Remove_Nested_Pairs(middle, check);
  for (Frame_List* side : {&left, &right})
    for (auto& f : *side) list.push_back(std::move(f));
  // Pairs across the cut are examined only here. The check can mark frames of either list, so both
  // are purged.
  check(list, middle);
  Delete_Marked(list);
  Delete_Marked(middle);
  for (auto& f : middle) list.push_back(std::move(f));
}

// Drops consumed candidates from place first onwards, keeping the order of the rest; consumed ones
// before it stay. A first beyond the end removes nothing.
void Compact_Candidates(Candidate_List& candidates, std::size_t first) {
  auto from = candidates.begin() + static_cast<std::ptrdiff_t>(std::min(first, candidates.size()));
  candidates.erase(std::remove_if(from, candidates.end(), [](const auto& c) { return c->Consumed; }), candidates.end());
}

namespace {

bool Inside(const Plot_Drawing1& f, const Temp_Id& c) {
  return f.Inner_Box_Holds(c.Min_Corner.x, c.Min_Corner.y, c.Max_Corner.x, c.Max_Corner.y);
}

}  // namespace

// Indexes the lower corners by place in the list. Compacting the candidates shifts those places,
// so the tree has to be built anew afterwards.
Point_Tree Candidate_Corners(const Candidate_List& candidates) {
  std::vector<Point_Tree::Point> corners;
  corners.reserve(candidates.size());
  for (std::size_t k = 0; k < candidates.size(); ++k)
    corners.push_back({candidates[k]->Min_Corner.x, candidates[k]->Min_Corner.y, k, true});
  return Point_Tree(std::move(corners));
}

// Consumes the candidates that lie inside a frame and flags that frame as having content. A
// candidate goes to the first frame in the list that holds it, and later frames gain nothing from
// it. Those before from are left alone. The result tells whether anything was consumed, and so
// whether compacting is worthwhile.
bool Mark_Frame_Content(Frame_List& frames, Candidate_List& candidates, std::size_t from, const Point_Tree& corners) {
  // Which frame gets a candidate depends only on the frames' order, so the tree may be visited in any order.
  bool any = false;
  for (auto& f : frames) {
    f->Compute_Inner_Box();
    corners.Each_In(f->Inner_Min_X, f->Inner_Max_X, f->Inner_Min_Y, f->Inner_Max_Y, [&](const Point_Tree::Point& p) {
      Temp_Id& c = *candidates[p.place];
      // The tree vouches only for the lower corner; the whole box must fit as well.
      if (p.place >= from && !c.Consumed && Inside(*f, c)) {
        f->Has_Content = true;
        c.Consumed = any = true;
      }
    });
  }
  return any;
}

// True when a selection shows nothing but at most one marker. A single object that cannot be
// opened counts as content, so the frame is kept in doubt.
bool Only_Marker_Found(const GcDbObjectIdArray& ids) {
  if (ids.empty()) return true;
  if (ids.size() != 1) return false;
  GcDbObject* object = nullptr;
  if (gcdbOpenObject(object, ids[0], GcDb::kForRead) != Gcad::eOk) return false;
  const bool marker = Temp_PlotRec::desc() != nullptr && object->isA() == Temp_PlotRec::desc();
  object->close();
  return marker;
}

// Builds a zigzag of n + 1 strokes along the longer direction. From (0,0) to (90,30) with n = 3
// they lie at y = 0, 10, 20 and 30, eight points in all. A square gets upright strokes; n of 0 or
// less gives none.
void Fence_Points(const GcGePoint3d& p1, const GcGePoint3d& p2, int n, std::vector<GcGePoint3d>& points) {
  points.clear();
  if (n <= 0) return;
  const bool wide = std::fabs(p2.x - p1.x) > std::fabs(p2.y - p1.y);
  for (int i = 0; i <= n; ++i) {
    if (wide) {
      const double y = p1.y + i * (p2.y - p1.y) / n;
      points.emplace_back(p1.x, y, 0);
      points.emplace_back(p2.x, y, 0);
    } else {
      const double x = p1.x + i * (p2.x - p1.x) / n;
      points.emplace_back(x, p1.y, 0);
      points.emplace_back(x, p2.y, 0);
    }
  }
}

// Removes outline frames of kinds 0 and 1 in which nothing is found. Frames flagged by
// Mark_Frame_Content are not tested at all. The others stay if a viewport is centred in them or a
// fence meets more than a marker.
void Remove_Empty_Frames(Frame_List& list) {
  std::vector<Plot_Drawing1*> tested;
  GcDbExtents all;
  for (const auto& f : list) {
    if ((f->Kind == 0 || f->Kind == 1) && !f->Has_Content) {
      tested.push_back(f.get());
      all.addPoint(GcGePoint3d(f->Min_Corner.x, f->Min_Corner.y, 0));
      all.addPoint(GcGePoint3d(f->Max_Corner.x, f->Max_Corner.y, 0));
    }
  }
  if (tested.empty()) return;
  Ensure_Visible(all);
  // Frames found empty are deleted (and their markers erased) after the last fence: erasing a marker between
  // fences would make the drawing's index be built again for the next one. Until then the fences pass over
  // the markers of the frames found empty, as they would over erased ones.
  std::vector<Plot_Drawing1*> empty;
  std::set<GcDbObjectId> gone;
  const auto pass_over_gone = [&](GcDbObjectIdArray& ids) {
    if (!gone.empty()) std::erase_if(ids, [&](GcDbObjectId id) { return gone.count(id) != 0; });
  };
  for (Plot_Drawing1* f : tested) {
    GcDbObjectIdArray ids;
    bool keep = false;
    (void)G_Drawing_Helper.Fence_Select_Typed(L"ViewPort", ids,
                                              {GcGePoint3d(f->Min_Corner.x - 0.001, f->Min_Corner.y - 0.001, 0),
                                               GcGePoint3d(f->Max_Corner.x + 0.001, f->Max_Corner.y + 0.001, 0)});
    pass_over_gone(ids);
    for (const GcDbObjectId id : ids) {
      GcDbExtents e;
      G_Ucs_Context.Id_Extents(e, id);
      // A viewport may merely cross the frame's edge, so it counts only if its centre is strictly
      // inside.
      const GcGePoint3d c = G_Ucs_Context.Box_Centre(e);
      if (c.x > f->Min_Corner.x && c.x < f->Max_Corner.x && c.y > f->Min_Corner.y && c.y < f->Max_Corner.y) {
        keep = true;
        break;
      }
    }
    if (!keep) {
      const double x0 = std::min(f->Min_Corner.x, f->Max_Corner.x), x1 = std::max(f->Min_Corner.x, f->Max_Corner.x);
      const double y0 = std::min(f->Min_Corner.y, f->Max_Corner.y), y1 = std::max(f->Min_Corner.y, f->Max_Corner.y);
      // The fence keeps 2.5 percent away from each edge, 10 and 5 for a frame of 400 by 200, so as
      // not to meet the frame's own outline.
      const double g = 0.025 * (x1 - x0), h = 0.025 * (y1 - y0);
      // Fences of 4, 16 and 91 strokes: one that meets something spares the denser ones after it.
      for (int n : {3, 15, 90}) {
        std::vector<GcGePoint3d> points;
        Fence_Points({x0 + g, y0 + h, 0}, {x1 - g, y1 - h, 0}, n, points);
        (void)G_Drawing_Helper.Fence_Select(ids, points);
        // Must come before the count, or the marker of a frame already found empty would pass for
        // content.
        pass_over_gone(ids);
        if (!Only_Marker_Found(ids)) {
          keep = true;
          break;
        }
      }
    }
    if (!keep) {
      empty.push_back(f);
      if (!f->Marker.isNull()) gone.insert(f->Marker);
    }
  }
  if (empty.empty()) return;
  // Deleted in the order they were found, the others keeping theirs.
  std::unordered_map<const Plot_Drawing1*, std::size_t> place;
  // Resetting an entry leaves a null in its place, so these indices stay valid until the nulls are
  // erased together at the end.
  for (std::size_t k = 0; k < list.size(); ++k) place.emplace(list[k].get(), k);
  for (const Plot_Drawing1* f : empty)
    if (const auto at = place.find(f); at != place.end()) list[at->second].reset();
  std::erase(list, nullptr);
}
