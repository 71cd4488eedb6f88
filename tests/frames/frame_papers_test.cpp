#include "frames/frame_papers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/text_tokens.h"
#include "dialogs/plot_job.h"
#include "frames/infor_store.h"
#include "frames/tk_definitions.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/ed/documents.h"
#include "support/host_session.h"
#include "tests/frames/frame_drawing.h"
#include "tests/frames/frame_record_makers.h"

namespace {

using frames_test::Frame;
using frames_test::Library_Frame;

TEST(Frame_Papers, AFramesPaperAtItsScale) {
  struct Case {
    double w, h, unit_factor, scale;
    bool search;
    int long_side, short_side;
    bool standard;
    const wchar_t* name;
  };
  const Case cases[] = {
      {84100, 59400, 1, 100, false, 841, 594, true, L"KV_A1"},
      {59400, 84100, 1, 100, false, 841, 594, true, L"KV_A1"},  // upright frames take the same paper
      {168200, 118800, 2, 100, false, 841, 594, true, L"KV_A1"},
      {62000, 43840, 1, 100, false, 620, 438, false, L"KV_620x438"},
      {62000, 43840, 1, 100, true, 594, 420, true, L"KV_A2"},    // the nearest difference among A4 to A0
      {60000, 42426, 1, 100, false, 594, 420, false, L"KV_A2"},  // snapped by the short side only
      {60000, 42426, 1, 100, true, 594, 420, true, L"KV_A2"},
      {89100, 63000, 1, 100, true, 594, 420, true, L"KV_A2"},  // a whole difference beats a closer one
      {89100, 63000, 1, 100, false, 891, 630, false, L"KV_891x630"},
      {10, 5, 1, 100, false, 1, 1, false, L"KV_1x1"},                    // a tiny frame still gets a paper of 1 mm
      {99900, 29700, 1, 100, true, 999, 297, false, L"KV_A3_Plus_999"},  // no standard paper of its shape
  };
  for (const Case& c : cases) {
    const auto frame = Frame(5, 7, c.w, c.h, c.unit_factor);
    MyPaper paper;
    ASSERT_TRUE(frame->Choose_Paper(paper, c.scale, c.search)) << c.w << "x" << c.h;
    EXPECT_EQ(paper.Long_Side, c.long_side) << c.w << "x" << c.h << " search " << c.search;
    EXPECT_EQ(paper.Short_Side, c.short_side) << c.w << "x" << c.h << " search " << c.search;
    EXPECT_EQ(paper.Standard, c.standard) << c.w << "x" << c.h << " search " << c.search;
    EXPECT_EQ(paper.Get_Name(), c.name);
  }
}

TEST(Frame_Papers, NoPaperWithoutAPositiveScaleOrUnitFactor) {
  const struct { double scale, unit_factor; } cases[] = {{0, 1}, {-100, 1}, {100, 0}, {100, -2}};
  for (const auto& c : cases) {
    const auto frame = Frame(0, 0, 84100, 59400, c.unit_factor);
    MyPaper paper(123, 45, true);
    EXPECT_FALSE(frame->Choose_Paper(paper, c.scale, true));
    EXPECT_EQ(paper.Long_Side, 123);
    EXPECT_EQ(paper.Short_Side, 45);
    EXPECT_TRUE(paper.Standard);
  }
}

TEST(Frame_Papers, AVerySmallScaleLimitsTheSearchToSmallDifferences) {
  // An A0-shaped frame k times A0 in drawing units: A0 takes it at scale k, a difference of k - scale from the
  // scale asked. The search starts from int(1000 x scale) + 0.1, so at scale 0.01 a fractional difference is
  // taken only below 10.1; a whole one is taken however large it is.
  struct Case {
    double scale, k;
    bool standard;
    const wchar_t* name;
  };
  const Case cases[] = {
      {0.01, 10.1, true, L"KV_A0"},                // difference 10.09
      {0.01, 10.12, false, L"KV_1203268x851092"},  // 10.11: past the limit, the frame keeps its own size
      {0.02, 10.12, true, L"KV_A0"},               // 10.1: the limit is 20.1 at this scale
      {0.01, 20.0105, true, L"KV_A0"},             // 20.0005, whole within 0.001
  };
  for (const Case& c : cases) {
    const auto frame = Frame(0, 0, 1189 * c.k, 841 * c.k);
    MyPaper paper;
    ASSERT_TRUE(frame->Choose_Paper(paper, c.scale, true));
    EXPECT_EQ(std::wstring(paper.Get_Name().GetString()), c.name) << c.scale << " " << c.k;
    EXPECT_EQ(paper.Standard, c.standard) << c.scale << " " << c.k;
  }
}

TEST(Library_Frame_Papers, AKnownScaleSizesThePaperAndADefinitionFixesTheScale) {
  TK_Customization a1;
  a1.Paper = MyPaper(841, 594, true);
  TK_Customization odd;
  odd.Paper = MyPaper(620, 438, false);
  struct Case {
    double w, h, scale;
    TK_Customization* definition;
    int long_side, short_side;
    bool standard;
    double scale_after;
  };
  const Case cases[] = {
      {84100, 59400, 100, nullptr, 841, 594, true, 100},
      {59400, 84100, 100, nullptr, 841, 594, true, 100},  // upright: the same paper
      {62000, 43840, 100, nullptr, 620, 438, false, 100},
      {42000, 29750, 100, nullptr, 420, 297, true, 100},   // 420 x 298 snaps onto A3
      {60000, 42426, 100, nullptr, 594, 420, false, 100},  // the short side snaps, the size stays odd
      {10, 5, 100, &a1, 1, 1, false, 100},                 // a known scale wins over the definition
      // Without a scale the definition's paper is taken and fixes the scale, the larger of the two fits.
      {84100, 59400, 0, &a1, 841, 594, true, 100},
      {59400, 84100, 0, &a1, 841, 594, true, 100},
      {84100, 50000, 0, &a1, 841, 594, true, 100},
      {50000, 84100, 0, &a1, 841, 594, true, 100},
      {84100, 70000, 0, &a1, 841, 594, true, 70000.0 / 594},
      {62000, 43800, 0, &odd, 620, 438, false, 100},
  };
  for (const Case& c : cases) {
    const auto frame = Library_Frame(c.w, c.h, c.scale, c.definition);
    MyPaper paper(297, 210, false);
    ASSERT_TRUE(frame->Get_Paper_Size(paper)) << c.w << "x" << c.h;
    EXPECT_EQ(paper.Long_Side, c.long_side) << c.w << "x" << c.h << " at " << c.scale;
    EXPECT_EQ(paper.Short_Side, c.short_side) << c.w << "x" << c.h << " at " << c.scale;
    EXPECT_EQ(paper.Standard, c.standard) << c.w << "x" << c.h << " at " << c.scale;
    EXPECT_DOUBLE_EQ(frame->Scale, c.scale_after) << c.w << "x" << c.h << " at " << c.scale;
    // A second call sizes the paper from the scale now known: the same paper where the frame fits it exactly.
    if (c.scale_after == 100) {
      MyPaper again(297, 210, false);
      ASSERT_TRUE(frame->Get_Paper_Size(again));
      EXPECT_EQ(again.Long_Side, c.long_side) << c.w << "x" << c.h << " again";
    }
  }

  // Neither a scale nor a definition: nothing is chosen.
  const auto bare = Library_Frame(84100, 59400, 0);
  MyPaper paper(123, 45, true);
  EXPECT_FALSE(bare->Get_Paper_Size(paper));
  EXPECT_EQ(paper.Long_Side, 123);
  EXPECT_TRUE(paper.Standard);
  EXPECT_EQ(bare->Scale, 0);
  // A definition without sides fixes no scale.
  TK_Customization damaged;
  damaged.Paper = MyPaper(0, 0, false);
  const auto frame = Library_Frame(84100, 59400, 0, &damaged);
  EXPECT_TRUE(frame->Get_Paper_Size(paper));
  EXPECT_EQ(frame->Scale, 0);
}

// A dynamic frame block DYN of 420 x 297 and anonymous copies of it stretched in x, each inserted once.
class Dynamic_Frame_Papers : public ::testing::Test {
 protected:
  void SetUp() override {
    frames_test::New_Drawing();
    dynamic_ = frames_test::Block(L"DYN");
    frames_test::Rect(dynamic_, 0, 0, 420, 297);
    definition_.Block_Name = L"DYN";
    definition_.Dynamic = 1;
    definition_.Paper = MyPaper(420, 297, true);
    definition_.Block_Extents.set(GcGePoint3d(-210, -148.5, 0), GcGePoint3d(210, 148.5, 0));
  }
  void TearDown() override { frames_test::End_Drawing(); }
  // A reference at the scale to a copy of DYN width wide.
  GcDbObjectId Stretched(double width, double scale) {
    const std::wstring name = L"*U" + std::to_wstring(++copies_);
    const GcDbObjectId copy = frames_test::Anonymous_Copy(name.c_str(), dynamic_);
    frames_test::Rect(copy, 0, 0, width, 297);
    return frames_test::Insert(frames_test::Model(), copy, 1000.0 * copies_, 0, scale);
  }
  test_support::Host_Session host_;
  GcDbObjectId dynamic_;
  TK_Customization definition_;
  int copies_ = 0;
};

TEST_F(Dynamic_Frame_Papers, AStretchedFrameGrowsItsDefinitionsPaperInProportion) {
  struct Case {
    double width, scale, defined_scale;
    bool plot_range;  // 10 units inside the block's extents all round
    int long_side, short_side;
  };
  const Case cases[] = {
      {420, 1, 1, false, 420, 297},
      {840, 1, 1, false, 840, 297},  // twice the width: twice the long side
      {840, 100, 1, false, 840, 297},
      {840, 100, 100, false, 840, 297},
      {840, 2, 4, false, 840, 297},
      {210, 1, 1, false, 297, 210},  // narrower than high: the sides turn
      // Through the plot range: 820 x 277 for 400 defined, at 420 / 400.
      {840, 1, 1, true, 861, 291},
      {840, 50, 1, true, 861, 291},
  };
  for (const Case& c : cases) {
    // The ranges were taken from a reference at the defined scale.
    const double a = c.defined_scale;
    definition_.Scale = a;
    definition_.Block_Extents.set(GcGePoint3d(-210 * a, -148.5 * a, 0), GcGePoint3d(210 * a, 148.5 * a, 0));
    definition_.Plot_Range = c.plot_range
                                 ? GcDbExtents(GcGePoint3d(-200 * a, -138.5 * a, 0), GcGePoint3d(200 * a, 138.5 * a, 0))
                                 : Zero_Box();
    const GcDbObjectId reference = Stretched(c.width, c.scale);
    int long_side = definition_.Paper.Long_Side;
    int short_side = definition_.Paper.Short_Side;
    Dynamic_Frame_Paper(definition_, reference, long_side, short_side);
    EXPECT_EQ(long_side, c.long_side) << c.width << " at " << c.scale << " defined at " << c.defined_scale;
    EXPECT_EQ(short_side, c.short_side) << c.width << " at " << c.scale << " defined at " << c.defined_scale;
  }
  // What is not a block reference keeps the definition's sides.
  int long_side = 420, short_side = 297;
  Dynamic_Frame_Paper(definition_, frames_test::Line(frames_test::Model(), 0, 0, 5000, 0), long_side, short_side);
  EXPECT_EQ(long_side, 420);
  EXPECT_EQ(short_side, 297);
}

TEST_F(Dynamic_Frame_Papers, AFrameOfAStretchedDynamicDefinitionTakesTheGrownPaperUnnormalised) {
  definition_.Scale = 1;
  auto frame = Library_Frame(84000, 29700, 0, &definition_);
  frame->Reference = Stretched(840, 100);
  MyPaper paper(297, 210, false);
  ASSERT_TRUE(frame->Get_Paper_Size(paper));
  EXPECT_EQ(paper.Long_Side, 840);
  EXPECT_EQ(paper.Short_Side, 297);
  EXPECT_FALSE(paper.Standard);  // a dynamic definition leaves the flag as it was
  EXPECT_DOUBLE_EQ(frame->Scale, 100);
}

// The two records in a drawing of their own, current and locked.
class Infor_Records_Test : public ::testing::Test {
 protected:
  test_support::Host_Session host;
  GcApDocument* document = nullptr;
  Plot_Job job;
  void SetUp() override {
    document = gcDocManagerPtr()->Add_Document(L"Infor.dwg", std::make_shared<GcDbDatabase>(true));
    ASSERT_EQ(gcDocManagerPtr()->lockDocument(document), Gcad::eOk);
  }
  void TearDown() override {
    (void)gcDocManagerPtr()->unlockDocument(document);
    gcDocManagerPtr()->Close_Document(document);
  }
  Plot_Drawing1* Add_Selected(double x, double y, const wchar_t* paper, double scale, int copies) {
    job.Frames.push_back(Frame(x, y, 42000, 29700));
    Plot_Drawing1* frame = job.Frames.back().get();
    frame->Paper_Name = paper;
    frame->Scale = scale;
    frame->Copies = copies;
    job.Selected.push_back(frame);
    return frame;
  }
  static void Add_Entry(Infor_Store& store, double x, double y, double scale, int copies, const wchar_t* name) {
    store.Min_Corners.emplace_back(x, y);
    store.Max_Corners.emplace_back(x + 42000, y + 29700);
    store.Scales.push_back(scale);
    store.Copies.push_back(copies);
    store.Paper_Names.push_back(name);
  }
};

TEST_F(Infor_Records_Test, SelectedFramesFirstThenOlderEntriesOfOtherFrames) {
  Add_Selected(0, 0, L"KV_A3", 100, 2);
  Add_Selected(50000, 0, L"KV_A2 <odd>;name", 50, 3);
  Infor_Store store(job);
  EXPECT_FALSE(Read_Sc_Infor(store));
  EXPECT_FALSE(Read_Paper_Infor(store));
  Add_Entry(store, 900000, 0, 20, 4, L"KV_A4");
  Add_Entry(store, 50000, 0, 70, 5, L"KV_A0");  // the second selected frame's old entry
  Add_Entry(store, -900000, 0, 30, 6, L"KV_A1");
  Write_Sc_Infor(store);
  Write_Paper_Infor(store);

  Infor_Store scales(job);
  ASSERT_TRUE(Read_Sc_Infor(scales));
  ASSERT_EQ(scales.Paper_Names.size(), 4u);
  EXPECT_TRUE(scales.Copies.empty());
  const double expected_scales[] = {100, 50, 20, 30};
  const wchar_t* expected_names[] = {L"KV_A3", L"KV_A2 <odd>;name", L"KV_A4", L"KV_A1"};
  const double expected_x[] = {0, 50000, 900000, -900000};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(scales.Scales[i], expected_scales[i]) << i;
    EXPECT_EQ(scales.Paper_Names[i], expected_names[i]) << i;
    EXPECT_EQ(scales.Min_Corners[i].x, expected_x[i]) << i;
    EXPECT_EQ(scales.Max_Corners[i].y, 29700) << i;
  }
  EXPECT_EQ(scales.Find_Entry(*job.Frames[1]), 1);

  Infor_Store copies(job);
  ASSERT_TRUE(Read_Paper_Infor(copies));
  ASSERT_EQ(copies.Copies.size(), 4u);
  EXPECT_TRUE(copies.Scales.empty());
  const int expected_copies[] = {2, 3, 4, 6};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(copies.Copies[i], expected_copies[i]) << i;

  // A frame moved by any amount is a new key.
  const auto moved = Frame(0.001, 0, 42000, 29700);
  EXPECT_EQ(copies.Find_Entry(*moved), -1);
  copies.Remove_Entry(*moved);
  EXPECT_EQ(copies.Paper_Names.size(), 4u);
  copies.Remove_Entry(*job.Frames[0]);
  EXPECT_EQ(copies.Paper_Names.size(), 3u);
  EXPECT_EQ(copies.Copies.size(), 3u);
  EXPECT_EQ(copies.Find_Entry(*job.Frames[1]), 0);
}

TEST_F(Infor_Records_Test, EntriesWithoutANameOrAScaleAreSkippedWhenRead) {
  Add_Selected(0, 0, L"", 0, 2);
  Add_Selected(50000, 0, L"KV_A3", 0, 1);
  Add_Selected(100000, 0, L"", 100, 1);
  Infor_Store store(job);
  Write_Paper_Infor(store);
  Write_Sc_Infor(store);
  ASSERT_TRUE(Read_Paper_Infor(store));
  ASSERT_EQ(store.Paper_Names.size(), 1u);
  EXPECT_EQ(store.Paper_Names[0], L"KV_A3");
  ASSERT_TRUE(Read_Sc_Infor(store));
  ASSERT_EQ(store.Scales.size(), 1u);
  EXPECT_EQ(store.Scales[0], 100);
  EXPECT_EQ(store.Paper_Names[0], L"");
}

}  // namespace
