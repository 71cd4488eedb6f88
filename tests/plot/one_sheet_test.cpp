/*
 * Checks the answers that plotting one sheet sends to "-plot", and what is done around that
 * command. A recording "-plot", registered ahead of the host's own, keeps the answers and the
 * signature switches in globals, which the tests compare after Plot_One_Sheet or
 * Plot_Printer_Sheet returns. It also creates the file named, because a file sheet without its
 * file counts as failed. The sheet functions read their settings from globals, so the fixture puts
 * its own in place and restores the old ones afterwards. Other tests call the scale, offset and
 * source folder functions directly, without a plot.
 */
#include "plot/one_sheet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/bplot_cfg.h"
#include "core/folders.h"
#include "core/plot_setting.h"
#include "frames/paper_model.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/command_stack.h"
#include "gcad/ed/documents.h"
#include "sample_pdf.h"
#include "support/host_session.h"
#include "support/pdf_check.h"
#include "win/environment.h"
#include "win/transcript.h"
#include "win/vfs.h"

namespace {

// What the recording "-plot" received: its answers joined by "|", and the signature switches it saw.
std::wstring g_answers;
// Minus one until the first recorded plot, a value that no test expects.
int g_seen_display = -1;
int g_seen_plotting = -1;

void Recording_Plot() {
  // The switches are read while the command runs, since the sheet functions put them back before
  // they return.
  g_seen_display = G_Sign_Display;
  g_seen_plotting = G_Sign_Hide_Unauthorised;
  // Cleared on each run, so the text holds the last sheet alone.
  g_answers.clear();
  bool first = true;
  while (auto answer = gcad_host::Read_Prompt_Answer(L"answer: ")) {
    // The flag and not an empty text decides on the bar, since the first answer may itself be
    // empty.
    if (!first) g_answers += L"|";
    g_answers += *answer;
    first = false;
    // Like the host, it writes the file named, where its folder exists; a file there already is kept.
    if (answer->size() > 3 && (*answer)[1] == L':' && answer->find(L'.') != std::wstring::npos) {
      const std::string host = win::To_Host_Path(*answer);
      // Opening for reading tells whether the file is there. Opening an existing one with "wb"
      // would empty it, and the PDF test needs the file it wrote beforehand. Where the folder is
      // missing, "wb" fails and no file appears, which the test of the missing file relies on.
      if (std::FILE* existing = std::fopen(host.c_str(), "rb"))
        std::fclose(existing);
      else if (std::FILE* file = std::fopen(host.c_str(), "wb"))
        std::fclose(file);
    }
  }
}

using test_support::Make_Pdf;

// Gives the file's bytes, or an empty string when it can't be opened.
std::string Read_All(const wchar_t* path) {
  std::string bytes;
  std::FILE* file = std::fopen(win::To_Host_Path(path).c_str(), "rb");
  if (file == nullptr) return bytes;
  char buffer[4096];
  // Appends exactly the n bytes read, so zero bytes inside a PDF are kept and the last, shorter
  // block adds nothing stale.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
  std::fclose(file);
  return bytes;
}

// The saved_ members take their values when the fixture is built, before SetUp changes the
// globals, and TearDown writes them back. The settings pointer in particular must not outlive the
// fixture, because SetUp points it at a member.
class One_Sheet_Test : public ::testing::Test {
 protected:
  test_support::Host_Session host;
  DWG_PLOT_SETTING setting;
  DWG_PLOT_SETTING* saved_setting = G_Dwg_Plot_Setting;
  BPlot_Cfg saved_cfg = G_BPlot_Cfg;
  double saved_version = G_Host_Version;
  int saved_year = G_Host_Year;

  void SetUp() override {
    G_Dwg_Plot_Setting = &setting;
    // Fixed, because some answers depend on the host's version or year, as the paper offset below
    // does.
    G_Host_Version = 25;
    G_Host_Year = 2025;
    // Registered last, so "-plot" finds the recorder before the host's own command.
    ASSERT_EQ(gcedRegCmds()->addCommand(L"GCAD_HOST_TEST", L"-plot", L"-plot", 0, Recording_Plot), Gcad::eOk);
    g_answers.clear();
  }
  void TearDown() override {
    (void)gcedRegCmds()->removeGroup(L"GCAD_HOST_TEST");
    G_Dwg_Plot_Setting = saved_setting;
    G_BPlot_Cfg = saved_cfg;
    G_Host_Version = saved_version;
    G_Host_Year = saved_year;
  }
};

TEST_F(One_Sheet_Test, FileSheetsSendTheAnswersOfTheirTypeAndSpace) {
  struct Case {
    bool layout;
    int type;
    const wchar_t* vector_offset;
    const wchar_t* raster_scale;
    const wchar_t* raster_offset;
    const wchar_t* expected;
  };
  // Types 2 and 3 use the raster scale and offset and ignore the vector offset; the others do the
  // reverse and send an extra M after the paper. An empty scale becomes F and an empty offset C.
  // Type 4 answers Y before the path. A layout sends N three times where the model sends A.
  const Case cases[] = {
      {false, 3, L"9,9", L"1:1.27", L"C", L"y|||KV_A3||N|W|||1:1.27|C|Y|||A|C:\\o\\a.png|N|Y"},
      // No fit for a raster sheet: fit to the page, centred.
      {false, 2, L"9,9", L"", L"", L"y|||KV_A3||N|W|||F|C|Y|||A|C:\\o\\a.png|N|Y"},
      {false, 0, L"", L"1:5", L"7,7", L"y|||KV_A3|M||N|W|||F|C|Y|||A|C:\\o\\a.png|N|Y"},
      {false, 1, L"12,34", L"", L"", L"y|||KV_A3|M||N|W|||F|12,34|Y|||A|C:\\o\\a.png|N|Y"},
      {false, 5, L"", L"", L"", L"y|||KV_A3|M||N|W|||F|C|Y|||A|C:\\o\\a.png|N|Y"},
      {false, 4, L"", L"", L"", L"y|||KV_A3|M||N|W|||F|C|Y|||A|Y|C:\\o\\a.png|N|Y"},
      {true, 2, L"", L"1:2.00", L"78,31", L"y|||KV_A3||N|W|||1:2.00|78,31|Y|||N|N|N|C:\\o\\a.png|N|Y"},
      {true, 0, L"3,4", L"", L"", L"y|||KV_A3|M||N|W|||F|3,4|Y|||N|N|N|C:\\o\\a.png|N|Y"},
      {true, 4, L"", L"", L"", L"y|||KV_A3|M||N|W|||F|C|Y|||N|N|N|Y|C:\\o\\a.png|N|Y"},
  };
  // The recorder can't create the sheet's file without this folder, and each plot would then
  // return false.
  std::filesystem::create_directories(win::To_Host_Path(L"C:\\o"));
  for (const Case& c : cases) {
    setting.Output_Type = static_cast<gcad_plot::Output_Type>(c.type);
    // Set against the values wanted during the plot: the recorder must see 0 and 1, and afterwards
    // 1 and 0 must be back.
    G_Sign_Display = 1;
    G_Sign_Hide_Unauthorised = 0;
    EXPECT_TRUE(Plot_One_Sheet(c.layout, L"C:\\o\\a.png", 0, false, L"KV_A3", c.vector_offset, c.raster_scale,
                               c.raster_offset));
    EXPECT_EQ(g_answers, c.expected) << "type " << c.type << (c.layout ? " layout" : " model");
    EXPECT_EQ(g_seen_display, 0);
    EXPECT_EQ(g_seen_plotting, 1);
    EXPECT_EQ(G_Sign_Display, 1);
    EXPECT_EQ(G_Sign_Hide_Unauthorised, 0);
  }
}

TEST_F(One_Sheet_Test, PrinterSheetsAnswerTheOrientationAndTheFileQuestion) {
  struct Case {
    bool layout;
    int to_file;
    bool portrait;
    const wchar_t* expected;
  };
  // Orientation is P or L by the portrait flag. Plotting to a file answers Y and the path,
  // plotting to the printer N with no path. As with file sheets, a layout has three N in place of
  // the model's A.
  const Case cases[] = {
      {false, 1, true, L"y|||||P|N|W|||F|C|Y|||A|Y|C:\\o\\a.plt|N|Y"},
      {false, 0, false, L"y|||||L|N|W|||F|C|Y|||A|N|N|Y"},
      {true, 1, false, L"y|||||L|N|W|||F|C|Y|||N|N|N|Y|C:\\o\\a.plt|N|Y"},
      {true, 0, true, L"y|||||P|N|W|||F|C|Y|||N|N|N|N|N|Y"},
  };
  for (const Case& c : cases) {
    setting.Plot_To_File = c.to_file;
    Plot_Printer_Sheet(c.layout, L"C:\\o\\a.plt", 1, c.portrait);
    EXPECT_EQ(g_answers, c.expected) << c.layout << c.to_file << c.portrait;
    // A printer sheet is plotted with G_Sign_Display at 1, where a file sheet has 0. The other
    // switch is 1 during both, and back at 0 afterwards.
    EXPECT_EQ(g_seen_display, 1);
    EXPECT_EQ(g_seen_plotting, 1);
    EXPECT_EQ(G_Sign_Hide_Unauthorised, 0);
  }
}

TEST_F(One_Sheet_Test, RasterAndOffsetAnswersFitTheFrameInsideTheMargins) {
  const MyPaper a3(420, 297, true);
  struct Case {
    int type;
    int margin;
    int per_side;
    double width, height;
    const wchar_t* scale;
    const wchar_t* offset;
    int shrink = 0;  // unequal margins: 0 the paper grows, 1 the drawing shrinks
    int dpi = 200;   // of JPG and PNG sheets
  };
  // The scale is drawing units per dot. A frame 4200 wide on 420 mm has 10 units to a millimetre,
  // and 200 dpi gives 10 * 25.4 / 200 = 1.27. With margin -10 the height governs: 277 of 297 mm
  // are left, and 1.27 * 297 / 277 gives 1.36. Offsets are whole dots, cut off: 10 mm at 200 dpi
  // is 78.7, so 78. At 300 dpi 0.85 would be 0.4 per cent off 0.846667, so the longer form stands.
  const Case cases[] = {
      {2, 0, 0, 4200, 2970, L"", L""},                // no margins: nothing fitted
      {3, 10, 0, 4200, 2970, L"1:1.27", L"C"},        // the paper grows by the margins
      {3, -10, 0, 4200, 2970, L"1:1.36", L"C"},       // the drawing shrinks inside them
      {2, 0, 1, 4200, 2970, L"1:1.27", L"78,15"},     // landscape margins 2, 2, 10, 2 on a grown paper
      {2, 0, 1, 2970, 4200, L"1:1.27", L"15,15"},     // portrait margins 10, 2, 2, 2 on a grown paper
      {2, 0, 1, 4200, 2970, L"1:1.31", L"78,31", 1},  // the drawing shrinks inside the landscape margins
      {0, 10, 0, 4200, 2970, L"", L""},               // not a raster type
      {3, 10, 0, 0, 0, L"", L""},                     // no frame
      // The raster resolution, not the PDF/DWF slider, gives the dots: 0.1 mm of paper a unit. Two decimals
      // stand where they keep the drawing's size within a quarter per cent.
      {3, 10, 0, 4200, 2970, L"1:0.846667", L"C", 0, 300},
      {2, 0, 1, 4200, 2970, L"1:0.846667", L"118,23", 0, 300},
      {3, 10, 0, 4200, 2970, L"1:1.69", L"C", 0, 150},
      {2, 0, 1, 4200, 2970, L"1:1.69", L"59,11", 0, 150},
      // A sheet of a layout, in millimetres: "1:0.13" would plot it 2.4 % too small.
      {3, 10, 0, 420, 297, L"1:0.127", L"C"},
  };
  // A slider position that would give another resolution than each case's.
  G_BPlot_Cfg.Raster_Dpi_Slider = 30;
  for (const Case& c : cases) {
    setting.Output_Type = static_cast<gcad_plot::Output_Type>(c.type);
    setting.Margin = c.margin;
    setting.Unequal_Margins = c.per_side;
    setting.Unequal_Margin_Mode = c.shrink;
    G_BPlot_Cfg.Raster_Dpi = c.dpi;
    // Filled with text beforehand, so an empty result shows that the function cleared its outputs
    // and did not just leave them alone.
    CString scale = L"x", offset = L"x";
    Raster_Answers(&a3, c.width, c.height, scale, offset);
    EXPECT_EQ(scale, CString(c.scale)) << c.type << " " << c.margin << " " << c.per_side << " " << c.width << " "
                                       << c.dpi;
    EXPECT_EQ(offset, CString(c.offset)) << c.type << " " << c.margin << " " << c.per_side << " " << c.width << " "
                                         << c.dpi;
  }
  CString scale, offset;
  Raster_Answers(nullptr, 4200, 2970, scale, offset);
  EXPECT_TRUE(scale.IsEmpty());

  setting.Output_Type = gcad_plot::Output_Type::Pdf;
  setting.Margin = 10;
  setting.Unequal_Margins = 0;
  EXPECT_EQ(Paper_Offset_Answer(&a3, 4200, 2970), CString(L""));
  // The year alone changes the answer: 2025 gave none for the same PDF sheet, 2007 gives the
  // margin on both axes. A DWF sheet has none even then.
  G_Host_Year = 2007;
  EXPECT_EQ(Paper_Offset_Answer(&a3, 4200, 2970), CString(L"10,10"));
  setting.Output_Type = gcad_plot::Output_Type::Dwf;
  EXPECT_EQ(Paper_Offset_Answer(&a3, 4200, 2970), CString(L""));
}

TEST_F(One_Sheet_Test, TooLongAPathIsReportedAndStillPlotted) {
  setting.Output_Type = gcad_plot::Output_Type::Dwf;
  for (int length : {255, 256}) {
    // Three characters for the drive, length - 7 letters and four for the extension add up to
    // length, so 255 and 256 lie on either side of the limit.
    const CString path =
        CString(L"C:\\") + CString(std::wstring(static_cast<std::size_t>(length - 7), L'a')) + CString(L".dwf");
    ASSERT_EQ(path.GetLength(), length);
    // Cleared for each length, so a message shown for one can't be counted for the other.
    win::Transcript_Clear();
    g_answers.clear();
    EXPECT_TRUE(Plot_One_Sheet(false, path, 1, true, L"KV_A3", L"", L"", L""));
    const bool shown = win::Transcript_Text().find(L"[消息框 Kovrin打印] 输出文件的文件名长度") != std::wstring::npos;
    EXPECT_EQ(shown, length >= 256) << length;
    // The path reaches the command whole, not shortened, even when the message was shown.
    EXPECT_NE(g_answers.find(path.GetString()), std::wstring::npos) << length;
  }
}

TEST_F(One_Sheet_Test, ASheetWithoutItsFileFailsOnEveryHostAndSpace) {
  setting.Output_Type = gcad_plot::Output_Type::Dwf;
  for (const double version : {19.0, 25.0}) {
    G_Host_Version = version;
    // The folder doesn't exist, so the recorder creates no file. The command itself ran and took
    // its answers; the missing file is what makes the sheet fail.
    EXPECT_FALSE(Plot_One_Sheet(false, L"C:\\no\\such.dwf", 1, true, L"KV_A3", L"", L"", L"")) << version;
    EXPECT_FALSE(Plot_One_Sheet(true, L"C:\\no\\such.dwf", 1, true, L"KV_A3", L"", L"", L"")) << version;
  }
}

TEST_F(One_Sheet_Test, PdfSheetsAreTurnedByTheOrientationOption) {
  struct Case {
    int orientation;  // 0 keep, 1 all landscape, 2 all portrait
    int turn;         // 0 a quarter turn, else three
    bool portrait;
    const char* rotate;
  };
  // A sheet is turned when its own direction differs from the one asked for: option 1 turns
  // portrait sheets, option 2 landscape ones, and option 0 leaves them. A sheet that needs no turn
  // keeps a rotation of 0.
  const Case cases[] = {
      {1, 0, true, "/Rotate 90 "},  {1, 1, true, "/Rotate 270 "}, {1, 0, false, "/Rotate 0 "},
      {2, 0, false, "/Rotate 90 "}, {2, 0, true, "/Rotate 0 "},   {0, 0, true, "/Rotate 0 "},
  };
  const wchar_t* path = L"C:\\sheet.pdf";
  setting.Output_Type = gcad_plot::Output_Type::Pdf;
  for (const Case& c : cases) {
    // Written anew for each case, because the turn is made in the file itself and would otherwise
    // add to the next one.
    const std::string pdf = Make_Pdf();
    std::FILE* file = std::fopen(win::To_Host_Path(path).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(pdf.data(), 1, pdf.size(), file);
    std::fclose(file);
    G_BPlot_Cfg.Pdf_Orientation = c.orientation;
    G_BPlot_Cfg.Pdf_Turn = c.turn;
    EXPECT_TRUE(Plot_One_Sheet(false, path, 1, c.portrait, L"KV_A3", L"", L"", L""));
    EXPECT_NE(Read_All(path).find(c.rotate), std::string::npos) << c.orientation << c.turn << c.portrait;
    // The text search shows the angle alone; this check shows that the changed file is still a
    // well-formed PDF.
    EXPECT_TRUE(test_support::Passes_Qpdf_Check(win::To_Host_Path(path))) << c.orientation << c.turn << c.portrait;
  }
}

TEST_F(One_Sheet_Test, SourceFolderIsTheDrawingsOrTheUserProfile) {
  GcApDocument* doc = gcDocManager->curDocument();
  ASSERT_NE(doc, nullptr);
  doc->Set_File_Name(L"C:\\drawings\\plan.dwg");
  EXPECT_EQ(Get_Source_Folder(), CString(L"C:\\drawings"));
  // A name without a folder, as an unsaved drawing has, leaves no drawing folder to give, so the
  // user profile takes its place.
  doc->Set_File_Name(L"Drawing1.dwg");
  ASSERT_TRUE(SetEnvironmentVariableW(L"USERPROFILE", L"C:\\users\\kv"));
  EXPECT_EQ(Get_Source_Folder(), CString(L"C:\\users\\kv"));
}

}  // namespace
