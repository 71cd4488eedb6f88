// Building signature outlines: merging collinear segments, chaining segments into loops, outer outlines and
// holes, and the entity's count limit.
#include "signs/sign_outlines.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundations/progress_window.h"
#include "gcad/db/gcdb_entities.h"
#include "signs/sign_entities.h"
#include "signs/sign_libraries.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace {

GcGeTol Tolerance() {
  GcGeTol tol;
  tol.setEqualPoint(1e-5);
  tol.setEqualVector(1e-5);
  return tol;
}

Sign_Segment Seg(double x1, double y1, double x2, double y2) { return {{x1, y1, 0}, {x2, y2, 0}}; }

TEST(Sign_Outline_Merge, OnlyCollinearSegmentsThatTouchOrOverlapBecomeOne) {
  struct Row {
    const char* what;
    Sign_Segment_List segments;
    std::size_t left;
  };
  const Row rows[] = {
      {"overlapping", {Seg(0, 0, 6, 0), Seg(4, 0, 10, 0)}, 1},
      {"end to end", {Seg(0, 0, 5, 0), Seg(5, 0, 10, 0)}, 1},
      {"opposite directions", {Seg(0, 0, 6, 0), Seg(10, 0, 4, 0)}, 1},
      {"one inside the other", {Seg(0, 0, 10, 0), Seg(2, 0, 3, 0)}, 1},
      {"a gap", {Seg(0, 0, 4, 0), Seg(6, 0, 10, 0)}, 2},
      {"parallel, beside", {Seg(0, 0, 6, 0), Seg(4, 1, 10, 1)}, 2},
      {"crossing", {Seg(0, 0, 6, 0), Seg(3, -3, 3, 3)}, 2},
      {"a chain of three, the last joining the first two once merged",
       {Seg(0, 0, 4, 0), Seg(8, 0, 12, 0), Seg(3, 0, 9, 0)},
       1},
  };
  for (const Row& row : rows) {
    Sign_Segment_List list = row.segments;
    Merge_Collinear_Lines(list, Tolerance());
    EXPECT_EQ(list.size(), row.left) << row.what;
  }
  Sign_Segment_List list = {Seg(0, 0, 6, 0), Seg(10, 0, 4, 0)};
  Merge_Collinear_Lines(list, Tolerance());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_DOUBLE_EQ(list[0].first.distanceTo(list[0].second), 10);
}

TEST(Sign_Outline_Chain, SidesInEitherDirectionCloseExactlyAndOpenChainsGoBack) {
  // A square whose sides run both ways, then a lone segment.
  Sign_Segment_List list = {Seg(0, 0, 10, 0), Seg(10, 10, 10, 0), Seg(0, 10, 10, 10), Seg(0, 10, 0, 0),
                            Seg(20, 0, 30, 0)};
  Sign_Segment_List starts;
  std::vector<Sign_Loop> loops;
  Chain_Segments(list, starts, loops, 1e-5);
  ASSERT_EQ(loops.size(), 1u);
  EXPECT_EQ(loops[0].size(), 5u);
  EXPECT_EQ(loops[0].front(), loops[0].back());
  EXPECT_TRUE(list.empty());
  ASSERT_EQ(starts.size(), 1u);  // the lone segment began a chain that did not close
  EXPECT_EQ(starts[0], Seg(20, 0, 30, 0));
}

Sign_Loop Square_Loop(double x, double y, double side) {
  return {{x, y, 0}, {x + side, y, 0}, {x + side, y + side, 0}, {x, y + side, 0}, {x, y, 0}};
}

TEST(Sign_Outline_Build, HolesFollowTheirOuterLoopWhateverTheLoopOrder) {
  // The hole comes first, the island inside the hole last: the island is an outer outline of its own.
  std::vector<Sign_Loop> loops = {Square_Loop(2, 2, 6),
                                  Square_Loop(0, 0, 10),
                                  Square_Loop(4, 4, 2),
                                  {{20, 0, 0}, {30, 0, 0}, {25, 0, 0}, {20, 0, 0}}};
  KV_Sign record;
  ASSERT_TRUE(Build_Sign_Loops(record, loops, 5, 5));
  Close_Progress();             // the caller closes the window the build opened
  EXPECT_EQ(loops.size(), 3u);  // the flat loop made no region
  ASSERT_EQ(record.Outlines.GetSize(), 3);
  EXPECT_EQ(record.Outlines[0]->Kind, 1);
  EXPECT_EQ(record.Outlines[0]->Xs[0], -5);  // the big square, relative to the centre
  EXPECT_EQ(record.Outlines[1]->Kind, 0);
  EXPECT_EQ(record.Outlines[1]->Xs[0], -3);
  EXPECT_EQ(record.Outlines[2]->Kind, 1);
  EXPECT_EQ(record.Outlines[2]->Xs[0], -1);
}

TEST(Sign_Outline_Build, OutlinesBeyondTheEntityCountsAreRefusedWithAMessage) {
  // One loop of 32768 points: a polygon close to a circle.
  Sign_Loop loop;
  constexpr int kPoints = 32768;
  for (int i = 0; i < kPoints - 1; ++i) {
    const double a = 2 * 3.14159265358979323846 * i / (kPoints - 1);
    loop.emplace_back(100 * std::cos(a), 100 * std::sin(a), 0);
  }
  loop.push_back(loop.front());
  std::vector<Sign_Loop> loops = {loop};
  KV_Sign record;
  win::Transcript_Clear();
  EXPECT_FALSE(Build_Sign_Loops(record, loops, 0, 0));
  Close_Progress();
  EXPECT_EQ(record.Outlines.GetSize(), 0);
  EXPECT_NE(
      win::Transcript_Text().find(L"签名图形过于复杂：1条边线，32768个点；签名最多只能保存32767条边线和32767个点"),
      std::wstring::npos)
      << win::Wide_To_Utf8(win::Transcript_Text());
}

TEST(Sign_Outline_Build, TheEntityTakesUpTo32767LoopsAndPoints) {
  struct Row {
    int loops, points_each;
    bool fits;
  };
  for (const Row row :
       {Row{1, 32767, true}, Row{1, 32768, false}, Row{32767, 1, true}, Row{32768, 1, false}, Row{2, 16384, false}}) {
    KV_Sign record;
    for (int i = 0; i < row.loops; ++i) {
      auto* shape = new MyShape();
      shape->Xs.assign(static_cast<std::size_t>(row.points_each), 0.0);
      shape->Ys.assign(static_cast<std::size_t>(row.points_each), 0.0);
      record.Outlines.Add(shape);
    }
    record.Outlines.Add(new MyShape());  // an outline without points is no loop
    EXPECT_EQ(Sign_Fits_Entity(record), row.fits) << row.loops << " x " << row.points_each;
  }
}

}  // namespace
