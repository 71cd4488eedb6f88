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

// The module files the registry's autoload entries name for this host.
std::vector<std::string> Autoload_Modules();

// The host commands that load and unload a module by name, and "_NetLoad", which loads a managed module.
void Register_Module_Commands();
// Ends the managed modules, newest first, as the host does when it closes.
void Unload_Managed_Modules();

}  // namespace gcadhost
