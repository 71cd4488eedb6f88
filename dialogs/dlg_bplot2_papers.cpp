// The frame-type batch dialog: each row's paper and scale edited, a row previewed, the rows counted per paper.
#include <vector>

#include "core/module_instance.h"
#include "dialogs/dlg_bplot2.h"
#include "dialogs/dlg_scale.h"
#include "dialogs/paper_at_scale.h"
#include "dialogs/paper_choice.h"
#include "dialogs/paper_statistics.h"
#include "dialogs/row_preview.h"
#include "foundations/modal_furniture.h"
#include "frames/naming_rule.h"
#include "frames/tk_definitions.h"
#include "plot/device_files.h"
#include "plot/job_papers.h"

namespace {

// The row takes the paper, the scale that fits its frame on it and, when the rule names the paper, a new name;
// true when renamed.
bool Apply_Row_Paper(Dlg_BPlot2& dialog, const MyPaper& paper, Plot_Drawing2& frame, int row) {
  // The name goes in first: Show_Row_Paper finds the paper through the frame and recomputes the
  // scale from it.
  frame.Paper_Name = paper.Get_Name();
  dialog.Show_Row_Paper(row);
  if (frame.Definition == nullptr || !Rule_Uses_Field(frame.Definition->Naming_Rule, L'T')) return false;
  dialog.Make_Row_File_Name(frame, row);
  return true;
}

}  // namespace

// The choice is either one custom paper for all the rows or a paper class. For a class,
// Add_Paper_For_Frame settles the paper frame by frame, so the rows may end up with different
// papers.
void Dlg_BPlot2::Unify_Paper(int row, const std::vector<int>& rows) {
  if (row < 0 || row >= Row_Count()) return;
  if (rows.size() > 1)
    for (int r : rows) List.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
  std::vector<CString> names;
  for (const auto& frame : Job.Frames) names.push_back(frame->Paper_Name);
  const bool all_rows = rows.size() > 1 && static_cast<int>(rows.size()) == Row_Count();
  Paper_Choice choice;
  if (!Choose_Row_Paper(this, Job.Papers, names, Job.Frames[static_cast<std::size_t>(row)]->Paper_Name, all_rows,
                        choice))
    return;

  // Papers can join the job in the choice dialog or in the loop below; either calls for writing
  // the device files.
  bool added = choice.Added;
  bool changed = false;
  bool renamed = false;
  for (int r : rows) {
    if (r < 0 || r >= Row_Count()) continue;
    Plot_Drawing2& frame = *Job.Frames[static_cast<std::size_t>(r)];
    MyPaper* paper = choice.Custom;
    if (paper == nullptr) {
      bool is_new = false;
      paper = Add_Paper_For_Frame(Job, choice.Paper_Class, &frame, false, is_new);
      added = added || is_new;
    }
    // Without a paper, or with the one it already has, the row keeps its scale and file name too.
    if (paper == nullptr || paper->Get_Name() == frame.Paper_Name) continue;
    // The call stands left of ||, so it still runs for later rows once renamed is true.
    renamed = Apply_Row_Paper(*this, *paper, frame, r) || renamed;
    changed = true;
  }
  if (added) (void)Write_Device_Files(Job.Papers);
  if (changed) {
    Auto_Size_Column(List, kPaper, this);
    Auto_Size_Column(List, kScale, this);
  }
  if (renamed) {
    Mark_Duplicate_Names();
    Auto_Size_Column(List, kFileName, this);
  }
}

// A scale is set by way of the paper: Paper_At_Scale gives the paper on which the frame has the
// wanted scale, and the scale shown is then recomputed from that paper.
void Dlg_BPlot2::Unify_Scale(int row, const std::vector<int>& rows) {
  if (row < 0 || row >= Row_Count()) return;
  if (rows.size() > 1)
    for (int r : rows) List.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
  Plugin_Resource_Scope resources;
  Dlg_Sc_Set dialog(this);
  // 1 only when several rows are selected and they make up the whole list.
  dialog.Mode = rows.size() > 1 && static_cast<int>(rows.size()) == Row_Count() ? 1 : 0;
  dialog.Scale = Job.Frames[static_cast<std::size_t>(row)]->Scale;
  if (dialog.DoModal() != IDOK) return;
  bool changed = false;
  bool renamed = false;
  for (int r : rows) {
    if (r < 0 || r >= Row_Count()) continue;
    Plot_Drawing2& frame = *Job.Frames[static_cast<std::size_t>(r)];
    // A row already at this scale keeps its paper, even if another would give the same scale.
    if (frame.Scale == dialog.Scale) continue;
    // A scale that would make a side under a millimetre gives no paper: the row stays as it is.
    MyPaper* paper = Paper_At_Scale(Job, frame, dialog.Scale);
    if (paper == nullptr) continue;
    renamed = Apply_Row_Paper(*this, *paper, frame, r) || renamed;
    changed = true;
  }
  if (changed) {
    Auto_Size_Column(List, kPaper, this);
    Auto_Size_Column(List, kScale, this);
  }
  if (renamed) {
    Mark_Duplicate_Names();
    Auto_Size_Column(List, kFileName, this);
  }
}

void Dlg_BPlot2::Preview_Row(int row) {
  UpdateData(TRUE);
  Row_Preview_Options options;
  options.Dialog_Kind = 2;
  options.Output_Type = Settings.Output_Type;
  // The combo's index is one above the style index: entry 0 gives -1 and entry 3 gives 2.
  options.Style_Index = Style_Index - 1;
  options.Signatures = Plot_Signatures;
  // Red takes the lowest byte, as in a COLORREF: 255, 128, 0 gives 255 + 32768 + 0 = 33023.
  options.Background = Settings.Background_Red + Settings.Background_Green * 256 + Settings.Background_Blue * 65536;
  Preview_Rows(*this, row, options, Job.Papers, Job.Frames);
}

void Dlg_BPlot2::Count_Papers(int standard) {
  // One entry per row with repeats kept, since the statistics count rows.
  std::vector<CString> names;
  for (const auto& frame : Job.Frames) names.push_back(frame->Paper_Name);
  Write_Row_Paper_Statistics(Job.Papers, names, standard, this);
}
