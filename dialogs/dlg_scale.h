// The plot scale dialog, and the default scale and small-frame filter dialog.
#pragma once

#include "foundations/modal_furniture.h"

class Dlg_Sc_Set : public CDialog {
 public:
  explicit Dlg_Sc_Set(CWnd* parent = nullptr);

  int Mode = 0;        // 0 one row, 1 all rows ("统一修改打印比例"), 2 plain ("打印比例")
  double Scale = 100;  // edit 878: drawing units per millimetre

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  Modal_Furniture Furniture;
};

class Dlg_Sc_SetW : public CDialog {
 public:
  explicit Dlg_Sc_SetW(CWnd* parent = nullptr);

  double Default_Scale = 100;  // edit 878
  int Auto_Detect = 1;         // hidden check 914, carried through unseen
  double Filter_Percent = 0;   // edit 879, 0 to 30

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void On_Auto_Detect();

 private:
  void Enable_Scale_Edit();
  Modal_Furniture Furniture;
};
