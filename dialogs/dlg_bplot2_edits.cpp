// The frame-type batch dialog: file names, drawing numbers, revisions and dates edited and written back into
// the title blocks, the re-sort after a drawing-number edit, the sheet checks, and the numbering dialog.
#include <algorithm>

#include "core/module_instance.h"
#include "core/text_helper.h"
#include "dialogs/dlg_bplot2.h"
#include "dialogs/dlg_file_name.h"
#include "dialogs/dlg_no_set.h"
#include "dialogs/dlg_tuhao.h"
#include "foundations/dlg_str.h"
#include "foundations/document_lock.h"
#include "foundations/drawing_helper.h"
#include "frames/frame_order2.h"
#include "frames/naming_rule.h"
#include "frames/sheet_names.h"
#include "frames/title_checks.h"
#include "frames/tk_definitions.h"

namespace {

// Turns a click on a file name, drawing number, revision or date into an input dialog, a write
// into the drawing and a refreshed list. The title-block edits share one path: the dialog runs
// first, Write_Frame_Text changes the drawing under a Document_Lock, and only a successful write
// reaches the frame's Texts and the cell. Where the naming rule uses the field, Make_Row_File_Name
// rebuilds the name and repeated names are marked anew. Drawing-number edits go on to
// Reorder_After_Edit when Order_Mode is 0. A file-name edit changes the frame's File_Name alone.
constexpr const wchar_t* kLine_Token = L"[++}";

// Whether the frame's file name carries the field of this rule letter.
bool Name_Uses(const Plot_Drawing2& frame, wchar_t letter) {
  // A frame without a definition has no naming rule, so edits of its fields leave its file name
  // alone.
  return frame.Definition != nullptr && Rule_Uses_Field(frame.Definition->Naming_Rule, letter);
}

// The rows in ascending order, each once, those out of the list left out.
std::vector<int> Valid_Rows(std::vector<int> rows, int count) {
  // std::unique drops only neighbouring equals, so the sort must come first. With a count of 4,
  // the selection 3, 1, 3, 7, -1 becomes 1, 3.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  rows.erase(std::remove_if(rows.begin(), rows.end(), [count](int r) { return r < 0 || r >= count; }), rows.end());
  return rows;
}

// A title-block field the list shows and the user edits on one row or on several.
struct Field_Edit {
  // The index and the kind differ by one in each use here: drawing number 0 and 1, revision 1 and
  // 2, date 3 and 4.
  std::size_t text;  // index into the frame's texts
  int kind;          // of Write_Frame_Text
  int column;
  int mode;        // of Dlg_Str
  wchar_t letter;  // the rule letter whose names the field changes
};

}  // namespace

void Dlg_BPlot2::Check_Titles() {
  // The leading :: is needed, as the bare name would find this member. The result is read by row
  // number, so it must hold one remark per frame, in row order.
  const std::vector<CString> remarks = ::Check_Titles(Job.Frames);
  for (int row = 0; row < std::min(Row_Count(), List.GetItemCount()); ++row) {
    const CString& remark = remarks[static_cast<std::size_t>(row)];
    List.SetItemText(row, kRemark, remark);
    // An empty remark must clear the mark too, since an earlier check may have set it.
    if (remark.IsEmpty())
      List.Unmark_Cell(row, kRemark);
    else
      List.Mark_Cell(row, kRemark);
  }
  List.Invalidate();
}

// The user edits the name with the library's title separator in place of each line token. With the
// separator "-", a stored A[++}B is shown as A-B, and an edited A-B-C is turned into A[++}B[++}C
// before it is cleaned and stored.
void Dlg_BPlot2::Edit_File_Name(int row) {
  if (row < 0 || row >= Row_Count()) return;
  Plot_Drawing2& frame = *Job.Frames[static_cast<std::size_t>(row)];
  const CString separator = G_TK_Library.Title_Separator;
  CString shown = frame.File_Name;
  shown.Replace(kLine_Token, separator);
  Plugin_Resource_Scope resources;
  Dlg_FileName dialog(this);
  dialog.File_Name = shown;
  // OK on unchanged text must leave the name alone: the way back turns each separator into a
  // token, even one that was plain text in the stored name.
  if (dialog.DoModal() != IDOK || dialog.File_Name == shown) return;
  CString name = dialog.File_Name;
  // An empty separator stands for nothing that could be turned back into the line token.
  if (!separator.IsEmpty()) name.Replace(separator, kLine_Token);
  Clean_File_Name(name, true);
  frame.File_Name = name;
  Show_File_Name(row);
  Mark_Duplicate_Names();
  Auto_Size_Column(List, kFileName, this);
}

void Dlg_BPlot2::Edit_Drawing_Number(int row) {
  if (row < 0 || row >= Row_Count()) return;
  Plot_Drawing2& frame = *Job.Frames[static_cast<std::size_t>(row)];
  if (frame.Texts[0].IsEmpty()) return;
  Plugin_Resource_Scope resources;
  Dlg_Str dialog(this);
  dialog.Mode = 1;
  dialog.Text = frame.Texts[0];
  if (dialog.DoModal() != IDOK || dialog.Text == frame.Texts[0]) return;
  {
    Document_Lock lock;
    // Leaving on a failed write keeps the old number in the frame, the cell and the file name.
    if (!Write_Frame_Text(frame, 1, dialog.Text)) return;
  }
  frame.Texts[0] = dialog.Text;
  List.SetItemText(row, kDrawingNumber, frame.Texts[0]);
  Mark_Duplicate_Drawing_Numbers();
  Auto_Size_Column(List, kDrawingNumber, this);
  if (Name_Uses(frame, L'A')) {
    Make_Row_File_Name(frame, row);
    Mark_Duplicate_Names();
    Auto_Size_Column(List, kFileName, this);
  }
  // Must stay last: after the re-sort, row may belong to another frame.
  if (Settings.Order_Mode == 0) Reorder_After_Edit({&frame});
}

// Numbers follow the list order, not the order of picking: a selection of 9, 2, 5 gives row 2
// Number_At(0), row 5 Number_At(1) and row 9 Number_At(2).
void Dlg_BPlot2::Renumber_Drawing_Numbers(const std::vector<int>& selection) {
  const std::vector<int> rows = Valid_Rows(selection, Row_Count());
  if (rows.empty()) return;
  for (int row : rows) List.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  Plugin_Resource_Scope resources;
  Dlg_TuHao dialog(this);
  CString prefix;
  int start = 0;
  // The first row's present number proposes the prefix and start; when it yields none, the dialog
  // keeps its own initial values.
  if (Renumbering_Proposal(Job.Frames[static_cast<std::size_t>(rows.front())]->Texts[0], prefix, start)) {
    dialog.Prefix = prefix;
    dialog.Start_Number = start;
  }
  if (dialog.DoModal() != IDOK) return;

  bool renamed = false;
  std::vector<const Plot_Drawing2*> edited;
  {
    Document_Lock lock;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      const int row = rows[k];
      Plot_Drawing2& frame = *Job.Frames[static_cast<std::size_t>(row)];
      // Noted before the write, so a row whose write fails is still selected after the re-sort.
      edited.push_back(&frame);
      // Positions count on past a failed write: its number is left out and not handed to the next
      // row.
      const CString number = dialog.Number_At(static_cast<int>(k));
      if (!Write_Frame_Text(frame, 1, number)) continue;
      frame.Texts[0] = number;
      List.SetItemText(row, kDrawingNumber, number);
      if (!Name_Uses(frame, L'A')) continue;
      Make_Row_File_Name(frame, row);
      renamed = true;
    }
  }
  Mark_Duplicate_Drawing_Numbers();
  Auto_Size_Column(List, kDrawingNumber, this);
  if (renamed) {
    Mark_Duplicate_Names();
    Auto_Size_Column(List, kFileName, this);
  }
  if (Settings.Order_Mode == 0) Reorder_After_Edit(edited);
}

namespace {

// Puts one text into the same field of each selected row. The clicked row supplies the text to
// start from and must have one; selected rows whose field is empty or already equal are passed
// over.
void Edit_Field(Dlg_BPlot2& dialog, int row, const std::vector<int>& selection, const Field_Edit& field) {
  const int count = dialog.Row_Count();
  if (row < 0 || row >= count) return;
  const std::vector<int> rows = selection.empty() ? std::vector<int>{row} : Valid_Rows(selection, count);
  if (rows.size() > 1)
    for (int r : rows) dialog.List.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
  const CString old = dialog.Job.Frames[static_cast<std::size_t>(row)]->Texts[field.text];
  if (old.IsEmpty()) return;
  Plugin_Resource_Scope resources;
  Dlg_Str editor(&dialog);
  editor.Mode = field.mode;
  // 1 only when several rows are selected and they are the whole list: 6 of 6 gives 1, 4 of 6
  // gives 0, and a list of one row gives 0.
  editor.Unified = rows.size() > 1 && static_cast<int>(rows.size()) == count ? 1 : 0;
  editor.Text = old;
  // Unchanged text is not a reason to stop here: the other selected rows may differ and then take
  // the clicked row's text.
  if (editor.DoModal() != IDOK) return;

  bool changed = false;
  bool renamed = false;
  {
    Document_Lock lock;
    for (int r : rows) {
      Plot_Drawing2& frame = *dialog.Job.Frames[static_cast<std::size_t>(r)];
      CString& text = frame.Texts[field.text];
      if (text.IsEmpty() || text == editor.Text) continue;
      // A failed write skips this row only, which keeps its old text, and the remaining rows go
      // on.
      if (!Write_Frame_Text(frame, field.kind, editor.Text)) continue;
      text = editor.Text;
      dialog.List.SetItemText(r, field.column, text);
      changed = true;
      if (!Name_Uses(frame, field.letter)) continue;
      dialog.Make_Row_File_Name(frame, r);
      renamed = true;
    }
  }
  if (changed) Auto_Size_Column(dialog.List, field.column, &dialog);
  if (renamed) {
    dialog.Mark_Duplicate_Names();
    Auto_Size_Column(dialog.List, Dlg_BPlot2::kFileName, &dialog);
  }
}

}  // namespace

void Dlg_BPlot2::Edit_Revision(int row, const std::vector<int>& rows) {
  Edit_Field(*this, row, rows, {1, 2, kRevision, 2, L'B'});
}

void Dlg_BPlot2::Edit_Date(int row, const std::vector<int>& rows) {
  Edit_Field(*this, row, rows, {3, 4, kDate, 3, L'D'});
}

// Callers come here only in order mode 0, hence the fixed false for the mode. Any frame may have
// moved, so every row gets its marker, selection and texts again.
void Dlg_BPlot2::Reorder_After_Edit(const std::vector<const Plot_Drawing2*>& edited) {
  Document_Lock lock;
  Order_Frames2(Job.Frames, false, Settings.Order_Pattern);
  for (int row = 0; row < Row_Count(); ++row) {
    const Plot_Drawing2* frame = Job.Frames[static_cast<std::size_t>(row)].get();
    // Frames are matched by pointer, because the row numbers known before the sort no longer hold.
    const bool was_edited = std::find(edited.begin(), edited.end(), frame) != edited.end();
    frame->Set_Marker(row + 1, was_edited ? 1 : 0);
    List.SetItemState(row, was_edited ? LVIS_SELECTED : 0, LVIS_SELECTED);
    Show_Row_Texts(row);
  }
  // Each name carries the number of its new row.
  if (G_TK_Library.Numbering_Setting.Insert_Number != 0) Make_File_Names();
  Mark_Duplicate_Drawing_Numbers();
  Mark_Duplicate_Names();
  Check_Titles();
  G_Drawing_Helper.Regen();
}

void Dlg_BPlot2::On_Numbering_Sort() {
  const TK_Numbering_Setting& numbering = G_TK_Library.Numbering_Setting;
  Plugin_Resource_Scope resources;
  Dlg_No_Set dialog(this);
  dialog.Insert_Number = numbering.Insert_Number;
  dialog.Prefix = numbering.Number_Prefix;
  dialog.Start_Number = numbering.Start_Number;
  dialog.Suffix = numbering.Number_Separator;
  // The index counts from 0 and the digits from 1: 3 digits give index 2 and come back as 3.
  // Stored values outside the range are held to it, so 0 gives index 0 and 9 gives index 4.
  dialog.Digits_Index = std::clamp(numbering.Number_Digits, 1, 5) - 1;
  dialog.Order_Kind = Settings.Order_Mode != 0 ? 1 : 0;
  dialog.Order_Picture = Settings.Order_Pattern;
  if (dialog.DoModal() != IDOK) return;
  // Collected apart from the library's setting, so that Apply_Numbering_And_Order can still
  // compare new with old.
  TK_Numbering_Setting chosen;
  chosen.Insert_Number = dialog.Insert_Number;
  chosen.Number_Prefix = dialog.Prefix;
  chosen.Start_Number = dialog.Start_Number;
  chosen.Number_Separator = dialog.Suffix;
  chosen.Number_Digits = dialog.Digits_Index + 1;
  Apply_Numbering_And_Order(chosen, dialog.Order_Kind, dialog.Order_Picture);
}
