/*
 * Keeps one module handle for the process and, for a scope object's lifetime, makes it the
 * framework's resource module, restoring the handle found before.
 */
#include "core/module_instance.h"

#include "mfc/extension_module.h"

namespace {

HINSTANCE g_module_instance = nullptr;

}  // namespace

void Set_Module_Instance(HINSTANCE instance) { g_module_instance = instance; }
HINSTANCE Module_Instance() { return g_module_instance; }

Plugin_Resource_Scope::Plugin_Resource_Scope() : previous_(AfxGetResourceHandle()) {
  AfxSetResourceHandle(Module_Instance());
}

Plugin_Resource_Scope::~Plugin_Resource_Scope() { AfxSetResourceHandle(previous_); }
