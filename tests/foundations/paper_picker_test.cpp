#include "foundations/paper_picker.h"

#include <gtest/gtest.h>

#include "mfc/ui_host.h"
#include "support/script.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace {

using test_support::Script;

void Fill(Dlg_Options_Paper& d, int count) {
  d.Title = L"选  择  纸  张";
  for (int i = 0; i < count; ++i) d.Items.Add(CString(std::to_wstring(i).c_str()));
}

std::vector<int> Order(const Dlg_Options_Paper& d) {
  std::vector<int> order;
  for (int i = 0; i < d.Items.GetSize(); ++i) order.push_back(std::stoi(std::wstring(d.Items[i].GetString())));
  return order;
}

class Paper_Picker : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Reset();
    win::Script_Reset();
  }
  void TearDown() override { ui::Reset(); }
};

// As the option picker, the paper picker's window carries its title.
TEST_F(Paper_Picker, TheWindowIsNamedByTheTitle) {
  Dlg_Options_Paper d;
  Fill(d, 4);
  win::Transcript_Clear();
  Script(L"@key Esc\n");
  EXPECT_EQ(d.DoModal(), IDCANCEL);
  EXPECT_NE(win::Transcript_Text().find(L"[对话框 选  择  纸  张]"), std::wstring::npos)
      << win::Wide_To_Utf8(win::Transcript_Text());
}

// Every item keeps its identity through the re-ordering and the mapping back, custom papers included.
TEST_F(Paper_Picker, ReorderAndMappingBackAreInverse) {
  struct Case {
    int items, extra, rows;
  };
  const Case cases[] = {{20, 1, 10}, {13, 1, 7}, {10, 1, 5}, {30, 3, 8}, {22, 2, 8}};
  for (const Case& c : cases) {
    for (int current = -1; current <= c.items; ++current) {
      Dlg_Options_Paper d;
      Fill(d, c.items);
      d.Extra_Columns = c.extra;
      d.Current = current;
      int rows = 0;
      d.Reorder_Items(rows);
      ASSERT_EQ(rows, c.rows) << c.items;
      const std::vector<int> order = Order(d);
      if (current >= 0 && current < c.items) {
        EXPECT_EQ(order[static_cast<std::size_t>(d.Current)], current);
      }
      if (current == c.items || current < 0) {
        EXPECT_EQ(d.Current, current);
      }
      // The block of items 5 to 9 heads the second column.
      for (int k = 0; k < 5; ++k) EXPECT_EQ(order[static_cast<std::size_t>(rows + k)], 5 + k) << c.items;
      // What the user picks at display position p maps back to the caller's index.
      for (int p = 0; p <= c.items; ++p) {
        d.Current = p;
        d.To_Original_Index(rows);
        EXPECT_EQ(d.Current, p == c.items ? c.items : order[static_cast<std::size_t>(p)]) << c.items << " " << p;
      }
    }
  }
  Dlg_Options_Paper twenty;
  Fill(twenty, 20);
  twenty.Extra_Columns = 1;
  int rows = 0;
  twenty.Reorder_Items(rows);
  EXPECT_EQ(Order(twenty), (std::vector<int>{0, 1, 2, 3, 4, 10, 11, 12, 13, 14, 5, 6, 7, 8, 9, 15, 16, 17, 18, 19}));
}

// Where the block cannot head a second column whole, nothing moves: no index past the list either way.
TEST_F(Paper_Picker, ShortOrOneColumnListsKeepTheirOrder) {
  struct Case {
    int items, extra;
  };
  const Case cases[] = {{8, 0}, {12, 0}, {9, 1}, {12, 3}, {3, 1}};
  for (const Case& c : cases) {
    Dlg_Options_Paper d;
    Fill(d, c.items);
    d.Extra_Columns = c.extra;
    d.Current = c.items - 1;
    int rows = 0;
    d.Reorder_Items(rows);
    EXPECT_EQ(rows, (c.extra + c.items) / (c.extra + 1));
    std::vector<int> same(static_cast<std::size_t>(c.items));
    for (int i = 0; i < c.items; ++i) same[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(Order(d), same) << c.items;
    EXPECT_EQ(d.Current, c.items - 1);
    for (int p = 0; p <= c.items; ++p) {
      d.Current = p;
      d.To_Original_Index(rows);
      EXPECT_EQ(d.Current, p) << c.items << " " << p;  // the custom entry stays the item count
    }
  }
}

// Keeps what the layout made, for the checks after the picker has ended.
class Seen_Paper_Picker : public Dlg_Options_Paper {
 public:
  std::vector<Picker_Item> items;
  CRect window;

 protected:
  BOOL OnInitDialog() override {
    const BOOL r = Dlg_Options_Paper::OnInitDialog();
    items = Item_Records();
    GetWindowRect(&window);
    return r;
  }
};

// 20 papers in two columns 241 wide: rows of 21 pixels under the title bar, the second column at x 120,
// the custom entry under the grid at y 232.
TEST_F(Paper_Picker, ChoosesByClickAndEndsWithTheCustomEntry) {
  struct Case {
    const wchar_t* script;
    int display, original;
  };
  const Case cases[] = {
      {L"@lclick 150 30\n", 10, 5},   // first item of the second column
      {L"@lclick 50 135\n", 5, 10},   // sixth item of the first column
      {L"@lclick 50 240\n", 20, 20},  // "自 定 义 纸 张"
  };
  for (const Case& c : cases) {
    win::Script_Reset();
    Seen_Paper_Picker d;
    Fill(d, 20);
    d.Extra_Columns = 1;
    d.Width = 240;
    d.Current = 20;  // the custom entry is never shown as current
    int rows = 0;
    d.Reorder_Items(rows);
    Script(c.script);
    ASSERT_EQ(d.DoModal(), IDOK) << win::Wide_To_Utf8(c.script) << win::Wide_To_Utf8(win::Script_Failure());
    EXPECT_EQ(d.Current, c.display);
    d.To_Original_Index(rows);
    EXPECT_EQ(d.Current, c.original);
    ASSERT_EQ(d.items.size(), 21u);
    EXPECT_EQ(std::wstring(d.items.back().text), Custom_Paper_Text);
    EXPECT_EQ(d.items.back().value, 20);
    EXPECT_FALSE(d.items.back().selected);
    EXPECT_EQ(d.Height, 2 + 1 + (10 + 2) * 21);
    EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
  }
}

TEST_F(Paper_Picker, OpensCentredWithoutCurrentAndOverTheCurrentItemOtherwise) {
  SetCursorPos(800, 500);
  Seen_Paper_Picker centred;
  Fill(centred, 10);
  centred.Extra_Columns = 1;
  centred.Width = 240;
  Script(L"@key Esc\n");
  EXPECT_EQ(centred.DoModal(), IDCANCEL);
  EXPECT_EQ(centred.window.left, 800 - centred.Width / 2);
  EXPECT_EQ(centred.window.top, 500 - centred.Height / 2);

  win::Script_Reset();
  Seen_Paper_Picker current;
  Fill(current, 10);
  current.Extra_Columns = 1;
  current.Width = 240;
  current.Current = 7;  // column 1, row 2 of 5
  Script(L"@key Esc\n");
  current.DoModal();
  EXPECT_EQ(current.window.left, 800 - static_cast<int>(1.5 * current.Width / 2));
  EXPECT_EQ(current.window.top, 500 - static_cast<int>(3.5 * current.Height / 7));
  EXPECT_TRUE(current.items[7].selected);
}

}  // namespace
