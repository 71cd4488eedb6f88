#include "foundations/option_picker.h"

#include <gtest/gtest.h>

#include "mfc/ui_host.h"
#include "support/script.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace {

using test_support::Script;

// Keeps what the layout made, for the checks after the picker has ended.
class Seen_Picker : public Dlg_Options {
 public:
  std::vector<Picker_Item> items;
  std::vector<Picker_Cell> cells;
  CRect window;

 protected:
  BOOL OnInitDialog() override {
    const BOOL r = Dlg_Options::OnInitDialog();
    items = Item_Records();
    cells = Cell_Records();
    GetWindowRect(&window);
    return r;
  }
};

class Option_Picker : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Reset();
    win::Script_Reset();
  }
  void TearDown() override { ui::Reset(); }
  static void Fill(Dlg_Options& d, int count) {
    d.Title = L"自动遍历";
    for (int i = 0; i < count; ++i) d.Items.Add(CString(std::to_wstring(i).c_str()));
  }
};

TEST_F(Option_Picker, LaysOutColumnsBlankCellsAndFooter) {
  struct Case {
    int items, extra, width;
    const wchar_t* footer;
    int want_width, want_height, want_cells, footer_index;
  };
  const Case cases[] = {
      {7, 1, 200, L"", 201, 108, 2, -1},       // rows 4: one blank cell closes the second column
      {4, 0, 100, L"自定义", 100, 129, 1, 4},  // a footer adds a row and takes index 4
  };
  for (const Case& c : cases) {
    Seen_Picker d;
    Fill(d, c.items);
    d.Extra_Columns = c.extra;
    d.Width = c.width;
    d.Footer = c.footer;
    Script(L"@key Esc\n");
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_EQ(d.Width, c.want_width);
    EXPECT_EQ(d.Height, c.want_height);
    EXPECT_EQ(static_cast<int>(d.cells.size()), c.want_cells);
    if (c.footer_index >= 0) {
      EXPECT_EQ(d.items.back().value, c.footer_index);
    }
    if (c.extra == 1) {
      // Items 0-3 fill the first column, 4-6 the second, 98 pixels wide.
      EXPECT_EQ(d.items[3].left, d.items[0].left);
      EXPECT_EQ(d.items[4].left, 1 + 99);
      EXPECT_EQ(d.items[4].top, d.items[0].top);
      EXPECT_EQ(d.items[4].width, 98);
    }
  }
}

// The picker paints its title in a bar of its own; its window carries the title too, so that the user's
// tools (and the transcript) name it.
TEST_F(Option_Picker, TheWindowIsNamedByTheTitle) {
  Dlg_Options d;
  Fill(d, 4);
  win::Transcript_Clear();
  Script(L"@key Esc\n");
  EXPECT_EQ(d.DoModal(), IDCANCEL);
  EXPECT_NE(win::Transcript_Text().find(L"[对话框 自动遍历]"), std::wstring::npos)
      << win::Wide_To_Utf8(win::Transcript_Text());
}

TEST_F(Option_Picker, OpensWithTheCurrentItemUnderTheCursorKeptOnTheMonitor) {
  Seen_Picker d;
  Fill(d, 4);
  d.Current = 2;
  SetCursorPos(500, 500);
  Script(L"@key Esc\n");
  d.DoModal();
  EXPECT_EQ(d.window.top, 500 - static_cast<int>(3.5 * d.Height / 5));
  EXPECT_EQ(d.window.left, 500 - d.Width / 2);
  EXPECT_EQ(std::wstring(d.items[2].text), L"2");
  EXPECT_TRUE(d.items[2].selected);

  // Near the bottom right corner of a smaller screen the picker moves up and left, 40 pixels above the edge.
  Seen_Picker corner;
  Fill(corner, 4);
  Script(L"@screen 800 600\n@cursor 790 590\n@key Esc\n");
  win::Script_Peek();  // settings apply as the script reaches them
  corner.DoModal();
  EXPECT_EQ(corner.window.right, 800);
  EXPECT_EQ(corner.window.bottom, 600 - 40);
}

// A click on an item chooses it; Escape and a right click cancel and keep the caller's value.
TEST_F(Option_Picker, ReturnsThePickedIndexAndCancelsOnEscapeOrRightClick) {
  struct Case {
    const wchar_t* script;
    std::intptr_t result;
    int current;
  };
  // Items are 20 pixels high under a title bar of 20, one pixel apart: item 3 spans y 85..105.
  const Case cases[] = {
      {L"@lclick 50 95\n", IDOK, 3},
      {L"@key Esc\n", IDCANCEL, 1},
      {L"@mouse 50 95\n@rclick -30 -30\n", IDCANCEL, 1},
      {L"@key C\n", IDOK, 2},  // hot key: pressing selects, releasing chooses
  };
  for (const Case& c : cases) {
    win::Script_Reset();
    Dlg_Options d;
    Fill(d, 4);
    d.Current = 1;
    d.Hot_Keys = L"abcd";
    Script(c.script);
    EXPECT_EQ(d.DoModal(), c.result) << win::Wide_To_Utf8(c.script);
    EXPECT_EQ(d.Current, c.current) << win::Wide_To_Utf8(c.script);
    EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
    EXPECT_EQ(d.Items.GetSize(), 0);  // emptied whichever way it ended
  }
}

// Keys pressed and released one by one, as a user holds one while pressing another.
TEST_F(Option_Picker, ReleasingTheSpaceBarOrAHotKeyChooses) {
  class Keyed : public Dlg_Options {
   public:
    std::vector<std::pair<UINT, WPARAM>> keys;

   protected:
    BOOL OnInitDialog() override {
      const BOOL r = Dlg_Options::OnInitDialog();
      for (const auto& [message, key] : keys) PostMessage(message, key);
      return r;
    }
  };
  struct Case {
    const char* what;
    std::vector<std::pair<UINT, WPARAM>> keys;
    int current;
  };
  // The picker opens with item 1 under the cursor; the space bar selects the item under the cursor.
  const Case cases[] = {
      {"space pressed and released", {{WM_KEYDOWN, VK_SPACE}, {WM_KEYUP, VK_SPACE}}, 1},
      {"hot key released while space is held", {{WM_KEYDOWN, VK_SPACE}, {WM_KEYDOWN, 'C'}, {WM_KEYUP, 'C'}}, 2},
      {"hot key pressed and released", {{WM_KEYDOWN, 'D'}, {WM_KEYUP, 'D'}}, 3},
  };
  for (const Case& c : cases) {
    win::Script_Reset();
    Keyed d;
    Fill(d, 4);
    d.Current = 1;
    d.Hot_Keys = L"abcd";
    d.keys = c.keys;
    EXPECT_EQ(d.DoModal(), IDOK) << c.what << ": " << win::Wide_To_Utf8(win::Script_Failure());
    EXPECT_EQ(d.Current, c.current) << c.what;
  }
}

TEST_F(Option_Picker, EnterWithoutAnyCurrentItemEndsAsCancel) {
  Dlg_Options d;
  Fill(d, 3);
  Script(L"@key Enter\n");
  EXPECT_EQ(d.DoModal(), IDCANCEL);
  EXPECT_EQ(d.Current, -1);
}

TEST_F(Option_Picker, PaintsTheGridOnGreenAndTheHoveredItemFramed) {
  class Probe : public Dlg_Options {
   public:
    COLORREF grid = 0, item = 0, frame = 0;

   protected:
    BOOL OnInitDialog() override {
      const BOOL r = Dlg_Options::OnInitDialog();
      ShowWindow(SW_SHOW);
      SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(50, 52));  // over item 1 (y 43..63)
      grid = ui::Client_Pixel(m_hWnd, 50, 42);           // the gap between items 0 and 1
      item = ui::Client_Pixel(m_hWnd, 10, 52);
      frame = ui::Client_Pixel(m_hWnd, 30, 45);  // top of the magenta frame, 2 pixels in
      return r;
    }
  } d;
  Fill(d, 3);
  Script(L"@key Esc\n");
  d.DoModal();
  EXPECT_EQ(d.grid, RGB(0, 155, 0));
  EXPECT_EQ(d.item, GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(d.frame, RGB(255, 0, 255));
}

}  // namespace
