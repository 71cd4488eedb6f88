// The batch to paper through gcadhost: the dialog's printers, copies and papers, the print queue in and out of
// collation, PLT files, the stop button, the paper statistics and what the dialog keeps in the drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/run_host.h"
#include "support/dxf_builder.h"
#include "support/page_picture.h"
#include "support/temp_folder.h"

namespace {

using e2e::Count;
using e2e::Output_Of;
using e2e::Run_Host;
using test_support::Temp_Folder;

// Frames A, B and C at 1:100 side by side with equal tops, each with its letter inside: A and C landscape A3,
// B upright A3. With a release, its header names it.
std::string Three_Lettered_Frames(std::string_view release = "") {
  test_support::Dxf_Builder d;
  if (!release.empty()) d.Header(release);
  d.Section("ENTITIES");
  const struct {
    double x1, y1, x2, y2;
    const char* letter;
  } frames[] = {{0, 12300, 42000, 42000, "A"}, {50000, 0, 79700, 42000, "B"}, {90000, 12300, 132000, 42000, "C"}};
  for (const auto& f : frames) d.Rectangle(f.x1, f.y1, f.x2, f.y2).Text(f.x1 + 5000, f.y1 + 5000, 3000, f.letter);
  return d.End_Section().Eof();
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
    const auto run = Run_Host(
        {"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, drawing_},
        "KV_BatchPlot_5\n\n@key Enter\n" + copies + "KVT_LIST\n@set 916 " + (collate ? "1" : "0") + "\n@click 1\n");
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
  const auto run = Run("@pick 1164 0 2\n" + Pick_Copies(2) +
                       "@click 874\nKVT_LIST\n@pick 1164 1 2\nKVT_LIST\n"
                       "@click 1\n@folder " +
                       folder + "\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  for (int n = 1; n <= 3; ++n) {
    const std::string path = folder + "/plan_" + std::to_string(n) + ".plt";
    const std::string plt = test_support::Read_File(path);
    // A PJL job of HPGL/2 whose frame letter is drawn, not labelled; hp2xx reads it and draws the sheet.
    EXPECT_EQ(plt.rfind("\x1B%-12345X@PJL ENTER LANGUAGE=HPGL2\r\nIN;", 0), 0u) << n;
    ASSERT_GE(plt.size(), 9u);
    EXPECT_EQ(plt.substr(plt.size() - 9), "\x1B%-12345X") << n;
    EXPECT_EQ(plt.find(";LB"), std::string::npos) << n;
    const test_support::Page_Picture drawn =
        test_support::Draw_Plt_With_Hp2xx(path, work_.path() + "/drawn.png", 50, 297, 210);
    EXPECT_EQ(drawn.said.find("overflow"), std::string::npos) << drawn.said;
    // The frame alone, once round the sheet at 50 dpi, is some 1,900 pixels of ink.
    EXPECT_GT(std::count(drawn.ink.begin(), drawn.ink.end(), 1), 1500) << n << drawn.said;
  }
  EXPECT_FALSE(test_support::File_Exists(folder + "/plan_4.plt"));
  EXPECT_NE(run.out.find("[选择文件夹 请选择放置PLT文件的目录："), std::string::npos) << run.out;
  // The copies column is grey in PLT mode: a click on it changes nothing.
  EXPECT_NE(Last(run.out, "KVT_LIST ").find("row 1:    2 | EYE | 1 |"), std::string::npos) << run.out;
}

TEST_F(Batch_Paper, OneFrameGivesOnePltNamedAfterTheDrawingAndACancelledChooserSendsNothing) {
  const std::string folder = work_.path() + "/plt";
  std::filesystem::create_directories(folder);
  const auto one = Run("@pick 1164 0 3\n@pick 1164 0 3\n@click 874\n@click 1\n@folder " + folder + "\n");
  ASSERT_EQ(one.exit_code, 0) << one.err << one.out;
  EXPECT_TRUE(test_support::File_Exists(folder + "/plan.plt")) << one.out;

  const auto cancelled =
      Run("KVT_SHOW_PLOT_SETTING\n@click 874\n@click 1\n@folder cancel\nKVT_SHOW_PLOT_SETTING\nKVT_LIST\n@click 2\n");
  ASSERT_EQ(cancelled.exit_code, 0) << cancelled.err << cancelled.out;
  EXPECT_EQ(cancelled.out.find("Plot_Temp3"), std::string::npos) << cancelled.out;
  // Nothing saved: the drawing's record reads as it did before OK.
  const std::size_t first = cancelled.out.find("PRINTER_SETTING ");
  ASSERT_NE(first, std::string::npos) << cancelled.out;
  const std::string before = cancelled.out.substr(first, cancelled.out.find('\n', first) - first);
  EXPECT_EQ(cancelled.out.rfind("PRINTER_SETTING "), cancelled.out.rfind(before)) << cancelled.out;
  EXPECT_NE(cancelled.out.find(before, first + 1), std::string::npos) << cancelled.out;
  // The dialog stayed as it was until its Cancel.
  EXPECT_EQ(Last(cancelled.out, "KVT_LIST ").rfind("KVT_LIST 3", 0), 0u) << cancelled.out;
}

// The paper set for all rows through the header comes back for that printer in every row, except a frame whose
// PAPER_INFOR entry holds another paper of it; copies come back from PAPER_INFOR; a new printer gives every row
// its first paper.
TEST_F(Batch_Paper, PapersAndCopiesComeBackFromTheSettingsAndTheDrawing) {
  const std::string reopen = "KV_BatchPlot_5\n\n@key Enter\nKVT_LIST\n";
  const auto run = Run(
      // Every row gets A3 through the header, and the dialog is cancelled: opened again, every row has A3.
      "@header 1164 4\n" + Pick_Item(1) + "@click 2\n" + reopen +
      // Row 0 gets B4, row 1 three copies, and OK prints them, which keeps both in the drawing: opened again,
      // row 0 has B4 in spite of the A3 remembered for the printer, and row 1 its copies.
      "@pick 1164 0 4\n" + Pick_Item(2) + "@pick 1164 1 2\n" + Pick_Copies(3) + "@click 1\n" + reopen +
      // The other printer: its first paper in every row, the copies as they were.
      "@set 961 1\nKVT_LIST\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  std::vector<std::string> lists;
  for (std::size_t at = run.out.find("KVT_LIST "); at != std::string::npos; at = run.out.find("KVT_LIST ", at + 1))
    lists.push_back(Last(run.out.substr(0, run.out.find('\n', run.out.find("row 2:", at)) + 1), "KVT_LIST "));
  ASSERT_EQ(lists.size(), 3u) << run.out;
  EXPECT_EQ(lists[0],
            "KVT_LIST 3\n"
            "row 0:    1 | EYE | 1 | DEL | A3 (297 x 420 毫米) | 42000x29700 |  | \n"
            "row 1:    2 | EYE | 1 | DEL | A3 (297 x 420 毫米) | 29700x42000 |  | \n"
            "row 2:    3 | EYE | 1 | DEL | A3 (297 x 420 毫米) | 42000x29700 |  | \n");
  EXPECT_EQ(lists[1],
            "KVT_LIST 3\n"
            "row 0:    1 | EYE | 1 | DEL | B4 (JIS) (257 x 364 毫米) | 42000x29700 |  | \n"
            "row 1:    2 | EYE | 3 | DEL | A3 (297 x 420 毫米) | 29700x42000 |  | \n"
            "row 2:    3 | EYE | 1 | DEL | A3 (297 x 420 毫米) | 42000x29700 |  | \n");
  EXPECT_EQ(lists[2],
            "KVT_LIST 3\n"
            "row 0:    1 | EYE | 1 | DEL | ISO full bleed A4 (210.00 x 297.00 毫米) | 42000x29700 |  | \n"
            "row 1:    2 | EYE | 3 | DEL | ISO full bleed A4 (210.00 x 297.00 毫米) | 29700x42000 |  | \n"
            "row 2:    3 | EYE | 1 | DEL | ISO full bleed A4 (210.00 x 297.00 毫米) | 42000x29700 |  | \n");
}

// A drawing whose PAPER_INFOR claims two thousand million copies of a frame (damaged, or made elsewhere) gives
// that row the most copies the dialog offers, not a print run that cannot be held in memory.
TEST_F(Batch_Paper, CopiesReadFromTheDrawingStayWithinWhatTheDialogOffers) {
  const std::string saved = work_.path() + "/saved.dxf";
  // A release that keeps named objects, so the saved drawing holds the record.
  std::ofstream(drawing_) << Three_Lettered_Frames("AC1015");
  const auto first = Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023, "--save", saved, drawing_},
                              "KV_BatchPlot_5\n\n@key Enter\n@pick 1164 0 2\n" + Pick_Copies(3) + "@click 1\n");
  ASSERT_EQ(first.exit_code, 0) << first.err << first.out;
  // The record's chain: count, version, then per frame four corners, the copies and the paper.
  std::vector<std::string> lines;
  {
    std::istringstream in(test_support::Read_File(saved));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  const auto trimmed = [](std::string t) {
    t.erase(0, t.find_first_not_of(" \r"));
    t.erase(t.find_last_not_of(" \r") + 1);
    return t;
  };
  std::size_t copies = 0;
  for (std::size_t i = 0; i + 1 < lines.size() && copies == 0; ++i) {
    if (trimmed(lines[i]) != "90" || trimmed(lines[i + 1]) != "20260808") continue;
    for (std::size_t k = i + 2; k + 1 < lines.size(); k += 2)
      if (trimmed(lines[k]) == "90") {
        copies = k + 1;
        break;
      }
  }
  ASSERT_NE(copies, 0u);
  ASSERT_EQ(trimmed(lines[copies]), "3");
  lines[copies] = "2000000000";
  {
    std::ofstream out(drawing_);
    for (const std::string& line : lines) out << line << "\n";
  }
  const auto run = Run("KVT_LIST\n@click 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(Last(run.out, "KVT_LIST ").find("row 0:    1 | EYE | 20 |"), std::string::npos) << run.out;
  EXPECT_EQ(Count(run.out, "已发送到打印机 "), 2u + 20u) << run.out;
}

// A filter value that leaves every frame selected does not fill the list again: the selected row stays.
TEST_F(Batch_Paper, AFilterThatKeepsEveryFrameLeavesTheListAsItWas) {
  const auto run = Run("@pick 1164 1 0\n@click 962\n@expect 879 0\n@set 879 10\n@click 1\nKVT_LIST\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(
      Last(run.out, "KVT_LIST ").find("row 1:    2 | EYE | 1 | DEL | A4 (210 x 297 毫米) | 29700x42000 |  |  [sel]"),
      std::string::npos)
      << run.out;
}

// A new order picture renumbers the frames: rows right to left put C first and A last, each row showing its
// frame's copies and size while the numbers stay 1 to 3; Cancel of the order dialog changes nothing.
TEST_F(Batch_Paper, ANewOrderRewritesTheRowsUnderTheirNumbers) {
  const auto run = Run("@pick 1164 0 2\n" + Pick_Copies(2) + "@click 963\n@click 2\nKVT_LIST\n" +
                       "@click 963\n@lclick 200 90\n@click 1\nKVT_LIST\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::size_t first = run.out.find("KVT_LIST ");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(run.out.find("row 0:    1 | EYE | 2 | DEL | A4 (210 x 297 毫米) | 42000x29700", first), std::string::npos)
      << run.out;
  EXPECT_EQ(Last(run.out, "KVT_LIST "),
            "KVT_LIST 3\n"
            "row 0:    1 | EYE | 1 | DEL | A4 (210 x 297 毫米) | 42000x29700 |  |  [sel]\n"
            "row 1:    2 | EYE | 1 | DEL | A4 (210 x 297 毫米) | 29700x42000 |  | \n"
            "row 2:    3 | EYE | 2 | DEL | A4 (210 x 297 毫米) | 42000x29700 |  | \n");
}

TEST_F(Batch_Paper, TheStopButtonAndYesEndTheRunAndTheBatchComesBack) {
  const auto run = Run("@click 1\n@click 934\n@answer no\n@click 934\n@answer yes\nKVT_LIST\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Count(run.out, "[消息框 Kovrin] 是否中断打印 ？"), 2u) << run.out;
  EXPECT_EQ(Count(run.out, "已发送到打印机 "), 2u) << run.out;
  // "KV_BatchPlot_5" came back and its two ESC cancelled its prompt; no dialog is left open.
  const std::size_t again = run.out.rfind("命令: KV_BatchPlot_5");
  ASSERT_NE(again, std::string::npos);
  EXPECT_GT(again, run.out.rfind("已发送到打印机 ")) << run.out;
  EXPECT_NE(run.out.find("*取消*", again), std::string::npos) << run.out.substr(again);
  EXPECT_NE(run.out.find("KVT_LIST none", again), std::string::npos) << run.out.substr(again);
}

// While the loop runs the rows are locked: a click on a row's delete cell between two sheets is refused (the
// script stops there) and every sheet is still printed as it was listed.
TEST_F(Batch_Paper, ARowClickedAwayWhileTheLoopRunsChangesNothing) {
  const auto run = Run("@click 1\n@click 934\n@answer no\n@pick 1164 0 3\n");
  EXPECT_EQ(run.exit_code, 1) << run.err << run.out;
  EXPECT_NE(run.err.find("control 1164"), std::string::npos) << run.err;
  EXPECT_EQ(Count(run.out, "已发送到打印机 "), 3u) << run.out;
}

TEST_F(Batch_Paper, PaperStatisticsCountCopiesPerPaper) {
  const std::string folder = prefix_.path() + "/drive_c/users/gcad/Documents/Spreadsheets";
  const auto run = Run("@pick 1164 2 3\n@pick 1164 0 2\n" + Pick_Copies(3) + "@pick 1164 1 2\n" + Pick_Copies(2) +
                       "@rpick 1164 0 0\n@menu 32786\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::string script = work_.path() + "/read.py";
  std::ofstream(script) << R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.active
print(sheet.title, sheet.max_row)
for ref in ('A3', 'B3', 'C3', 'D3', 'E3', 'C4', 'E4'):
    c = sheet[ref]
    print(ref, repr(c.value), c.number_format, c.font.color.rgb if c.font.color is not None else '-')
)";
  const std::string seen = Output_Of("/usr/bin/python3 '" + script + "' '" + folder + "/Book1.xlsx' 2>&1");
  EXPECT_NE(seen.find("纸张统计 4\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find("B3 'A4 (210 x 297 毫米)'"), std::string::npos) << seen;
  EXPECT_NE(seen.find("C3 5 0 "), std::string::npos) << seen;
  // Red, as the reader gives colours: alpha, red, green, blue.
  EXPECT_NE(seen.find("D3 5 0.00 FFFF0000"), std::string::npos) << seen;
  EXPECT_NE(seen.find("E3 '=C3*D3' 0.00"), std::string::npos) << seen;
  EXPECT_NE(seen.find("C4 '=SUM(C3:C3)'"), std::string::npos) << seen;
}

TEST_F(Batch_Paper, NoRowMeansNoStatisticsAndNoOk) {
  const auto run =
      Run("@pick 1164 0 3\n@pick 1164 0 3\n@pick 1164 0 3\n@rpick 1164 -1\n@menu 32786\n@answer ok\n"
          "@click 1\n@click 2\n");
  // OK is shut once the last row is gone: the script stops at its click.
  EXPECT_EQ(run.exit_code, 1) << run.err << run.out;
  EXPECT_NE(run.out.find("[消息框 纸张统计] 无纸张可统计 !"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("disabled"), std::string::npos) << run.err;
}

// Cancel keeps the dialog's choices in the drawing's record and erases the markers; the collate box opens
// ticked again whatever was kept.
TEST_F(Batch_Paper, CancelKeepsTheChoicesAndCollateOpensTicked) {
  const auto run =
      Run("@set 961 1\n@set 915 0\n@set 916 0\n@click 874\n@click 2\nKVT_SHOW_PLOT_SETTING\n"
          "KVT_SELECT\nall\n\nKV_BatchPlot_5\n\n@key Enter\n@expect 961 \"Office Laser 400.pc3\"\n"
          "@click 873\n@click 1\nKVT_SHOW_PLOT_SETTING\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("PRINTER_SETTING Office Laser 400.pc3|0|1|1|0|"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("KVT_SELECT 2 6 LWPOLYLINE:3 TEXT:3\n"), std::string::npos) << run.out;
  // The record written on OK shows the collate box as it opened: ticked, although the record said not.
  EXPECT_EQ(Count(run.out, "已发送到打印机 Office Laser 400.pc3"), 3u) << run.out;
  EXPECT_NE(run.out.find("PRINTER_SETTING Office Laser 400.pc3|0|0|1|1|"), std::string::npos) << run.out;
}

// PLT files are not collated: the box is shut in PLT mode (the script stops at it) and open again in paper mode.
TEST_F(Batch_Paper, CollateIsShutInPltMode) {
  const auto paper = Run("@click 874\n@click 873\n@set 916 0\n@click 2\n");
  EXPECT_EQ(paper.exit_code, 0) << paper.err << paper.out;
  const auto plt = Run("@click 874\n@set 916 0\n@click 2\n");
  EXPECT_EQ(plt.exit_code, 1) << plt.err << plt.out;
  EXPECT_NE(plt.err.find("control 916"), std::string::npos) << plt.err;
}

// Command 2 while the dialog to paper is open destroys it and erases its markers.
TEST_F(Batch_Paper, TheBatchToFilesReplacesTheDialogToPaper) {
  const auto run = Run("KV_BatchPlot_2\n\n@key Enter\nKVT_COMBO\n961\nKVT_SELECT\nall\n\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("KVT_COMBO 961 0\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Temp_PlotRec:3\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Temp_PlotRec:6"), std::string::npos) << run.out;
}

// Plot_Temp3 typed with no dialog, or before the dialog's OK handed the job over, prints nothing; a Kx_PLT
// configuration left in the plotter folder is no printer.
TEST_F(Batch_Paper, PlotTemp3PlotsNothingUnlessOkHandedTheJobOver) {
  const auto none =
      Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, drawing_}, "Plot_Temp3\n");
  ASSERT_EQ(none.exit_code, 0) << none.err << none.out;
  std::string plotters;
  for (const auto& entry : std::filesystem::directory_iterator(prefix_.path() + "/drive_c/Program Files/Gstarsoft"))
    plotters = entry.path().string() + "/Plotters";
  ASSERT_TRUE(std::filesystem::is_directory(plotters)) << plotters;
  std::filesystem::copy_file(plotters + "/Office Laser 400.pc3", plotters + "/Kx_PLT17122959.pc3");
  const auto early = Run("Plot_Temp3\nKVT_COMBO\n961\n@click 2\n");
  ASSERT_EQ(early.exit_code, 0) << early.err << early.out;
  for (const auto* run : {&none, &early}) EXPECT_EQ(run->out.find("-plot"), std::string::npos) << run->out;
  EXPECT_FALSE(std::filesystem::exists(Queue() + "/jobs.log"));
  EXPECT_EQ(Last(early.out, "KVT_COMBO "), "KVT_COMBO 961 2\nitem 0: Plan Printer 600\nitem 1: Office Laser 400.pc3\n");
}

}  // namespace
