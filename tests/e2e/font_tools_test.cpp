// The font check and the font export of the drawing tools, through gcadhost.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/run_host.h"
#include "support/temp_folder.h"

namespace {

using e2e::Count;
using e2e::Output_Of;
using e2e::Run_Host;
using e2e::Windows_Path;
using test_support::File_Exists;
using test_support::Read_File;
using test_support::Temp_Folder;
using test_support::Write_File;

const std::string kPython = "/usr/bin/python3";
// Called with "make" to write a drawing from style descriptions and with "show" to print the
// styles of one.
const std::string kStyles = std::string(KV_E2E_DIR) + "/fonts/styles.py";
// The box that appears when no font file is missing. Tests with a missing font check that it stays
// away.
const std::string kQuestion = "[消息框 字体文件检查] 无字体文件缺失 !\n\n是否继续查看所有的字体样式 ?";
const std::string kRegen = "正在重生成模型。";

// Items of a one-column picker: item i is at this client point.
std::string Picker_Item(int i) { return "@lclick 60 " + std::to_string(32 + 21 * i) + "\n"; }

// Single quotes keep the shell from reading the "|" of a style as a pipe and the spaces of a font
// name as separators. The text itself must hold no single quote.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// A test puts fonts into the host's folders, makes a drawing with chosen styles, runs the command
// and reads back the saved styles, the settings file or the exported folder. The prefix lives as
// long as the test, so fonts and settings carry over from one Run to the next.
class Font_Tools : public ::testing::Test {
 protected:
  Temp_Folder prefix, work;
  std::string drawing = work / "styles.dxf";
  std::string saved = work / "saved.dxf";

  void SetUp() override {
    // The prefix is made first, so that fonts can be put into its folders.
    const auto made = Run_Host({"--prefix", prefix.path(), "--host-version", "2024"});
    // A fatal failure here keeps the test body from running, so no test works on a half-made
    // prefix.
    ASSERT_EQ(made.exit_code, 0) << made.err;
  }
  // The version in this path must agree with the --host-version given in SetUp and Run; otherwise
  // fonts would go into a folder of another installation.
  std::string Install(const std::string& folder) const {
    return prefix / ("drive_c/Program Files/Gstarsoft/GstarCAD2024/" + folder);
  }
  // Makes the folder when needed and overwrites a file of the same name. Only the header line and
  // a name line are written, so the file stands for a font by its name and header and has no
  // shapes to draw.
  void Put_Font(const std::string& folder, const std::string& name, const std::string& first_line) const {
    std::filesystem::create_directories(Install(folder));
    Write_File(Install(folder) + "/" + name, first_line + "\r\nname font\r\n");
  }
  // Styles as "NAME|FONT|BIGFONT|TYPEFACE"; Standard is changed when named.
  void Make_Drawing(const std::vector<std::string>& styles) const {
    std::string command = kPython + " " + Quoted(kStyles) + " make " + Quoted(drawing);
    for (const auto& s : styles) command += " " + Quoted(s);
    // The script prints nothing when it succeeds, so any output is taken as an error. The
    // assertion leaves only this helper: the test is marked as failed but goes on.
    const std::string out = Output_Of(command + " 2>&1");
    ASSERT_TRUE(out.empty()) << out;
  }
  // Gives one "NAME|FONT|BIGFONT|TYPEFACE" line per style in the order of the script's output.
  // Standard comes first even when the test did not name it, so index 1 is the first added style.
  // Text after the last newline is dropped.
  std::vector<std::string> Styles_Of(const std::string& path) const {
    const std::string out = Output_Of(kPython + " " + Quoted(kStyles) + " show " + Quoted(path) + " 2>&1");
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(out.substr(start, end - start));
    return lines;
  }
  // Tests that look only at messages or exported files pass false and leave saved unwritten;
  // Styles_Of(saved) needs a run with the default.
  e2e::Host_Run Run(const std::string& script, bool save = true) const {
    std::vector<std::string> args = {"--prefix", prefix.path(), "--host-version", "2024",
                                     "--load",   MODULE_2023,   drawing};
    if (save) args.insert(args.end(), {"--save", saved});
    return Run_Host(args, script);
  }
  // The file is read as it stands, so searches in it must spell out the "\r\n" line ends.
  std::string Settings() const { return Read_File(e2e::Data_File(prefix.path(), "BPlot_Cfg_GCAD.cfg")); }
};

// ---- the check

TEST_F(Font_Tools, ADrawingWhoseFontsAreAllFoundAsksFirstAndThenShowsEveryStyleWithNothingToReplace) {
  // One style for each way of being found: a name without its ending, two TrueType files, a
  // standard font with a big font, and a typeface without any file.
  Make_Drawing({"Standard|txt||", "Mono|WenQuanYi Micro Hei Mono.ttf||", "Sans|DejaVuSans.ttf||",
                "Big|simplex.shx|gbcbig.shx|", "Face|||SimHei"});
  auto run = Run("KV_BatchPlot_20\n@answer no\n", false);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  // The box and its answer are matched as one text, which proves that the answer went to this
  // question.
  EXPECT_NE(run.out.find(kQuestion + "\n[消息框 字体文件检查] -> no"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("[对话框 字体文件检查]"), std::string::npos) << run.out;
  // Yes opens the dialog; the check box and both replace buttons cannot be clicked.
  for (const char* control : {"942", "974", "975"}) {
    // Clicking a disabled control ends the host with exit code 1, so each control needs its own
    // run.
    run = Run(std::string("KV_BatchPlot_20\n@answer yes\n@click ") + control + "\n", false);
    EXPECT_EQ(run.exit_code, 1) << control << run.out;
    EXPECT_NE(run.out.find("[对话框 字体文件检查]"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(std::string("control ") + control + " of"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("is disabled or hidden"), std::string::npos) << run.err;
  }
}

// Red pixels (the marked text) in one cell of the style list, read from a snapshot of the dialog.
int Red_Pixels(const std::string& png, int row, int column) {
  // Cells of the list in the picture: columns end at these x, rows are 18 pixels under a header.
  const int edges[] = {14, 84, 257, 430, 603};
  // Row 0 starts at 75 and row 1 at 93.
  const int top = 75 + 18 * row;
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  // Stays -1 when the picture cannot be loaded, so the caller can tell that from a cell without
  // red, which gives 0.
  int red = -1;
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    red = 0;
    // Cairo asks for a flush before the pixels of a surface are read directly.
    cairo_surface_flush(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    // Two pixels are left out above and below and four at each side, so that borders do not count:
    // for row 0, column 0 the scan covers y 77 to 90 and x 18 to 79.
    for (int y = top + 2; y < top + 16; ++y)
      for (int x = edges[column] + 4; x < edges[column + 1] - 4; ++x) {
        // The stride is in bytes, so the row is found on the byte pointer and only then read as
        // 32-bit pixels, with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
        const std::uint32_t c =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x];
        // High red with low green and blue counts softened edges of red letters too, but neither
        // white, whose green is high, nor black or grey.
        if ((c >> 16 & 0xFF) > 180 && (c >> 8 & 0xFF) < 100 && (c & 0xFF) < 100) ++red;
      }
  }
  // Cairo returns a surface object even on failure, so it is destroyed on both paths.
  cairo_surface_destroy(image);
  return red;
}

TEST_F(Font_Tools, AMissingFileShowsRed) {
  // Standard is complete and gets no row, so Gone is row 0 and Zbig row 1. Each lacks one font and
  // has the other, which shows that only the faulty cell is marked.
  Make_Drawing({"Standard|txt||", "Gone|gone.shx|gbcbig.shx|", "Zbig|txt|nobig.shx|"});
  const std::string png = work / "check.png";
  const auto run = Run("KV_BatchPlot_20\n@snapshot " + png + "\n@click 2\n", false);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  // Rows of the missing styles: Gone (its standard font), Zbig (its big font); the number is red in both.
  const bool red[2][4] = {{true, false, true, false}, {true, false, false, true}};
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 4; ++column) {
      const int pixels = Red_Pixels(png, row, column);
      // Without this check an unreadable picture would pass for a cell without red.
      ASSERT_GE(pixels, 0) << png;
      EXPECT_EQ(pixels > 0, red[row][column]) << "row " << row << " column " << column << ": " << pixels;
    }
}

TEST_F(Font_Tools, ReplaceAllChangesExactlyTheMissingFontsOfEachKindAndOkRegenerates) {
  // The file is named a.fnt.shx so that the style font "a.fnt" is found only once ".shx" is added.
  Put_Font("Support", "a.fnt.shx", "GCAD-SHX 1.0 shapes");
  Make_Drawing({"Standard|txt||", "Fnt|a.fnt||", "Fnt2|b.fnt||", "Ttf|DejaVuSans.ttf||", "TtfGone|simsun.ttf||",
                "Ttx|DejaVuSans.ttf.shx||", "BigOnly|txt|nobig.shx|"});
  // Standard fonts: a.fnt(.shx) complex gbeitc gbenor isocp simplex txt; big fonts: gbcbig hztxt.
  const auto run =
      Run("KV_BatchPlot_20\n@click 974\n" + Picker_Item(5) + "@click 975\n" + Picker_Item(0) + "@click 1\n");
  // Item 5 of the standard picker, counted from 0, is simplex, clicked at y 32 + 21 * 5 = 137;
  // item 0 of the big font picker is gbcbig. Adding a font to the folders may shift these
  // positions.
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(run.out.find(kQuestion), std::string::npos);
  EXPECT_NE(run.out.find("[对话框 选择标准字体文件]"), std::string::npos);
  EXPECT_NE(run.out.find("[对话框 选择大字体文件]"), std::string::npos);
  EXPECT_NE(run.out.find("命令: _REGEN\n\n" + kRegen), std::string::npos) << run.out;
  EXPECT_EQ(Styles_Of(saved), (std::vector<std::string>{
                                  "Standard|txt||",
                                  "Fnt|a.fnt||",           // found as a.fnt.shx
                                  "Fnt2|simplex.shx||",    // b.fnt.shx is missing
                                  "Ttf|DejaVuSans.ttf||",  // found among the TrueType files
                                  "TtfGone|simplex.shx||",
                                  "Ttx|simplex.shx||",            // not a TrueType name
                                  "BigOnly|txt.shx|gbcbig.shx|",  // read as txt, written back completed
                              }));
  // The two choices stand on neighbouring lines, the standard font before the big one.
  EXPECT_NE(Settings().find("\r\nsimplex.shx\r\ngbcbig.shx\r\n"), std::string::npos);
}

TEST_F(Font_Tools, TheFirstStandardPickerPreselectsTheKovrinFontOfASupportFolder) {
  Put_Font("Support", "kovrin_en.shx", "GCAD-SHX 1.0 shapes");
  Make_Drawing({"Gone|gone.shx||"});
  // Enter takes the item the picker opens on.
  const auto run = Run("KV_BatchPlot_20\n@click 974\n@key Enter\n@click 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  // Nothing was clicked in the picker, so this name can only come from its preselected item.
  EXPECT_EQ(Styles_Of(saved)[1], "Gone|kovrin_en.shx||");
}

TEST_F(Font_Tools, AChosenFontIsWrittenInLowerCaseClearsTheTypefaceAndIsOfferedFirstNextTime) {
  Put_Font("Support", "ROMANS.SHX", "GCAD-SHX 1.0 shapes");
  Make_Drawing({"Gone|gone.shx||", "Tt|simhei.ttf||SimHei"});
  // Missing rows: Gone, Tt. Standard fonts: complex gbeitc gbenor isocp ROMANS.SHX simplex txt.
  auto run = Run("KV_BatchPlot_20\n@pick 1164 1 2\n" + Picker_Item(4) + "@click 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Styles_Of(saved), (std::vector<std::string>{"Standard|txt||", "Gone|gone.shx||", "Tt|romans.shx||"}));
  EXPECT_EQ(Read_File(saved).find("SimHei"), std::string::npos) << "the typeface is gone from the saved drawing";
  EXPECT_NE(Settings().find("\r\nromans.shx\r\nkovrin_hz.shx\r\n"), std::string::npos);
  // A new session: the settings file brings the choice back as the picker's first item.
  Make_Drawing({"Gone|gone||"});
  run = Run("KV_BatchPlot_20\n@click 974\n@key Enter\n@click 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Styles_Of(saved)[1], "Gone|romans.shx||");
}

TEST_F(Font_Tools, ALongPickerHasColumnsOf120Pixels) {
  for (int i = 0; i < 25; ++i) {
    // The padded numbers make the order by name the order by number, on which the position of f15
    // depends.
    const std::string n = (i < 10 ? "f0" : "f") + std::to_string(i);
    Put_Font("Support", n + ".shx", "GCAD-SHX 1.0 shapes");
  }
  Make_Drawing({"Gone|gone.shx||"});
  // 31 fonts: complex f00..f24 gbeitc gbenor isocp simplex txt, in two columns of 16 rows; the second column
  // starts at its 120th pixel with f15.
  const auto run = Run("KV_BatchPlot_20\n@click 974\n@lclick 180 32\n@click 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Styles_Of(saved)[1], "Gone|f15.shx||");
}

TEST_F(Font_Tools, OkWithoutAChangeWritesNothingAndDoesNotRegenerate) {
  Make_Drawing({"Gone|gone||"});
  // Control 1 is OK and control 2 Cancel; without a change both must leave the drawing alone.
  for (const char* close : {"@click 1\n", "@click 2\n"}) {
    const auto run = Run(std::string("KV_BatchPlot_20\n") + close);
    ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
    EXPECT_EQ(run.out.find("_REGEN"), std::string::npos) << run.out;
    EXPECT_EQ(Styles_Of(saved)[1], "Gone|gone||") << "a written style would read gone.shx";
  }
}

// ---- the export

TEST_F(Font_Tools, TheExportCopiesTheFilesFoundOnceAndNamesTheMissingOnes) {
  Put_Font("Support", "a.shx", "GCAD-SHX 1.0 shapes");
  // Standard names a.shx as both its fonts, yet the message counts two files in all: a.shx once
  // and the missing b.shx.
  Make_Drawing({"Standard|a.shx|a.shx|", "B|b.shx||"});
  Temp_Folder chosen;
  const auto run = Run("KV_BatchPlot_21\n@folder " + chosen.path() + "\n@answer ok\n", false);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find(
                "[消息框 字体文件导出] 当前图形共用到字体文件 2 个：\n\n    其中缺失字体文件 1 个，导出字体文件 1 个 !"
                "\n\n缺失的字体文件如下：\n\n    b.shx\n[消息框 字体文件导出] -> ok"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("[shell open] " + Windows_Path(chosen / "Fonts") + "\n"), std::string::npos) << run.out;
  EXPECT_EQ(Read_File(chosen / "Fonts/a.shx"), Read_File(Install("Support") + "/a.shx"));
  // A default iterator marks the end, so the distance is the number of entries: nothing but a.shx
  // may be in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(chosen / "Fonts"), {}), 1);
}

TEST_F(Font_Tools, FacesOfOneCollectionExportItOnce) {
  // Two styles with different font names, also differing in case, lead to the same
  // wqy-microhei.ttc, so the export must compare the files found and not the names.
  Make_Drawing({"Standard|WenQuanYi Micro Hei.ttf||", "Mono|wenquanyi micro hei mono.ttf||"});
  Temp_Folder chosen;
  const auto run = Run("KV_BatchPlot_21\n@folder " + chosen.path() + "\n@answer ok\n", false);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("[消息框 字体文件导出] 共计导出 1 个字体文件 !\n[消息框 字体文件导出] -> ok"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(File_Exists(chosen / "Fonts/wqy-microhei.ttc"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(chosen / "Fonts"), {}), 1);
}

TEST_F(Font_Tools, StylesWithoutFontFilesStillMakeAndOpenTheFontsFolder) {
  Make_Drawing({"Standard|||SimHei"});
  Temp_Folder chosen;
  const auto run = Run("KV_BatchPlot_21\n@folder " + chosen.path() + "\n@answer ok\n", false);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("[消息框 字体文件导出] 共计导出 0 个字体文件 !\n[消息框 字体文件导出] -> ok"),
            std::string::npos)
      << run.out;
  // The folder is made and opened even though the count in the message is 0.
  EXPECT_TRUE(std::filesystem::is_directory(chosen / "Fonts"));
  EXPECT_NE(run.out.find("[shell open] " + Windows_Path(chosen / "Fonts") + "\n"), std::string::npos) << run.out;
}

TEST_F(Font_Tools, AFileThatCannotBeCopiedIsNamedAndNotCounted) {
  Put_Font("Support", "a.shx", "GCAD-SHX 1.0 shapes");
  Put_Font("Support", "c.shx", "GCAD-SHX 1.0 shapes");
  Make_Drawing({"Standard|a.shx||", "C|c.shx||"});
  Temp_Folder chosen;
  // The target already exists and is held when the export starts, so a.shx cannot be replaced,
  // while c.shx after it must still be copied.
  std::filesystem::create_directories(chosen / "Fonts");
  Write_File(chosen / "Fonts/a.shx", "open in a viewer");
  const auto run =
      Run("@hold " + chosen / "Fonts/a.shx" + "\nKV_BatchPlot_21\n@folder " + chosen.path() + "\n@answer ok\n", false);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("[消息框 字体文件导出] 共计导出 1 个字体文件 !\n\n未能复制的字体文件如下：\n\n    "
                         "a.shx\n[消息框 字体文件导出] -> ok"),
            std::string::npos)
      << run.out;
  // The old content shows that the failed copy neither emptied nor changed the held file.
  EXPECT_EQ(Read_File(chosen / "Fonts/a.shx"), "open in a viewer");
  EXPECT_TRUE(File_Exists(chosen / "Fonts/c.shx"));
}

TEST_F(Font_Tools, CancellingTheFolderChooserEndsTheExportSilently) {
  Make_Drawing({"Standard|txt||"});
  const auto run = Run("KV_BatchPlot_21\n@folder cancel\n", false);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  // The search is for the start of any message box, so not even a notice about the cancelling may
  // appear.
  EXPECT_EQ(run.out.find("[消息框"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("[shell open]"), std::string::npos) << run.out;
}

}  // namespace
