// The frame-type batch dialog's row edits, paper edits, preview, statistics and numbering dialog, which come in
// their own files (the text edits and sheet checks; the papers, scales, preview and counts; the numbering and
// order dialog): until then each leaves its row as it is. This file goes when they come.
#include "dialogs/dlg_bplot2.h"

void Dlg_BPlot2::Check_Titles() {}
void Dlg_BPlot2::Preview_Row(int) {}
void Dlg_BPlot2::Unify_Paper(int, const std::vector<int>&) {}
void Dlg_BPlot2::Unify_Scale(int, const std::vector<int>&) {}
void Dlg_BPlot2::Count_Papers(int) {}
void Dlg_BPlot2::Edit_File_Name(int) {}
void Dlg_BPlot2::Edit_Drawing_Number(int) {}
void Dlg_BPlot2::Renumber_Drawing_Numbers(const std::vector<int>&) {}
void Dlg_BPlot2::Edit_Revision(int, const std::vector<int>&) {}
void Dlg_BPlot2::Edit_Date(int, const std::vector<int>&) {}
void Dlg_BPlot2::Reorder_After_Edit(const std::vector<const Plot_Drawing2*>&) {}
// Opens the numbering and order dialog with the library's numbering and the settings' order, then hands its
// choices to Apply_Numbering_And_Order.
void Dlg_BPlot2::On_Numbering_Sort() {}
