// The older batch to paper through gcadhost: its dialog, the areas of each mode, the question, the "-plot"
// commands to the layout's printer or to PLT files, and what it keeps in the drawing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/run_host.h"
#include "support/dxf_builder.h"
#include "support/temp_folder.h"

namespace {

using e2e::Count;
using e2e::Run_Host;
using test_support::Temp_Folder;

// Of a release that keeps named objects, so a saved drawing holds the record.
constexpr const char* kRelease = "AC1015";

// Three references of the frame block TK (420 x 297), the third inside the first; two equal rectangles; loose
// lines making a set from (3000, 3000) to (3100, 3050).
std::string Plan() {
  test_support::Dxf_Builder d;
  d.Header(kRelease).Section("BLOCKS").Block("TK").Rectangle(0, 0, 420, 297).Line(100, 150, 300, 150).End_Block();
  d.End_Section().Section("ENTITIES");
  d.Insert("TK", 0, 0).Scale(1, 1, 1).Insert("TK", 1000, 0).Scale(1, 1, 1).Insert("TK", 100, 100).Scale(0.2, 0.2, 1);
  d.Rectangle(5000, 0, 5420, 297).Rectangle(5000, 0, 5420, 297);
  return d.Line(3000, 3000, 3100, 3050).Line(3000, 3050, 3100, 3000).End_Section().Eof();
}

class Old_Batch : public ::testing::Test {
 protected:
  void SetUp() override {
    drawing_ = work_.path() + "/plan.dxf";
    std::ofstream(drawing_) << Plan();
  }
  e2e::Host_Run Run(const std::string& script, const std::string& drawing, const std::string& saved) {
    return Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023, "--save", saved, drawing}, script);
  }
  std::string Queue() const { return prefix_.path() + "/drive_c/windows/spool/PRINTERS"; }
  // The command with the layout set to the printer and its A3 paper.
  static std::string Open(const std::string& mode_radio) {
    return "KV_BatchPlot_16\n@click 649\n@pagesetup \"Plan Printer 600\" A3\n@click " + mode_radio + "\n";
  }
  Temp_Folder work_;
  Temp_Folder prefix_;
  std::string drawing_;
};

// Mode 0 with TK chosen: the nested reference is no area of its own, two sheets go to the layout's printer, the
// markers are gone and the record is kept; the next run reads it back and No plots nothing.
TEST_F(Old_Batch, BlockModePrintsTwoAreasAndTheNextRunReadsTheRecord) {
  const std::string saved = work_.path() + "/saved.dxf";
  const auto run = Run(Open("641") + "@set 1164 0\n@click 1\n\n@answer yes\n", drawing_, saved);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("[对话框 批打印到纸张（旧版）]"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[消息框 Kovrin批打印] 共有 2 张图纸打印，打印 1 份，现在开始打印 ？"), std::string::npos)
      << run.out;
  EXPECT_EQ(Count(run.out, "已发送到打印机 Plan Printer 600"), 2u) << run.out;
  EXPECT_EQ(Count(run.out, "是否需要详细打印配置? [是(Y)/否(N)] <否>: y"), 2u) << run.out;
  EXPECT_EQ(Count(run.out, "<纵向>: L"), 2u) << run.out;
  EXPECT_EQ(Count(test_support::Read_File(Queue() + "/jobs.log"), "\tPlan Printer 600\tA3\t"), 2u);
  const std::string kept = test_support::Read_File(saved);
  EXPECT_NE(kept.find("KPLOT_SETTING2"), std::string::npos);
  EXPECT_EQ(kept.find("Temp_PlotRec"), std::string::npos);
  EXPECT_EQ(kept.find("TEMP_PLOTREC"), std::string::npos);

  const std::string again = work_.path() + "/again.dxf";
  const auto next = Run("KV_BatchPlot_16\n@click 1\n\n@answer no\n", saved, again);
  ASSERT_EQ(next.exit_code, 0) << next.err << next.out;
  EXPECT_NE(next.out.find("共有 2 张图纸打印，打印 1 份"), std::string::npos) << next.out;
  EXPECT_EQ(Count(next.out, "已发送到打印机"), 0u) << next.out;
}

TEST_F(Old_Batch, NoPlotsNothingAndWritesNoRecord) {
  const std::string saved = work_.path() + "/saved.dxf";
  const auto run = Run(Open("641") + "@set 1164 0\n@click 1\n\n@answer no\n", drawing_, saved);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Count(run.out, "-plot"), 0u) << run.out;
  EXPECT_FALSE(std::filesystem::exists(Queue() + "/jobs.log"));
  EXPECT_EQ(test_support::Read_File(saved).find("KPLOT_SETTING2"), std::string::npos);
}

// Mode 2: the two equal rectangles are one area. Mode 3: U takes the last window back with its guide lines,
// Enter at the next first point ends the picking. Mode 4: the set widened by the margin on every side.
TEST_F(Old_Batch, PickedRectanglesWindowsAndSetsGiveTheirAreas) {
  struct Case {
    std::string script;
    std::string asked;
    std::string window;
  };
  const Case cases[] = {
      {Open("643") + "@click 1\n@window 4990 -10 5430 300\n\n@answer yes\n", "共有 1 张图纸打印", ""},
      {Open("644") + "@click 1\n0,0\n420,297\n1000,0\n1420,297\nU\n\n@answer yes\n", "共有 1 张图纸打印", ""},
      {Open("651") + "@set 265 5\n@click 1\n@window 2990 2990 3110 3060\n\n\n@answer yes\n", "共有 1 张图纸打印",
       "2995,2995"},
  };
  for (const Case& c : cases) {
    const std::string saved = work_.path() + "/saved.dxf";
    const auto run = Run(c.script, drawing_, saved);
    ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
    EXPECT_NE(run.out.find(c.asked), std::string::npos) << run.out;
    EXPECT_EQ(Count(run.out, "已发送到打印机 Plan Printer 600"), 1u) << run.out;
    if (!c.window.empty()) {
      EXPECT_NE(run.out.find("<" + c.window + ">"), std::string::npos) << run.out;
      EXPECT_NE(run.out.find("<3105,3055>"), std::string::npos) << run.out;
    }
    // The guide lines are gone: the saved drawing holds the drawing's own four lines (two in the block).
    EXPECT_EQ(Count(test_support::Read_File(saved), "\nLINE\r\n"), 3u) << run.out;
  }
}

// Twelve areas to PLT files named after the drawing A; a cancelled folder chooser plots nothing, keeps nothing.
TEST_F(Old_Batch, PltFilesAreNumberedWithThreeDigitsAndACancelledFolderPlotsNothing) {
  test_support::Dxf_Builder d;
  d.Header(kRelease).Section("ENTITIES");
  for (int i = 0; i < 12; ++i) d.Rectangle(i * 1000.0, 0, i * 1000.0 + 420, 297);
  const std::string drawing = work_.path() + "/A.dxf";
  std::ofstream(drawing) << d.End_Section().Eof();
  const std::string folder = work_.path() + "/plt";
  std::filesystem::create_directories(folder);
  const std::string pick = Open("643") + "@click 650\n@click 1\n@window -10 -10 12000 300\n\n@answer yes\n";

  const std::string cancelled = work_.path() + "/cancelled.dxf";
  const auto none = Run(pick + "@folder cancel\n", drawing, cancelled);
  ASSERT_EQ(none.exit_code, 0) << none.err << none.out;
  EXPECT_NE(none.out.find("共有 12 张图纸打印，现在开始打印 ？"), std::string::npos) << none.out;
  EXPECT_EQ(Count(none.out, "-plot"), 0u) << none.out;
  EXPECT_EQ(test_support::Read_File(cancelled).find("KPLOT_SETTING2"), std::string::npos);

  const auto run = Run(pick + "@folder " + folder + "\n", drawing, work_.path() + "/saved.dxf");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  for (int n = 1; n <= 12; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "A-%03d.plt", n);
    const std::string plt = test_support::Read_File(folder + "/" + name);
    EXPECT_EQ(plt.rfind("\x1B%-12345X", 0), 0u) << name << run.out;
    EXPECT_NE(plt.find("IN;"), std::string::npos) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(folder + "/A-013.plt"));
  EXPECT_FALSE(std::filesystem::exists(Queue() + "/jobs.log"));
}

// The batch dialog to files left open keeps its settings through the command: its OK still plots.
TEST_F(Old_Batch, ABatchDialogToFilesOpenBeforeTheCommandStillPlotsAfterIt) {
  test_support::Dxf_Builder d;
  d.Section("ENTITIES");
  for (int i = 0; i < 2; ++i)
    d.Rectangle(i * 50000.0, 0, i * 50000.0 + 42000, 29700).Text(i * 50000 + 5000, 5000, 3000, "A");
  const std::string drawing = work_.path() + "/frames.dxf";
  std::ofstream(drawing) << d.End_Section().Eof();
  const auto run =
      Run("KV_BatchPlot_2\n\n@key Enter\nKV_BatchPlot_16\n@click 2\n@click 1\n", drawing, work_.path() + "/saved.dxf");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Count(run.out, "已打印到文件"), 2u) << run.out;
}

// The public drawing opens in its layout "Sheet 1", whose page setup names Florida.ctb, a table the host does not
// have: the run says so once before it starts. No stops with nothing plotted and the command line free; Yes
// goes on with the host's acad.ctb and writes one PLT file per picked window.
TEST_F(Old_Batch, ALayoutsMissingPlotStyleTableIsReportedAndGoingOnPlotsEveryArea) {
  const std::string drawing = work_.path() + "/details.dxf";
  std::filesystem::copy_file(std::string(KV_FIXTURES_DIR) + "/threedxf_api-cw750-details.dxf", drawing);
  const std::string folder = work_.path() + "/plt";
  std::filesystem::create_directories(folder);
  const std::string areas = Open("644") + "@click 650\n@click 1\n0,0\n200,150\n250,0\n400,150\n\n";
  const std::string question =
      "[消息框 Kovrin打印] 布局 <Sheet 1> 的打印样式表 Florida.ctb 不存在 !\n\n是否改用默认打印样式表 acad.ctb "
      "继续打印 ?\n";

  const auto stopped = Run(areas + "@answer no\nSETVAR\nCTAB\n\n", drawing, work_.path() + "/stopped.dxf");
  ASSERT_EQ(stopped.exit_code, 0) << stopped.err << stopped.out;
  EXPECT_EQ(Count(stopped.out, question), 1u) << stopped.out;
  EXPECT_EQ(Count(stopped.out, "-plot"), 0u) << stopped.out;
  EXPECT_NE(stopped.out.find("命令: SETVAR"), std::string::npos) << stopped.out;
  EXPECT_TRUE(std::filesystem::is_empty(folder));

  const auto run =
      Run(areas + "@answer yes\n@answer yes\n@folder " + folder + "\n", drawing, work_.path() + "/saved.dxf");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Count(run.out, question), 1u) << run.out;
  EXPECT_EQ(Count(run.out, "找不到打印样式表"), 0u) << run.out;
  for (const char* name : {"details-001.plt", "details-002.plt"}) {
    const std::string plt = test_support::Read_File(folder + "/" + name);
    EXPECT_EQ(plt.rfind("\x1B%-12345X", 0), 0u) << name << run.out;
  }
  EXPECT_FALSE(std::filesystem::exists(folder + "/details-003.plt"));
}

}  // namespace
