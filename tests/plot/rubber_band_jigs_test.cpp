/*
 * Drives two interactive jigs with scripted pointer input and checks what the caller gets back and
 * what is drawn on the way. A script is queued first, then Run or drag consumes it, and the host
 * records samples that hold a status and the drawn pieces. Results come back through reference
 * arguments, so the tests start those at known values and look at them again after a pick or a
 * cancel.
 */
#include "plot/rubber_band_jigs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gcad/ed/jig.h"
#include "support/host_session.h"
#include "support/script.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace {

using test_support::Script;

TEST(RubberBandJig, TheSecondCornerComesBackOnlyOnAClick) {
  test_support::Host_Session host;
  struct Case {
    const wchar_t* script;
    bool picked;
    GcGePoint3d second;  // the caller's point afterwards (it starts at (-1, -1))
  };
  const Case cases[] = {
      {L"@move 4 5\n@point 30 40\n", true, {30, 40, 0}},
      {L"@move 4 5\n@key Esc\n", false, {-1, -1, 0}},
      {L"@move 4 5\n\n", false, {-1, -1, 0}},  // Enter is no point
      {L"@point 10 20\n", true, {10, 20, 0}},  // the start point clicked again
      {L"@point 0 0\n", true, {0, 0, 0}},      // the origin: no change, still a pick
  };
  for (const auto& c : cases) {
    Script(c.script);
    // No script points at (-1, -1), so finding it unchanged shows that a cancelled run did not
    // write to the caller's point.
    GcGePoint3d second(-1, -1, 0);
    EXPECT_EQ(Rec_TEMP::Run(GcGePoint3d(10, 20, 0), second), c.picked) << win::Wide_To_Utf8(c.script);
    EXPECT_EQ(second, c.second) << win::Wide_To_Utf8(c.script);
    EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
  }
  EXPECT_NE(win::Transcript_Text().find(L"\n选择第二点："), std::wstring::npos);
}

TEST(RubberBandJig, TheRectangleStartsAtTheOriginAndFollowsThePointer) {
  test_support::Host_Session host;
  Rec_TEMP jig(GcGePoint3d(10, 20, 0));
  jig.Make_Rectangle();
  const auto* rectangle = static_cast<const GcDbPolyline*>(jig.entity());
  ASSERT_NE(rectangle, nullptr);
  // The moving corner is still (0, 0) before any input. The order is start, (start x, moving y),
  // moving corner, (moving x, start y), which gives (10, 20), (10, 0), (0, 0), (0, 20).
  const GcGePoint2d before[4] = {{10, 20}, {10, 0}, {0, 0}, {0, 20}};
  for (unsigned int i = 0; i < 4; ++i) {
    GcGePoint2d p;
    ASSERT_EQ(rectangle->getPointAt(i, p), Gcad::eOk);
    EXPECT_EQ(p, before[i]) << i;
  }
  EXPECT_TRUE(rectangle->isClosed());
  gcad_host::Clear_Jig_Samples();
  Script(L"@move 40 60\n@point 40 60\n");
  // The drag as a whole reports kNormal although the click's own sample is kNoChange, since the
  // move had already brought the pointer to (40, 60).
  EXPECT_EQ(jig.drag(), GcEdJig::kNormal);
  const auto& samples = gcad_host::Jig_Samples();
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_EQ(samples[0].status, GcEdJig::kNormal);
  EXPECT_EQ(samples[1].status, GcEdJig::kNoChange);
  // Every sample draws the closed rectangle through the four corners, and nothing else.
  const std::vector<GcGePoint3d> corners = {{10, 20, 0}, {10, 60, 0}, {40, 60, 0}, {40, 20, 0}};
  for (const auto& sample : samples) {
    ASSERT_FALSE(sample.drawn.empty());
    // Pieces may share end points, so points are gathered once, in order of first appearance; the
    // result does not depend on how the outline is split.
    std::vector<GcGePoint3d> seen;
    for (const auto& piece : sample.drawn)
      for (const auto& p : piece.points)
        if (std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
    EXPECT_EQ(seen, corners);
  }
}

TEST(CatalogueJig, TheWidthsAreConsumedWhateverTheOutcome) {
  test_support::Host_Session host;
  struct Case {
    const wchar_t* script;
    bool picked;
    GcGePoint3d point;  // the caller's point afterwards; it starts at (5, 6)
  };
  const Case cases[] = {
      {L"@point 100 200\n", true, {100, 200, 0}},
      {L"@move 7 7\n@key Esc\n", false, {5, 6, 0}},
      {L"@point 5 6\n", true, {5, 6, 0}},  // the start point clicked again: no change, still a pick
  };
  for (const Case& c : cases) {
    Script(c.script);
    GcGePoint3d point(5, 6, 0);
    // Run empties the caller's list, on a cancel too, so it is built anew for each case.
    std::vector<double> widths{900, 2300};
    EXPECT_EQ(Rec_TEMP2::Run(point, 3, 500, widths), c.picked) << win::Wide_To_Utf8(c.script);
    EXPECT_EQ(point, c.point) << win::Wide_To_Utf8(c.script);
    EXPECT_TRUE(widths.empty());
    EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
  }
  EXPECT_NE(win::Transcript_Text().find(L"\n选择插入点："), std::wstring::npos);
}

TEST(CatalogueJig, ThePreviewFollowsThePointerAndWithoutColumnsIsOnlyItsLeftLine) {
  test_support::Host_Session host;
  gcad_host::Clear_Jig_Samples();
  Script(L"@move 10 10\n@point 0 1000\n");
  GcGePoint3d point(0, 0, 0);
  std::vector<double> widths;
  ASSERT_TRUE(Rec_TEMP2::Run(point, 2, 100, widths));
  const auto& samples = gcad_host::Jig_Samples();
  ASSERT_EQ(samples.size(), 2u);
  const auto& drawn = samples[1].drawn;
  ASSERT_EQ(drawn.size(), 4u);  // three horizontal lines and the left edge
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(drawn[i].points.size(), 2u);
    // Two steps of 100 down from y = 1000 put the lines at 1000, 900 and 800. Without widths
    // nothing extends them to the right, so both ends coincide.
    EXPECT_EQ(drawn[i].points[0], GcGePoint3d(0, 1000 - 100.0 * static_cast<double>(i), 0));
    EXPECT_EQ(drawn[i].points[1], drawn[i].points[0]);  // zero length
  }
  EXPECT_EQ(drawn[3].points[0], GcGePoint3d(0, 1000, 0));
  EXPECT_EQ(drawn[3].points[1], GcGePoint3d(0, 800, 0));
  // The first sample comes from the move to (10, 10), so its left line starts there and not at the
  // final click.
  EXPECT_EQ(samples[0].drawn[3].points[0], GcGePoint3d(10, 10, 0));
}

}  // namespace
