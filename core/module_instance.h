// The plug-in's module instance, and the scope in which it is the framework's resource module.
#pragma once

#include "win/win_types.h"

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
