/*
 * Moves the user's plot style, folder, format, margin and swatch choices between the controls of a
 * batch dialog, Settings and the global configuration. OnInitDialog attaches the controls and must
 * run before the Init methods, which fill the combos and show the stored values. Later the change
 * handlers read the controls, update Settings and call the derived dialog where papers or device
 * files have to follow. Abort and Close_After are the flags shared with the plot loop. Cancel, the
 * close after a plot and Release_Layout_Device each hand the layout device back.
 */
#include "dialogs/batch_output_dialog.h"

#include <initializer_list>

#include "core/bplot_cfg.h"
#include "dialogs/paper_statistics.h"
#include "foundations/document_lock.h"
#include "plot/batch_plot.h"
#include "plot/page_setup.h"

namespace {

constexpr int kIconSize = 32;  // the icon size of every owner-drawn button of the plug-in

}  // namespace

Batch_Output_Dialog::Batch_Output_Dialog(UINT template_id, const Dialog_Ids& ids)
    : Batch_List_Dialog(template_id, nullptr), Ids(ids) {}

// The entries whose controls differ by dialog (format and margin combos, own buttons) are in the dialogs' maps.
BEGIN_MESSAGE_MAP(Batch_Output_Dialog, Batch_List_Dialog)
ON_NOTIFY(NM_RCLICK, 1164, &Batch_Output_Dialog::On_List_Right_Click)
ON_COMMAND(32786, &Batch_Output_Dialog::On_Statistics_A4)
ON_COMMAND(32787, &Batch_Output_Dialog::On_Statistics_A3)
ON_COMMAND(32794, &Batch_Output_Dialog::On_Statistics_A2)
ON_COMMAND(32795, &Batch_Output_Dialog::On_Statistics_A1)
ON_COMMAND(32796, &Batch_Output_Dialog::On_Statistics_A0)
ON_BN_CLICKED(958, &Batch_Output_Dialog::On_Edit_Plot_Style)
ON_BN_CLICKED(903, &Batch_Output_Dialog::On_Merge_Pdf)
ON_BN_CLICKED(916, &Batch_Output_Dialog::On_Save_As_Block)
ON_CBN_SELCHANGE(861, &Batch_Output_Dialog::On_Plot_Style_Change)
ON_CBN_DROPDOWN(861, &Batch_Output_Dialog::On_Plot_Style_Dropdown)
ON_CBN_SELCHANGE(862, &Batch_Output_Dialog::On_Storage_Path_Change)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_CTLCOLOR()
ON_MESSAGE(0x7101, &Batch_Output_Dialog::On_Ping_Message)
ON_BN_CLICKED(934, &Batch_Output_Dialog::On_Abort)
END_MESSAGE_MAP()

void Batch_Output_Dialog::DoDataExchange(CDataExchange* dx) {
  // UpdateData moves all the fields below together. A handler that changes one of them therefore
  // reads with TRUE first; writing with FALSE alone would put old values over what the user has
  // just chosen in the other controls.
  CGcUiDialog::DoDataExchange(dx);
  DDX_Control(dx, 1164, List);
  DDX_Control(dx, 488, Progress);
  DDX_Control(dx, 861, Style_Combo);
  DDX_Control(dx, 862, Path_Combo);
  DDX_Control(dx, Ids.Format_Combo, Format_Combo);
  DDX_Control(dx, Ids.Margin_Combo, Margin_Combo);
  DDX_Control(dx, 877, Path_Label);
  DDX_CBIndex(dx, 861, Style_Index);
  DDX_CBIndex(dx, 862, Path_Index);
  DDX_CBIndex(dx, Ids.Format_Combo, Output_Index);
  DDX_CBIndex(dx, Ids.Margin_Combo, Margin_Index);
  DDX_Text(dx, 877, Path_Text);
  DDX_Check(dx, 903, Merge_Pdf);
  DDX_Check(dx, 916, Save_As_Block);
  DDX_Check(dx, Ids.Signature_Check, Plot_Signatures);
}

BOOL Batch_Output_Dialog::OnInitDialog() {
  // The base call runs the first data exchange, which attaches List, Progress and the combos, so
  // nothing before it may use them.
  CGcUiDialog::OnInitDialog();
  Icon.Apply(*this);
  Ok_Button.SubclassDlgItem(IDOK, this);
  Cancel_Button.SubclassDlgItem(IDCANCEL, this);
  for (int k = 0; k < 2; ++k) Own_Buttons[k].SubclassDlgItem(Ids.Own_Buttons[k], this);
  Abort_Button.SubclassDlgItem(934, this);
  Style_Button.SubclassDlgItem(958, this);
  Ok_Button.Set_Icons(295, 296, kIconSize);
  Cancel_Button.Set_Icons(298, 297, kIconSize);
  for (Pic_Button* button : {&Own_Buttons[0], &Own_Buttons[1], &Abort_Button}) button->Set_Icons(212, 210, kIconSize);
  Style_Button.Set_Icons(667, 666, kIconSize);
  for (Hover_Button* button : std::initializer_list<Hover_Button*>{&Ok_Button, &Cancel_Button, &Own_Buttons[0],
                                                                   &Own_Buttons[1], &Abort_Button, &Style_Button})
    button->Set_Cursor(709);
  // Style_Button is left out: it is an Ico_Button, while this loop takes Pic_Button only.
  for (Pic_Button* button : {&Ok_Button, &Cancel_Button, &Own_Buttons[0], &Own_Buttons[1], &Abort_Button})
    button->Set_Hover_Text_Colour(RGB(255, 0, 0), 0);
  Progress.Set_Text_Font(this, IDOK);

  List.SetExtendedStyle(List.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  Fill_Output_Type_Combo(Format_Combo, true);
  // The order is the meaning of Folder_Mode, since the combo's index is stored there unchanged: 0
  // the source folder, 1 its PDF subfolder, 2 another folder.
  for (const wchar_t* item : {L" 源文件路径", L" 源文件路径\\PDF", L" 其他路径"}) Path_Combo.AddString(item);
  // Set after the exchange in the base call, so the check boxes show these values only at the next
  // UpdateData(FALSE), such as the one in Init_Storage_Path.
  Merge_Pdf = G_BPlot_Cfg.Merge_Pdf;
  Save_As_Block = G_BPlot_Cfg.Dwg_As_Block;
  Plot_Signatures = Settings.Plot_Signatures;
  return TRUE;
}

void Batch_Output_Dialog::On_List_Right_Click(NMHDR*, LRESULT* result) {
  *result = 0;
  if (Settings.Output_Type == gcad_plot::Output_Type::Dwg) return;
  Show_Statistics_Menu(*this, Ids.Statistics_Menu);
}

void Batch_Output_Dialog::OnMouseMove(UINT flags, CPoint point) {
  for (Hover_Button* button : std::initializer_list<Hover_Button*>{&Ok_Button, &Cancel_Button, &Own_Buttons[0],
                                                                   &Own_Buttons[1], &Abort_Button, &Style_Button})
    button->Check_Hover();
  Path.Track(*this, point, Settings.Folder_Mode);
  Track_Swatch_Hover(*this, point, Settings.Output_Type, Swatch_Hover);
  CGcUiDialog::OnMouseMove(flags, point);
}

void Batch_Output_Dialog::Init_Plot_Style() {
  // The combo's index runs one ahead of the index used for filling: the initial Style_Index 0 goes
  // in as -1, and an index of 3 after the call selects item 4.
  int index = Style_Index - 1;
  Fill_Plot_Style_Combo(Style_Combo, index);
  Style_Index = index + 1;
  Style_Combo.SetCurSel(Style_Index);
}

void Batch_Output_Dialog::Init_Storage_Path() {
  Path_Index = Settings.Folder_Mode;
  // The combo must show the stored mode before the handler is called, because the handler starts
  // by reading the combo back and would otherwise store its old selection in Settings.
  UpdateData(FALSE);
  On_Storage_Path_Change();
}

void Batch_Output_Dialog::Init_Output_Format() {
  // The reverse of Output_Type(), which turns the index back into a type.
  Output_Index = Output_Type_Index(Settings.Output_Type);
  UpdateData(FALSE);
  Fill_Storage_Path_Combo(false, false);
}

// The leading :: in the body picks the free function; the plain name would find this method.
void Batch_Output_Dialog::Fill_Margin_Combo() {
  ::Fill_Margin_Combo(Margin_Combo, Margin_Index, Settings.Margin, Settings.Unequal_Margins);
  UpdateData(FALSE);
}

void Batch_Output_Dialog::On_Storage_Path_Change() {
  UpdateData(TRUE);
  Settings.Folder_Mode = Path_Index;
  Path_Text = Output_Folder(Path_Index, Output_Type(), Settings.Chosen_Folder, CString());
  UpdateData(FALSE);
  // The label's colouring depends on Folder_Mode, so it is repainted even when its text stays the
  // same.
  Path_Label.Invalidate();
}

void Batch_Output_Dialog::On_Margin_Change() {
  // If the combo loses the focus while the change is handled, On_Margin_Kill_Focus returns at
  // once, and the margin is not taken nor the papers recomputed a second time from within.
  Margin_Suspended = true;
  if (Margin_Combo_Changed(*this, Margin_Combo, Margin_Index, Settings)) Recompute_Papers(true);
  Margin_Suspended = false;
}

void Batch_Output_Dialog::On_Margin_Kill_Focus() {
  if (Margin_Suspended) return;
  UpdateData(TRUE);
  // Settings.Margin and the index may both be altered here, so the controls are written back
  // before the papers are recomputed.
  const bool changed = Margin_Combo_Kill_Focus(Margin_Combo, Margin_Index, Settings.Margin, Settings.Unequal_Margins);
  UpdateData(FALSE);
  if (changed) Recompute_Papers(true);
}

void Batch_Output_Dialog::On_Plot_Style_Change() { Plot_Style_Combo_Changed(*this, Style_Index); }

void Batch_Output_Dialog::On_Edit_Plot_Style() { Edit_Selected_Plot_Style(*this, Style_Combo, Style_Index); }

void Batch_Output_Dialog::On_Merge_Pdf() {
  UpdateData(TRUE);
  // Kept in the configuration at once, without waiting for OK or Cancel; the next dialog's
  // OnInitDialog starts from it.
  G_BPlot_Cfg.Merge_Pdf = Merge_Pdf;
}

void Batch_Output_Dialog::On_Save_As_Block() {
  UpdateData(TRUE);
  G_BPlot_Cfg.Dwg_As_Block = Save_As_Block;
}

void Batch_Output_Dialog::OnLButtonDown(UINT flags, CPoint point) {
  // Path.Click works on a copy, so Chosen_Folder changes only when the click is reported as
  // handled.
  CString folder = Settings.Chosen_Folder;
  if (Path.Click(*this, point, Settings.Folder_Mode, folder)) {
    // Read before Path_Text is set: a later read would replace the new folder with the label's old
    // text.
    UpdateData(TRUE);
    Settings.Chosen_Folder = folder;
    Path_Text = folder;
    UpdateData(FALSE);
  } else if (Click_Swatch(*this, point, Settings)) {
    // The devices carry the background colour: their files are written again.
    Fill_Storage_Path_Combo(false, true);
  }
  CGcUiDialog::OnLButtonDown(flags, point);
}

HBRUSH Batch_Output_Dialog::OnCtlColor(CDC* dc, CWnd* window, UINT kind) {
  // The base class goes first, so that the link's colours are set on the device context last and
  // are not overwritten by it.
  HBRUSH brush = CGcUiDialog::OnCtlColor(dc, window, kind);
  Path.Colour(*this, dc, window, Settings.Folder_Mode);
  return brush;
}

// Copies the members, not the controls: the caller runs UpdateData(TRUE) first, as OnCancel does.
void Batch_Output_Dialog::Take_Output_Choices() {
  Settings.Output_Type = Output_Type();
  Settings.Folder_Mode = Path_Index;
  Settings.Plot_Signatures = Plot_Signatures;
}

void Batch_Output_Dialog::OnCancel() {
  // The close box while the loop runs: the buttons are hidden, so this can only mean stop.
  if (Loop_Running()) {
    // Only the flag is set and the dialog stays open; the loop learns of it through
    // Abort_Requested.
    Abort = 1;
    return;
  }
  UpdateData(TRUE);
  Take_Output_Choices();
  {
    // The inner block ends the lock before the layout device is restored.
    Document_Lock lock;
    Settings.Save_To_Drawing();
    Erase_Job_Markers();
  }
  G_Layout_Device.Restore_And_Clean();
  CGcUiDialog::OnCancel();
}

void Batch_Output_Dialog::Close_After_Plot() {
  // Zero means that no plot was handed off, so a call at another time leaves the dialog open.
  if (Close_After == 0) return;
  G_Layout_Device.Restore_And_Clean();
  Close_After = 0;
  // The qualified call goes straight to the base class and cannot start the OK handling of a
  // derived dialog again.
  CGcUiDialog::OnOK();
}

// IsWindow comes first because the dialog may have no window, before its creation or after its
// destruction; a hidden dialog does not count as holding the device either.
bool Batch_Output_Dialog::Holds_Device() const { return ::IsWindow(m_hWnd) && ::IsWindowVisible(m_hWnd); }

void Batch_Output_Dialog::Release_Layout_Device() {
  // Only a dialog still being edited holds the generated devices; after its Cancel or plot they are gone.
  if (!Holds_Device()) return;
  {
    // The same clean-up as in OnCancel, but the settings are not saved to the drawing and the
    // window is not closed.
    Document_Lock lock;
    Erase_Job_Markers();
  }
  G_Layout_Device.Restore_And_Clean();
}
