// What both batch dialogs to files share of their output options: the plot style, folder and margin combos, the
// folder link and the background swatch, with the handlers behind them.
#pragma once

#include "core/plot_setting.h"
#include "dialogs/output_options.h"
#include "mfc/gcui_dialogs.h"

class Batch_Output_Dialog : public CGcUiDialog {
 public:
  DWG_PLOT_SETTING Settings;
  int Merge_Pdf = 0;      // check 903
  int Save_As_Block = 0;  // check 916

  // A changed margin sizes the papers anew; a changed swatch rewrites the devices.
  virtual void Recompute_Papers(bool reassign) = 0;
  virtual void Fill_Storage_Path_Combo(bool reassign, bool recompute) = 0;

 protected:
  Batch_Output_Dialog(UINT template_id, CWnd* parent) : CGcUiDialog(template_id, parent) {}

  void On_Edit_Plot_Style();
  void On_Merge_Pdf();
  void On_Save_As_Block();
  void On_Plot_Style_Change();
  void On_Plot_Style_Dropdown() {}
  void On_Storage_Path_Change();
  void On_Margin_Change();
  void On_Margin_Kill_Focus();
  void OnLButtonDown(UINT flags, CPoint point);
  HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind);

  CComboBox Style_Combo, Format_Combo, Margin_Combo, Path_Combo;
  CStatic Path_Label;
  int Style_Index = 0;
  int Output_Index = 0;
  int Margin_Index = 1;
  int Path_Index = 1;
  CString Path_Text;
  Path_Link Path{877};
  bool Swatch_Hover = false;
  bool Margin_Suspended = false;
};
