// The message that the running host was built too early for the plug-in, with its two ways out.
#pragma once

#include "mfc/afx_window.h"

class Dlg_LoadMsg : public CDialog {
 public:
  explicit Dlg_LoadMsg(CWnd* parent = nullptr);

  CString Host_Version_Text;   // control 229
  CString Build_Date_Text;     // control 230, red
  CString Minimum_Build_Text;  // control 231, red
  CString Advice_Text;         // control 232

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind);
  void On_Download_Page();
  void On_Remove_Autoload();
};
