/*
 * Fills the host's font folders and works out the list of support folders. Install_Font_Files
 * writes generated SHX files into the installation's Fonts folder, then copies Linux fonts into
 * the Windows Fonts folder; files already there are kept, so it can be called again. New files are
 * made under a ".part" name and then renamed, so a broken write does not pass for a finished font
 * on the next call. Support_Folders splits the string that Support_Path_List gives and puts in the
 * user's root folders.
 */
#include "gcad/host_fonts.h"

#include <filesystem>

#include "gcad/ed/sysvars.h"
#include "gcad/host_services.h"
#include "gcad/installation.h"
#include "win/code_page.h"
#include "win/shell.h"
#include "win/unicode.h"
#include "win/vfs.h"
#include "win/win_files.h"
#include "win/win_registry.h"

namespace gcad_host {
namespace {

// Linux font files copied into the Windows Fonts folder: the CJK collection first.
constexpr const char* kWindows_Fonts[] = {"wqy-microhei.ttc", "DejaVuSans.ttf", "DejaVuSerif.ttf",
                                          "DejaVuSansMono.ttf"};

// Returns the first regular file with exactly this name, or an empty string. An error, such as a
// root that does not exist, ends the walk of that root and the next one is tried.
std::string Find_Linux_Font(const std::string& name) {
  std::error_code ec;
  for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"})
    for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().filename() == name && it->is_regular_file(ec)) return it->path().string();
  return {};
}

// On failure the temporary file is deleted and whatever stood at path is left alone; a short write
// counts as a failure.
bool Write_Whole(const std::wstring& path, const std::string& bytes) {
  const std::wstring temporary = path + L".part";
  const HANDLE file =
      CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
  // The file was opened without sharing, so the handle must be closed before the move or the
  // delete can succeed.
  CloseHandle(file);
  if (!ok || !MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Replaces a placeholder, matched without case, and the "\" that may follow it.
void Put_In(std::wstring& folder, const std::wstring& placeholder, const std::wstring& value) {
  // The position found in the lowered copy is used on the original, so lowering must keep every
  // character in its place.
  const std::wstring lower = win::To_Lower(folder);
  const std::size_t at = lower.find(win::To_Lower(placeholder));
  if (at == std::wstring::npos) return;
  std::size_t end = at + placeholder.size();
  // With the separator swallowed, "%LocalRootFolder%\Support" and "%LocalRootFolder%Support" give
  // the same folder; value has to bring its own closing "\".
  if (end < folder.size() && folder[end] == L'\\') ++end;
  folder.replace(at, end - at, value);
}

}  // namespace

const std::vector<Shipped_Shx>& Shipped_Shx_Fonts() {
  static const std::vector<Shipped_Shx> fonts = {
      {L"txt.shx", false},    {L"simplex.shx", false}, {L"complex.shx", false}, {L"isocp.shx", false},
      {L"gbenor.shx", false}, {L"gbeitc.shx", false},  {L"gbcbig.shx", true},   {L"hztxt.shx", true}};
  return fonts;
}

std::string Shx_File_Bytes(const std::wstring& name, bool big) {
  // For "txt" and false this gives the two lines "GCAD-SHX 1.0 shapes" and "name txt", each ended
  // by CRLF.
  return std::string("GCAD-SHX 1.0 ") + (big ? "bigfont" : "shapes") + "\r\nname " + win::Wide_To_Ansi(name) + "\r\n";
}

bool Write_Shx_File(const std::wstring& path, const std::wstring& name, bool big) {
  return Write_Whole(path, Shx_File_Bytes(name, big));
}

std::wstring Support_Path_List() {
  // The profile keeps the value the environment reads (gcedGetEnv), here read whole however long it is.
  std::wstring value;
  const std::wstring profile = std::wstring(Product_Root_Key()) + L"\\Profiles\\<<Unnamed Profile>>\\General";
  // A value found in the profile replaces the built-in list whole; the two are not merged.
  if (win::Registry_Get_String(HKEY_CURRENT_USER, profile, L"ACAD", value)) return value;
  const std::wstring install = Install_Folder();
  return L"%RoamableRootFolder%Support\\;" + install + L"\\Support\\;" + install + L"\\Fonts\\;" + install +
         L"\\Help\\;%LocalRootFolder%Support\\";
}

std::vector<std::wstring> Support_Folders() {
  std::vector<std::wstring> folders;
  const std::wstring list = Support_Path_List();
  std::size_t start = 0;
  // The end position itself is let through, so a list ending in ";" yields one last empty piece.
  // Empty pieces are dropped below: "A\;;B\" gives "A" and "B".
  while (start <= list.size()) {
    std::size_t end = list.find(L';', start);
    if (end == std::wstring::npos) end = list.size();
    std::wstring folder = list.substr(start, end - start);
    start = end + 1;
    Put_In(folder, L"%RoamableRootFolder%", Roamable_Root_Prefix());
    Put_In(folder, L"%LocalRootFolder%", Local_Root_Prefix());
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
    if (!folder.empty()) folders.push_back(folder);
  }
  return folders;
}

bool Install_Font_Files(std::wstring& failed) {
  const std::wstring host_fonts = Install_Folder() + L"\\Fonts";
  std::error_code made;
  // The error code is not looked at here; a folder that could not be made shows up as a failed
  // write below.
  std::filesystem::create_directories(win::To_Host_Path(host_fonts), made);
  for (const Shipped_Shx& font : Shipped_Shx_Fonts()) {
    const std::wstring path = host_fonts + L"\\" + font.file;
    if (Exists(path)) continue;
    std::wstring name = font.file;
    // Cuts the four characters of ".shx", so "txt.shx" becomes "txt". Each name in the table must
    // therefore keep an extension of that length.
    name.resize(name.size() - 4);
    if (!Write_Shx_File(path, name, font.big)) {
      failed = path;
      return false;
    }
  }
  wchar_t folder[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, CSIDL_FONTS, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK) {
    failed = L"C:\\windows\\Fonts";
    return false;
  }
  std::filesystem::create_directories(win::To_Host_Path(folder), made);
  for (const char* name : kWindows_Fonts) {
    const std::wstring path = std::wstring(folder) + L"\\" + win::Ansi_To_Wide(name);
    // A font already there is not searched for (a walk of the system's font folders each).
    if (Exists(path)) continue;
    const std::string source = Find_Linux_Font(name);
    // A machine without that font gives the Windows Fonts folder one font fewer.
    if (source.empty()) continue;
    std::error_code ec;
    const std::string target = win::To_Host_Path(path);
    std::filesystem::copy_file(source, target + ".part", std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec) std::filesystem::rename(target + ".part", target, ec);
    // The rename runs only after a good copy and reports into the same ec, so this one check
    // covers both steps.
    if (ec) {
      std::filesystem::remove(target + ".part", ec);
      failed = path;
      return false;
    }
  }
  return true;
}

}  // namespace gcad_host
