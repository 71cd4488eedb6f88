// The batch dialog to files: the naming rule and the plot order of the sheets.
#include <algorithm>

#include "core/module_instance.h"
#include "core/text_helper.h"
#include "dialogs/dlg_bplot1.h"
#include "dialogs/dlg_name_rule.h"
#include "foundations/document_lock.h"
#include "foundations/drawing_helper.h"
#include "foundations/modal_furniture.h"
#include "frames/frame_filters.h"
#include "frames/plot_order.h"

namespace {

// "???" stands for the drawing's name.
CString Resolved_Prefix(const CString& prefix) {
  return prefix.CompareNoCase(L"???") == 0 ? G_Drawing_Helper.Drawing_Name() : prefix;
}

}  // namespace

// The dialog edits copies of the settings, so Cancel changes nothing. Digits_Index counts from
// zero: three digits go in as 2 and come back as 3.
void Dlg_BPlot1::On_Naming_Sort() {
  Plugin_Resource_Scope resources;
  Dlg_Name_Rule dialog(this);
  dialog.Prefix = Settings.File_Name_Prefix;
  dialog.Start_Number = Settings.Start_Number;
  dialog.Suffix = Settings.File_Name_Suffix;
  dialog.Digits_Index = Settings.Number_Digits - 1;
  dialog.Order_Picture = Settings.Order_Pattern;
  if (dialog.DoModal() != IDOK) return;
  Settings.File_Name_Prefix = dialog.Prefix;
  Settings.Start_Number = dialog.Start_Number;
  Settings.File_Name_Suffix = dialog.Suffix;
  Settings.Number_Digits = dialog.Digits_Index + 1;
  // With the order unchanged, rows and frames still match, so new names are enough.
  if (dialog.Order_Picture == Settings.Order_Pattern) {
    Make_File_Names();
    Auto_Size_Column(List, kFileName, this);
    return;
  }
  Settings.Order_Pattern = dialog.Order_Picture;
  Document_Lock lock;
  // Ordering has to come before the names, because a name takes its number from the frame's row.
  Order_And_Number_Frames(Job, Settings.Order_Pattern);
  G_Drawing_Helper.Regen();
  Make_File_Names();
  Auto_Size_Column(List, kFileName, this);
  // After the reorder a row may show another frame, so the paper, scale, size and remark texts are
  // written again from the frame now at that index.
  for (int row = 0; row < Row_Count(); ++row) {
    const Plot_Drawing1& frame = *Job.Selected[row];
    const MyPaper* paper = Find_Paper_By_Name(Job.Papers, frame.Paper_Name);
    if (paper != nullptr) List.SetItemText(row, kPaper, Format_Paper_Text(*paper, true, frame.Upright));
    List.SetItemText(row, kScale, Scale_Text(frame.Scale));
    List.SetItemText(row, kSize, Frame_Size_Text(frame.Width, frame.Height));
    Show_Remark(row, paper != nullptr ? Row_Remark(row, paper) : CString());
  }
}

void Dlg_BPlot1::Make_File_Names() {
  const CString prefix = Resolved_Prefix(Settings.File_Name_Prefix);
  // A lone sheet gets no number.
  const bool numbered = List.GetItemCount() > 1;
  for (int row = 0; row < Row_Count(); ++row) {
    Plot_Drawing1& frame = *Job.Selected[row];
    Make_Row_File_Name(frame, row, prefix, numbered);
    List.SetItemText(row, kFileName, frame.File_Name);
  }
  // Duplicates can be judged only once every row has its new name.
  Mark_Duplicate_Names();
}

void Dlg_BPlot1::Make_Row_File_Name(Plot_Drawing1& frame, int row, CString prefix, bool numbered) {
  // An empty prefix asks for the one in the settings, which is how Apply_Paper calls this for a
  // single row.
  if (prefix.IsEmpty()) prefix = Resolved_Prefix(Settings.File_Name_Prefix);
  CString suffix = Settings.File_Name_Suffix;
  // If the frame's paper is not found, the words are replaced by themselves and stay in the name.
  CString size_word = L"纸张尺寸";
  CString paper_word = L"纸张";
  if (const MyPaper* paper = Find_Paper_By_Name(Job.Papers, frame.Paper_Name)) {
    size_word = Format_Paper_Text(*paper, true, frame.Upright);
    G_Text_Helper.Remove_Blanks(size_word);
    paper_word = Format_Paper_Text(*paper, false, frame.Upright);
  }
  // The longer word first, so that "纸张尺寸" leaves no stray "尺寸".
  for (CString* text : {&prefix, &suffix}) {
    text->Replace(L"纸张尺寸", size_word);
    text->Replace(L"纸张", paper_word);
  }
  CString number;
  if (numbered) {
    // Counted wide: a start number near the largest int must not overflow.
    number =
        Format_Zero_Padded(static_cast<long long>(row) + Settings.Start_Number, std::max(Settings.Number_Digits, 1));
  }
  // Cleaning runs on the joined name, so it also covers what the paper words brought in.
  CString name = prefix + number + suffix;
  Clean_File_Name(name, true);
  frame.File_Name = name;
}
