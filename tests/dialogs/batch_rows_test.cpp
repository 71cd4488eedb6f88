// Cells of equal file names marked red: after every edit the marks are those of comparing every pair of rows.
#include "dialogs/batch_rows.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/batch_list.h"
#include "mfc/ui_host.h"

namespace {

constexpr int kColumn = 2;

// The rows whose text equals another row's ignoring case, found pair by pair.
std::set<int> Equal_Rows(const std::vector<CString>& texts) {
  std::set<int> rows;
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t k = i + 1; k < texts.size(); ++k)
      if (texts[i].CompareNoCase(texts[k]) == 0) {
        rows.insert(static_cast<int>(i));
        rows.insert(static_cast<int>(k));
      }
  return rows;
}

std::set<std::pair<int, int>> Marks(const ListCtrl_BatchPlot& list) {
  std::set<std::pair<int, int>> marks;
  for (std::size_t i = 0; i < std::min(list.Mark_Rows.size(), list.Mark_Columns.size()); ++i)
    marks.emplace(list.Mark_Rows[i], list.Mark_Columns[i]);
  return marks;
}

class Equal_Cells_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Reset();
    ASSERT_TRUE(list_.CreateEx(0, L"SysListView32", L"", WS_POPUP | LVS_REPORT, RECT{0, 0, 600, 300}, nullptr, 0));
    for (int c = 0; c < 4; ++c) list_.InsertColumn(c, L"", LVCFMT_LEFT, 100);
  }
  void TearDown() override {
    list_.DestroyWindow();
    ui::Reset();
  }
  void Show(const std::vector<CString>& texts) {
    // Rows go as the dialogs take them out: with their marks.
    while (list_.GetItemCount() > static_cast<int>(texts.size())) {
      const int last = list_.GetItemCount() - 1;
      list_.DeleteItem(last);
      list_.Remove_Row_Marks(last);
    }
    while (list_.GetItemCount() < static_cast<int>(texts.size())) list_.InsertItem(list_.GetItemCount(), L"");
  }
  ListCtrl_BatchPlot list_;
};

TEST_F(Equal_Cells_Test, EveryEditLeavesTheMarksOfComparingEveryPair) {
  std::vector<CString> texts = {L"plan01", L"PLAN01", L"plan02", L"", L"", L"a", L"图一", L"图一"};
  for (int i = 0; i < 40; ++i) texts.push_back(L"same");
  struct Step {
    const char* what;
    std::function<void(std::vector<CString>&)> edit;
  };
  const Step steps[] = {
      {"first marking", [](std::vector<CString>&) {}},
      {"a row renamed to equal another in another case", [](std::vector<CString>& t) { t[2] = L"A"; }},
      {"one of a pair renamed away", [](std::vector<CString>& t) { t[0] = L"x"; }},
      {"renamed back", [](std::vector<CString>& t) { t[0] = L"Plan01"; }},
      {"an empty name filled", [](std::vector<CString>& t) { t[3] = L"new"; }},
      {"one of many equal names renamed", [](std::vector<CString>& t) { t[20] = L"other"; }},
      {"two renamed to each other's names", [](std::vector<CString>& t) { std::swap(t[6], t[20]); }},
      {"nothing changed", [](std::vector<CString>&) {}},
      {"a row removed", [](std::vector<CString>& t) { t.erase(t.begin() + 1); }},
      {"every row numbered",
       [](std::vector<CString>& t) {
         for (std::size_t i = 0; i < t.size(); ++i) t[i] = CString(L"plan") + std::to_wstring(i % 30).c_str();
       }},
      {"all equal", [](std::vector<CString>& t) { t.assign(t.size(), L"Plan"); }},
      {"one row left alone", [](std::vector<CString>& t) { t[7] = L"alone"; }},
  };
  Equal_Cells equal(kColumn);
  // A mark of another column is not the marking's own.
  list_.Mark_Cell(1, 7);
  for (const Step& step : steps) {
    step.edit(texts);
    Show(texts);
    equal.Mark(list_, texts);
    std::set<std::pair<int, int>> expected = {{1, 7}};
    for (const int row : Equal_Rows(texts)) expected.emplace(row, kColumn);
    EXPECT_EQ(Marks(list_), expected) << step.what;
  }
}

// The list's owner empties the marks when it fills the list again, and marks the equal names with the same texts.
TEST_F(Equal_Cells_Test, MarksDroppedByTheOwnerComeBackForTheSameTexts) {
  const std::vector<CString> texts = {L"a", L"b", L"A", L"c"};
  Show(texts);
  Equal_Cells equal(kColumn);
  equal.Mark(list_, texts);
  list_.Mark_Rows.clear();
  list_.Mark_Columns.clear();
  list_.Mark_Cell(3, kColumn);
  equal.Mark(list_, texts);
  EXPECT_EQ(Marks(list_), (std::set<std::pair<int, int>>{{0, kColumn}, {2, kColumn}}));
}

}  // namespace
