/*
 * Writes plotter configuration (pc3) and paper description (pmp) files from global settings and
 * parses them back with the host's own readers. Tests fill the paper list and the settings, call
 * Write_Device_Files, then read whatever paths it left in G_Device_Files. That order matters,
 * since Pc3 and Pmp take no path of their own. The cases cover names, resolution, colours, margins
 * and the order of paper entries.
 */
#include "plot/device_files.h"

#include <gtest/gtest.h>

#include <string>

#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "core/folders.h"
#include "core/plot_setting.h"
#include "gcad/plot/pc3_file.h"
#include "gcad/plot/pmp_file.h"
#include "plot/device_sessions.h"
#include "plot/paper_files.h"
#include "plot/time_tag.h"
#include "support/host_session.h"
#include "win/vfs.h"
#include "win/win_files.h"

namespace {

using gcad_plot::Paper_Description;
using gcad_plot::Plotter_Configuration;

// Points the global plot setting at a member of the fixture, so a test changes plain fields and
// the writer sees them. The old pointer and configuration are captured when the fixture is built,
// before SetUp, and TearDown must put them back because the member dies with the fixture.
class Device_Files_Test : public ::testing::Test {
 protected:
  test_support::Host_Session host;
  DWG_PLOT_SETTING setting;
  BPlot_Cfg saved_cfg = G_BPlot_Cfg;
  DWG_PLOT_SETTING* saved_setting = G_Dwg_Plot_Setting;
  Paper_List papers;

  void SetUp() override {
    G_Dwg_Plot_Setting = &setting;
    // Two folders in one list, separated by a semicolon; the tests expect files in the first.
    G_Printer_Config_Folders = L"C:\\plotters;C:\\other";
    G_Printer_Desc_Folders = L"C:\\plotters\\pmp";
    // A fixed tag makes the pc3 names predictable, so they can be spelled out in the tests.
    G_Time_Tag = L"17122959";
  }
  void TearDown() override {
    G_BPlot_Cfg = saved_cfg;
    G_Dwg_Plot_Setting = saved_setting;
    // Emptied so that paths from one test cannot be taken for the output of the next.
    G_Device_Files = Device_Files();
  }
  // Sides are in millimetres, the longer first.
  void Add(int long_side, int short_side) { papers.push_back(std::make_unique<MyPaper>(long_side, short_side, false)); }

  // Valid only after a successful Write_Device_Files. EXPECT is used because ASSERT needs a
  // function returning void; on failure the caller gets whatever was parsed so far.
  Plotter_Configuration Pc3() {
    Plotter_Configuration pc3;
    const auto status = gcad_plot::Read_Pc3_File(win::To_Host_Path(G_Device_Files.Config_Path.Str()), pc3);
    EXPECT_TRUE(status.ok()) << std::string(status.message().begin(), status.message().end());
    return pc3;
  }
  Paper_Description Pmp() {
    Paper_Description pmp;
    const auto status = gcad_plot::Read_Pmp_File(win::To_Host_Path(G_Device_Files.Desc_Path.Str()), pmp);
    EXPECT_TRUE(status.ok());
    return pmp;
  }
  // Returns a visible marker for a missing section or key, so a missing key is not confused with
  // an empty value and shows up plainly in a failed comparison.
  static std::wstring Value(const Plotter_Configuration& pc3, const wchar_t* section, const wchar_t* key) {
    const auto* s = pc3.ini.Find(section);
    const std::wstring* v = s != nullptr ? s->Find(key) : nullptr;
    return v != nullptr ? *v : L"<absent>";
  }
};

TEST_F(Device_Files_Test, EachTypeWritesADeviceTheHostReadsBack) {
  struct Case {
    int type;
    const wchar_t* pc3_stem;  // the session's mark and the extension follow
    const wchar_t* pmp_stem;
    const wchar_t* inner;
    const wchar_t* driver_section;
    int dpi;
  };
  // The pc3 stem carries the time tag and the pmp stem does not, so runs with different tags get
  // separate configurations but share a description name.
  const Case cases[] = {
      {0, L"Kx_PDF17122959", L"Kx_PDF", L"DWG to PDF 1.0", L"PDFDevmode", 1100},
      {1, L"Kx_DWF17122959", L"Kx_DWF", L"dwf 6.0", L"DWFDevmode", 1100},
      {2, L"Kx_JPG17122959", L"Kx_JPG", L"Icad Raster JEPG.1.0", L"RasterDevmode", 200},
      {3, L"Kx_PNG17122959", L"Kx_PNG", L"Icad Raster PNG.1.0", L"RasterDevmode", 200},
      {4, L"Kx_PLT17122959", L"Kx_PLT", L"HPGL-2 1.0", L"HPGL2Devmode", 300},
      {5, L"Kx_EPS17122959", L"Kx_EPS", L"eps 1.0", L"EPSDevmode", 300},
  };
  Add(420, 297);
  for (const Case& c : cases) {
    setting.Output_Type = static_cast<gcad_plot::Output_Type>(c.type);
    const CString pc3_name = CString(c.pc3_stem) + Session_Mark() + L".pc3";
    const CString pmp_name = CString(c.pmp_stem) + Session_Mark() + L".pmp";
    EXPECT_EQ(Make_Pc3_Name(static_cast<gcad_plot::Output_Type>(c.type)), pc3_name);
    ASSERT_TRUE(Write_Device_Files(papers));
    EXPECT_EQ(G_Device_Files.Config_Folder, CString(L"C:\\plotters"));
    EXPECT_EQ(G_Device_Files.Desc_Folder, CString(L"C:\\plotters\\pmp"));
    EXPECT_EQ(G_Device_Files.Config_Path, CString(L"C:\\plotters\\") + pc3_name);
    EXPECT_EQ(G_Device_Files.Desc_Path, CString(L"C:\\plotters\\pmp\\") + pmp_name);
    const Plotter_Configuration pc3 = Pc3();
    EXPECT_EQ(pc3.inner_driver, c.inner);
    EXPECT_NE(pc3.Driver(), nullptr) << c.type;
    // The configuration must name the description by its full path, as this is what links the two
    // files.
    EXPECT_EQ(pc3.paper_file, G_Device_Files.Desc_Path.Str());
    EXPECT_EQ(pc3.dpi, c.dpi) << c.type;
    // Type 4 is the one case here that is not on a file port, though to_file holds for it too.
    EXPECT_EQ(pc3.File_Port(), c.type != 4);
    EXPECT_TRUE(pc3.to_file);
    EXPECT_FALSE(pc3.text_as_geometry);
    EXPECT_EQ(pc3.ini.sections.size(), 4u);
    EXPECT_NE(pc3.ini.Find(c.driver_section), nullptr) << c.type;
    // Lengths are in characters of the stored value; type 4 has a longer block than the rest.
    EXPECT_EQ(Value(pc3, L"printerDetailData", L"printer_driverdata").size(), c.type == 4 ? 3536u : 2488u);
    const Paper_Description pmp = Pmp();
    EXPECT_EQ(pmp.driver, c.inner);
    // One sheet gives two entries, landscape first and then portrait, whose name ends in T.
    ASSERT_EQ(pmp.media.size(), 2u);
    EXPECT_EQ(pmp.media[1].name, L"KV_A3T");
  }
}

TEST_F(Device_Files_Test, BackgroundLayersTextAndResolutionFollowTheSettings) {
  struct Case {
    int type, red, green, blue;
    const wchar_t* section;
    const wchar_t* backcolor;
  };
  // Colours pack as red + green * 256 + blue * 65536, so green 128 gives 32768 and blue 255 gives
  // 16711680. White in type 0 and black in type 5 instead give 4294967295, all 32 bits set, while
  // white in type 1 stays the plain 16777215.
  const Case cases[] = {{0, 255, 255, 255, L"PDFDevmode", L"4294967295"}, {0, 255, 0, 0, L"PDFDevmode", L"255"},
                        {1, 255, 255, 255, L"DWFDevmode", L"16777215"},   {1, 0, 0, 255, L"DWFDevmode", L"16711680"},
                        {2, 0, 128, 0, L"RasterDevmode", L"32768"},       {5, 0, 0, 0, L"EPSDevmode", L"4294967295"}};
  G_BPlot_Cfg.Text_To_Geometry = 1;
  G_BPlot_Cfg.Pdf_Layers = 0;
  G_BPlot_Cfg.Vector_Dpi_Slider = 80;
  G_BPlot_Cfg.Raster_Dpi = 150;
  Add(297, 210);
  for (const Case& c : cases) {
    setting.Output_Type = static_cast<gcad_plot::Output_Type>(c.type);
    setting.Background_Red = c.red;
    setting.Background_Green = c.green;
    setting.Background_Blue = c.blue;
    ASSERT_TRUE(Write_Device_Files(papers));
    const Plotter_Configuration pc3 = Pc3();
    EXPECT_EQ(Value(pc3, c.section, L"dev_backcolor"), c.backcolor) << c.type << " " << c.red;
    EXPECT_TRUE(pc3.text_as_geometry);
    // Slider position 80 gives 2500 + 9 * 100 = 3400 for types 0 and 1. Type 2 takes Raster_Dpi,
    // and type 5 stays at 300 whatever either setting says.
    EXPECT_EQ(pc3.dpi, c.type == 2 ? 150 : c.type == 5 ? 300 : 3400);
    if (c.type == 0) {
      EXPECT_EQ(Value(pc3, L"PDFDevmode", L"dev_includelayer"), L"0");
    }
    // Pdf_Layers is 0 here, yet type 1 still includes layers: the switch acts on type 0 only.
    if (c.type == 1) {
      EXPECT_EQ(Value(pc3, L"DWFDevmode", L"dev_includelayer"), L"1");
    }
  }
}

// The step grows by band: 10 per position up to 10, 20 up to 35, 50 up to 71, then 100 up to 94.
// Position 36 is thus 700 + 50 = 750. Positions below 0 count as 0, and 95 gives the same 4800 as
// 94.
TEST(Slider_Resolution, EachBandOfTheSlider) {
  const std::pair<int, int> cases[] = {{-3, 100}, {0, 100},   {1, 110},   {10, 200},  {11, 220},  {35, 700},
                                       {36, 750}, {43, 1100}, {71, 2500}, {72, 2600}, {94, 4800}, {95, 4800}};
  for (const auto& [position, dpi] : cases) EXPECT_EQ(Slider_To_Dpi(position), dpi) << position;
}

TEST_F(Device_Files_Test, DwgWritesNothingAndAStaleDeeperCopyIsDeleted) {
  Add(297, 210);
  setting.Output_Type = gcad_plot::Output_Type::Dwg;
  // Dwg output counts as success although no file is written and not even the folder is created.
  ASSERT_TRUE(Write_Device_Files(papers));
  EXPECT_TRUE(G_Device_Files.Config_Path.IsEmpty());
  EXPECT_EQ(GetFileAttributesW(L"C:\\plotters"), INVALID_FILE_ATTRIBUTES);

  setting.Output_Type = gcad_plot::Output_Type::Pdf;
  ASSERT_TRUE(Make_Folder_Path(L"C:\\plotters\\old\\deeper"));
  // Same name as the coming configuration but in other letter case and two folders down, so the
  // cleanup has to ignore case and search subfolders.
  const CString stale = L"C:\\plotters\\old\\deeper\\kx_pdf17122959" + Session_Mark() + L".PC3";
  ASSERT_TRUE(Write_Text_File(stale, "stale"));
  ASSERT_TRUE(Write_Device_Files(papers));
  EXPECT_EQ(GetFileAttributesW(stale), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesW(G_Device_Files.Config_Path), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Device_Files_Test, TwoRunsInOneSecondUseTwoConfigurations) {
  // Starts the counter from a known value. Two calls this close usually fall in the same second,
  // so the clock alone could not keep the names apart.
  G_Time_Tag_Counter = 0;
  Make_Time_Tag();
  const CString first = Make_Pc3_Name(gcad_plot::Output_Type::Pdf);
  Make_Time_Tag();
  EXPECT_NE(Make_Pc3_Name(gcad_plot::Output_Type::Pdf), first);
}

TEST_F(Device_Files_Test, PapersGetBothOrientationsWithTheirMargins) {
  struct Case {
    int type, margin, unequal, unequal_mode, raster_dpi;
    int long_side, short_side;
    long long width, length, up, down, left, right;
  };
  // Vector sizes are tenths of a millimetre. Margin 5 adds 10 mm to each side, so 297 becomes
  // 3070; margin -5 keeps the size but still sets the edges to 50. Unequal margins in mode 0 add
  // left 10 and right 2, giving 3090, and mode 1 leaves 2970. Raster sizes are rounded pixels: 297
  // / 25.4 * 200 = 2338.6, so 2339. In the last row 244 + 10 = 254 mm gives 1000 pixels at 100
  // dpi, with edges of 0.
  const Case cases[] = {
      {0, 0, 0, 0, 200, 297, 210, 2970, 2100, 0, 0, 0, 0},
      {0, 5, 0, 0, 200, 297, 210, 3070, 2200, 50, 50, 50, 50},
      {0, -5, 0, 0, 200, 297, 210, 2970, 2100, 50, 50, 50, 50},
      {0, 0, 1, 0, 200, 297, 210, 3090, 2140, 20, 20, 100, 20},
      {0, 0, 1, 1, 200, 297, 210, 2970, 2100, 20, 20, 100, 20},
      {2, 0, 0, 0, 200, 297, 210, 2339, 1654, 0, 0, 0, 0},
      {3, 0, 0, 0, 100, 254, 127, 1000, 500, 0, 0, 0, 0},
      {3, 5, 0, 0, 100, 244, 117, 1000, 500, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The list outlives each pass, so without this the media count would grow beyond two.
    papers.clear();
    Add(c.long_side, c.short_side);
    setting.Output_Type = static_cast<gcad_plot::Output_Type>(c.type);
    setting.Margin = c.margin;
    setting.Unequal_Margins = c.unequal;
    setting.Unequal_Margin_Mode = c.unequal_mode;
    G_BPlot_Cfg.Raster_Dpi = c.raster_dpi;
    ASSERT_TRUE(Write_Device_Files(papers));
    const Paper_Description pmp = Pmp();
    ASSERT_EQ(pmp.media.size(), 2u);
    const auto& m = pmp.media[0];
    EXPECT_EQ((std::vector<long long>{m.width, m.length, m.up_edge, m.down_edge, m.left_edge, m.right_edge}),
              (std::vector<long long>{c.width, c.length, c.up, c.down, c.left, c.right}))
        << c.type << " " << c.margin << " " << c.unequal;
    EXPECT_EQ(m.units, c.type == 2 || c.type == 3 ? gcad_plot::Paper_Units::Pixels : gcad_plot::Paper_Units::Tenth_Mm);
    EXPECT_EQ(pmp.media[1].index, 5002);
  }
}

TEST_F(Device_Files_Test, PortraitEntriesFollowTheirLandscapeOneAndSquaresHaveOne) {
  setting.Output_Type = gcad_plot::Output_Type::Pdf;
  setting.Unequal_Margins = 1;
  setting.Unequal_Margin_Mode = 1;
  Add(420, 297);
  Add(500, 500);
  ASSERT_TRUE(Write_Device_Files(papers));
  std::string bytes;
  ASSERT_TRUE(Read_Text_File(G_Device_Files.Desc_Path, bytes));
  // The count is of entries, not sheets: two for the 420 x 297 sheet and one for the square, which
  // has no separate portrait form.
  EXPECT_NE(bytes.find("iCustomPaperCount=3\niModifyPaperCount=0\niFilterPaperCount=0\n"), std::string::npos);
  const Paper_Description pmp = Pmp();
  ASSERT_EQ(pmp.media.size(), 3u);
  const std::wstring names[] = {L"KV_A3", L"KV_A3T", papers[1]->Get_Name().Str()};
  for (int i = 0; i < 3; ++i) {
    // Indexes run on from 5001 without a gap, across sheets as well as orientations.
    EXPECT_EQ(pmp.media[i].index, 5001 + i);
    EXPECT_EQ(pmp.media[i].name, names[i]);
  }
  // Mode 1 keeps the sheet size, so portrait is exactly the landscape 4200 x 2970 with its sides
  // swapped.
  EXPECT_EQ(pmp.media[1].width, 2970);
  EXPECT_EQ(pmp.media[1].length, 4200);
  // Portrait edges: top 10, bottom 2, left 2, right 2.
  EXPECT_EQ(pmp.media[1].up_edge, 100);
  EXPECT_EQ(pmp.media[1].left_edge, 20);
  // The wide 10 mm edge turns with the sheet: it is on the left in landscape and at the top in
  // portrait.
  EXPECT_EQ(pmp.media[0].left_edge, 100);
}

}  // namespace
