/*
 * Finds the host installations in the registry and writes the autoload entries below their keys.
 * Discover_Hosts fills hosts_, one list per version, in three passes: a search for location
 * values, a probe of fixed language keys, and a clean-up that lends folders and removes
 * duplicates. Register_Selected later walks the lists of the ticked versions; it needs the folder
 * from Set_Install_Folder first. Registry and path failures during registration are collected as
 * text, and the remaining entries are still handled.
 */
#include "installer/host_list.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "win/win_registry.h"

Host_List G_Host_List;

namespace {

// The order counts: entries are appended product by product, and Clean_Up takes the first folder
// it meets and keeps the first of equal keys.
const char* const kProduct_Keys[] = {
    "SOFTWARE\\Gstarsoft\\GstarCAD", "SOFTWARE\\Gstarsoft\\GstarArch",    "SOFTWARE\\Gstarsoft\\GstarAEC",
    "SOFTWARE\\Gstarsoft\\GSGP",     "SOFTWARE\\Gstarsoft\\GSNT",         "SOFTWARE\\Gstarsoft\\GSDL",
    "SOFTWARE\\Gstarsoft\\GSDQ",     "SOFTWARE\\Gstarsoft\\GstarMechStd", "SOFTWARE\\Gstarsoft\\GstarEP"};

// Index v in both tables means version 2023 + v, so each needs kHost_Version_Count items in
// version order.
const char* const kRelease_Tags[] = {"R23", "R24", "R25", "R26", "R27"};
const char* const kYear_Tags[] = {"2023", "2024", "2025", "2026", "2027"};

HKEY Hive_Key(int hive) { return hive == 0 ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE; }
const char* Hive_Name(int hive) { return hive == 0 ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE"; }

// Names of the subkeys of an open key, in the registry's order.
std::vector<std::string> Subkey_Names(HKEY key) {
  std::vector<std::string> names;
  for (DWORD index = 0;; ++index) {
    char name[256];
    // The call overwrites length with the name's size, so it is reset for every index.
    DWORD length = sizeof name;
    const LONG result = RegEnumKeyExA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_MORE_DATA) continue;  // a name longer than 255 characters is not a host's
    if (result != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  return names;
}

bool Set_String(HKEY key, const char* name, const std::string& value) {
  // Written with the terminating null, as the host's own keys are.
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

bool Set_Dword(HKEY key, const char* name, DWORD value) {
  return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) == ERROR_SUCCESS;
}

// Deletes the application key below K and creates it anew; null when it cannot be created.
HKEY Renew_Key(HKEY parent, const std::string& name) {
  const LONG deleted = RegDeleteKeyA(parent, name.c_str());
  // A missing key is the normal case on a first installation. Any other failure, such as a key
  // that has subkeys, leaves the old key in place and returns null. The caller closes the returned
  // key.
  if (deleted != ERROR_SUCCESS && deleted != ERROR_FILE_NOT_FOUND) return nullptr;
  HKEY key = nullptr;
  if (RegCreateKeyExA(parent, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

}  // namespace

std::string Strip_Trailing_Backslash(std::string text) {
  // "D:\GCAD\" becomes "D:\GCAD" and "C:\" becomes "C:", while a lone "\" stays.
  if (text.size() > 1 && text.back() == '\\') text.pop_back();
  return text;
}

bool Join_Fits(std::string& out, std::initializer_list<std::string_view> parts) {
  std::string joined;
  for (auto part : parts) joined += part;
  // One place is kept for the null, so 259 characters fit and 260 do not. On failure out is left
  // untouched, which Copy_To_Host_Folder relies on.
  if (joined.size() >= kSetup_Buffer) return false;
  out = std::move(joined);
  return true;
}

// 2023 to 2025 share one module, 2026 and later the other. The longer name is also written out in
// Check_Install_Path and has to be changed there too.
const char* Plugin_Module_Name(int version) {
  return version >= 2026 ? "KV_VurevOdir2026.GRX" : "KV_RizorArur2023.GRX";
}

// 2024 to 2027 all use loader 2024, so version 2026 is registered with GLDR2024P.dll.
int Loader_Number(int version) { return version == 2023 ? 2023 : 2024; }

// An unknown version yields an empty list, so Installed answers false and Register_Version does
// nothing.
const std::vector<Host_Entry>& Host_List::Entries(int version) const {
  static const std::vector<Host_Entry> none;
  if (version < kFirst_Host_Version || version > kLast_Host_Version) return none;
  return hosts_[version - kFirst_Host_Version];
}

// The scan runs before the probe so that entries with their own folder precede the probed ones,
// which have none. Clean_Up needs both passes finished, as it lends folders across products and
// hives.
void Host_List::Discover_Hosts() {
  for (const char* product : kProduct_Keys) Scan_Product_Key(product);
  for (const char* product : kProduct_Keys) Probe_Language_Keys(product);
  for (int version = kFirst_Host_Version; version <= kLast_Host_Version; ++version) Clean_Up(version);
}

void Host_List::Scan_Product_Key(const char* product) {
  Scan_Hive(0, product);
  Scan_Hive(1, product);
}

void Host_List::Scan_Hive(int hive, const char* product) {
  HKEY productKey = nullptr;
  if (RegOpenKeyExA(Hive_Key(hive), product, 0, KEY_READ, &productKey) != ERROR_SUCCESS) return;
  for (const std::string& name : Subkey_Names(productKey)) {
    std::string path;
    // A key path that does not fit the installer's buffers cannot be written to later: not a host of ours.
    if (!Join_Fits(path, {product, "\\", name, "\\"})) continue;
    HKEY versionKey = nullptr;
    if (RegOpenKeyExA(productKey, name.c_str(), 0, KEY_READ, &versionKey) != ERROR_SUCCESS) continue;
    // These lists and value_name_ are shared with the recursive Find_Location_Value, so they are
    // reset for every version key.
    found_keys_.clear();
    found_folders_.clear();
    value_name_ = "Location";
    Find_Location_Value(versionKey, path);
    // The second value name is tried only when the first was found nowhere below this key.
    if (found_keys_.empty()) {
      value_name_ = "MECHLOCATION";
      Find_Location_Value(versionKey, path);
    }
    RegCloseKey(versionKey);
    for (std::size_t i = 0; i < found_keys_.size(); ++i) {
      const std::string folder = Strip_Trailing_Backslash(found_folders_[i]);
      int version = 0;
      std::string keyPath;
      for (int v = 0; v < kHost_Version_Count && version == 0; ++v)
        if (name.find(kRelease_Tags[v]) != std::string::npos) {
          version = kFirst_Host_Version + v;
          keyPath = found_keys_[i];
        }
      // A year in the name only lends its folder to a release key of the same version.
      for (int v = 0; v < kHost_Version_Count && version == 0; ++v)
        if (name.find(kYear_Tags[v]) != std::string::npos) version = kFirst_Host_Version + v;
      // A subkey "R25" gives version 2025 and keeps the key path. A subkey "2025" gives the same
      // version with an empty key path; Clean_Up uses its folder and then drops the entry. A name
      // with neither tag is ignored.
      if (version != 0) hosts_[version - kFirst_Host_Version].push_back({hive, keyPath, folder});
    }
  }
  RegCloseKey(productKey);
}

// Searches depth first and stops descending at a key that holds the value, while sibling branches
// are still searched. One version key can thus yield several entries. The length limit on the path
// also bounds the depth of the recursion.
void Host_List::Find_Location_Value(void* openKey, const std::string& path) {
  HKEY key = static_cast<HKEY>(openKey);
  char value[520];
  DWORD size = sizeof value;
  DWORD type = REG_NONE;
  // A value too long for the buffer, or one that is no text, counts as absent.
  if (RegQueryValueExA(key, value_name_.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value), &size) ==
          ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    found_keys_.push_back(path);
    // Registry text may lack its terminating null, so the length is limited to the bytes received.
    found_folders_.emplace_back(value, strnlen(value, size));
    return;
  }
  for (const std::string& name : Subkey_Names(key)) {
    std::string below;
    if (!Join_Fits(below, {path, name, "\\"})) continue;
    HKEY sub = nullptr;
    if (RegOpenKeyExA(key, name.c_str(), 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
    Find_Location_Value(sub, below);
    RegCloseKey(sub);
  }
}

void Host_List::Probe_Language_Keys(const char* product) {
  Probe_Hive(0, product);
  Probe_Hive(1, product);
}

void Host_List::Probe_Hive(int hive, const char* product) {
  for (int v = 0; v < kHost_Version_Count; ++v) {
    std::string path;
    if (!Join_Fits(path, {product, "\\", kRelease_Tags[v], "\\zh-CN\\"})) continue;
    HKEY key = nullptr;
    if (RegOpenKeyExA(Hive_Key(hive), path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
    RegCloseKey(key);
    // Only the existence of the key is tested here. The empty folder is filled by Clean_Up, which
    // also drops the entry if the scan had already found the same key.
    hosts_[v].push_back({hive, path, ""});
  }
}

// Say the scan found key K with folder "D:\GCAD" and the probe added K with none. The second entry
// is lent "D:\GCAD", then recognised as a duplicate, and one remains. If no entry of the version
// has a folder, all are dropped and the version counts as not installed.
void Host_List::Clean_Up(int version) {
  std::vector<Host_Entry>& entries = hosts_[version - kFirst_Host_Version];
  std::string lent;
  for (const auto& entry : entries)
    if (!entry.folder.empty()) {
      lent = entry.folder;
      break;
    }
  for (auto& entry : entries)
    if (entry.folder.empty()) entry.folder = lent;
  std::vector<Host_Entry> kept;
  for (const auto& entry : entries) {
    if (entry.key_path.empty() || entry.folder.empty()) continue;
    bool duplicate = false;
    // Registry paths ignore case, hence the comparison; the same path in the other hive is a
    // different key and is kept.
    for (const auto& earlier : kept)
      duplicate = duplicate ||
                  (earlier.hive == entry.hive && strcasecmp(earlier.key_path.c_str(), entry.key_path.c_str()) == 0);
    if (!duplicate) kept.push_back(entry);
  }
  entries = std::move(kept);
}

void Host_List::Set_Install_Folder(const std::string& folder) { install_folder_ = Strip_Trailing_Backslash(folder); }

void Host_List::Register_Selected(const int flags[kHost_Version_Count], std::vector<std::string>& failed) {
  for (int v = 0; v < kHost_Version_Count; ++v)
    if (flags[v]) Register_Version(kFirst_Host_Version + v, failed);
}

void Host_List::Register_Version(int version, std::vector<std::string>& failed) {
  for (const Host_Entry& entry : Entries(version)) {
    // key_path ends in a backslash, so the application key names can be appended directly in the
    // failure lines.
    const std::string where = std::string(Hive_Name(entry.hive)) + "\\" + entry.key_path;
    HKEY key = nullptr;
    if (RegOpenKeyExA(Hive_Key(entry.hive), entry.key_path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
      failed.push_back(where);
      continue;
    }
    const std::string year = std::to_string(version);
    const std::string plugin = "Applications\\KV_BatchPlot" + year;
    const std::string loaderKey = "Applications\\Kovrin" + year + "DLLP";
    std::string pluginPath;
    std::string loaderPath;
    std::string pluginFull;
    std::string loaderFull;
    // pluginFull serves only to check the full key length; the key itself is created relative to
    // the open host key. loaderFull below is used the same way.
    if (!Join_Fits(pluginPath, {install_folder_, "\\", Plugin_Module_Name(version)}) ||
        !Join_Fits(pluginFull, {entry.key_path, plugin})) {
      failed.push_back(where + plugin + " (" + install_folder_ + "\\" + Plugin_Module_Name(version) + ")");
    } else {
      HKEY app = Renew_Key(key, plugin);
      // The writes stop at the first failure, and the key is closed either way before the failure
      // is noted.
      const bool ok = app && Set_Dword(app, "MANAGED", 0) && Set_String(app, "LOADER", pluginPath);
      if (app) RegCloseKey(app);
      if (!ok) failed.push_back(where + plugin);
    }
    const std::string loader = "GLDR" + std::to_string(Loader_Number(version)) + "P.dll";
    // Unlike the plug-in, the loader is registered in the host's own program folder, where
    // Copy_Host_Files places it. For 2025 in "D:\GCAD" that is "D:\GCAD\GLDR2024P.dll".
    if (!Join_Fits(loaderPath, {entry.folder, "\\", loader}) || !Join_Fits(loaderFull, {entry.key_path, loaderKey})) {
      failed.push_back(where + loaderKey + " (" + entry.folder + "\\" + loader + ")");
    } else {
      HKEY app = Renew_Key(key, loaderKey);
      const bool ok = app && Set_Dword(app, "LOADCTRLS", 2) && Set_String(app, "LOADER", loaderPath) &&
                      Set_Dword(app, "MANAGED", 1);
      if (app) RegCloseKey(app);
      if (!ok) failed.push_back(where + loaderKey);
    }
    RegCloseKey(key);
  }
}
