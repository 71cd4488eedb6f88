/*
 * Shows the library's frame definitions as a table, one definition per row, and edits them in
 * place. A row number is also an index into G_TK_Library.Definitions, so code that adds, removes
 * or reorders definitions must bring the list back in step, by Fill_List or by the row repair in
 * Delete_Row. A click is routed by its column to an editor, which changes the definition and
 * rewrites the cells that depend on it. One function supplies both the cell texts and the sort
 * keys, while the paper and remark cells have writers of their own because they also carry a mark.
 */
#include "framelib/frame_list_page.h"

#include <algorithm>
#include <array>

#include "core/file_utils.h"
#include "core/text_helper.h"
#include "foundations/option_picker.h"
#include "foundations/ucs_context.h"
#include "framelib/dlg_tk_name.h"
#include "framelib/frame_definition.h"
#include "framelib/naming_rule_check.h"
#include "framelib/tk_library.h"
#include "frames/paper_model.h"
#include "win/message_box.h"

namespace {

// The list control's id, then the columns that need special handling; the column numbers must
// follow the order of kHeaders.
constexpr int kList = 1164;
constexpr int kPaper = 2;
constexpr int kPriority = 3;
constexpr int kDelete = 4;
constexpr int kRule = 5;
constexpr int kRemark = 16;

const wchar_t* const kHeaders[Dlg_TK_Define1::kColumns] = {
    L"序 号",      L"图框对应的图块", L"对应纸张",   L"排序优先级别", L"删 除",    L"文件命名规则",
    L"图号(A)",    L"版次(B)",        L"图名(C)",    L"日期(D)",      L"信息1(E)", L"信息2(F)",
    L"注册章位置", L"出图章位置",     L"项目章位置", L"竣工章位置",   L"备 注"};

// Columns 6 to 15: the ranges whose "√" they show.
constexpr GcDbExtents TK_Customization::*kRanges[10] = {
    &TK_Customization::Range_A,
    &TK_Customization::Range_B,
    &TK_Customization::Range_C,
    &TK_Customization::Range_D,
    &TK_Customization::Range_E,
    &TK_Customization::Range_F,
    &TK_Customization::Registration_Stamp_Range,
    &TK_Customization::Plotting_Stamp_Range,
    &TK_Customization::Project_Stamp_Range,
    &TK_Customization::Completion_Stamp_Range,
};

// One direction per column, kept while the plug-in is loaded: each click flips it, true sorts ascending.
std::array<bool, Dlg_TK_Define1::kColumns> g_ascending{};

CString Row_Number(int row) {
  CString text;
  text.Format(L"%4d", row + 1);
  return text;
}

// Null for a row outside the library, which covers the -1 a click beside the rows reports. The
// pointer stays owned by the library and must not be kept across a removal.
TK_Customization* Definition_At(int row) {
  auto& definitions = G_TK_Library.Definitions;
  if (row < 0 || row >= static_cast<int>(definitions.size())) return nullptr;
  return definitions[static_cast<std::size_t>(row)].get();
}

}  // namespace

// A failed check puts its message in the remark, after the dynamic label if the frame has one; an
// ordinary frame whose rule passes gets an empty remark.
CString Definition_Remark(const TK_Customization& definition, bool& ok) {
  CString message;
  ok = Check_Naming_Rule(definition, message, true);
  if (ok) return definition.Dynamic != 0 ? CString(L"动态图框") : CString();
  return definition.Dynamic != 0 ? L"动态图框 " + message : message;
}

CString Definition_Column_Text(const TK_Customization& definition, int column) {
  CString text;
  switch (column) {
    case 1:
      return definition.Block_Name;
    case kPaper:
      return Format_Paper_Text(definition.Paper, true, false);
    case kPriority:
      // Priority is stored from 0 and shown from 1, so a stored 0 reads "1".
      text.Format(L"%d", definition.Priority + 1);
      return text;
    case kDelete:
      return L"DEL";
    case kRule:
      return definition.Naming_Rule;
    case kRemark: {
      // The sort key of a dynamic frame is the bare label: a failed rule shows its message in the
      // cell but does not affect the order.
      if (definition.Dynamic != 0) return L"动态图框";
      bool ok = true;
      return Definition_Remark(definition, ok);
    }
    default:
      break;
  }
  // Column 6 reads kRanges[0] and column 15 reads kRanges[9]. A range that is not valid gives an
  // empty text, which sorts before the tick.
  if (column >= 6 && column <= 15) return Is_Extent_Valid(definition.*kRanges[column - 6]) ? CString(L"√") : CString();
  return text;
}

BEGIN_MESSAGE_MAP(Dlg_TK_Define1, Library_Page)
ON_NOTIFY(NM_CLICK, kList, &Dlg_TK_Define1::On_List_Click)
ON_NOTIFY(NM_DBLCLK, kList, &Dlg_TK_Define1::On_List_Double_Click)
ON_NOTIFY(LVN_COLUMNCLICK, kList, &Dlg_TK_Define1::On_Column_Click)
END_MESSAGE_MAP()

void Dlg_TK_Define1::DoDataExchange(CDataExchange* dx) {
  Library_Page::DoDataExchange(dx);
  DDX_Control(dx, kList, List);
}

BOOL Dlg_TK_Define1::OnInitDialog() {
  Library_Page::OnInitDialog();
  Tool_Tip.Create(this);
  Tool_Tip.SetDelayTime(1000);
  Tool_Tip.SetTipTextColor(RGB(0, 64, 64));
  Tool_Tip.Activate(TRUE);
  Tool_Tip.AddTool(&List, L"双击空白处录入新图框");
  List.SetExtendedStyle(List.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // The columns start one pixel wide and get their real widths at the end of Fill_List, which
  // therefore has to run after this loop.
  for (int column = 0; column < kColumns; ++column) List.InsertColumn(column, kHeaders[column], LVCFMT_CENTER, 1);
  List.Hover_Columns = {kPaper, kPriority, kDelete, kRule};
  Fill_List();
  return TRUE;
}

BOOL Dlg_TK_Define1::PreTranslateMessage(MSG* message) {
  // The tooltip sees the mouse only through relayed messages. Messages can arrive before
  // OnInitDialog has created it, hence the handle test.
  if (Tool_Tip.m_hWnd != nullptr) Tool_Tip.RelayEvent(message);
  return Library_Page::PreTranslateMessage(message);
}

void Dlg_TK_Define1::Fill_List() {
  List.DeleteAllItems();
  // The marks go by row and column number, so leftovers would fall on whichever definition lands
  // in that row next.
  List.Mark_Rows.clear();
  List.Mark_Columns.clear();
  const int rows = static_cast<int>(G_TK_Library.Definitions.size());
  for (int row = 0; row < rows; ++row) {
    const TK_Customization& definition = *Definition_At(row);
    List.InsertItem(row, Row_Number(row));
    for (int column = 1; column < kRemark; ++column)
      if (column != kPaper) List.SetItemText(row, column, Definition_Column_Text(definition, column));
    Show_Paper(row);
    Show_Remark(row);
  }
  Auto_Size_Columns(List, this);
}

void Dlg_TK_Define1::Show_Paper(int row) {
  const TK_Customization* definition = Definition_At(row);
  if (definition == nullptr) return;
  List.SetItemText(row, kPaper, Definition_Column_Text(*definition, kPaper));
  if (Paper_Shows_Well(definition->Paper))
    List.Unmark_Cell(row, kPaper);
  else
    List.Mark_Cell(row, kPaper);
}

void Dlg_TK_Define1::Show_Remark(int row) {
  const TK_Customization* definition = Definition_At(row);
  if (definition == nullptr) return;
  bool ok = true;
  List.SetItemText(row, kRemark, Definition_Remark(*definition, ok));
  // The rule cell is marked together with the remark, so the cell to click for a correction stands
  // out too.
  for (const int column : {kRule, kRemark}) {
    if (ok)
      List.Unmark_Cell(row, column);
    else
      List.Mark_Cell(row, column);
  }
}

void Dlg_TK_Define1::On_List_Click(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
  if (Definition_At(click->iItem) == nullptr) return;
  switch (click->iSubItem) {
    case kPaper:
      Choose_Paper(click->iItem);
      break;
    case kPriority:
      Choose_Priority(click->iItem);
      break;
    case kDelete:
      Delete_Row(click->iItem);
      break;
    case kRule:
      Edit_Naming_Rule(click->iItem);
      break;
    default:
      break;
  }
}

void Dlg_TK_Define1::On_List_Double_Click(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
  // Both conditions count: the double click must miss the rows, and no row may be selected.
  if (click->iItem < 0 && List.Selected_Row() < 0) New_Frame_Definition();
}

void Dlg_TK_Define1::On_Column_Click(NMHDR* header, LRESULT* result) {
  *result = 0;
  Sort_By_Column(reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem);
}

void Dlg_TK_Define1::Choose_Paper(int row) {
  TK_Customization* definition = Definition_At(row);
  if (definition == nullptr || Choose_Definition_Paper(this, *definition) != Paper_Choice::Changed) return;
  Show_Paper(row);
  Auto_Size_Column(List, kPaper, this);
}

void Dlg_TK_Define1::Choose_Priority(int row) {
  TK_Customization* definition = Definition_At(row);
  if (definition == nullptr) return;
  Dlg_Options picker(this);
  picker.Title = L"排序优先级别";
  picker.Width = 120;
  for (const wchar_t* item : {L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9"}) picker.Items.Add(item);
  // The picker works on the stored value, so item "3" is index 2. The clamp only gives it a valid
  // starting item; the definition changes on OK alone.
  picker.Current = std::clamp(definition->Priority, 0, 8);
  if (picker.DoModal() != IDOK || picker.Current < 0 || picker.Current > 8) return;
  definition->Priority = picker.Current;
  List.SetItemText(row, kPriority, Definition_Column_Text(*definition, kPriority));
}

// Removes the row, its marks and the definition under the same index, so all three must happen
// before anything else uses a row number. The rows below move up by one and are renumbered: after
// deleting row 1 of four, the old rows 2 and 3 become 1 and 2 and read 2 and 3.
void Dlg_TK_Define1::Delete_Row(int row) {
  if (Definition_At(row) == nullptr) return;
  List.DeleteItem(row);
  List.Remove_Row_Marks(row);
  G_TK_Library.Remove(static_cast<std::size_t>(row));
  Rebind_Open_Job();
  for (int r = row; r < List.GetItemCount(); ++r) List.SetItemText(r, 0, Row_Number(r));
  List.Invalidate();
}

void Dlg_TK_Define1::Edit_Naming_Rule(int row) {
  TK_Customization* definition = Definition_At(row);
  if (definition == nullptr) return;
  Dlg_TK_Name dialog(this);
  dialog.Rule = definition->Naming_Rule;
  // The dialog counts digits as a list index from 0, the definition from 1: Rule_Digits 2 goes in
  // as 1 and comes back with 1 added.
  dialog.Digits_Index = definition->Rule_Digits - 1;
  if (dialog.DoModal() != IDOK) return;
  definition->Naming_Rule = dialog.Rule;
  definition->Rule_Digits = dialog.Digits_Index + 1;
  List.SetItemText(row, kRule, definition->Naming_Rule);
  // A new rule can pass or fail differently, so the remark and both marks are worked out again.
  Show_Remark(row);
  Auto_Size_Column(List, kRule, this);
  Auto_Size_Column(List, kRemark, this);
}

// Runs the pick, the question about an existing entry and the definition dialog while the manager
// is hidden. Each way out after Hide_Manager has to call Show_Manager, or the manager stays
// hidden.
void Dlg_TK_Define1::New_Frame_Definition() {
  auto definition = std::make_unique<TK_Customization>();
  Hide_Manager();
  // The ranges are picked in the world system, as the frame search maps them.
  G_Ucs_Context.Leave_View_Ucs();
  if (!Pick_Frame_Block(*definition) || definition->Block_Name.IsEmpty()) {
    Show_Manager();
    return;
  }
  const TK_Customization* stored = G_TK_Library.Find(definition->Block_Name);
  if (stored != nullptr) {
    CString question;
    question.Format(
        L"对图块名为 %s 的图框信息已有录入 !\n\n若要重新录入，需先将该图框的原有录入数据删除 !\n\n"
        L"是否将该图框的原有录入数据删除 ？",
        definition->Block_Name.GetString());
    if (MessageBoxW(Main_Window_Handle(), question, L"Kovrin", MB_YESNO | MB_ICONQUESTION) != IDYES) {
      Show_Manager();
      return;
    }
  }
  const bool confirmed = Edit_Frame_Definition(*definition);
  Show_Manager();
  // The stored definition goes only for a confirmed new one: a cancelled entry loses nothing.
  if (!confirmed) return;
  auto& definitions = G_TK_Library.Definitions;
  // Remove takes an index, so the old entry is looked up by address. For a block without an entry
  // stored is null, no element matches and nothing is removed. The removal comes before Add, so
  // that the new definition cannot be mistaken for the old one.
  for (std::size_t i = 0; i < definitions.size(); ++i) {
    if (definitions[i].get() != stored) continue;
    G_TK_Library.Remove(i);
    break;
  }
  G_TK_Library.Add(std::move(definition));
  Rebind_Open_Job();
  Fill_List();
}

// Reorders the library itself and then rebuilds the list, so rows and indices still agree. The row
// number and the delete column give no useful order and are refused before the direction flips. As
// the flags start false, the first click on a column sorts ascending.
void Dlg_TK_Define1::Sort_By_Column(int column) {
  if (column <= 0 || column >= kColumns || column == kDelete) return;
  auto& flag = g_ascending[static_cast<std::size_t>(column)];
  flag = !flag;
  const bool ascending = flag;
  auto& definitions = G_TK_Library.Definitions;
  // The keys are built once and swapped along with their definitions; keys[i] must stay the text
  // of definitions[i].
  std::vector<CString> keys;
  for (const auto& d : definitions) keys.push_back(Definition_Column_Text(*d, column));
  // An exchange sort of neighbours on strict order: equal keys keep their order.
  for (std::size_t pass = 0; pass + 1 < definitions.size(); ++pass) {
    bool swapped = false;
    for (std::size_t i = 0; i + 1 < definitions.size() - pass; ++i) {
      // Texts are compared, not numbers. Ascending "2", "1", "2" swaps the first pair, leaves the
      // equal second pair alone, and the next pass ends the sort without a swap.
      const int order = keys[i].Compare(keys[i + 1]);
      if (ascending ? order <= 0 : order >= 0) continue;
      std::swap(keys[i], keys[i + 1]);
      std::swap(definitions[i], definitions[i + 1]);
      swapped = true;
    }
    if (!swapped) break;
  }
  Fill_List();
}
