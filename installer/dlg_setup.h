// The installer's dialog: the host versions to install for, the install folder, and the installation itself.
#pragma once

#include <string>
#include <vector>

#include "installer/host_list.h"
#include "mfc/afxwin.h"

class Dlg_Setup : public CDialog {
 public:
  enum { IDD = 141 };
  Dlg_Setup();
  ~Dlg_Setup() override;

  // The installation proper; true when it completed.
  bool Run_Install();
  void Update_Install_Button();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind);
  void On_Host_Check(UINT id);
  void On_Browse();
  void On_Install();
  DECLARE_MESSAGE_MAP()

 private:
  void Show_Done_View();

  CBrush Background;
  HICON Small_Icon = nullptr;
  CFont Title_Font;
  CFont Edition_Font;
  CBitmap Logo;
  CBitmap Menu_Picture;
  int Host_Flags[kHost_Version_Count];
  CStringA Title_Text;
  CStringA Edition_Text;
  CProgressCtrl Progress;
  CStringA Install_Path;
  // What could not be placed or registered, shown in one message before the done view.
  std::vector<std::string> Failed;
};

// The folder last chosen in the folder dialog.
extern std::string G_Last_Setup_Folder;

// The shell's folder dialog; true when a folder was chosen (into path).
bool Browse_For_Folder(HWND owner, const std::string& title, std::string& path);
// Stores the folder, without one trailing backslash, as the install folder of G_Host_List.
void Set_Install_Folder(const std::string& folder);
