// The batch dialog to files through gcadhost: the sheets it lists for a drawing with known frames, the
// per-sheet edits, the markers' link to the rows, and the layout's own device after the batch.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "e2e/run_host.h"
#include "support/temp_folder.h"

namespace {

using e2e::Run_Host;
using test_support::Temp_Folder;

// Three frames at 1:100 side by side with equal tops: A3, A2 and A1, each with a line inside.
std::string Three_Frames() {
  std::ostringstream d;
  d << "0\nSECTION\n2\nENTITIES\n";
  const double frames[][4] = {{0, 30300, 42000, 60000}, {50000, 18000, 109400, 60000}, {120000, 600, 204100, 60000}};
  for (const auto& f : frames) {
    d << "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n";
    for (const auto& [x, y] : {std::pair{f[0], f[1]}, {f[2], f[1]}, {f[2], f[3]}, {f[0], f[3]}})
      d << "10\n" << x << "\n20\n" << y << "\n";
    d << "0\nLINE\n8\n0\n10\n" << f[0] + 1000 << "\n20\n" << f[1] + 1000 << "\n30\n0\n11\n" << f[2] - 1000 << "\n21\n"
      << f[3] - 1000 << "\n31\n0\n";
  }
  d << "0\nENDSEC\n0\nEOF\n";
  return d.str();
}

class Batch_Dialog : public ::testing::Test {
 protected:
  void SetUp() override {
    drawing_ = work_.path() + "/plan.dxf";
    std::ofstream(drawing_) << Three_Frames();
  }
  // The batch command over model space, then the script; KVT_LIST shows the rows.
  e2e::Host_Run Run(const std::string& script) {
    return Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, drawing_},
                    "KV_BatchPlot_2\n\n@key Enter\nKVT_LIST\n" + script);
  }
  // The last listing of the run: its count line and its rows.
  static std::string Last_List(const std::string& out) {
    std::size_t at = out.rfind("KVT_LIST ");
    if (at == std::string::npos) return std::string();
    std::string list;
    for (std::size_t end; at < out.size(); at = end + 1) {
      end = out.find('\n', at);
      if (end == std::string::npos) end = out.size();
      const std::string line = out.substr(at, end - at);
      if (line.rfind("KVT_LIST ", 0) != 0 && line.rfind("row ", 0) != 0) break;
      list += line + "\n";
    }
    return list;
  }
  Temp_Folder work_;
  Temp_Folder prefix_;
  std::string drawing_;
};

TEST_F(Batch_Dialog, ListsEveryFrameWithItsPaperScaleSizeAndName) {
  const auto run = Run("@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Last_List(run.out),
            "KVT_LIST 3\n"
            "row 0:    1 | EYE | plan01 | DEL | A3 (420x297) | 1:100 | 42000x29700 | \n"
            "row 1:    2 | EYE | plan02 | DEL | A2 (594x420) | 1:100 | 59400x42000 | \n"
            "row 2:    3 | EYE | plan03 | DEL | A1 (841x594) | 1:100 | 84100x59400 | \n");
}

// Each edit through the dialog's own controls, and the list it leaves.
TEST_F(Batch_Dialog, EditsGiveTheirRows) {
  struct Case {
    const char* what;
    const char* script;
    const char* list;
  };
  const Case cases[] = {
      {"rename", "@pick 1164 0 2\n@set 202  封面 \n@click 1\n",
       "KVT_LIST 3\n"
       "row 0:    1 | EYE | 封面 | DEL | A3 (420x297) | 1:100 | 42000x29700 |  [sel]\n"
       "row 1:    2 | EYE | plan02 | DEL | A2 (594x420) | 1:100 | 59400x42000 | \n"
       "row 2:    3 | EYE | plan03 | DEL | A1 (841x594) | 1:100 | 84100x59400 | \n"},
      // Removing the middle row renumbers the rows after it and their names.
      {"remove", "@pick 1164 1 3\n",
       "KVT_LIST 2\n"
       "row 0:    1 | EYE | plan01 | DEL | A3 (420x297) | 1:100 | 42000x29700 | \n"
       "row 1:    2 | EYE | plan02 | DEL | A1 (841x594) | 1:100 | 84100x59400 | \n"},
      // The header of the paper column gives every row A1; each scale follows so the frame fits.
      {"unified paper", "@header 1164 4\n@lclick 50 93\n",
       "KVT_LIST 3\n"
       "row 0:    1 | EYE | plan01 | DEL | A1 (841x594) | 1:50 | 42000x29700 | \n"
       "row 1:    2 | EYE | plan02 | DEL | A1 (841x594) | 1:71 | 59400x42000 | \n"
       "row 2:    3 | EYE | plan03 | DEL | A1 (841x594) | 1:100 | 84100x59400 | \n"},
      // 1:50 asks for 1188 x 840 mm, which is A0; the scale then fits the frame on A0.
      {"scale", "@pick 1164 1 5\n@set 878 50\n@click 1\n",
       "KVT_LIST 3\n"
       "row 0:    1 | EYE | plan01 | DEL | A3 (420x297) | 1:100 | 42000x29700 | \n"
       "row 1:    2 | EYE | plan02 | DEL | A0 (1189x841) | 1:49.96 | 59400x42000 |  [sel]\n"
       "row 2:    3 | EYE | plan03 | DEL | A1 (841x594) | 1:100 | 84100x59400 | \n"},
      // The picker's last entry asks for a size of one's own.
      {"custom paper", "@pick 1164 2 4\n@lclick 120 135\n@set 880 1000\n@set 879 700\n@click 1\n",
       "KVT_LIST 3\n"
       "row 0:    1 | EYE | plan01 | DEL | A3 (420x297) | 1:100 | 42000x29700 | \n"
       "row 1:    2 | EYE | plan02 | DEL | A2 (594x420) | 1:100 | 59400x42000 | \n"
       "row 2:    3 | EYE | plan03 | DEL | 1000x700 | 1:84.9 | 84100x59400 |  [sel]\n"},
      // Prefix, four digits and the paper word in the suffix.
      {"naming rule", "@click 876\n@set 216 图\n@set 217 7\n@set 886 3\n@set 261 -纸张\n@click 1\n",
       "KVT_LIST 3\n"
       "row 0:    1 | EYE | 图0007-A3 | DEL | A3 (420x297) | 1:100 | 42000x29700 | \n"
       "row 1:    2 | EYE | 图0008-A2 | DEL | A2 (594x420) | 1:100 | 59400x42000 | \n"
       "row 2:    3 | EYE | 图0009-A1 | DEL | A1 (841x594) | 1:100 | 84100x59400 | \n"},
      // A scale so large that the sheet would be under a millimetre leaves the row as it was.
      {"huge scale", "@pick 1164 0 5\n@set 878 1000000\n@click 1\n",
       "KVT_LIST 3\n"
       "row 0:    1 | EYE | plan01 | DEL | A3 (420x297) | 1:100 | 42000x29700 |  [sel]\n"
       "row 1:    2 | EYE | plan02 | DEL | A2 (594x420) | 1:100 | 59400x42000 | \n"
       "row 2:    3 | EYE | plan03 | DEL | A1 (841x594) | 1:100 | 84100x59400 | \n"},
      // Sheets under 50 mm and over 5080 mm are remarked, paper and remark in red; DWF takes any large size.
      {"too small", "@pick 1164 0 5\n@set 878 1000\n@click 1\n",
       "KVT_LIST 3\n"
       "row 0:    1 | EYE | plan01 | DEL | 42x29* | 1:1024 | 42000x29700 | 提示：纸张尺寸过小* [sel]\n"
       "row 1:    2 | EYE | plan02 | DEL | A2 (594x420) | 1:100 | 59400x42000 | \n"
       "row 2:    3 | EYE | plan03 | DEL | A1 (841x594) | 1:100 | 84100x59400 | \n"},
      {"too large", "@pick 1164 0 5\n@set 878 5\n@click 1\n",
       "KVT_LIST 3\n"
       "row 0:    1 | EYE | plan01 | DEL | 8400x5940* | 1:5 | 42000x29700 | 提示：纸张尺寸过大* [sel]\n"
       "row 1:    2 | EYE | plan02 | DEL | A2 (594x420) | 1:100 | 59400x42000 | \n"
       "row 2:    3 | EYE | plan03 | DEL | A1 (841x594) | 1:100 | 84100x59400 | \n"},
      {"too large for DWF", "@set 863 1\n@pick 1164 0 5\n@set 878 5\n@click 1\n",
       "KVT_LIST 3\n"
       "row 0:    1 | EYE | plan01 | DEL | 8400x5940 | 1:5 | 42000x29700 |  [sel]\n"
       "row 1:    2 | EYE | plan02 | DEL | A2 (594x420) | 1:100 | 59400x42000 | \n"
       "row 2:    3 | EYE | plan03 | DEL | A1 (841x594) | 1:100 | 84100x59400 | \n"},
      // A new default scale proposes every paper again: the standard paper with a whole scale nearest it.
      {"default scale", "@click 880\n@set 878 50\n@click 1\n",
       "KVT_LIST 3\n"
       "row 0:    1 | EYE | plan01 | DEL | A1 (841x594) | 1:50 | 42000x29700 | \n"
       "row 1:    2 | EYE | plan02 | DEL | A0 (1189x841) | 1:49.96 | 59400x42000 | \n"
       "row 2:    3 | EYE | plan03 | DEL | A1 (841x594) | 1:100 | 84100x59400 | \n"},
      // The A3 frame has a quarter of the largest frame's area: a 30 % filter drops it.
      {"size filter", "@click 880\n@set 879 30\n@click 1\n",
       "KVT_LIST 2\n"
       "row 0:    1 | EYE | plan01 | DEL | A2 (594x420) | 1:100 | 59400x42000 | \n"
       "row 1:    2 | EYE | plan02 | DEL | A1 (841x594) | 1:100 | 84100x59400 | \n"},
      // Numbers count on past the largest int.
      {"huge start number", "@click 876\n@set 217 2147483647\n@click 1\n",
       "KVT_LIST 3\n"
       "row 0:    1 | EYE | plan2147483647 | DEL | A3 (420x297) | 1:100 | 42000x29700 | \n"
       "row 1:    2 | EYE | plan2147483648 | DEL | A2 (594x420) | 1:100 | 59400x42000 | \n"
       "row 2:    3 | EYE | plan2147483649 | DEL | A1 (841x594) | 1:100 | 84100x59400 | \n"},
      // Names equal but for letter case are both drawn red.
      {"duplicate names", "@pick 1164 0 2\n@set 202 PLAN02\n@click 1\n",
       "KVT_LIST 3\n"
       "row 0:    1 | EYE | PLAN02* | DEL | A3 (420x297) | 1:100 | 42000x29700 |  [sel]\n"
       "row 1:    2 | EYE | plan02* | DEL | A2 (594x420) | 1:100 | 59400x42000 | \n"
       "row 2:    3 | EYE | plan03 | DEL | A1 (841x594) | 1:100 | 84100x59400 | \n"},
  };
  for (const Case& c : cases) {
    Temp_Folder prefix;
    const auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, drawing_},
                              std::string("KV_BatchPlot_2\n\n@key Enter\nKVT_LIST\n") + c.script + "KVT_LIST\n@click 2\n");
    ASSERT_EQ(run.exit_code, 0) << c.what << run.err << run.out;
    EXPECT_EQ(Last_List(run.out), c.list) << c.what << "\n" << run.out;
  }
}

// The plot order picture: rows right to left from the top reverses the three frames of one row.
TEST_F(Batch_Dialog, PlotOrderChosenByPictureReordersTheRows) {
  const auto run = Run("@click 876\n@lclick 180 80\n@click 1\nKVT_LIST\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Last_List(run.out),
            "KVT_LIST 3\n"
            "row 0:    1 | EYE | plan01 | DEL | A1 (841x594) | 1:100 | 84100x59400 | \n"
            "row 1:    2 | EYE | plan02 | DEL | A2 (594x420) | 1:100 | 59400x42000 | \n"
            "row 2:    3 | EYE | plan03 | DEL | A3 (420x297) | 1:100 | 42000x29700 | \n")
      << run.out;
}

// A size filter that drops no frame keeps the rows in plot order: a removed row is the frame it shows.
TEST_F(Batch_Dialog, ASizeFilterKeepsTheRowsInPlotOrder) {
  const auto run = Run("@click 876\n@lclick 180 80\n@click 1\n@click 880\n@set 879 1\n@click 1\n@pick 1164 0 3\n"
                       "KVT_LIST\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Last_List(run.out),
            "KVT_LIST 2\n"
            "row 0:    1 | EYE | plan01 | DEL | A2 (594x420) | 1:100 | 59400x42000 | \n"
            "row 1:    2 | EYE | plan02 | DEL | A3 (420x297) | 1:100 | 42000x29700 | \n");
}

// Plot_Temp1 typed while the dialog is being edited plots nothing and leaves the dialog as it is: only OK
// hands the sheets to the loop.
TEST_F(Batch_Dialog, PlotTemp1TypedBeforeOkDoesNothing) {
  const auto run = Run("Plot_Temp1\nKVT_LIST\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(run.out.find("已打印到文件"), std::string::npos) << run.out;
  EXPECT_EQ(Last_List(run.out).substr(0, 11), "KVT_LIST 3\n") << run.out;
}

// The dialog's handlers run at the command prompt, outside any command, so they change the drawing only under
// the document's lock: a row's delete cell erases its marker from the drawing.
TEST_F(Batch_Dialog, ARowRemovedAtThePromptErasesItsMarkerUnderTheDocumentLock) {
  const auto run = Run("KVT_SELECT\nall\n\n@pick 1164 1 3\nKVT_SELECT\nall\n\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::size_t before = run.out.find("KVT_SELECT 2 9 LINE:3 LWPOLYLINE:3 Temp_PlotRec:3\n");
  ASSERT_NE(before, std::string::npos) << run.out;
  EXPECT_NE(run.out.find("KVT_SELECT 2 8 LINE:3 LWPOLYLINE:3 Temp_PlotRec:2\n", before), std::string::npos) << run.out;
}

// Erasing a frame with its marker in the drawing removes its row, once.
TEST_F(Batch_Dialog, AMarkerErasedInTheDrawingRemovesItsRow) {
  const auto run = Run("ERASE\n@window -100 30000 42100 60100\n\nKVT_LIST\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Last_List(run.out),
            "KVT_LIST 2\n"
            "row 0:    1 | EYE | plan01 | DEL | A2 (594x420) | 1:100 | 59400x42000 | \n"
            "row 1:    2 | EYE | plan02 | DEL | A1 (841x594) | 1:100 | 84100x59400 | \n");
}

// A second batch command replaces the dialog; after it the layout has the user's own device again and no
// generated device file is left.
TEST_F(Batch_Dialog, ASecondBatchReplacesTheDialogAndTheLayoutGetsItsDeviceBack) {
  const std::string own_device = "-plot\nN\nModel\nDWG To PDF\n\nY\nN\nKVT_DEVICE\n";
  const auto run = Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, drawing_},
                            own_device +
                                "KV_BatchPlot_2\n\n@key Enter\nKVT_DEVICE\n@pick 1164 0 3\n"
                                "KV_BatchPlot_2\n\n@key Enter\nKVT_LIST\nKVT_SELECT\nall\n\n"
                                "@click 2\nKVT_SELECT\nall\n\nKVT_DEVICE\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::string own = "KVT_DEVICE DWG To PDF.pc3 ISO_full_bleed_A4_(210.00_x_297.00_MM)\n";
  EXPECT_NE(run.out.find(own), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("KVT_DEVICE Kx_PDF"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.substr(run.out.rfind("KVT_DEVICE")), own) << run.out;
  // The new dialog lists every frame again, the one removed from the old dialog included.
  EXPECT_EQ(Last_List(run.out).substr(0, 11), "KVT_LIST 3\n") << run.out;
  // The old dialog's markers went with it: one marker per row of the new one, none after its Cancel.
  EXPECT_NE(run.out.find("KVT_SELECT 2 9 LINE:3 LWPOLYLINE:3 Temp_PlotRec:3\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("KVT_SELECT 2 6 LINE:3 LWPOLYLINE:3\n"), std::string::npos) << run.out;
  for (const auto& [path, bytes] : e2e::Snapshot(prefix_.path()))
    EXPECT_EQ(path.find("Kx_"), std::string::npos) << path;
}

// A margin typed into the combo is read when the focus leaves it: fullwidth signs count, the fraction and
// the unit are dropped, and a margin beyond 100 mm is refused with the old one shown again.
TEST_F(Batch_Dialog, TypedMarginsAreReadWhenTheFocusLeaves) {
  const auto run = Run(
      "@set 864 \"－12。7 mm\"\n@click 880\n@key Esc\n@expect 864 \"- 12 mm\"\n"
      "@set 864 \"150 mm\"\n@click 880\n@key Esc\n@expect 864 \"- 12 mm\"\n@click 2\n");
  EXPECT_EQ(run.exit_code, 0) << run.err << run.out;
}

// The right-click menu and the picker-free columns do nothing with DWG output.
TEST_F(Batch_Dialog, DwgOutputLeavesPaperAndScaleAlone) {
  const auto run = Run("@set 863 6\n@pick 1164 0 4\n@pick 1164 0 5\n@header 1164 4\n@rpick 1164 0 4\nKVT_LIST\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Last_List(run.out),
            "KVT_LIST 3\n"
            "row 0:    1 | EYE | plan01 | DEL | A3 (420x297) | 1:100 | 42000x29700 |  [sel]\n"
            "row 1:    2 | EYE | plan02 | DEL | A2 (594x420) | 1:100 | 59400x42000 | \n"
            "row 2:    3 | EYE | plan03 | DEL | A1 (841x594) | 1:100 | 84100x59400 | \n");
}

// The eye cell previews its row with the dialog hidden. PageUp and PageDown step to the row before or after,
// within the list; for PNG the preview background is the dialog's colour (white here) and the user's own value
// (255, red) comes back afterwards, while a PDF preview leaves it alone. Each key reports what it finds.
TEST_F(Batch_Dialog, TheEyeCellPreviewsRowsWithTheDialogHiddenAndItsBackground) {
  const auto run = Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, drawing_},
                            "KVT_SET_ENV\nPlot preview background\n255\n"
                            "KV_BatchPlot_2\n\n@key Enter\nKVT_WATCH_KEYS\n"
                            "@set 863 3\n@pick 1164 0 1\n@key PageUp\n@key PageDown\n@key PageDown\n@key PageDown\n"
                            "@key PageUp\n\n@key F2\n"
                            "@set 863 0\n@pick 1164 2 1\n@key F3\n\n@key F4\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::string prompt = "按 Esc 或 Enter 键退出预览 ";
  const std::string first = prompt + "[退出(X)/下一张(N)] <退出>: ";
  const std::string middle = prompt + "[退出(X)/下一张(N)/上一张(P)] <退出>: ";
  const std::string last = prompt + "[退出(X)/上一张(P)] <退出>: ";
  const std::string png_shown = " dialog hidden background 16777215\n";
  const std::string expected[] = {
      // PNG: row 0, PageUp goes nowhere, PageDown to row 1 and row 2, PageDown goes nowhere, PageUp to row 1.
      "[预览] C:\\windows\\previews\\1.png\n", first, "KVT_KEY 33" + png_shown, "KVT_KEY 34" + png_shown,
      "*取消*\n", "[预览] C:\\windows\\previews\\2.png\n", middle, "KVT_KEY 34" + png_shown,
      "*取消*\n", "[预览] C:\\windows\\previews\\3.png\n", last, "KVT_KEY 34" + png_shown, "KVT_KEY 33" + png_shown,
      "*取消*\n", "[预览] C:\\windows\\previews\\4.png\n", middle, "KVT_KEY 113 dialog shown background 255\n",
      // PDF: the last row, the user's background kept throughout.
      "[预览] C:\\windows\\previews\\5.png\n", last, "KVT_KEY 114 dialog hidden background 255\n",
      "KVT_KEY 115 dialog shown background 255\n"};
  std::size_t at = 0;
  for (const std::string& piece : expected) {
    const std::size_t found = run.out.find(piece, at);
    ASSERT_NE(found, std::string::npos) << "after " << at << ": " << piece << "\n" << run.out;
    at = found + piece.size();
  }
  EXPECT_EQ(e2e::Count(run.out, "[预览] "), 5u) << run.out;
  // Each picture is its row's paper: A3, A2, A1, then A2 and A1 again.
  std::string sizes[6];
  for (int n = 1; n <= 5; ++n)
    sizes[n] =
        e2e::Output_Of("file -b '" + prefix_.path() + "/drive_c/windows/previews/" + std::to_string(n) + ".png'");
  EXPECT_NE(sizes[1], sizes[2]);
  EXPECT_NE(sizes[2], sizes[3]);
  EXPECT_NE(sizes[1], sizes[3]);
  EXPECT_EQ(sizes[4], sizes[2]);
  EXPECT_EQ(sizes[5], sizes[3]);
}

// A sheet over 5080 mm is not previewed: the user is told why and the dialog stays. 5080 mm itself is shown.
TEST_F(Batch_Dialog, APaperOver5080MillimetresIsNotPreviewed) {
  struct Case {
    const char* scale;
    const char* paper;  // row 0's paper at that scale
    bool refused;
  };
  const Case cases[] = {{"8.2677", "5080x3592", false}, {"8.266", "5081x3593", true}};
  for (const Case& c : cases) {
    Temp_Folder prefix;
    const std::string script = std::string("KV_BatchPlot_2\n\n@key Enter\nKVT_WATCH_KEYS\n@pick 1164 0 5\n@set 878 ") +
                               c.scale + "\n@click 1\nKVT_LIST\n@pick 1164 0 1\n" +
                               (c.refused ? "@answer ok\n" : "\n") + "@key F2\n@click 2\n";
    const auto run =
        Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, drawing_}, script);
    ASSERT_EQ(run.exit_code, 0) << c.scale << run.err << run.out;
    EXPECT_NE(Last_List(run.out).find(std::string("| ") + c.paper), std::string::npos) << c.scale << run.out;
    EXPECT_EQ(run.out.find("[消息框 Kovrin打印预览] 纸张尺寸过大，已超过 5080 mm (即200英寸)。\n\n请检查是否打印比例有误。\n\n"
                           "打印预览退出 !") != std::string::npos,
              c.refused)
        << c.scale << run.out;
    EXPECT_EQ(e2e::Count(run.out, "[预览] "), c.refused ? 0u : 1u) << c.scale << run.out;
    EXPECT_NE(run.out.find("KVT_KEY 113 dialog shown"), std::string::npos) << c.scale << run.out;
  }
}

// A snapshot of the filled dialog that a person can read.
TEST_F(Batch_Dialog, SnapshotOfTheFilledDialog) {
  const std::string png = work_.path() + "/batch.png";
  const auto run = Run("@snapshot " + png + "\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  std::ifstream in(png, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

}  // namespace
