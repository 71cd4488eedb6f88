#include "host/module_loader.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

#include "gcad/ads/gcads.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/command_stack.h"
#include "gcad/host_services.h"
#include "gcad/managed_module.h"
#include "gcad/rx/gcrx_registry.h"
#include "host/module_file.h"
#include "win/modules.h"
#include "win/transcript.h"
#include "win/unicode.h"
#include "win/vfs.h"
#include "win/win_registry.h"

namespace gcadhost {
namespace {

// What the module itself exports, as GetProcAddress finds it: dlsym on a handle also searches the libraries the
// module needs, and a module that needs another (the test hooks need the plug-in) would otherwise be started
// through the other's DllMain and entry point.
void* Own_Symbol(void* library, const char* name) {
  void* symbol = ::dlsym(library, name);
  if (symbol == nullptr) return nullptr;
  Dl_info info{};
  link_map* map = nullptr;
  if (::dladdr(symbol, &info) == 0 || info.dli_fname == nullptr || ::dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 ||
      map == nullptr || map->l_name == nullptr)
    return nullptr;
  return std::strcmp(info.dli_fname, map->l_name) == 0 ? symbol : nullptr;
}

using Entry_Point = int (*)(int, void*);
using Dll_Main = BOOL (*)(HINSTANCE, DWORD, LPVOID);

std::vector<Loaded_Module> g_modules;

std::wstring File_Name_Of(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// A Windows path (drive letter) or a Linux path, as the Linux file it names.
std::string Host_Path_Of(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return win::To_Host_Path(win::Utf8_To_Wide(path));
  return path;
}

void Run_Grx_Unload() {
  auto name = gcad_host::Read_Prompt_Answer(L"输入要卸载的模块名: ");
  if (!name) return;
  auto& modules = g_modules;
  for (auto it = modules.begin(); it != modules.end(); ++it) {
    const std::wstring file = win::To_Lower(it->name);
    const std::wstring wanted = win::To_Lower(*name);
    if (file == wanted || file.substr(0, file.find_last_of(L'.')) == wanted) {
      // A module that did not unlock itself at load stays, as in a real host.
      if (gcrxDynamicLinker()->isApplicationLocked(it->name.c_str())) {
        win::Transcript_Write(it->name + L" 已锁定，不能卸载。\n");
        return;
      }
      Loaded_Module module = *it;
      modules.erase(it);
      Stop_Module(module);
      win::Transcript_Write(module.name + L" 已卸载。\n");
      return;
    }
  }
  win::Transcript_Write(*name + L" 未加载。\n");
}

void Run_Grx_Load() {
  auto name = gcad_host::Read_Prompt_Answer(L"输入要加载的模块文件: ");
  if (!name) return;
  Loaded_Module module;
  std::string error;
  if (!Map_Module(Host_Path_Of(win::Wide_To_Utf8(*name)), module, error)) {
    win::Transcript_Write(win::Utf8_To_Wide(error) + L"\n");
    return;
  }
  g_modules.push_back(module);
  Start_Module(g_modules.back());
}

// A managed module loaded by "_NetLoad": it stays until the host ends, as an assembly does.
struct Managed_Module {
  std::string linux_path;  // resolved
  void* library = nullptr;
};
std::vector<Managed_Module> g_managed;

// The Windows zone a file's ":Zone.Identifier" side file names (0 this computer when there is none).
int Zone_Of(const std::string& path) {
  std::ifstream in(path + ":Zone.Identifier", std::ios::binary);
  if (!in) return 0;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t at = text.find("ZoneId=");
  if (at == std::string::npos || at + 7 >= text.size()) return 0;
  const char digit = text[at + 7];
  return digit >= '0' && digit <= '9' ? digit - '0' : 0;
}

void Run_Net_Load() {
  auto typed = gcad_host::Read_Prompt_Answer(L"输入要加载的程序集文件名: ");
  if (!typed) return;
  Net_Load(*typed);
}

}  // namespace

void Net_Load(const std::wstring& typed) {
  std::wstring name = typed;
  // A path typed in quotes, as paths with blanks often are.
  if (name.size() >= 2 && name.front() == L'"' && name.back() == L'"') name = name.substr(1, name.size() - 2);
  if (name.empty()) return;
  const std::string path = Host_Path_Of(win::Wide_To_Utf8(name));
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    win::Transcript_Event(L"无法加载程序集 \"" + name + L"\"：找不到该文件。");
    return;
  }
  // Code marked as from the internet or a restricted zone never runs in the host.
  if (Zone_Of(path) >= 3) {
    win::Transcript_Event(L"无法加载程序集 \"" + name + L"\"：该文件来自其他计算机，已被阻止。");
    return;
  }
  char resolved[PATH_MAX];
  const std::string full = ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
  for (const Managed_Module& loaded : g_managed)
    if (loaded.linux_path == full) return;  // loaded once, as a host loads an assembly once
  void* library = ::dlopen(full.c_str(), RTLD_NOW | RTLD_LOCAL);
  auto initialize = library != nullptr
                        ? reinterpret_cast<Gc_Managed_Initialize>(Own_Symbol(library, GC_MANAGED_INITIALIZE))
                        : nullptr;
  if (initialize == nullptr) {
    if (library != nullptr) ::dlclose(library);
    win::Transcript_Event(L"无法加载程序集 \"" + name + L"\"：该文件不是托管模块。");
    return;
  }
  g_managed.push_back({full, library});
  initialize();
}

void Unload_Managed_Modules() {
  while (!g_managed.empty()) {
    Managed_Module module = g_managed.back();
    g_managed.pop_back();
    if (auto terminate = reinterpret_cast<Gc_Managed_Terminate>(Own_Symbol(module.library, GC_MANAGED_TERMINATE)))
      terminate();
    ::dlclose(module.library);
  }
}

std::vector<Loaded_Module>& Modules() { return g_modules; }

bool Map_Module(const std::string& path, Loaded_Module& module, std::string& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "module not found: " + path;
    return false;
  }
  char resolved[4096];
  const std::string full = ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
  // Exports and generation come from the file itself: a module refused here has run none of its code.
  Module_File facts;
  std::string why;
  if (!Read_Module_File(full, facts, why)) {
    error = "cannot load module " + path + ": " + why;
    return false;
  }
  if (!facts.entry_point) {
    error = "not a host module (no gcrxEntryPoint): " + path;
    return false;
  }
  if (!facts.api_version) {
    error = "not a host module (no gcrxGetApiVersion): " + path;
    return false;
  }
  if (facts.generation == 0) {
    error = "not a host module (no SDK generation note): " + path;
    return false;
  }
  if (facts.generation != gcad_host::Sdk_Generation()) {
    error = "module " + path + " was built for SDK " + std::to_string(facts.generation) + "; host " +
            std::to_string(gcad_host::Host_Year()) + " takes modules of SDK " +
            std::to_string(gcad_host::Sdk_Generation());
    return false;
  }
  // Each module keeps its symbols to itself, so two builds of the same sources cannot take over each other's
  // globals; the platform's symbols come from the platform libraries each module names.
  void* library = ::dlopen(full.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = ::dlerror();
    error = "cannot load module " + path + ": " + (reason ? reason : "unknown reason");
    return false;
  }
  if (Own_Symbol(library, "gcrxEntryPoint") == nullptr) {
    ::dlclose(library);
    error = "not a host module (no gcrxEntryPoint): " + path;
    return false;
  }
  module.linux_path = full;
  module.windows_path = win::To_Windows_Path(full);
  module.name = File_Name_Of(module.windows_path);
  module.library = library;
  return true;
}

void Start_Module(Loaded_Module& module) {
  module.handle = win::Register_Module(module.windows_path);
  gcrxDynamicLinker()->Add_Application(module.handle, module.name);
  if (auto dll_main = reinterpret_cast<Dll_Main>(Own_Symbol(module.library, "DllMain")))
    dll_main(module.handle, DLL_PROCESS_ATTACH, nullptr);
  auto entry = reinterpret_cast<Entry_Point>(Own_Symbol(module.library, "gcrxEntryPoint"));
  entry(GcRx::kInitAppMsg, module.handle);
  module.started = true;
}

void Stop_Module(Loaded_Module& module) {
  if (module.started) {
    auto entry = reinterpret_cast<Entry_Point>(Own_Symbol(module.library, "gcrxEntryPoint"));
    entry(GcRx::kUnloadAppMsg, module.handle);
    if (auto dll_main = reinterpret_cast<Dll_Main>(Own_Symbol(module.library, "DllMain")))
      dll_main(module.handle, DLL_PROCESS_DETACH, nullptr);
    module.started = false;
  }
  gcrxDynamicLinker()->Remove_Application(module.handle);
  win::Unregister_Module(module.handle);
  if (module.library) ::dlclose(module.library);
  module.library = nullptr;
}

std::vector<Autoload_Entry> Autoload_Modules() {
  std::vector<Autoload_Entry> out;
  std::vector<std::wstring> names;
  const std::wstring key = std::wstring(gcad_host::Product_Root_Key()) + L"\\Applications";
  for (HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    for (const auto& app : win::Registry_Subkeys(hive, key)) {
      // The current user's entry of an application hides the machine's.
      const std::wstring lower = win::To_Lower(app);
      if (std::find(names.begin(), names.end(), lower) != names.end()) continue;
      names.push_back(lower);
      std::wstring loader;
      DWORD managed = 0;
      DWORD controls = 2;
      const std::wstring appKey = key + L"\\" + app;
      if (!win::Registry_Get_String(hive, appKey, L"LOADER", loader)) continue;
      win::Registry_Get_Dword(hive, appKey, L"MANAGED", managed);
      win::Registry_Get_Dword(hive, appKey, L"LOADCTRLS", controls);
      // Load on start-up unless the entry says otherwise.
      if ((controls & 2) == 0) continue;
      Autoload_Entry entry{loader, win::To_Host_Path(loader), managed != 0};
      bool seen = false;
      for (const auto& earlier : out) seen = seen || earlier.path == entry.path;
      if (!seen) out.push_back(entry);
    }
  }
  return out;
}

std::wstring Autoload_Refusal(const Autoload_Entry& entry) {
  struct stat st {};
  if (::stat(entry.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return L"无法加载 \"" + entry.loader + L"\"：找不到该文件。";
  if (Zone_Of(entry.path) >= 3) return L"无法加载 \"" + entry.loader + L"\"：该文件来自其他计算机，已被阻止。";
  return L"";
}

void Register_Module_Commands() {
  GcEdCommandStack* stack = gcedRegCmds();
  stack->addCommand(L"GCAD_HOST", L"GRXUNLOAD", L"GRXUNLOAD", GCRX_CMD_MODAL, Run_Grx_Unload);
  stack->addCommand(L"GCAD_HOST", L"GRXLOAD", L"GRXLOAD", GCRX_CMD_MODAL, Run_Grx_Load);
  stack->addCommand(L"GCAD_HOST", L"NETLOAD", L"NETLOAD", GCRX_CMD_MODAL, Run_Net_Load);
}

}  // namespace gcadhost
