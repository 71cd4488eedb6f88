/*
 * Runs the paper picker and turns the item chosen into a Paper_Choice. The item index carries the
 * meaning throughout: 0 to 9 are the standard classes, 10 and up run parallel to the local list of
 * custom papers, and the index equal to the item count asks for a new size. The picker reorders
 * its items for display, so its answer has to be mapped back before any of these ranges is tested.
 */
#include "dialogs/paper_choice.h"

#include "core/module_instance.h"
#include "dialogs/dlg_new_paper.h"
#include "foundations/modal_furniture.h"
#include "foundations/paper_picker.h"

namespace {

constexpr int kStandard_Paper_Items = 10;
const wchar_t* const kPaper_Items[kStandard_Paper_Items] = {
    L"A4", L"A3", L"A2", L"A1", L"A0", L"A4或A4加长", L"A3或A3加长", L"A2或A2加长", L"A1或A1加长", L"A0或A0加长"};

}  // namespace

int Preselected_Paper_Item(const CString& paper_name, const Paper_List& papers,
                           const std::vector<MyPaper*>& custom_papers) {
  int item = -1;
  const wchar_t* const kClasses[] = {L"KV_A4", L"KV_A3", L"KV_A2", L"KV_A1", L"KV_A0"};
  // The prefix selects the lengthened half of the items: "KV_A3" is k = 1 and gives item 6.
  for (int k = 0; k < 5; ++k)
    if (paper_name.Left(5) == kClasses[k]) item = 5 + k;
  // Runs after the class test, so a custom paper with the same text overrides the class item.
  if (const MyPaper* paper = Find_Paper_By_Name(papers, paper_name)) {
    const CString text = Format_Paper_Text(*paper, false, false);
    for (std::size_t i = 0; i < custom_papers.size(); ++i)
      if (text.CompareNoCase(Format_Paper_Text(*custom_papers[i], false, false)) == 0)
        item = kStandard_Paper_Items + static_cast<int>(i);
  }
  return item;
}

bool Choose_Row_Paper(CWnd* owner, Paper_List& papers, const std::vector<CString>& row_paper_names,
                      const CString& clicked_paper, bool all_rows, Paper_Choice& choice) {
  choice = Paper_Choice();
  Plugin_Resource_Scope resources;
  Dlg_Options_Paper picker(owner);
  picker.Title = all_rows ? L"统 一 修 改 纸 张" : L"选  择  纸  张";
  for (const wchar_t* item : kPaper_Items) picker.Items.Add(item);

  // Custom papers already in use, each offered once.
  std::vector<MyPaper*> custom;
  for (const CString& name : row_paper_names) {
    if (name.Left(4) == L"KV_A") continue;
    MyPaper* paper = Find_Paper_By_Name(papers, name);
    if (paper == nullptr) continue;
    const CString text = Format_Paper_Text(*paper, false, false);
    bool seen = false;
    for (int i = kStandard_Paper_Items; i < picker.Items.GetSize(); ++i)
      seen = seen || text.CompareNoCase(picker.Items[i]) == 0;
    // Equal texts are offered once and the first record found stands for them; skipping both
    // additions together keeps custom[i] matched with item 10 + i.
    if (seen) continue;
    picker.Items.Add(text);
    custom.push_back(paper);
  }
  picker.Current = Preselected_Paper_Item(clicked_paper, papers, custom);

  const int count = picker.Items.GetSize();
  // Up to 8 items fit one column: 10 items give one more column and width 240, 17 give two more
  // and 360.
  const int more_columns = count <= 8 ? 0 : count <= 16 ? 1 : count <= 24 ? 2 : 3;
  picker.Extra_Columns = more_columns;
  picker.Width = 120 + 120 * more_columns;
  int rows_per_column = 0;
  picker.Reorder_Items(rows_per_column);
  if (picker.DoModal() != IDOK) return false;
  picker.To_Original_Index(rows_per_column);
  const int chosen = picker.Current;
  if (chosen < 0 || chosen > count) return false;

  if (chosen == count) {
    Dlg_New_Paper size(owner);
    if (size.DoModal() != IDOK) return false;
    bool is_new = false;
    choice.Custom = Find_Or_Add_Paper(papers, static_cast<int>(size.Side1), static_cast<int>(size.Side2), is_new);
    choice.Added = is_new;
    return choice.Custom != nullptr;
  }
  if (chosen >= kStandard_Paper_Items) {
    // Undoes the offset of the standard items: item 12 is custom[2].
    choice.Custom = custom[static_cast<std::size_t>(chosen - kStandard_Paper_Items)];
    return true;
  }
  choice.Paper_Class = chosen;
  return true;
}
