// The batch plot to files through gcadhost on the sample project, as a user runs it: the frame search, the
// batch dialog, OK, one PDF per sheet, the stop button, and the plot command typed without a dialog.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/run_host.h"
#include "support/temp_folder.h"

namespace {

using e2e::Run_Host;
using test_support::Temp_Folder;

const std::string kSample = std::string(KV_SAMPLES_DIR) + "/community_centre.dxf";

std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

std::string Output_Of(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

std::string Windows_Path(std::string path) {
  for (auto& c : path)
    if (c == '/') c = '\\';
  return "Z:" + path;
}

std::string Page_Size(const std::string& pdf) {
  const std::string info = Output_Of("pdfinfo '" + pdf + "'");
  const std::size_t at = info.find("Page size:");
  if (at == std::string::npos) return "";
  const std::size_t start = info.find_first_not_of(' ', at + 10);
  return info.substr(start, info.find(" pts", start) - start);
}

// KV_BatchPlot_2, Enter, "模型+布局"; then the two scales the project needs.
const std::string kOpen_Batch =
    "KV_BatchPlot_2\n\n@lclick 50 73\n"
    "@pick 1164 5 5\n@set 878 50\n@click 1\n"
    "@pick 1164 6 5\n@set 878 1\n@click 1\n";

class Gcadhost_Batch_Plot : public ::testing::Test {
 protected:
  Temp_Folder prefix;
  Temp_Folder work;
  std::string drawing = work / "community_centre.dxf";
  void SetUp() override { std::filesystem::copy_file(kSample, drawing); }
  e2e::Host_Run Run(const std::string& script) {
    return Run_Host(
        {"--prefix", prefix.path(), "--host-version", "2025", "--load", MODULE_2023, "--load", TEST_HOOKS, drawing},
        script);
  }
  std::string Pdf(int n) const { return work / ("PDF/community_centre0" + std::to_string(n) + ".pdf"); }
};

// Each sheet of the sample is found once, with the paper of its frame at 1:100.
TEST_F(Gcadhost_Batch_Plot, TheSampleProjectGivesOneFramePerSheet) {
  const auto run = Run("KVT_FRAMES\n1\n\n@lclick 50 73\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("KVT_FRAMES 7 7 1:100\n"), std::string::npos) << run.out;
  const char* frames[] = {
      "frame 0 *Model_Space 0,0 84100,59400 84100x59400 KV_A1 1\n",
      "frame 2 *Model_Space 100000,0 159400,42000 59400x42000 KV_A2 2\n",
      "frame 2 *Model_Space 170000,0 229400,42000 59400x42000 KV_A2 3\n",
      "frame 1 *Model_Space 240000,0 303000,29700 63000x29700 KV_A3_Plus_1+1-2 4\n",
      "frame 0 *Model_Space 315000,0 357000,29700 42000x29700 KV_A3 5\n",
      // Drawn at 1:50: an A5 at the project's 1:100 until its scale is set.
      "frame 0 *Model_Space 370000,0 391000,14850 21000x14850 KV_A5 6\n",
      "frame 0 *Paper_Space 0,0 420,297 420x297 KV_4x3 7\n",
  };
  for (const char* frame : frames) EXPECT_NE(run.out.find(frame), std::string::npos) << frame << run.out;
  EXPECT_EQ(Count(run.out, "\nframe "), 7u) << run.out;
}

TEST_F(Gcadhost_Batch_Plot, OkPlotsEverySheetToItsOwnPdfAndOpensTheBatchAgain) {
  const auto run = Run(kOpen_Batch + "@set 863 0\n@click 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const char* sizes[] = {"2383.94 x 1683.78", "1683.78 x 1190.55", "1683.78 x 1190.55", "1785.83 x 841.89",
                         "1190.55 x 841.89",  "1190.55 x 841.89",  "1190.55 x 841.89"};
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(Page_Size(Pdf(n)), sizes[n - 1]) << n << run.out;
  EXPECT_EQ(Count(run.out, "已打印到文件 "), 7u) << run.out;
  // Only the layout's sheet answers the layout's questions.
  EXPECT_EQ(Count(run.out, "是否先打印图纸空间?"), 1u) << run.out;
  EXPECT_NE(run.out.find("[shell open] " + Windows_Path(work / "PDF") + "\n"), std::string::npos) << run.out;
  // The batch command comes back, and the two ESC sent after it cancel its prompt.
  const std::size_t again = run.out.rfind("命令: KV_BatchPlot_2");
  ASSERT_NE(again, std::string::npos);
  EXPECT_GT(again, run.out.rfind("已打印到文件 ")) << run.out;
  EXPECT_NE(run.out.find("*取消*", again), std::string::npos) << run.out.substr(again);
}

TEST_F(Gcadhost_Batch_Plot, ASheetThatCannotBeWrittenIsTriedOnceMoreAndNamed) {
  // A folder holds the second sheet's name: its file can never be written.
  std::filesystem::create_directories(Pdf(2));
  const auto run = Run(kOpen_Batch + "@set 863 0\n@click 1\n@answer ok\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  for (int n : {1, 3, 4, 5, 6, 7}) EXPECT_TRUE(test_support::File_Exists(Pdf(n))) << n;
  const std::size_t replot = run.out.find("命令: Plot_BaseFun1_Standby");
  ASSERT_NE(replot, std::string::npos) << run.out;
  const std::size_t named = run.out.find("[消息框 Kovrin打印] 1 张图纸未能打印", replot);
  ASSERT_NE(named, std::string::npos) << run.out.substr(replot);
  EXPECT_NE(run.out.find(Windows_Path(Pdf(2)), named), std::string::npos) << run.out.substr(named);
  // The batch comes back after the re-plot has finished the run.
  EXPECT_GT(run.out.rfind("命令: KV_BatchPlot_2"), named) << run.out;
}

TEST_F(Gcadhost_Batch_Plot, TheStopButtonEndsTheRunAfterTheSheetBeingPlotted) {
  // 中断打印 is pressed while the first sheet plots; the loop asks before the second.
  const auto run = Run(kOpen_Batch + "@set 863 0\n@click 1\n@click 934\n@answer yes\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("[消息框 Kovrin] 是否中断打印 ？"), std::string::npos) << run.out;
  EXPECT_TRUE(test_support::File_Exists(Pdf(1)));
  for (int n = 2; n <= 7; ++n) EXPECT_FALSE(test_support::File_Exists(Pdf(n))) << n;
  // Stopped: the folder is not opened, and the batch comes back all the same.
  EXPECT_EQ(run.out.find("[shell open]"), std::string::npos) << run.out;
  EXPECT_NE(run.out.rfind("命令: KV_BatchPlot_2"), run.out.find("命令: KV_BatchPlot_2")) << run.out;
}

TEST_F(Gcadhost_Batch_Plot, ThePlotCommandsTypedWithoutABatchDialogDoNothing) {
  const auto run = Run("Plot_Temp1\nPlot_BaseFun1_Standby\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(run.out.find("已打印到文件"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("KV_BatchPlot_2"), std::string::npos) << run.out;
  EXPECT_EQ(Count(run.out, "命令: "), 2u) << run.out;
  EXPECT_FALSE(std::filesystem::exists(work / "PDF"));
}

}  // namespace
