#include "frames/segment_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

// Segments on a coarse lattice, so that many ends share an x or a y and the tree's halving lines fall on
// points; some segments repeat others outright.
struct Lattice {
  explicit Lattice(unsigned seed, int count) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> at(0, 12), length(1, 4);
    for (int k = 0; k < count; ++k) {
      if (k > 0 && k % 9 == 0) {
        owned.push_back(std::make_unique<Temp_Line>(*owned[static_cast<std::size_t>(k / 2)]));
      } else {
        const double x = at(random) * 10.0, y = at(random) * 10.0;
        const bool vertical = k % 2 == 0;
        const double l = length(random) * 10.0;
        owned.push_back(std::make_unique<Temp_Line>(GcDbObjectId(), GcGePoint2d(x, y),
                                                    vertical ? GcGePoint2d(x, y + l) : GcGePoint2d(x + l, y)));
      }
      lines.push_back(owned.back().get());
    }
  }
  std::vector<std::unique_ptr<Temp_Line>> owned;
  std::vector<Temp_Line*> lines;
};

bool In(const GcGePoint2d& p, double x0, double x1, double y0, double y1) {
  return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

// Every box query against a plain look at every point, with box edges on lattice lines and between them,
// before and after forgetting some segments.
TEST(Segment_Tree, BoxesFindEveryPointOnTheirEdgesOnceForEachEnd) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    Lattice lattice(seed, 400);
    for (const bool both : {false, true}) {
      Segment_Tree tree(lattice.lines, both);
      std::mt19937 random(seed + 10);
      std::uniform_int_distribution<int> edge(-1, 26);
      for (int round = 0; round < 2; ++round) {
        for (int q = 0; q < 300; ++q) {
          // Halves of ten land between lattice lines, whole tens on them.
          double x0 = edge(random) * 5.0, x1 = edge(random) * 5.0, y0 = edge(random) * 5.0, y1 = edge(random) * 5.0;
          if (x0 > x1) std::swap(x0, x1);
          if (y0 > y1) std::swap(y0, y1);
          std::vector<std::size_t> expected, got;
          for (std::size_t r = 0; r < lattice.lines.size(); ++r) {
            if (tree.Line(r) == nullptr) continue;
            if (In(lattice.lines[r]->Start, x0, x1, y0, y1)) expected.push_back(r);
            if (both && In(lattice.lines[r]->End, x0, x1, y0, y1)) expected.push_back(r);
          }
          tree.Each_In(x0, x1, y0, y1, false, [&](std::size_t r) { got.push_back(r); });
          std::sort(got.begin(), got.end());
          ASSERT_EQ(got, expected) << seed << " " << both << " " << x0 << " " << x1 << " " << y0 << " " << y1;
          std::vector<std::size_t> starts;
          tree.Each_In(x0, x1, y0, y1, true, [&](std::size_t r) { starts.push_back(r); });
          for (const std::size_t r : starts) EXPECT_TRUE(In(lattice.lines[r]->Start, x0, x1, y0, y1)) << r;
        }
        for (std::size_t r = 0; r < lattice.lines.size(); r += 3) tree.Forget(r);
      }
    }
  }
}

// Near returns each rank once, in order, within the rank range, including points at exactly the distance
// and at the corners of the square around it, which the caller's own distance test then judges.
TEST(Segment_Tree, NearKeepsPointsAtTheToleranceAndTheRankRange) {
  const double t = 0.21;
  const GcGePoint2d p(420, 297);
  const std::vector<GcGePoint2d> ends = {{420 - t, 297},   {420 + t, 297}, {420, 297 + t}, {420 + t, 297 + t},
                                         {420 - 0.3, 297}, {420, 297},     {420.1, 296.9}, {420, 297 - 0.22}};
  std::vector<std::unique_ptr<Temp_Line>> owned;
  std::vector<Temp_Line*> lines;
  for (const GcGePoint2d& e : ends) {
    owned.push_back(std::make_unique<Temp_Line>(GcDbObjectId(), GcGePoint2d(e.x, e.y - 297), e));
    lines.push_back(owned.back().get());
  }
  const Segment_Tree tree(lines, true);
  std::vector<std::size_t> near;
  tree.Near(p, t, 0, lines.size(), false, near);
  EXPECT_EQ(near, (std::vector<std::size_t>{0, 1, 2, 3, 5, 6}));
  tree.Near(p, t, 1, 5, false, near);
  EXPECT_EQ(near, (std::vector<std::size_t>{1, 2, 3}));
  tree.Near(p, t, 0, lines.size(), true, near);
  EXPECT_TRUE(near.empty());
  // Far from the origin the box still holds a point one rounding step inside the distance.
  const double far = 1e9, inside = std::nextafter(far + t, 0.0);
  Temp_Line distant(GcDbObjectId(), GcGePoint2d(inside, 5), GcGePoint2d(inside, 10));
  const Segment_Tree one({&distant}, false);
  one.Near(GcGePoint2d(far, 5), t, 0, 1, true, near);
  EXPECT_EQ(near, (std::vector<std::size_t>{0}));
  const Segment_Tree none({}, true);
  none.Near(p, std::numeric_limits<double>::infinity(), 0, 0, false, near);
  EXPECT_TRUE(near.empty());
}

}  // namespace
