#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mfc/resources.h"
#include "mfc/ui_host.h"
#include "mfc/winuser.h"
#include "win/script_input.h"
#include "win/unicode.h"
#include "support/script.h"

namespace {

using test_support::Script;

const char kScript[] = R"(
#define IDD_TEST 300
IDD_TEST DIALOGEX 0, 0, 200, 100
STYLE DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "测试"
FONT 9, "宋体", 400, 0, 0x86
BEGIN
    DEFPUSHBUTTON   "确定",IDOK,40,80,50,14
    PUSHBUTTON      "取消",IDCANCEL,110,80,50,14
    EDITTEXT        202,7,7,100,12,ES_AUTOHSCROLL
    COMBOBOX        861,7,25,100,60,CBS_DROPDOWNLIST | WS_VSCROLL
    CONTROL         "",1164,"SysListView32",LVS_REPORT | WS_BORDER,7,40,180,36
    LTEXT           "标签",229,120,7,60,12
END
)";

int g_anchor;

struct Event {
  UINT message;
  int id;
  UINT code;
};
std::vector<Event> g_events;

LRESULT Test_Dialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      g_events.push_back({message, LOWORD(wParam), HIWORD(wParam)});
      break;
    case WM_NOTIFY: {
      auto* h = reinterpret_cast<NMHDR*>(lParam);
      g_events.push_back({message, static_cast<int>(h->idFrom), h->code});
      break;
    }
    case WM_CTLCOLORSTATIC:
      if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == 229) {
        static HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
        return reinterpret_cast<LRESULT>(green);
      }
      break;
    default: break;
  }
  return DefDlgProcW(dialog, message, wParam, lParam);
}

int Count(UINT message, int id, UINT code) {
  int n = 0;
  for (const auto& e : g_events) n += e.message == message && e.id == id && e.code == code;
  return n;
}

class Ui_Kit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static const bool registered = ui::Register_Resource_Script(&g_anchor, kScript, sizeof kScript - 1, nullptr, 0);
    (void)registered;
  }
  void SetUp() override {
    ui::Reset();
    win::Script_Reset();
    g_events.clear();
  }
  void TearDown() override { ui::Reset(); }


  static HWND Open() {
    HWND d = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(300), nullptr, Test_Dialog, 0);
    EXPECT_NE(d, nullptr);
    return d;
  }
};

TEST_F(Ui_Kit, TemplatePlacesControlsInDialogUnits) {
  HWND d = Open();
  RECT r;
  GetClientRect(d, &r);
  EXPECT_EQ(r.right, 300);  // 200 units at 6 pixels per 4 units
  EXPECT_EQ(r.bottom, 150);
  HWND edit = GetDlgItem(d, 202);
  ASSERT_NE(edit, nullptr);
  POINT p{0, 0};
  MapWindowPoints(edit, d, &p, 1);
  EXPECT_EQ(p.x, 11 + 1);  // 7 * 6 / 4 rounded, inside its one-pixel border
  wchar_t text[16];
  GetDlgItemTextW(d, IDOK, text, 16);
  EXPECT_STREQ(text, L"确定");
}

// Windows tells the parent of code changes to an edit and a list view, but not of a combo selection by code.
TEST_F(Ui_Kit, CodeChangesNotifyAsWindowsDoes) {
  HWND d = Open();
  SetDlgItemTextW(d, 202, L"12");
  EXPECT_EQ(Count(WM_COMMAND, 202, EN_CHANGE), 1);

  HWND combo = GetDlgItem(d, 861);
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"PDF"));
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"PNG"));
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(Count(WM_COMMAND, 861, CBN_SELCHANGE), 0);

  HWND list = GetDlgItem(d, 1164);
  LVITEMW item;
  item.mask = LVIF_TEXT;
  item.pszText = const_cast<LPWSTR>(L"1");
  SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  item.state = item.stateMask = LVIS_SELECTED;
  SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(Count(WM_NOTIFY, 1164, LVN_ITEMCHANGED), 1);
  SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));  // no change, no notice
  EXPECT_EQ(Count(WM_NOTIFY, 1164, LVN_ITEMCHANGED), 1);
}

TEST_F(Ui_Kit, ModalLoopTakesTheScriptedUsersActions) {
  HWND d = Open();
  HWND combo = GetDlgItem(d, 861);
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"PDF"));
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"PNG"));
  Script(L"@set 202 \"5 mm\"\n@set 861 PNG\n@click 1\n");
  EXPECT_EQ(ui::Run_Modal(d), IDOK);
  EXPECT_FALSE(win::Script_Failed());
  wchar_t text[16];
  GetDlgItemTextW(d, 202, text, 16);
  EXPECT_STREQ(text, L"5 mm");
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Count(WM_COMMAND, 861, CBN_SELCHANGE), 1);
  // Setting the combo moved the focus off the edit: it told its parent.
  EXPECT_EQ(Count(WM_COMMAND, 202, EN_KILLFOCUS), 1);
}

TEST_F(Ui_Kit, DialogWithNothingQueuedFailsTheScriptNamingIt) {
  HWND d = Open();
  Script(L"typed text\n");
  EXPECT_EQ(ui::Run_Modal(d), IDCANCEL);
  ASSERT_TRUE(win::Script_Failed());
  EXPECT_NE(win::Script_Failure().find(L"测试"), std::wstring::npos);
  EXPECT_NE(win::Script_Failure().find(L"300"), std::wstring::npos);
}

TEST_F(Ui_Kit, EscapeCancelsAndCloseBoxCancels) {
  for (const wchar_t* script : {L"@key Esc\n", L"@close\n"}) {
    HWND d = Open();
    Script(script);
    EXPECT_EQ(ui::Run_Modal(d), IDCANCEL) << win::Wide_To_Utf8(script);
    EXPECT_FALSE(win::Script_Failed());
    DestroyWindow(d);
  }
}

TEST_F(Ui_Kit, SnapshotShowsParentColoursOfControls) {
  HWND d = Open();
  ShowWindow(d, SW_SHOW);
  HWND label = GetDlgItem(d, 229);
  POINT p{1, 1};
  MapWindowPoints(label, d, &p, 1);
  // WM_CTLCOLORSTATIC's brush fills the label; the dialog around it keeps the button face.
  EXPECT_EQ(ui::Client_Pixel(d, p.x + 50, p.y + 2), RGB(0, 200, 0));
  EXPECT_EQ(ui::Client_Pixel(d, 2, 140), GetSysColor(COLOR_BTNFACE));
  const std::string path = ::testing::TempDir() + "/ui_kit_dialog.png";
  EXPECT_TRUE(ui::Save_Window_Png(d, path));
}

TEST_F(Ui_Kit, PumpRunsAQueuedClickForAModelessDialog) {
  HWND d = Open();
  ShowWindow(d, SW_SHOW);
  Script(L"@click 2\n");
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  EXPECT_EQ(Count(WM_COMMAND, IDCANCEL, BN_CLICKED), 1);
  EXPECT_FALSE(win::Script_Failed());
}

TEST(Resource_Script, ErrorsNameTheLine) {
  ui::Module_Resources r;
  std::wstring error;
  EXPECT_FALSE(ui::Parse_Resource_Script("1 DIALOGEX 0, 0, 10, 10\nBEGIN\n  BOGUS 1,2,3\nEND\n", nullptr, 0, r, error));
  EXPECT_NE(error.find(L"line 3"), std::wstring::npos);
  EXPECT_FALSE(ui::Parse_Resource_Script("5 ICON \"missing.png\"\n", nullptr, 0, r, error));
}

TEST(Monitor_Info, IsRefusedUnlessTheCallerSetsItsSize) {
  ui::Reset();
  POINT cursor;
  ASSERT_TRUE(GetCursorPos(&cursor));
  const HMONITOR monitor = MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST);
  for (const DWORD size : {DWORD{0}, DWORD{sizeof(MONITORINFO) - 1}, DWORD{sizeof(MONITORINFO) + 4}}) {
    MONITORINFO info;
    info.cbSize = size;
    info.rcMonitor = {1, 2, 3, 4};
    EXPECT_FALSE(GetMonitorInfoW(monitor, &info)) << size;
    EXPECT_EQ(info.rcMonitor.right, 3) << "left as it was, size " << size;
  }
  MONITORINFO info;
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetMonitorInfoW(monitor, &info));
  EXPECT_EQ(info.rcMonitor.right, 1920);
  EXPECT_EQ(info.rcMonitor.bottom, 1080);
  EXPECT_EQ(info.rcWork.bottom, 1040);
}

}  // namespace

namespace {

// A destroyed window's handle stays dead: the next window gets a handle of its own, so code that kept the old
// one cannot reach the new window through it.
TEST(Window_Handles, AStaleHandleNeverNamesANewerWindow) {
  std::vector<HWND> destroyed;
  for (int i = 0; i < 200; ++i) {
    HWND w = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    for (HWND old : destroyed) ASSERT_NE(old, w);
    ASSERT_TRUE(DestroyWindow(w));
    EXPECT_FALSE(IsWindow(w));
    destroyed.push_back(w);
  }
  HWND live = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  for (HWND old : destroyed) EXPECT_FALSE(IsWindow(old));
  EXPECT_TRUE(IsWindow(live));
  EXPECT_FALSE(DestroyWindow(destroyed.front()));
  DestroyWindow(live);
}

}  // namespace
