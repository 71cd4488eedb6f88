// An extension module's place in the chain of modules whose resources the UI looks through.
#pragma once

#include <vector>

#include "win/win_types.h"

struct AFX_EXTENSION_MODULE {
  bool bInitialized = false;
  HMODULE hModule = nullptr;
  HMODULE hResource = nullptr;
};

bool AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module);
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, bool all = false);

// Joins a module to the resource chain; the chain owns it until the module is terminated.
class CDynLinkLibrary {
 public:
  explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state);
  virtual ~CDynLinkLibrary();
  HMODULE m_hModule;
  HMODULE m_hResource;
};

// The module whose resources dialogs and strings are loaded from now.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE resources);
HINSTANCE AfxGetInstanceHandle();
// The modules of the resource chain, newest first (for the UI kit's lookups).
std::vector<HMODULE> AfxResourceChain();
