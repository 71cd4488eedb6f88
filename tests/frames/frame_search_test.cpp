#include "frames/frame_search.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/neighbour_services.h"
#include "core/plot_setting.h"
#include "dialogs/plot_job.h"
#include "foundations/drawing_helper.h"
#include "foundations/ucs_context.h"
#include "frames/frame_filters.h"
#include "frames/frame_markers.h"
#include "frames/plot_order.h"
#include "frames/point_tree.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/ed/documents.h"
#include "support/host_session.h"
#include "support/script.h"
#include "tests/frames/frame_drawing.h"
#include "tests/frames/plain_frame_search.h"
#include "win/script_input.h"
#include "win/unicode.h"

namespace {

std::unique_ptr<Plot_Drawing1> Frame(double x0, double y0, double x1, double y1) {
  auto f = std::make_unique<Plot_Drawing1>();
  f->Min_Corner = {x0, y0};
  f->Max_Corner = {x1, y1};
  f->Width = x1 - x0;
  f->Height = y1 - y0;
  return f;
}

TEST(Frame_Markers, DigitsAndTheirUnit) {
  struct Case {
    int number;
    std::vector<int> digits;
  };
  for (const Case& c :
       {Case{0, {0}}, Case{7, {7}}, Case{12, {1, 2}}, Case{105, {1, 0, 5}}, Case{99999, {9, 9, 9, 9, 9}}}) {
    std::vector<int> digits;
    Split_Digits(c.number, digits);
    EXPECT_EQ(digits, c.digits) << c.number;
  }
  const double m = 297.0 / 75;
  EXPECT_NEAR(Digit_Unit(0.9 * (420 - 2 * m), 0.9 * (297 - 2 * m), 1), 1.30086, 1e-5);
  EXPECT_EQ(Digit_Unit(100, 100, 0), 0);
}

// Several of one definition, stacked title strips and shared sides: the indexed scan finds what the
// plain one finds, in the same order.
class Loose_Lines : public ::testing::Test {
 protected:
  void SetUp() override {
    gcDocManagerPtr()->curDocument()->Set_Database(std::make_shared<GcDbDatabase>(true));
    (void)gcDocManagerPtr()->lockDocument(gcDocManagerPtr()->curDocument());
  }
  void TearDown() override { (void)gcDocManagerPtr()->unlockDocument(gcDocManagerPtr()->curDocument()); }
  GcDbObjectId Line(double x1, double y1, double x2, double y2) {
    return G_Drawing_Helper.Add_Line(x1, y1, x2, y2, kKeep_Colour, GcDbObjectId(), GcDbObjectId());
  }
  void Rectangle(double x, double y, double w, double h) {
    Line(x, y, x + w, y);
    Line(x + w, y, x + w, y + h);
    Line(x + w, y + h, x, y + h);
    Line(x, y + h, x, y);
  }
  Frame_List Scan(const std::vector<GcDbObjectId>& ids, bool indexed) {
    Candidate_List a;
    for (const GcDbObjectId id : ids) Add_Candidate(0, id, a);
    Frame_List frames;
    Segment_List h, v;
    Collect_Loose_Lines(frames, a, h, v);
    if (indexed)
      Rectangles_From_Lines(h, v, GcDbObjectId(), GcDbObjectId(), frames);
    else
      frames_test::Plain_Rectangles_From_Lines(h, v, GcDbObjectId(), GcDbObjectId(), frames);
    return frames;
  }
  static void Expect_Same(const Frame_List& plain, const Frame_List& fast, const char* name) {
    ASSERT_EQ(plain.size(), fast.size()) << name;
    for (std::size_t i = 0; i < plain.size(); ++i) {
      EXPECT_EQ(plain[i]->Entity, fast[i]->Entity) << name << " " << i;
      EXPECT_EQ(plain[i]->Top_Line, fast[i]->Top_Line) << name << " " << i;
      EXPECT_EQ(plain[i]->Left_Line, fast[i]->Left_Line) << name << " " << i;
      EXPECT_EQ(plain[i]->Right_Line, fast[i]->Right_Line) << name << " " << i;
      EXPECT_EQ(plain[i]->Min_Corner, fast[i]->Min_Corner) << name << " " << i;
      EXPECT_EQ(plain[i]->Max_Corner, fast[i]->Max_Corner) << name << " " << i;
      EXPECT_EQ(plain[i]->Has_Content, fast[i]->Has_Content) << name << " " << i;
    }
  }
  test_support::Host_Session host_;
};

TEST_F(Loose_Lines, IndexedScanFindsThePlainScansRectanglesInItsOrder) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> cell(0, 5);
  for (int k = 0; k < 400; ++k) {
    const double x = cell(random) * 420, y = cell(random) * 297;
    Rectangle(x, y, 420, 297);
    if (k % 3 == 0) Line(x, y + 40, x + 420, y + 40);  // a title strip closing a second rectangle
  }
  Rectangle(0, -400, 420, 297);
  Line(210, -400, 210, -103);  // two rectangles side by side sharing a line
  GcDbObjectIdArray ids;
  G_Drawing_Helper.Collect_Block_Entities(ids, GcDbObjectId(), true);
  const Frame_List plain = Scan(ids, false), fast = Scan(ids, true);
  EXPECT_GT(plain.size(), 40u);
  Expect_Same(plain, fast, "random cells");
}

// Drawings where the look-ups of the indexed scan have edges: sides drawn twice or in overlapping pieces,
// neighbours sharing sides, corners off by amounts on both sides of the tolerances (sides then lean a
// little, so their upper ends lie off their start x), and title boxes of joined lines inside the sheets,
// which the drops after every 300 rectangles take out with their sheets.
TEST_F(Loose_Lines, IndexedScanMatchesThePlainScanOnAwkwardSheets) {
  struct Case {
    const char* name;
    int columns, rows;
    double step_x, step_y;
    double move_chance;  // of each line end, moved along x or y by an amount of the table below
    bool pieces, twice, titles;
    std::size_t at_least;  // rectangles the plain scan finds
  };
  // A 420 x 297 sheet closes within 420 / 2000 = 0.21 and its verticals join within 297 / 2000 = 0.1485.
  const double moves[] = {0.1, -0.1, 0.148, 0.1485, -0.149, 0.2, -0.209, 0.21, -0.21, 0.22, 0.3};
  const Case cases[] = {
      {"overlapping collinear sides", 6, 5, 600, 450, 0, true, true, false, 30},
      {"shared sides", 7, 6, 420, 297, 0, false, false, false, 42},
      {"shared sides off by the tolerances", 7, 6, 420, 297, 0.1, false, false, false, 12},
      {"corners around the tolerances", 10, 10, 600, 450, 0.1, true, false, false, 40},
      {"title boxes dropped between flushes", 16, 14, 600, 450, 0.02, false, false, true, 200},
  };
  std::mt19937 random(11);
  std::uniform_real_distribution<double> chance(0, 1);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(moves) - 1);
  for (const Case& c : cases) {
    gcDocManagerPtr()->curDocument()->Set_Database(std::make_shared<GcDbDatabase>(true));
    const auto move = [&](double& x, double& y) {
      if (chance(random) < c.move_chance) (chance(random) < 0.5 ? x : y) += moves[pick(random)];
    };
    const auto side = [&](double x1, double y1, double x2, double y2) {
      move(x1, y1);
      move(x2, y2);
      Line(x1, y1, x2, y2);
      if (!c.pieces) return;
      Line(x1, y1, x1 + (x2 - x1) * 0.6, y1 + (y2 - y1) * 0.6);
      Line(x1 + (x2 - x1) * 0.4, y1 + (y2 - y1) * 0.4, x2, y2);
    };
    for (int row = 0; row < c.rows; ++row) {
      for (int column = 0; column < c.columns; ++column) {
        const double x = column * c.step_x, y = row * c.step_y;
        for (int copy = 0; copy < (c.twice && (row + column) % 3 == 0 ? 2 : 1); ++copy) {
          side(x, y, x + 420, y);
          side(x, y + 297, x, y);
          if (c.step_x > 420 || column + 1 == c.columns) side(x + 420, y, x + 420, y + 297);
          if (c.step_y > 297 || row + 1 == c.rows) side(x + 420, y + 297, x, y + 297);
        }
        if (c.titles) {
          // Two boxes sharing their middle side, each horizontal drawn as two halves meeting there.
          for (const double ty : {y + 15, y + 71}) {
            Line(x + 200, ty, x + 290, ty);
            Line(x + 380, ty, x + 290, ty);
          }
          for (const double tx : {x + 200, x + 290, x + 380}) Line(tx, y + 15, tx, y + 71);
          Line(x + 30, y + 100, x + 30, y + 160);  // a lone line, gone before the scan
        }
      }
    }
    GcDbObjectIdArray ids;
    G_Drawing_Helper.Collect_Block_Entities(ids, GcDbObjectId(), true);
    const Frame_List plain = Scan(ids, false), fast = Scan(ids, true);
    EXPECT_GE(plain.size(), c.at_least) << c.name;
    if (c.titles) {
      EXPECT_TRUE(std::any_of(plain.begin(), plain.end(), [](const auto& f) { return f->Has_Content; }));
    }
    Expect_Same(plain, fast, c.name);
  }
}

// A side leaning so that its upper end lies within the tolerance (0.21) of the top's start while its lower
// end lies outside the window of the top's join walk joins nothing there: past its end (start x above the
// top's start x + 0.21), or before the place the coarse search gives for the top's start x - 0.21 (with a
// third vertical far off, the search meets the right side there). 0.04 less and the side joins and the
// rectangle closes.
TEST_F(Loose_Lines, ALeaningSideJoinsOnlyWithinTheWalksWindow) {
  struct Case {
    double bottom_x, lower_end_x, upper_end_x;
    std::size_t frames;
  };
  for (const Case& c :
       {Case{0.2, 0.2, 0.05, 1}, Case{0.2, 0.25, 0.05, 0}, Case{-0.2, -0.21, -0.05, 1}, Case{-0.2, -0.25, -0.05, 0}}) {
    gcDocManagerPtr()->curDocument()->Set_Database(std::make_shared<GcDbDatabase>(true));
    const GcDbObjectIdArray ids{Line(c.bottom_x, 0, c.bottom_x + 420, 0), Line(c.lower_end_x, 0, c.upper_end_x, 297),
                                Line(420, 0, 420, 297), Line(0, 297, 420, 297), Line(1000, 0, 1000, 50)};
    const Frame_List plain = Scan(ids, false), fast = Scan(ids, true);
    EXPECT_EQ(plain.size(), c.frames) << c.lower_end_x;
    Expect_Same(plain, fast, "leaning side");
  }
}

// 150 sheets in a row, each hanging over a box whose top lies inside the sheet and is its only content: the
// boxes and then the sheets make the 300th rectangle at the last sheet's bottom, and the drop that follows
// starts at the very next horizontal, one of those tops.
TEST_F(Loose_Lines, TheDropAfter300RectanglesStartsAtTheNextHorizontal) {
  for (int k = 0; k < 150; ++k) {
    const double x = k * 600;
    Rectangle(x, 0, 420, 297);
    Line(x + 100, -50, x + 200, -50);
    Line(x + 100, 20, x + 200, 20);
    Line(x + 100, -50, x + 100, 20);
    Line(x + 200, -50, x + 200, 20);
  }
  GcDbObjectIdArray ids;
  G_Drawing_Helper.Collect_Block_Entities(ids, GcDbObjectId(), true);
  const Frame_List plain = Scan(ids, false), fast = Scan(ids, true);
  ASSERT_EQ(plain.size(), 300u);
  EXPECT_EQ(std::count_if(plain.begin(), plain.end(), [](const auto& f) { return f->Has_Content; }), 150);
  Expect_Same(plain, fast, "drop after the flush");
}

TEST_F(Loose_Lines, AGapWithinTheTolerancesStillClosesTheRectangle) {
  struct Case {
    double gap;
    std::size_t frames;
  };
  for (const Case& c : {Case{0.1, 1}, Case{0.3, 0}}) {
    gcDocManagerPtr()->curDocument()->Set_Database(std::make_shared<GcDbDatabase>(true));
    const GcDbObjectIdArray ids{Line(0, 0, 420, 0), Line(420, 0, 420, 297), Line(420, 297, c.gap, 297),
                                Line(0, 297 - c.gap, 0, 0)};
    const Frame_List frames = Scan(ids, true);
    ASSERT_EQ(frames.size(), c.frames) << c.gap;
    if (c.frames == 1) {
      EXPECT_EQ(frames[0]->Kind, 1);
      EXPECT_EQ(frames[0]->Entity, ids[0]);
      EXPECT_EQ(frames[0]->Top_Line, ids[2]);
      EXPECT_EQ(frames[0]->Left_Line, ids[3]);
      EXPECT_EQ(frames[0]->Right_Line, ids[1]);
    }
  }
}

TEST(Frame_Cleanup, IndexedContentMarkingMatchesThePlainOne) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> at(0, 5000);
  const auto make = [&] {
    Frame_List frames;
    for (int k = 0; k < 40; ++k) {
      const double x = at(random), y = at(random);
      frames.push_back(Frame(x, y, x + 800, y + 600));
    }
    return frames;
  };
  Frame_List plain_frames = make();
  random.seed(3);
  Frame_List fast_frames = make();
  Candidate_List plain, fast;
  for (int k = 0; k < 3000; ++k) {
    const double x = at(random), y = at(random);
    for (Candidate_List* list : {&plain, &fast}) {
      auto c = std::make_unique<Temp_Id>();
      c->Min_Corner = {x, y, 0};
      c->Max_Corner = {x + 30, y + 20, 0};
      list->push_back(std::move(c));
    }
  }
  frames_test::Mark_Content_Plain(plain_frames, plain, 100);
  if (Mark_Frame_Content(fast_frames, fast, 100, Candidate_Corners(fast))) Compact_Candidates(fast, 100);
  ASSERT_EQ(plain.size(), fast.size());
  for (std::size_t k = 0; k < plain.size(); ++k) EXPECT_EQ(plain[k]->Min_Corner, fast[k]->Min_Corner);
  for (std::size_t k = 0; k < plain_frames.size(); ++k)
    EXPECT_EQ(plain_frames[k]->Has_Content, fast_frames[k]->Has_Content) << k;
}

// Sheets in a lattice with twins, title cells, frames just outside others by their tolerance and frames
// across the halving lines, more than one group of 1000 holds: the indexed removal keeps what the pairwise
// one keeps, in its order, with the same has-content.
TEST(Frame_Cleanup, IndexedNestingRemovalMatchesThePairwiseOne) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> cell(0, 39), kind(0, 9);
  const auto make = [&](unsigned seed) {
    random.seed(seed);
    Frame_List frames;
    for (int k = 0; k < 2600; ++k) {
      const double x = cell(random) * 450.0, y = cell(random) * 320.0;
      switch (kind(random)) {
        case 0:  // a title cell
          frames.push_back(Frame(x + 300, y + 10, x + 410, y + 50));
          break;
        case 1:  // outside the sheet by half its tolerance of 2.97, then by a little more than all of it
          frames.push_back(Frame(x - 1.485, y, x + 420, y + 297 + 1.485));
          break;
        case 2:
          frames.push_back(Frame(x - 2.98, y, x + 420, y + 297));
          break;
        case 3:  // across a neighbour
          frames.push_back(Frame(x + 210, y, x + 630, y + 297));
          break;
        default:
          frames.push_back(Frame(x, y, x + 420, y + 297));
      }
      frames.back()->Has_Content = k % 7 == 0;
    }
    return frames;
  };
  for (const unsigned seed : {5u, 6u}) {
    Frame_List plain = make(seed), fast = make(seed);
    Remove_Small_And_Nested(plain, frames_test::Check_Every_Pair);
    Remove_Small_And_Nested(fast);
    ASSERT_EQ(plain.size(), fast.size()) << seed;
    EXPECT_GT(plain.size(), 100u);
    EXPECT_LT(plain.size(), 2000u);
    for (std::size_t k = 0; k < plain.size(); ++k) {
      EXPECT_EQ(plain[k]->Min_Corner, fast[k]->Min_Corner) << seed << " " << k;
      EXPECT_EQ(plain[k]->Max_Corner, fast[k]->Max_Corner) << seed << " " << k;
      EXPECT_EQ(plain[k]->Has_Content, fast[k]->Has_Content) << seed << " " << k;
    }
  }
}

// Segments inside nested and overlapping frames, on their inner boxes' edges and across the halving lines,
// more than 300 frames and 3000 segments: each indexed drop takes the same segments and credits the same
// first frame as the plain one.
TEST(Frame_Cleanup, IndexedLineDropMatchesThePlainOne) {
  std::mt19937 random(9);
  std::uniform_int_distribution<int> cell(0, 24), at(0, 60);
  Frame_List frames;
  for (int k = 0; k < 700; ++k) {
    const double x = cell(random) * 450.0, y = cell(random) * 320.0;
    frames.push_back(k % 5 == 0 ? Frame(x + 100, y + 50, x + 300, y + 200) : Frame(x, y, x + 420, y + 297));
    frames.back()->Compute_Inner_Box();
  }
  const auto segments = [&] {
    random.seed(10);
    Segment_List list;
    for (int k = 0; k < 9000; ++k) {
      // Ends on a 7-unit lattice meet the inner box edges at 8.4 and 411.6 and 5.94 and 291.06 now and then.
      const double x = cell(random) * 450.0 + at(random) * 7.0, y = cell(random) * 320.0 + at(random) * 5.0;
      const GcGePoint2d end = k % 2 ? GcGePoint2d(x + 8.4, y) : GcGePoint2d(x, y + 5.94);
      list.push_back(std::make_unique<Temp_Line>(GcDbObjectId(), GcGePoint2d(x, y), end));
    }
    return list;
  };
  Segment_List plain = segments(), fast = segments();
  std::vector<bool> plain_content;
  for (const bool indexed : {false, true}) {
    for (auto& f : frames) f->Has_Content = false;
    Frame_Refs refs;
    for (auto& f : frames) refs.push_back(f.get());
    if (indexed)
      Remove_Lines_In_Frames(refs, fast, 0);
    else
      Remove_Lines_In_Frames(refs, plain, 0, frames_test::Drop_Into_First_Frame);
    std::vector<bool> content;
    for (const auto& f : frames) content.push_back(f->Has_Content);
    if (indexed) {
      EXPECT_EQ(content, plain_content);
    } else {
      plain_content = content;
    }
  }
  ASSERT_EQ(plain.size(), fast.size());
  EXPECT_LT(plain.size(), 8000u);
  EXPECT_GT(plain.size(), 1000u);
  for (std::size_t k = 0; k < plain.size(); ++k) EXPECT_EQ(plain[k]->Start, fast[k]->Start) << k;
}

TEST(Frame_Cleanup, TinyDuplicateAndNestedFramesGoTheLaterTwinStays) {
  Frame_List list;
  list.push_back(Frame(0, 0, 420, 297));
  list.push_back(Frame(0, 0, 420, 297));
  list.push_back(Frame(300, 10, 410, 50));     // a title-block cell
  list.push_back(Frame(500, 0, 900, 0.0009));  // tiny
  list.push_back(Frame(500, 0, 900, 0.001));
  Plot_Drawing1* later_twin = list[1].get();
  Remove_Small_And_Nested(list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].get(), later_twin);
  EXPECT_TRUE(later_twin->Has_Content);
  EXPECT_EQ(list[1]->Height, 0.001);
}

TEST(Plot_Order, SixFramesInTwoRowsForEachMode) {
  // Rows at y 300 and 0, columns at x 0, 500, 1000; input order scrambled.
  const double xs[6] = {500, 0, 1000, 0, 1000, 500}, ys[6] = {0, 300, 300, 0, 0, 300};
  std::vector<GcGePoint3d> mins, maxs;
  for (int i = 0; i < 6; ++i) {
    mins.emplace_back(xs[i], ys[i], 0);
    maxs.emplace_back(xs[i] + 420, ys[i] + 297, 0);
  }
  struct Case {
    int mode;
    std::vector<int> order;  // input positions in plot order
  };
  const Case cases[] = {
      {1, {1, 5, 2, 3, 0, 4}}, {2, {2, 5, 1, 4, 0, 3}}, {3, {3, 0, 4, 1, 5, 2}}, {4, {4, 0, 3, 2, 5, 1}},
      {5, {3, 1, 0, 5, 4, 2}}, {6, {4, 2, 0, 5, 3, 1}}, {7, {1, 3, 5, 0, 2, 4}}, {8, {2, 4, 5, 0, 1, 3}},
  };
  for (const Case& c : cases) {
    std::vector<GcGePoint3d> m = mins, x = maxs;
    std::vector<int> positions{0, 1, 2, 3, 4, 5}, got;
    while (!m.empty()) {
      const auto i = static_cast<std::size_t>(Pick_Next_Frame(m, x, c.mode));
      got.push_back(positions[i]);
      positions.erase(positions.begin() + static_cast<std::ptrdiff_t>(i));
      m.erase(m.begin() + static_cast<std::ptrdiff_t>(i));
      x.erase(x.begin() + static_cast<std::ptrdiff_t>(i));
    }
    EXPECT_EQ(got, c.order) << c.mode;
  }
  EXPECT_EQ(Pick_Next_Frame(mins, maxs, 0), 0);
  EXPECT_EQ(Pick_Next_Frame(mins, maxs, 10), 0);
}

TEST(Frame_Filters, SizeFilterKeepsWholeUnitResultsAndWorksInMetres) {
  struct Case {
    double largest_w, largest_h, small_w, small_h;
    double percent;
    bool small_kept;
  };
  const Case cases[] = {
      {841.9, 594.5, 841, 297, 50, true},                                      // exactly the threshold 841 x 297
      {841.9, 594.5, 841, 296.9, 50, false}, {841.9, 594.5, 10, 10, 0, true},  // no filter
      {0.841, 0.594, 0.2, 0.2, 50, false},  // metres: whole units would keep everything
      {0.841, 0.594, 0.8, 0.5, 50, true},
  };
  for (const Case& c : cases) {
    Frame_List frames;
    frames.push_back(Frame(0, 0, c.largest_w, c.largest_h));
    frames.push_back(Frame(0, 0, c.small_w, c.small_h));
    Frame_Refs selected;
    const int n = Filter_Small_Frames_Of(frames, selected, static_cast<int>(c.largest_w), static_cast<int>(c.largest_h),
                                         c.percent);
    EXPECT_EQ(n, c.small_kept ? 2 : 1) << c.small_w << " " << c.percent;
  }
}

// Sizes beyond int and percentages read from a damaged file: the nearest end of int stands in, as for numbers
// read from settings; a wrapped threshold would keep every frame.
TEST(Frame_Filters, SizesAndPercentagesBeyondIntAreClamped) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  const struct {
    double value;
    int whole;
  } wholes[] = {{3e9, kMax},
                {-3e9, kMin},
                {1e300, kMax},
                {2147483647.5, kMax},
                {2147483646.9, 2147483646},
                {-12.9, -12},
                {12.9, 12},
                {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& c : wholes) EXPECT_EQ(Whole_Units(c.value), c.whole) << c.value;

  struct Case {
    double percent;
    int kept;
  };
  for (const Case& c : {Case{50, 1}, Case{1e300, 1}, Case{-1e300, 2}, Case{1e9, 1}}) {
    Frame_List frames;
    frames.push_back(Frame(0, 0, 3e9, 2.5e9));
    frames.push_back(Frame(0, 0, 1e6, 1e6));
    Frame_Refs selected;
    EXPECT_EQ(Filter_Small_Frames_Of(frames, selected, Whole_Units(3e9), Whole_Units(2.5e9), c.percent), c.kept)
        << c.percent;
  }
}

TEST(Frame_Filters, ProposedScales) {
  struct Case {
    double default_scale, w, h, unit, proposed;
  };
  const Case cases[] = {
      {100, 84100, 59400, 1, 100}, {1, 84100, 59400, 1, 100}, {1, 84100, 59400, 100, 1},
      {100, 42000, 29700, 1, 100}, {1, 891, 420, 1, 1},       {0, 420, 297, 1, 1},
  };
  DWG_PLOT_SETTING setting;
  DWG_PLOT_SETTING* saved = G_Dwg_Plot_Setting;
  G_Dwg_Plot_Setting = &setting;
  for (const Case& c : cases) {
    setting.Default_Scale = c.default_scale;
    auto f = Frame(0, 0, c.w, c.h);
    f->Unit_Factor = c.unit;
    EXPECT_DOUBLE_EQ(Propose_Scale(*f, false), c.proposed) << c.w << " at " << c.default_scale;
  }
  G_Dwg_Plot_Setting = saved;
  EXPECT_EQ(Scale_Text(100), CString(L"1:100"));
  EXPECT_EQ(Scale_Text(0.1), CString(L"10:1"));
  EXPECT_EQ(Scale_Text(0.5), CString(L"2:1"));
  EXPECT_EQ(Scale_Text(0), CString(L""));
}

// Model space with four frames in a 2 x 2 grid, drawn out of order; "Layout1" (tab 1, current) with one,
// "B" (tab 2) with two side by side, drawn right first; "A" (tab 3, added before B) with one. Each frame is
// 420 x 297 with a line inside and is named by a letter after its lower-left corner.
class Frame_Spaces : public ::testing::Test {
 protected:
  void SetUp() override {
    Register_Frame_Marker_Classes();
    frames_test::New_Drawing();
    using frames_test::Filled_Rect;
    const GcDbObjectId model = frames_test::Model(), layout1 = gcdbCurDwg()->paperSpaceId();
    const GcDbObjectId a = frames_test::Layout(L"A", 3), b = frames_test::Layout(L"B", 2);
    for (const auto& [x, y] : {std::pair{1000, 0}, {0, 1000}, {0, 0}, {1000, 1000}}) Filled_Rect(model, x, y, 420, 297);
    Filled_Rect(layout1, 2000, 0, 420, 297);
    Filled_Rect(b, 4000, 0, 420, 297);
    Filled_Rect(b, 3000, 0, 420, 297);
    Filled_Rect(a, 5000, 0, 420, 297);
    names_ = {{0, 'a'}, {1000, 'b'}, {2000, 'e'}, {3000, 'f'}, {4000, 'g'}, {5000, 'h'}};
    space_names_ = {{model, "M"}, {layout1, "1"}, {a, "A"}, {b, "B"}};
  }
  void TearDown() override {
    job_.reset();
    frames_test::End_Drawing();
    Delete_Frame_Marker_Classes();
  }
  char Name(const Plot_Drawing1& f) {
    const char n = names_[static_cast<int>(f.Min_Corner.x)];
    return f.Min_Corner.y == 0 && n <= 'b' ? static_cast<char>(n + 2) : n;  // the grid's bottom row: c, d
  }
  // The search after Enter at the selection prompt and the picker's answer; the frames by space.
  std::string Search(const std::wstring& picker) {
    test_support::Script(L"\n" + picker + L"\n");
    job_ = std::make_unique<Plot_Job>();
    G_Drawing_Helper.Snapshot_Hidden_Layers();
    G_Ucs_Context.Enter_View_Ucs(true);
    const bool found = Search_Frames(*job_);
    EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
    win::Script_Reset();
    if (!found) return "";
    std::map<std::string, std::string> by_space;
    std::string spaces;
    for (const auto& f : job_->Frames) {
      const std::string space = space_names_[f->Space];
      if (by_space[space].empty()) spaces += space;
      by_space[space] += Name(*f);
    }
    std::string text;
    for (const char s : spaces) {
      std::string names = by_space[std::string(1, s)];
      std::sort(names.begin(), names.end());
      text += (text.empty() ? "" : " ") + std::string(1, s) + ":" + names;
    }
    return text;
  }
  // The selected frames' names in plot order; each marker must carry its plot number.
  std::string Order(int mode) {
    (void)job_->Filter_Small_Frames();
    Order_And_Number_Frames(*job_, mode);
    std::string text;
    for (std::size_t i = 0; i < job_->Selected.size(); ++i) {
      Temp_PlotRec* marker = nullptr;
      if (gcdbOpenObject(marker, job_->Selected[i]->Marker, GcDb::kForRead) == Gcad::eOk) {
        EXPECT_EQ(marker->Number, static_cast<int>(i) + 1) << mode;
        marker->close();
      } else {
        ADD_FAILURE() << "no marker " << i;
      }
      text += Name(*job_->Selected[i]);
    }
    return text;
  }
  test_support::Host_Session host_;
  std::map<int, char> names_;
  std::map<GcDbObjectId, std::string> space_names_;
  std::unique_ptr<Plot_Job> job_;
};

// Picker rows are 21 pixels from y 22; a click at y 32 + 21 k takes item k.
TEST_F(Frame_Spaces, ThePickersChoicesSearchTheirSpacesInTabOrderAndTheLayoutStaysCurrent) {
  ASSERT_EQ(gcdbLayoutManager()->setCurrentLayout(L"Layout1"), Gcad::eOk);
  const GcDbObjectId layout1 = gcdbCurDwg()->paperSpaceId();
  struct Case {
    const wchar_t* picker;
    const char* frames;
  };
  const Case cases[] = {
      {L"@lclick 50 32", "M:abcd"},
      {L"@lclick 50 53", "1:e B:fg A:h"},
      {L"@lclick 50 74", "M:abcd 1:e B:fg A:h"},
      {L"@key Enter", "1:e"},  // the current layout is preselected
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Search(c.picker), c.frames) << win::Wide_To_Utf8(c.picker);
    EXPECT_TRUE(G_Drawing_Helper.In_Paper_Space());
    EXPECT_EQ(job_->Start_Space, layout1);
    GcDbBlockTableRecord* current = G_Drawing_Helper.Current_Space(nullptr, false);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->objectId(), layout1);
    current->close();
  }
  ASSERT_EQ(gcdbLayoutManager()->setCurrentLayout(L"Model"), Gcad::eOk);
  EXPECT_EQ(Search(L"@key Enter"), "M:abcd");  // model space current: "当前模型" preselected
}

// A frame wider and higher than int holds: the job's largest size is the largest int, not a wrapped value.
TEST_F(Frame_Spaces, ALargestFrameBeyondIntKeepsTheLargestIntSize) {
  ASSERT_EQ(gcdbLayoutManager()->setCurrentLayout(L"Model"), Gcad::eOk);
  frames_test::Filled_Rect(frames_test::Model(), 1e4, 0, 3e9, 2.5e9);
  (void)Search(L"@key Enter");
  ASSERT_TRUE(job_);
  ASSERT_TRUE(std::any_of(job_->Frames.begin(), job_->Frames.end(), [](const auto& f) { return f->Width == 3e9; }));
  EXPECT_EQ(job_->Largest_Width, std::numeric_limits<int>::max());
  EXPECT_EQ(job_->Largest_Height, std::numeric_limits<int>::max());
}

// Space by space in search order, each in its spatial order; mode 9 in the drawing's order of the entities.
TEST_F(Frame_Spaces, PlotNumbersForEachOrderMode) {
  ASSERT_EQ(Search(L"@lclick 50 74"), "M:abcd 1:e B:fg A:h");
  const char* orders[] = {"",         "abcdefgh", "badcegfh", "cdabefgh", "dcbaegfh",
                          "cadbefgh", "dbcaegfh", "acbdefgh", "bdacegfh", "dacbegfh"};
  for (int mode = 1; mode <= 9; ++mode) EXPECT_EQ(Order(mode), orders[mode]) << mode;
}

}  // namespace

// Frames found empty are judged as if those found empty before them were gone: A (420 x 297) and B
// (100 x 70) overlap by 5 units at A's right edge, so B's fences cross A's marker there and A's miss B's.
// Judged first, A goes and B then sees only its own marker and goes too; judged first, B sees A's marker
// and stays. The frames' own entity lies far off.
TEST_F(Frame_Spaces, EmptyFramesAreJudgedAsIfThoseFoundEmptyBeforeWereGone) {
  ASSERT_EQ(gcdbLayoutManager()->setCurrentLayout(L"Model"), Gcad::eOk);
  G_Ucs_Context.Enter_View_Ucs(true);
  const GcDbObjectId layer = G_Drawing_Helper.Layer_Id(L"Temp_PlotLayer");
  const GcDbObjectId far_off = frames_test::Line(frames_test::Model(), 1e6, 0, 1e6 + 1, 0);
  const auto make = [&](double x0, double y0, double x1, double y1) {
    auto f = std::make_unique<Plot_Drawing1>();
    f->Kind = 0;
    f->Entity = far_off;
    f->Space = frames_test::Model();
    EXPECT_TRUE(f->Set_Up(layer, GcDbExtents(GcGePoint3d(x0, y0, 0), GcGePoint3d(x1, y1, 0)), 1.0));
    return f;
  };
  struct Case {
    bool a_first;
    std::string kept;
  };
  for (const Case& c : {Case{true, ""}, Case{false, "B"}}) {
    Frame_List list;
    list.push_back(make(20000, 0, 20420, 297));
    list.push_back(make(20415, 50, 20515, 120));
    const std::map<const Plot_Drawing1*, char> names = {{list[0].get(), 'A'}, {list[1].get(), 'B'}};
    if (!c.a_first) std::swap(list[0], list[1]);
    std::vector<GcDbObjectId> markers;
    for (const auto& f : list) markers.push_back(f->Marker);
    Remove_Empty_Frames(list);
    std::string kept;
    for (const auto& f : list) kept += names.at(f.get());
    EXPECT_EQ(kept, c.kept) << c.a_first;
    // The markers of the frames that went are erased; those of the ones kept are not.
    int live = 0;
    for (const GcDbObjectId& m : markers) live += m.isErased() ? 0 : 1;
    EXPECT_EQ(live, static_cast<int>(c.kept.size())) << c.a_first;
  }
}
