// The custom paper size dialog.
#pragma once

#include "foundations/modal_furniture.h"

class Dlg_New_Paper : public CDialog {
 public:
  // Starts from the last custom paper size of the settings.
  explicit Dlg_New_Paper(CWnd* parent = nullptr);

  double Side1 = 841;  // edit 880, millimetres
  double Side2 = 594;  // edit 879

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  Modal_Furniture Furniture;
};
