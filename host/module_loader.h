// Plug-in modules in the host process: mapped with the dynamic loader, started and stopped through their
// entry points as a host does.
#pragma once

#include <string>
#include <vector>

#include "win/win_types.h"

namespace gcadhost {

struct Loaded_Module {
  std::string linux_path;
  std::wstring windows_path;
  std::wstring name;        // file name, as the unload command takes it
  void* library = nullptr;  // dlopen handle
  HMODULE handle = nullptr;
  bool started = false;
};

// Checks the file's exports and SDK generation without running any of it, then maps it; nothing of it runs yet but
// its static initialisers.
bool Map_Module(const std::string& path, Loaded_Module& module, std::string& error);
// DllMain with process attach, then the entry with the load message.
void Start_Module(Loaded_Module& module);
// The entry with the unload message, DllMain with process detach, then unmapping.
void Stop_Module(Loaded_Module& module);

std::vector<Loaded_Module>& Modules();

// One autoload entry to load at start-up: an application name in both hives counts once, from the current user's.
struct Autoload_Entry {
  std::wstring loader;   // the LOADER value, a Windows path
  std::string path;      // the same on Linux
  bool managed = false;  // loaded as "_NetLoad" loads it
};
std::vector<Autoload_Entry> Autoload_Modules();
// The line an autoload module gets instead of loading (a missing file, a mark of the internet zone), or empty.
std::wstring Autoload_Refusal(const Autoload_Entry& entry);
// Loads a managed module as "_NetLoad" does; refusals write their one line.
void Net_Load(const std::wstring& name);

// The host commands that load and unload a module by name, and "_NetLoad", which loads a managed module.
void Register_Module_Commands();
// Ends the managed modules, newest first, as the host does when it closes.
void Unload_Managed_Modules();

}  // namespace gcadhost
