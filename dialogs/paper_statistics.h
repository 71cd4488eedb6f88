// The paper statistics report shared by every batch dialog: sheets counted per paper, converted into sheets of
// one standard size with a unit price and subtotals, written into a new workbook.
#pragma once

#include <vector>

#include "frames/paper_model.h"

class CWnd;

// The standard sizes k = 1 to 5: A4, A3, A2, A1, A0.
inline constexpr int kFirst_Standard = 1;
inline constexpr int kLast_Standard = 5;

// How many sheets of standard k one paper makes, snapped to the standard's rounding unit when within 0.066
// units of a whole number of them (never to none).
double Paper_Factor(const MyPaper& paper, int standard);
// "0", "0.0", "0.00", "0.000" or "0.0000": the fewest decimals that show the value whole.
const wchar_t* Display_Format(double value);

// The first popup of the plug-in's statistics menu resource at the mouse cursor; its commands go to the dialog.
void Show_Statistics_Menu(CWnd& dialog, int menu_id);

// Writes the report of the distinct papers with their sheet counts (parallel lists) converted to standard k;
// owner owns the messages (the host's main window when null).
void Write_Paper_Statistics(std::vector<MyPaper> papers, std::vector<int> counts, int standard, CWnd* owner = nullptr);

// Counts the rows per paper, each row's paper found by name in the papers, in order of first appearance; rows
// whose paper is not there are skipped.
void Count_Row_Papers(const Paper_List& papers, const std::vector<CString>& row_paper_names,
                      std::vector<MyPaper>& found, std::vector<int>& counts);
// Counts the rows and writes the report, or tells "无纸张可统计 !" when no row has a paper.
void Write_Row_Paper_Statistics(const Paper_List& papers, const std::vector<CString>& row_paper_names, int standard,
                                CWnd* owner);
