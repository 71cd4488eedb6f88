// The plot options dialog: what it shows of the settings, how its sliders, radios and checks move each other,
// and that only OK writes the settings back.
#include "dialogs/dlg_setting.h"

#include <gtest/gtest.h>

#include "core/bplot_cfg.h"
#include "core/text_tokens.h"
#include "dialog_script.h"
#include "support/host_session.h"

namespace {

using dialog_test::Script;
using dialog_test::Script_Error;

// What the user sees when OK is pressed: the turn pictures and their radios, and the tooltips.
class Probe : public Dlg_Setting {
 public:
  bool turn_shown = false;
  int picture1 = 0, picture2 = 0;
  CString tip_text, tip_slider;
  UINT tip_delay = 0;
  COLORREF tip_colour = 0;
  int tip_width = 0;

 protected:
  // Everything is copied before the base handler runs, because the controls can no longer be asked
  // once DoModal has returned.
  void OnOK() override {
    // True only if both radios and both pictures are visible. A false value means at least one is
    // hidden, not that all four are.
    turn_shown = GetDlgItem(216)->IsWindowVisible() && GetDlgItem(217)->IsWindowVisible() &&
                 GetDlgItem(963)->IsWindowVisible() && GetDlgItem(964)->IsWindowVisible();
    picture1 = Turn_Picture1.Get_Bitmap();
    picture2 = Turn_Picture2.Get_Bitmap();
    Tips.GetText(tip_text, GetDlgItem(932));
    Tips.GetText(tip_slider, GetDlgItem(945));
    tip_delay = Tips.GetDelayTime(TTDT_AUTOMATIC);
    tip_colour = Tips.GetTipTextColor();
    tip_width = Tips.GetMaxTipWidth();
    Dlg_Setting::OnOK();
  }
};

// Writes the global settings into a byte string, so two snapshots can be compared whole. A setting
// that Write_To leaves out would not be noticed.
std::string Settings_Bytes() {
  Token_Writer out;
  G_BPlot_Cfg.Write_To(out);
  return out.Bytes();
}

// The settings are copied after the session is built and before the dialog is, and TearDown puts
// them back, since an accepted dialog writes to the global object.
class Plot_Options : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Reset();
    win::Transcript_Clear();
  }
  void TearDown() override {
    G_BPlot_Cfg = saved;
    ui::Reset();
  }
  // Plays a script on the fixture's own dialog. A script failure is recorded without stopping the
  // test, and the result still comes back. Tests that loop build a new Probe for each case
  // instead.
  int Run(const wchar_t* script) {
    Script(script);
    const int result = dialog.DoModal();
    EXPECT_FALSE(win::Script_Failed()) << Script_Error();
    return result;
  }
  test_support::Host_Session session;
  BPlot_Cfg saved = G_BPlot_Cfg;
  Probe dialog;
};

// Slider position and resolution are not in one fixed ratio: 43 stands for 1100 dpi here, while 20
// and 35 stand for 400 and 700 in the slider test below.
TEST_F(Plot_Options, OpensWithTheStoredResolutionsAndTheTurnHidden) {
  EXPECT_EQ(Run(L"@expect 933 矢量1100dpi\n@expect 946 分辨率200dpi\n@expect 943 ----------\n@click 1\n"), IDOK);
  EXPECT_FALSE(dialog.turn_shown);
  EXPECT_EQ(G_BPlot_Cfg.Vector_Dpi_Slider, 43);
  EXPECT_EQ(G_BPlot_Cfg.Raster_Dpi, 200);
  EXPECT_EQ(G_BPlot_Cfg.Pdf_Lines_Overlap, 1);
}

TEST_F(Plot_Options, TheImageResolutionIsStoredInStepsOfTen) {
  // The remainder is dropped, so 205 becomes 200, and values outside 100 to 600 are pulled to the
  // nearer end: 40 becomes 100 and 9000 becomes 600.
  const std::pair<int, int> cases[] = {{205, 200}, {100, 100}, {40, 100}, {9000, 600}};
  for (const auto& [stored, saved_back] : cases) {
    G_BPlot_Cfg.Raster_Dpi = stored;
    Probe d;
    Script(L"@click 1\n");
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(G_BPlot_Cfg.Raster_Dpi, saved_back) << stored;
  }
  G_BPlot_Cfg.Raster_Dpi = 205;
  // Slider position 12 means twelve steps of ten above the lowest value: 100 + 12 * 10 = 220.
  EXPECT_EQ(Run(L"@expect 946 分辨率200dpi\n@set 945 12\n@expect 946 分辨率220dpi\n@click 1\n"), IDOK);
  EXPECT_EQ(G_BPlot_Cfg.Raster_Dpi, 220);
}

// The raster resolution never exceeds the vector one: the vector slider below it pulls it down.
TEST_F(Plot_Options, TheVectorSliderBelowTheRasterPullsItDown) {
  // The raster slider starts at 30, so the vector position 35 leaves it alone and 20 drags it down
  // to 20.
  G_BPlot_Cfg.Raster_Dpi_Slider = 30;
  // Starting from 0 makes the final 1 prove that the tick from control 929 was stored.
  G_BPlot_Cfg.Host_Plot_Stamp = 0;
  EXPECT_EQ(Run(L"@click 929\n@set 931 35\n@expect 933 矢量700dpi\n@expect 943 ----------\n"
                L"@set 931 20\n@expect 933 矢量400dpi\n@expect 943 光栅400dpi\n@click 1\n"),
            IDOK);
  EXPECT_EQ(G_BPlot_Cfg.Vector_Dpi_Slider, 20);
  EXPECT_EQ(G_BPlot_Cfg.Raster_Dpi_Slider, 20);
  // A tick made before the slider moved is kept.
  EXPECT_EQ(G_BPlot_Cfg.Host_Plot_Stamp, 1);
}

// Radios 960, 961 and 962 store orientation 0, 1 and 2; 216 and 217 store turn 0 and 1. The pair
// of pictures depends on both choices, and going back to 960 hides the turn controls.
TEST_F(Plot_Options, OrientationsShowTheirTurnPictures) {
  struct Case {
    const wchar_t* script;
    bool shown;
    int picture1, picture2, orientation, turn;
  };
  const Case cases[] = {
      {L"@click 961\n@click 1\n", true, 743, 744, 1, 0},
      {L"@click 962\n@click 217\n@click 1\n", true, 745, 742, 2, 1},
      {L"@click 961\n@click 217\n@click 216\n@click 1\n", true, 743, 744, 1, 0},
      {L"@click 962\n@click 960\n@click 1\n", false, 745, 742, 0, 0},
  };
  for (const Case& c : cases) {
    // The previous case closed with OK and wrote its choices back, so each case must start again
    // from the saved settings.
    G_BPlot_Cfg = saved;
    Probe d;
    Script(c.script);
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_FALSE(win::Script_Failed()) << Script_Error();
    EXPECT_EQ(d.turn_shown, c.shown) << win::Wide_To_Utf8(c.script);
    // Hidden pictures are not compared, so the picture numbers in the last row have no effect.
    if (c.shown) {
      EXPECT_EQ(d.picture1, c.picture1) << win::Wide_To_Utf8(c.script);
      EXPECT_EQ(d.picture2, c.picture2) << win::Wide_To_Utf8(c.script);
    }
    EXPECT_EQ(G_BPlot_Cfg.Pdf_Orientation, c.orientation);
    EXPECT_EQ(G_BPlot_Cfg.Pdf_Turn, c.turn);
  }
}

// Ticking one check clears the other, but unticking does not set its partner: the third row ends
// with both off.
TEST_F(Plot_Options, AllBlocksAndRectangularBlocksExcludeEachOther) {
  struct Case {
    const wchar_t* script;
    int all_blocks, rect_blocks;
  };
  const Case cases[] = {{L"@click 938\n@click 1\n", 0, 1},
                        {L"@click 938\n@click 937\n@click 1\n", 1, 0},
                        {L"@click 937\n@click 1\n", 0, 0},
                        {L"@click 936\n@click 942\n@click 1\n", 1, 0}};
  for (const Case& c : cases) {
    G_BPlot_Cfg = saved;
    Probe d;
    Script(c.script);
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(G_BPlot_Cfg.Frames_All_Blocks, c.all_blocks) << win::Wide_To_Utf8(c.script);
    EXPECT_EQ(G_BPlot_Cfg.Frames_Rect_Blocks, c.rect_blocks) << win::Wide_To_Utf8(c.script);
  }
  // The settings are restored at the top of each pass, so these two lines see only the last row,
  // the one that clicks 936 and 942.
  EXPECT_EQ(G_BPlot_Cfg.Frames_Loose_Lines, 0);
  EXPECT_EQ(G_BPlot_Cfg.Exclude_Empty_Rects, 0);
}

// The script moves both sliders and changes radios and checks before cancelling. The snapshot has
// to be taken before the run, or a leaked change would be in both strings.
TEST_F(Plot_Options, CancelLeavesEverySettingAsItWas) {
  const std::string before = Settings_Bytes();
  EXPECT_EQ(Run(L"@set 931 3\n@set 945 40\n@click 962\n@click 217\n@click 938\n@click 927\n@click 2\n"), IDCANCEL);
  EXPECT_EQ(Settings_Bytes(), before);
}

TEST_F(Plot_Options, TooltipsKeepTheirTextsDelayAndColour) {
  EXPECT_EQ(Run(L"@click 1\n"), IDOK);
  EXPECT_EQ(dialog.tip_text, CString(L"ACAD2016/2017由于打印驱动有bug\nPDF输出时会忽略字符宽度比例\n"
                                     L"所以ACAD2016/2017下输出PDF时软件会强制文字转图形"));
  EXPECT_EQ(dialog.tip_slider, CString(L"由于输出的图片分辨率较低\n为使图片内容清晰\n可将输出纸张尺寸放大"));
  EXPECT_EQ(dialog.tip_delay, 2000u);
  // A COLORREF holds blue, green and red from the high byte down, so this is blue 0x40, green 0x40
  // and no red.
  EXPECT_EQ(dialog.tip_colour, 0x404000u);
  EXPECT_EQ(dialog.tip_width, 500);
}

}  // namespace
