// Changing the authorisation code of a library record, old code first.
#pragma once

#include "foundations/modal_furniture.h"

class KV_Sign;

class Dlg_Psd : public CDialog {
 public:
  Dlg_Psd(KV_Sign& record, CWnd* parent = nullptr);

  int Old_Code = 0;  // edit 916, masked
  int New_Code = 0;  // edit 918, masked

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);

 private:
  KV_Sign& Record;
  Modal_Furniture Furniture;
};
