// The drawing tools that change texts, attributes, colours and add outer frames, through gcadhost.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_host.h"
#include "support/temp_folder.h"

namespace {

using e2e::Count;
using e2e::Output_Of;
using e2e::Run_Host;
using test_support::Temp_Folder;

const std::string kPython = "/usr/bin/python3";
const std::string kDrawings = std::string(KV_E2E_DIR) + "/tools/tool_drawings.py";

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

class Drawing_Tools : public ::testing::Test {
 protected:
  Temp_Folder prefix, work;
  std::string drawing = work / "tools.dxf";
  std::string saved = work / "saved.dxf";

  void Make(const std::string& name) {
    const std::string out =
        Output_Of(kPython + " " + Quoted(kDrawings) + " make " + name + " " + Quoted(drawing) + " 2>&1");
    ASSERT_TRUE(out.empty()) << out;
  }
  e2e::Host_Run Run(const std::string& script) const {
    return Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, drawing, "--save", saved}, script);
  }
  // What the saved drawing holds, one line per layer and entity.
  std::string Saved() const { return Output_Of(kPython + " " + Quoted(kDrawings) + " show " + Quoted(saved)); }
};

// The line of the listing that starts with the prefix; empty when none.
std::string Line_Of(const std::string& listing, const std::string& prefix) {
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) return line;
  return "";
}

// ---- copy text contents

TEST_F(Drawing_Tools, CopyTextFlattensForTextsKeepsBreaksForMtextsAndAppendsWhileTabIsHeld) {
  Make("copy");
  const auto run =
      Run("KV_BatchPlot_15\n"
          "@window -1 90 45 101\n"  // the source: MTEXT AB\PCD
          "@window -1 9 15 14\n"    // TEXT Y
          "@window -1 60 45 71\n"   // MTEXT M
          "@keydown Tab\n"
          "@window -1 -1 15 4\n"   // TEXT "X "
          "@window -1 40 45 51\n"  // MTEXT X\P
          "@keyup Tab\n"
          "@window -1 19 15 24\n"  // TEXT Z: Tab released before the pick
          "\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("选择源字符："), std::string::npos) << run.out;
  EXPECT_EQ(Count(run.out, "选择目标字符：( 按住Tab键-->内容加至尾部 )"), 6u) << run.out;
  const std::string listing = Saved();
  for (const char* expected :
       {"TEXT color=256 true=- layer=0 text=[AB CD]", "MTEXT color=256 true=- layer=0 text=[AB\\PCD]",
        "TEXT color=256 true=- layer=0 text=[X AB CD]", "MTEXT color=256 true=- layer=0 text=[X\\PAB\\PCD]"})
    EXPECT_NE(listing.find(expected), std::string::npos) << expected << "\n" << listing;
  // Y and Z were replaced; no text kept its old value.
  EXPECT_EQ(Count(listing, "text=[AB CD]"), 2u) << listing;
  for (const char* gone : {"text=[Y]", "text=[Z]", "text=[M]", "text=[X ]", "text=[X\\P]"})
    EXPECT_EQ(listing.find(gone), std::string::npos) << gone << "\n" << listing;
}

TEST_F(Drawing_Tools, CopyTextSkipsBlankSourcesTakesTagsAndReadsTheAttributeUnderThePointer) {
  Make("copy");
  const auto run =
      Run("KV_BatchPlot_15\n@window -1 199 40 204\n@window -1 9 15 14\n\n"                // blank text, then KL -> Y
          "KV_BatchPlot_15\n@window 99 -1 120 4\n@window -1 19 15 24\n\n"                 // ATTDEF TAGX -> Z
          "KV_BatchPlot_15\n@window 295 -8 330 15\n@move 301 11\n@window -1 -1 15 4\n\n"  // attribute A3 -> "X "
          // The source MTEXT into the block: both attributes under the pointer are written, A3 is not.
          "KV_BatchPlot_15\n@window -1 90 45 101\n@window 295 -8 330 15\n@move 301 1\n\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::string listing = Saved();
  for (const char* expected : {"text=[KL]", "text=[TAGX]", "text=[a3]", "A1=[AB CD] A2=[AB CD] A3=[a3]"})
    EXPECT_NE(listing.find(expected), std::string::npos) << expected << "\n" << listing;
  EXPECT_EQ(Count(listing, "text=[KL]"), 2u) << listing;  // the source itself and Y
}

TEST_F(Drawing_Tools, CopyTextEndsSilentlyOnNothingAndSaysSoWhenEveryPickedTextIsBlank) {
  Make("copy");
  const auto run = Run("KV_BatchPlot_15\n\nKV_BatchPlot_15\n@window -2 198 15 204\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Count(run.out, "未选择到源字符！！！"), 1u) << run.out;
  EXPECT_NE(run.out.find("\n未选择到源字符！！！"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("选择目标字符"), std::string::npos) << run.out;
}

// ---- attribute brush

const char kBrush_Target[] = "@window 95 -8 140 65\n";

TEST_F(Drawing_Tools, AttributeBrushOffersOnlyShownAttributesAndAppliesRowsInOrder) {
  Make("brush");
  // Partly invisible source: only R is offered; then two rows tagged A: the later value wins.
  auto run = Run(std::string("KV_BatchPlot_19\n@window -5 -8 40 25\n@click 965\n") + kBrush_Target + "\n@click 1\n" +
                 "KV_BatchPlot_19\n@window -5 192 40 225\n@click 965\n" + kBrush_Target + "\n@click 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Count(run.out, "[对话框 图块属性刷新]"), 2u) << run.out;
  EXPECT_NE(Saved().find("at=100,0 P=[p] Q=[q] R=[3] A=[2]"), std::string::npos) << Saved();
  // Its only row switched off leaves nothing to copy: the pick button is disabled.
  run = Run("KV_BatchPlot_19\n@window -5 -8 40 25\n@pick 1164 0 1\n@click 965\n");
  EXPECT_EQ(run.exit_code, 1) << run.out;
  EXPECT_NE(run.err.find("is disabled or hidden"), std::string::npos) << run.err;
}

TEST_F(Drawing_Tools, AttributeBrushTriesTheNextReferenceAndSaysWhenNoneHasShownAttributes) {
  Make("brush");
  auto run = Run("KV_BatchPlot_19\n@window -5 92 40 125\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("\n未选择到带属性图块！！！"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("[对话框"), std::string::npos) << run.out;
  // The all-invisible reference and the partly visible one together: the dialog opens for the second.
  run = Run(std::string("KV_BatchPlot_19\n@window -5 -8 40 125\n@click 965\n") + kBrush_Target + "\n@click 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(run.out.find("未选择到带属性图块"), std::string::npos) << run.out;
  EXPECT_NE(Saved().find("P=[p] Q=[q] R=[3]"), std::string::npos) << Saved();
}

TEST_F(Drawing_Tools, AttributeBrushCutsLongTagsAndTogglesEveryRowFromTheHeader) {
  Make("brush");
  auto run = Run(std::string("KV_BatchPlot_19\n@window -5 292 40 305\n@click 965\n") + kBrush_Target + "\n@click 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  // The 300-character tag was cut to 299: the target's 299-character tag matches, its 300-character one not.
  EXPECT_NE(Saved().find("len299=[long] len300=[whole]"), std::string::npos) << Saved();
  // The first header click switches every row off, a click on a row switches that one on again.
  run = Run(std::string("KV_BatchPlot_19\n@window -5 192 40 225\n@header 1164 1\n@pick 1164 0 1\n@click 965\n") +
            kBrush_Target + "\n@click 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(Saved().find("A=[1]"), std::string::npos) << Saved();
  run = Run("KV_BatchPlot_19\n@window -5 192 40 225\n@header 1164 1\n@click 965\n");
  EXPECT_EQ(run.exit_code, 1) << run.out;
  EXPECT_NE(run.err.find("is disabled or hidden"), std::string::npos) << run.err;
}

TEST_F(Drawing_Tools, AttributeBrushClearsWithABlankValueAlsoOnTheSourceItself) {
  Make("brush");
  const auto run = Run(std::string("KV_BatchPlot_19\n@window -5 -8 40 25\n@pick 1164 0 3\n@set 202 \"   \"\n@click 1\n"
                                   "@click 965\n@window -5 -8 40 25\n") +
                       kBrush_Target + "\n@click 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("[对话框 属性值]"), std::string::npos) << run.out;
  const std::string listing = Saved();
  EXPECT_NE(listing.find("at=0,0 P=[1] Q=[2] R=[]"), std::string::npos) << listing;
  EXPECT_NE(listing.find("at=100,0 P=[p] Q=[q] R=[] "), std::string::npos) << listing;
}

// The hidden layers are read when the brush starts, not taken from whatever another command last recorded.
TEST_F(Drawing_Tools, AttributeBrushLeavesOutAttributesOnAFrozenLayer) {
  Make("brush");
  const auto run =
      Run(std::string("KV_BatchPlot_19\n@window -5 392 40 415\n@click 965\n") + kBrush_Target + "\n@click 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::string target = Line_Of(Saved(), "*Model_Space INSERT color=256 true=- layer=0 at=100,0");
  EXPECT_NE(target.find("R=[seen]"), std::string::npos) << target;
  EXPECT_NE(target.find("F=[f]"), std::string::npos) << target;
}

// ---- outer frame

// Width and height of the five-vertex polylines the command added (closed by their last vertex), in order.
std::vector<std::pair<double, double>> Frames_Added(const std::string& listing) {
  std::vector<std::pair<double, double>> sizes;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find("closed=0 points=");
    if (at == std::string::npos) continue;
    std::istringstream points(line.substr(at + 16));
    std::vector<double> x, y;
    for (std::string pair; std::getline(points, pair, ';');) {
      x.push_back(std::strtod(pair.c_str(), nullptr));
      y.push_back(std::strtod(pair.substr(pair.find(',') + 1).c_str(), nullptr));
    }
    if (x.size() != 5 || x[0] != x[4] || y[0] != y[4]) continue;
    sizes.emplace_back(x[1] - x[0], y[2] - y[1]);
  }
  return sizes;
}

TEST_F(Drawing_Tools, OuterFrameTakesTheSettingsChosenWithSDuringTheSelectionAndKeepsThem) {
  Make("frames");
  auto run = Run("KV_BatchPlot_17\n@key S\n@click 930\n@set 203 5\n@click 1\n@window -1 -1 101 51\n\n\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("选择图形：( 按S键设置 )"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[对话框 生成外框设置]"), std::string::npos) << run.out;
  auto frames = Frames_Added(Saved());
  ASSERT_EQ(frames.size(), 1u) << Saved();
  EXPECT_NEAR(frames[0].first, 105, 1e-6);
  EXPECT_NEAR(frames[0].second, 55, 1e-6);
  EXPECT_NE(Saved().find("points=-2.5000,-2.5000;102.5000,-2.5000;102.5000,52.5000;-2.5000,52.5000;-2.5000,-2.5000"),
            std::string::npos)
      << Saved();
  // The plug-in unloaded and loaded again: the same enlargement without opening the dialog.
  run = Run("KV_BatchPlot_17\n@window -1 -1 101 51\n\n\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  frames = Frames_Added(Saved());
  ASSERT_EQ(frames.size(), 1u) << Saved();
  EXPECT_NEAR(frames[0].first, 105, 1e-6);
  EXPECT_NEAR(frames[0].second, 55, 1e-6);
}

TEST_F(Drawing_Tools, OuterFrameNormalisesToOneToRootTwoByLengtheningOneSide) {
  Make("frames");
  const auto run =
      Run("KV_BatchPlot_17\n@key S\n@click 928\n@set 942 1\n@click 1\n"
          "@window -1 -1 101 51\n\n@window 199 -1 301 81\n\n@window 399 -1 451 101\n\n"
          "@window 599 -1 681 101\n\n@window 799 -1 861 61\n\n\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const auto frames = Frames_Added(Saved());
  const double r = std::sqrt(2.0);
  const std::pair<double, double> expected[] = {
      {100, 100 / r}, {80 * r, 80}, {100 / r, 100}, {80, 80 * r}, {60 * r, 60}};
  ASSERT_EQ(frames.size(), 5u) << Saved();
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(frames[i].first, expected[i].first, 1e-3) << i;
    EXPECT_NEAR(frames[i].second, expected[i].second, 1e-3) << i;
  }
  // About the centre of the extents: 100 x 50 at the origin becomes 100 x 70.7107 centred on (50, 25).
  EXPECT_NE(Saved().find("points=0.0000,-10.3553;100.0000,-10.3553;100.0000,60.3553;0.0000,60.3553"), std::string::npos)
      << Saved();
}

TEST_F(Drawing_Tools, OuterFrameFollowsTheAxesOfATurnedUcs) {
  Make("turned");
  const auto run = Run("KV_BatchPlot_17\n@window -300 -300 300 300\n\n\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(
      Saved().find("closed=0 points=0.0000,0.0000;86.6025,50.0000;61.6025,93.3013;-25.0000,43.3013;0.0000,0.0000"),
      std::string::npos)
      << Saved();
}

// ---- true colour to index colour

TEST_F(Drawing_Tools, TrueColourToIndexConvertsTheWholeDrawingOnEnter) {
  Make("colours");
  const auto run = Run("KV_BatchPlot_18\n\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Count(run.out, "选择图形："), 1u) << run.out;
  EXPECT_NE(run.out.find("选择图形：< 回车全选 >"), std::string::npos) << run.out;
  const std::string listing = Saved();
  for (const char* expected : {
           "*Model_Space LINE color=3 true=- layer=0",       // true colour of palette entry 3
           "*Model_Space CIRCLE color=256 true=- layer=TC",  // ByLayer stays
           "*Model_Space LINE color=1 true=- layer=LOCK", "text=[{A}{\\C1;B}C]", "INNER CIRCLE color=5 true=-",
           "OUTER LINE color=1 true=-", "LAYER LOCK color=7 true=- locked=1",
           "LAYER KEEP color=7 true=654321 locked=0",  // no converted entity uses it
       })
    EXPECT_NE(listing.find(expected), std::string::npos) << expected << "\n" << listing;
  EXPECT_EQ(Count(listing, "*Model_Space LINE color=3 true=- layer=0"), 2u) << listing;  // index 3 stays 3
  const std::string layer = Line_Of(listing, "LAYER TC ");
  EXPECT_NE(layer.find("true=-"), std::string::npos) << layer;
  EXPECT_EQ(layer.find("color=7 "), std::string::npos) << layer;
}

TEST_F(Drawing_Tools, TrueColourToIndexAsksAgainAfterAPickAndStopsAtABlockThatHoldsItself) {
  Make("self");
  auto run = Run("KV_BatchPlot_18\n@window -1 -1 11 1\n\n\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  // After a pick the first prompt comes again for further picks; Enter ends them and the next pass asks
  // without offering the whole drawing.
  EXPECT_EQ(Count(run.out, "选择图形：< 回车全选 >"), 2u) << run.out;
  EXPECT_EQ(Count(run.out, "\n选择图形：\n"), 1u) << run.out;
  EXPECT_NE(Saved().find("*Model_Space LINE color=3 true=- layer=0"), std::string::npos) << Saved();
  EXPECT_NE(Saved().find("*Model_Space LINE color=256 true=FF0000 layer=LOCK"), std::string::npos) << Saved();
  run = Run("KV_BatchPlot_18\n\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(Saved().find("SELF LINE color=2 true=-"), std::string::npos) << Saved();
}

}  // namespace
