// The file-name, custom paper and scale dialogs: what each refuses, in which order, and where it leaves the user.
#include <gtest/gtest.h>

#include "core/bplot_cfg.h"
#include "dialog_script.h"
#include "dialogs/dlg_file_name.h"
#include "dialogs/dlg_new_paper.h"
#include "dialogs/dlg_scale.h"
#include "support/host_session.h"

namespace {

using dialog_test::Ok_Probe;
using dialog_test::Script;
using dialog_test::Script_Error;
using dialog_test::Told;

// Drives the small input dialogs through bad and good entries and checks the message, the focus
// and the stored result. A refused OK brings up a box that the script must answer, and the dialog
// then stays open for further actions. Ok_Probe adds one entry to after_ok for each press of OK,
// with the focused control and its selection, so the entry count also tells how often OK was
// pressed. Loops clear the transcript before each case, or Told could find a message left by an
// earlier one. The global settings are put back afterwards because the paper dialog remembers its
// size there.
class Small_Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Reset();
    win::Transcript_Clear();
  }
  void TearDown() override {
    G_BPlot_Cfg = saved;
    ui::Reset();
  }
  test_support::Host_Session session;
  BPlot_Cfg saved = G_BPlot_Cfg;
};

// Three spaces count as an empty name. The first entry belongs to the refused press and shows the
// focus back on the edit with a selection from 0 to 20; the second press is accepted and stores "
// A-1 " without its outer spaces.
TEST_F(Small_Dialogs, FileNameRefusesABlankNameStaysOpenAndKeepsTheTrimmedOne) {
  Ok_Probe<Dlg_FileName> d;
  d.File_Name = L"Plan01";
  Script(L"@expect 202 Plan01\n@set 202 \"   \"\n@click 1\n@answer ok\n@set 202 \"  A-1 \"\n@click 1\n");
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_FALSE(win::Script_Failed()) << Script_Error();
  EXPECT_TRUE(Told(L"文件名不能为空 !"));
  ASSERT_EQ(d.after_ok.size(), 2u);
  EXPECT_EQ(d.after_ok[0].control, 202);
  EXPECT_EQ(d.after_ok[0].first, 0);
  EXPECT_EQ(d.after_ok[0].last, 20);
  EXPECT_EQ(d.File_Name, CString(L"A-1"));
}

// Each case types two sides, presses OK and answers the one box that must come; the dialog stays open.
TEST_F(Small_Dialogs, NewPaperChecksBothSidesInOrderAndFocusesTheSideAtFault) {
  struct Case {
    const wchar_t *a, *b;
    const wchar_t* message;
    const wchar_t* answer;
    int focus;
  };
  const wchar_t* const not_positive = L"尺寸应大于 0 !";
  const wchar_t* const too_large = L"尺寸过大，不能超过 5080 mm (即200英寸) !";
  const wchar_t* const too_small = L"尺寸过小，小于50 mm。\n\n是否确认 ？";
  // Side a goes into control 880 and side b into 879. In the first row both are wrong, yet only
  // the sign of 0 is reported, not the size of 6000.
  const Case cases[] = {
      {L"0", L"6000", not_positive, L"ok", 880},  // the sign is checked before the size
      {L"300", L"-2", not_positive, L"ok", 879}, {L"5081", L"300", too_large, L"ok", 880},
      {L"300", L"5081", too_large, L"ok", 879},  {L"30", L"400", too_small, L"no", 880},
      {L"400", L"30", too_small, L"no", 879},
  };
  for (const Case& c : cases) {
    win::Transcript_Clear();
    Ok_Probe<Dlg_New_Paper> d;
    // The closing click on 2 is needed because each case leaves the dialog open, whether after a
    // refusal or after answering no to the small size.
    Script(L"@set 880 " + std::wstring(c.a) + L"\n@set 879 " + c.b + L"\n@click 1\n@answer " + c.answer +
           L"\n@click 2\n");
    EXPECT_EQ(d.DoModal(), IDCANCEL) << c.a << "x" << c.b;
    EXPECT_FALSE(win::Script_Failed()) << Script_Error();
    EXPECT_TRUE(Told(c.message)) << win::Wide_To_Utf8(win::Transcript_Text());
    ASSERT_EQ(d.after_ok.size(), 1u);
    EXPECT_EQ(d.after_ok[0].control, c.focus) << c.a << "x" << c.b;
    EXPECT_EQ(d.after_ok[0].last, 10);
  }
  // None of the cancelled runs has touched the remembered size.
  EXPECT_EQ(G_BPlot_Cfg.Custom_Paper_Long, 841);
  EXPECT_EQ(G_BPlot_Cfg.Custom_Paper_Short, 594);
}

// The dialog's own members keep the fractions, while the settings take the whole part without
// rounding: 30.7 becomes 30 and 400.9 becomes 400. The sides are not sorted either, so the smaller
// one may land in Custom_Paper_Long.
TEST_F(Small_Dialogs, NewPaperConfirmedSmallSizeIsRememberedInWholeMillimetres) {
  Dlg_New_Paper d;
  Script(L"@expect 880 841\n@expect 879 594\n@set 880 30.7\n@set 879 400.9\n@click 1\n@answer yes\n");
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_FALSE(win::Script_Failed()) << Script_Error();
  EXPECT_DOUBLE_EQ(d.Side1, 30.7);
  EXPECT_DOUBLE_EQ(d.Side2, 400.9);
  EXPECT_EQ(G_BPlot_Cfg.Custom_Paper_Long, 30);
  EXPECT_EQ(G_BPlot_Cfg.Custom_Paper_Short, 400);
  // Never opened: the remembered size is already read when the dialog is constructed.
  const Dlg_New_Paper next;
  EXPECT_DOUBLE_EQ(next.Side1, 30);
  EXPECT_DOUBLE_EQ(next.Side2, 400);
}

// 99.999 must appear as 100. The scale -5 is refused, but 0.5 passes, so a value below one is
// valid as long as it is above zero.
TEST_F(Small_Dialogs, ScaleDialogCaptionFollowsTheModeAndRefusesAScaleNotAboveZero) {
  struct Case {
    int mode;
    const wchar_t* caption;
  };
  for (const Case& c : {Case{0, L"修改打印比例"}, Case{1, L"统一修改打印比例"}, Case{2, L"打印比例"}}) {
    win::Transcript_Clear();
    Ok_Probe<Dlg_Sc_Set> d;
    d.Mode = c.mode;
    d.Scale = 99.999;  // shown rounded
    Script(L"@expect 878 100\n@set 878 -5\n@click 1\n@answer ok\n@set 878 0.5\n@click 1\n");
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_FALSE(win::Script_Failed()) << Script_Error();
    EXPECT_EQ(d.caption, CString(c.caption));
    EXPECT_TRUE(Told(L"打印比例应大于 0 !"));
    ASSERT_EQ(d.after_ok.size(), 2u);
    EXPECT_EQ(d.after_ok[0].control, 878);
    EXPECT_EQ(d.after_ok[0].last, 20);
    EXPECT_DOUBLE_EQ(d.Scale, 0.5);
  }
}

TEST_F(Small_Dialogs, DefaultScaleDialogChecksTheScaleOnlyWithoutAutoDetectThenTheFilter) {
  struct Case {
    int auto_detect;
    const wchar_t* script;
    const wchar_t* message;
    int focus;
  };
  // The first row has both values wrong and only the scale is reported. In the third, auto-detect
  // lets the zero scale through, and the filter of -1 is what stops it.
  const Case cases[] = {
      {0, L"@set 878 0\n@set 879 40\n@click 1\n@answer ok\n@click 2\n", L"打印比例应大于 0 !", 878},
      {0, L"@set 878 50\n@set 879 30.5\n@click 1\n@answer ok\n@click 2\n", L"过滤比例应在 0 ~ 30 % 之间 !", 879},
      {1, L"@set 879 -1\n@click 1\n@answer ok\n@click 2\n", L"过滤比例应在 0 ~ 30 % 之间 !", 879},
  };
  for (const Case& c : cases) {
    win::Transcript_Clear();
    Ok_Probe<Dlg_Sc_SetW> d;
    d.Auto_Detect = c.auto_detect;
    d.Default_Scale = 0;
    // The comma operator guarantees that the script is set before DoModal starts.
    EXPECT_EQ((Script(c.script), d.DoModal()), IDCANCEL);
    EXPECT_FALSE(win::Script_Failed()) << Script_Error();
    EXPECT_TRUE(Told(c.message)) << win::Wide_To_Utf8(win::Transcript_Text());
    ASSERT_EQ(d.after_ok.size(), 1u);
    EXPECT_EQ(d.after_ok[0].control, c.focus);
  }
  // With auto-detect on, the scale edit is shut and a zero scale passes; the hidden flag comes back as it went.
  class Enabled_Probe : public Dlg_Sc_SetW {
   public:
    // Starts as true, so the later check for false also proves that the value was really read.
    bool scale_enabled = true;

   protected:
    BOOL OnInitDialog() override {
      const BOOL r = Dlg_Sc_SetW::OnInitDialog();
      scale_enabled = GetDlgItem(878)->IsWindowEnabled() != FALSE;
      return r;
    }
  } accepted;
  accepted.Auto_Detect = 1;
  accepted.Default_Scale = 0;
  // The upper limit itself is accepted: 30 passes where 30.5 was refused.
  Script(L"@set 879 30\n@click 1\n");
  EXPECT_EQ(accepted.DoModal(), IDOK);
  EXPECT_FALSE(win::Script_Failed()) << Script_Error();
  EXPECT_FALSE(accepted.scale_enabled);
  EXPECT_EQ(accepted.Auto_Detect, 1);
  EXPECT_DOUBLE_EQ(accepted.Filter_Percent, 30);
}

}  // namespace
