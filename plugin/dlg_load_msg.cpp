/*
 * Shows four prepared texts about the host's version and offers two ways out, each of which closes
 * the dialog with IDOK: opening the download page, or deleting the plug-in's autoload key from the
 * registry.
 */
#include "plugin/dlg_load_msg.h"

#include <cwchar>

#include "core/folders.h"
#include "gcad/host_services.h"
#include "win/shell.h"
#include "win/win_registry.h"

namespace {

constexpr int kTemplate = 759;
// The host vendor's download page: product configuration.
constexpr const wchar_t* kDownloadPage = L"https://www.gstarcad.com/download/";

}  // namespace

BEGIN_MESSAGE_MAP(Dlg_LoadMsg, CDialog)
ON_WM_CTLCOLOR()
ON_BN_CLICKED(974, &Dlg_LoadMsg::On_Download_Page)
ON_BN_CLICKED(975, &Dlg_LoadMsg::On_Remove_Autoload)
END_MESSAGE_MAP()

Dlg_LoadMsg::Dlg_LoadMsg(CWnd* parent) : CDialog(kTemplate, parent) {}

void Dlg_LoadMsg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, 229, Host_Version_Text);
  DDX_Text(dx, 230, Build_Date_Text);
  DDX_Text(dx, 231, Minimum_Build_Text);
  DDX_Text(dx, 232, Advice_Text);
}

BOOL Dlg_LoadMsg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The texts reach the controls here, so they must be set before the dialog opens.
  UpdateData(FALSE);
  return TRUE;
}

HBRUSH Dlg_LoadMsg::OnCtlColor(CDC* dc, CWnd* window, UINT kind) {
  HBRUSH brush = CDialog::OnCtlColor(dc, window, kind);
  const int id = window ? window->GetDlgCtrlID() : 0;
  if (id == 230 || id == 231) dc->SetTextColor(RGB(255, 0, 0));
  return brush;
}

void Dlg_LoadMsg::On_Download_Page() {
  ShellExecuteW(nullptr, L"open", kDownloadPage, nullptr, nullptr, SW_SHOWNORMAL);
  EndDialog(IDOK);
}

void Dlg_LoadMsg::On_Remove_Autoload() {
  // Only this plug-in's autoload entry of the running host's year: its files stay where they are.
  HKEY product = nullptr;
  // If the product key cannot be opened nothing is deleted, yet the dialog still closes.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, gcdbHostApplicationServices()->getRegistryProductRootKey(), 0, KEY_READ,
                    &product) == ERROR_SUCCESS) {
    wchar_t entry[260];
    // For a G_Host_Year of 2025 this gives Applications\KV_BatchPlot2025. RegDeleteKeyW removes a
    // key only when it has no subkeys.
    std::swprintf(entry, 260, L"Applications\\KV_BatchPlot%d", G_Host_Year);
    RegDeleteKeyW(product, entry);
    RegCloseKey(product);
  }
  EndDialog(IDOK);
}
