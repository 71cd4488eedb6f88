// The batch to paper through gcadhost: the dialog's printers, copies and papers, the print queue in and out of
// collation, PLT files, the stop button, the paper statistics and what the dialog keeps in the drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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

// Frames A, B and C at 1:100 side by side with equal tops, each with its letter inside: A and C landscape A3,
// B upright A3.
std::string Three_Lettered_Frames() {
  std::ostringstream d;
  d << "0\nSECTION\n2\nENTITIES\n";
  const struct {
    double x1, y1, x2, y2;
    const char* letter;
  } frames[] = {{0, 12300, 42000, 42000, "A"}, {50000, 0, 79700, 42000, "B"}, {90000, 12300, 132000, 42000, "C"}};
  for (const auto& f : frames) {
    d << "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n";
    for (const auto& [x, y] : {std::pair{f.x1, f.y1}, {f.x2, f.y1}, {f.x2, f.y2}, {f.x1, f.y2}})
      d << "10\n" << x << "\n20\n" << y << "\n";
    d << "0\nTEXT\n8\n0\n10\n" << f.x1 + 5000 << "\n20\n" << f.y1 + 5000 << "\n30\n0\n40\n3000\n1\n"
      << f.letter << "\n";
  }
  d << "0\nENDSEC\n0\nEOF\n";
  return d.str();
}

// A click on item i of a one-column option picker, and of the two-column copies picker (items "1" to "20").
std::string Pick_Item(int i) { return "@lclick 40 " + std::to_string(1 + (i + 1) * 21 + 10) + "\n"; }
std::string Pick_Copies(int copies) {
  const int i = copies - 1;
  return "@lclick " + std::to_string(i < 10 ? 40 : 120) + " " + std::to_string(1 + (i % 10 + 1) * 21 + 10) + "\n";
}

class Batch_Paper : public ::testing::Test {
 protected:
  void SetUp() override {
    drawing_ = work_.path() + "/plan.dxf";
    std::ofstream(drawing_) << Three_Lettered_Frames();
  }
  // The batch command over model space, then the script.
  e2e::Host_Run Run(const std::string& script) {
    return Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, drawing_},
                    "KV_BatchPlot_5\n\n@key Enter\n" + script);
  }
  static std::string Last(const std::string& out, const std::string& head) {
    std::size_t at = out.rfind(head);
    if (at == std::string::npos) return std::string();
    std::string list;
    for (std::size_t end; at < out.size(); at = end + 1) {
      end = out.find('\n', at);
      if (end == std::string::npos) end = out.size();
      const std::string line = out.substr(at, end - at);
      if (line.rfind(head, 0) != 0 && line.rfind("row ", 0) != 0 && line.rfind("item ", 0) != 0) break;
      list += line + "\n";
    }
    return list;
  }
  std::string Queue() const { return prefix_.path() + "/drive_c/windows/spool/PRINTERS"; }
  // The letters of the spooled pages in the order the queue received them.
  std::string Spooled_Letters() const {
    std::string letters;
    const std::string log = test_support::Read_File(Queue() + "/jobs.log");
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
      const std::string file = line.substr(line.rfind('\t') + 1);
      const std::string text = Output_Of("pdftotext '" + Queue() + "/" + file + "' -");
      for (const char* letter : {"A", "B", "C"})
        if (text.find(letter) != std::string::npos) letters += letter;
    }
    return letters;
  }
  Temp_Folder work_;
  Temp_Folder prefix_;
  std::string drawing_;
};

TEST_F(Batch_Paper, ListsTheFramesWithOneCopyAndThePrintersFirstPaperAmongOnlyThePaperPrinters) {
  const auto run = Run("KVT_LIST\nKVT_COMBO\n961\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Last(run.out, "KVT_LIST "),
            "KVT_LIST 3\n"
            "row 0:    1 | EYE | 1 | DEL | A4 (210 x 297 毫米) | 42000x29700 |  | \n"
            "row 1:    2 | EYE | 1 | DEL | A4 (210 x 297 毫米) | 29700x42000 |  | \n"
            "row 2:    3 | EYE | 1 | DEL | A4 (210 x 297 毫米) | 42000x29700 |  | \n");
  EXPECT_EQ(Last(run.out, "KVT_COMBO "), "KVT_COMBO 961 2\nitem 0: Plan Printer 600\nitem 1: Office Laser 400.pc3\n");
}

// Copies 2, 1, 3 set through column 2 reach the print queue in that order without collation and in rounds with
// it; the upright frame is answered "P", the others "L".
TEST_F(Batch_Paper, CopiesReachThePrintQueueCollatedOrNot) {
  const std::string copies = "@pick 1164 0 2\n" + Pick_Copies(2) + "@pick 1164 2 2\n" + Pick_Copies(3);
  for (const bool collate : {false, true}) {
    Temp_Folder prefix;
    const auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, drawing_},
                              "KV_BatchPlot_5\n\n@key Enter\n" + copies + "KVT_LIST\n@set 916 " +
                                  (collate ? "1" : "0") + "\n@click 1\n");
    ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
    EXPECT_NE(Last(run.out, "KVT_LIST ").find("row 2:    3 | EYE | 3 |"), std::string::npos) << run.out;
    const std::string queue = prefix.path() + "/drive_c/windows/spool/PRINTERS";
    std::string letters;
    std::istringstream lines(test_support::Read_File(queue + "/jobs.log"));
    for (std::string line; std::getline(lines, line);) {
      EXPECT_NE(line.find("\tPlan Printer 600\tA4\t1\t"), std::string::npos) << line;
      const std::string text = Output_Of("pdftotext '" + queue + "/" + line.substr(line.rfind('\t') + 1) + "' -");
      for (const char* letter : {"A", "B", "C"})
        if (text.find(letter) != std::string::npos) letters += letter;
    }
    EXPECT_EQ(letters, collate ? "ABCACC" : "AABCCC") << run.out;
    EXPECT_EQ(Count(run.out, "输入图形方向 [纵向(P)/横向(L)] <纵向>: P"), collate ? 1u : 1u) << run.out;
    EXPECT_EQ(Count(run.out, "已发送到打印机 Plan Printer 600"), 6u) << run.out;
    // The batch command comes back after the run, and the dialog is gone.
    EXPECT_NE(run.out.find("命令: KV_BatchPlot_5", run.out.rfind("已发送到打印机")), std::string::npos) << run.out;
  }
}

TEST_F(Batch_Paper, PltModeAsksForTheFolderAndWritesOneHpglFilePerFrame) {
  const std::string folder = work_.path() + "/plt";
  std::filesystem::create_directories(folder);
  const auto run = Run("@pick 1164 0 2\n" + Pick_Copies(2) + "@click 874\nKVT_LIST\n@pick 1164 1 2\nKVT_LIST\n"
                       "@folder " + folder + "\n@click 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  for (int n = 1; n <= 3; ++n) {
    const std::string plt = test_support::Read_File(folder + "/plan_" + std::to_string(n) + ".plt");
    EXPECT_EQ(plt.rfind("\x1B%-12345X", 0), 0u) << n;
    EXPECT_NE(plt.find("IN;"), std::string::npos) << n;
  }
  EXPECT_FALSE(test_support::File_Exists(folder + "/plan_4.plt"));
  EXPECT_NE(run.out.find("[选择文件夹 请选择放置PLT文件的目录："), std::string::npos) << run.out;
  // The copies column is grey in PLT mode: a click on it changes nothing; collate is disabled.
  EXPECT_NE(Last(run.out, "KVT_LIST ").find("row 1:    2 | EYE | 1 |"), std::string::npos) << run.out;
}

TEST_F(Batch_Paper, OneFrameGivesOnePltNamedAfterTheDrawingAndACancelledChooserSendsNothing) {
  const std::string folder = work_.path() + "/plt";
  std::filesystem::create_directories(folder);
  const auto one = Run("@pick 1164 0 3\n@pick 1164 0 3\n@click 874\n@folder " + folder + "\n@click 1\n");
  ASSERT_EQ(one.exit_code, 0) << one.err << one.out;
  EXPECT_TRUE(test_support::File_Exists(folder + "/plan.plt")) << one.out;

  const auto cancelled = Run("@click 874\n@folder cancel\n@click 1\nKVT_LIST\n@click 2\n");
  ASSERT_EQ(cancelled.exit_code, 0) << cancelled.err << cancelled.out;
  EXPECT_EQ(cancelled.out.find("Plot_Temp3"), std::string::npos) << cancelled.out;
  // The dialog stayed as it was until its Cancel.
  EXPECT_EQ(Last(cancelled.out, "KVT_LIST ").rfind("KVT_LIST 3", 0), 0u) << cancelled.out;
}
}  // namespace
