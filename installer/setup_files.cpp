/*
 * Locates the unpacked package and copies its files. Copy_Data_Folder fills the install folder
 * first; Host_List::Copy_Host_Files then puts fonts and loader modules into the host folders, and
 * both find the package through Find_Source_Folder. Paths are formed with Join_Fits, and one that
 * does not fit is reported as failed instead of being cut. The small helpers for text, attributes
 * and folders also serve the dialog and the path check.
 */
#include "installer/setup_files.h"

#include <strings.h>

#include "installer/host_list.h"
#include "win/code_page.h"
#include "win/environment.h"
#include "win/message_box.h"
#include "win/modules.h"
#include "win/unicode.h"
#include "win/win_files.h"

namespace {

// Names the copy into the install folder leaves out, compared without regard to case. The two
// fonts go to the host folders through Copy_To_Host_Folder instead.
const char* const kNot_Copied[] = {"SetUp.EXE", "Kovrin_EN.shx", "Kovrin_HZ.shx", "Kovrin.prt5"};

bool Same_Name(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Copies over an existing target, the read-only mark of the target cleared first.
bool Copy_Over(const std::string& from, const std::string& to) {
  // CopyFileA refuses to overwrite a read-only file, so an earlier installation could otherwise
  // not be replaced.
  Setup_Clear_Read_Only(to);
  return CopyFileA(from.c_str(), to.c_str(), FALSE) != FALSE;
}

}  // namespace

std::string Setup_Text(const char* utf8) { return win::Wide_To_Ansi(win::Utf8_To_Wide(utf8)); }

// Returns 0 when the path cannot be found or read, 1 for a file and 2 for a folder.
int Setup_Get_Path_Kind(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 2 : 1;
}

void Setup_Clear_Read_Only(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    SetFileAttributesA(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
}

// An existing folder counts as success, a file of the same name does not. Only one level is made,
// so the parent must exist.
bool Setup_Create_Folder(const std::string& path) {
  if (CreateDirectoryA(path.c_str(), nullptr)) return true;
  return Setup_Get_Path_Kind(path) == 2;
}

bool Find_Source_Folder(std::string& folder) {
  char module[kSetup_Buffer];
  const DWORD length = GetModuleFileNameA(nullptr, module, sizeof module);
  std::string self(module, length);
  // A result that fills the buffer may be cut off and is not used.
  const bool fits = length > 0 && length < sizeof module - 1;
  const std::size_t slash = self.find_last_of('\\');
  if (fits && slash != std::string::npos) {
    const std::string own = self.substr(0, slash);
    std::string candidate;
    if (Join_Fits(candidate, {own, "\\Data"}) && Setup_Get_Path_Kind(candidate) == 2) {
      folder = candidate;
      return true;
    }
    // Without a Data folder, the program's own folder serves as the source if this module lies
    // beside it.
    if (Join_Fits(candidate, {own, "\\KV_RizorArur2023.grx"}) && Setup_Get_Path_Kind(candidate) == 1) {
      folder = own;
      return true;
    }
  }
  MessageBoxA(
      nullptr,
      Setup_Text("未找到安装所需的Data文件夹 !\n\n可能安装文件下载后没有解压，\n\n请解压后再执行SetUp.exe !").c_str(),
      Setup_Text("K-软件安装").c_str(), MB_OK);
  return false;
}

bool Copy_Data_Folder(const std::string& target, const std::function<void()>& step, std::vector<std::string>& failed) {
  std::string source;
  if (!Find_Source_Folder(source)) return false;
  if (!Setup_Create_Folder(target)) failed.push_back(target);
  std::string pattern;
  if (!Join_Fits(pattern, {source, "\\*.*"})) {
    failed.push_back(source);
    return true;
  }
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA(pattern.c_str(), &entry);
  bool more = find != INVALID_HANDLE_VALUE;
  // Every entry is looked at, however many the folder holds.
  for (; more; more = FindNextFileA(find, &entry) != FALSE) {
    step();
    const std::string name = entry.cFileName;
    if (name == "." || name == "..") continue;
    // A folder is skipped whatever other attributes it carries (read-only, hidden).
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    // Names without a dot are left out, although the pattern "*.*" matches them too.
    if (name.find('.') == std::string::npos) continue;
    bool skipped = false;
    for (const char* excluded : kNot_Copied) skipped = skipped || Same_Name(name, excluded);
    if (skipped) continue;
    std::string from;
    std::string to;
    bool fits = Join_Fits(from, {source, "\\", name});
    // This file goes to the Kovrin folder below the user's APPDATA, not to the install folder.
    if (Same_Name(name, "Kovrin.Ini")) {
      char appData[kSetup_Buffer];
      const DWORD length = GetEnvironmentVariableA("APPDATA", appData, sizeof appData);
      std::string dataFolder;
      // The length is 0 when the variable is missing and at least the buffer size when the value
      // does not fit; both count as a failure for this file.
      fits = fits && length > 0 && length < sizeof appData &&
             Join_Fits(dataFolder, {std::string_view(appData, length), "\\Kovrin"}) &&
             Join_Fits(to, {dataFolder, "\\", name});
      if (fits && !Setup_Create_Folder(dataFolder)) {
        failed.push_back(dataFolder);
        continue;
      }
    } else {
      fits = fits && Join_Fits(to, {target, "\\", name});
    }
    if (!fits) {
      failed.push_back(target + "\\" + name);
      continue;
    }
    // The zone mark stays: a downloaded module remains blocked until the user unblocks the package.
    Setup_Clear_Read_Only(from);
    // Retry copies again, Ignore goes on with the next file, and Abort returns false, upon which
    // Run_Install closes the dialog. Files copied before an abort stay in place.
    while (!Copy_Over(from, to)) {
      char text[1024];
      std::snprintf(
          text, sizeof text,
          Setup_Text("拷贝文件 %s 失败，可能原因如下：\n\n1、CAD未关闭\n\n2、系统权限未开放，请以管理者权限登陆系统")
              .c_str(),
          to.c_str());
      const int answer = MessageBoxA(nullptr, text, Setup_Text("K-软件安装").c_str(), MB_ABORTRETRYIGNORE);
      if (answer == IDRETRY) continue;
      if (answer == IDIGNORE) break;
      FindClose(find);
      return false;
    }
    // CopyFileA carries attributes over, so the mark can come back if it could not be cleared on
    // the source, as on a read-only medium.
    Setup_Clear_Read_Only(to);
  }
  step();
  if (find != INVALID_HANDLE_VALUE) FindClose(find);
  return true;
}

void Copy_To_Host_Folder(const std::string& source, const std::string& hostFolder, std::vector<std::string>& failed) {
  std::vector<std::pair<std::string, std::string>> copies;
  for (const char* font : {"Kovrin_EN.shx", "Kovrin_HZ.shx"}) copies.emplace_back(font, std::string("Fonts\\") + font);
  copies.emplace_back("itextsharp.dll", "itextsharp.dll");
  // Every loader number in this range is tried and those in the package are copied, whatever the
  // host version; Loader_Number decides which one gets registered.
  for (int n = 2023; n <= 2050; ++n) {
    const std::string loader = "GLDR" + std::to_string(n) + "P.dll";
    copies.emplace_back(loader, loader);
  }
  for (const auto& [name, place] : copies) {
    std::string from;
    std::string to;
    // A module the package does not hold is simply not copied.
    if (Join_Fits(from, {source, "\\", name}) && Setup_Get_Path_Kind(from) != 1) continue;
    // from is still empty when its path did not fit, because Join_Fits leaves it alone; that case
    // is reported like a failed copy.
    if (from.empty() || !Join_Fits(to, {hostFolder, "\\", place}) || !Copy_Over(from, to))
      failed.push_back(hostFolder + "\\" + place);
  }
}

void Host_List::Copy_Host_Files(const int flags[kHost_Version_Count], std::vector<std::string>& failed) {
  std::string source;
  if (!Find_Source_Folder(source)) return;
  for (int v = 0; v < kHost_Version_Count; ++v) {
    if (!flags[v]) continue;
    std::vector<std::string> done;
    for (const Host_Entry& entry : hosts_[v]) {
      bool seen = false;
      // Several entries can share one program folder, for instance one per hive, so folders
      // already served are skipped, ignoring case.
      for (const auto& folder : done) seen = seen || strcasecmp(folder.c_str(), entry.folder.c_str()) == 0;
      if (seen) continue;
      done.push_back(entry.folder);
      Copy_To_Host_Folder(source, entry.folder, failed);
    }
  }
}
