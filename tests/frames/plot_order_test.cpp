// The plot order of many frames at once gives what picking the first frame of the order one at a time gives.
#include "frames/plot_order.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// One layout: mins[i] and maxs[i] are the lower left and upper right corners of the same frame,
// and what names the layout in a failure message.
struct Frames {
  const char* what;
  std::vector<GcGePoint3d> mins, maxs;
};

// One pick at a time over the frames left, as each pick is defined.
std::vector<std::size_t> Picked_One_By_One(std::vector<GcGePoint3d> mins, std::vector<GcGePoint3d> maxs, int mode) {
  std::vector<std::size_t> left(mins.size()), order;
  // left maps a place in the shrinking lists back to the frame's number in the full layout.
  for (std::size_t i = 0; i < left.size(); ++i) left[i] = i;
  while (!left.empty()) {
    const auto i = static_cast<std::size_t>(Pick_Next_Frame(mins, maxs, mode));
    order.push_back(left[i]);
    // The three lists must lose the same place to stay aligned. With frames 0, 1, 2 and place 1
    // picked, left becomes 0, 2, so a second pick of place 1 means frame 2.
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
    mins.erase(mins.begin() + static_cast<std::ptrdiff_t>(i));
    maxs.erase(maxs.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return order;
}

// A fixed sequence, the same on every machine.
class Numbers {
 public:
  explicit Numbers(std::uint32_t seed) : state_(seed) {}
  double Next(double lo, double hi) {
    state_ = state_ * 1664525u + 1013904223u;
    // The upper 24 bits over 16777216, which is 2 to the 24th, give a fraction from 0 to just
    // under 1. A state of 2147483648 gives a half, so Next(-60, 60) returns 0.
    return lo + (hi - lo) * (state_ >> 8) / 16777216.0;
  }

 private:
  std::uint32_t state_;
};

void Add(Frames& f, double x, double y, double w, double h) {
  f.mins.emplace_back(x, y, 0);
  f.maxs.emplace_back(x + w, y + h, 0);
}

std::vector<Frames> Layouts() {
  std::vector<Frames> layouts;
  Frames grid{"an aligned grid, listed column by column", {}, {}};
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 5; ++y) Add(grid, x * 500.0, y * 400.0, 420, 297);
  layouts.push_back(grid);
  Frames jitter{"a grid with frames of varied sizes a little out of line", {}, {}};
  Numbers n(7);
  for (int k = 0; k < 60; ++k)
    Add(jitter, (k % 8) * 500.0 + n.Next(-60, 60), (k / 8) * 400.0 + n.Next(-90, 90), n.Next(200, 600),
        n.Next(150, 420));
  layouts.push_back(jitter);
  Frames scattered{"frames of all sizes scattered and overlapping", {}, {}};
  Numbers m(11);
  for (int k = 0; k < 80; ++k) Add(scattered, m.Next(0, 3000), m.Next(0, 2000), m.Next(10, 900), m.Next(10, 700));
  layouts.push_back(scattered);
  Frames stairs{"a staircase, each frame overlapping the next by more than a quarter", {}, {}};
  // Neighbours share 200 by 140 of their 300 by 200, about 47 percent of the area.
  for (int k = 0; k < 30; ++k) Add(stairs, k * 100.0, k * 60.0, 300, 200);
  layouts.push_back(stairs);
  Frames twins{"frames repeated in place and frames of no size", {}, {}};
  // Each of the six places is used twice. Frames 1 and 4 are equal, while frame 3 has no width and
  // stands on the left side of frame 0.
  for (int k = 0; k < 12; ++k) Add(twins, (k % 3) * 500.0, (k / 6) * 400.0, k % 4 == 3 ? 0 : 420, 297);
  layouts.push_back(twins);
  Frames row{"one long row with a taller frame sticking out", {}, {}};
  // Frame 12 runs from -20 to 310, past its neighbours both below and above.
  for (int k = 0; k < 25; ++k) Add(row, k * 450.0, k == 12 ? -20 : 0, 420, k == 12 ? 330 : 297);
  layouts.push_back(row);
  Frames far{"sides so large that one unit does not move them", {}, {}};
  // Doubles near 1e300 lie more than 1e284 apart: adding 1 changes nothing, yet steps of 1e285
  // still give different left sides.
  for (int k = 0; k < 9; ++k) Add(far, 1e300 + k * 1e285, (k % 3) * 1e299, 1e290, 1e290);
  layouts.push_back(far);
  Frames odd{"a side that is not a number", {}, {}};
  for (int k = 0; k < 6; ++k) Add(odd, k * 500.0, 0, 420, 297);
  // Ordered comparisons with this value are false, so both ways of ordering must cope with it
  // alike.
  odd.maxs[3].y = std::numeric_limits<double>::quiet_NaN();
  layouts.push_back(odd);
  layouts.push_back(Frames{"one frame", {GcGePoint3d(0, 0, 0)}, {GcGePoint3d(1, 1, 0)}});
  layouts.push_back(Frames{"no frames", {}, {}});
  return layouts;
}

TEST(Plot_Order, AllFramesAtOnceGiveTheOrderOfPickingThemOneByOne) {
  for (const Frames& f : Layouts())
    for (int mode = 0; mode <= 10; ++mode)
      EXPECT_EQ(Pick_Order(f.mins, f.maxs, mode), Picked_One_By_One(f.mins, f.maxs, mode))
          << f.what << ", mode " << mode;
}

}  // namespace
