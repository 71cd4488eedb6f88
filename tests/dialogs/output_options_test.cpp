// The output options shared by the batch dialogs: the margin combo, which plot style is the default, and where the
// checks beside the swatch go for each output type.
#include "dialogs/output_options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "core/bplot_cfg.h"
#include "core/plot_setting.h"
#include "dialog_script.h"
#include "dialogs/dlg_plot_style_default.h"
#include "gcad/host_services.h"
#include "gcad/plot/host/host_plot_files.h"
#include "gcad/plot/host/plot_settings_validator.h"
#include "plot/default_style.h"
#include "plot/page_setup.h"
#include "support/host_session.h"
#include "win/vfs.h"

namespace {

using dialog_test::Script;
using dialog_test::Script_Error;

TEST(Read_Margin_Text_Test, ReadsSignedWholeMillimetresOrTheUnequalChoice) {
  struct Case {
    const wchar_t* text;
    int margin_before;
    int unequal_before;
    bool changed;
    int margin, unequal;
  };
  const Case cases[] = {
      {L"－12。7 mm", 0, 0, true, -12, 0},  // fullwidth minus and full stop
      {L" + 05 mm", 0, 1, true, 5, 0},     {L" - 10 mm", 3, 0, true, -10, 0}, {L" 不留白", 5, 0, true, 0, 0},
      {L"150", 3, 0, false, 3, 0},  // out of range: ignored
      {L"-101", 3, 0, false, 3, 0},        {L"-100", 3, 0, true, -100, 0},    {L" + 03 mm", 3, 0, false, 3, 0},
      {L" 不等边留白", 4, 0, true, 4, 1},  {L"abc", 7, 0, false, 7, 0},  // no digit: the margin keeps its value
      {L"-", 7, 0, false, 7, 0},
  };
  for (const Case& c : cases) {
    int margin = c.margin_before, unequal = c.unequal_before;
    EXPECT_EQ(Read_Margin_Text(c.text, margin, unequal), c.changed) << win::Wide_To_Utf8(c.text);
    EXPECT_EQ(margin, c.margin) << win::Wide_To_Utf8(c.text);
    EXPECT_EQ(unequal, c.unequal) << win::Wide_To_Utf8(c.text);
  }
}

TEST(Default_Style_Test, CandidatesComeInTheOrderOfTheModeAndMatchWithoutCase) {
  const std::vector<CString> styles{L"黑白.ctb", L"彩色.ctb", L"acad.ctb", L"蓝白.ctb"};
  struct Case {
    int mode;
    int index;
  };
  // Page setup acad.ctb, last used 彩色.ctb, fixed 蓝白.ctb.
  for (const Case& c : {Case{0, 2}, Case{1, 1}, Case{2, 3}, Case{7, 3}})
    EXPECT_EQ(Find_Style_Index(styles, Default_Style_Candidates(c.mode, L"ACAD.CTB", L"彩色.ctb", L"蓝白.ctb")),
              c.index)
        << c.mode;
  // A candidate that is not listed gives way to the next; none listed gives -1.
  EXPECT_EQ(Find_Style_Index(styles, Default_Style_Candidates(1, L"acad.ctb", L"gone.ctb", L"蓝白.ctb")), 2);
  EXPECT_EQ(Find_Style_Index(styles, {L"", L"gone.ctb"}), -1);
}

class Output_Options : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Reset();
    win::Transcript_Clear();
    G_Dwg_Plot_Setting = &setting;
    std::wstring failed;
    ASSERT_TRUE(gcad_plot::Install_Host_Plot_Files(gcad_host::Install_Folder(), failed));
    const std::wstring folder = gcad_plot::Style_Folders().front();
    for (const wchar_t* name : {L"\\甲.ctb", L"\\乙.ctb", L"\\丙.ctb"})
      std::ofstream(win::To_Host_Path(folder + name)) << "x";
  }
  void TearDown() override {
    G_Dwg_Plot_Setting = saved_setting;
    G_BPlot_Cfg = saved_cfg;
    ui::Reset();
  }
  // An editable combo like the batch dialogs' margin combo.
  void Make_Combo(CComboBox& combo) {
    ASSERT_TRUE(
        combo.CWnd::Create(L"ComboBox", L"", WS_CHILD | CBS_DROPDOWN, CRect(0, 0, 120, 200), gdsw_gcadMainWnd(), 864));
  }
  static CString Item(CComboBox& combo, int index) {
    CString text;
    combo.GetLBText(index, text);
    return text;
  }

  test_support::Host_Session session;
  DWG_PLOT_SETTING setting;
  DWG_PLOT_SETTING* saved_setting = G_Dwg_Plot_Setting;
  BPlot_Cfg saved_cfg = G_BPlot_Cfg;
};

TEST_F(Output_Options, MarginComboHoldsTwentyTwoItemsAndOneMoreForAnyOtherMargin) {
  CComboBox combo;
  Make_Combo(combo);
  struct Case {
    int margin, unequal;
    int count, selected;
    const wchar_t* shown;
  };
  const Case cases[] = {
      {0, 0, 22, 1, L" 不留白"},     {1, 0, 22, 2, L" + 01 mm"},    {-1, 0, 22, 3, L" - 01 mm"},
      {10, 0, 22, 20, L" + 10 mm"},  {-10, 0, 22, 21, L" - 10 mm"}, {37, 0, 23, 22, L" + 37 mm"},
      {-37, 0, 23, 22, L" - 37 mm"}, {5, 1, 22, 0, L" 不等边留白"}, {-37, 1, 23, 0, L" 不等边留白"},
  };
  for (const Case& c : cases) {
    int index = 99;
    Fill_Margin_Combo(combo, index, c.margin, c.unequal);
    EXPECT_EQ(combo.GetCount(), c.count) << c.margin;
    EXPECT_EQ(index, c.selected) << c.margin;
    EXPECT_EQ(combo.GetCurSel(), c.selected) << c.margin;
    EXPECT_EQ(Item(combo, c.selected), CString(c.shown)) << c.margin;
  }
  EXPECT_EQ(Item(combo, 9), CString(L" - 04 mm"));
}

// The swatch and the checks at their first places in a window, moved for each output type as the two batch
// dialogs lay them out.
TEST_F(Output_Options, ChecksBesideTheSwatchMoveWithTheOutputType) {
  CWnd* parent = gdsw_gcadMainWnd();
  struct Place {
    int id;
    CRect rect;
  };
  const Place first[] = {{399, CRect(100, 10, 160, 30)}, {903, CRect(170, 10, 220, 22)}, {863, CRect(230, 10, 280, 22)},
                         {864, CRect(330, 10, 380, 22)}, {915, CRect(170, 40, 230, 52)}, {2, CRect(300, 90, 360, 110)}};
  std::vector<std::unique_ptr<CWnd>> controls;
  for (const Place& p : first) {
    controls.push_back(std::make_unique<CWnd>());
    ASSERT_TRUE(controls.back()->Create(L"Button", L"", WS_CHILD | WS_VISIBLE, p.rect, parent, p.id));
  }
  const Check_Places row{Control_Rect(*parent, 399), Control_Rect(*parent, 903), Control_Rect(*parent, 863),
                         Control_Rect(*parent, 864), CRect()};
  const Check_Places column{CRect(), Control_Rect(*parent, 903), Control_Rect(*parent, 915), CRect(),
                            Control_Rect(*parent, 2)};
  struct Case {
    const char* what;
    bool in_row;
    gcad_plot::Output_Type output_type;
    int id;
    CRect expected;
  };
  const Case cases[] = {
      // PDF in a row: the swatch halved, 903 five after it, 863 centred in the gap up to 864 (185 + (145-50+1)/2).
      {"row PDF swatch", true, gcad_plot::Output_Type::Pdf, 399, CRect(100, 10, 130, 30)},
      {"row PDF merge", true, gcad_plot::Output_Type::Pdf, 903, CRect(135, 10, 185, 22)},
      {"row PDF signatures", true, gcad_plot::Output_Type::Pdf, 863, CRect(233, 10, 283, 22)},
      {"row JPG swatch", true, gcad_plot::Output_Type::Jpg, 399, CRect(100, 10, 160, 30)},
      {"row JPG signatures", true, gcad_plot::Output_Type::Jpg, 863, CRect(230, 10, 280, 22)},
      // PDF in a column: gap (90 - 22 - 12 - 12) / 3 = 14 below 903's first place, then one gap more.
      {"column PDF merge", false, gcad_plot::Output_Type::Pdf, 903, CRect(170, 36, 220, 48)},
      {"column PDF signatures", false, gcad_plot::Output_Type::Pdf, 915, CRect(170, 62, 230, 74)},
      {"column PLT signatures", false, gcad_plot::Output_Type::Plt, 915, CRect(170, 10, 230, 22)},
      {"column PNG signatures", false, gcad_plot::Output_Type::Png, 915, CRect(170, 40, 230, 52)},
  };
  for (const Case& c : cases) {
    if (c.in_row)
      Place_Checks_In_Row(*parent, c.output_type, row, 399, 903, 863);
    else
      Place_Checks_In_Column(*parent, c.output_type, column, 903, 915);
    const CRect got = Control_Rect(*parent, c.id);
    EXPECT_EQ(got.left, c.expected.left) << c.what;
    EXPECT_EQ(got.top, c.expected.top) << c.what;
    EXPECT_EQ(got.Width(), c.expected.Width()) << c.what;
    EXPECT_EQ(got.Height(), c.expected.Height()) << c.what;
  }
  for (auto& control : controls) control->DestroyWindow();
}

TEST_F(Output_Options, TypedMarginIsReadOnFocusLossAndTheComboShowsWhatHolds) {
  CComboBox combo;
  Make_Combo(combo);
  int index = 0, margin = 3, unequal = 0;
  Fill_Margin_Combo(combo, index, margin, unequal);
  combo.SetWindowText(L"－12。7 mm");
  EXPECT_TRUE(Margin_Combo_Kill_Focus(combo, index, margin, unequal));
  EXPECT_EQ(margin, -12);
  EXPECT_EQ(index, 22);
  EXPECT_EQ(Item(combo, 22), CString(L" - 12 mm"));
  // 150 is no margin: the old one is shown again.
  combo.SetWindowText(L"150");
  EXPECT_FALSE(Margin_Combo_Kill_Focus(combo, index, margin, unequal));
  EXPECT_EQ(margin, -12);
  EXPECT_EQ(combo.GetCurSel(), 22);
  EXPECT_EQ(combo.GetWindowTextString(), CString(L" - 12 mm"));
  // From the list: the unequal item.
  combo.SetCurSel(0);
  EXPECT_TRUE(Read_Margin_Combo(combo, margin, unequal, true));
  EXPECT_EQ(unequal, 1);
  EXPECT_EQ(margin, -12);
}

TEST_F(Output_Options, StyleComboListsTheStylesAndTheDrawingsOwnStyleComesFirst) {
  const std::vector<CString> styles = Plot_Style_List();
  ASSERT_GE(styles.size(), 3u);
  CComboBox combo;
  ASSERT_TRUE(combo.CWnd::Create(L"ComboBox", L"", WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 120, 200),
                                 gdsw_gcadMainWnd(), 861));
  // The last used style would win in mode 1, but the drawing names a style of its own.
  G_BPlot_Cfg.Default_Style_Mode = 1;
  G_BPlot_Cfg.Last_Plot_Style = styles[1];
  setting.Plot_Style_Table = styles[2];
  setting.Plot_Style_Table.MakeUpper();
  int index = -1;
  Fill_Plot_Style_Combo(combo, index);
  EXPECT_EQ(index, 2);
  ASSERT_EQ(combo.GetCount(), static_cast<int>(styles.size()) + 1);
  CString text;
  combo.GetLBText(0, text);
  EXPECT_EQ(text, CString(L" --默认设置--"));
  combo.GetLBText(3, text);
  EXPECT_EQ(text, L" " + styles[2]);
  setting.Plot_Style_Table = L"gone.ctb";
  Fill_Plot_Style_Combo(combo, index);
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(dialog_test::Told(L"CAD打印样式文件夹下无打印样式文件 !", L"错误提醒"));
}

TEST_F(Output_Options, DefaultStyleDialogStoresTheModeAndTheFixedStyle) {
  const std::vector<CString> styles = Plot_Style_List();
  ASSERT_GE(styles.size(), 3u);
  G_BPlot_Cfg.Default_Style_Mode = 0;
  G_BPlot_Cfg.Default_Style_Name = styles[1];
  // The combo is shut until the fixed mode is chosen; the fixed style is preselected.
  Script(L"@expect 861 \" " + std::wstring(styles[1].GetString()) + L"\"\n@click 875\n@set 861 \" " +
         std::wstring(styles[2].GetString()) + L"\"\n@click 1\n");
  Dlg_PlotSheet_Default d;
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_FALSE(win::Script_Failed()) << Script_Error();
  EXPECT_EQ(G_BPlot_Cfg.Default_Style_Mode, 2);
  EXPECT_EQ(G_BPlot_Cfg.Default_Style_Name, styles[2]);

  // Choose_Default_Style: Cancel keeps the previous index; OK in the last-used mode finds the last style.
  int index = -5;
  Script(L"@click 2\n");
  Choose_Default_Style(index, 4);
  EXPECT_EQ(index, 4);
  G_BPlot_Cfg.Last_Plot_Style = styles[0];
  Script(L"@click 874\n@click 1\n");
  Choose_Default_Style(index, 4);
  EXPECT_FALSE(win::Script_Failed()) << Script_Error();
  EXPECT_EQ(G_BPlot_Cfg.Default_Style_Mode, 1);
  EXPECT_EQ(index, 0);
}

}  // namespace
