/*
 * Lays out the host's installation on disk: program, per-user and Support folders first, then the
 * linetype, hatch pattern and shape files, and last the printer and driver settings. The files
 * need their folders, and the settings are touched only once all else has succeeded. The first
 * failure ends the run with the name of the folder or file concerned.
 */
#include "gcad/installation.h"

#include <vector>

#include "gcad/ed/sysvars.h"
#include "gcad/hatch_pattern_files.h"
#include "gcad/host_services.h"
#include "gcad/linetype_files.h"
#include "gcad/ltypeshp_file.h"
#include "win/environment.h"
#include "win/win_files.h"

namespace gcad_host {
namespace {

// "Gstarsoft\GstarCAD\R25\zh-CN\": the product key below SOFTWARE.
std::wstring Product_Folder() {
  std::wstring key = Product_Root_Key();
  const std::wstring software = L"SOFTWARE\\";
  if (key.rfind(software, 0) == 0) key.erase(0, software.size());
  return key + L"\\";
}

bool Make_Folders(const std::wstring& folder) {
  if (GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  const std::size_t slash = folder.find_last_of(L'\\');
  // Parents come first, since CreateDirectoryW makes one level only. In "C:\Program Files" the
  // slash is at 2, so the recursion stops below the drive root.
  if (slash != std::wstring::npos && slash > 2) Make_Folders(folder.substr(0, slash));
  CreateDirectoryW(folder.c_str(), nullptr);
  // Looking again, instead of using the call's result, also accepts a folder that another process
  // made meanwhile.
  return GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

std::wstring Local_Root_Prefix() { return win::Get_Environment(L"LOCALAPPDATA") + L"\\" + Product_Folder(); }
std::wstring Roamable_Root_Prefix() { return win::Get_Environment(L"APPDATA") + L"\\" + Product_Folder(); }

bool Prepare_Installation(std::wstring& failed_folder) {
  const std::wstring install = Install_Folder();
  // The printer folders are those of the installation, where the host ships its plotters and styles.
  struct Setting {
    const wchar_t* name;
    std::wstring value;
  };
  const std::vector<Setting> settings = {
      {L"ACADDRV", install + L"\\Drv"},
      {L"PrinterConfigDir", install + L"\\Plotters"},
      {L"PrinterDescDir", install + L"\\Plotters\\PMP Files"},
      {L"PrinterStyleSheetDir", install + L"\\Plotters\\Plot Styles"},
  };
  const std::vector<std::wstring> folders = {install + L"\\Drv", install + L"\\Plotters\\PMP Files",
                                             install + L"\\Plotters\\Plot Styles", Local_Root_Prefix() + L"Support",
                                             Roamable_Root_Prefix() + L"Support"};
  for (const auto& folder : folders) {
    if (!Make_Folders(folder)) {
      failed_folder = folder;
      return false;
    }
  }
  if (!Make_Folders(install + L"\\Support") || !Install_Linetype_Files(install + L"\\Support", failed_folder) ||
      !Install_Hatch_Pattern_Files(install + L"\\Support", failed_folder) ||
      !Install_Linetype_Shape_File(install, failed_folder)) {
    // Make_Folders gives no name, so Support is named here; a name set by an installer stays.
    if (failed_folder.empty()) failed_folder = install + L"\\Support";
    return false;
  }
  wchar_t buffer[2600];
  // A value that can be read already is kept, so a user's own printer folders survive a later run.
  for (const auto& s : settings)
    if (gcedGetEnv(s.name, buffer, 2600) != RTNORM) gcedSetEnv(s.name, s.value.c_str());
  return true;
}

}  // namespace gcad_host
