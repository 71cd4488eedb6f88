// What both batch dialogs to files share: the sheet list's statistics menu, the owner-drawn buttons and
// progress bar, the plot style, folder, format and margin combos, the folder link and the background swatch, with
// the handlers behind them.
#pragma once

#include "core/plot_setting.h"
#include "dialogs/batch_list_dialog.h"
#include "dialogs/output_options.h"
#include "foundations/pic_button.h"
#include "foundations/plugin_icon.h"
#include "foundations/progress_window.h"

class Batch_Output_Dialog : public Batch_List_Dialog {
 public:
  DWG_PLOT_SETTING Settings;
  int Merge_Pdf = 0;        // check 903
  int Save_As_Block = 0;    // check 916
  int Plot_Signatures = 1;  // the signature check of Dialog_Ids

  // Filling by the batch command, in this order after the frame search; the dialog's list is filled after the
  // plot styles.
  void Init_Plot_Style();
  void Init_Storage_Path();
  void Init_Output_Format();
  void Fill_Margin_Combo();

  gcad_plot::Output_Type Output_Type() const { return Output_Type_At(Output_Index); }

  // What the plot loop asks of the dialog that handed it the sheets.
  bool Abort_Requested() const { return Abort != 0; }
  void Clear_Abort() { Abort = 0; }
  // True from the OK that handed the plot to the loop until the dialog closes after it.
  bool Plot_Handed_Off() const { return Close_After != 0; }
  // True while OK writes the DWG extracts itself.
  bool Extracting() const { return Extracting_Dwg; }
  void Close_After_Plot();
  // True while the dialog is being edited: its device files are in place.
  bool Holds_Device() const;
  // A dialog destroyed without its Cancel (replaced, or at unload) still hands the layout its own device back.
  void Release_Layout_Device();
  // The settings copy takes the output type, folder mode and the dialog's checks from the controls.
  virtual void Take_Output_Choices();

  // A changed margin sizes the papers anew; a changed swatch rewrites the devices.
  virtual void Recompute_Papers(bool reassign) = 0;
  virtual void Fill_Storage_Path_Combo(bool reassign, bool recompute) = 0;
  // Counts the rows per paper and writes the paper statistics converted to standard k (1 A4 to 5 A0).
  virtual void Count_Papers(int standard) = 0;

 protected:
  // The controls whose ids differ between the two dialogs.
  struct Dialog_Ids {
    int Format_Combo;
    int Margin_Combo;
    int Signature_Check;
    int Statistics_Menu;
    int Own_Buttons[2];  // the dialog's own buttons, owner-drawn as the stop button
  };
  Batch_Output_Dialog(UINT template_id, const Dialog_Ids& ids);

  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  // The buttons, the list's style and the combos' fixed items; the checks from the configuration and the settings.
  BOOL OnInitDialog() override;
  // The settings and the markers; the close box while the loop runs means stop.
  void OnCancel() override;

  virtual void Erase_Job_Markers() = 0;

  // The statistics menu, except for DWG.
  void On_List_Right_Click(NMHDR* header, LRESULT* result);
  void On_Statistics_A4() { Count_Papers(1); }
  void On_Statistics_A3() { Count_Papers(2); }
  void On_Statistics_A2() { Count_Papers(3); }
  void On_Statistics_A1() { Count_Papers(4); }
  void On_Statistics_A0() { Count_Papers(5); }
  void On_Edit_Plot_Style();
  void On_Merge_Pdf();
  void On_Save_As_Block();
  void On_Plot_Style_Change();
  void On_Plot_Style_Dropdown() {}
  void On_Storage_Path_Change();
  void On_Margin_Change();
  void On_Margin_Kill_Focus();
  // Button 934: stop before the next sheet.
  void On_Abort() { Abort = 1; }
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind);
  LRESULT On_Ping_Message(WPARAM, LPARAM) { return 1; }

  CComboBox Style_Combo, Format_Combo, Margin_Combo, Path_Combo;
  CStatic Path_Label;
  CGradientProgressCtrl Progress;
  int Style_Index = 0;
  int Output_Index = 0;
  int Margin_Index = 1;
  int Path_Index = 1;
  CString Path_Text;
  Path_Link Path{877};
  bool Swatch_Hover = false;
  bool Margin_Suspended = false;
  unsigned char Abort = 0;
  unsigned char Close_After = 0;
  bool Extracting_Dwg = false;

 private:
  Dialog_Ids Ids;
  Pic_Button Ok_Button, Cancel_Button, Own_Buttons[2], Abort_Button;
  Ico_Button Style_Button;
  Plugin_Icon Icon;
};
