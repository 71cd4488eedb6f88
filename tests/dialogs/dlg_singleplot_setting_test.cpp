// The settings dialog of single-sheet plotting: what each output format enables, the scale checks, the swatch,
// and the plot settings it leaves the engine pointing at.
#include "dialogs/dlg_singleplot_setting.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/bplot_cfg.h"
#include "core/plot_setting.h"
#include "dialog_script.h"
#include "foundations/document_lock.h"
#include "gcad/host_services.h"
#include "gcad/plot/host/host_plot_files.h"
#include "support/host_session.h"
#include "win/vfs.h"

namespace {

using dialog_test::Script;
using dialog_test::Script_Error;

// What the user sees as the close button is pressed.
class Probe : public Dlg_SinglePlot_Setting {
 public:
  bool choose_enabled = false, scale_enabled = false, signatures_shown = false, blocks_shown = false;
  CString scale_text;
  bool auto_detect = false;
  int label_width = 0, label_text_width = 0;  // label 881, "打印比例 1mm ＝", in the dialog's font

 protected:
  BOOL OnInitDialog() override {
    const BOOL result = Dlg_SinglePlot_Setting::OnInitDialog();
    if (auto_detect) {
      Auto_Detect = 1;
      Scale = 0;
      UpdateData(FALSE);
      On_Auto_Detect();
    }
    return result;
  }
  void OnOK() override {
    choose_enabled = GetDlgItem(913)->IsWindowEnabled() != FALSE;
    scale_enabled = GetDlgItem(878)->IsWindowEnabled() != FALSE;
    signatures_shown = GetDlgItem(915)->IsWindowVisible() != FALSE;
    blocks_shown = GetDlgItem(916)->IsWindowVisible() != FALSE;
    GetDlgItem(878)->GetWindowText(scale_text);
    CWnd* label = GetDlgItem(881);
    CRect client;
    label->GetClientRect(&client);
    label_width = client.Width();
    CString text;
    label->GetWindowText(text);
    CClientDC dc(label);
    CFont* old_font = dc.SelectObject(label->GetFont());
    label_text_width = dc.GetTextExtent(text).cx;
    dc.SelectObject(old_font);
    Dlg_SinglePlot_Setting::OnOK();
  }
};

class Single_Plot_Setting : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Reset();
    win::Transcript_Clear();
    G_Dwg_Plot_Setting = &engine_setting;
    std::wstring failed;
    ASSERT_TRUE(gcad_plot::Install_Host_Plot_Files(gcad_host::Install_Folder(), failed));
    // The drawing outlives a test: each starts from the default record.
    Document_Lock lock;
    DWG_PLOT_SETTING().Save_To_Drawing();
  }
  void TearDown() override {
    G_Dwg_Plot_Setting = saved_setting;
    G_BPlot_Cfg = saved_cfg;
    ui::Reset();
  }
  static DWG_PLOT_SETTING Stored() {
    DWG_PLOT_SETTING stored;
    stored.Load_From_Drawing();
    return stored;
  }

  test_support::Host_Session session;
  DWG_PLOT_SETTING engine_setting;
  DWG_PLOT_SETTING* saved_setting = G_Dwg_Plot_Setting;
  BPlot_Cfg saved_cfg = G_BPlot_Cfg;
};

TEST_F(Single_Plot_Setting, EachFormatEnablesItsControls) {
  struct Case {
    int format;
    bool choose, scale, signatures, blocks;
  };
  const Case cases[] = {
      {0, true, true, true, false},  {1, true, true, true, false},  {2, true, true, true, false},
      {3, true, true, true, false},  {4, false, true, true, false}, {5, false, true, true, false},
      {6, true, false, false, true},
  };
  for (const Case& c : cases) {
    Probe d;
    Script(L"@set 862 " + std::to_wstring(c.format) + L"\n@click 1\n");
    EXPECT_EQ(d.DoModal(), IDOK) << c.format;
    EXPECT_FALSE(win::Script_Failed()) << Script_Error();
    EXPECT_EQ(d.choose_enabled, c.choose) << c.format;
    EXPECT_EQ(d.scale_enabled, c.scale) << c.format;
    EXPECT_EQ(d.signatures_shown, c.signatures) << c.format;
    EXPECT_EQ(d.blocks_shown, c.blocks) << c.format;
    EXPECT_EQ(static_cast<int>(Stored().Output_Type), c.format);
  }
}

// DWG plots no scale: 0 becomes 1, shown disabled, and the dialog closes without a word.
// The scale label is drawn whole, its "＝" included.
TEST_F(Single_Plot_Setting, TheScaleLabelFitsItsText) {
  Probe d;
  Script(L"@click 1\n");
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_GT(d.label_text_width, 0);
  EXPECT_LE(d.label_text_width, d.label_width);
}

TEST_F(Single_Plot_Setting, DwgTakesScaleOneForZeroAndClosesQuietly) {
  Probe d;
  Script(L"@set 878 0\n@set 862 6\n@click 1\n");
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_FALSE(win::Script_Failed()) << Script_Error();
  EXPECT_EQ(d.scale_text, CString(L"1"));
  EXPECT_FALSE(d.scale_enabled);
  EXPECT_EQ(win::Transcript_Text().find(L"[消息框 "), std::wstring::npos);
  EXPECT_EQ(Stored().Default_Scale, 1.0);
}

// A scale of 0 is refused while it is typed; with auto-detect on it is neither asked about nor stored.
TEST_F(Single_Plot_Setting, ScaleZeroIsRefusedUnlessAutoDetectIsOn) {
  {
    Probe d;
    Script(L"@set 878 0\n@click 1\n@answer ok\n@set 878 50\n@click 1\n");
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_FALSE(win::Script_Failed()) << Script_Error();
    EXPECT_TRUE(dialog_test::Told(L"打印比例应大于 0 !"));
    EXPECT_EQ(Stored().Default_Scale, 50.0);
  }
  win::Transcript_Clear();
  Probe d;
  d.auto_detect = true;
  Script(L"@click 1\n");
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_FALSE(win::Script_Failed()) << Script_Error();
  EXPECT_FALSE(d.scale_enabled);
  EXPECT_EQ(win::Transcript_Text().find(L"[消息框 "), std::wstring::npos);
  EXPECT_EQ(Stored().Default_Scale, 50.0);
}

// Closing by Esc saves as the close button does; the engine reads the record it read before the dialog.
TEST_F(Single_Plot_Setting, EscSavesAndTheEnginesSettingsArePointedAtAgain) {
  {
    Dlg_SinglePlot_Setting d;
    Script(L"@set 862 6\n@key Esc\n");
    d.DoModal();
    EXPECT_FALSE(win::Script_Failed()) << Script_Error();
  }
  EXPECT_EQ(Stored().Output_Type, gcad_plot::Output_Type::Dwg);
  EXPECT_EQ(G_Dwg_Plot_Setting, &engine_setting);
}

// The swatch takes the chosen colour into the settings; nothing else is written.
TEST_F(Single_Plot_Setting, TheSwatchTakesTheChosenColour) {
  Dlg_SinglePlot_Setting d;
  Script(L"@lclick 237 24\n@colour 10 20 30\n@click 1\n");
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_FALSE(win::Script_Failed()) << Script_Error();
  const DWG_PLOT_SETTING stored = Stored();
  EXPECT_EQ(stored.Background_Red, 10);
  EXPECT_EQ(stored.Background_Green, 20);
  EXPECT_EQ(stored.Background_Blue, 30);
}

}  // namespace
