/*
 * Runs the installation from one dialog. OnInitDialog disables the boxes of versions for which
 * G_Host_List holds no entry, so discovery must have run before. The user then picks versions and
 * a folder; On_Install checks the path, creates it and calls Run_Install, which copies the package
 * and has G_Host_List write the registry entries and host files. Failures gather in Failed and are
 * shown before the dialog turns into its done view. Host_Flags and Install_Path carry the choices
 * and match the controls after UpdateData(TRUE).
 */
#include "installer/dlg_setup.h"

#include <cstdio>
#include <tuple>

#include "installer/install_path.h"
#include "installer/running_host.h"
#include "installer/setup_files.h"
#include "win/file_dialogs.h"
#include "win/message_box.h"

std::string G_Last_Setup_Folder;

namespace {

constexpr int kBuild_Number = 20260805;
// Box 1039 + v belongs to version 2023 + v, so the five boxes need consecutive ids up to 1043.
constexpr int kFirst_Host_Box = 1039;
constexpr int kLogo_Picture = 1019;
constexpr int kMenu_Picture = 1021;
constexpr int kTitle_Label = 1013;
constexpr int kEdition_Label = 1018;
constexpr int kNote_Label = 1024;
constexpr int kPath_Edit = 1000;
constexpr int kInstall_Button = 1022;

// "批打印软件 V2026.08.05" from the build number yyyymmdd.
std::string Title_Of_Build(int build) {
  const int month = build % 10000 / 100;
  const int day = build % 100;
  char head[64];
  // For 20260805 the month is 8 and the day 5, so the head ends in V2026.08 and the title in
  // V2026.08.05; the second format of each pair supplies the zero.
  std::snprintf(head, sizeof head, Setup_Text(month > 9 ? "批打印软件 V%d.%d" : "批打印软件 V%d.0%d").c_str(),
                build / 10000, month);
  char title[96];
  std::snprintf(title, sizeof title, day > 9 ? "%s.%d" : "%s.0%d", head, day);
  return title;
}

// Whether the running-host warning has been shown in this run of the program.
bool g_host_warning_shown = false;

// MessageBoxA expects the system's code page, so callers pass text that went through Setup_Text.
void Show_Message(HWND owner, const std::string& text) {
  MessageBoxA(owner, text.c_str(), Setup_Text("K-软件安装").c_str(), MB_OK);
}

}  // namespace

// The ids repeat the constants above: 1039 to 1043 are the host boxes, 1022 is the install button.
// A further version needs a wider range here, or its box would not update the button.
BEGIN_MESSAGE_MAP(Dlg_Setup, CDialog)
ON_WM_CTLCOLOR()
ON_CONTROL_RANGE(BN_CLICKED, 1039, 1043, &Dlg_Setup::On_Host_Check)
ON_BN_CLICKED(1015, &Dlg_Setup::On_Browse)
ON_BN_CLICKED(1022, &Dlg_Setup::On_Install)
END_MESSAGE_MAP()

Dlg_Setup::Dlg_Setup() : CDialog(IDD), Install_Path(kDefault_Install_Path) {
  for (int& flag : Host_Flags) flag = 1;
}

Dlg_Setup::~Dlg_Setup() {
  // LoadImageW was called without LR_SHARED, so the icon belongs to the dialog and must be
  // destroyed here.
  if (Small_Icon != nullptr) DestroyIcon(Small_Icon);
}

// UpdateData(TRUE) reads all these controls into the members, UpdateData(FALSE) writes them all
// back. A member changed in code is lost when TRUE runs before FALSE.
void Dlg_Setup::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  for (int v = 0; v < kHost_Version_Count; ++v) DDX_Check(dx, kFirst_Host_Box + v, Host_Flags[v]);
  DDX_Text(dx, kTitle_Label, Title_Text);
  DDX_Text(dx, kEdition_Label, Edition_Text);
  DDX_Control(dx, 1014, Progress);
  DDX_Text(dx, kPath_Edit, Install_Path);
}

BOOL Dlg_Setup::OnInitDialog() {
  CDialog::OnInitDialog();
  Background.CreateSolidBrush(RGB(170, 210, 150));
  Title_Font.CreateFont(14, 0, 0, 0, 600, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"宋体");
  Edition_Font.CreateFont(13, 0, 0, 0, 400, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"宋体");
  Title_Text = Title_Of_Build(kBuild_Number);
  Edition_Text = Setup_Text("( 浩辰CAD版 )");
  Small_Icon = static_cast<HICON>(LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(1), IMAGE_ICON, 16, 16, 0));
  if (Small_Icon != nullptr) SetIcon(Small_Icon, FALSE);
  const std::tuple<int, UINT, CBitmap*> pictures[] = {{kLogo_Picture, 147, &Logo}, {kMenu_Picture, 151, &Menu_Picture}};
  // The picture controls only borrow the bitmaps, which is why Logo and Menu_Picture are members
  // that live as long as the dialog.
  for (const auto& [id, bitmap, picture] : pictures)
    if (picture->LoadBitmap(bitmap))
      GetDlgItem(id)->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(static_cast<HBITMAP>(*picture)));
  for (int v = 0; v < kHost_Version_Count; ++v) {
    if (G_Host_List.Installed(kFirst_Host_Version + v)) continue;
    GetDlgItem(kFirst_Host_Box + v)->EnableWindow(FALSE);
    Host_Flags[v] = 0;
  }
  // 2023 is never offered.
  Host_Flags[0] = 0;
  // Must come before Update_Install_Button, which reads the boxes back and would otherwise
  // overwrite the flags cleared above with the old ticks.
  UpdateData(FALSE);
  Update_Install_Button();
  return TRUE;
}

HBRUSH Dlg_Setup::OnCtlColor(CDC* dc, CWnd* window, UINT kind) {
  (void)CDialog::OnCtlColor(dc, window, kind);
  dc->SetTextColor(RGB(0, 0, 0));
  const int id = window != nullptr ? window->GetDlgCtrlID() : 0;
  // The path box keeps its opaque text background; elsewhere the green brush returned below shows
  // through behind the letters.
  if (id != kPath_Edit) dc->SetBkMode(TRANSPARENT);
  if (id == kTitle_Label || id == kEdition_Label || id == kNote_Label) {
    dc->SelectObject(id == kTitle_Label ? &Title_Font : &Edition_Font);
    dc->SetTextColor(id == kNote_Label ? RGB(255, 0, 0) : RGB(10, 70, 40));
  }
  return Background;
}

void Dlg_Setup::Update_Install_Button() {
  UpdateData(TRUE);
  bool any = false;
  for (int flag : Host_Flags) any = any || flag != 0;
  GetDlgItem(kInstall_Button)->EnableWindow(any);
}

void Dlg_Setup::On_Host_Check(UINT) { Update_Install_Button(); }

void Dlg_Setup::On_Browse() {
  // Ticks and typed text are read first, because the UpdateData(FALSE) below rewrites every
  // exchanged control, not just the path.
  UpdateData(TRUE);
  std::string chosen;
  if (Browse_For_Folder(m_hWnd, Setup_Text("请选择安装目录："), chosen)) {
    Install_Path = chosen;
    G_Last_Setup_Folder = chosen;
    UpdateData(FALSE);
  }
  Update_Install_Button();
}

void Dlg_Setup::On_Install() {
  // The warning ends only the first attempt. A later click goes on without asking again, and a
  // file still in use then leads to the retry prompt in Copy_Data_Folder.
  if (!g_host_warning_shown && Is_Host_Running()) {
    g_host_warning_shown = true;
    Show_Message(m_hWnd, Setup_Text("请关闭CAD后再进行安装 !"));
    return;
  }
  UpdateData(TRUE);
  // An empty, relative or overlong path is refused before any folder is made.
  std::string folder;
  std::string message;
  if (!Check_Install_Path(Install_Path.GetString(), folder, message)) {
    Show_Message(m_hWnd, message);
    GetDlgItem(kPath_Edit)->SetFocus();
    return;
  }
  // Made one level at a time; a level that exists already is no error.
  for (std::size_t at = folder.find('\\', 3);; at = folder.find('\\', at + 1)) {
    (void)Setup_Create_Folder(folder.substr(0, at));
    // The search starts at index 3 to skip the root, so "C:\Program Files\Kovrin\K-BatchPlot" is
    // made in three steps. At npos substr yields the whole path, so the last folder is made before
    // the loop ends.
    if (at == std::string::npos) break;
  }
  // Run_Install takes the folder from this member, now with "\K-BatchPlot" appended; the edit box
  // still shows what was typed.
  Install_Path = folder;
  if (!Run_Install()) return;
  if (!Failed.empty()) {
    std::string text = Setup_Text("以下文件或注册项未能写入，请以管理员身份重新安装：\n");
    for (const std::string& line : Failed) text += "\n" + line;
    Show_Message(m_hWnd, text);
  }
  Show_Done_View();
}

bool Dlg_Setup::Run_Install() {
  for (int id : {1017, kPath_Edit, 1015}) GetDlgItem(id)->ShowWindow(SW_HIDE);
  Progress.ShowWindow(SW_SHOW);
  Progress.SetRange(0, 50);
  Progress.SetStep(1);
  Progress.SetPos(0);
  const std::string folder = Install_Path.GetString();
  // False means that no source folder was found or the user aborted; the dialog then closes before
  // any registry entry is written. Single failures land in Failed and do not stop the run.
  if (!Copy_Data_Folder(
          folder, [this] { Progress.StepIt(); }, Failed)) {
    OnCancel();
    return false;
  }
  // The default frame folder, whose templates only administrators manage below Program Files.
  std::string frames;
  if (!Join_Fits(frames, {folder, "\\Frame"}) || !Setup_Create_Folder(frames)) Failed.push_back(folder + "\\Frame");
  Progress.StepIt();
  // Has to precede Register_Selected, which builds the plug-in path from the stored folder.
  Set_Install_Folder(folder);
  G_Host_List.Register_Selected(Host_Flags, Failed);
  Progress.StepIt();
  G_Host_List.Copy_Host_Files(Host_Flags, Failed);
  Progress.StepIt();
  // The bar advanced once per directory entry, whatever their number, so it is set to its end
  // explicitly.
  Progress.SetPos(50);
  return true;
}

void Dlg_Setup::Show_Done_View() {
  for (int id : {1023, kMenu_Picture, IDOK}) GetDlgItem(id)->ShowWindow(SW_SHOW);
  for (int id : {1016, 1014, kInstall_Button, IDCANCEL, kNote_Label, 1025, 1026}) GetDlgItem(id)->ShowWindow(SW_HIDE);
  for (int v = 0; v < kHost_Version_Count; ++v) GetDlgItem(kFirst_Host_Box + v)->ShowWindow(SW_HIDE);
  UpdateData(FALSE);
  CRect cancel, done, window;
  GetDlgItem(IDCANCEL)->GetWindowRect(&cancel);
  GetDlgItem(IDOK)->GetWindowRect(&done);
  GetWindowRect(&window);
  // Shrinks the window by the distance between the lower edges of the hidden Cancel button and the
  // OK button. With bottoms at 400 and 300 it loses 100 pixels, and the margin below the button
  // stays the same.
  SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() - (cancel.bottom - done.bottom),
               SWP_NOMOVE | SWP_NOZORDER);
}

void Dlg_Setup::OnOK() { EndDialog(IDOK); }

void Dlg_Setup::OnCancel() { EndDialog(IDCANCEL); }

bool Browse_For_Folder(HWND owner, const std::string& title, std::string& path) {
  BROWSEINFOA info;
  info.hwndOwner = owner;
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_VALIDATE | BIF_NEWDIALOGSTYLE;
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderA(&info);
  if (chosen == nullptr) return false;
  char folder[kSetup_Buffer] = {};
  const bool fits = SHGetPathFromIDListA(chosen, folder) != FALSE;
  // The caller owns the returned item list, so it is freed before either way out. On cancel or
  // failure path keeps its old value.
  CoTaskMemFree(chosen);
  if (!fits) {
    Show_Message(owner, Setup_Text("所选文件夹的路径过长，请选择较短的安装路径 !"));
    return false;
  }
  path = folder;
  return true;
}

void Set_Install_Folder(const std::string& folder) { G_Host_List.Set_Install_Folder(folder); }
