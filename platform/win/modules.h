// Loaded modules of the virtual Windows: each module handle knows the file it came from.
#pragma once

#include <string>

#include "win/win_types.h"

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
HMODULE GetModuleHandleW(LPCWSTR name);

namespace win {

// The host program registers itself (handle null) and each module it maps, by Windows path.
HMODULE Register_Module(const std::wstring& windowsPath);
void Register_Main_Program(const std::wstring& windowsPath);
void Unregister_Module(HMODULE module);

}  // namespace win
