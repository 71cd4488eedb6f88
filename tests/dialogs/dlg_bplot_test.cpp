// The older batch dialog to paper: what it opens with, OK's checks in their order, the printer and paper
// labels around the host's page setup, the name list and its picks, and the order picture's bottom strip.
#include "dialogs/dlg_bplot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialog_script.h"
#include "foundations/document_lock.h"
#include "frames/frame_drawing.h"
#include "gcad/host_services.h"
#include "gcad/plot/host/host_plot_files.h"
#include "gcad/plot/host/plot_command.h"
#include "plot/page_setup.h"
#include "support/host_session.h"

namespace {

using dialog_test::Script;
using dialog_test::Script_Error;
using frames_test::Model;

// What the user sees when the dialog opens and when OK is pressed.
class Probe : public Dlg_BPlot {
 public:
  bool blocks_radio_enabled = true;
  CRect picture;
  std::vector<CString> items;
  CString printer, paper;

 protected:
  BOOL OnInitDialog() override {
    const BOOL r = Dlg_BPlot::OnInitDialog();
    blocks_radio_enabled = GetDlgItem(641)->IsWindowEnabled() != FALSE;
    GetDlgItem(215)->GetWindowRect(&picture);
    ScreenToClient(&picture);
    return r;
  }
  void OnOK() override {
    items.clear();
    for (int i = 0; i < Name_List.GetCount(); ++i) {
      CString text;
      Name_List.GetText(i, text);
      items.push_back(text);
    }
    GetDlgItemText(860, printer);
    GetDlgItemText(861, paper);
    Dlg_BPlot::OnOK();
  }
};

bool Alerted(const std::wstring& text) {
  return win::Transcript_Text().find(L"[消息框 GstarCAD] " + text) != std::wstring::npos;
}

class Old_Batch_Dialog : public ::testing::Test {
 protected:
  test_support::Host_Session host;

  void SetUp() override {
    ui::Reset();
    frames_test::New_Drawing();
    std::wstring failed;
    ASSERT_TRUE(gcad_plot::Install_Host_Plot_Files(gcad_host::Install_Folder(), failed));
    gcad_plot::Register_Plot_Commands();
    win::Transcript_Clear();
  }
  void TearDown() override {
    frames_test::End_Drawing();
    ui::Reset();
  }
  static void Set_Layout(const wchar_t* device, const wchar_t* paper) {
    Document_Lock lock;
    Page_Setup setup;
    ASSERT_TRUE(setup.Set_Device(device));
    ASSERT_TRUE(setup.Set_Canonical_Media(paper));
  }
  static constexpr const wchar_t* kA3 = L"ISO_A3_(297.00_x_420.00_MM)";
  // A block drawn as a rectangle, so that a window takes its references.
  static GcDbObjectId Drawn_Block(const wchar_t* name) {
    const GcDbObjectId block = frames_test::Block(name);
    frames_test::Rect(block, 0, 0, 100, 50);
    return block;
  }
};

TEST_F(Old_Batch_Dialog, WithoutBlocksModeZeroBecomesTheLayerModeAndItsRadioIsDisabled) {
  KPLOT_SETTING2 stored;
  ASSERT_TRUE(stored.Write(0));
  Probe d;
  Script(L"@click 2\n");
  EXPECT_EQ(d.DoModal(), IDCANCEL);
  EXPECT_FALSE(d.blocks_radio_enabled);
  EXPECT_EQ(d.Frame_Mode, 1);
}

// The checks stop at the first that fails, in their order: no chosen block, no paper, no printer, copies.
TEST_F(Old_Batch_Dialog, OkRefusesInOrderWithHostAlertsAndTheLabelsShowTheLayout) {
  frames_test::Insert(Model(), Drawn_Block(L"TK"), 0, 0);
  {
    Probe d;
    Script(L"@click 1\n@answer ok\n@click 643\n@click 1\n@answer ok\n@click 2\n");
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_FALSE(win::Script_Failed()) << Script_Error();
    EXPECT_TRUE(Alerted(L"未选择图块 !"));
    EXPECT_TRUE(Alerted(L"未选择纸张，请点击<打印设置>按钮设置 !"));
  }
  Set_Layout(L"无", kA3);
  {
    win::Transcript_Clear();
    Probe d;
    Script(
        L"@click 643\n@expect 860 \"打印机:  未选择打印机\"\n@expect 861 \"纸张:  ISO A3 (297.00 x 420.00 毫米)\"\n"
        L"@click 1\n@answer ok\n@click 2\n");
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_FALSE(win::Script_Failed()) << Script_Error();
    EXPECT_TRUE(Alerted(L"未选择打印机，请点击<打印设置>按钮设置 !"));
    EXPECT_FALSE(Alerted(L"未选择纸张，请点击<打印设置>按钮设置 !"));
  }
  Set_Layout(L"Office Laser 400.pc3", kA3);
  {
    win::Transcript_Clear();
    Probe d;
    Script(L"@click 643\n@set 264 0\n@click 1\n@answer ok\n@click 2\n");
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_FALSE(win::Script_Failed()) << Script_Error();
    EXPECT_TRUE(Alerted(L"打印份数不能小于 1 !"));
  }
  {
    Probe d;
    Script(L"@click 643\n@set 264 0\n@click 650\n@click 1\n");
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_FALSE(win::Script_Failed()) << Script_Error();
    EXPECT_EQ(d.Record.Copies, 1);
    EXPECT_EQ(d.Record.Plot_To_Plt, 1);
    EXPECT_EQ(d.printer, CString(L"打印机:  Office Laser 400.pc3"));
  }
}

TEST_F(Old_Batch_Dialog, ThePageSetupSetsTheLabelsAndACancelKeepsWhatTheLayoutHad) {
  Set_Layout(L"Office Laser 400.pc3", kA3);
  Probe d;
  Script(
      L"@click 643\n@click 649\n@pagesetup cancel\n@expect 860 \"打印机:  Office Laser 400.pc3\"\n"
      L"@click 649\n@pagesetup \"Plan Printer 600\" A4\n@expect 860 \"打印机:  Plan Printer 600\"\n"
      L"@expect 861 \"纸张:  A4 (210 x 297 毫米)\"\n@click 1\n");
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_FALSE(win::Script_Failed()) << Script_Error();
  EXPECT_EQ(d.paper, CString(L"纸张:  A4 (210 x 297 毫米)"));
}

// Two references of one block picked give one chosen name; a click on a chosen name unmarks it where it stands.
TEST_F(Old_Batch_Dialog, PickedBlocksAreChosenOnceAndAClickTogglesANameInPlace) {
  const GcDbObjectId tk = Drawn_Block(L"TK");
  frames_test::Insert(Model(), tk, 0, 0);
  frames_test::Insert(Model(), tk, 1000, 0);
  frames_test::Insert(Model(), Drawn_Block(L"A"), 5000, 0);
  Set_Layout(L"Office Laser 400.pc3", kA3);
  Probe d;
  Script(L"@click 641\n@click 647\n@window -10 -10 2000 100\n\n@set 1164 0\n@set 1164 1\n@click 1\n");
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_FALSE(win::Script_Failed()) << Script_Error();
  // After the pick the list was refilled chosen first: TK, A. Then TK was unmarked and A marked, in place.
  EXPECT_EQ(d.items, (std::vector<CString>{L"    TK", L"  √A"}));
  EXPECT_EQ(d.Record.Chosen_Blocks, (std::vector<CString>{L"A"}));
}

TEST_F(Old_Batch_Dialog, ThePickWithNothingSelectedKeepsTheChosenNamesAndSaysSo) {
  frames_test::Insert(Model(), Drawn_Block(L"TK"), 0, 0);
  Set_Layout(L"Office Laser 400.pc3", kA3);
  Probe d;
  Script(L"@click 641\n@set 1164 0\n@click 647\n\n@answer ok\n@click 1\n");
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_FALSE(win::Script_Failed()) << Script_Error();
  EXPECT_TRUE(Alerted(L"未选择到图块 !"));
  EXPECT_EQ(d.Record.Chosen_Blocks, (std::vector<CString>{L"TK"}));
}

TEST_F(Old_Batch_Dialog, TheBottomStripOfTheOrderPictureChoosesOneToNineFromLeftToRight) {
  Probe measure;
  Script(L"@click 2\n");
  measure.DoModal();
  const CRect r = measure.picture;
  ASSERT_GT(r.Width(), 40);
  const int cell = (r.Width() - 8) / 9;
  // Moving from the left along the strip: the picture under the last move is the current one.
  for (int k = 1; k <= 9; ++k) {
    Probe d;
    std::wstring script;
    for (int j = 0; j < k; ++j)
      script +=
          L"@mouse " + std::to_wstring(r.left + 4 + cell * j + cell / 2) + L" " + std::to_wstring(r.bottom - 3) + L"\n";
    Script(script + L"@click 2\n");
    d.DoModal();
    EXPECT_FALSE(win::Script_Failed()) << Script_Error();
    EXPECT_EQ(d.Order_Picture, k);
  }
  // A click in the band steps; the top edge chooses nothing.
  Probe d;
  Script(L"@lclick " + std::to_wstring(r.right - 10) + L" " + std::to_wstring(r.CenterPoint().y) + L"\n@mouse " +
         std::to_wstring(r.right - 10) + L" " + std::to_wstring(r.top + 2) + L"\n@click 2\n");
  d.DoModal();
  EXPECT_EQ(d.Order_Picture, 2);
}

}  // namespace
