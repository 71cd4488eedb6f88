// The filter and order dialogs of the batch to paper: what the filter refuses and where it leaves the user, how
// the mouse chooses an order picture, and that Cancel hands back nothing.
#include "dialogs/dlg_filter_order.h"

#include <gtest/gtest.h>

#include <vector>

#include "dialog_script.h"
#include "support/host_session.h"

namespace {

using dialog_test::Ok_Probe;
using dialog_test::Script;
using dialog_test::Script_Error;
using dialog_test::Told;

// Told searches the whole transcript, so it is emptied before each test; a box left by an earlier
// test would otherwise count.
class Filter_Order_Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Reset();
    win::Transcript_Clear();
  }
  void TearDown() override { ui::Reset(); }
  test_support::Host_Session session;
};

TEST_F(Filter_Order_Dialogs, FilterTakesZeroToThirtyAndRefusesTheRestWithItsTextSelected) {
  for (const wchar_t* refused : {L"30.5", L"-1"}) {
    // Without this, the box raised for 30.5 would also satisfy the Told check for -1.
    win::Transcript_Clear();
    Ok_Probe<Dlg_Filter> d;
    d.Filter_Percent = 5;
    // A refusal keeps the dialog open, so one script can answer the box, enter 30, the upper limit
    // itself, and press OK again.
    Script(L"@expect 879 5\n@set 879 " + std::wstring(refused) + L"\n@click 1\n@answer ok\n@set 879 30\n@click 1\n");
    EXPECT_EQ(d.DoModal(), IDOK) << refused;
    EXPECT_FALSE(win::Script_Failed()) << Script_Error();
    EXPECT_TRUE(Told(L"过滤比例应在 0 ~ 30 % 之间 !")) << win::Wide_To_Utf8(win::Transcript_Text());
    ASSERT_EQ(d.after_ok.size(), 2u);
    EXPECT_EQ(d.after_ok[0].control, 879);
    EXPECT_EQ(d.after_ok[0].first, 0);
    // The selection ends at 10 for both texts, although 30.5 has four characters and -1 has two,
    // so this number does not follow the text length.
    EXPECT_EQ(d.after_ok[0].last, 10);
    EXPECT_EQ(d.caption, CString(L"修改图纸过滤系数"));
    EXPECT_DOUBLE_EQ(d.Filter_Percent, 30);
  }
  // Zero is the lower limit and passes at the first OK, so the script has no answer line.
  Dlg_Filter zero;
  zero.Filter_Percent = 12;
  Script(L"@set 879 0\n@click 1\n");
  EXPECT_EQ(zero.DoModal(), IDOK);
  EXPECT_DOUBLE_EQ(zero.Filter_Percent, 0);
}

TEST_F(Filter_Order_Dialogs, CancelHandsBackNothing) {
  Dlg_Filter filter;
  filter.Filter_Percent = 7;
  // 20 would be accepted by OK, so only Cancel explains that 7 survives.
  Script(L"@set 879 20\n@click 2\n");
  EXPECT_EQ(filter.DoModal(), IDCANCEL);
  EXPECT_DOUBLE_EQ(filter.Filter_Percent, 7);

  Dlg_SortType sort;
  sort.Order_Picture = 4;
  Script(L"@mouse 30 16\n@click 2\n");
  EXPECT_EQ(sort.DoModal(), IDCANCEL);
  EXPECT_FALSE(win::Script_Failed()) << Script_Error();
}

TEST_F(Filter_Order_Dialogs, OrderClicksStepThePictureAndTheTopStripChoosesOneToNine) {
  class Probe : public Dlg_SortType {
   public:
    CRect picture;
    CString caption;

   protected:
    BOOL OnInitDialog() override {
      // The base class runs first so that the picture is measured as the user gets it, then
      // converted to the client coordinates used by the mouse lines.
      const BOOL r = Dlg_SortType::OnInitDialog();
      GetDlgItem(215)->GetWindowRect(&picture);
      ScreenToClient(&picture);
      GetWindowText(caption);
      return r;
    }
  };
  Probe measure;
  Script(L"@click 2\n");
  measure.DoModal();
  EXPECT_EQ(measure.caption, CString(L"选择打印顺序"));
  const CRect r = measure.picture;
  ASSERT_GT(r.Width(), 40);
  const int band_y = r.CenterPoint().y, left_x = r.left + 10, right_x = r.right - 10;
  // Nine cells share the width less 4 pixels at each side. The fraction is kept so that rounding
  // does not add up along the strip: width 100 gives 10.22, and the ninth point is left + 4 + 86.
  const double cell = (r.Width() - 8) / 9.0;
  auto line = [](const wchar_t* verb, int x, int y) {
    return std::wstring(L"@") + verb + L" " + std::to_wstring(x) + L" " + std::to_wstring(y) + L"\n";
  };
  struct Case {
    int start;
    std::wstring actions;
    int picture;
  };
  // Every start differs from the expected picture, so input without effect fails the case. A move
  // over the strip is enough to choose; a click in the band steps by one and wraps between 1 and
  // 9.
  std::vector<Case> cases = {
      {1, line(L"lclick", left_x, band_y), 9},
      {9, line(L"lclick", right_x, band_y), 1},
      // Just right of the left edge plus 4 already chooses picture 1.
      {5, line(L"mouse", r.left + 5, r.top + 5), 1},
  };
  // Along the strip from left to right: pictures 1 to 9.
  for (int p = 1; p <= 9; ++p)
    cases.push_back(
        {p == 1 ? 9 : 1, line(L"mouse", r.left + 4 + static_cast<int>(cell * (p - 1) + cell / 2), r.top + 5), p});
  for (const Case& c : cases) {
    Dlg_SortType d;
    d.Order_Picture = c.start;
    Script(c.actions + L"@click 1\n");
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_FALSE(win::Script_Failed()) << Script_Error();
    EXPECT_EQ(d.Order_Picture, c.picture) << "from " << c.start << ": " << win::Wide_To_Utf8(c.actions);
  }
}

}  // namespace
