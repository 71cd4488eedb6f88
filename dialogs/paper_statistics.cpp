// The paper statistics report: papers by area, a title, a two-row header with the unit price, one row per
// paper with formulas for the converted count, price and subtotal, and a sum row.
#include "dialogs/paper_statistics.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/module_instance.h"
#include "foundations/spreadsheet.h"
#include "mfc/afx_window.h"
#include "win/message_box.h"

namespace {

// One row of the conversion table: the two header texts that name the standard size, its area, and
// the step to which factors are snapped.
struct Standard {
  const wchar_t* converted;  // D2
  const wchar_t* price;      // F2
  double area;               // square millimetres
  double unit;               // rounding unit
};

// Ordered A4 to A0, as Standard_Of indexes it. The unit halves as the size grows, so one unit is
// about one A4 sheet in every row: 0.0625 of an A0 is about 62497 square millimetres.
const Standard kStandards[] = {
    {L"折合成A4", L"A4单价： ", 62370, 1},       {L"折合成A3", L"A3单价： ", 124740, 0.5},
    {L"折合成A2", L"A2单价： ", 249480, 0.25},   {L"折合成A1", L"A1单价： ", 499554, 0.125},
    {L"折合成A0", L"A0单价： ", 999949, 0.0625},
};

constexpr double kSnap = 0.066;  // rounding units within which a factor is snapped
constexpr double kDefault_Price = 5;
// Colours have red in the lowest byte: 198 + 224 * 256 + 180 * 65536 = 11854022.
constexpr unsigned kTitle_Fill = 11854022;   // RGB 198, 224, 180
constexpr unsigned kHeader_Fill = 13431551;  // RGB 255, 242, 204
constexpr unsigned kSum_Fill = 14474460;     // RGB 220, 220, 220
constexpr unsigned kRed = 255;

// Both neighbours are tested because rounding can leave a value just under a whole number:
// 2.999999 is far from its floor but close to its ceiling.
bool Is_Whole(double value) {
  return std::fabs(value - std::floor(value)) < 0.00001 || std::fabs(value - std::ceil(value)) < 0.00001;
}

// A k outside 1 to 5 falls back to A4 instead of reading past the table.
const Standard& Standard_Of(int k) {
  return kStandards[(k < kFirst_Standard || k > kLast_Standard ? kFirst_Standard : k) - kFirst_Standard];
}

// The row is passed twice for patterns with two places, so "=C%d*D%d" at row 4 gives "=C4*D4"; a
// pattern with one place uses just the first.
CString Row_Text(const wchar_t* pattern, int row) {
  CString text;
  text.Format(pattern, row, row);
  return text;
}

}  // namespace

// Divides the areas, then looks at the distance to the whole units below and above. A0 in A4 is
// 999949 / 62370 = 16.03, within 0.066 of 16, so it becomes 16. A 100 x 40 paper gives 0.064,
// which is near 0 but has t = 0, so it stays 0.064. A factor between the snapping ranges is
// returned unrounded.
double Paper_Factor(const MyPaper& paper, int standard) {
  const Standard& s = Standard_Of(standard);
  double m = static_cast<double>(paper.Long_Side) * paper.Short_Side / s.area;
  const double q = m / s.unit;
  const double t = std::floor(q);
  // A paper smaller than a fraction of the unit still makes a sheet: it is not snapped to none.
  if (std::fabs(q - t) < kSnap && t >= 1)
    m = s.unit * t;
  else if (std::fabs(q - (t + 1)) < kSnap)
    m = s.unit * (t + 1);
  return m;
}

// The lower bounds stop a tiny value, which also counts as whole, from being shown as a bare 0.
// 2.5 gives "0.0", and 0.0625 fails every test and gives "0.0000", as 0 itself does.
const wchar_t* Display_Format(double v) {
  if (Is_Whole(v) && v >= 0.5) return L"0";
  if (Is_Whole(10 * v) && v >= 0.05) return L"0.0";
  if (Is_Whole(100 * v) && v >= 0.005) return L"0.00";
  if (Is_Whole(1000 * v) && v >= 0.0005) return L"0.000";
  return L"0.0000";
}

// Both lists are taken by value because they are trimmed and sorted here; the caller's own lists
// keep their order.
void Write_Paper_Statistics(std::vector<MyPaper> papers, std::vector<int> counts, int standard, CWnd* owner) {
  const Standard& s = Standard_Of(standard);
  // Surplus entries of the longer list are dropped, so every paper has a count.
  const std::size_t n = std::min(papers.size(), counts.size());
  papers.resize(n);
  counts.resize(n);
  // Smallest area first; equal areas keep their order.
  for (std::size_t pass = 0; pass + 1 < n; ++pass)
    for (std::size_t i = 0; i + 1 < n - pass; ++i) {
      // Multiplied as doubles, since the product of two long sides can exceed an int.
      const double a = static_cast<double>(papers[i].Long_Side) * papers[i].Short_Side;
      const double b = static_cast<double>(papers[i + 1].Long_Side) * papers[i + 1].Short_Side;
      if (b < a) {
        std::swap(papers[i], papers[i + 1]);
        // The counts move with their papers, as the index is all that ties them together.
        std::swap(counts[i], counts[i + 1]);
      }
    }

  Spreadsheet sheet;
  sheet.Owner = owner != nullptr ? owner->GetSafeHwnd() : nullptr;
  if (!Spreadsheet_Start(sheet)) return;
  Spreadsheet_Name_Sheet(sheet, L"纸张统计");

  for (int column = 1; column <= 7; ++column) {
    Spreadsheet_Select(sheet, column, 1, -1, -1);
    Spreadsheet_Set_Column_Width(sheet, column == 1 ? 8 : 15);
  }

  Spreadsheet_Select(sheet, 1, 1, 7, 1);
  Spreadsheet_Merge(sheet);
  Spreadsheet_Set_Text(sheet, L"Kovrin批量打印---纸张统计");
  Spreadsheet_Band(sheet, 1, 14, 30);
  Spreadsheet_Fill_Colour(sheet, kTitle_Fill);

  // The first three headings span rows 2 and 3; the fourth spans D2 to E2, above the factor and
  // count headings of row 3.
  const struct {
    int column1, row1, column2, row2;
    const wchar_t* text;
  } merged_heads[] = {
      {1, 2, 1, 3, L"序 号"}, {2, 2, 2, 3, L"纸张规格"}, {3, 2, 3, 3, L"张 数"}, {4, 2, 5, 2, s.converted}};
  for (const auto& h : merged_heads) {
    Spreadsheet_Select(sheet, h.column1, h.row1, h.column2, h.row2);
    Spreadsheet_Merge(sheet);
    Spreadsheet_Set_Text(sheet, h.text);
    Spreadsheet_Border(sheet, 1, 2, 1);
  }
  Spreadsheet_Select(sheet, 6, 2, -1, -1);
  Spreadsheet_Set_Text(sheet, s.price);
  Spreadsheet_Border(sheet, 0, 2, 1);
  // G2 holds the unit price that the price formula of every paper row refers to, so a price typed
  // there recalculates the report. Moving this cell means changing that formula too.
  Spreadsheet_Select(sheet, 7, 2, -1, -1);
  Spreadsheet_Set_Number_Format(sheet, L"0.00");
  Spreadsheet_Set_Number(sheet, kDefault_Price);
  Spreadsheet_Border(sheet, 0, 2, 1);
  const wchar_t* const row3[] = {L"单张折合系数", L"折合张数", L"单 价", L"小 计"};
  for (int i = 0; i < 4; ++i) {
    Spreadsheet_Bordered_Cell(sheet, 4 + i, 3);
    Spreadsheet_Set_Text(sheet, row3[i]);
  }
  Spreadsheet_Select(sheet, 1, 2, 7, 3);
  Spreadsheet_Band(sheet, 1, 11, 15);
  Spreadsheet_Fill_Colour(sheet, kHeader_Fill);
  // F2 and G2 get their own alignment and font after the whole header was formatted, so that the
  // header's formatting cannot replace them.
  Spreadsheet_Select(sheet, 6, 2, -1, -1);
  Spreadsheet_Align(sheet, 2);
  Spreadsheet_Select(sheet, 7, 2, -1, -1);
  Spreadsheet_Set_Font(sheet, 1, 11, kRed);
  Spreadsheet_Align(sheet, 0);

  // The total is kept only to choose the number format of the converted sum; the cell itself gets
  // a SUM formula.
  double total = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Rows 1 to 3 are the title and header, so the first paper is in row 4.
    const int r = 4 + static_cast<int>(i);
    const double m = Paper_Factor(papers[i], standard);
    const double converted = m * counts[i];
    total += converted;
    Spreadsheet_Bordered_Cell(sheet, 1, r);
    Spreadsheet_Set_Number_Format(sheet, L"00");
    Spreadsheet_Set_Number(sheet, static_cast<double>(i + 1));
    Spreadsheet_Bordered_Cell(sheet, 2, r);
    Spreadsheet_Set_Text(sheet, Format_Paper_Text(papers[i], false, false));
    Spreadsheet_Bordered_Cell(sheet, 3, r);
    Spreadsheet_Set_Number_Format(sheet, L"0");
    Spreadsheet_Set_Number(sheet, counts[i]);
    Spreadsheet_Bordered_Cell(sheet, 4, r);
    Spreadsheet_Set_Number_Format(sheet, Display_Format(m));
    Spreadsheet_Set_Number(sheet, m);
    Spreadsheet_Bordered_Cell(sheet, 5, r);
    Spreadsheet_Set_Number_Format(sheet, Display_Format(converted));
    // The converted count, price and subtotal are formulas, so they follow edits to the cells they
    // use. Ten A3 sheets counted in A4 at price 5 give factor 2, converted 20, price 10 and
    // subtotal 100.
    Spreadsheet_Set_Formula(sheet, Row_Text(L"=C%d*D%d", r));
    Spreadsheet_Bordered_Cell(sheet, 6, r);
    Spreadsheet_Set_Number_Format(sheet, L"0.00");
    Spreadsheet_Set_Formula(sheet, Row_Text(L"=G2*D%d", r));
    Spreadsheet_Bordered_Cell(sheet, 7, r);
    Spreadsheet_Set_Number_Format(sheet, L"0.00");
    Spreadsheet_Set_Formula(sheet, Row_Text(L"=F%d*C%d", r));
  }

  // e is the last paper row and the sum row follows it: two papers fill rows 4 and 5, and the sum
  // is in row 6.
  const int e = 3 + static_cast<int>(n);
  const int sum = e + 1;
  CString formula;
  if (n > 0) {
    Spreadsheet_Select(sheet, 1, 4, 7, e);
    Spreadsheet_Band(sheet, 0, 11, 19);
  }
  Spreadsheet_Select(sheet, 1, sum, 1, sum);
  Spreadsheet_Merge(sheet);
  Spreadsheet_Set_Text(sheet, L"汇 总 ");
  Spreadsheet_Border(sheet, 1, 2, 1);
  Spreadsheet_Align(sheet, 1);
  // Only sheets, converted sheets and subtotals are summed; factors and prices per sheet do not
  // add up to anything useful.
  const struct {
    int column;
    const wchar_t* format;
    const wchar_t* letter;
  } sums[] = {{3, L"0", L"C"}, {5, Display_Format(total), L"E"}, {7, L"0.00", L"G"}};
  for (const auto& c : sums) {
    Spreadsheet_Bordered_Cell(sheet, c.column, sum);
    if (c.column != 7) Spreadsheet_Align(sheet, 1);
    Spreadsheet_Set_Number_Format(sheet, c.format);
    formula.Format(L"=SUM(%s%d:%s%d)", c.letter, 4, c.letter, e);
    Spreadsheet_Set_Formula(sheet, formula);
  }
  Spreadsheet_Select(sheet, 1, sum, 7, sum);
  Spreadsheet_Set_Font(sheet, 1, 11, 0);
  Spreadsheet_Fill_Colour(sheet, kSum_Fill);
  Spreadsheet_Border(sheet, 1, 3, 1);
  Spreadsheet_Align(sheet, 1);
  Spreadsheet_Set_Row_Height(sheet, 19);
  // The borders around columns B to C and D to E run from the header through the sum row, so they
  // are drawn after all the cell borders they overlap.
  Spreadsheet_Select(sheet, 2, 2, 3, sum);
  Spreadsheet_Border(sheet, 1, 3, 1);
  Spreadsheet_Select(sheet, 4, 2, 5, sum);
  Spreadsheet_Border(sheet, 1, 3, 1);

  Spreadsheet_Activate_Sheet(sheet);
  Spreadsheet_Show(sheet);
}

// records, found and counts grow together and share one index. Names that lead to papers P, Q, P
// give counts 2 and 1, while two records of equal size stay separate entries.
void Count_Row_Papers(const Paper_List& papers, const std::vector<CString>& row_paper_names,
                      std::vector<MyPaper>& found, std::vector<int>& counts) {
  found.clear();
  counts.clear();
  // The same paper record, not an equal size, makes a row count for a paper already met.
  std::vector<const MyPaper*> records;
  for (const CString& name : row_paper_names) {
    const MyPaper* paper = Find_Paper_By_Name(papers, name);
    if (paper == nullptr) continue;
    const auto at = std::find(records.begin(), records.end(), paper);
    if (at == records.end()) {
      records.push_back(paper);
      found.push_back(*paper);
      counts.push_back(1);
    } else {
      ++counts[static_cast<std::size_t>(at - records.begin())];
    }
  }
}

void Write_Row_Paper_Statistics(const Paper_List& papers, const std::vector<CString>& row_paper_names, int standard,
                                CWnd* owner) {
  std::vector<MyPaper> found;
  std::vector<int> counts;
  Count_Row_Papers(papers, row_paper_names, found, counts);
  // Tested before the report is started, so no workbook is opened for nothing.
  if (found.empty()) {
    MessageBoxW(owner != nullptr ? owner->GetSafeHwnd() : nullptr, L"无纸张可统计 !", L"纸张统计",
                MB_OK | MB_ICONINFORMATION);
    return;
  }
  Write_Paper_Statistics(std::move(found), std::move(counts), standard, owner);
}

// The popup belongs to the loaded menu and is destroyed with it. TrackPopupMenu returns only after
// the popup has closed, so the menu can be destroyed right away; the chosen command reaches the
// dialog as a WM_COMMAND message.
void Show_Statistics_Menu(CWnd& dialog, int menu_id) {
  HMENU menu = LoadMenuW(Module_Instance(), MAKEINTRESOURCEW(menu_id));
  if (menu == nullptr) return;
  if (HMENU popup = GetSubMenu(menu, 0)) {
    POINT cursor{};
    GetCursorPos(&cursor);
    TrackPopupMenu(popup, TPM_LEFTBUTTON, cursor.x, cursor.y, 0, dialog.m_hWnd, nullptr);
  }
  DestroyMenu(menu);
}
