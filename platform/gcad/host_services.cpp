/*
 * Keeps the host's year and registry root key, and derives from the year the install folder and
 * the SDK generation. Set_Host_Version changes both values and the two version variables together,
 * so that they agree; it should run before other code asks for paths or keys.
 */
#include "gcad/host_services.h"

#include "gcad/ed/sysvars.h"
#include "gcad/rx/gcrx_registry.h"

namespace gcad_host {
namespace {

// These starting values match what Set_Host_Version builds for 2025, where 2025 % 100 gives R25;
// change them together.
int g_year = 2025;
std::wstring g_root_key = L"SOFTWARE\\Gstarsoft\\GstarCAD\\R25\\zh-CN";

}  // namespace

void Set_Host_Version(int year, const std::wstring& vernum) {
  g_year = year;
  g_root_key = L"SOFTWARE\\Gstarsoft\\GstarCAD\\R" + std::to_wstring(year % 100) + L"\\zh-CN";
  Define_String_Var(L"VERNUM", vernum, true);
  // Characters 2 and 3 hold the two-digit version, as in "V24.0 GstarCAD 2024".
  Define_String_Var(L"GCADVER", L"V" + std::to_wstring(year % 100) + L".0 GstarCAD " + std::to_wstring(year), true);
}

int Host_Year() { return g_year; }
int Sdk_Generation() { return g_year >= 2026 ? 2026 : 2023; }
// Points into g_root_key, so a later Set_Host_Version can leave an earlier result dangling; copy
// it to keep it.
const wchar_t* Product_Root_Key() { return g_root_key.c_str(); }
std::wstring Install_Folder() { return L"C:\\Program Files\\Gstarsoft\\GstarCAD" + std::to_wstring(g_year); }

std::wstring Default_Vernum(int year) {
  // Service packs released after the plug-in's oldest supported build of 15 December 2024.
  switch (year) {
    case 2024:
      return L"V24.0-SP3.10-250120";
    case 2025:
      return L"V25.0-SP2.05-250618";
    case 2026:
      return L"V26.0-SP1.02-260310";
    default:
      return L"V" + std::to_wstring(year % 100) + L".0-SP0.01-261105";
  }
}

}  // namespace gcad_host

const GCHAR* GcDbHostApplicationServices::getRegistryProductRootKey() const { return gcad_host::Product_Root_Key(); }
const GCHAR* GcDbHostApplicationServices::product() const { return L"GstarCAD"; }

// One shared object, made at the first call; callers must not delete it.
GcDbHostApplicationServices* gcdbHostApplicationServices() {
  static GcDbHostApplicationServices services;
  return &services;
}

int gcrxSdkApiVersionOfHost() { return gcad_host::Sdk_Generation(); }
