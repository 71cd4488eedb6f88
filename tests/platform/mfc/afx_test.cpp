// The MFC class layer: message maps, data exchange, notifications and focus as dialogs see them.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "mfc/afxwin.h"
#include "mfc/resources.h"
#include "mfc/ui_host.h"
#include "support/picture_files.h"
#include "support/script.h"
#include "support/temp_folder.h"
#include "win/code_page.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace {

// Runs dialogs built from this resource script against queued user actions, then compares logged
// notifications and member values with what is expected. Data_Dialog carries most of the dialog
// tests. Its handlers open Inner, and both write to one log, so the order of nested events can be
// checked. A test queues its actions before it enters DoModal or pumps messages, because the loop
// takes them from that queue. The fixture resets windows, script and transcript between tests. The
// remaining tests cover an owning array, image loading and drawing checked pixel by pixel, and a
// tabbed dialog.
const char kScript[] = R"(
310 DIALOGEX 0, 0, 200, 100
STYLE DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "数据"
FONT 9, "宋体"
BEGIN
    DEFPUSHBUTTON   "确定",IDOK,40,80,50,14
    PUSHBUTTON      "取消",IDCANCEL,110,80,50,14
    EDITTEXT        202,7,7,60,12
    EDITTEXT        203,7,22,60,12
    EDITTEXT        204,7,72,30,12
    COMBOBOX        861,80,7,60,60,CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
    AUTORADIOBUTTON "甲",873,80,25,40,10,WS_GROUP
    AUTORADIOBUTTON "乙",874,80,37,40,10
    AUTOCHECKBOX    "丙",915,130,25,40,10,WS_GROUP
    CONTROL         "",1164,"SysListView32",LVS_REPORT | WS_BORDER,7,40,60,30
    PUSHBUTTON      "打开",876,150,60,40,14
END
311 DIALOGEX 0, 0, 100, 40
STYLE DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION
CAPTION "内层"
FONT 9, "宋体"
BEGIN
    DEFPUSHBUTTON   "确定",IDOK,25,20,50,14
END
312 DIALOGEX 0, 0, 200, 120
STYLE DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION
CAPTION "图框信息库管理"
FONT 9, "宋体"
BEGIN
    CONTROL         "",902,"SysTabControl32",0x0,5,5,190,90
    DEFPUSHBUTTON   "确  定",IDOK,40,100,50,14
    PUSHBUTTON      "录入新图框",897,110,100,60,14
END
313 DIALOGEX 0, 0, 180, 70
STYLE DS_SETFONT | WS_CHILD
FONT 9, "宋体"
BEGIN
    LTEXT           "第一页",229,5,5,60,10
END
314 DIALOGEX 0, 0, 180, 70
STYLE DS_SETFONT | WS_CHILD
FONT 9, "宋体"
BEGIN
    EDITTEXT        912,5,5,60,12
END
)";

int g_anchor;
// Registration happens while namespace-scope variables are initialised, so the templates are known
// before a test constructs a dialog. The size leaves out the literal's terminating zero.
const bool kRegistered = ui::Register_Resource_Script(&g_anchor, kScript, sizeof kScript - 1, nullptr, 0);

using test_support::Script;

// A nested modal dialog that reports to its opener's log. The log pointer must be set before
// DoModal, since both overrides use it unchecked.
class Inner : public CDialog {
 public:
  explicit Inner(CWnd* parent) : CDialog(311, parent) {}
  std::vector<std::wstring>* log = nullptr;

 protected:
  // Logs before the base call, so this entry comes ahead of the combo's kill-focus, which the
  // notification test expects directly after it.
  BOOL OnInitDialog() override {
    log->push_back(L"inner opens");
    return CDialog::OnInitDialog();
  }
  void OnOK() override {
    log->push_back(L"inner closes");
    CDialog::OnOK();
  }
};

// The plain members are what the dialog exchanges with its controls; the log outlives the window,
// so tests read it after DoModal returns.
class Data_Dialog : public CDialog {
 public:
  Data_Dialog() : CDialog(310) {}
  // The defaults matter: the exchange test expects to read 3 and 1.5 in the fields without setting
  // them.
  int Count = 3;
  double Scale = 1.5;
  // Zero-based position in the radio group that starts at 873: 0 is 873 and 1 is 874. WS_GROUP on
  // 915 ends the group.
  int Kind = 1;
  int Signed = 1;
  // Row of the combo, in the order OnInitDialog adds them: 0 is PDF, 1 is PNG.
  int Format = 0;
  CStringA Path;
  std::vector<std::wstring> log;
  CListCtrl List;
  CComboBox Combo;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override {
    CDialog::DoDataExchange(dx);
    // The controls are attached before the values move. The same function serves both directions:
    // members to controls at opening, controls to members on OK.
    DDX_Control(dx, 1164, List);
    DDX_Control(dx, 861, Combo);
    DDX_Text(dx, 202, Count);
    DDX_Text(dx, 203, Scale);
    DDX_Text(dx, 204, Path);
    DDX_Radio(dx, 873, Kind);
    DDX_Check(dx, 915, Signed);
    DDX_CBIndex(dx, 861, Format);
  }
  // The order is essential. The base call runs the data exchange, which selects row Format, so the
  // combo must hold its rows by then; it is attached by hand because DDX_Control has not run yet.
  // List is the opposite case: the exchange attaches it, so its column and row come after the base
  // call.
  BOOL OnInitDialog() override {
    Combo.SubclassDlgItem(861, this);
    Combo.AddString(L"PDF");
    Combo.AddString(L"PNG");
    CDialog::OnInitDialog();
    List.InsertColumn(0, L"序 号");
    List.InsertItem(0, L"1");
    return TRUE;
  }
  void On_Count_Change() { log.push_back(L"EN_CHANGE 202"); }
  // Opens Inner inside the handler, so the notification does not return until Inner closes. A
  // script that picks a combo row therefore needs one more click to close Inner.
  void On_Format_Change() {
    log.push_back(L"CBN_SELCHANGE 861");
    On_Open();
  }
  void On_Format_Kill_Focus() { log.push_back(L"CBN_KILLFOCUS 861"); }
  // Inner borrows the address of this dialog's log, which is valid because DoModal returns before
  // either object goes away.
  void On_Open() {
    Inner inner(this);
    inner.log = &log;
    inner.DoModal();
  }
  void On_Item_Changed(NMHDR*, LRESULT* result) {
    log.push_back(L"LVN_ITEMCHANGED 1164");
    *result = 0;
  }
};

// Of the three edits only 202 is mapped, so changes to 203 and 204 leave no log entry.
BEGIN_MESSAGE_MAP(Data_Dialog, CDialog)
ON_EN_CHANGE(202, &Data_Dialog::On_Count_Change)
ON_CBN_SELCHANGE(861, &Data_Dialog::On_Format_Change)
ON_CBN_KILLFOCUS(861, &Data_Dialog::On_Format_Kill_Focus)
ON_BN_CLICKED(876, &Data_Dialog::On_Open)
ON_NOTIFY(LVN_ITEMCHANGED, 1164, &Data_Dialog::On_Item_Changed)
END_MESSAGE_MAP()

class Afx : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Reset();
    win::Script_Reset();
    win::Transcript_Clear();
  }
  void TearDown() override { ui::Reset(); }
};

// Letters in a number field: the framework's own message, the field keeps the focus and the dialog stays
// open until the user types a number.
TEST_F(Afx, BadNumberKeepsTheDialogOpenWithTheFrameworksMessage) {
  struct Case {
    const wchar_t* field;
    const wchar_t* message;
  };
  // The two fields take different paths through the exchange: 202 is read as an int and 203 as a
  // double, each with its own message.
  for (const Case c : {Case{L"202", L"请输入一个整数。"}, Case{L"203", L"请输入一个数字。"}}) {
    win::Script_Reset();
    win::Transcript_Clear();
    Data_Dialog d;
    // The first OK fails on 12abc although it starts with digits, and the answer dismisses the
    // message box. The second OK succeeds only if the dialog is still open with the field ready
    // for 7.
    Script(std::wstring(L"@set ") + c.field + L" 12abc\n@click 1\n@answer ok\n@set " + c.field + L" 7\n@click 1\n");
    EXPECT_EQ(d.DoModal(), IDOK) << win::Wide_To_Utf8(c.field);
    EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
    EXPECT_NE(win::Transcript_Text().find(std::wstring(L"] ") + c.message), std::wstring::npos)
        << win::Wide_To_Utf8(win::Transcript_Text());
    EXPECT_EQ(c.field == std::wstring(L"202") ? d.Count : static_cast<int>(d.Scale), 7);
  }
}

TEST_F(Afx, ExchangeMovesValuesBothWays) {
  Data_Dialog d;
  d.Kind = 1;
  d.Signed = 0;
  d.Format = 1;
  // The controls show the members when the dialog opens; the user's changes come back on OK.
  Script(L"@expect 202 3\n@expect 203 1.5\n@click 873\n@set 915 1\n@set 861 PDF\n@click 1\n@click 1\n");
  // Choosing PDF raises the combo's notification and opens Inner, so the first click on 1 closes
  // Inner and the second closes this dialog.
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
  // Button 873 is the first of its group, so Kind goes from 1 to 0; Format likewise goes from 1 to
  // 0 with PDF.
  EXPECT_EQ(d.Kind, 0);
  EXPECT_EQ(d.Signed, 1);
  EXPECT_EQ(d.Format, 0);
}

// A multibyte program's text member shows and comes back in the system's code page; a short buffer of the ANSI
// getter cuts between characters, never inside one.
TEST_F(Afx, AnsiTextExchangesInTheCodePage) {
  Data_Dialog d;
  d.Path = CStringA(L"C:\\程序");
  Script(L"@expect 204 C:\\程序\n@set 204 D:\\安装\n@click 1\n");
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
  EXPECT_EQ(d.Path.Str(), win::Wide_To_Ansi(L"D:\\安装"));

  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, L"STATIC", L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  ASSERT_TRUE(SetWindowTextA(frame.GetSafeHwnd(), win::Wide_To_Ansi(L"D:\\安装").c_str()));
  // Seven bytes leave six for text. The drive prefix takes three and the first character two,
  // making 5; the second character needs two more, so it is dropped whole rather than halved.
  char text[7];
  EXPECT_EQ(GetWindowTextA(frame.GetSafeHwnd(), text, sizeof text), 5);
  EXPECT_EQ(std::string(text), win::Wide_To_Ansi(L"D:\\安"));
  frame.DestroyWindow();
}

// Code changes notify as Windows does: EN_CHANGE arrives, CBN_SELCHANGE does not. A modal dialog opened
// from the combo's handler takes the focus, and the combo hears its kill-focus while that dialog is open.
TEST_F(Afx, NotificationsOfCodeChangesAndFocusArriveAsOnWindows) {
  Data_Dialog d;
  // The choice of PNG opens Inner, the click on 1 closes it, and the click on 2 cancels the outer
  // dialog.
  Script(L"@set 861 PNG\n@click 1\n@click 2\n");
  ASSERT_EQ(d.DoModal(), IDCANCEL);
  EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
  auto count = [&](const std::wstring& what) { return std::count(d.log.begin(), d.log.end(), what); };
  // Filled by code at opening: the edit's text raises EN_CHANGE, the combo's selection nothing.
  EXPECT_EQ(count(L"EN_CHANGE 202"), 1);
  EXPECT_EQ(count(L"CBN_SELCHANGE 861"), 1);  // the user's choice only
  auto opens = std::find(d.log.begin(), d.log.end(), L"inner opens");
  // The next check reads three entries from the first opening, so the test stops here if the log
  // is shorter.
  ASSERT_LE(opens + 3, d.log.end());
  EXPECT_EQ(std::vector<std::wstring>(opens, opens + 3),
            (std::vector<std::wstring>{L"inner opens", L"CBN_KILLFOCUS 861", L"inner closes"}));
}

TEST_F(Afx, ListItemStateChangeByCodeNotifies) {
  // Selects the row after the base version has inserted it; row 0 does not exist earlier.
  class List_Dialog : public Data_Dialog {
   protected:
    BOOL OnInitDialog() override {
      Data_Dialog::OnInitDialog();
      List.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
      List.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);  // no change: no notice
      return TRUE;
    }
  } d;
  Script(L"@click 2\n");
  d.DoModal();
  EXPECT_EQ(std::count(d.log.begin(), d.log.end(), L"LVN_ITEMCHANGED 1164"), 1);
}

TEST_F(Afx, ModelessDialogLivesUntilDestroyedAndDetachesItsControls) {
  Data_Dialog d;
  ASSERT_TRUE(d.Create(310));
  ASSERT_NE(d.m_hWnd, nullptr);
  // Keeps the raw handle, because the member is null once the window is destroyed and the last
  // check still has to look it up.
  HWND list = d.List.m_hWnd;
  EXPECT_EQ(CWnd::FromHandlePermanent(list), &d.List);
  d.ShowWindow(SW_SHOW);
  Script(L"@click 2\n");
  // Without a modal loop the queued click is taken by this pump, which ends when no message is
  // left.
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  // Cancel only hides a modeless dialog.
  EXPECT_TRUE(::IsWindow(d.m_hWnd));
  EXPECT_FALSE(d.IsWindowVisible());
  d.DestroyWindow();
  EXPECT_EQ(d.m_hWnd, nullptr);
  EXPECT_EQ(d.List.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(list), nullptr);
}

TEST(Owning_Array, DeletesItsElementsWhenRemovedClearedOrDestroyed) {
  struct Counted {
    int* alive;
    explicit Counted(int* a) : alive(a) { ++*alive; }
    ~Counted() { --*alive; }
  };
  int alive = 0;
  {
    CTypedOwningArray<Counted> a;
    // The count of live objects runs 4, then 3 after RemoveAt, still 3 after Detach_At, 2 after
    // the delete and 0 after RemoveAll.
    for (int i = 0; i < 4; ++i) a.Add(new Counted(&alive));
    a.RemoveAt(1);
    EXPECT_EQ(alive, 3);
    // Detach_At hands the element to the caller without deleting it, so the caller must delete it.
    Counted* kept = a.Detach_At(0);
    EXPECT_EQ(alive, 3);
    delete kept;
    a.RemoveAll();
    EXPECT_EQ(alive, 0);
    // Leaves one element in the array so that the end of the block tests the destructor.
    a.Add(new Counted(&alive));
  }
  EXPECT_EQ(alive, 0);
}

}  // namespace

namespace {

TEST_F(Afx, ComboDropArrowIsPainted) {
  Data_Dialog d;
  ASSERT_TRUE(d.Create(310));
  d.ShowWindow(SW_SHOW);
  CRect r;
  d.Combo.GetClientRect(&r);
  // Height of the closed field: one item plus 6 pixels, but no more than the client area. Half of
  // it gives the row in which the arrow is sampled.
  const int height = std::min<int>(r.bottom, static_cast<int>(d.Combo.SendMessage(CB_GETITEMHEIGHT, 0)) + 6);
  const COLORREF tip = ui::Client_Pixel(d.Combo.m_hWnd, r.right - 9, height / 2);
  EXPECT_EQ(tip, GetSysColor(COLOR_BTNTEXT));
  d.DestroyWindow();
}

TEST(CImage_Test, LoadsPngAndBmpFiles) {
  const test_support::Temp_Folder temp;
  const std::string folder = temp.path();
  HDC dc = gdi::Create_Bitmap_DC(3, 2);
  // Marks the last column of the last row, so a picture read back flipped or with its axes swapped
  // would fail.
  SetPixel(dc, 2, 1, RGB(10, 200, 30));
  ASSERT_TRUE(gdi::Save_Png(gdi::Target_Bitmap(dc), folder + "/picture.png"));
  DeleteDC(dc);
  // A 2 x 1 24-bit BMP, bottom-up, rows padded to 4 bytes: blue then red.
  const unsigned char bmp[] = {'B', 'M', 62, 0, 0, 0, 0, 0,  0, 0, 54, 0, 0,   0, 40, 0, 0, 0,   2, 0, 0,
                               0,   1,   0,  0, 0, 1, 0, 24, 0, 0, 0,  0, 0,   8, 0,  0, 0, 0,   0, 0, 0,
                               0,   0,   0,  0, 0, 0, 0, 0,  0, 0, 0,  0, 255, 0, 0,  0, 0, 255, 0, 0};
  {
    // Binary mode keeps the bytes unchanged, and closing the file before Load makes sure they are
    // all written.
    std::FILE* f = std::fopen((folder + "/picture.bmp").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bmp, 1, sizeof bmp, f);
    std::fclose(f);
  }
  CImage png, bitmap, missing;
  ASSERT_EQ(png.Load(win::To_Windows_Path(folder + "/picture.png").c_str()), 0);
  EXPECT_EQ(png.GetWidth(), 3);
  EXPECT_EQ(png.GetHeight(), 2);
  EXPECT_EQ(png.GetPixel(2, 1), RGB(10, 200, 30));
  ASSERT_EQ(bitmap.Load(win::To_Windows_Path(folder + "/picture.bmp").c_str()), 0);
  EXPECT_EQ(bitmap.GetPixel(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(bitmap.GetPixel(1, 0), RGB(255, 0, 0));
  // A failed load returns a non-zero result and leaves the image null.
  EXPECT_NE(missing.Load(L"Z:\\no\\such\\picture.png"), 0);
  EXPECT_TRUE(missing.IsNull());
}

// A seal picture is drawn over what is below it: transparent pixels leave it, half-transparent ones blend, and a
// transparent colour is left out.
// A picture drawn by cairo, written as a PNG file of the test's folder.
std::string Saved_Png(cairo_surface_t* picture, const test_support::Temp_Folder& folder, const std::string& name) {
  const std::string path = folder / name;
  EXPECT_EQ(cairo_surface_write_to_png(picture, path.c_str()), CAIRO_STATUS_SUCCESS);
  // Takes over the caller's surface and releases it here, so the caller must not use it
  // afterwards.
  cairo_surface_destroy(picture);
  return path;
}

TEST(CImage_Test, DrawsThroughAlphaAndLeavesOutTheTransparentColour) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 1);
  cairo_t* cr = cairo_create(s);
  // SOURCE stores colour and alpha exactly as given instead of composing them with what is already
  // there.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 1, 0, 0, 1);
  cairo_rectangle(cr, 0, 0, 1, 1);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 0);
  cairo_rectangle(cr, 1, 0, 1, 1);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0, 0, 1, 0.5);
  cairo_rectangle(cr, 2, 0, 1, 1);
  cairo_fill(cr);
  cairo_destroy(cr);
  const test_support::Temp_Folder folder;
  const std::string path = Saved_Png(s, folder, "seal.png");

  CImage image;
  ASSERT_EQ(image.Load(win::To_Windows_Path(path).c_str()), 0);
  HDC dc = gdi::Create_Bitmap_DC(3, 1);
  ASSERT_TRUE(image.Draw(dc, 0, 0));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  // The new bitmap starts white, and the fully transparent pixel leaves it so.
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 255));
  const COLORREF blended = GetPixel(dc, 2, 0);
  // Half-transparent blue over white: red and green fall to about half of 255, while blue stays at
  // 255. The tolerance of 2 allows for rounding.
  EXPECT_NEAR(GetRValue(blended), 128, 2);
  EXPECT_NEAR(GetGValue(blended), 128, 2);
  EXPECT_EQ(GetBValue(blended), 255);

  // Paints over the first drawing, otherwise its red pixel would still be there when the second
  // drawing skips that place.
  const RECT all{0, 0, 3, 1};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &all, white);
  DeleteObject(white);
  // The first pixel is opaque red, so only the transparent colour can keep it from being drawn.
  image.SetTransparentColor(RGB(255, 0, 0));
  ASSERT_TRUE(image.Draw(dc, 0, 0));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  DeleteDC(dc);
}

// A picture wider than any screen is kept reduced, yet measured, read and drawn in its own pixels; one past the
// decoder's limits is refused by its header with E_OUTOFMEMORY.
TEST(CImage_Test, APictureLargerThanTheScreenKeepsItsOwnSizeAndOnePastTheLimitsIsRefused) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 6000, 40);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_rectangle(cr, 0, 0, 3000, 40);
  cairo_fill(cr);
  cairo_destroy(cr);
  const test_support::Temp_Folder folder;
  const std::string path = Saved_Png(s, folder, "wide.png");

  CImage image;
  ASSERT_EQ(image.Load(win::To_Windows_Path(path).c_str()), S_OK);
  EXPECT_EQ(image.GetWidth(), 6000);
  EXPECT_EQ(image.GetHeight(), 40);
  // The colours meet at column 3000. Sampling 100 pixels to either side stays clear of mixed
  // pixels that reduction may leave at the edge.
  EXPECT_EQ(image.GetPixel(2900, 20), RGB(0, 0, 0));
  EXPECT_EQ(image.GetPixel(3100, 20), RGB(255, 255, 255));
  // Columns run from 0 to 5999, so 6000 is the first one outside.
  EXPECT_EQ(image.GetPixel(6000, 20), CLR_INVALID);
  // The whole onto 20 x 2 pixels: black, then white; its right half, by its own pixels, onto 10 x 2: all white.
  HDC dc = gdi::Create_Bitmap_DC(20, 2);
  ASSERT_TRUE(image.Draw(dc, RECT{0, 0, 20, 2}));
  // Each target column covers 300 picture columns, which puts the edge at column 10; 2 and 17 lie
  // well away from it.
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 17, 1), RGB(255, 255, 255));
  // These ten columns were black after the first drawing, so white here proves that the source
  // rectangle was taken in the picture's own pixels.
  ASSERT_TRUE(image.Draw(dc, RECT{0, 0, 10, 2}, RECT{3000, 0, 6000, 40}));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 9, 1), RGB(255, 255, 255));
  DeleteDC(dc);

  const std::string huge = folder / "huge.png";
  test_support::Write_File(huge, test_support::Png_Claiming(30000, 30000));
  CImage refused;
  EXPECT_EQ(refused.Load(win::To_Windows_Path(huge).c_str()), E_OUTOFMEMORY);
  EXPECT_TRUE(refused.IsNull());
  EXPECT_EQ(refused.GetWidth(), 0);
}

}  // namespace

namespace {

// A page that records its activations. Both log and name must be set before it can be activated,
// since the log pointer is used unchecked.
class Tab_Page : public CGcUiTabChildDialog {
 public:
  std::vector<std::wstring>* log = nullptr;
  std::wstring name;
  void OnTabActivation(BOOL active) override { log->push_back(name + (active ? L" on" : L" off")); }
};

// Owns the tab control, both pages and their shared log, so the pages last as long as the dialog
// object.
class Tab_Dialog : public CGcUiTabMainDialog {
 public:
  Tab_Dialog() : CGcUiTabMainDialog(312) {}
  CTabCtrl Tab;
  Tab_Page first, second;
  std::vector<std::wstring> log;

 protected:
  void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, 902, Tab); }
  // The base call comes first, as its data exchange attaches Tab. The pages get their log and name
  // next, and the tab control is handed over before pages are added to it.
  BOOL OnInitDialog() override {
    CGcUiTabMainDialog::OnInitDialog();
    first.log = second.log = &log;
    first.name = L"first";
    second.name = L"second";
    SetAcadTabPointer(&Tab);
    AddTab(0, L"  图框信息录入    ", 313, &first);
    AddTab(1, L"  其  它    ", 314, &second);
    return TRUE;
  }
  // The button belongs to the first page's work, so it shows at index 0 and is hidden at any
  // other.
  void OnTabChanged(int index) override { GetDlgItem(897)->ShowWindow(index == 0 ? SW_SHOW : SW_HIDE); }
};

TEST_F(Afx, TabDialogShowsThePageTheUserChooses) {
  Tab_Dialog d;
  // Controls 229 and 912 sit on the child pages, yet the script names them while the main dialog
  // runs. Field 912 is on the second page, so the tab is changed before it is set.
  Script(L"@expect 229 第一页\n@set 902 1\n@set 912 7\n@click 1\n");
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
  // The old page is switched off before the new one is switched on, and closing with OK adds no
  // further entry.
  EXPECT_EQ(d.log, (std::vector<std::wstring>{L"first on", L"first off", L"second on"}));
  EXPECT_EQ(d.Tab.m_hWnd, nullptr);  // detached when the dialog went
}

}  // namespace
