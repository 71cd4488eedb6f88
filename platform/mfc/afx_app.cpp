/*
 * Remembers the most recently constructed CWinApp for AfxGetApp until that object is destroyed.
 */
#include "mfc/afx_app.h"

namespace {

CWinApp* g_app = nullptr;

}  // namespace

CWinApp::CWinApp() { g_app = this; }

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }

void AfxEnableControlContainer() {}
