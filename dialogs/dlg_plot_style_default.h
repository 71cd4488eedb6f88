// The default plot style dialog: which style a drawing plots with the first time.
#pragma once

#include "foundations/modal_furniture.h"
#include "mfc/afx_controls.h"

class Dlg_PlotSheet_Default : public CDialog {
 public:
  explicit Dlg_PlotSheet_Default(CWnd* parent = nullptr);

  int Mode = 0;          // radios 873 to 875: 0 the page setup's style, 1 the last used, 2 a fixed style
  int Style_Index = -1;  // combo 861

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void Enable_Style_Combo();
  void On_Mode_Click(UINT id);

 private:
  Modal_Furniture Furniture;
  CComboBox Style_Combo;
};
