// Changing the authorisation code of a signature or a stamp, old code first.
#pragma once

#include "foundations/modal_furniture.h"

class KV_Sign;
class KV_Stamp;

class Dlg_Psd : public CDialog {
 public:
  Dlg_Psd(KV_Sign& record, CWnd* parent = nullptr);
  Dlg_Psd(KV_Stamp& record, CWnd* parent = nullptr);

  int Old_Code = 0;  // edit 916, masked
  int New_Code = 0;  // edit 918, masked

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);

 private:
  int Current_Code() const;
  // Stores the new code; false when it could not be taken.
  bool Store_Code(int code);

  KV_Sign* Sign = nullptr;
  KV_Stamp* Stamp = nullptr;
  Modal_Furniture Furniture;
};
