// The module's two exports and the operating system's entry; compiled once per SDK generation.
#include "core/module_instance.h"
#include "gcad/gcui.h"
#include "gcad/rx/gcrx_api.h"
#include "gcad/rx/gcrx_registry.h"
#include "mfc/extension_module.h"
#include "plugin/plugin_lifecycle.h"

#ifndef GCAD_SDK_VERSION
#error "GCAD_SDK_VERSION names the SDK generation this module is built against"
#endif

namespace {

AFX_EXTENSION_MODULE g_extension_module = {false, nullptr, nullptr};
HINSTANCE g_instance = nullptr;

}  // namespace

// Returns TRUE even when the MFC set-up fails, so loading goes on. Thread notifications match
// neither branch and do nothing.
extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_instance = instance;
    // The library object is made only after a successful initialisation. It links the module into
    // MFC's resource search and is freed by AfxTermExtensionModule, so it is not deleted here.
    if (!g_extension_module.bInitialized && AfxInitExtensionModule(g_extension_module, instance))
      new CDynLinkLibrary(g_extension_module);
    Set_Module_Instance(instance);
    InitGcUiDLL();
  } else if (reason == DLL_PROCESS_DETACH) {
    if (g_extension_module.bInitialized) {
      AfxTermExtensionModule(g_extension_module);
      g_extension_module.bInitialized = false;
    }
  }
  return TRUE;
}

extern "C" __attribute__((visibility("default"))) GcRx::AppRetCode gcrxEntryPoint(GcRx::AppMsgCode message,
                                                                                  void* appId) {
  switch (message) {
    case GcRx::kInitAppMsg:
      // The linker is looked up afresh for each registration, as the host may replace it.
      GcRxDynamicLinker::cast(gcrxSysRegistry()->at(L"DynamicLinker"))->unlockApplication(appId);
      // Both linker calls precede Init_Plugin: unlocking lets the host unload the application
      // later, and this one declares that it can work with several open documents.
      GcRxDynamicLinker::cast(gcrxSysRegistry()->at(L"DynamicLinker"))->registerAppMDIAware(appId);
      Init_Plugin();
      break;
    case GcRx::kUnloadAppMsg:
      Unload_Plugin();
      break;
    default:
      break;
  }
  // Also returned when Init_Plugin refuses the host build; the module then stays loaded without
  // commands or menu.
  return GcRx::kRetOK;
}

extern "C" __attribute__((visibility("default"))) int gcrxGetApiVersion() { return gcrxSdkApiVersion(); }

GCRX_DECLARE_SDK_NOTE();
