// The unequal margins dialog: reading four numbers, the labels, and the previews.
#include "dialogs/dlg_unequal_edge.h"

#include <gtest/gtest.h>

#include "dialog_script.h"
#include "support/host_session.h"

namespace {

using dialog_test::Script;
using dialog_test::Script_Error;

// Checks how margins typed as free text become numbers, labels and a drawn preview. The parser
// turns one text into four integers; the dialog applies this to its two edits, whose results fill
// Margins 0 to 3 and 4 to 7. The last test skips typing, sets Margins directly and samples pixels
// of both previews while the dialog is opening.
TEST(Parse_Four_Numbers_Test, TakesUpToFourDigitRunsAndDropsSignsAndPoints) {
  struct Case {
    const wchar_t* text;
    std::array<int, 4> numbers;
  };
  // Any character that is not a digit ends a run, so "+6.5" gives 6 and 5. Missing numbers become
  // 0, a fifth is dropped, and a run too long for an int stops at 2147483647.
  const Case cases[] = {
      {L"5,,7 x 3", {5, 7, 3, 0}},
      {L" 2 2 10 2 ", {2, 2, 10, 2}},
      {L"-4 +6.5", {4, 6, 5, 0}},
      {L"1 2 3 4 5", {1, 2, 3, 4}},
      {L"", {0, 0, 0, 0}},
      {L"mm", {0, 0, 0, 0}},
      {L"99999999999 1", {2147483647, 1, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse_Four_Numbers(c.text), c.numbers) << win::Wide_To_Utf8(c.text);
}

class Unequal_Edge_Dialog : public ::testing::Test {
 protected:
  void SetUp() override { ui::Reset(); }
  void TearDown() override { ui::Reset(); }
  test_support::Host_Session session;
};

TEST_F(Unequal_Edge_Dialog, TypedMarginsFillTheLabelsAndComeBackOnOk) {
  Dlg_Unequal_Edge d;
  // The labels follow as soon as a text is set, before OK. In "5,,7 x 3" the third number 3 goes
  // to label 901, and the absent fourth shows as 0 in 902.
  Script(
      L"@expect 202 \"2 2 10 2\"\n@expect 203 \"10 2 2 2\"\n@expect 901 10\n"
      L"@set 202 \"5,,7 x 3\"\n@expect 229 5\n@expect 230 7\n@expect 901 3\n@expect 902 0\n"
      L"@set 203 \"1 2 3 4\"\n@expect 903 1\n@expect 904 2\n@expect 231 3\n@expect 232 4\n@click 874\n@click 1\n");
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_FALSE(win::Script_Failed()) << Script_Error();
  EXPECT_EQ(d.Mode, 1);
  const int expected[8] = {5, 7, 3, 0, 1, 2, 3, 4};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(d.Margins[k], expected[k]) << k;
}

// The black edge, the grey paper left for the margins, and the blue drawing area inside.
TEST_F(Unequal_Edge_Dialog, PreviewsShowTheMarginsAsGreyBandsAroundTheBlueArea) {
  class Probe : public Dlg_Unequal_Edge {
   public:
    CRect landscape, portrait;
    COLORREF corner = 0, landscape_inside = 0, landscape_top_band = 0, portrait_inside = 0, portrait_left_band = 0;

   protected:
    BOOL OnInitDialog() override {
      const BOOL r = Dlg_Unequal_Edge::OnInitDialog();
      GetDlgItem(977)->GetWindowRect(&landscape);
      ScreenToClient(&landscape);
      GetDlgItem(978)->GetWindowRect(&portrait);
      ScreenToClient(&portrait);
      // A dialog is not yet on screen during OnInitDialog, so it is shown here before its pixels
      // are read.
      ShowWindow(SW_SHOW);
      corner = ui::Client_Pixel(m_hWnd, landscape.left, landscape.top);
      // One pixel in from the corner must already be blue, which holds the black edge to a width
      // of one pixel.
      landscape_inside = ui::Client_Pixel(m_hWnd, landscape.left + 1, landscape.top + 1);
      landscape_top_band = ui::Client_Pixel(m_hWnd, landscape.CenterPoint().x, landscape.top + 2);
      portrait_inside = ui::Client_Pixel(m_hWnd, portrait.CenterPoint().x, portrait.CenterPoint().y);
      portrait_left_band = ui::Client_Pixel(m_hWnd, portrait.left + 2, portrait.CenterPoint().y);
      return r;
    }
  } d;
  // Landscape without margins: blue from edge to edge; portrait with a left margin only.
  const int margins[8] = {0, 0, 0, 0, 0, 0, 8, 0};
  std::copy(std::begin(margins), std::end(margins), d.Margins);
  Script(L"@click 2\n");
  d.DoModal();
  const COLORREF blue = RGB(0, 75, 154), grey = RGB(240, 240, 240);
  EXPECT_EQ(d.corner, RGB(0, 0, 0));
  EXPECT_EQ(d.landscape_inside, blue);
  EXPECT_EQ(d.landscape_top_band, blue);
  EXPECT_EQ(d.portrait_inside, blue);
  EXPECT_EQ(d.portrait_left_band, grey);
}

}  // namespace
