// The batch dialog to files: each row's paper and scale, proposed, restored and edited.
#include <algorithm>
#include <cwchar>

#include "dialogs/dlg_bplot1.h"
#include "dialogs/dlg_new_paper.h"
#include "dialogs/dlg_scale.h"
#include "foundations/modal_furniture.h"
#include "foundations/document_lock.h"
#include "foundations/drawing_helper.h"
#include "foundations/paper_picker.h"
#include "frames/frame_filters.h"
#include "frames/frame_papers.h"
#include "frames/plot_order.h"
#include "plot/device_files.h"
#include "dialogs/paper_at_scale.h"

namespace {

constexpr int kStandard_Paper_Items = 10;
const wchar_t* const kPaper_Items[kStandard_Paper_Items] = {
    L"A4", L"A3", L"A2", L"A1", L"A0", L"A4或A4加长", L"A3或A3加长", L"A2或A2加长", L"A1或A1加长", L"A0或A0加长"};

// The sides of a paper the user sized ("KV_1000x700", "KV_A3_Plus_1000"), read back from its name; false for
// other names and for sides the name would not be given again.
bool Custom_Paper_Sides(const CString& name, int& long_side, int& short_side) {
  if (name.Left(3).CompareNoCase(L"KV_") != 0) return false;
  const CString rest = name.Mid(3);
  const auto whole = [](const CString& digits, int& value) {
    if (digits.IsEmpty() || digits.GetLength() > 5 || digits.SpanIncluding(L"0123456789") != digits) return false;
    value = std::wcstol(digits, nullptr, 10);
    return value > 0;
  };
  const int plus = rest.Find(L"_Plus_");
  const int times = rest.Find(L'x');
  if (plus > 0) {
    // The family's short side (an ISO short side, 1000 mm at most) is the one that names the paper so.
    if (!whole(rest.Mid(plus + 6), long_side)) return false;
    short_side = 0;
    for (int side = 1; side <= std::min(long_side, 1000) && short_side == 0; ++side)
      if (MyPaper(long_side, side, false).Get_Name().CompareNoCase(name) == 0) short_side = side;
    if (short_side == 0) return false;
  } else if (times <= 0 || !whole(rest.Left(times), long_side) || !whole(rest.Mid(times + 1), short_side)) {
    return false;
  }
  MyPaper paper(long_side, short_side, false);
  Normalise_Paper(paper);
  return paper.Get_Name().CompareNoCase(name) == 0;
}

}  // namespace

double Fitted_Scale(const Plot_Drawing1& frame, const MyPaper& paper) {
  double along = paper.Long_Side;
  double across = paper.Short_Side;
  if (frame.Upright) std::swap(along, across);
  if (!(along > 0) || !(across > 0)) return frame.Scale;
  return std::max(frame.Width / along, frame.Height / across);
}

CString Dlg_BPlot1::Row_Remark(int, const MyPaper* paper) { return Paper_Remark(Settings.Output_Type, paper); }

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

void Dlg_BPlot1::Recompute_Papers(bool reassign) {
  Assign_Papers(Job, Settings.Default_Scale, reassign, true);
  for (int row = 0; row < Row_Count(); ++row) {
    Plot_Drawing1& frame = *Job.Selected[row];
    MyPaper working(297, 210, true);
    (void)frame.Choose_Paper(working, Settings.Default_Scale, true);
    List.SetItemText(row, kPaper, Format_Paper_Text(working, true, frame.Upright));
    frame.Scale = Fitted_Scale(frame, working);
    List.SetItemText(row, kScale, Scale_Text(frame.Scale));
    Show_Remark(row, Row_Remark(row, &working));
  }
  Size_Paper_Columns();
}

void Dlg_BPlot1::Apply_Paper(MyPaper& paper, Plot_Drawing1& frame, int row) {
  frame.Paper_Name = paper.Get_Name();
  List.SetItemText(row, kPaper, Format_Paper_Text(paper, true, frame.Upright));
  frame.Scale = Fitted_Scale(frame, paper);
  List.SetItemText(row, kScale, Scale_Text(frame.Scale));
  Show_Remark(row, Row_Remark(row, &paper));
  if (Settings.File_Name_Prefix.Find(L"纸张") >= 0 || Settings.File_Name_Suffix.Find(L"纸张") >= 0) {
    Make_Row_File_Name(frame, row, CString(), Row_Count() > 1);
    List.SetItemText(row, kFileName, frame.File_Name);
  }
}

void Dlg_BPlot1::Unify_Paper(int row, const std::vector<int>& rows) {
  if (row < 0 || row >= Row_Count()) return;
  if (rows.size() > 1) Select_Rows(rows);
  Plugin_Resource_Scope resources;
  Dlg_Options_Paper picker(this);
  const bool all_rows = rows.size() > 1 && static_cast<int>(rows.size()) == Row_Count();
  picker.Title = all_rows ? L"统 一 修 改 纸 张" : L"选  择  纸  张";
  for (const wchar_t* item : kPaper_Items) picker.Items.Add(item);

  // Custom papers already in use, each offered once.
  std::vector<MyPaper*> custom;
  for (int r = 0; r < Row_Count(); ++r) {
    const CString& name = Job.Selected[r]->Paper_Name;
    if (name.Left(4) == L"KV_A") continue;
    MyPaper* paper = Find_Paper_By_Name(Job.Papers, name);
    if (paper == nullptr) continue;
    const CString text = Format_Paper_Text(*paper, false, false);
    bool seen = false;
    for (int i = kStandard_Paper_Items; i < picker.Items.GetSize(); ++i) seen = seen || text.CompareNoCase(picker.Items[i]) == 0;
    if (seen) continue;
    picker.Items.Add(text);
    custom.push_back(paper);
  }

  const CString& clicked = Job.Selected[row]->Paper_Name;
  picker.Current = -1;
  const wchar_t* const kClasses[] = {L"KV_A4", L"KV_A3", L"KV_A2", L"KV_A1", L"KV_A0"};
  for (int k = 0; k < 5; ++k)
    if (clicked.Left(5) == kClasses[k]) picker.Current = 5 + k;
  if (const MyPaper* paper = Find_Paper_By_Name(Job.Papers, clicked)) {
    const CString text = Format_Paper_Text(*paper, false, false);
    for (int i = 0; i < static_cast<int>(custom.size()); ++i)
      if (text.CompareNoCase(picker.Items[kStandard_Paper_Items + i]) == 0) picker.Current = kStandard_Paper_Items + i;
  }

  const int count = picker.Items.GetSize();
  const int more_columns = count <= 8 ? 0 : count <= 16 ? 1 : count <= 24 ? 2 : 3;
  picker.Extra_Columns = more_columns;
  picker.Width = 120 + 120 * more_columns;
  int rows_per_column = 0;
  picker.Reorder_Items(rows_per_column);
  if (picker.DoModal() != IDOK) return;
  picker.To_Original_Index(rows_per_column);
  const int chosen = picker.Current;
  if (chosen < 0 || chosen > count) return;

  bool added = false;
  MyPaper* custom_choice = nullptr;
  if (chosen == count) {
    Dlg_New_Paper size(this);
    if (size.DoModal() != IDOK) return;
    bool is_new = false;
    custom_choice = Find_Or_Add_Paper(Job.Papers, static_cast<int>(size.Side1), static_cast<int>(size.Side2), is_new);
    added = is_new;
  } else if (chosen >= kStandard_Paper_Items) {
    custom_choice = custom[chosen - kStandard_Paper_Items];
  }

  for (int r : rows) {
    if (r < 0 || r >= Row_Count()) continue;
    Plot_Drawing1& frame = *Job.Selected[r];
    MyPaper* paper = custom_choice;
    if (paper == nullptr) {
      bool is_new = false;
      paper = Add_Paper_For_Frame(Job, chosen, &frame, false, is_new);
      added = added || is_new;
    }
    if (paper != nullptr && paper->Get_Name() != frame.Paper_Name) Apply_Paper(*paper, frame, r);
  }
  if (added) (void)Write_Device_Files(Job.Papers);
  Size_Paper_Columns();
}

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
    if (Row_Count() != List.GetItemCount()) {
      Fill_List(true);
      G_Drawing_Helper.Regen();
    } else {
      // The filter lists the frames in search order: the rows' order comes back, row i showing frame i.
      Order_And_Number_Frames(Job, Settings.Order_Pattern);
    }
  }
}
