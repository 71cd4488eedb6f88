// Start-up and unload of the plug-in, and the test of the host's build date that guards both.
#pragma once

#include "win/win_types.h"

void Init_Plugin();
void Unload_Plugin();
// True when the host build is supported; with show_message a refused build first shows the load message.
bool Check_Host_Version(bool show_message);

// The module instance the operating system gave at process attach.
void Set_Module_Instance(HINSTANCE instance);
HINSTANCE Module_Instance();

// The plug-in's module is the framework's resource module while one of these lives (its dialogs, icons and
// cursors are found there); the previous module comes back after.
class Plugin_Resource_Scope {
 public:
  Plugin_Resource_Scope();
  ~Plugin_Resource_Scope();
  Plugin_Resource_Scope(const Plugin_Resource_Scope&) = delete;
  Plugin_Resource_Scope& operator=(const Plugin_Resource_Scope&) = delete;

 private:
  HINSTANCE previous_;
};

// The build-date test on a VERNUM text alone: the six characters from the 14th are yymmdd, and only builds
// after 15 December 2024 are supported.
bool Is_Supported_Build(const wchar_t* vernum);
