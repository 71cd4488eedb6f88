#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "mfc/afx_window.h"
#include "mfc/resources.h"
#include "mfc/ui_host.h"
#include "mfc/winuser.h"
#include "support/script.h"
#include "support/temp_folder.h"
#include "win/script_input.h"
#include "win/unicode.h"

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
#define IDD_CONTROLS 301
IDD_CONTROLS DIALOGEX 0, 0, 200, 120
STYLE DS_SETFONT | WS_POPUP | WS_CAPTION
CAPTION "控件"
FONT 9, "宋体", 400, 0, 0x86
BEGIN
    CONTROL         "打印签名",915,"Button",BS_AUTOCHECKBOX | WS_TABSTOP,7,7,60,10
    CONTROL         "正值",873,"Button",BS_AUTORADIOBUTTON | WS_GROUP,7,20,60,10
    CONTROL         "负值",874,"Button",BS_AUTORADIOBUTTON,7,33,60,10
    CONTROL         "",1164,"SysListView32",LVS_REPORT | LVS_OWNERDRAWFIXED | WS_BORDER,80,7,110,68
END
)";

int g_anchor;

struct Event {
  UINT message;
  int id;
  UINT code;
};
std::vector<Event> g_events;
NMITEMACTIVATE g_last_click;

LRESULT Test_Dialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      g_events.push_back({message, LOWORD(wParam), HIWORD(wParam)});
      break;
    case WM_NOTIFY: {
      auto* h = reinterpret_cast<NMHDR*>(lParam);
      g_events.push_back({message, static_cast<int>(h->idFrom), h->code});
      if (h->code == NM_CLICK) g_last_click = *reinterpret_cast<NMITEMACTIVATE*>(lParam);
      break;
    }
    case WM_CTLCOLORSTATIC:
      if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == 229) {
        static HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
        return reinterpret_cast<LRESULT>(green);
      }
      break;
    default:
      break;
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
  const test_support::Temp_Folder folder;
  const std::string path = folder / "ui_kit_dialog.png";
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

// ---- Check boxes and radio buttons ----

// The 13-pixel box of a check or radio button, left in its control and centred vertically.
RECT Box_Of(HWND dialog, int id) {
  HWND c = GetDlgItem(dialog, id);
  RECT r;
  GetClientRect(c, &r);
  POINT p{0, (r.bottom - 13) / 2};
  MapWindowPoints(c, dialog, &p, 1);
  return {p.x, p.y, p.x + 13, p.y + 13};
}

int Count_Colour(const std::vector<COLORREF>& pixels, COLORREF colour) {
  return static_cast<int>(std::count(pixels.begin(), pixels.end(), colour));
}

// A checked box shows a tick on white, not a filled square; an unchecked one is white inside; a radio button
// is round, with a dot when it is chosen.
TEST_F(Ui_Kit, CheckBoxesShowATickAndRadioButtonsARoundBox) {
  HWND d = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(301), nullptr, Test_Dialog, 0);
  ASSERT_NE(d, nullptr);
  ShowWindow(d, SW_SHOW);
  const RECT box = Box_Of(d, 915);
  const RECT middle{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
  const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT), paper = GetSysColor(COLOR_WINDOW);
  EXPECT_EQ(Count_Colour(ui::Client_Pixels(d, middle), paper), 49);
  SendMessageW(GetDlgItem(d, 915), BM_SETCHECK, BST_CHECKED, 0);
  const std::vector<COLORREF> checked = ui::Client_Pixels(d, middle);
  EXPECT_GT(Count_Colour(checked, paper), 10);  // white shows around the tick
  const int dark = static_cast<int>(std::count_if(
      checked.begin(), checked.end(), [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128; }));
  EXPECT_GE(dark, 6);  // the tick's strokes
  EXPECT_NE(dark, 49);

  SendMessageW(GetDlgItem(d, 874), BM_CLICK, 0, 0);
  for (int id : {873, 874}) {
    const RECT r = Box_Of(d, id);
    // The corner of a round box is the dialog's face.
    EXPECT_EQ(ui::Client_Pixel(d, r.left, r.top), GetSysColor(COLOR_BTNFACE)) << id;
    const COLORREF centre = ui::Client_Pixel(d, r.left + 6, r.top + 6);
    if (id == 874)
      EXPECT_EQ(centre, ink);
    else
      EXPECT_EQ(centre, paper);
  }
  DestroyWindow(d);
}

// ---- Scrolling of the report list ----

class List_Scroll : public Ui_Kit {
 protected:
  void SetUp() override {
    Ui_Kit::SetUp();
    dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(301), nullptr, Test_Dialog, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    list = GetDlgItem(dialog, 1164);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<LPWSTR>(L"行");
    column.cx = 60;
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  }
  void Add_Rows(int n) {
    for (int i = 0; i < n; ++i) {
      const std::wstring text = std::to_wstring(i);
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = i;
      item.pszText = const_cast<LPWSTR>(text.c_str());
      SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
  }
  RECT Client() const {
    RECT r;
    GetClientRect(list, &r);
    return r;
  }
  RECT Row_Rect(int row) const {
    RECT r{};
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  int Top() const { return static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0)); }
  HWND dialog = nullptr;
  HWND list = nullptr;
};

// Rows beyond the list's height bring a vertical scroll bar that narrows the client area; the list shows
// its rows from the top.
TEST_F(List_Scroll, RowsBeyondThePageBringAScrollBar) {
  Add_Rows(3);
  const RECT without = Client();
  Add_Rows(17);
  EXPECT_EQ(Client().right, without.right - 17);
  EXPECT_EQ(Client().bottom, without.bottom);
  EXPECT_EQ(Top(), 0);
  // The scroll bar is drawn beside the rows: its trough is no row colour.
  POINT bar{Client().right + 8, Client().bottom / 2};
  MapWindowPoints(list, dialog, &bar, 1);
  EXPECT_NE(ui::Client_Pixel(dialog, bar.x, bar.y), GetSysColor(COLOR_WINDOW));
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  EXPECT_EQ(Client().right, without.right);
}

// The scripted click on a row below the page scrolls it whole into view first, as the user would and as
// the list does for a row cut by its edge; the click lands on that row, inside the list.
TEST_F(List_Scroll, AClickOnARowBelowThePageScrollsItIntoView) {
  Add_Rows(20);
  for (int row : {15, 19, 2}) {
    Script(L"@pick 1164 " + std::to_wstring(row) + L" 0\n");
    const auto pick = win::Script_Take_Action(ui::Dialog_Verbs(), L"test");
    ASSERT_TRUE(pick.has_value());
    ASSERT_TRUE(ui::Perform_Action(dialog, *pick));
    const RECT r = Row_Rect(row), client = Client();
    EXPECT_GE(r.top, 20) << row;  // below the header
    EXPECT_LE(r.bottom, client.bottom) << row;
    EXPECT_EQ(g_last_click.iItem, row);
    LVHITTESTINFO hit{};
    hit.pt = g_last_click.ptAction;
    EXPECT_EQ(SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), row);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED),
              static_cast<LRESULT>(LVIS_SELECTED));
  }
  EXPECT_EQ(Top(), 2);
}

// LVM_ENSUREVISIBLE scrolls the least that shows the row; deleting rows never leaves an empty page.
TEST_F(List_Scroll, EnsureVisibleScrollsTheLeastAndDeletingKeepsThePageFull) {
  Add_Rows(20);
  const int page = (Client().bottom - 20) / 18;
  SendMessageW(list, LVM_ENSUREVISIBLE, 12, FALSE);
  EXPECT_EQ(Top(), 12 - page + 1);
  SendMessageW(list, LVM_ENSUREVISIBLE, 5, FALSE);
  EXPECT_EQ(Top(), 5);
  SendMessageW(list, LVM_ENSUREVISIBLE, 19, FALSE);
  EXPECT_EQ(Top(), 20 - page);
  for (int i = 0; i < 4; ++i) SendMessageW(list, LVM_DELETEITEM, 0, 0);
  EXPECT_EQ(Top(), 16 - page);
  LVHITTESTINFO hit{};
  hit.pt = {5, 20 + 2};
  EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 16 - page);
}

// ---- The mouse and modal dialogs ----

int g_leaves = 0;
LRESULT Leave_Probe(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MOUSELEAVE) ++g_leaves;
  return DefWindowProcW(window, message, wParam, lParam);
}

// A modal dialog opens under the mouse and the user works in it: a window tracking the mouse hears that it
// has left (a list's hot cell goes cold). When it ends, its owner is the active window again, so that the
// owner's buttons light up under the mouse.
TEST_F(Ui_Kit, AModalDialogTakesTheMouseAndGivesTheActivationBack) {
  RegisterClassW_Proc(L"Leave_Probe", Leave_Probe);
  HWND owner = Open();
  ShowWindow(owner, SW_SHOW);
  HWND probe =
      CreateWindowExW(0, L"Leave_Probe", L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, owner, nullptr, nullptr, nullptr);
  ASSERT_NE(probe, nullptr);
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof track;
  track.dwFlags = TME_LEAVE;
  track.hwndTrack = probe;
  ASSERT_TRUE(TrackMouseEvent(&track));
  g_leaves = 0;
  HWND modal = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(301), owner, Test_Dialog, 0);
  Script(L"@click 915\n@key Esc\n");
  EXPECT_EQ(ui::Run_Modal(modal), IDCANCEL);
  EXPECT_FALSE(win::Script_Failed());
  EXPECT_EQ(g_leaves, 1);
  EXPECT_EQ(GetActiveWindow(), owner);
  DestroyWindow(modal);
  EXPECT_EQ(GetActiveWindow(), owner);
}

}  // namespace
