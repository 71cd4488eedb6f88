// Rectangles closed by loose lines and polyline sides.
#include <algorithm>
#include <cmath>
#include <map>

#include "foundations/progress_window.h"
#include "foundations/sorting.h"
#include "foundations/ucs_context.h"
#include "frames/frame_search.h"
#include "frames/frame_split.h"
#include "gcad/db/gcdb_entities.h"

namespace {

constexpr std::size_t kFrame_Split = 300;
constexpr std::size_t kSegment_Split = 3000;
constexpr std::size_t kFound_Flush = 300;

bool Holds(const Plot_Drawing1& f, const Temp_Line& s) {
  return f.Inner_Box_Holds(s.Start.x, s.Start.y, s.End.x, s.End.y);
}

void Delete_Removed(Segment_List& list, std::size_t first) {
  auto keep = list.begin() + static_cast<std::ptrdiff_t>(std::min(first, list.size()));
  list.erase(std::remove_if(keep, list.end(), [](const auto& s) { return s->Removed; }), list.end());
}

}  // namespace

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
  bool any = false;
  for (const auto& s : segments) {
    for (Plot_Drawing1* f : frames) {
      if (Holds(*f, *s)) {
        f->Has_Content = true;
        s->Removed = true;
        any = true;
        break;
      }
    }
  }
  if (any) Compact_Lines(segments, 0);
}

void Remove_Lines_In_Frames(Frame_Refs& frames, Segment_List& segments, int depth) {
  if (frames.size() <= kFrame_Split || segments.size() <= kSegment_Split) {
    Drop_Lines_In_Frames(frames, segments);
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
      Remove_Lines_In_Frames(*side, s, depth + 1);
    else
      Drop_Lines_In_Frames(*side, s);
  }
  Drop_Lines_In_Frames(mid_f, mid_s);
  Drop_Lines_In_Frames(mid_f, left_s);
  Drop_Lines_In_Frames(mid_f, right_s);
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

void Drop_Lines_In_Found(std::size_t first, Frame_List& found, Segment_List& h, Segment_List& v) {
  for (const auto& f : found) f->Compute_Inner_Box();
  for (const auto& f : found) {
    bool removed = false;
    for (std::size_t k = first; k < h.size(); ++k)
      if (!h[k]->Removed && Holds(*f, *h[k])) h[k]->Removed = removed = true;
    for (auto& s : v)
      if (!s->Removed && Holds(*f, *s)) s->Removed = removed = true;
    if (removed) f->Has_Content = true;
  }
  Delete_Removed(h, first);
  Delete_Removed(v, 0);
}

namespace {

using Raw_Lines = std::vector<Temp_Line*>;

Raw_Lines Raw(const Segment_List& list) {
  Raw_Lines raw;
  raw.reserve(list.size());
  for (const auto& s : list) raw.push_back(s.get());
  return raw;
}

void Sort_Owned(Segment_List& list, int key) {
  Raw_Lines raw = Raw(list);
  Sort_Lines_By_Start(raw, 0, static_cast<std::ptrdiff_t>(raw.size()) - 1, key);
  std::map<const Temp_Line*, std::unique_ptr<Temp_Line>> owned;
  for (auto& s : list) owned[s.get()] = std::move(s);
  list.clear();
  for (Temp_Line* s : raw) list.push_back(std::move(owned[s]));
}

bool Near(const GcGePoint2d& a, const GcGePoint2d& b, double t) { return a.distanceTo(b) < t; }

// The horizontals' positions by start x, for the partners of a bottom segment.
struct Start_X_Index {
  std::vector<std::pair<double, std::size_t>> entries;
  void Build(const Segment_List& h) {
    entries.clear();
    for (std::size_t j = 0; j < h.size(); ++j) entries.emplace_back(h[j]->Start.x, j);
    std::sort(entries.begin(), entries.end());
  }
  // The positions after i whose start x lies strictly within w of x, ascending.
  void Partners(double x, double w, std::size_t i, std::vector<std::size_t>& out) const {
    out.clear();
    auto it = std::upper_bound(entries.begin(), entries.end(), std::make_pair(x - w, std::size_t(-1)));
    for (; it != entries.end() && it->first < x + w; ++it)
      if (it->second > i && std::fabs(it->first - x) < w) out.push_back(it->second);
    std::sort(out.begin(), out.end());
  }
};

}  // namespace

void Rectangles_From_Lines(Segment_List& h, Segment_List& v, GcDbObjectId space, GcDbObjectId layer,
                           Frame_List& frames, bool indexed) {
  Sort_Owned(h, 1);
  Progress_Step();
  Sort_Owned(v, 0);
  Progress_Step();
  for (auto& s : v) s->Start_Joined = s->End_Joined = false;

  // Horizontals joined at both ends.
  Raw_Lines vr = Raw(v);
  for (auto& hs : h) {
    const Temp_Line& s = *hs;
    const double t = (s.End.x - s.Start.x) / 2000;
    const auto join = [&](const GcGePoint2d& end, std::ptrdiff_t from) -> std::ptrdiff_t {
      for (std::ptrdiff_t k = from; k < static_cast<std::ptrdiff_t>(vr.size()); ++k) {
        if (vr[k]->Start.x > end.x + t) return -1;
        if (Near(vr[k]->Start, end, t)) {
          vr[k]->Start_Joined = true;
          return k;
        }
        if (Near(vr[k]->End, end, t)) {
          vr[k]->End_Joined = true;
          return k;
        }
      }
      return -1;
    };
    const std::ptrdiff_t k = join(s.Start, Find_Line_By_X(vr, s.Start.x - t));
    if (k < 0 || join(s.End, std::max(k + 1, Find_Line_By_X(vr, s.End.x - t))) < 0) hs->Removed = true;
  }
  Delete_Removed(h, 0);

  // Verticals joined at both ends.
  Progress_Step();
  Raw_Lines hr = Raw(h);
  for (auto& vs : v) {
    const Temp_Line& s = *vs;
    const double t = (s.End.y - s.Start.y) / 2000;
    const auto join = [&](const GcGePoint2d& end, std::ptrdiff_t from) -> std::ptrdiff_t {
      for (std::ptrdiff_t k = from; k < static_cast<std::ptrdiff_t>(hr.size()); ++k) {
        if (hr[k]->Start.y > end.y + t) return -1;
        if (Near(hr[k]->Start, end, t) || Near(hr[k]->End, end, t)) return k;
      }
      return -1;
    };
    std::ptrdiff_t a = 0;
    bool start = s.Start_Joined, end = s.End_Joined;
    if (!start) {
      a = join(s.Start, Find_Line_By_Y(hr, s.Start.y - t));
      start = a >= 0;
      a = start ? a + 1 : 0;
    }
    if (start && !end) end = join(s.End, std::max(a, Find_Line_By_Y(hr, s.End.y - t))) >= 0;
    if (!(start && end)) vs->Removed = true;
  }
  Delete_Removed(v, 0);

  // The scan: every bottom segment with the later horizontals of its width.
  Progress_Step();
  Frame_List found;
  Start_X_Index index;
  if (indexed) index.Build(h);
  std::vector<std::size_t> partners;
  vr = Raw(v);
  for (std::size_t i = 0; i + 1 < h.size(); ++i) {
    const Temp_Line& b = *h[i];
    const double w = (b.End.x - b.Start.x) / 2000;
    const std::ptrdiff_t l0 = Find_Line_By_X(vr, b.Start.x - w), r0 = Find_Line_By_X(vr, b.End.x - w);
    if (indexed) {
      index.Partners(b.Start.x, w, i, partners);
    } else {
      partners.clear();
      for (std::size_t j = i + 1; j < h.size(); ++j) partners.push_back(j);
    }
    for (const std::size_t j : partners) {
      const Temp_Line& t = *h[j];
      if (!(std::fabs(t.Start.x - b.Start.x) < w && std::fabs(t.End.x - b.End.x) < w &&
            std::fabs(t.Start.y - b.Start.y) > w))
        continue;
      std::ptrdiff_t left = -1, right = -1;
      for (std::ptrdiff_t k = l0; k + 1 < static_cast<std::ptrdiff_t>(vr.size()); ++k) {
        if (vr[k]->Start.x > b.Start.x + w) break;
        if (Near(vr[k]->Start, b.Start, w) && Near(vr[k]->End, t.Start, w)) {
          left = k;
          break;
        }
      }
      if (left < 0) continue;
      for (std::ptrdiff_t k = std::max(left + 1, r0); k < static_cast<std::ptrdiff_t>(vr.size()); ++k) {
        if (vr[k]->Start.x > b.End.x + w) break;
        if (Near(vr[k]->Start, b.End, w) && Near(vr[k]->End, t.End, w)) {
          right = k;
          break;
        }
      }
      if (right < 0) continue;
      auto frame = std::make_unique<Plot_Drawing1>();
      frame->Kind = 1;
      frame->Entity = b.Entity;
      frame->Top_Line = t.Entity;
      frame->Left_Line = vr[left]->Entity;
      frame->Right_Line = vr[right]->Entity;
      frame->Space = space;
      GcDbExtents box;
      for (const GcGePoint2d& p : {b.Start, b.End, t.Start, t.End}) box.addPoint(GcGePoint3d(p.x, p.y, 0));
      if (frame->Set_Up(layer, box, 1.0)) found.push_back(std::move(frame));
    }
    if (found.size() >= kFound_Flush) {
      Progress_Step();
      Remove_Small_And_Nested(found);
      Drop_Lines_In_Found(i + 1, found, h, v);
      frames.insert(frames.begin(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
      found.clear();
      if (indexed) index.Build(h);
      vr = Raw(v);
    }
  }
  if (!found.empty())
    frames.insert(frames.begin(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}
