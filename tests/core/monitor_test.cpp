#include "core/monitor.h"

#include <gtest/gtest.h>

#include "mfc/ui_host.h"
#include "mfc/winuser.h"

namespace {

TEST(Clamp_To_Cursor_Monitor_Test, KeepsTheSizeAndTheRectangleOnTheMonitor) {
  ui::Reset();
  struct Case {
    RECT in, out;
  };
  const Case cases[] = {
      {{100, 100, 300, 200}, {100, 100, 300, 200}},      // inside: unchanged
      {{1800, 100, 2000, 200}, {1720, 100, 1920, 200}},  // past the right edge
      {{100, 1000, 300, 1100}, {100, 940, 300, 1040}},   // kept 40 pixels above the bottom
      {{-50, -20, 150, 80}, {0, 0, 200, 100}},           // past the left and top edges
      {{-10, 0, 2000, 1200}, {0, 0, 2010, 1200}},        // larger than the monitor: top left wins
  };
  for (const Case& c : cases) {
    RECT r = c.in;
    Clamp_To_Cursor_Monitor(r.left, r.top, r.right, r.bottom);
    EXPECT_TRUE(EqualRect(&r, &c.out)) << c.in.left << "," << c.in.top << " -> " << r.left << "," << r.top << ","
                                       << r.right << "," << r.bottom;
  }
}

}  // namespace
