// The settings of single-sheet plotting, opened by S while a single-sheet command picks: output format, plot
// style, margin, scale, background colour, signatures, extracts as blocks and whether to choose the file.
#pragma once

#include "core/plot_setting.h"
#include "foundations/pic_button.h"
#include "foundations/plugin_icon.h"
#include "mfc/afx_controls.h"
#include "mfc/gcui_dialogs.h"

class Dlg_SinglePlot_Setting : public CGcUiDialog {
 public:
  static constexpr UINT kTemplate = 715;

  explicit Dlg_SinglePlot_Setting(CWnd* parent = nullptr);
  // G_Dwg_Plot_Setting points at the copy while the dialog lives; it gets back what it pointed at before.
  ~Dlg_SinglePlot_Setting() override;

  DWG_PLOT_SETTING Settings;
  int Style_Index = -1;      // combo 861: 0 the default-setting item, then the style files
  int Output_Index = 0;      // combo 862
  int Margin_Index = 0;      // combo 863
  double Scale = 100;        // edit 878
  int Auto_Detect = 0;       // check 914 (hidden)
  int Choose_Storage = 0;    // check 913
  int Save_As_Blocks = 1;    // check 916
  int Print_Signatures = 1;  // check 915

  void Apply_Output_Format();

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  // Closing in any way saves.
  void OnCancel() override { OnOK(); }

  void On_Output_Format_Change() { Apply_Output_Format(); }
  void On_Plot_Style_Change();
  void On_Plot_Style_Dropdown() {}
  void On_Edit_Plot_Style();
  void On_Margin_Change();
  void On_Margin_Kill_Focus();
  void On_Auto_Detect();
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnPaint();

 private:
  Pic_Button Close_Button;
  Ico_Button Style_Button;
  CComboBox Style_Combo, Format_Combo, Margin_Combo;
  Plugin_Icon Icon;
  DWG_PLOT_SETTING* Previous_Setting;
  bool Swatch_Hover = false;
  bool Margin_Suspended = false;
};
