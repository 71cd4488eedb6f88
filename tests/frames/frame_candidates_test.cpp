// Block references as frames: every block, or only blocks whose definition draws a border on their extents.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "core/bplot_cfg.h"
#include "dialogs/plot_job.h"
#include "foundations/drawing_helper.h"
#include "foundations/ucs_context.h"
#include "frames/frame_search.h"
#include "gcad/ed/views.h"
#include "support/host_session.h"
#include "tests/frames/frame_drawing.h"

namespace {

using namespace frames_test;

// Lower-left corner and unit factor of each frame, sorted.
using Found = std::vector<std::tuple<double, double, double>>;

class Block_Frames : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = G_BPlot_Cfg;
    New_Drawing();
  }
  void TearDown() override {
    job_.reset();
    End_Drawing();
    G_BPlot_Cfg = saved_;
  }
  Found Recognize(int all_blocks, int rect_blocks) {
    G_BPlot_Cfg.Frames_All_Blocks = all_blocks;
    G_BPlot_Cfg.Frames_Rect_Blocks = rect_blocks;
    job_ = std::make_unique<Plot_Job>();
    G_Drawing_Helper.Snapshot_Hidden_Layers();
    G_Ucs_Context.Enter_View_Ucs(true);
    GcDbObjectIdArray ids;
    G_Drawing_Helper.Collect_Block_Entities(ids, Model(), false);
    Recognize_Frames(*job_, ids, Model());
    Found found;
    for (const auto& f : job_->Frames) {
      EXPECT_EQ(f->Kind, 2);
      found.emplace_back(f->Min_Corner.x, f->Min_Corner.y, f->Unit_Factor);
    }
    std::sort(found.begin(), found.end());
    return found;
  }
  test_support::Host_Session host_;
  BPlot_Cfg saved_;
  std::unique_ptr<Plot_Job> job_;
};

// Definitions of 420 x 297: a border of four lines, one missing a side, one whose border is a nested block,
// and two that insert themselves (one of them also drawing a border).
TEST_F(Block_Frames, BordersDecideWithRectBlocksEveryBlockCountsWithAllBlocks) {
  const GcDbObjectId lines = Block(L"B_LINES"), open = Block(L"B_OPEN"), nested = Block(L"B_NESTED");
  const GcDbObjectId self = Block(L"B_SELF"), self_framed = Block(L"B_SELF_FRAMED");
  Four_Lines(lines, 0, 0, 420, 297);
  Line(open, 0, 0, 420, 0);
  Line(open, 420, 0, 420, 297);
  Line(open, 0, 297, 0, 0);
  Line(open, 100, 150, 300, 150);
  Insert(nested, lines, 0, 0);
  Line(self, 0, 0, 420, 0);
  Line(self, 0, 297, 0, 0);
  Line(self, 420, 297, 0, 297);
  Insert(self, self, 0, 0);
  Four_Lines(self_framed, 0, 0, 420, 297);
  Insert(self_framed, self_framed, 0, 0);

  Insert(Model(), lines, 0, 0);
  Insert(Model(), lines, 1000, 0, 2);  // judged from the cache
  Insert(Model(), open, 0, 1000);
  Insert(Model(), nested, 2000, 1000);
  Insert(Model(), self, 3000, 0);
  Insert(Model(), self_framed, 3000, 1000);

  struct Case {
    int all_blocks, rect_blocks;
    Found frames;
  };
  const Case cases[] = {
      {1, 0, {{0, 0, 1}, {0, 1000, 1}, {1000, 0, 2}, {2000, 1000, 1}, {3000, 0, 1}, {3000, 1000, 1}}},
      {1, 1, {{0, 0, 1}, {0, 1000, 1}, {1000, 0, 2}, {2000, 1000, 1}, {3000, 0, 1}, {3000, 1000, 1}}},
      {0, 1, {{0, 0, 1}, {1000, 0, 2}, {2000, 1000, 1}, {3000, 1000, 1}}},
      {0, 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Recognize(c.all_blocks, c.rect_blocks), c.frames) << c.all_blocks << c.rect_blocks;
    if (c.all_blocks == 0 && c.rect_blocks == 1) {
      const auto cached = [](const GcDbObjectIdArray& list, GcDbObjectId id) {
        return std::count(list.begin(), list.end(), id);
      };
      EXPECT_EQ(cached(job_->Frame_Blocks, lines), 1);
      EXPECT_EQ(cached(job_->Non_Frame_Blocks, open), 1);
      EXPECT_EQ(cached(job_->Non_Frame_Blocks, self), 1);
    }
  }
}

// Anonymous copies of one dynamic block may differ in shape: each reference is judged, nothing is cached.
TEST_F(Block_Frames, ADynamicBlocksAnonymousCopiesAreJudgedPerReference) {
  const GcDbObjectId dynamic = Block(L"D_FRAME");
  Four_Lines(dynamic, 0, 0, 420, 297);
  const GcDbObjectId bordered = Anonymous_Copy(L"*U1", dynamic), stretched = Anonymous_Copy(L"*U2", dynamic);
  Four_Lines(bordered, 0, 0, 420, 297);
  Four_Lines(stretched, 0, 0, 420, 297);
  Line(stretched, 420, 0, 840, 0);  // stretched to the right, its right side not redrawn
  Line(stretched, 420, 297, 840, 297);
  Insert(Model(), bordered, 0, 0);
  Insert(Model(), stretched, 1000, 0);
  Insert(Model(), bordered, 3000, 0);
  EXPECT_EQ(Recognize(0, 1), (Found{{0, 0, 1}, {3000, 0, 1}}));
  EXPECT_TRUE(job_->Frame_Blocks.empty());
  EXPECT_TRUE(job_->Non_Frame_Blocks.empty());
}

// Lines and outlines are measured in the UCS, as the UCS context measures them, with the world's and with one
// turned: the loose line and the rectangle come out as candidates with those extents.
TEST_F(Block_Frames, LinesAndOutlinesAreMeasuredInTheUcsAsTheContextMeasuresThem) {
  G_BPlot_Cfg.Frames_Loose_Lines = 1;
  const GcDbObjectId line = Line(Model(), 10, 20, 500, 20), rect = Rect(Model(), 0, 0, 420, 297);
  for (const bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "turned" : "world");
    const GcGeMatrix3d ucs = turned ? GcGeMatrix3d::rotation(0.5, GcGeVector3d::kZAxis) : GcGeMatrix3d();
    ASSERT_EQ(gcedSetCurrentUCS(ucs), Gcad::eOk);
    G_Ucs_Context.Enter_View_Ucs(false);
    ASSERT_EQ(G_Ucs_Context.Active, turned);
    Candidate_List outlines, lines;
    Classify_Entities({line, rect}, outlines, lines);
    ASSERT_EQ(outlines.size(), 1u);
    ASSERT_EQ(lines.size(), turned ? 0u : 1u);  // turned, the line runs oblique
    GcDbExtents expected;
    G_Ucs_Context.Id_Extents(expected, rect);
    EXPECT_TRUE(outlines[0]->Extents.minPoint() == expected.minPoint());
    EXPECT_TRUE(outlines[0]->Extents.maxPoint() == expected.maxPoint());
    if (!turned) {
      G_Ucs_Context.Id_Extents(expected, line);
      EXPECT_TRUE(lines[0]->Extents.minPoint() == expected.minPoint());
      EXPECT_TRUE(lines[0]->Extents.maxPoint() == expected.maxPoint());
    }
  }
  (void)gcedSetCurrentUCS(GcGeMatrix3d());
  G_Ucs_Context.Reset();
}

}  // namespace
