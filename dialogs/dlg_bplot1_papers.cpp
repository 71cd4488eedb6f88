// The batch dialog to files: each row's paper and scale, proposed, restored and edited.
#include <algorithm>
#include <cwchar>

#include "core/module_instance.h"
#include "dialogs/dlg_bplot1.h"
#include "dialogs/dlg_scale.h"
#include "dialogs/paper_at_scale.h"
#include "dialogs/paper_choice.h"
#include "foundations/document_lock.h"
#include "foundations/drawing_helper.h"
#include "foundations/modal_furniture.h"
#include "frames/frame_filters.h"
#include "frames/plot_order.h"
#include "plot/device_files.h"
#include "plot/job_papers.h"

namespace {

// The sides of a paper the user sized ("KV_1000x700", "KV_A3_Plus_1000"), read back from its name; false for
// other names and for sides the name would not be given again.
bool Custom_Paper_Sides(const CString& name, int& long_side, int& short_side) {
  // "KV_1000x700" is split at the "x" into 1000 and 700. The output sides may already be written
  // when the result is false, so a caller must go by the result.
  if (name.Left(3).CompareNoCase(L"KV_") != 0) return false;
  const CString rest = name.Mid(3);
  const auto whole = [](const CString& digits, int& value) {
    // Digits only, and five at most, so the value stays at or below 99999 and cannot overflow;
    // zero is refused as well.
    if (digits.IsEmpty() || digits.GetLength() > 5 || digits.SpanIncluding(L"0123456789") != digits) return false;
    value = std::wcstol(digits, nullptr, 10);
    return value > 0;
  };
  const int plus = rest.Find(L"_Plus_");
  const int times = rest.Find(L'x');
  if (plus > 0) {
    // The family's short side (an ISO short side, 1000 mm at most) is the one that names the paper so.
    if (!whole(rest.Mid(plus + 6), long_side)) return false;
    // "KV_A3_Plus_1000" holds only the long side, 1000. Short sides are tried from 1 upwards until
    // a paper built with one gives the same name back.
    short_side = 0;
    for (int side = 1; side <= std::min(long_side, 1000) && short_side == 0; ++side)
      if (MyPaper(long_side, side, false).Get_Name().CompareNoCase(name) == 0) short_side = side;
    if (short_side == 0) return false;
  } else if (times <= 0 || !whole(rest.Left(times), long_side) || !whole(rest.Mid(times + 1), short_side)) {
    // Reached when the "x" is missing or comes first, or when either side is not a whole number.
    return false;
  }
  // The sides count only if the normalised paper bears the very name that was read; otherwise the
  // paper would come back under another name.
  MyPaper paper(long_side, short_side, false);
  Normalise_Paper(paper);
  return paper.Get_Name().CompareNoCase(name) == 0;
}

}  // namespace

// The row number plays no part: the remark follows from the paper and the output type.
CString Dlg_BPlot1::Row_Remark(int, const MyPaper* paper) { return Paper_Remark(Settings.Output_Type, paper); }

// The paper cell is marked along with the remark, and an empty remark unmarks both, so a corrected
// paper loses its mark.
void Dlg_BPlot1::Show_Remark(int row, const CString& remark) {
  List.SetItemText(row, kRemark, remark);
  if (remark.IsEmpty()) {
    List.Unmark_Cell(row, kRemark);
    List.Unmark_Cell(row, kPaper);
  } else {
    List.Mark_Cell(row, kRemark);
    List.Mark_Cell(row, kPaper);
  }
}

void Dlg_BPlot1::Size_Paper_Columns() {
  for (int column : {kPaper, kScale, kRemark}) Auto_Size_Column(List, column, this);
}

// Assigns the job's papers, then works out each row's paper again for display. The scale stored in
// the frame is the one fitted to that paper, which need not equal the default scale.
void Dlg_BPlot1::Recompute_Papers(bool reassign) {
  Assign_Papers(Job, Settings.Default_Scale, reassign, true);
  for (int row = 0; row < Row_Count(); ++row) {
    Plot_Drawing1& frame = *Job.Selected[row];
    // A starting size of 297 x 210, which Choose_Paper may change.
    MyPaper working(297, 210, true);
    (void)frame.Choose_Paper(working, Settings.Default_Scale, true);
    List.SetItemText(row, kPaper, Format_Paper_Text(working, true, frame.Upright));
    frame.Scale = Fitted_Scale(frame, working);
    List.SetItemText(row, kScale, Scale_Text(frame.Scale));
    Show_Remark(row, Row_Remark(row, &working));
  }
  Size_Paper_Columns();
}

// The common last step of Unify_Paper, Unify_Scale and Restore_Frame_Papers, keeping the frame and
// its row in step. The paper should already be among Job.Papers, because the file name looks it up
// there by name.
void Dlg_BPlot1::Apply_Paper(MyPaper& paper, Plot_Drawing1& frame, int row) {
  frame.Paper_Name = paper.Get_Name();
  List.SetItemText(row, kPaper, Format_Paper_Text(paper, true, frame.Upright));
  frame.Scale = Fitted_Scale(frame, paper);
  List.SetItemText(row, kScale, Scale_Text(frame.Scale));
  Show_Remark(row, Row_Remark(row, &paper));
  // The file name depends on the paper only if the prefix or suffix contains "纸张", which also
  // finds "纸张尺寸". Otherwise the name stays as it is, including one typed by the user.
  if (Settings.File_Name_Prefix.Find(L"纸张") >= 0 || Settings.File_Name_Suffix.Find(L"纸张") >= 0) {
    Make_Row_File_Name(frame, row, CString(), Row_Count() > 1);
    List.SetItemText(row, kFileName, frame.File_Name);
  }
}

void Dlg_BPlot1::Unify_Paper(int row, const std::vector<int>& rows) {
  if (row < 0 || row >= Row_Count()) return;
  if (rows.size() > 1) Select_Rows(rows);
  std::vector<CString> names;
  for (const Plot_Drawing1* frame : Job.Selected) names.push_back(frame->Paper_Name);
  // True only for several rows that make up the whole list; a list of one sheet counts as a single
  // row.
  const bool all_rows = rows.size() > 1 && static_cast<int>(rows.size()) == Row_Count();
  Paper_Choice choice;
  if (!Choose_Row_Paper(this, Job.Papers, names, Job.Selected[row]->Paper_Name, all_rows, choice)) return;

  bool added = choice.Added;
  for (int r : rows) {
    if (r < 0 || r >= Row_Count()) continue;
    Plot_Drawing1& frame = *Job.Selected[r];
    // A custom paper is the same for all the chosen rows. Otherwise each frame gets its own paper
    // of the chosen class, and any of these may be new to the job.
    MyPaper* paper = choice.Custom;
    if (paper == nullptr) {
      bool is_new = false;
      paper = Add_Paper_For_Frame(Job, choice.Paper_Class, &frame, false, is_new);
      added = added || is_new;
    }
    // A row that already has this paper is left alone, file name included.
    if (paper != nullptr && paper->Get_Name() != frame.Paper_Name) Apply_Paper(*paper, frame, r);
  }
  // Written once after the loop, and only if the dialog or one of the rows added a paper.
  if (added) (void)Write_Device_Files(Job.Papers);
  Size_Paper_Columns();
}

// Gives the chosen rows one scale, starting from that of the clicked row. The paper is worked out
// per frame, so frames of different sizes get different papers; a row without a result keeps its
// old one.
void Dlg_BPlot1::Unify_Scale(int row, const std::vector<int>& rows) {
  if (row < 0 || row >= Row_Count()) return;
  if (rows.size() > 1) Select_Rows(rows);
  Plugin_Resource_Scope resources;
  Dlg_Sc_Set dialog(this);
  dialog.Mode = rows.size() > 1 && static_cast<int>(rows.size()) == Row_Count() ? 1 : 0;
  dialog.Scale = Job.Selected[row]->Scale;
  if (dialog.DoModal() != IDOK) return;
  for (int r : rows) {
    if (r < 0 || r >= Row_Count()) continue;
    Plot_Drawing1& frame = *Job.Selected[r];
    if (MyPaper* paper = Paper_At_Scale(Job, frame, dialog.Scale)) Apply_Paper(*paper, frame, r);
  }
  Size_Paper_Columns();
}

// Tries three sources in turn: a job paper of the stored name, the sides read from that name, and
// the stored scale. A frame without a stored entry keeps the paper already proposed.
void Dlg_BPlot1::Restore_Frame_Papers() {
  if (!Read_Sc_Infor(Stored_Scales)) return;
  bool changed = false;
  for (int row = 0; row < Row_Count(); ++row) {
    Plot_Drawing1& frame = *Job.Selected[row];
    const int entry = Stored_Scales.Find_Entry(frame);
    if (entry < 0) continue;
    const CString& name = Stored_Scales.Paper_Names[entry];
    MyPaper* paper = Find_Paper_By_Name(Job.Papers, name);
    // A paper the user sized is not among the new job's papers yet: it comes back at its own size, not at one
    // made again from the frame and the scale (which the fit rounded).
    int long_side = 0, short_side = 0;
    if (paper == nullptr && Custom_Paper_Sides(name, long_side, short_side)) {
      bool is_new = false;
      paper = Add_Paper_Size(Job, long_side, short_side, is_new);
    }
    // Reached for names that are neither among the job's papers nor readable as custom sizes.
    if (paper == nullptr) paper = Paper_At_Scale(Job, frame, Stored_Scales.Scales[entry]);
    if (paper == nullptr) continue;
    Apply_Paper(*paper, frame, row);
    changed = true;
  }
  if (changed) Size_Paper_Columns();
}

void Dlg_BPlot1::On_Scale_Filter() {
  Plugin_Resource_Scope resources;
  Dlg_Sc_SetW dialog(this);
  dialog.Default_Scale = Settings.Default_Scale;
  dialog.Auto_Detect = Settings.Auto_Scale;
  dialog.Filter_Percent = Settings.Filter_Percent;
  if (dialog.DoModal() != IDOK) return;
  const int auto_detect = dialog.Auto_Detect;
  const double scale = dialog.Default_Scale;
  // Switching detection on or off recomputes the papers. With detection off before and after, only
  // a changed scale does so. The default scale is taken from the dialog only when detection ends
  // up off.
  if (Settings.Auto_Scale == 0 && auto_detect != 0) {
    Settings.Auto_Scale = auto_detect;
    Recompute_Papers(true);
  } else if (Settings.Auto_Scale == 0 && auto_detect == 0) {
    if (scale != Settings.Default_Scale) {
      Settings.Default_Scale = scale;
      Recompute_Papers(true);
    }
  } else if (Settings.Auto_Scale != 0 && auto_detect == 0) {
    Settings.Auto_Scale = 0;
    Settings.Default_Scale = scale;
    Recompute_Papers(true);
  }
  if (dialog.Filter_Percent != Settings.Filter_Percent) {
    Settings.Filter_Percent = dialog.Filter_Percent;
    Document_Lock lock;
    (void)Job.Filter_Small_Frames();
    // The list still has its old length here, so a different count means that sheets were dropped
    // or came back and the rows must be built anew.
    if (Row_Count() != List.GetItemCount()) {
      Fill_List(true);
      G_Drawing_Helper.Regen();
    } else {
      // The filter lists the frames in search order: the rows' order comes back, row i showing frame i.
      Order_And_Number_Frames(Job, Settings.Order_Pattern);
    }
  }
}
