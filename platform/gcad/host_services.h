// What the host knows of itself: its version, build, product registry key and installation folder.
#pragma once

#include <string>

#include "gcad/gcadstd.h"

class GcDbHostApplicationServices {
 public:
  // "SOFTWARE\Gstarsoft\GstarCAD\R24\zh-CN" for host 2024, below HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE.
  const GCHAR* getRegistryProductRootKey() const;
  const GCHAR* product() const;
  const GCHAR* program() const { return L"gcad"; }
};

GcDbHostApplicationServices* gcdbHostApplicationServices();

namespace gcad_host {

// Set once by the host program before any module loads.
void Set_Host_Version(int year, const std::wstring& vernum);
int Host_Year();       // 2024 ... 2027
int Sdk_Generation();  // 2023 for hosts 2024 and 2025, 2026 for 2026 and 2027
const wchar_t* Product_Root_Key();
std::wstring Install_Folder();  // C:\Program Files\Gstarsoft\GstarCAD<year>
// The VERNUM a real build of that year would show, built after the plug-in's oldest supported build.
std::wstring Default_Vernum(int year);

}  // namespace gcad_host
