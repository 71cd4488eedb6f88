/*
 * Does the searches over frames and segments by walking lists from end to end, with no index.
 * List_Search holds the steps that Scan_Rectangles calls while it builds rectangles: it walks the
 * joins, pairs a bottom with its tops and sides, and clears segments out of the frames found. The
 * free functions do the nesting check, the segment drop and the candidate marking over plain
 * lists. What lies inside a frame is flagged first and taken out of its list afterwards, so that
 * places stay valid during a walk.
 */
#include "tests/frames/plain_frame_search.h"

#include <algorithm>

#include "frames/frame_search.h"
#include "frames/rectangle_scan.h"

namespace frames_test {

namespace {

using rectangle_scan::Near;
using rectangle_scan::Raw_Lines;
using rectangle_scan::Size;

bool Holds(const Plot_Drawing1& f, const Temp_Line& s) {
  return f.Inner_Box_Holds(s.Start.x, s.Start.y, s.End.x, s.End.y);
}

// The segments inside the frames found go, horizontals from place first on, and the frames they lay in get
// has-content; the lists are compacted at once.
void Drop_In_Found(std::size_t first, Frame_List& found, Segment_List& h, Segment_List& v) {
  // The boxes are computed in a pass of their own, before the first Holds call asks for them.
  for (const auto& f : found) f->Compute_Inner_Box();
  for (const auto& f : found) {
    bool removed = false;
    // A segment flagged for an earlier frame is skipped, so when two frames hold the same one,
    // only the first in order gets Has_Content by it.
    for (std::size_t k = first; k < h.size(); ++k)
      if (!h[k]->Removed && Holds(*f, *h[k])) h[k]->Removed = removed = true;
    for (auto& s : v)
      if (!s->Removed && Holds(*f, *s)) s->Removed = removed = true;
    if (removed) f->Has_Content = true;
  }
  rectangle_scan::Delete_Removed(h, first);
  rectangle_scan::Delete_Removed(v, 0);
}

// The first side at a place from `from` to before `to`, while sides start within w of start's x, that runs from
// near start to near end; -1 when none does.
std::ptrdiff_t Side(const Raw_Lines& vr, std::ptrdiff_t from, std::ptrdiff_t to, const GcGePoint2d& start,
                    const GcGePoint2d& end, double w) {
  for (std::ptrdiff_t k = from; k < to; ++k) {
    // Stopping here relies on vr being sorted by Start.x: with start.x 100 and w 0.2, a side at
    // 100.3 ends the walk.
    if (vr[k]->Start.x > start.x + w) break;
    if (Near(vr[k]->Start, start, w) && Near(vr[k]->End, end, w)) return k;
  }
  return -1;
}

class List_Search {
 public:
  void Verticals(const Raw_Lines&) {}
  void Horizontals(const Raw_Lines&) {}
  template <class From, class Match>
  std::ptrdiff_t Walk(const Raw_Lines& list, int key, const GcGePoint2d&, double, std::ptrdiff_t floor, From from,
                      double limit, Match match) {
    for (std::ptrdiff_t k = std::max(floor, from()); k < Size(list); ++k) {
      // The list must ascend by this key. An entry whose key equals the limit is still tried.
      if (rectangle_scan::Key(list[k], key) > limit) return -1;
      if (match(*list[k])) return k;
    }
    return -1;
  }
  void Vertical_Dropped(std::size_t) {}
  void Vertical_Kept(std::size_t) {}
  template <class Partners, class Add>
  void Tops(const Segment_List& h, std::size_t i, const Raw_Lines& vr, double w, Partners partners, Add add) {
    const Temp_Line& b = *h[i];
    const std::ptrdiff_t l0 = Find_Line_By_X(vr, b.Start.x - w), r0 = Find_Line_By_X(vr, b.End.x - w);
    for (std::size_t j = i + 1; j < h.size(); ++j) {
      const Temp_Line& t = *h[j];
      if (!partners(b, t, w)) continue;
      // The left side is not the list's last vertical: a right one must follow it.
      const std::ptrdiff_t left = Side(vr, l0, Size(vr) - 1, b.Start, t.Start, w);
      if (left < 0) continue;
      // Starting after left keeps one vertical from serving as both sides: with left 4 and r0 3
      // the walk begins at 5.
      const std::ptrdiff_t right = Side(vr, std::max(left + 1, r0), Size(vr), b.End, t.End, w);
      if (right < 0) continue;
      add(b, t, *vr[left], *vr[right]);
    }
  }
  void Drop_Found(std::size_t first, Frame_List& found, Segment_List& h, Segment_List& v, Raw_Lines& vr) {
    Drop_In_Found(first, found, h, v);
    // Compacting v shifts its places, so the raw list is made again from what is left.
    vr = rectangle_scan::Raw(v);
  }
  void Finish(Segment_List&, Segment_List&) {}
};

}  // namespace

void Check_Every_Pair(Frame_List& ps, Frame_List& qs) {
  for (auto& p : ps) {
    if (p->Remove) continue;
    for (auto& q : qs)
      if (Check_Nested_Pair(*p, *q)) break;
  }
}

// The inner boxes must have been computed by the caller, as Holds is asked here without doing so.
void Drop_Into_First_Frame(const Frame_Refs& frames, Segment_List& segments) {
  bool any = false;
  for (const auto& s : segments) {
    for (Plot_Drawing1* f : frames) {
      if (Holds(*f, *s)) {
        f->Has_Content = true;
        s->Removed = any = true;
        break;
      }
    }
  }
  if (any) Compact_Lines(segments, 0);
}

void Mark_Content_Plain(Frame_List& frames, Candidate_List& candidates, std::size_t from) {
  int count = 0;
  for (auto& f : frames) {
    f->Compute_Inner_Box();
    for (std::size_t k = from; k < candidates.size(); ++k) {
      Temp_Id& c = *candidates[k];
      if (!c.Consumed && f->Inner_Box_Holds(c.Min_Corner.x, c.Min_Corner.y, c.Max_Corner.x, c.Max_Corner.y)) {
        f->Has_Content = true;
        c.Consumed = true;
        ++count;
      }
    }
    // The test runs between frames, so no candidate moves during the inner walk. Frames taking 60
    // and then 45 bring the count to 105 and compact; exactly 100 carries on to the next frame.
    if (count > 100) {
      Compact_Candidates(candidates, from);
      count = 0;
    }
  }
  if (count > 0) Compact_Candidates(candidates, from);
}

void Plain_Rectangles_From_Lines(Segment_List& h, Segment_List& v, GcDbObjectId space, GcDbObjectId layer,
                                 Frame_List& frames) {
  List_Search search;
  rectangle_scan::Scan_Rectangles(h, v, space, layer, frames, search);
}

}  // namespace frames_test
