/*
 * Keeps the process-wide list of extension modules and the current resource handle. Constructing a
 * CDynLinkLibrary enters it in the list, and AfxTermExtensionModule deletes the entries of its
 * module, so they must be allocated with new. AfxResourceChain walks the list backwards to give
 * the newest first.
 */
#include "mfc/extension_module.h"

#include <algorithm>

namespace {

std::vector<CDynLinkLibrary*> g_chain;  // newest last
HINSTANCE g_resource_handle = nullptr;

}  // namespace

bool AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module) {
  state.hModule = module;
  state.hResource = module;
  state.bInitialized = true;
  return true;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, bool) {
  for (auto it = g_chain.begin(); it != g_chain.end();) {
    if ((*it)->m_hModule == state.hModule) {
      CDynLinkLibrary* link = *it;
      // Erased before the delete: the destructor also searches g_chain for itself, and on finding
      // nothing it leaves the vector, and with it the iterator, valid.
      it = g_chain.erase(it);
      delete link;
    } else {
      ++it;
    }
  }
  if (g_resource_handle == state.hResource) g_resource_handle = nullptr;
  state.bInitialized = false;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state) : m_hModule(state.hModule), m_hResource(state.hResource) {
  g_chain.push_back(this);
}

CDynLinkLibrary::~CDynLinkLibrary() { g_chain.erase(std::remove(g_chain.begin(), g_chain.end(), this), g_chain.end()); }

HINSTANCE AfxGetResourceHandle() { return g_resource_handle; }
void AfxSetResourceHandle(HINSTANCE resources) { g_resource_handle = resources; }
HINSTANCE AfxGetInstanceHandle() { return nullptr; }

std::vector<HMODULE> AfxResourceChain() {
  std::vector<HMODULE> out;
  for (auto it = g_chain.rbegin(); it != g_chain.rend(); ++it) out.push_back((*it)->m_hResource);
  return out;
}
