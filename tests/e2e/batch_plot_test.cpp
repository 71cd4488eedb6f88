// The batch plot to files through gcadhost on the sample project, as a user runs it: the frame search, the
// batch dialog, OK, one file per sheet in each output type and storage folder, the margins, the stop button,
// DWG extracts, a public drawing's loose-line frames, and the plot command typed without a dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/png_image.h"
#include "e2e/run_host.h"
#include "support/pdf_check.h"
#include "support/temp_folder.h"

namespace {

using e2e::Count;
using e2e::Output_Of;
using e2e::Windows_Path;

using e2e::Run_Host;
using test_support::Temp_Folder;

const std::string kSample = std::string(KV_SAMPLES_DIR) + "/community_centre.dxf";

std::string Page_Size(const std::string& pdf) {
  const std::string info = Output_Of("pdfinfo '" + pdf + "'");
  const std::size_t at = info.find("Page size:");
  if (at == std::string::npos) return "";
  const std::size_t start = info.find_first_not_of(' ', at + 10);
  return info.substr(start, info.find(" pts", start) - start);
}

// Every file below a folder, as paths relative to it, sorted.
std::vector<std::string> Files_Below(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(std::filesystem::relative(entry.path(), folder).string());
  std::sort(files.begin(), files.end());
  return files;
}

// Blank paper, in millimetres, between each edge of a PDF's first page and what it draws.
struct Ink_Margins {
  double left = -1, right = -1, top = -1, bottom = -1;
};

Ink_Margins Ink_Margins_Of(const std::string& pdf) {
  constexpr int kDpi = 72;
  const std::string pgm = Output_Of("pdftoppm -gray -r " + std::to_string(kDpi) + " -f 1 -l 1 '" + pdf + "'");
  std::istringstream header(pgm);
  std::string magic;
  int width = 0, height = 0, largest = 0;
  header >> magic >> width >> height >> largest;
  const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
  Ink_Margins ink;
  if (magic != "P5" || width <= 0 || height <= 0 || pgm.size() < start + std::size_t(width) * height) return ink;
  int min_x = width, max_x = -1, min_y = height, max_y = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (static_cast<unsigned char>(pgm[start + std::size_t(y) * width + x]) < 128) {
        min_x = std::min(min_x, x), max_x = std::max(max_x, x);
        min_y = std::min(min_y, y), max_y = std::max(max_y, y);
      }
  if (max_x < 0) return ink;
  const double mm = 25.4 / kDpi;
  return {min_x * mm, (width - 1 - max_x) * mm, min_y * mm, (height - 1 - max_y) * mm};
}

// A PNG's size in pixels and the blank paper, in millimetres at the given resolution, around what it draws.
struct Picture {
  int width = 0, height = 0;
  Ink_Margins ink;
};

Picture Picture_Of(const std::string& png, int dpi) {
  Picture picture;
  const e2e::Png_Image image = e2e::Load_Png(png);
  int min_x = image.width, max_x = -1, min_y = image.height, max_y = -1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (e2e::Png_Image::Dark(image.At(x, y))) {
        min_x = std::min(min_x, x), max_x = std::max(max_x, x);
        min_y = std::min(min_y, y), max_y = std::max(max_y, y);
      }
  picture.width = image.width;
  picture.height = image.height;
  const double mm = 25.4 / dpi;
  if (max_x >= 0)
    picture.ink = {min_x * mm, (image.width - 1 - max_x) * mm, min_y * mm, (image.height - 1 - max_y) * mm};
  return picture;
}

// Gives a prefix's settings file another JPG and PNG resolution, as the plot options dialog would store it: a first
// start writes the file with the default 200, which is its only value of 200.
void Set_Raster_Dpi(const Temp_Folder& prefix, int dpi) {
  ASSERT_EQ(Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023}).exit_code, 0);
  const std::string path = e2e::Data_File(prefix.path(), "BPlot_Cfg_GCAD.cfg");
  std::string cfg = test_support::Read_File(path);
  ASSERT_EQ(Count(cfg, "\r\n200\r\n"), 1u) << "the default resolution is no longer told apart in the file";
  cfg.replace(cfg.find("\r\n200\r\n"), 7, "\r\n" + std::to_string(dpi) + "\r\n");
  test_support::Write_File(path, cfg);
}

// KV_BatchPlot_2, Enter, "模型+布局".
const std::string kSearch = "KV_BatchPlot_2\n\n@lclick 50 73\n";

// The search, then the two scales the project needs.
const std::string kOpen_Batch = kSearch +
                                "@pick 1164 5 5\n@set 878 50\n@click 1\n"
                                "@pick 1164 6 5\n@set 878 1\n@click 1\n";

// The search, then rows removed by their DEL cells until two A3 sheets are left: the model sheet 1-1剖面图 at
// 1:100 and the layout 设计说明, plotted as sheets 01 and 02.
const std::string kTwo_Sheets =
    kSearch + "@pick 1164 0 3\n@pick 1164 0 3\n@pick 1164 0 3\n@pick 1164 0 3\n@pick 1164 1 3\n";

// A click in the middle of the path label 877 (7,263 318x10 dialog units: 11..487 x 395..410 pixels).
const std::string kClick_Path_Label = "@lclick 249 402\n";

e2e::Host_Run Run_In(const Temp_Folder& prefix, const std::string& drawing, const std::string& script) {
  return Run_Host(
      {"--prefix", prefix.path(), "--host-version", "2025", "--load", MODULE_2023, "--load", TEST_HOOKS, drawing},
      script);
}

class Gcadhost_Batch_Plot : public ::testing::Test {
 protected:
  Temp_Folder prefix;
  Temp_Folder work;
  std::string drawing = work / "community_centre.dxf";
  void SetUp() override { std::filesystem::copy_file(kSample, drawing); }
  e2e::Host_Run Run(const std::string& script) { return Run_In(prefix, drawing, script); }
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
  const auto run = Run(kOpen_Batch + "@set 863 0\n@click 1\nKVT_DEVICE\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const char* sizes[] = {"2383.94 x 1683.78", "1683.78 x 1190.55", "1683.78 x 1190.55", "1785.83 x 841.89",
                         "1190.55 x 841.89",  "1190.55 x 841.89",  "1190.55 x 841.89"};
  for (int n = 1; n <= 7; ++n) {
    EXPECT_EQ(Page_Size(Pdf(n)), sizes[n - 1]) << n << run.out;
    EXPECT_TRUE(test_support::Passes_Qpdf_Check(Pdf(n)));
  }
  EXPECT_EQ(Count(run.out, "已打印到文件 "), 7u) << run.out;
  // Each sheet shows its own title and no other sheet's; the layout's list of drawings names them all.
  const char* titles[] = {"总平面图", "一层平面图", "二层平面图", "南立面图", "1-1剖面图", "楼梯详图", "设计说明"};
  for (int n = 1; n <= 7; ++n) {
    const std::string text = Output_Of("pdftotext -enc UTF-8 '" + Pdf(n) + "' -");
    EXPECT_NE(text.find(titles[n - 1]), std::string::npos) << n << "\n" << text;
    for (int other = 1; other <= 7 && n < 7; ++other) {
      if (other == n) continue;
      EXPECT_EQ(text.find(titles[other - 1]), std::string::npos) << n << " shows " << titles[other - 1];
    }
  }
  // Only the layout's sheet answers the layout's questions.
  EXPECT_EQ(Count(run.out, "是否先打印图纸空间?"), 1u) << run.out;
  EXPECT_NE(run.out.find("[shell open] " + Windows_Path(work / "PDF") + "\n"), std::string::npos) << run.out;
  // The batch command comes back, and the two ESC sent after it cancel its prompt.
  const std::size_t again = run.out.rfind("命令: KV_BatchPlot_2");
  ASSERT_NE(again, std::string::npos);
  EXPECT_GT(again, run.out.rfind("已打印到文件 ")) << run.out;
  EXPECT_NE(run.out.find("*取消*", again), std::string::npos) << run.out.substr(again);
  // The run ended on the layout's sheet, yet model space, current again, has its own device back.
  const std::size_t device = run.out.rfind("KVT_DEVICE ");
  ASSERT_NE(device, std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Kx_", device), std::string::npos) << run.out.substr(device);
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
  // 中断打印 pressed while the first sheet plots: the loop asks before the second, and No plots on. Pressed
  // again while the second plots, Yes ends the run there. (The loop's pump takes every control action queued
  // at once, so the two presses are told apart by the question between them.)
  const auto run = Run(kOpen_Batch + "@set 863 0\n@click 1\n@click 934\n@answer no\n@click 934\n@answer yes\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Count(run.out, "[消息框 Kovrin] 是否中断打印 ？"), 2u) << run.out;
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(test_support::File_Exists(Pdf(n)), n <= 2) << n;
  EXPECT_EQ(Count(run.out, "已打印到文件 "), 2u) << run.out;
  // Stopped: the folder is not opened, and the batch comes back all the same.
  EXPECT_EQ(run.out.find("[shell open]"), std::string::npos) << run.out;
  EXPECT_NE(run.out.rfind("命令: KV_BatchPlot_2"), run.out.find("命令: KV_BatchPlot_2")) << run.out;
}

// An output folder that cannot be made (a file holds its name) or cannot be written: the sheets fail and are
// named, and each message says what stood in the way, in Chinese with the Windows path, never that an existing
// folder is missing nor a Linux path.
TEST_F(Gcadhost_Batch_Plot, AnOutputFolderThatCannotBeMadeOrWrittenIsToldInTheHostsWords) {
  const std::string folder = work / "PDF";
  const std::string win_folder = Windows_Path(folder);
  const std::string sheet = win_folder + "\\community_centre01.pdf";
  const auto check = [&](const e2e::Host_Run& run, const std::string& why) {
    ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
    // Each sheet tried twice: by the loop, then by the re-plot; the host names the sheet's own file.
    EXPECT_EQ(Count(run.out, "无法写入文件\"" + sheet + "\"：" + why + "\n"), 2u) << run.out;
    EXPECT_EQ(run.out.find("kvpart"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[消息框 Kovrin打印] 2 张图纸未能打印，以下文件没有写出：\n\n" + sheet + "\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("文件夹不存在"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(folder), std::string::npos) << "a Linux path\n" << run.out;
    EXPECT_EQ(run.out.find("cannot"), std::string::npos) << run.out;
  };
  const std::string plot = kTwo_Sheets + "@set 863 0\n@click 1\n@answer ok\n";

  // A file of the folder's name: the folder cannot be made.
  test_support::Write_File(folder, "");
  {
    SCOPED_TRACE("a file holds the name");
    const auto run = Run(plot);
    check(run, "\"" + win_folder + "\"不是文件夹。");
    EXPECT_NE(run.out.find("无法创建文件夹\"" + win_folder + "\"。"), std::string::npos) << run.out;
    // The folder that could not be made is not opened.
    EXPECT_EQ(run.out.find("[shell open]"), std::string::npos) << run.out;
  }
  std::filesystem::remove(folder);

  // A folder nobody may write in: read-only for a user, immutable for the administrator.
  std::filesystem::create_directory(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const bool immutable = std::system(("chattr +i '" + folder + "' 2>/dev/null").c_str()) == 0;
  struct Writable_Again {
    std::string folder;
    bool immutable;
    ~Writable_Again() {
      if (immutable) (void)std::system(("chattr -i '" + folder + "'").c_str());
      std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    }
  } writable_again{folder, immutable};
  const bool locked = !std::ofstream(folder + "/probe").is_open();
  if (!locked) GTEST_SKIP() << "this file system lets every folder be written";
  SCOPED_TRACE("a folder that cannot be written");
  const auto run = Run(plot);
  check(run, "文件夹\"" + win_folder + "\"不允许写入。");
  EXPECT_EQ(Count(run.out, "打印失败：无法写入文件\"" + sheet + "\""), 2u) << run.out;
  EXPECT_EQ(run.out.find("无法创建文件夹"), std::string::npos) << run.out;
}

// While the loop runs the rows and the options are locked: a click on a row's delete cell between two sheets
// is refused (the script stops there) and every sheet is still plotted as it was listed.
TEST_F(Gcadhost_Batch_Plot, TheListIsLockedWhileTheLoopRuns) {
  const auto run = Run(kOpen_Batch + "@set 863 0\n@click 1\n@click 934\n@answer no\n@pick 1164 0 3\n");
  EXPECT_EQ(run.exit_code, 1) << run.err << run.out;
  EXPECT_NE(run.err.find("control 1164"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("disabled"), std::string::npos) << run.err;
  for (int n = 1; n <= 7; ++n) EXPECT_TRUE(test_support::File_Exists(Pdf(n))) << n;
}

// Each output type writes one whole file per sheet, named after the sheet with the type's extension, in the
// folder of the storage mode: the drawing's folder (0), the drawing's folder and one per type (1), or a folder
// chosen through the path label (2); that folder is opened afterwards and nothing else is written.
TEST_F(Gcadhost_Batch_Plot, EachOutputTypeWritesOneFilePerSheetInTheFolderOfItsMode) {
  struct Case {
    int type;
    std::string extension;
    int folder_mode;
    const char* folder;  // below the drawing's folder; nullptr: the chosen folder
    std::string head, tail;
    const char* reader;  // a program that reads the file, or nullptr for the file's own bytes
    const char* size;    // what the reader or the bytes say of the sheets' A3 paper, 420 x 297 mm
  };
  const Case cases[] = {
      {0, "pdf", 0, "", "%PDF-", "%%EOF\n", "pdfinfo", " 1190.55 x 841.89 pts"},
      {1, "dwf", 1, "DWF", "(DWF V06.00)\n", "(EndOfDWF)\n", nullptr, "\n(PlotInfo show 0 mm 420 297 0,0 420,297 "},
      {2, "jpg", 2, nullptr, "\xFF\xD8\xFF", "\xFF\xD9", "file", "3308x2339"},
      {3, "png", 1, "PNG", "\x89PNG\r\n\x1A\n", "IEND\xAE\x42\x60\x82", "file", "3308 x 2339"},
      {4, "plt", 2, nullptr, "\x1B%-12345X@PJL ENTER LANGUAGE=HPGL2\r\nIN;", "PG;\n\x1B%-12345X", nullptr,
       "IN;PS16800,11880;"},
      {5, "eps", 1, "EPS", "%!PS-Adobe-3.0 EPSF-3.0\n", "%%EOF\n", nullptr, "\n%%BoundingBox: 0 0 1191 842\n"},
  };
  for (const Case& c : cases) {
    Temp_Folder case_prefix, case_work, chosen;
    const std::string plan = case_work / "community_centre.dxf";
    std::filesystem::copy_file(kSample, plan);
    std::string script =
        kTwo_Sheets + "@set 863 " + std::to_string(c.type) + "\n@set 862 " + std::to_string(c.folder_mode) + "\n";
    if (c.folder_mode == 2)
      script +=
          kClick_Path_Label + "@folder " + chosen.path() + "\n@expect 877 \"" + Windows_Path(chosen.path()) + "\"\n";
    const auto run = Run_In(case_prefix, plan, script + "@click 1\n");
    ASSERT_EQ(run.exit_code, 0) << c.extension << run.err << run.out;

    const std::string folder = c.folder == nullptr ? chosen.path()
                               : *c.folder         ? case_work / c.folder
                                                   : case_work.path();
    const std::string below = c.folder != nullptr && *c.folder ? std::string(c.folder) + "/" : "";
    std::vector<std::string> in_work{"community_centre.dxf"}, in_chosen;
    for (const char* sheet : {"community_centre01.", "community_centre02."})
      (c.folder == nullptr ? in_chosen : in_work).push_back(below + sheet + c.extension);
    std::sort(in_work.begin(), in_work.end());
    EXPECT_EQ(Files_Below(case_work.path()), in_work) << c.extension << run.out;
    EXPECT_EQ(Files_Below(chosen.path()), in_chosen) << c.extension;
    for (const char* sheet : {"community_centre01.", "community_centre02."}) {
      const std::string bytes = test_support::Read_File(folder + "/" + sheet + c.extension);
      EXPECT_EQ(bytes.substr(0, c.head.size()), c.head) << sheet << c.extension;
      ASSERT_GE(bytes.size(), c.tail.size()) << sheet << c.extension;
      EXPECT_EQ(bytes.substr(bytes.size() - c.tail.size()), c.tail) << sheet << c.extension;
      const std::string path = folder + "/" + sheet + c.extension;
      const std::string said = c.reader != nullptr ? Output_Of(std::string(c.reader) + " '" + path + "'") : bytes;
      EXPECT_NE(said.find(c.size), std::string::npos) << sheet << c.extension << "\n" << said.substr(0, 300);
      if (c.type == 0) {
        EXPECT_TRUE(test_support::Passes_Qpdf_Check(path));
      }
    }
    EXPECT_NE(run.out.find("[shell open] " + Windows_Path(folder) + "\n"), std::string::npos) << run.out;
  }
}

// A positive margin grows the paper by it on each side and plots the drawing at its size inside; a negative one
// keeps the paper and fits the drawing inside the margins. Unequal margins give top, bottom, left, right of a
// landscape sheet, positive or negative by the dialog's radio.
TEST_F(Gcadhost_Batch_Plot, MarginsGrowThePaperOrFitTheDrawingInsideThem) {
  struct Case {
    const char* what;
    const char* choice;
    const char* page;  // points: A3 is 420 x 297 mm
    Ink_Margins margins;
    bool grows;
  };
  const Case cases[] = {
      {"+5", "@set 864 \" + 05 mm\"\n", "1218.9 x 870.236", {5, 5, 5, 5}, true},
      {"-5", "@set 864 \" - 05 mm\"\n", "1190.55 x 841.89", {5, 5, 5, 5}, false},
      {"unequal +", "@set 864 0\n@set 202 \"5 7 3 1\"\n@click 1\n", "1201.89 x 875.906", {3, 1, 5, 7}, true},
      {"unequal -",
       "@set 864 0\n@click 874\n@set 202 \"5 7 3 1\"\n@click 1\n",
       "1190.55 x 841.89",
       {3, 1, 5, 7},
       false},
  };
  constexpr double kPixel = 0.75;  // millimetres: a 72 dpi pixel and a half line
  for (const Case& c : cases) {
    Temp_Folder case_prefix, case_work;
    const std::string plan = case_work / "community_centre.dxf";
    std::filesystem::copy_file(kSample, plan);
    const auto run = Run_In(case_prefix, plan, kTwo_Sheets + c.choice + "@set 863 0\n@click 1\n");
    ASSERT_EQ(run.exit_code, 0) << c.what << run.err << run.out;
    for (const char* sheet : {"community_centre01.pdf", "community_centre02.pdf"}) {
      const std::string pdf = case_work / (std::string("PDF/") + sheet);
      EXPECT_EQ(Page_Size(pdf), c.page) << c.what << " " << sheet;
      EXPECT_TRUE(test_support::Passes_Qpdf_Check(pdf)) << c.what;
      const Ink_Margins ink = Ink_Margins_Of(pdf);
      const Ink_Margins& m = c.margins;
      const auto near = [&](double have, double want) { return std::abs(have - want) <= kPixel; };
      const std::string seen = std::string(c.what) + " " + sheet + ": left " + std::to_string(ink.left) + " right " +
                               std::to_string(ink.right) + " top " + std::to_string(ink.top) + " bottom " +
                               std::to_string(ink.bottom);
      if (c.grows) {
        EXPECT_TRUE(near(ink.left, m.left) && near(ink.right, m.right) && near(ink.top, m.top) &&
                    near(ink.bottom, m.bottom))
            << seen;
      } else {
        // Fitted: inside every margin and touching the two of one direction.
        EXPECT_TRUE(ink.left >= m.left - kPixel && ink.right >= m.right - kPixel && ink.top >= m.top - kPixel &&
                    ink.bottom >= m.bottom - kPixel)
            << seen;
        EXPECT_TRUE((near(ink.left, m.left) && near(ink.right, m.right)) ||
                    (near(ink.top, m.top) && near(ink.bottom, m.bottom)))
            << seen;
      }
    }
  }
}

// JPG and PNG sheets are sized and scaled at the resolution of the plot options: the picture is the paper (grown
// by positive margins) in pixels, and the drawing keeps its margins in it at 150 dpi as at 300.
TEST_F(Gcadhost_Batch_Plot, RasterSheetsFitTheirMarginsAtTheChosenResolution) {
  struct Case {
    int dpi;
    const char* what;
    const char* choice;
    double paper_width, paper_height;  // millimetres
    Ink_Margins margins;
    bool grows;
  };
  const Case cases[] = {
      {150, "+5", "@set 864 \" + 05 mm\"\n", 430, 307, {5, 5, 5, 5}, true},
      {300, "-5", "@set 864 \" - 05 mm\"\n", 420, 297, {5, 5, 5, 5}, false},
      {150, "unequal -", "@set 864 0\n@click 874\n@set 202 \"5 7 3 1\"\n@click 1\n", 420, 297, {3, 1, 5, 7}, false},
      {300, "unequal +", "@set 864 0\n@set 202 \"5 7 3 1\"\n@click 1\n", 424, 309, {3, 1, 5, 7}, true},
  };
  for (const Case& c : cases) {
    Temp_Folder case_prefix, case_work;
    Set_Raster_Dpi(case_prefix, c.dpi);
    const std::string plan = case_work / "community_centre.dxf";
    std::filesystem::copy_file(kSample, plan);
    const auto run = Run_In(case_prefix, plan, kTwo_Sheets + c.choice + "@set 863 3\n@click 1\n");
    ASSERT_EQ(run.exit_code, 0) << c.what << run.err << run.out;
    const double pixel = 25.4 / c.dpi;
    const double near_enough = 0.75 + pixel;  // millimetres: half a line and a pixel
    for (const char* sheet : {"community_centre01.png", "community_centre02.png"}) {
      const Picture picture = Picture_Of(case_work / (std::string("PNG/") + sheet), c.dpi);
      const std::string seen = std::to_string(c.dpi) + " dpi " + c.what + " " + sheet + ": " +
                               std::to_string(picture.width) + "x" + std::to_string(picture.height) + " left " +
                               std::to_string(picture.ink.left) + " right " + std::to_string(picture.ink.right) +
                               " top " + std::to_string(picture.ink.top) + " bottom " +
                               std::to_string(picture.ink.bottom);
      // Millimetres in pixels, any fraction rounded up.
      EXPECT_EQ(picture.width, static_cast<int>(c.paper_width * c.dpi / 25.4 + 0.9999)) << seen;
      EXPECT_EQ(picture.height, static_cast<int>(c.paper_height * c.dpi / 25.4 + 0.9999)) << seen;
      const Ink_Margins& ink = picture.ink;
      const Ink_Margins& m = c.margins;
      const auto near = [&](double have, double want) { return std::abs(have - want) <= near_enough; };
      if (c.grows) {
        EXPECT_TRUE(near(ink.left, m.left) && near(ink.right, m.right) && near(ink.top, m.top) &&
                    near(ink.bottom, m.bottom))
            << seen;
      } else {
        EXPECT_TRUE(ink.left >= m.left - near_enough && ink.right >= m.right - near_enough &&
                    ink.top >= m.top - near_enough && ink.bottom >= m.bottom - near_enough)
            << seen;
        EXPECT_TRUE((near(ink.left, m.left) && near(ink.right, m.right)) ||
                    (near(ink.top, m.top) && near(ink.bottom, m.bottom)))
            << seen;
      }
    }
  }
}

// Eleven A3 frames drawn as loose lines at 1:1 in model space: the batch lists them at 1:1 and writes eleven A3
// pages.
TEST_F(Gcadhost_Batch_Plot, LooseLineFramesOfAPublicDrawingPlotAsElevenA3Pages) {
  const std::string symbols = work / "qcad_dl3dl_Symbole.dxf";
  std::filesystem::copy_file(std::string(KV_FIXTURES_DIR) + "/qcad_dl3dl_Symbole.dxf", symbols);
  const auto run = Run_In(prefix, symbols, "KV_BatchPlot_2\n\n@key Enter\nKVT_LIST\n@set 863 0\n@click 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("KVT_LIST 11\n"), std::string::npos) << run.out;
  EXPECT_EQ(Count(run.out, " | A3 (420x297) | 1:1 | 420x297 | \n"), 11u) << run.out;
  EXPECT_EQ(Count(run.out, "已打印到文件 "), 11u) << run.out;
  for (int n = 1; n <= 11; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "PDF/qcad_dl3dl_Symbole%02d.pdf", n);
    EXPECT_EQ(Page_Size(work / name), "1190.55 x 841.89") << name;
    EXPECT_TRUE(test_support::Passes_Qpdf_Check(work / name));
  }
}

// DWG output: OK writes one extract per sheet itself, runs no plot command and closes the dialog.
TEST_F(Gcadhost_Batch_Plot, OkWithDwgOutputWritesOneExtractPerSheetAndClosesTheDialog) {
  const auto run = Run(kSearch + "@set 863 6\n@click 1\nKVT_LIST\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(run.out.find("[消息框 "), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Plot_Temp1"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("KVT_LIST none"), std::string::npos) << run.out;
  std::vector<std::string> expected = {"community_centre.dxf"};
  for (int n = 1; n <= 7; ++n) expected.push_back("DWG/community_centre0" + std::to_string(n) + ".dwg");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Files_Below(work.path()), expected);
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

namespace {

// A write that fails while a sheet is plotted (a full disk) fails that sheet, and the old file of its name is
// left as it was, with nothing half-written beside it.
TEST_F(Gcadhost_Batch_Plot, ASheetWhoseWriteFailsKeepsTheOldFile) {
  std::filesystem::create_directories(work / "PDF");
  test_support::Write_File(Pdf(1), "the old sheet");
  const auto run = Run(kOpen_Batch + "@set 863 0\n@fail write 1000000\n@click 1\n@answer ok\n@fail write 0\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(test_support::Read_File(Pdf(1)), "the old sheet");
  for (int n = 2; n <= 7; ++n) EXPECT_FALSE(test_support::File_Exists(Pdf(n))) << n;
  EXPECT_EQ(Files_Below(work / "PDF"), std::vector<std::string>{"community_centre01.pdf"});
  EXPECT_NE(run.out.find("[消息框 Kovrin打印] 7 张图纸未能打印"), std::string::npos) << run.out;
}

}  // namespace
