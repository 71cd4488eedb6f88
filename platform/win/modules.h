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

// The entry point named entry of the Linux module file beside the library that holds address, loaded (once per
// process, as the loader keeps it) when first asked; null with the loader's reason (else the
// file's path) when it cannot be.
void* Module_Entry_Beside(const void* address, const std::string& file, const char* entry, std::string& why);
// The entry point named entry of a library the system has installed (by its file name, as the system's loader
// finds it), loaded when first asked; null when it cannot be.
void* System_Library_Entry(const std::string& file, const char* entry);

}  // namespace win
