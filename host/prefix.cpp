#include "host/prefix.h"

#include <unistd.h>

#include <vector>

#include "gcad/host_fonts.h"
#include "gcad/host_services.h"
#include "gcad/installation.h"
#include "gcad/plot/host/host_plot_files.h"
#include "office/spreadsheet_server.h"
#include "win/session.h"
#include "win/unicode.h"
#include "win/vfs.h"
#include "win/win_files.h"
#include "win/win_registry.h"

namespace gcadhost {
namespace {

bool Make_Windows_Folder(const std::wstring& path) { return win::Make_Host_Folders(win::To_Host_Path(path)); }

}  // namespace

bool Open_Prefix(const std::string& requested, int hostYear, std::string& error) {
  if (!win::Open_Prefix(requested, error)) return false;
  const std::wstring install = gcad_host::Install_Folder();
  const std::vector<std::wstring> folders = {
      install,
      install + L"\\Fonts",
      install + L"\\Support",
      install + L"\\Plotters",
      install + L"\\Plotters\\Plot Styles",
      install + L"\\Plotters\\PMP Files",
      install + L"\\Drv",
  };
  for (const auto& f : folders) {
    if (!Make_Windows_Folder(f)) {
      error = "cannot make " + win::Wide_To_Utf8(f) + " in the prefix";
      return false;
    }
  }
  std::wstring failed;
  if (!gcad_host::Prepare_Installation(failed)) {
    error = "cannot make " + win::Wide_To_Utf8(failed) + " in the prefix";
    return false;
  }
  // The host's SHX fonts, and the TrueType fonts of the Windows Fonts folder.
  if (!gcad_host::Install_Font_Files(failed)) {
    error = "cannot write " + win::Wide_To_Utf8(failed) + " in the prefix";
    return false;
  }
  // The host's own plotters, their papers and its plot-style tables.
  if (!gcad_plot::Install_Host_Plot_Files(install, failed)) {
    error = "cannot write " + win::Wide_To_Utf8(failed) + " in the prefix";
    return false;
  }
  // The plot-style tool the installation keeps beside the host: our stand-in, built beside gcadhost.
  char self[4096];
  const ssize_t self_size = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (self_size > 0) {
    std::string program(self, static_cast<std::size_t>(self_size));
    program = program.substr(0, program.find_last_of('/') + 1) + "Stlx";
    if (!gcad_plot::Install_Style_Tool(install, program, failed)) {
      error = "cannot write " + win::Wide_To_Utf8(failed) + " in the prefix";
      return false;
    }
  }
  // The keys a host installation leaves: its product key with its folder, in both hives.
  const std::wstring root = gcad_host::Product_Root_Key();
  bool fresh = false;
  for (HKEY hive : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    std::wstring location;
    if (!win::Registry_Get_String(hive, root, L"Location", location)) {
      fresh = true;
      win::Registry_Set_String(hive, root, L"Location", install);
      win::Registry_Set_String(hive, root, L"ProductName", L"GstarCAD " + std::to_wstring(hostYear));
      win::Registry_Set_String(hive, root, L"Language", L"zh-CN");
    }
  }
  // The spreadsheet programs of the machine, registered once with the host's keys: a later removal stays.
  if (fresh && !office::Register_Programs()) {
    error = "cannot register the spreadsheet programs in the prefix's registry";
    return false;
  }
  (void)hostYear;
  return true;
}

}  // namespace gcadhost
