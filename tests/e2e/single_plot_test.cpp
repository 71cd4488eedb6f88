// Single-sheet plotting through gcadhost, as a user runs it from menu command 1: the window picked by two corners
// or as the extents of picked objects, the keys S and Tab at its prompts, its settings dialog, the paper checks,
// the output file in the temporary folder or where the user chooses, DWG extracts, the second attempt of a sheet
// that could not be written, and a batch dialog left open meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/png_image.h"
#include "e2e/run_host.h"
#include "support/temp_folder.h"

namespace {

using e2e::Count;
using e2e::Output_Of;
using e2e::Windows_Path;
using test_support::Temp_Folder;

const std::string kPython = "/usr/bin/python3";
const std::string kTools = std::string(KV_E2E_DIR) + "/extract";
const std::string kTemp = "/drive_c/users/gcad/Documents/Kovrin_Temp";
const std::string kTemp_Win = "C:\\users\\gcad\\Documents\\Kovrin_Temp";

// The layout's own device, set by the user before any plot.
const std::string kOwn_Device = "-plot\nN\nModel\nDWG To PDF\n\nY\nN\n";
const std::string kOwn = "KVT_DEVICE DWG To PDF.pc3 ISO_full_bleed_A4_(210.00_x_297.00_MM)\n";
const std::string kFirst_Prompt = "\n选择打印范围第一点：( 按Tab键-->选择打印图形 ) ( 按S键设置 )";
const std::string kObject_Prompt = "\n选择要打印的图形：( 按Tab键-->点选打印范围 ) ( 按S键设置 )";
// Two corners on the first model-space frame of the drawing, 42000 x 29700.
const std::string kFrame_Window = "@point 0 0\n@point 42000 29700\n";
// The settings dialog opened by S at the first-point prompt, then closed by its button after the actions.
std::string Settings(const std::string& actions) { return "@key S\n" + actions + "@click 1\n"; }

std::string Page_Size(const std::string& pdf) {
  const std::string info = Output_Of("pdfinfo '" + pdf + "'");
  const std::size_t at = info.find("Page size:");
  if (at == std::string::npos) return "";
  const std::size_t start = info.find_first_not_of(' ', at + 10);
  return info.substr(start, info.find(" pts", start) - start);
}

bool Is_Stamped(const std::string& name, const std::string& extension) {
  const std::size_t digits = name.size() - 2 - extension.size();
  return name.size() == 2 + 12 + extension.size() && name.rfind("BP", 0) == 0 && name.substr(2 + 12) == extension &&
         std::all_of(name.begin() + 2, name.begin() + 2 + static_cast<std::ptrdiff_t>(digits),
                     [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string> Lines_Of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class Gcadhost_Single_Plot : public ::testing::Test {
 protected:
  Temp_Folder prefix;
  Temp_Folder work;
  std::string drawing = work / "extract.dxf";
  std::string saved = work / "saved.dxf";

  void SetUp() override {
    const std::string made = Output_Of(kPython + " '" + kTools + "/make_drawing.py' '" + drawing + "' 2>&1");
    ASSERT_TRUE(std::filesystem::exists(drawing)) << made;
    // A first start makes the prefix; its ini then records that the single-sheet scale question was met once.
    ASSERT_EQ(e2e::Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023}).exit_code, 0);
    test_support::Write_File(e2e::Data_File(prefix.path(), "Kovrin.Ini"), "20260808\r\n0\r\n0\r\n0\r\n1\r\n1\r\n");
    // Left over from an earlier plot: the temporary folder is emptied before a sheet goes there.
    std::filesystem::create_directories(Temp());
    test_support::Write_File(Temp() + "/old.pdf", "old");
  }
  e2e::Host_Run Run(const std::string& script) {
    return e2e::Run_Host({"--prefix", prefix.path(), "--host-version", "2025", "--load", MODULE_2023, "--load",
                          TEST_HOOKS, "--save", saved, drawing},
                         script);
  }
  std::string Temp() const { return prefix.path() + kTemp; }
  std::vector<std::string> Temp_Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Temp()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  void Expect_No_Generated_Device() const {
    for (const auto& [path, bytes] : e2e::Snapshot(prefix.path()))
      EXPECT_EQ(path.find("Kx_"), std::string::npos) << path;
  }
  static std::vector<std::string> Describe(const std::string& path) {
    return Lines_Of(Output_Of(kPython + " '" + kTools + "/describe.py' '" + path + "' 2>&1"));
  }
};

// PDF with "自主选择文件存储" off: one time-stamped sheet in the emptied temporary folder, of the frame's A3
// paper, opened; the layout has its own device back and no generated device file is left.
TEST_F(Gcadhost_Single_Plot, APdfWindowGoesToTheTemporaryFolderAndIsOpened) {
  const auto run = Run(kOwn_Device + "KV_BatchPlot_1\n" + kFrame_Window + "KVT_DEVICE\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("命令: KV_BatchPlot_1\n" + kFirst_Prompt + "@point 0 0\n"), std::string::npos) << run.out;
  const auto files = Temp_Files();
  ASSERT_EQ(files.size(), 1u) << run.out;
  EXPECT_TRUE(Is_Stamped(files[0], ".pdf")) << files[0];
  EXPECT_EQ(Page_Size(Temp() + "/" + files[0]), "1190.55 x 841.89");
  EXPECT_NE(run.out.find("[shell open] " + kTemp_Win + "\\" + files[0] + "\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.substr(run.out.rfind("KVT_DEVICE")), kOwn) << run.out;
  Expect_No_Generated_Device();
}

// At scale 1 the frame needs a 42000 x 29700 mm sheet: refused before any device is touched, except for DWF.
TEST_F(Gcadhost_Single_Plot, APaperBeyondTheLargestSheetIsRefusedExceptForDwf) {
  const std::string too_large =
      "[消息框 Kovrin打印] 输出纸张尺寸 42000 x 29700 mm 过大\n\n已超过 5080 mm "
      "(即200英寸)\n\n请检查是否打印比例有误\n\n打印退出 !\n";
  const auto refused = Run(kOwn_Device + "KV_BatchPlot_1\n" + Settings("@set 878 1\n") + kFrame_Window +
                           "@answer no\n@answer ok\nKVT_DEVICE\n");
  ASSERT_EQ(refused.exit_code, 0) << refused.err << refused.out;
  EXPECT_NE(refused.out.find("是否将默认打印比例改为 1:100 ?\n[消息框 Kovrin打印] -> no\n" + too_large),
            std::string::npos)
      << refused.out;
  EXPECT_EQ(Temp_Files(), std::vector<std::string>{"old.pdf"});
  EXPECT_EQ(refused.out.find("命令: -plot", refused.out.find("KV_BatchPlot_1")), std::string::npos);
  EXPECT_EQ(refused.out.substr(refused.out.rfind("KVT_DEVICE")), kOwn) << refused.out;

  const auto dwf = Run("KV_BatchPlot_1\n" + Settings("@set 862 1\n@set 878 1\n") + kFrame_Window + "@answer no\n");
  ASSERT_EQ(dwf.exit_code, 0) << dwf.err << dwf.out;
  EXPECT_EQ(dwf.out.find("mm 过大"), std::string::npos) << dwf.out;
  const auto files = Temp_Files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(Is_Stamped(files[0], ".dwf")) << files[0];
}

// A 3000 x 2000 window at scale 100 needs a 30 x 20 mm sheet: the user is asked, and No writes nothing.
TEST_F(Gcadhost_Single_Plot, APaperUnderTheSmallestSheetIsAskedAbout) {
  const auto run =
      Run(kOwn_Device + "KV_BatchPlot_1\n@point 0 0\n@point 3000 2000\n@answer no\n@answer no\nKVT_DEVICE\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(
      run.out.find(
          "[消息框 Kovrin打印] 输出纸张尺寸 30 x 20 mm 过小\n\n可能打印比例有误，或者选择的打印范围有误\n\n是否继续 ?\n"
          "[消息框 Kovrin打印] -> no\n"),
      std::string::npos)
      << run.out;
  EXPECT_EQ(Temp_Files(), std::vector<std::string>{"old.pdf"});
  EXPECT_EQ(run.out.substr(run.out.rfind("KVT_DEVICE")), kOwn) << run.out;
}

// EPS always asks for the file; cancelling writes nothing and gives the layout its device back; a file held by
// another program is named and the chooser asked again.
TEST_F(Gcadhost_Single_Plot, EpsAsksForTheFileAndAHeldFileIsChosenAgain) {
  const std::string eps = Settings("@set 862 5\n");
  const auto cancelled = Run(kOwn_Device + "KV_BatchPlot_1\n" + eps + kFrame_Window + "@file cancel\nKVT_DEVICE\n");
  ASSERT_EQ(cancelled.exit_code, 0) << cancelled.err << cancelled.out;
  EXPECT_NE(cancelled.out.find("[文件对话框 文件保存为...] " + Windows_Path(work / "extract.eps") + "\n"),
            std::string::npos)
      << cancelled.out;
  EXPECT_EQ(Temp_Files(), std::vector<std::string>{"old.pdf"});
  EXPECT_FALSE(std::filesystem::exists(work / "extract.eps"));
  EXPECT_EQ(cancelled.out.substr(cancelled.out.rfind("KVT_DEVICE")), kOwn) << cancelled.out;
  Expect_No_Generated_Device();

  const std::string held = work / "held.eps";
  test_support::Write_File(held, "in use");
  const auto run = Run("@hold " + held + "\nKV_BatchPlot_1\n" + eps + kFrame_Window + "@file " + held +
                       "\n@answer ok\n@file " + (work / "other.eps") + "\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("[消息框 Kovrin打印] 文件 < " + Windows_Path(held) +
                         " >\n\n可能处于打开状态，无法覆盖 ！\n\n请选择其他文件名 !\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(Count(run.out, "[文件对话框 文件保存为...] -> "), 2u) << run.out;
  EXPECT_EQ(test_support::Read_File(held), "in use");
  EXPECT_NE(Output_Of("head -c 20 '" + (work / "other.eps") + "'").find("%!PS-Adobe"), std::string::npos);
  // An EPS sheet is not opened.
  EXPECT_EQ(run.out.find("[shell open]"), std::string::npos) << run.out;
}

// DWG with "自主选择文件存储" on: the window's extract where the user chooses, opened as a second document; the
// source's "Standard" styles have their names back.
TEST_F(Gcadhost_Single_Plot, ADwgWindowIsWrittenWhereTheUserChoosesAndOpened) {
  const std::string target = work / "extract_单页.dwg";
  const auto run = Run("KV_BatchPlot_1\n" + Settings("@set 862 6\n@set 913 1\n@set 916 0\n") + kFrame_Window +
                       "@file " + target + "\nKVT_DOCUMENT\n2\nKVT_DOCUMENT\n1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("[文件对话框 文件保存为...] " + Windows_Path(work / "extract_单页.dwg") + "\n"),
            std::string::npos)
      << run.out;
  // The extract is the second document; the first is made current again before the drawing is saved.
  EXPECT_NE(run.out.find("KVT_DOCUMENT 1 " + Windows_Path(target) + "\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("KVT_DOCUMENT 1 " + Windows_Path(drawing) + "\n"), std::string::npos) << run.out;
  const auto extract = Describe(target);
  const auto has = [](const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has(extract, "model CIRCLE in_circle"));
  EXPECT_FALSE(has(extract, "model CIRCLE second"));
  // The first document, saved: its styles are named as before.
  const auto source = Describe(saved);
  EXPECT_TRUE(has(source, "dimstyle Standard 350"));
  for (const auto& line : source) EXPECT_EQ(line.find("dimstyle KV"), std::string::npos) << line;
}

// DWG with "自主选择文件存储" off: a time-stamped extract in the emptied temporary folder. A batch dialog open on the
// first document still loses exactly one row when one of its markers is erased there.
TEST_F(Gcadhost_Single_Plot, ADwgWindowGoesToTheTemporaryFolderAndTheBatchDialogStillFollowsItsMarkers) {
  const auto run =
      Run("KV_BatchPlot_2\n\n@lclick 50 73\n" + std::string("KV_BatchPlot_1\n") + Settings("@set 862 6\n@set 916 0\n") +
          kFrame_Window + "KVT_DOCUMENT\n1\nERASE\n@window -100 -100 42100 29800\n\nKVT_LIST\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const auto files = Temp_Files();
  ASSERT_EQ(files.size(), 1u) << run.out;
  EXPECT_TRUE(Is_Stamped(files[0], ".dwg")) << files[0];
  const auto extract = Describe(Temp() + "/" + files[0]);
  EXPECT_NE(std::find(extract.begin(), extract.end(), "model CIRCLE in_circle"), extract.end());
  const std::size_t list = run.out.rfind("KVT_LIST ");
  ASSERT_NE(list, std::string::npos) << run.out;
  EXPECT_EQ(run.out.substr(list, 11), "KVT_LIST 2\n") << run.out;
}

// Objects picked: the window is their extents; nothing picked ends the command quietly.
TEST_F(Gcadhost_Single_Plot, TheObjectWindowIsTheExtentsOfWhatWasPicked) {
  const auto nothing = Run("KV_BatchPlot_1\n@key Tab\n\n");
  ASSERT_EQ(nothing.exit_code, 0) << nothing.err << nothing.out;
  EXPECT_NE(nothing.out.find("命令: SinglePlot_SelectW\n" + kObject_Prompt), std::string::npos) << nothing.out;
  EXPECT_EQ(nothing.out.find("-plotstamp"), std::string::npos) << nothing.out;
  EXPECT_EQ(Temp_Files(), std::vector<std::string>{"old.pdf"});

  // The line from (1000, 1000) and the circle about (10000, 10000): 9500 x 9500, a 95 mm square at 1:100.
  const auto run = Run("KV_BatchPlot_1\n@window 900 900 10600 10600\n\n@answer no\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const auto files = Temp_Files();
  ASSERT_EQ(files.size(), 1u) << run.out;
  EXPECT_EQ(Page_Size(Temp() + "/" + files[0]), "269.291 x 269.291");
}

// S typed at the first-point prompt asks again; the S key opens the settings and the prompt goes on after them;
// Tab switches to object picking and back.
TEST_F(Gcadhost_Single_Plot, KeysAtThePromptsOpenTheSettingsAndSwitchThePickMode) {
  const auto run = Run("KV_BatchPlot_1\nS\n" + Settings("@expect 878 100\n") + "@key Tab\n@key Tab\n@key Esc\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(
      run.out.find(kFirst_Prompt + "S\n" + kFirst_Prompt + "\n[对话框 打印设置]\n*取消*\n命令: SinglePlot_SelectW\n" +
                   kObject_Prompt + "*取消*\n命令: SinglePlot_SelectP\n" + kFirst_Prompt + "*取消*\n"),
      std::string::npos)
      << run.out;
}

// The settings dialog: DWG takes a scale of 1 for 0 and closes quietly; Esc saves as the close button does; a
// scale of 0 is refused and the dialog stays open.
TEST_F(Gcadhost_Single_Plot, TheSettingsDialogChecksAndSavesItsValues) {
  const auto run =
      Run("KV_BatchPlot_1\n" + Settings("@set 878 0\n@set 862 6\n@expect 878 1\n") +
          "@key S\n@expect 862 DWG\n@set 862 0\n@set 878 0\n@click 1\n@answer ok\n@set 878 50\n@set 862 6\n"
          "@key Esc\n@key S\n@expect 878 50\n@expect 862 DWG\n@key Esc\n@key Esc\nKVT_SHOW_PLOT_SETTING\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  // One box, with its answer.
  EXPECT_EQ(Count(run.out, "[消息框 "), 2u) << run.out;
  EXPECT_NE(run.out.find("[消息框 Kovrin] 打印比例应大于 0 !\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("DWG_PLOT_SETTING 6 "), std::string::npos) << run.out;
}

// A sheet whose file cannot be written (a folder holds its name) is parked, and SinglePlot_Plot_Standby plots it
// once more with the answers of its own space; typed with nothing parked, the command does nothing.
TEST_F(Gcadhost_Single_Plot, ASheetThatCannotBeWrittenIsTriedOnceMore) {
  std::filesystem::create_directories(Temp() + "/BP260304050607.pdf");
  const auto run = Run("@clock 2026-03-04 05:06:07\nKV_BatchPlot_1\n" + kFrame_Window + "SinglePlot_Plot_Standby\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::size_t standby = run.out.find("命令: SinglePlot_Plot_Standby\n");
  ASSERT_NE(standby, std::string::npos) << run.out;
  // Queued by the plot: two ESC cancel nothing at the command prompt, then the command runs.
  EXPECT_EQ(run.out.rfind("命令: ", standby - 1), run.out.find("命令: KV_BatchPlot_1\n")) << run.out;
  // Model space's answers both times, and a file still missing is not opened.
  EXPECT_EQ(Count(run.out, "输入布局名称或 [?] <Model>: \n"), 2u) << run.out;
  EXPECT_EQ(Count(run.out, "输入文件名 <"), 2u) << run.out;
  EXPECT_EQ(run.out.find("是否先打印图纸空间?"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("[shell open]"), std::string::npos) << run.out;
  // The single-sheet command comes back and the two ESC cancel its prompt.
  const std::size_t back = run.out.find("命令: KV_BatchPlot_1\n", standby);
  ASSERT_NE(back, std::string::npos) << run.out;
  EXPECT_EQ(run.out.find(kFirst_Prompt + "*取消*\n", back), back + std::string("命令: KV_BatchPlot_1\n").size())
      << run.out.substr(back);
  // Typed by hand afterwards, with nothing parked.
  const std::size_t typed = run.out.rfind("命令: SinglePlot_Plot_Standby\n");
  EXPECT_GT(typed, back);
  EXPECT_EQ(run.out.substr(typed), "命令: SinglePlot_Plot_Standby\n") << run.out;
}

// With a batch dialog open: a single sheet plotted, then S and Esc at a single-sheet prompt; the batch's OK then
// plots every sheet with its own settings and device, and the layout ends with the user's device.
TEST_F(Gcadhost_Single_Plot, ABatchDialogOpenMeanwhileKeepsItsSettingsAndDevice) {
  const auto run =
      Run(kOwn_Device + "KV_BatchPlot_2\n\n@lclick 50 73\nKVT_DEVICE\n" + "KV_BatchPlot_1\n" + kFrame_Window +
          "KV_BatchPlot_1\n" + Settings("@set 862 3\n") + "@key Esc\n" + "@click 1\nKVT_DEVICE\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("KVT_DEVICE Kx_PDF"), std::string::npos) << run.out;
  ASSERT_TRUE(std::filesystem::exists(work / "PDF")) << run.out;
  std::vector<std::string> sheets;
  for (const auto& entry : std::filesystem::directory_iterator(work / "PDF"))
    sheets.push_back(entry.path().extension());
  EXPECT_EQ(sheets, std::vector<std::string>(3, ".pdf")) << run.out;
  EXPECT_EQ(run.out.substr(run.out.rfind("KVT_DEVICE")), kOwn) << run.out;
  Expect_No_Generated_Device();
}

// SETVAR CTAB makes Layout1 current, as a click on its tab does: TILEMODE follows, and the window picked next is
// the layout's A3 frame at scale 1, whose line 10 mm above the paper's bottom edge (x 20 to 400) is plotted.
// A name no layout has is refused and leaves model space current.
TEST_F(Gcadhost_Single_Plot, SettingCtabPlotsTheWindowOfThatLayout) {
  const auto run =
      Run("SETVAR\nCTAB\nNoSuch\nSETVAR\nCTAB\nLayout1\nSETVAR\nTILEMODE\n\nSETVAR\nCTAB\n\nKV_BatchPlot_1\n" +
          Settings("@set 862 3\n@set 878 1\n") + "@point 0 0\n@point 420 297\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("输入 CTAB 的新值 <\"Model\">: NoSuch\n无法将 CTAB 设置为该值。\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("输入 TILEMODE 的新值 <0>: "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("输入 CTAB 的新值 <\"Layout1\">: "), std::string::npos) << run.out;
  const auto files = Temp_Files();
  ASSERT_EQ(files.size(), 1u) << run.out;
  const e2e::Png_Image page = e2e::Load_Png(Temp() + "/" + files[0]);
  ASSERT_TRUE(page.Loaded()) << files[0];
  EXPECT_GT(page.width, page.height);
  bool line = false;
  for (int y = page.height * 280 / 297; y <= page.height * 290 / 297; ++y)
    line = line || e2e::Png_Image::Dark(page.At(page.width / 2, y));
  EXPECT_TRUE(line) << run.out;
}

}  // namespace
