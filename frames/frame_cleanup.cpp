// Removal of tiny, duplicate, nested and empty frames, and of candidates inside frames already found.
#include <algorithm>
#include <cmath>

#include "foundations/drawing_helper.h"
#include "foundations/ucs_context.h"
#include "frames/frame_markers.h"
#include "frames/frame_search.h"
#include "frames/frame_split.h"
#include "gcad/db/gcdb_object.h"

namespace {

constexpr std::size_t kPair_Limit = 1000;
constexpr int kSplit_Depth = 5;

void Delete_Marked(Frame_List& list) {
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& f) { return f->Remove; }), list.end());
}

}  // namespace

void Remove_Small_And_Nested(Frame_List& list) {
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
  Remove_Nested_Split(list, 0);
}

void Remove_Nested_Pairs(Frame_List& list) {
  for (auto& p : list) {
    if (p->Remove) continue;
    for (auto& q : list) {
      if (q.get() == p.get() || q->Remove) continue;
      Plot_Drawing1::Check_Nested(*p, *q);
      if (p->Remove) break;
    }
  }
  Delete_Marked(list);
}

void Remove_Nested_Split(Frame_List& list, int depth) {
  if (list.size() <= kPair_Limit) {
    Remove_Nested_Pairs(list);
    return;
  }
  const Frame_Split split = Split_Of(list);
  Frame_List left, right, middle;
  for (auto& f : list) {
    const int side = split.Side_Of(f->Min_Corner, f->Max_Corner);
    (side < 0 ? left : side > 0 ? right : middle).push_back(std::move(f));
  }
  list.clear();
  for (Frame_List* side : {&left, &right}) {
    if (side->size() > kPair_Limit && depth < kSplit_Depth)
      Remove_Nested_Split(*side, depth + 1);
    else
      Remove_Nested_Pairs(*side);
  }
  Remove_Nested_Pairs(middle);
  for (Frame_List* side : {&left, &right})
    for (auto& f : *side) list.push_back(std::move(f));
  for (auto& r : list) {
    if (r->Remove) continue;
    for (auto& s : middle) {
      if (s->Remove) continue;
      Plot_Drawing1::Check_Nested(*r, *s);
      if (r->Remove) break;
    }
  }
  Delete_Marked(list);
  Delete_Marked(middle);
  for (auto& f : middle) list.push_back(std::move(f));
}

void Compact_Candidates(Candidate_List& candidates, std::size_t first) {
  auto from = candidates.begin() + static_cast<std::ptrdiff_t>(std::min(first, candidates.size()));
  candidates.erase(std::remove_if(from, candidates.end(), [](const auto& c) { return c->Consumed; }),
                   candidates.end());
}

namespace {

bool Inside(const Plot_Drawing1& f, const Temp_Id& c) {
  return f.Inner_Box_Holds(c.Min_Corner.x, c.Min_Corner.y, c.Max_Corner.x, c.Max_Corner.y);
}

// The candidates from `from` on in cells of their minimum corner, so a frame visits only those near it.
class Candidate_Grid {
 public:
  Candidate_Grid(Candidate_List& candidates, std::size_t from) {
    for (std::size_t k = from; k < candidates.size(); ++k) {
      const Temp_Id& c = *candidates[k];
      if (c.Consumed) continue;
      if (count_ == 0) {
        x0_ = x1_ = c.Min_Corner.x;
        y0_ = y1_ = c.Min_Corner.y;
      }
      x0_ = std::min(x0_, c.Min_Corner.x);
      x1_ = std::max(x1_, c.Min_Corner.x);
      y0_ = std::min(y0_, c.Min_Corner.y);
      y1_ = std::max(y1_, c.Min_Corner.y);
      ++count_;
    }
    side_ = std::clamp<std::size_t>(static_cast<std::size_t>(std::sqrt(count_ / 2.0)), 1, 512);
    cells_.resize(side_ * side_);
    for (std::size_t k = from; k < candidates.size(); ++k)
      if (!candidates[k]->Consumed)
        cells_[Cell(Column(candidates[k]->Min_Corner.x), Row(candidates[k]->Min_Corner.y))].push_back(
            candidates[k].get());
  }

  template <class Visit>
  void Each_Near(double xa, double xb, double ya, double yb, Visit visit) const {
    if (count_ == 0 || xb < x0_ || xa > x1_ || yb < y0_ || ya > y1_) return;
    for (std::size_t r = Row(ya); r <= Row(yb); ++r)
      for (std::size_t col = Column(xa); col <= Column(xb); ++col)
        for (Temp_Id* c : cells_[Cell(col, r)]) visit(*c);
  }

 private:
  std::size_t Index(double v, double lo, double hi) const {
    if (!(hi > lo) || !(v > lo)) return 0;
    const double at = (v - lo) / (hi - lo) * static_cast<double>(side_);
    return std::min(side_ - 1, static_cast<std::size_t>(std::min(at, static_cast<double>(side_))));
  }
  std::size_t Column(double x) const { return Index(x, x0_, x1_); }
  std::size_t Row(double y) const { return Index(y, y0_, y1_); }
  std::size_t Cell(std::size_t col, std::size_t row) const { return row * side_ + col; }

  std::size_t count_ = 0, side_ = 1;
  double x0_ = 0, x1_ = 0, y0_ = 0, y1_ = 0;
  std::vector<std::vector<Temp_Id*>> cells_;
};

}  // namespace

void Mark_Frame_Content(Frame_List& frames, Candidate_List& candidates, std::size_t from, bool indexed) {
  if (indexed) {
    // Which frame gets a candidate depends only on the frames' order, so the cells may be visited in any order.
    const Candidate_Grid grid(candidates, from);
    bool any = false;
    for (auto& f : frames) {
      f->Compute_Inner_Box();
      grid.Each_Near(f->Inner_Min_X, f->Inner_Max_X, f->Inner_Min_Y, f->Inner_Max_Y, [&](Temp_Id& c) {
        if (!c.Consumed && Inside(*f, c)) {
          f->Has_Content = true;
          c.Consumed = any = true;
        }
      });
    }
    if (any) Compact_Candidates(candidates, from);
    return;
  }
  int count = 0;
  for (auto& f : frames) {
    f->Compute_Inner_Box();
    for (std::size_t k = from; k < candidates.size(); ++k) {
      Temp_Id& c = *candidates[k];
      if (!c.Consumed && Inside(*f, c)) {
        f->Has_Content = true;
        c.Consumed = true;
        ++count;
      }
    }
    if (count > 100) {
      Compact_Candidates(candidates, from);
      count = 0;
    }
  }
  if (count > 0) Compact_Candidates(candidates, from);
}

bool Only_Marker_Found(const GcDbObjectIdArray& ids) {
  if (ids.empty()) return true;
  if (ids.size() != 1) return false;
  GcDbObject* object = nullptr;
  if (gcdbOpenObject(object, ids[0], GcDb::kForRead) != Gcad::eOk) return false;
  const bool marker = Temp_PlotRec::desc() != nullptr && object->isA() == Temp_PlotRec::desc();
  object->close();
  return marker;
}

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
  for (Plot_Drawing1* f : tested) {
    GcDbObjectIdArray ids;
    bool keep = false;
    (void)G_Drawing_Helper.Fence_Select_Typed(
        L"ViewPort", ids,
        {GcGePoint3d(f->Min_Corner.x - 0.001, f->Min_Corner.y - 0.001, 0),
         GcGePoint3d(f->Max_Corner.x + 0.001, f->Max_Corner.y + 0.001, 0)});
    for (const GcDbObjectId id : ids) {
      GcDbExtents e;
      G_Ucs_Context.Id_Extents(e, id);
      const GcGePoint3d c = G_Ucs_Context.Box_Centre(e);
      if (c.x > f->Min_Corner.x && c.x < f->Max_Corner.x && c.y > f->Min_Corner.y && c.y < f->Max_Corner.y) {
        keep = true;
        break;
      }
    }
    if (!keep) {
      const double x0 = std::min(f->Min_Corner.x, f->Max_Corner.x), x1 = std::max(f->Min_Corner.x, f->Max_Corner.x);
      const double y0 = std::min(f->Min_Corner.y, f->Max_Corner.y), y1 = std::max(f->Min_Corner.y, f->Max_Corner.y);
      const double g = 0.025 * (x1 - x0), h = 0.025 * (y1 - y0);
      for (int n : {3, 15, 90}) {
        std::vector<GcGePoint3d> points;
        Fence_Points({x0 + g, y0 + h, 0}, {x1 - g, y1 - h, 0}, n, points);
        (void)G_Drawing_Helper.Fence_Select(ids, points);
        if (!Only_Marker_Found(ids)) {
          keep = true;
          break;
        }
      }
    }
    if (!keep) Delete_Frame_From(list, f);
  }
}
