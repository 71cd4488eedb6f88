// The rectangle scan over loose lines: horizontals joined at both ends, verticals joined at both ends, then each
// bottom with the later horizontals that top it on two sides. The scan is one; how it finds partners is its
// search's: segment trees in production (frames/loose_lines.cpp), the lists walked in order in a test.
#pragma once

#include <cmath>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

#include "foundations/progress_window.h"
#include "foundations/sorting.h"
#include "frames/frame_search.h"

namespace rectangle_scan {

using Raw_Lines = std::vector<Temp_Line*>;

// The frames found are cleaned and take their segments out of the scan whenever this many have gathered.
inline constexpr std::size_t kFound_Flush = 300;

Raw_Lines Raw(const Segment_List& list);
// Sorts the owning list by start x (key 0) or y (key 1).
void Sort_Owned(Segment_List& list, int key);
// Erases the segments marked removed from place first on.
void Delete_Removed(Segment_List& list, std::size_t first);
inline bool Near(const GcGePoint2d& a, const GcGePoint2d& b, double t) { return a.distanceTo(b) < t; }
inline double Key(const Temp_Line* s, int key) { return key == 0 ? s->Start.x : s->Start.y; }
inline std::ptrdiff_t Size(const Raw_Lines& list) { return static_cast<std::ptrdiff_t>(list.size()); }

// What the scan asks of its search:
//   Verticals(vr), Horizontals(hr): the sorted lists the join walks go through, as they stand then;
//   Walk(list, key, end, t, floor, from, limit, match): the first segment of the list, from the larger of floor
//     and from() on, that matches before a start (x for key 0, y for key 1) passes the limit; -1 when none does;
//     only segments with an end within t of end can match;
//   Vertical_Dropped(i), Vertical_Kept(i): the vertical at place i went, or stays for the rectangles;
//   Tops(h, i, vr, w, partners, add): add(b, t, left, right) for each later horizontal t that partners bottom
//     h[i] with a left and a right side, in order;
//   Drop_Found(first, found, h, v, vr): the segments inside the frames found go, horizontals from place first on;
//   Finish(h, v): the lists as the scan leaves them.
template <class Search>
void Scan_Rectangles(Segment_List& h, Segment_List& v, GcDbObjectId space, GcDbObjectId layer, Frame_List& frames,
                     Search& search) {
  Sort_Owned(h, 1);
  Progress_Step();
  Sort_Owned(v, 0);
  Progress_Step();
  for (auto& s : v) s->Start_Joined = s->End_Joined = false;

  // Horizontals joined at both ends.
  Raw_Lines vr = Raw(v);
  search.Verticals(vr);
  for (auto& hs : h) {
    const Temp_Line& s = *hs;
    const double t = (s.End.x - s.Start.x) / 2000;
    // A walk from the larger of floor and the coarse search's place for the end's x less t.
    const auto join = [&](const GcGePoint2d& end, std::ptrdiff_t floor) -> std::ptrdiff_t {
      const auto match = [&](Temp_Line& line) {
        if (Near(line.Start, end, t)) return line.Start_Joined = true;
        if (Near(line.End, end, t)) return line.End_Joined = true;
        return false;
      };
      const auto from = [&] { return Find_Line_By_X(vr, end.x - t); };
      return search.Walk(vr, 0, end, t, floor, from, end.x + t, match);
    };
    const std::ptrdiff_t k = join(s.Start, 0);
    if (k < 0 || join(s.End, k + 1) < 0) hs->Removed = true;
  }
  Delete_Removed(h, 0);

  // Verticals joined at both ends.
  Progress_Step();
  Raw_Lines hr = Raw(h);
  search.Horizontals(hr);
  for (std::size_t i = 0; i < v.size(); ++i) {
    const Temp_Line& s = *v[i];
    const double t = (s.End.y - s.Start.y) / 2000;
    const auto join = [&](const GcGePoint2d& end, std::ptrdiff_t floor) -> std::ptrdiff_t {
      const auto match = [&](const Temp_Line& line) { return Near(line.Start, end, t) || Near(line.End, end, t); };
      const auto from = [&] { return Find_Line_By_Y(hr, end.y - t); };
      return search.Walk(hr, 1, end, t, floor, from, end.y + t, match);
    };
    std::ptrdiff_t a = 0;
    bool start = s.Start_Joined, end = s.End_Joined;
    if (!start) {
      a = join(s.Start, 0);
      start = a >= 0;
      a = start ? a + 1 : 0;
    }
    if (start && !end) end = join(s.End, a) >= 0;
    if (!(start && end)) {
      v[i]->Removed = true;
      search.Vertical_Dropped(i);
    } else {
      search.Vertical_Kept(i);
    }
  }
  Delete_Removed(v, 0);

  // The scan: every bottom segment with the later horizontals of its width.
  Progress_Step();
  Frame_List found;
  vr = Raw(v);
  const auto add = [&](const Temp_Line& b, const Temp_Line& t, const Temp_Line& left, const Temp_Line& right) {
    auto frame = std::make_unique<Plot_Drawing1>();
    frame->Kind = 1;
    frame->Entity = b.Entity;
    frame->Top_Line = t.Entity;
    frame->Left_Line = left.Entity;
    frame->Right_Line = right.Entity;
    frame->Space = space;
    GcDbExtents box;
    for (const GcGePoint2d& p : {b.Start, b.End, t.Start, t.End}) box.addPoint(GcGePoint3d(p.x, p.y, 0));
    if (frame->Set_Up(layer, box, 1.0)) found.push_back(std::move(frame));
  };
  const auto partners = [](const Temp_Line& b, const Temp_Line& t, double w) {
    return std::fabs(t.Start.x - b.Start.x) < w && std::fabs(t.End.x - b.End.x) < w &&
           std::fabs(t.Start.y - b.Start.y) > w;
  };
  for (std::size_t i = 0; i + 1 < h.size(); ++i) {
    const Temp_Line& b = *h[i];
    // A search may keep dropped horizontals in the list; each lies after the current one when dropped.
    if (b.Removed) continue;
    const double w = (b.End.x - b.Start.x) / 2000;
    search.Tops(h, i, vr, w, partners, add);
    if (found.size() >= kFound_Flush) {
      Progress_Step();
      Remove_Small_And_Nested(found);
      search.Drop_Found(i + 1, found, h, v, vr);
      frames.insert(frames.begin(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
      found.clear();
    }
  }
  if (!found.empty())
    frames.insert(frames.begin(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
  search.Finish(h, v);
}

}  // namespace rectangle_scan
