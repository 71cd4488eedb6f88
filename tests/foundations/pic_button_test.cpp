#include "foundations/pic_button.h"

#include <gtest/gtest.h>

#include "foundations/colour_list_box.h"
#include "mfc/resources.h"
#include "mfc/ui_host.h"
#include "win/script_input.h"
#include "win/unicode.h"

namespace {

const char kScript[] = R"(
320 DIALOGEX 0, 0, 200, 120
STYLE DS_SETFONT | WS_POPUP | WS_CAPTION
CAPTION "按钮"
FONT 9, "宋体"
BEGIN
    PUSHBUTTON      "确定",IDOK,10,10,66,14
    PUSHBUTTON      "",876,100,10,40,40
    PUSHBUTTON      "",877,150,10,40,40
    LISTBOX         1001,10,60,80,50,LBS_OWNERDRAWFIXED | LBS_HASSTRINGS
END
)";
int g_anchor;
const bool kRegistered = ui::Register_Resource_Script(&g_anchor, kScript, sizeof kScript - 1, nullptr, 0);

class Button : public Pic_Button {
 public:
  using Hover_Button::Hover;
  using Hover_Button::Icon_Width;
};

class Host : public CDialog {
 public:
  Host() : CDialog(320) {}
  Button ok, tall;
  Ico_Button icon;
  CColorListBox list;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    ok.SubclassDlgItem(IDOK, this);
    tall.SubclassDlgItem(876, this);
    icon.SubclassDlgItem(877, this);
    list.SubclassDlgItem(1001, this);
    return TRUE;
  }
};

class Pic_Button_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Reset();
    win::Script_Reset();
    ASSERT_TRUE(host.Create(320));
    host.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    host.DestroyWindow();
    ui::Reset();
  }
  // A point of a control in the dialog's client coordinates.
  CPoint At(CWnd& control, int x, int y) {
    CPoint p(x, y);
    control.ClientToScreen(&p);
    host.ScreenToClient(&p);
    return p;
  }
  void Move_Mouse(CPoint p) {
    win::Script_Line line;
    line.action = true;
    line.verb = L"mouse";
    line.args = {std::to_wstring(p.x), std::to_wstring(p.y)};
    ASSERT_TRUE(ui::Perform_Action(host.m_hWnd, line));
  }
  Host host;
};

// The hover face is painted when the mouse comes over the button and goes when it leaves the button
// for the dialog and the dialog checks its buttons.
TEST_F(Pic_Button_Test, HoverChangesTheFaceColour) {
  host.ok.Set_Icons(295, 296, 32);
  host.ok.Set_Back_Colour(RGB(170, 210, 150), 0);
  host.ok.Set_Hover_Back_Colour(RGB(110, 170, 80), 0);
  CRect r;
  host.ok.GetClientRect(&r);
  const int x = r.right - 4, y = 3;
  EXPECT_EQ(ui::Client_Pixel(host.ok.m_hWnd, x, y), RGB(170, 210, 150));
  Move_Mouse(At(host.ok, 20, 10));
  EXPECT_EQ(host.ok.Hover, 1);
  EXPECT_EQ(::GetCapture(), host.ok.m_hWnd);
  EXPECT_EQ(ui::Client_Pixel(host.ok.m_hWnd, x, y), RGB(110, 170, 80));
  // The mouse moves on over the dialog, which checks its button.
  SetCursorPos(5, 5);
  host.ok.Check_Hover();
  EXPECT_EQ(host.ok.Hover, 0);
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(ui::Client_Pixel(host.ok.m_hWnd, x, y), RGB(170, 210, 150));
}

TEST_F(Pic_Button_Test, IconsDoubleOnTallButtonsAndTheFrameShowsOnlyUnlit) {
  host.ok.Set_Icons(295, 296, 32);
  host.tall.Set_Icons(212, 0, 32);
  EXPECT_EQ(host.ok.Icon_Width, 32);    // 21 pixels tall
  EXPECT_EQ(host.tall.Icon_Width, 64);  // 60 pixels tall
  host.ok.Set_Frame(true);
  CRect r;
  host.ok.GetClientRect(&r);
  // The right side of the frame: the icon at the left end covers the left side.
  EXPECT_EQ(ui::Client_Pixel(host.ok.m_hWnd, r.right - 1, 10), RGB(0, 0, 200));
  Move_Mouse(At(host.ok, 20, 10));
  EXPECT_NE(ui::Client_Pixel(host.ok.m_hWnd, r.right - 1, 10), RGB(0, 0, 200));
}

// No edge at rest, a raised edge while hovered, a sunken one while pressed.
TEST_F(Pic_Button_Test, IconButtonEdgesFollowHoverAndPress) {
  host.icon.Set_Icons(212, 210, 32);
  auto edge = [&] { return ui::Client_Pixel(host.icon.m_hWnd, 0, 5); };
  EXPECT_EQ(edge(), GetSysColor(COLOR_BTNFACE));
  Move_Mouse(At(host.icon, 30, 30));
  EXPECT_EQ(edge(), GetSysColor(COLOR_BTNHIGHLIGHT));
  host.icon.SendMessage(BM_SETSTATE, TRUE);
  EXPECT_EQ(edge(), GetSysColor(COLOR_BTNSHADOW));
}

TEST_F(Pic_Button_Test, DraggingIntoAButtonDoesNotLightIt) {
  host.ok.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_EQ(host.ok.Hover, 0);
  EXPECT_TRUE(host.ok.Set_Cursor(709));
  EXPECT_FALSE(host.ok.Set_Cursor(4711));
}

TEST_F(Pic_Button_Test, ColourListBoxDrawsItemColoursAndGreyWhenDisabled) {
  host.list.Set_Item_Height(1.35);
  EXPECT_EQ(host.list.GetItemHeight(0), 16);  // font height -12
  EXPECT_EQ(host.list.Add_Item(L"图层一二三", RGB(255, 0, 0)), 0);
  // Text pixels of the first row, counted by kind (glyph edges blend into the white background).
  auto count = [&](bool (*kind)(COLORREF)) {
    ui::Client_Pixel(host.list.m_hWnd, 0, 0);  // paints what is pending
    HBITMAP b = ui::Window_Bitmap(host.m_hWnd);
    CPoint o = At(host.list, 0, 0);
    host.ClientToScreen(&o);
    CRect frame;
    host.GetWindowRect(&frame);
    int n = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 70; ++x) n += kind(gdi::Bitmap_Pixel(b, o.x - frame.left + x, o.y - frame.top + y));
    return n;
  };
  auto red = [](COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) < 120 && GetBValue(c) < 120; };
  auto grey = [](COLORREF c) {
    return GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c) && GetRValue(c) < 170;
  };
  EXPECT_GT(count(red), 10);
  EXPECT_EQ(count(grey), 0);
  host.list.EnableWindow(FALSE);
  EXPECT_EQ(count(red), 0);
  EXPECT_GT(count(grey), 10);
}

TEST(Paint_Helper_Test, OutlineTruncatesItsCoordinates) {
  HDC dc = gdi::Create_Bitmap_DC(40, 40);
  CDC* context = CDC::FromHandle(dc);
  G_Paint_Helper.Draw_Rect_Outline(context, 10.9, 20.2, 5.7, 30.1, 1, 0, 0, 255);
  HBITMAP b = gdi::Target_Bitmap(dc);
  EXPECT_EQ(gdi::Bitmap_Pixel(b, 10, 15), RGB(0, 0, 255));
  EXPECT_EQ(gdi::Bitmap_Pixel(b, 20, 15), RGB(0, 0, 255));
  EXPECT_EQ(gdi::Bitmap_Pixel(b, 11, 15), RGB(255, 255, 255));
  EXPECT_EQ(gdi::Bitmap_Pixel(b, 15, 5), RGB(0, 0, 255));
  const CRect r = G_Paint_Helper.Draw_Point_Text(context, CPoint(20, 20), 90, L"宋");
  EXPECT_EQ(r.CenterPoint().x, 20);
  EXPECT_GT(r.Width(), 8);
  DeleteDC(dc);
}

}  // namespace
