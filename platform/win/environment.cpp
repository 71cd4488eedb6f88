/*
 * Keeps environment values in one map in memory, which both the Windows-style calls and the win::
 * helpers read. SetEnvironmentVariableW is where values enter the map or leave it, and
 * Set_Default_Environment goes through it too. Lookups lower-case the name first, so "Temp" and
 * "TEMP" are the same entry. The ANSI getter converts the name to wide, looks it up, and converts
 * the value back.
 */
#include "win/environment.h"

#include <cstring>
#include <map>

#include "win/code_page.h"
#include "win/unicode.h"

namespace win {
namespace {

std::map<std::wstring, std::pair<std::wstring, std::wstring>> g_values;  // by lower-case name: (name, value)

}  // namespace

void Set_Default_Environment(const std::wstring& userName) {
  const std::wstring profile = L"C:\\users\\" + userName;
  SetEnvironmentVariableW(L"USERNAME", userName.c_str());
  SetEnvironmentVariableW(L"USERPROFILE", profile.c_str());
  SetEnvironmentVariableW(L"APPDATA", (profile + L"\\AppData\\Roaming").c_str());
  SetEnvironmentVariableW(L"LOCALAPPDATA", (profile + L"\\AppData\\Local").c_str());
  SetEnvironmentVariableW(L"TEMP", (profile + L"\\AppData\\Local\\Temp").c_str());
  SetEnvironmentVariableW(L"TMP", (profile + L"\\AppData\\Local\\Temp").c_str());
  SetEnvironmentVariableW(L"ProgramFiles", L"C:\\Program Files");
  SetEnvironmentVariableW(L"SystemRoot", L"C:\\windows");
  SetEnvironmentVariableW(L"windir", L"C:\\windows");
  SetEnvironmentVariableW(L"SystemDrive", L"C:");
  SetEnvironmentVariableW(L"ALLUSERSPROFILE", L"C:\\ProgramData");
}

// A missing name gives an empty string, just as a value set to empty does; GetEnvironmentVariableW
// tells the two apart.
std::wstring Get_Environment(const std::wstring& name) {
  auto it = g_values.find(To_Lower(name));
  return it == g_values.end() ? std::wstring() : it->second.second;
}

// Expands in one pass, and inserted values are not scanned again. A lone "%" without a partner
// ends the loop and is copied with the rest of the text.
std::wstring Expand_Environment(const std::wstring& text) {
  std::wstring out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find(L'%', i);
    if (open == std::wstring::npos) break;
    const std::size_t close = text.find(L'%', open + 1);
    if (close == std::wstring::npos) break;
    out += text.substr(i, open - i);
    const std::wstring name = text.substr(open + 1, close - open - 1);
    auto it = g_values.find(To_Lower(name));
    if (it != g_values.end()) {
      out += it->second.second;
      i = close + 1;
    } else {
      out += text.substr(open, close - open);  // an unknown name stays as written
      // The closing "%" is not consumed, since it may open the next name: in "100%x%TEMP%" the
      // text "100%x" is kept and "%TEMP%" is still expanded.
      i = close;
    }
  }
  out += text.substr(i);
  return out;
}

}  // namespace win

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
  auto it = win::g_values.find(win::To_Lower(name));
  if (it == win::g_values.end()) {
    SetLastError(203);  // ERROR_ENVVAR_NOT_FOUND
    return 0;
  }
  const std::wstring& value = it->second.second;
  // When the value does not fit, the result counts the null; on success it does not. For "C:",
  // size 2 returns 3 and writes nothing, while size 3 returns 2.
  if (size <= value.size()) return static_cast<DWORD>(value.size() + 1);
  std::copy(value.begin(), value.end(), buffer);
  buffer[value.size()] = 0;
  return static_cast<DWORD>(value.size());
}

BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) {
  // A null value removes the entry, and removing a name that is not there also succeeds.
  if (value == nullptr)
    win::g_values.erase(win::To_Lower(name));
  else
    win::g_values[win::To_Lower(name)] = {name, value};
  return TRUE;
}

DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR out, DWORD size) {
  const std::wstring value = win::Expand_Environment(source);
  // Unlike GetEnvironmentVariableW, the result counts the null in both cases, so a caller detects
  // a short buffer by comparing it with size.
  if (out == nullptr || size <= value.size()) return static_cast<DWORD>(value.size() + 1);
  std::copy(value.begin(), value.end(), out);
  out[value.size()] = 0;
  return static_cast<DWORD>(value.size() + 1);
}

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
  const std::string value = win::Wide_To_Ansi(win::Get_Environment(win::Ansi_To_Wide(name)));
  if (value.empty()) return 0;
  // Size counts bytes, so it is compared with the converted value, whose length can differ from
  // the wide one.
  if (size <= value.size()) return static_cast<DWORD>(value.size() + 1);
  std::memcpy(buffer, value.c_str(), value.size() + 1);
  return static_cast<DWORD>(value.size());
}
