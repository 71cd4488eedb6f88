// The file-name dialog of one sheet.
#pragma once

#include "foundations/modal_furniture.h"

class Dlg_FileName : public CDialog {
 public:
  explicit Dlg_FileName(CWnd* parent = nullptr);

  CString File_Name;  // edit 202; set before DoModal, trimmed after OK

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  Modal_Furniture Furniture;
};
