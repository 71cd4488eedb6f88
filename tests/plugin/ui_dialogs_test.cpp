// The plug-in's two small dialogs: the load message and About.
#include <gtest/gtest.h>

#include <map>

#include "core/folders.h"
#include "gcad/host_services.h"
#include "mfc/ui_host.h"
#include "plugin/dlg_about.h"
#include "plugin/dlg_load_msg.h"
#include "support/host_session.h"
#include "support/script.h"
#include "win/script_input.h"
#include "win/shell.h"
#include "win/unicode.h"
#include "win/win_registry.h"

namespace {

using test_support::Script;

// Clearing the simulated UI on both sides matters because TearDown still runs after an ASSERT has
// ended a test early, so no window state reaches the next one.
class Core_Dialogs : public ::testing::Test {
 protected:
  void SetUp() override { ui::Reset(); }
  void TearDown() override { ui::Reset(); }
};

// The build-date and minimum-build lines are red; the version and advice lines keep the normal colour.
TEST_F(Core_Dialogs, LoadMessageShowsItsTextsWithTheTwoMiddleLinesRed) {
  // The control colours can be sampled only while the dialog window exists, so the probe reads
  // them inside OnInitDialog and keeps the answers in red for checking after DoModal has returned.
  class Probe : public Dlg_LoadMsg {
   public:
    std::map<int, bool> red;

   protected:
    BOOL OnInitDialog() override {
      const BOOL r = Dlg_LoadMsg::OnInitDialog();
      // During OnInitDialog a modal dialog is normally not yet visible, so it is shown here before
      // its picture is read.
      ShowWindow(SW_SHOW);
      HBITMAP picture = ui::Window_Bitmap(m_hWnd);
      CRect frame;
      GetWindowRect(&frame);
      for (int id : {229, 230, 231, 232}) {
        CRect box;
        GetDlgItem(id)->GetWindowRect(&box);
        // GetWindowRect gives screen coordinates, but the bitmap starts at the dialog's own
        // corner. With the frame at (100, 80), a control at (120, 110) is looked up at (20, 30).
        box.OffsetRect(-frame.left, -frame.top);
        // The scan ends at the first red pixel. Reading red[id] also creates a false entry, which
        // is why lines without red still appear in the map compared at the end.
        for (int y = box.top; y < box.bottom && !red[id]; ++y)
          for (int x = box.left; x < box.left + 200 && !red[id]; ++x) {
            const COLORREF c = gdi::Bitmap_Pixel(picture, x, y);
            // Pure red (255, 0, 0) passes, while a white background (255, 255, 255) fails on green
            // and blue. The margins leave room for softened glyph edges.
            red[id] = GetRValue(c) > 200 && GetGValue(c) < 100 && GetBValue(c) < 100;
          }
      }
      return r;
    }
  } d;
  test_support::Host_Session session(2024);
  d.Host_Version_Text = L"当前的浩辰CAD2024版本号为 V24.0";
  d.Build_Date_Text = L"编译时间";
  d.Minimum_Build_Text = L"最低版本";
  d.Advice_Text = L"请更新";
  // The script has to be queued before DoModal, which does not return until the dialog closes;
  // clicking 2 is what ends it with IDCANCEL.
  Script(L"@expect 229 \"当前的浩辰CAD2024版本号为 V24.0\"\n@expect 232 请更新\n@click 2\n");
  EXPECT_EQ(d.DoModal(), IDCANCEL);
  EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
  EXPECT_EQ(d.red, (std::map<int, bool>{{229, false}, {230, true}, {231, true}, {232, false}}));
}

TEST_F(Core_Dialogs, RemovingTheAutoloadDeletesOnlyThisHostYearsEntry) {
  test_support::Host_Session session(2025);
  G_Host_Year = gcad_host::Host_Year();
  const std::wstring apps =
      std::wstring(gcdbHostApplicationServices()->getRegistryProductRootKey()) + L"\\Applications\\";
  // One key should go; the other two differ from it in the year alone or in the name alone, so a
  // match on just one of those parts would delete too much and fail the test.
  for (const wchar_t* name : {L"KV_BatchPlot2025", L"KV_BatchPlot2024", L"Other2025"}) {
    HKEY k = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, (apps + name).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
        ERROR_SUCCESS);
    RegCloseKey(k);
  }
  Dlg_LoadMsg d;
  Script(L"@click 975\n");
  EXPECT_EQ(d.DoModal(), IDOK);
  auto exists = [&](const wchar_t* name) {
    HKEY k = nullptr;
    // A failed open yields no handle, so the key is closed only after success.
    const bool found = RegOpenKeyExW(HKEY_CURRENT_USER, (apps + name).c_str(), 0, KEY_READ, &k) == ERROR_SUCCESS;
    if (found) RegCloseKey(k);
    return found;
  };
  EXPECT_FALSE(exists(L"KV_BatchPlot2025"));
  EXPECT_TRUE(exists(L"KV_BatchPlot2024"));
  EXPECT_TRUE(exists(L"Other2025"));
  // Pressed again with nothing left to delete: it still just closes.
  Dlg_LoadMsg again;
  Script(L"@click 975\n");
  EXPECT_EQ(again.DoModal(), IDOK);
}

// A click at a link's right edge opens it; one at its left edge does not.
TEST_F(Core_Dialogs, AboutLinksOpenOnTheirRightEdgeButNotTheLeft) {
  test_support::Host_Session session(2025);
  class Probe : public Dlg_About {
   public:
    CRect web;
    COLORREF background = 0, picture_centre = 0, picture_corner = 0;

   protected:
    BOOL OnInitDialog() override {
      const BOOL r = Dlg_About::OnInitDialog();
      // The link's rectangle is turned into client coordinates because the later @lclick positions
      // are built from it.
      GetDlgItem(859)->GetWindowRect(&web);
      ScreenToClient(&web);
      ShowWindow(SW_SHOW);
      background = ui::Client_Pixel(m_hWnd, 5, 5);
      CRect picture;
      GetDlgItem(215)->GetClientRect(&picture);
      picture_centre = ui::Client_Pixel(GetDlgItem(215)->m_hWnd, picture.Width() / 2, picture.Height() / 2);
      picture_corner = ui::Client_Pixel(GetDlgItem(215)->m_hWnd, 1, 1);
      return r;
    }
  };
  // Other tests in the process may have added shell requests, so the result is compared with this
  // count and not with a fixed number.
  const auto before = win::Shell_Requests().size();
  {
    Probe d;
    Script(L"@expect 202 kovrin_cad\n@click 2\n");
    d.DoModal();
    // The dialog's own background, and bitmap 695 stretched over the picture control.
    EXPECT_EQ(d.background, RGB(170, 210, 150));
    EXPECT_EQ(d.picture_centre, RGB(255, 255, 255));
    EXPECT_LT(GetRValue(d.picture_corner), 100);
    const int y = d.web.CenterPoint().y;
    // The first dialog serves to measure the link. Its position must be known before the script is
    // written, so a second dialog receives the clicks.
    Probe edges;
    Script(L"@lclick " + std::to_wstring(d.web.left) + L" " + std::to_wstring(y) + L"\n@lclick " +
           std::to_wstring(d.web.right) + L" " + std::to_wstring(y) + L"\n@click 2\n");
    edges.DoModal();
  }
  EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
  // Two clicks but one new request: the left edge was ignored and the right edge, the rectangle's
  // exclusive bound, counted.
  ASSERT_EQ(win::Shell_Requests().size(), before + 1);
  EXPECT_EQ(win::Shell_Requests().back().verb, L"open");
  EXPECT_NE(win::Shell_Requests().back().file.find(L"kovrin"), std::wstring::npos);
}

}  // namespace
