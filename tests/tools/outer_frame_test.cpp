// The outer frame's rectangle rule and its settings dialog.
#include "tools/outer_frame.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/bplot_cfg.h"
#include "mfc/ui_host.h"
#include "support/host_session.h"
#include "support/script.h"
#include "win/script_input.h"
#include "win/unicode.h"

namespace {

// The box first grows on all four sides, by the offset in mode 1 or by a percentage of the shorter
// side in mode 2. Normalising then lengthens one side about its middle and shortens none. A 100 x
// 50 box is longer than 1:1.414, so its height grows to 70.7; a 100 x 80 box is too square, so its
// width grows to 113.1. The last case grows by 5 to 110 x 60, then to a height of 77.8.
TEST(Outer_Frame_Box, EnlargesByModeAndLengthensOneSideToOneToRootTwo) {
  const double r = std::sqrt(2.0);
  struct Case {
    Outer_Box box;
    int mode;
    double offset, percent;
    int normalise;
    Outer_Box expected;
  };
  const Case cases[] = {
      {{0, 0, 100, 50}, 0, 7, 5, 0, {0, 0, 100, 50}},  // mode 0 ignores both sizes
      {{0, 0, 100, 50}, 1, 7, 5, 0, {-7, -7, 107, 57}},
      {{0, 0, 100, 50}, 2, 7, 5, 0, {-2.5, -2.5, 102.5, 52.5}},             // 5 % of the shorter side
      {{0, 0, 100, 50}, 1, -5, 5, 0, {5, 5, 95, 45}},                       // negative shrinks
      {{0, 0, 100, 50}, 0, 0, 5, 1, {0, 25 - 50 / r, 100, 25 + 50 / r}},    // landscape, height grows
      {{0, 0, 100, 80}, 0, 0, 5, 1, {50 - 40 * r, 0, 50 + 40 * r, 80}},     // landscape, width grows
      {{0, 0, 50, 100}, 0, 0, 5, 1, {25 - 50 / r, 0, 25 + 50 / r, 100}},    // portrait, width grows
      {{0, 0, 80, 100}, 0, 0, 5, 1, {0, 50 - 40 * r, 80, 50 + 40 * r}},     // portrait, height grows
      {{0, 0, 60, 60}, 0, 0, 5, 1, {30 - 30 * r, 0, 30 + 30 * r, 60}},      // a square turns landscape
      {{0, 0, 100, 50}, 2, 0, 10, 1, {-5, 25 - 55 / r, 105, 25 + 55 / r}},  // enlarged first, then normalised
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const Outer_Box got = Outer_Frame_Box(c.box, c.mode, c.offset, c.percent, c.normalise);
    EXPECT_NEAR(got.X1, c.expected.X1, 1e-9) << i;
    EXPECT_NEAR(got.Y1, c.expected.Y1, 1e-9) << i;
    EXPECT_NEAR(got.X2, c.expected.X2, 1e-9) << i;
    EXPECT_NEAR(got.Y2, c.expected.Y2, 1e-9) << i;
  }
}

// What the dialog shows when it closes: the radio checked and whether the edits can be typed in.
class Probe : public Dlg_Rec_Setting {
 public:
  int checked = -1;
  bool offset_enabled = true, percent_enabled = true;

 protected:
  // Reads the controls before the base class closes the dialog; once DoModal has returned there is
  // no window left to ask.
  void OnCancel() override {
    // The three radio buttons follow the modes: 928 is mode 0, 929 mode 1 and 930 mode 2.
    for (int id = 928; id <= 930; ++id)
      if (IsDlgButtonChecked(id) == BST_CHECKED) checked = id;
    offset_enabled = GetDlgItem(202)->IsWindowEnabled();
    percent_enabled = GetDlgItem(203)->IsWindowEnabled();
    Dlg_Rec_Setting::OnCancel();
  }
};

class Outer_Frame_Setting : public ::testing::Test {
 protected:
  void SetUp() override { ui::Reset(); }
  void TearDown() override {
    // The copy was taken when the fixture was built, before the test body could change the
    // settings.
    G_BPlot_Cfg = saved;
    ui::Reset();
  }
  int Run(Dlg_Rec_Setting& dialog, const wchar_t* script) {
    // The script must be waiting before DoModal starts, and it has to end with a click that closes
    // the dialog.
    test_support::Script(script);
    const int result = static_cast<int>(dialog.DoModal());
    EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
    return result;
  }
  test_support::Host_Session session;
  BPlot_Cfg saved = G_BPlot_Cfg;
};

TEST_F(Outer_Frame_Setting, AZeroEnlargementStoresModeZeroAndTheDialogReopensOnIt) {
  // Starting from mode 2 shows that the 0 found later was stored by the dialog and not left from
  // before.
  G_BPlot_Cfg.Outer_Frame_Mode = 2;
  Dlg_Rec_Setting first;
  // 929 chooses mode 1, but an offset of 0 enlarges nothing, so OK stores mode 0 instead.
  EXPECT_EQ(Run(first, L"@click 929\n@set 202 0\n@set 942 1\n@click 1\n"), IDOK);
  EXPECT_EQ(G_BPlot_Cfg.Outer_Frame_Mode, 0);
  EXPECT_EQ(G_BPlot_Cfg.Outer_Frame_Normalise, 1);
  Probe second;
  EXPECT_EQ(Run(second, L"@click 2\n"), IDCANCEL);
  EXPECT_EQ(second.checked, 928);
  EXPECT_FALSE(second.offset_enabled);
  EXPECT_FALSE(second.percent_enabled);
}

TEST_F(Outer_Frame_Setting, OkStoresTheFourValuesAndCancelNothing) {
  Dlg_Rec_Setting dialog;
  EXPECT_EQ(Run(dialog, L"@click 930\n@set 203 12.5\n@click 1\n"), IDOK);
  EXPECT_EQ(G_BPlot_Cfg.Outer_Frame_Mode, 2);
  EXPECT_DOUBLE_EQ(G_BPlot_Cfg.Outer_Frame_Percent, 12.5);
  Probe probe;
  EXPECT_EQ(Run(probe, L"@click 929\n@set 202 3\n@click 2\n"), IDCANCEL);
  // Clicking 929 switches the edits at once, without OK: the offset can be typed in and the
  // percentage cannot.
  EXPECT_EQ(probe.checked, 929);
  EXPECT_TRUE(probe.offset_enabled);
  EXPECT_FALSE(probe.percent_enabled);
  // The mode stays as the first dialog stored it, and the offset of 3 typed before the cancel is
  // dropped.
  EXPECT_EQ(G_BPlot_Cfg.Outer_Frame_Mode, 2);
  EXPECT_DOUBLE_EQ(G_BPlot_Cfg.Outer_Frame_Offset, 0);
}

}  // namespace
