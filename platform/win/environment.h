// Environment values of the virtual Windows, kept apart from the Linux process environment.
#pragma once

#include <string>

#include "win/win_types.h"

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);
BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value);
DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR out, DWORD size);
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);

namespace win {

// The values a Windows session starts with for the user of the prefix (APPDATA, USERPROFILE, ...).
void Set_Default_Environment(const std::wstring& userName);
std::wstring Get_Environment(const std::wstring& name);
std::wstring Expand_Environment(const std::wstring& text);

}  // namespace win
