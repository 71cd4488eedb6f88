/*
 * Runs the nine-cell position picker modally and checks its layout, painting and results. Each
 * test queues a script line before DoModal, because that input is what ends the modal loop. The
 * probe subclass copies item records and pixels while the dialog initialises, so the tests can
 * compare them after DoModal has returned. The fixture resets the UI and script state around each
 * test.
 */
#include "foundations/pos_picker.h"

#include <gtest/gtest.h>

#include "mfc/ui_host.h"
#include "support/script.h"
#include "win/script_input.h"
#include "win/unicode.h"

namespace {

using test_support::Script;

class Pos_Picker : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Reset();
    win::Script_Reset();
  }
  void TearDown() override { ui::Reset(); }
};

// Cells: title bar y 1..21, grid from y 22 in cells of 30 pixels from x 1.
class Probe : public Dlg_Pos_Select {
 public:
  std::vector<Picker_Item> items;
  int width = 0, height = 0;
  COLORREF corner_block = 0, corner_block_edge = 0, small_block = 0, small_block_outside = 0, word = 0;
  // Set before DoModal: OnInitDialog reads it once.
  bool hover_centre = false;

 protected:
  BOOL OnInitDialog() override {
    const BOOL r = Dlg_Pos_Select::OnInitDialog();
    ShowWindow(SW_SHOW);
    items = Item_Records();
    width = Width;
    height = Height;
    // Code 3 sits bottom right: x 61..91, y 82..112, centre (76, 97); its block runs left and down 10 x 6.
    corner_block = ui::Client_Pixel(m_hWnd, 68, 100);
    // 9 pixels left and 5 down from the centre: a block at 70 % (7 x 4) would not reach it, so
    // black here proves full size.
    corner_block_edge = ui::Client_Pixel(m_hWnd, 67, 102);
    // Code 1 sits bottom left: centre (16, 97); grey at 70 %: 7 x 4 to the right and down.
    small_block = ui::Client_Pixel(m_hWnd, 21, 99);
    // 8 right and 5 down: inside a full 10 x 6 block but outside 7 x 4.
    small_block_outside = ui::Client_Pixel(m_hWnd, 24, 102);
    if (hover_centre) {
      SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(46, 67));
      // Both loops stop at the first pure red pixel; without one, word keeps the last colour read
      // and the test's comparison fails.
      for (int x = 36; x <= 56 && word != RGB(255, 0, 0); ++x)
        for (int y = 58; y <= 76 && word != RGB(255, 0, 0); ++y) word = ui::Client_Pixel(m_hWnd, x, y);
    }
    return r;
  }
};

TEST_F(Pos_Picker, LaysOutNineCellsAndPaintsTheChosenBlockFull) {
  Probe d;
  d.Title = L"选择文字位置";
  d.Current = 3;
  Script(L"@key Esc\n");
  EXPECT_EQ(d.DoModal(), IDCANCEL);
  EXPECT_EQ(d.width, 94);
  EXPECT_EQ(d.height, 115);
  ASSERT_EQ(d.items.size(), 9u);
  EXPECT_EQ(d.items[0].left, 31);
  EXPECT_EQ(d.items[0].top, 52);
  EXPECT_EQ(d.items[0].width, 30);
  EXPECT_EQ(d.items[3].left, 61);
  EXPECT_EQ(d.items[3].top, 82);
  EXPECT_TRUE(d.items[3].selected);
  EXPECT_EQ(d.corner_block, RGB(0, 0, 0));
  EXPECT_EQ(d.corner_block_edge, RGB(0, 0, 0));
  EXPECT_EQ(d.small_block, RGB(100, 100, 100));
  EXPECT_NE(d.small_block_outside, RGB(100, 100, 100));
}

TEST_F(Pos_Picker, TheCentreCellTurnsRedUnderTheMouseAndAClickChoosesNoText) {
  Probe d;
  d.Title = L"选择文字位置";
  d.Current = 3;
  d.hover_centre = true;
  // The middle cell spans x 31..61, y 52..82, so its centre (46, 67) picks code 0 over the preset
  // 3.
  Script(L"@lclick 46 67\n");
  EXPECT_EQ(d.DoModal(), IDOK) << win::Wide_To_Utf8(win::Script_Failure());
  EXPECT_EQ(d.word, RGB(255, 0, 0));
  EXPECT_EQ(d.Current, 0);
}

TEST_F(Pos_Picker, EnterWithoutAChoiceKeepsTheCallersPosition) {
  Dlg_Pos_Select d;
  d.Title = L"选择文字位置";
  // Unlike the option picker, Enter with -1 still returns IDOK, so callers must check Current too.
  d.Current = -1;
  Script(L"@key Enter\n");
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_EQ(d.Current, -1);
  Dlg_Pos_Select kept;
  kept.Current = 5;
  Script(L"@key Enter\n");
  EXPECT_EQ(kept.DoModal(), IDOK);
  EXPECT_EQ(kept.Current, 5);
  EXPECT_EQ(Position_Name(5), CString(L"上 中"));
  EXPECT_EQ(Position_Name(0), CString(L"不生成"));
}

}  // namespace
