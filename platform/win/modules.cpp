/*
 * Keeps a table from made-up module handles to Windows paths for the GetModule calls and, apart
 * from it, finds entry points in real Linux libraries through the dynamic loader. Registration
 * fills the table; a null handle stands for the main program, whose path is kept separately.
 */
#include "win/modules.h"

#include <dlfcn.h>

#include <algorithm>
#include <map>

#include "win/unicode.h"

namespace win {
namespace {

std::wstring g_main_program;
std::map<HMODULE, std::wstring> g_modules;
std::uintptr_t g_next_handle = 0x10000000;

}  // namespace

HMODULE Register_Module(const std::wstring& windowsPath) {
  auto handle = reinterpret_cast<HMODULE>(g_next_handle);
  // Handles are not reused after Unregister_Module: the first is 0x10000000, the next 0x10010000.
  g_next_handle += 0x10000;
  g_modules[handle] = windowsPath;
  return handle;
}

void Register_Main_Program(const std::wstring& windowsPath) { g_main_program = windowsPath; }

void Unregister_Module(HMODULE module) { g_modules.erase(module); }

void* Module_Entry_Beside(const void* address, const std::string& file, const char* entry, std::string& why) {
  Dl_info self{};
  std::string path = file;
  if (::dladdr(address, &self) != 0 && self.dli_fname != nullptr) {
    const std::string library = self.dli_fname;
    // With no slash in the library's path, npos + 1 wraps to 0 and the bare file name is left for
    // the loader to search.
    path = library.substr(0, library.find_last_of('/') + 1) + file;
  }
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* reason = ::dlerror();
    why = reason != nullptr ? reason : path;
    return nullptr;
  }
  void* found = ::dlsym(module, entry);
  if (found == nullptr) why = path;
  return found;
}

void* System_Library_Entry(const std::string& file, const char* entry) {
  void* library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  return library != nullptr ? ::dlsym(library, entry) : nullptr;
}

}  // namespace win

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
  std::wstring path;
  if (module == nullptr) {
    path = win::g_main_program;
  } else {
    auto it = win::g_modules.find(module);
    if (it == win::g_modules.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    path = it->second;
  }
  if (size == 0) return 0;
  // One place is kept for the terminator: a 10-character path with size 10 copies 9, sets the
  // error and returns 9. The zero-size exit above keeps size - 1 from wrapping.
  const std::size_t n = path.size() < size ? path.size() : size - 1;
  std::copy_n(path.begin(), n, buffer);
  buffer[n] = 0;
  if (n < path.size()) SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return static_cast<DWORD>(n);
}

HMODULE GetModuleHandleW(LPCWSTR name) {
  if (name == nullptr) return nullptr;
  const std::wstring wanted = win::To_Lower(name);
  for (const auto& [handle, path] : win::g_modules) {
    const std::wstring lower = win::To_Lower(path);
    const std::size_t slash = lower.find_last_of(L'\\');
    const std::wstring file = slash == std::wstring::npos ? lower : lower.substr(slash + 1);
    // The full path, the file name or the name without its last extension matches, so "tool" finds
    // "C:\App\Tool.dll"; among several matches the lowest handle wins.
    if (lower == wanted || file == wanted || file.substr(0, file.find_last_of(L'.')) == wanted) return handle;
  }
  return nullptr;
}
