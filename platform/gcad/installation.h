// What a host installation leaves on the machine: its folders and its printer and driver folder settings.
#pragma once

#include <string>

namespace gcad_host {

// The host's per-user root folders, each with its final "\": ...\AppData\Local\Gstarsoft\GstarCAD\R25\zh-CN\.
std::wstring Local_Root_Prefix();
std::wstring Roamable_Root_Prefix();

// Makes the installation's folders and sets the environment values ACADDRV, PrinterConfigDir,
// PrinterDescDir and PrinterStyleSheetDir where they are not set yet; false when a folder cannot be made.
bool Prepare_Installation(std::wstring& failed_folder);

}  // namespace gcad_host
