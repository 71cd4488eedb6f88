// The batch dialog to files through gcadhost: the sheets it lists for a drawing with known frames, the
// per-sheet edits, the markers' link to the rows, and the layout's own device after the batch.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/png_image.h"
#include "e2e/run_host.h"
#include "support/dxf_builder.h"
#include "support/temp_folder.h"

namespace {

using e2e::Run_Host;
using test_support::Temp_Folder;

// Three frames at 1:100 side by side with equal tops: A3, A2 and A1, each with a line inside.
std::string Three_Frames() {
  test_support::Dxf_Builder d;
  d.Section("ENTITIES");
  const double frames[][4] = {{0, 30300, 42000, 60000}, {50000, 18000, 109400, 60000}, {120000, 600, 204100, 60000}};
  for (const auto& f : frames)
    d.Rectangle(f[0], f[1], f[2], f[3]).Line(f[0] + 1000, f[1] + 1000, f[2] - 1000, f[3] - 1000);
  return d.End_Section().Eof();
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
      // A negative start keeps its sign in front of the zeros (886 lists digit counts from one).
      {"negative start number", "@click 876\n@set 217 -1\n@set 886 2\n@click 1\n",
       "KVT_LIST 3\n"
       "row 0:    1 | EYE | plan-001 | DEL | A3 (420x297) | 1:100 | 42000x29700 | \n"
       "row 1:    2 | EYE | plan000 | DEL | A2 (594x420) | 1:100 | 59400x42000 | \n"
       "row 2:    3 | EYE | plan001 | DEL | A1 (841x594) | 1:100 | 84100x59400 | \n"},
      // Names equal but for letter case are both drawn red.
      {"duplicate names", "@pick 1164 0 2\n@set 202 PLAN02\n@click 1\n",
       "KVT_LIST 3\n"
       "row 0:    1 | EYE | PLAN02* | DEL | A3 (420x297) | 1:100 | 42000x29700 |  [sel]\n"
       "row 1:    2 | EYE | plan02* | DEL | A2 (594x420) | 1:100 | 59400x42000 | \n"
       "row 2:    3 | EYE | plan03 | DEL | A1 (841x594) | 1:100 | 84100x59400 | \n"},
  };
  for (const Case& c : cases) {
    Temp_Folder prefix;
    const auto run =
        Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, drawing_},
                 std::string("KV_BatchPlot_2\n\n@key Enter\nKVT_LIST\n") + c.script + "KVT_LIST\n@click 2\n");
    ASSERT_EQ(run.exit_code, 0) << c.what << run.err << run.out;
    EXPECT_EQ(Last_List(run.out), c.list) << c.what << "\n" << run.out;
  }
}

// Papers sized by the user are kept in the drawing with the plot and come back at their own size in the next
// batch: the sheets are plotted on them again, not on papers made again from the frame and its rounded scale.
TEST_F(Batch_Dialog, CustomPapersComeBackAtTheirOwnSize) {
  const std::string custom = "@lclick 120 135\n";  // the picker's 自 定 义 纸 张 after its ten classes
  const auto run = Run("@pick 1164 0 4\n" + custom +
                       "@set 880 1000\n@set 879 297\n@click 1\n"
                       "@pick 1164 2 4\n" +
                       custom +
                       "@set 880 1000\n@set 879 700\n@click 1\n"
                       "@set 863 0\nKVT_LIST\n@click 1\n"
                       "KV_BatchPlot_2\n\n@key Enter\nKVT_LIST\n@set 863 0\n@click 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::size_t second = run.out.rfind("KVT_LIST ");
  ASSERT_NE(second, std::string::npos) << run.out;
  // The rows as the first batch left them before its plot, and as the second one lists them.
  const char* rows[] = {"row 0:    1 | EYE | plan01 | DEL | A3加长_1000 (1000x297) | 1:100 | 42000x29700 | ",
                        "row 1:    2 | EYE | plan02 | DEL | A2 (594x420) | 1:100 | 59400x42000 | ",
                        "row 2:    3 | EYE | plan03 | DEL | 1000x700 | 1:84.9 | 84100x59400 | "};
  const std::string first_rows = Last_List(run.out.substr(0, second));
  const std::string again = Last_List(run.out);
  for (const char* row : rows) {
    EXPECT_NE(first_rows.find(row), std::string::npos) << row << "\n" << first_rows;
    EXPECT_NE(again.find(std::string(row) + "\n"), std::string::npos) << row << "\n" << again;
  }
  // Both plots wrote the sizes chosen; the second one's files are the ones left.
  EXPECT_EQ(e2e::Count(run.out, "已打印到文件 "), 6u) << run.out;
  const auto page = [&](const char* pdf) {
    const std::string info = e2e::Output_Of("pdfinfo '" + work_.path() + "/PDF/" + pdf + "'");
    const std::size_t at = info.find("Page size:");
    return at == std::string::npos ? std::string() : info.substr(at, info.find('\n', at) - at);
  };
  EXPECT_EQ(page("plan01.pdf"), "Page size:       2834.65 x 841.89 pts");
  EXPECT_EQ(page("plan03.pdf"), "Page size:       2834.65 x 1984.25 pts");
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
  const auto run =
      Run("@click 876\n@lclick 180 80\n@click 1\n@click 880\n@set 879 1\n@click 1\n@pick 1164 0 3\n"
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

// The handles of the frame markers in a drawing that gcadhost saved, in the order the file lists them.
std::vector<std::string> Marker_Handles(const std::string& dxf) {
  std::istringstream in(test_support::Read_File(dxf));
  std::vector<std::string> handles;
  std::string code, value;
  bool marker = false;
  while (std::getline(in, code) && std::getline(in, value)) {
    if (!code.empty() && code.back() == '\r') code.pop_back();
    if (!value.empty() && value.back() == '\r') value.pop_back();
    const int group = std::atoi(code.c_str());
    if (group == 0) marker = value == "Temp_PlotRec";
    if (group == 5 && marker) {
      handles.push_back(value);
      marker = false;
    }
  }
  return handles;
}

// The size filter hides the A3 frame and the rows are numbered again: its marker stands for no row, so erasing it
// takes no other frame's row, while each shown frame's marker still takes its own.
TEST_F(Batch_Dialog, AHiddenFramesMarkerErasedTakesNoRow) {
  const std::string filter = "@click 880\n@set 879 30\n@click 1\n";
  const std::string saved = work_.path() + "/saved.dxf";
  auto run =
      Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, "--save", saved, drawing_},
               "KV_BatchPlot_2\n\n@key Enter\n" + filter);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::vector<std::string> handles = Marker_Handles(saved);
  ASSERT_EQ(handles.size(), 3u);
  // Each run erases one marker, the hidden frame's included; which handle is whose is not assumed.
  const std::string a2 = "row 0:    1 | EYE | plan01 | DEL | A2 (594x420) | 1:100 | 59400x42000 | \n";
  const std::string a1 = "row 1:    2 | EYE | plan02 | DEL | A1 (841x594) | 1:100 | 84100x59400 | \n";
  // A single row's file is named without a number.
  const std::string a2_alone = "row 0:    1 | EYE | plan | DEL | A2 (594x420) | 1:100 | 59400x42000 | \n";
  const std::string a1_alone = "row 0:    1 | EYE | plan | DEL | A1 (841x594) | 1:100 | 84100x59400 | \n";
  std::multiset<std::string> lists;
  for (const std::string& handle : handles) {
    // A fresh prefix each time: the filter kept in the settings would hide the frame before it had a row.
    Temp_Folder prefix;
    run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, drawing_},
                   "KV_BatchPlot_2\n\n@key Enter\n" + filter + "ERASE\n@handle " + handle + "\n\nKVT_LIST\n@click 2\n");
    ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
    EXPECT_NE(run.out.find("找到 1 个"), std::string::npos) << run.out;
    lists.insert(Last_List(run.out));
  }
  const std::multiset<std::string> expected = {"KVT_LIST 2\n" + a2 + a1, "KVT_LIST 1\n" + a1_alone,
                                               "KVT_LIST 1\n" + a2_alone};
  EXPECT_EQ(lists, expected);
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
  const auto run =
      Run("@set 864 \"－12。7 mm\"\n@click 880\n@key Esc\n@expect 864 \"- 12 mm\"\n"
          "@set 864 \"150 mm\"\n@click 880\n@key Esc\n@expect 864 \"- 12 mm\"\n@click 2\n");
  EXPECT_EQ(run.exit_code, 0) << run.err << run.out;
}

// The right-click menu and the picker-free columns do nothing with DWG output.
TEST_F(Batch_Dialog, DwgOutputLeavesPaperAndScaleAlone) {
  const auto run =
      Run("@set 863 6\n@pick 1164 0 4\n@pick 1164 0 5\n@header 1164 4\n@rpick 1164 0 4\nKVT_LIST\n@click 2\n");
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
      "[预览] C:\\windows\\previews\\1.png\n", first, "KVT_KEY 33" + png_shown, "KVT_KEY 34" + png_shown, "*取消*\n",
      "[预览] C:\\windows\\previews\\2.png\n", middle, "KVT_KEY 34" + png_shown, "*取消*\n",
      "[预览] C:\\windows\\previews\\3.png\n", last, "KVT_KEY 34" + png_shown, "KVT_KEY 33" + png_shown, "*取消*\n",
      "[预览] C:\\windows\\previews\\4.png\n", middle, "KVT_KEY 113 dialog shown background 255\n",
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
    EXPECT_EQ(run.out.find(
                  "[消息框 Kovrin打印预览] 纸张尺寸过大，已超过 5080 mm (即200英寸)。\n\n请检查是否打印比例有误。\n\n"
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

// A snapshot's pixels in the dialog's client coordinates (gcadhost draws a 3-pixel frame and a 23-pixel
// caption around them), as 0xRRGGBB.
class Client_Picture {
 public:
  explicit Client_Picture(const std::string& png) : image_(e2e::Load_Png(png)) {}
  bool Loaded() const { return image_.Loaded(); }
  std::uint32_t At(int x, int y) const { return image_.At(x + 3, y + 26); }
  static bool Dark(std::uint32_t c) { return e2e::Png_Image::Dark(c); }

 private:
  e2e::Png_Image image_;
};

// A dialog-unit rectangle of the dialog's 9-point template in client pixels (6 x 12 pixels per 4 x 8 units).
struct Pixel_Rect {
  int left, top, right, bottom;
};
Pixel_Rect From_Units(int x, int y, int w, int h) {
  auto px = [](int units) { return (units * 3 + 1) / 2; };
  return {px(x), px(y), px(x + w), px(y + h)};
}

// What a user reads in the snapshots: the name of the space picker, an edited scale, the print-signatures
// check, the background swatch's label and the buttons' 32-pixel icons with red hover text.
TEST_F(Batch_Dialog, SnapshotsShowWhatTheUserReads) {
  const std::string edited = work_.path() + "/edited.png", hovered = work_.path() + "/hovered.png";
  const std::string scale = work_.path() + "/scale.png";
  const Pixel_Rect swatch = From_Units(285, 232, 44, 20), ok = From_Units(306, 280, 70, 20);
  const int swatch_x = (swatch.left + swatch.right) / 2, swatch_y = (swatch.top + swatch.bottom) / 2;
  const auto run = Run("@pick 1164 1 5\n@snapshot " + scale + "\n@set 878 50\n@click 1\n@snapshot " + edited +
                       "\n@mouse " + std::to_string(swatch_x) + " " + std::to_string(swatch_y) + "\n@snapshot " +
                       hovered + "\n@mouse " + std::to_string(ok.left + 60) + " " + std::to_string(ok.top + 15) +
                       "\n@snapshot " + work_.path() + "/ok.png\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  // The picker has no caption bar, but its window carries its title.
  EXPECT_NE(run.out.find("[对话框 自动遍历]"), std::string::npos) << run.out;

  const Client_Picture after_edit(edited);
  ASSERT_TRUE(after_edit.Loaded());
  // Row 1 (selected, its scale just edited) is white on the selection colour, not hot blue on blue: the
  // scale dialog took the mouse off the list.
  const Pixel_Rect list = From_Units(7, 7, 446, 212);
  const int row_top = list.top + 1 + 20 + 18;
  int white = 0, blue = 0;
  for (int y = row_top + 2; y < row_top + 16; ++y)
    for (int x = list.left + 1; x < list.right - 1; ++x) {
      white += after_edit.At(x, y) == 0xFFFFFFu;
      blue += after_edit.At(x, y) == 0x0000FFu;
    }
  EXPECT_GT(white, 50);
  EXPECT_EQ(blue, 0);
  // The print-signatures check (placed below merge-PDF for PDF output) shows a tick, not a filled square:
  // no 5 x 5 block of its box column is black.
  const Pixel_Rect checks = From_Units(334, 227, 13 * 4 / 6 + 1, 280 - 227);
  bool square = false;
  for (int y = checks.top; y + 5 <= checks.bottom && !square; ++y)
    for (int x = checks.left; x + 5 <= checks.left + 13 && !square; ++x) {
      bool all = true;
      for (int j = 0; j < 5 && all; ++j)
        for (int i = 0; i < 5 && all; ++i) all = after_edit.At(x + i, y + j) == 0;
      square = all;
    }
  EXPECT_FALSE(square);
  int ticked = 0;
  for (int y = checks.top; y < checks.bottom; ++y)
    for (int x = checks.left + 2; x < checks.left + 11; ++x) ticked += Client_Picture::Dark(after_edit.At(x, y));
  EXPECT_GE(ticked, 6);

  // Hovered, the swatch shows "底 色" whole inside its outline: between the outline and the text a clean
  // column on either side.
  const Client_Picture over_swatch(hovered);
  ASSERT_TRUE(over_swatch.Loaded());
  std::vector<bool> ink;
  for (int x = swatch.left; x < swatch.right; ++x) {
    bool dark = false;
    for (int y = swatch.top + 7; y < swatch.bottom - 7; ++y) dark = dark || Client_Picture::Dark(over_swatch.At(x, y));
    ink.push_back(dark);
  }
  std::vector<std::pair<bool, int>> runs;
  for (bool dark : ink)
    if (!runs.empty() && runs.back().first == dark)
      ++runs.back().second;
    else
      runs.push_back({dark, 1});
  while (!runs.empty() && !runs.front().first) runs.erase(runs.begin());
  while (!runs.empty() && !runs.back().first) runs.pop_back();
  ASSERT_GE(runs.size(), 5u);  // outline, gap, text ..., gap, outline
  EXPECT_FALSE(runs[1].first);
  EXPECT_FALSE(runs[runs.size() - 2].first);

  // The OK buttons' icons, of the batch dialog and of the scale dialog it opens, are 32 pixels (a 22-pixel
  // badge), not 16; hovered, the caption is red.
  const Client_Picture over_ok(work_.path() + "/ok.png"), scale_dialog(scale);
  ASSERT_TRUE(over_ok.Loaded());
  ASSERT_TRUE(scale_dialog.Loaded());
  const auto icon_height = [](const Client_Picture& picture, const Pixel_Rect& button) {
    const int x = button.left + (button.bottom - button.top) / 2;
    int height = 0;
    for (int y = button.top; y < button.bottom; ++y)
      height += picture.At(x, y) != picture.At(button.right - 3, button.top + 3);
    return height;
  };
  EXPECT_GE(icon_height(over_ok, ok), 20);
  EXPECT_GE(icon_height(scale_dialog, From_Units(25, 38, 60, 16)), 20);
  int red = 0;
  for (int y = ok.top; y < ok.bottom; ++y)
    for (int x = ok.left + (ok.bottom - ok.top); x < ok.right; ++x) {
      const std::uint32_t c = over_ok.At(x, y);
      red += (c >> 16 & 0xFF) > 180 && (c >> 8 & 0xFF) < 80 && (c & 0xFF) < 80;
    }
  EXPECT_GT(red, 10);
}

}  // namespace
