// Rectangles closed by loose lines and polyline sides.
#include <algorithm>
#include <cmath>
#include <optional>

#include "foundations/progress_window.h"
#include "foundations/sorting.h"
#include "foundations/ucs_context.h"
#include "frames/box_tree.h"
#include "frames/frame_search.h"
#include "frames/frame_split.h"
#include "frames/rectangle_scan.h"
#include "frames/segment_tree.h"
#include "gcad/db/gcdb_entities.h"

using rectangle_scan::Delete_Removed;
using rectangle_scan::Near;
using rectangle_scan::Raw;
using rectangle_scan::Raw_Lines;

namespace {

constexpr std::size_t kFrame_Split = 300;
constexpr std::size_t kSegment_Split = 3000;

bool Holds(const Plot_Drawing1& f, const Temp_Line& s) {
  return f.Inner_Box_Holds(s.Start.x, s.Start.y, s.End.x, s.End.y);
}

}  // namespace

namespace rectangle_scan {

void Delete_Removed(Segment_List& list, std::size_t first) {
  auto keep = list.begin() + static_cast<std::ptrdiff_t>(std::min(first, list.size()));
  list.erase(std::remove_if(keep, list.end(), [](const auto& s) { return s->Removed; }), list.end());
}

Raw_Lines Raw(const Segment_List& list) {
  Raw_Lines raw;
  raw.reserve(list.size());
  for (const auto& s : list) raw.push_back(s.get());
  return raw;
}

void Sort_Owned(Segment_List& list, int key) {
  Raw_Lines raw = Raw(list);
  Sort_Lines_By_Start(raw, 0, static_cast<std::ptrdiff_t>(raw.size()) - 1, key);
  // The sorted pointers take over ownership in place; nothing between release and reset can fail.
  for (auto& s : list) (void)s.release();
  for (std::size_t k = 0; k < raw.size(); ++k) list[k].reset(raw[k]);
}

}  // namespace rectangle_scan

void Add_Line_Segment(GcDbObjectId entity, GcGePoint3d p1, GcGePoint3d p2, Segment_List& h, Segment_List& v) {
  G_Ucs_Context.To_Ucs(p1);
  G_Ucs_Context.To_Ucs(p2);
  const double dx = std::fabs(p2.x - p1.x), dy = std::fabs(p2.y - p1.y), t = (dx + dy) / 1000;
  const GcGePoint2d a(p1.x, p1.y), b(p2.x, p2.y);
  if (dy < t)
    h.push_back(p2.x > p1.x ? std::make_unique<Temp_Line>(entity, a, b) : std::make_unique<Temp_Line>(entity, b, a));
  else if (dx < t)
    v.push_back(p2.y > p1.y ? std::make_unique<Temp_Line>(entity, a, b) : std::make_unique<Temp_Line>(entity, b, a));
}

void Compact_Lines(Segment_List& segments, std::size_t first) { Delete_Removed(segments, first); }

void Drop_Lines_In_Frames(const Frame_Refs& frames, Segment_List& segments) {
  // The first frame in order of those whose inner box holds the segment's start, and so perhaps all of it.
  std::vector<Box_Tree::Box> boxes;
  boxes.reserve(frames.size());
  for (std::size_t k = 0; k < frames.size(); ++k) {
    const Plot_Drawing1& f = *frames[k];
    boxes.push_back({f.Inner_Min_X, f.Inner_Min_Y, f.Inner_Max_X, f.Inner_Max_Y, k});
  }
  const Box_Tree tree(std::move(boxes));
  bool any = false;
  for (const auto& s : segments) {
    std::size_t first = frames.size();
    tree.Each_Holding(s->Start.x, s->Start.y, [&](std::size_t k) {
      if (k < first && Holds(*frames[k], *s)) first = k;
    });
    if (first < frames.size()) {
      frames[first]->Has_Content = true;
      s->Removed = any = true;
    }
  }
  if (any) Compact_Lines(segments, 0);
}

void Remove_Lines_In_Frames(Frame_Refs& frames, Segment_List& segments, int depth, Line_Drop drop) {
  if (frames.size() <= kFrame_Split || segments.size() <= kSegment_Split) {
    drop(frames, segments);
    frames.clear();
    return;
  }
  const Frame_Split split = Split_Of(frames);
  Frame_Refs left_f, right_f, mid_f;
  for (Plot_Drawing1* f : frames) {
    const int side = split.Side_Of(f->Min_Corner, f->Max_Corner);
    (side < 0 ? left_f : side > 0 ? right_f : mid_f).push_back(f);
  }
  Segment_List left_s, right_s, mid_s;
  for (auto& s : segments) {
    const int side = split.Side_Of(s->Start, s->End);
    (side < 0 ? left_s : side > 0 ? right_s : mid_s).push_back(std::move(s));
  }
  frames.clear();
  segments.clear();
  for (auto* side : {&left_f, &right_f}) {
    Segment_List& s = side == &left_f ? left_s : right_s;
    if (s.size() > kSegment_Split && depth <= 4)
      Remove_Lines_In_Frames(*side, s, depth + 1, drop);
    else
      drop(*side, s);
  }
  drop(mid_f, mid_s);
  drop(mid_f, left_s);
  drop(mid_f, right_s);
  for (Segment_List* part : {&left_s, &right_s, &mid_s})
    for (auto& s : *part) segments.push_back(std::move(s));
}

void Collect_Loose_Lines(Frame_List& frames, const Candidate_List& a, Segment_List& h, Segment_List& v) {
  for (const auto& f : frames) f->Compute_Inner_Box();
  for (const auto& candidate : a) {
    GcDbEntity* entity = nullptr;
    if (gcdbOpenObject(entity, candidate->Entity, GcDb::kForRead) != Gcad::eOk) continue;
    if (const GcDbLine* line = As_Line(entity)) {
      if (line->startPoint().distanceTo(line->endPoint()) > 1e-5)
        Add_Line_Segment(candidate->Entity, line->startPoint(), line->endPoint(), h, v);
    } else {
      std::vector<GcGePoint3d> points;
      const auto* lw = GcDbPolyline::cast(entity);
      const auto* p3d = GcDb3dPolyline::cast(entity);
      const auto* p2d = p3d || GcDbPolygonMesh::cast(entity) ? nullptr : GcDb2dPolyline::cast(entity);
      if ((lw || p2d || p3d) && Collect_Pline_Vertices(points, lw, p2d, p3d))
        for (std::size_t k = 0; k + 1 < points.size(); ++k)
          Add_Line_Segment(candidate->Entity, points[k], points[k + 1], h, v);
    }
    entity->close();
  }
  Frame_Refs refs;
  for (const auto& f : frames) refs.push_back(f.get());
  Frame_Refs copy = refs;
  Remove_Lines_In_Frames(copy, h, 0);
  copy = refs;
  Remove_Lines_In_Frames(copy, v, 0);
}

namespace {

using rectangle_scan::Key;

// A walk through the tree of the list's end points (built from the list as it stands, so ranks are
// places): only the segments with an end near p can match. The walk's start, `from` places past `floor`, is
// looked for only when some segment is near; a segment from there on is within the walk while its start
// stays within the limit, the list being sorted.
template <class From, class Match>
std::ptrdiff_t Walk(const Raw_Lines& list, const Segment_Tree& tree, const GcGePoint2d& p, double t,
                    std::ptrdiff_t floor, From from, double limit, int key, Match match,
                    std::vector<std::size_t>& near) {
  tree.Near(p, t, static_cast<std::size_t>(floor), list.size(), false, near);
  if (near.empty()) return -1;
  const std::size_t first = static_cast<std::size_t>(std::max(floor, from()));
  for (const std::size_t k : near) {
    if (k < first) continue;
    if (Key(list[k], key) > limit) break;
    if (match(*list[k])) return static_cast<std::ptrdiff_t>(k);
  }
  return -1;
}

// The trees of both lists for the rectangle scan. Horizontals stay in their list until the scan ends, so a
// horizontal's rank is its place; the verticals' list is kept compact for the coarse search, with the rank of
// each of its segments beside it.
struct Scan_Index {
  std::optional<Segment_Tree> h, v;
  std::vector<std::size_t> v_ranks;
  std::vector<std::size_t> near, lefts, rights, tops;

  // The rank at that place of the verticals' list; past its end, past every rank.
  std::size_t V_Rank(std::ptrdiff_t k) const {
    return k < static_cast<std::ptrdiff_t>(v_ranks.size()) ? v_ranks[static_cast<std::size_t>(k)] : v->Size();
  }
  // The verticals of a side walk whose start lies within w of p, by rank: from the place the coarse search
  // finds for `from_x` (looked for only when some vertical starts near p) while their start x stays within
  // the limit, and before the last vertical unless `to_end`.
  void Sides(const Raw_Lines& vr, const GcGePoint2d& p, double w, double from_x, double limit, bool to_end,
             std::vector<std::size_t>& out) {
    out.clear();
    v->Near(p, w, 0, v->Size(), true, near);
    for (const std::size_t r : near)
      if (Near(v->Line(r)->Start, p, w)) out.push_back(r);
    if (out.empty()) return;
    const std::size_t first = V_Rank(Find_Line_By_X(vr, from_x));
    const std::size_t last = to_end || v_ranks.empty() ? v->Size() : v_ranks.back();
    out.erase(std::remove_if(out.begin(), out.end(),
                             [&](std::size_t r) { return r < first || r >= last || v->Line(r)->Start.x > limit; }),
              out.end());
  }
  // Drops the forgotten verticals from the list and their ranks.
  void Compact_Verticals(Raw_Lines& vr) {
    std::size_t kept = 0;
    for (std::size_t k = 0; k < vr.size(); ++k) {
      if (v->Line(v_ranks[k]) == nullptr) continue;
      vr[kept] = vr[k];
      v_ranks[kept++] = v_ranks[k];
    }
    vr.resize(kept);
    v_ranks.resize(kept);
  }
};

// Drop_Lines_In_Found through the trees: a frame visits only the segments starting in its inner box. The
// segments stay in their lists, marked removed and forgotten by the trees; horizontals count from place
// `first` on. True when a vertical went.
bool Drop_Lines_In_Found(std::size_t first, Frame_List& found, Scan_Index& index) {
  for (const auto& f : found) f->Compute_Inner_Box();
  std::vector<std::size_t> h_gone, v_gone;
  for (const auto& f : found) {
    bool removed = false;
    const auto drop = [&](Segment_Tree& tree, std::size_t from, std::vector<std::size_t>& gone) {
      tree.Each_In(f->Inner_Min_X, f->Inner_Max_X, f->Inner_Min_Y, f->Inner_Max_Y, true, [&](std::size_t r) {
        Temp_Line& s = *tree.Line(r);
        if (r >= from && !s.Removed && Holds(*f, s)) {
          s.Removed = removed = true;
          gone.push_back(r);
        }
      });
    };
    drop(*index.h, first, h_gone);
    drop(*index.v, 0, v_gone);
    if (removed) f->Has_Content = true;
  }
  for (const std::size_t r : h_gone) index.h->Forget(r);
  for (const std::size_t r : v_gone) index.v->Forget(r);
  return !v_gone.empty();
}

// The rectangle scan's search through the trees (frames/rectangle_scan.h): dropped horizontals stay in their
// list until the scan ends, forgotten by the tree.
class Tree_Search {
 public:
  void Verticals(const Raw_Lines& vr) { index_.v.emplace(vr, true); }
  void Horizontals(const Raw_Lines& hr) { index_.h.emplace(hr, true); }
  template <class From, class Match>
  std::ptrdiff_t Walk(const Raw_Lines& list, int key, const GcGePoint2d& end, double t, std::ptrdiff_t floor, From from,
                      double limit, Match match) {
    return ::Walk(list, key == 0 ? *index_.v : *index_.h, end, t, floor, from, limit, key, match, index_.near);
  }
  void Vertical_Dropped(std::size_t i) { index_.v->Forget(i); }
  void Vertical_Kept(std::size_t i) { index_.v_ranks.push_back(i); }

  // A top needs a left side starting at B's start and ending at its own start, so only the horizontals starting
  // near the upper ends of those sides are tried, in their order.
  template <class Partners, class Add>
  void Tops(const Segment_List& h, std::size_t i, const Raw_Lines& vr, double w, Partners partners, Add add) {
    const Temp_Line& b = *h[i];
    Scan_Index& index = index_;
    index.Sides(vr, b.Start, w, b.Start.x - w, b.Start.x + w, false, index.lefts);
    index.rights.clear();
    if (!index.lefts.empty()) index.Sides(vr, b.End, w, b.End.x - w, b.End.x + w, true, index.rights);
    index.tops.clear();
    if (!index.rights.empty()) {
      for (const std::size_t l : index.lefts) {
        index.h->Near(index.v->Line(l)->End, w, i + 1, index.h->Size(), true, index.near);
        index.tops.insert(index.tops.end(), index.near.begin(), index.near.end());
      }
      std::sort(index.tops.begin(), index.tops.end());
      index.tops.erase(std::unique(index.tops.begin(), index.tops.end()), index.tops.end());
    }
    for (const std::size_t j : index.tops) {
      const Temp_Line& t = *index.h->Line(j);
      if (!partners(b, t, w)) continue;
      const auto left = std::find_if(index.lefts.begin(), index.lefts.end(),
                                     [&](std::size_t r) { return Near(index.v->Line(r)->End, t.Start, w); });
      if (left == index.lefts.end()) continue;
      const auto right = std::find_if(index.rights.begin(), index.rights.end(), [&](std::size_t r) {
        return r > *left && Near(index.v->Line(r)->End, t.End, w);
      });
      if (right == index.rights.end()) continue;
      add(b, t, *index.v->Line(*left), *index.v->Line(*right));
    }
  }

  void Drop_Found(std::size_t first, Frame_List& found, Segment_List&, Segment_List&, Raw_Lines& vr) {
    if (Drop_Lines_In_Found(first, found, index_)) index_.Compact_Verticals(vr);
  }
  void Finish(Segment_List& h, Segment_List& v) {
    Delete_Removed(h, 0);
    Delete_Removed(v, 0);
  }

 private:
  Scan_Index index_;
};

}  // namespace

void Rectangles_From_Lines(Segment_List& h, Segment_List& v, GcDbObjectId space, GcDbObjectId layer,
                           Frame_List& frames) {
  Tree_Search search;
  rectangle_scan::Scan_Rectangles(h, v, space, layer, frames, search);
}
