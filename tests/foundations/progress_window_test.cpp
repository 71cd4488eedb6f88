#include "foundations/progress_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "mfc/resources.h"
#include "mfc/ui_host.h"
#include "support/script.h"
#include "win/script_input.h"
#include "win/unicode.h"

namespace {

const char kScript[] = R"(
330 DIALOGEX 0, 0, 120, 40
STYLE DS_SETFONT | WS_POPUP | WS_CAPTION
CAPTION "批打印"
FONT 9, "宋体"
BEGIN
    PUSHBUTTON      "中 断 打 印",934,10,10,60,14
END
)";
int g_anchor;
const bool kRegistered = ui::Register_Resource_Script(&g_anchor, kScript, sizeof kScript - 1, nullptr, 0);

using test_support::Script;

class Batch : public CDialog {
 public:
  Batch() : CDialog(330) {}
  bool abort = false;

 protected:
  DECLARE_MESSAGE_MAP()
  void On_Abort() { abort = true; }
};

BEGIN_MESSAGE_MAP(Batch, CDialog)
ON_BN_CLICKED(934, &Batch::On_Abort)
END_MESSAGE_MAP()

class Progress : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Reset();
    win::Script_Reset();
  }
  void TearDown() override {
    Close_Progress();
    ui::Reset();
  }
  static HWND Bar() { return G_Progress->Bar.m_hWnd; }
  static COLORREF Top_Pixel(int x) { return ui::Client_Pixel(Bar(), x, 1); }
};

TEST_F(Progress, SecondOpenLeavesOnlyTheNewWindow) {
  Open_Progress(L"计算图框............", 10, 1);
  ASSERT_NE(G_Progress, nullptr);
  HWND first = G_Progress->m_hWnd;
  Open_Progress(L"签名", 5, 0);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_TRUE(G_Progress->IsWindowVisible());
  EXPECT_EQ(G_Progress->GetWindowTextString(), CString(L"签名"));
  Close_Progress();
  EXPECT_EQ(G_Progress, nullptr);
  Progress_Step();  // nothing open: nothing happens
}

TEST_F(Progress, StepsCycleThroughTheRangeWithTheirCounterTexts) {
  Open_Progress(L"计算图框............", 10, 1);
  std::wstring seen;
  for (int i = 0; i < 12; ++i) {
    Progress_Step();
    seen += G_Progress->Bar.Counter_Text().Str() + L" ";
  }
  EXPECT_EQ(seen, L"10% 20% 30% 40% 50% 60% 70% 80% 90% 100% 0% 10% ");
  CGradientProgressCtrl& bar = G_Progress->Bar;
  bar.SetRange(0, 12);
  bar.SetPos(3);
  bar.Text_Mode = 0;
  EXPECT_EQ(bar.Counter_Text(), CString(L"第3张 / 共12张"));
  bar.Text_Mode = 2;
  EXPECT_EQ(bar.Counter_Text(), CString(L"第3个文件 / 共12个文件"));
}

// The gradient runs yellow to green across the bar; progress uncovers it band by band.
TEST_F(Progress, PaintsTheGradientUpToThePosition) {
  Open_Progress(L"计算图框............", 10, 1);
  CRect client;
  G_Progress->Bar.GetClientRect(&client);
  G_Progress->Bar.SetPos(5);
  EXPECT_EQ(Top_Pixel(0), RGB(255, 255, 0));
  // A quarter across, a quarter of the way from yellow to green (left of the centred text).
  const COLORREF quarter = Top_Pixel(client.Width() / 4);
  EXPECT_NEAR(GetRValue(quarter), 191, 3);
  EXPECT_NEAR(GetGValue(quarter), 228, 3);
  EXPECT_EQ(GetBValue(quarter), 0);
  EXPECT_EQ(Top_Pixel(client.Width() * 3 / 4), GetSysColor(COLOR_BTNFACE));
  G_Progress->Bar.SetPos(10);
  const COLORREF end = Top_Pixel(client.Width() - 1);
  EXPECT_LE(GetRValue(end), 2);
  EXPECT_NEAR(GetGValue(end), 147, 2);
  // Outside the range: the whole bar in the button face, no text.
  G_Progress->Bar.SetPos(11);
  EXPECT_EQ(Top_Pixel(0), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(G_Progress->Bar.Counter_Text(), CString());
}

// An upper bound of 0 must not divide by zero: the first band shows and the counter reads 0%.
TEST_F(Progress, UpperBoundZeroPaintsWithoutDividingByZero) {
  Open_Progress(L"签名", 0, 1);
  CRect client;
  G_Progress->Bar.GetClientRect(&client);
  EXPECT_EQ(G_Progress->Bar.Counter_Text(), CString(L"0%"));
  EXPECT_EQ(Top_Pixel(0), RGB(255, 255, 0));
  EXPECT_EQ(Top_Pixel(client.Width() - 2), GetSysColor(COLOR_BTNFACE));
}

// The bar's picture by its rule: band i of the colour steps covers columns [i w, (i + 1) w); the bands up to the
// first one reaching past the filled part show, then the background; columns no band reaches stay black.
std::vector<COLORREF> Bar_By_Rule(const CGradientProgressCtrl& bar, int width, int height) {
  std::vector<COLORREF> pixels(static_cast<std::size_t>(width * height), 0);
  auto fill = [&](int x0, int x1, COLORREF colour) {
    for (int y = 0; y < height; ++y)
      for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
        pixels[static_cast<std::size_t>(y * width + x)] = colour;
  };
  if (bar.Position() < bar.Lower() || bar.Position() > bar.Upper()) {
    fill(0, width, GetSysColor(COLOR_BTNFACE));
    return pixels;
  }
  const float fraction =
      bar.Upper() > 0 ? std::clamp(static_cast<float>(bar.Position()) / static_cast<float>(bar.Upper()), 0.0f, 1.0f)
                      : 0.0f;
  const int filled = static_cast<int>(fraction * static_cast<float>(width));
  const int start[3] = {GetRValue(bar.Start_Colour), GetGValue(bar.Start_Colour), GetBValue(bar.Start_Colour)};
  const int d[3] = {GetRValue(bar.End_Colour) - start[0], GetGValue(bar.End_Colour) - start[1],
                    GetBValue(bar.End_Colour) - start[2]};
  const int bands = std::max({std::abs(d[0]), std::abs(d[1]), std::abs(d[2])});
  if (bands == 0) {
    fill(0, filled, bar.Start_Colour);
    fill(filled, width, bar.Back_Colour);
    return pixels;
  }
  const float w = static_cast<float>(width) / static_cast<float>(bands);
  for (int i = 0; i < bands; ++i) {
    const int left = static_cast<int>(static_cast<float>(i) * w),
              right = static_cast<int>(static_cast<float>(i + 1) * w);
    int channel[3];
    for (int k = 0; k < 3; ++k)
      channel[k] = static_cast<int>(static_cast<float>(start[k]) +
                                    static_cast<float>(i) * (static_cast<float>(d[k]) / static_cast<float>(bands))) &
                   0xFF;
    fill(left, right, RGB(channel[0], channel[1], channel[2]));
    if (right > filled) {
      fill(right, width, bar.Back_Colour);
      break;
    }
  }
  return pixels;
}

// Every position of bars of several sizes and colours, painted again after each change, shows the rule's
// picture pixel for pixel (the bands are kept between paints; a new size or colour must paint them anew).
TEST_F(Progress, EveryPositionPaintsTheBandsPixelForPixel) {
  struct Case {
    int upper, width, height;
    COLORREF start, end, back;
  };
  const Case cases[] = {
      {10, 0, 0, RGB(255, 255, 0), RGB(0, 147, 0), GetSysColor(COLOR_BTNFACE)},
      {100, 702, 24, RGB(255, 255, 0), RGB(0, 147, 0), GetSysColor(COLOR_BTNFACE)},
      {7, 401, 13, RGB(0, 147, 0), RGB(255, 255, 0), RGB(10, 20, 30)},
      {13, 97, 9, RGB(200, 0, 40), RGB(0, 90, 250), RGB(255, 255, 255)},
      {13, 97, 9, RGB(0, 90, 250), RGB(200, 0, 40), RGB(255, 255, 255)},
      {5, 50, 8, RGB(3, 3, 3), RGB(3, 3, 3), RGB(90, 90, 90)},
      {0, 300, 10, RGB(255, 255, 0), RGB(0, 147, 0), GetSysColor(COLOR_BTNFACE)},
  };
  Open_Progress(L"计算图框............", 10, 1);
  CGradientProgressCtrl& bar = G_Progress->Bar;
  bar.Show_Text = false;
  for (const Case& c : cases) {
    if (c.width > 0) {
      G_Progress->MoveWindow(0, 0, c.width + 40, c.height + 80, FALSE);
      bar.MoveWindow(0, 0, c.width, c.height, FALSE);
    }
    bar.Start_Colour = c.start;
    bar.End_Colour = c.end;
    bar.Back_Colour = c.back;
    bar.SetRange(0, c.upper);
    CRect client;
    bar.GetClientRect(&client);
    for (int position = -1; position <= c.upper + 1; ++position) {
      bar.SetPos(position);
      const std::vector<COLORREF> painted = ui::Client_Pixels(Bar(), client);
      EXPECT_TRUE(painted == Bar_By_Rule(bar, client.Width(), client.Height()))
          << "upper " << c.upper << ", width " << client.Width() << ", position " << position;
    }
  }
}

// The stop button of a batch dialog is pressed while a loop steps: its handler runs inside the pump.
TEST_F(Progress, PumpRunsAQueuedClickWhileALoopSteps) {
  Open_Progress(L"计算图框............", 10, 1);
  Batch batch;
  ASSERT_TRUE(batch.Create(330));
  batch.ShowWindow(SW_SHOW);
  Script(L"@click 934\n");
  int sheets = 0;
  for (; sheets < 10 && !batch.abort; ++sheets) {
    Pump_Messages();
    if (batch.abort) break;
    Progress_Step();
  }
  EXPECT_TRUE(batch.abort);
  EXPECT_EQ(sheets, 0);
  EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
  batch.DestroyWindow();
}

}  // namespace
