// CWinApp: the application object of an MFC program, started by the program's entry (program_main.cpp).
#pragma once

#include "mfc/afx_window.h"

class CWinApp {
 public:
  CWinApp();
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // The program's start. A dialog program runs its dialog here and answers FALSE, so that the program ends
  // without a message loop (the stand-in offers none for a main window).
  virtual BOOL InitInstance() { return FALSE; }
  // Called as the program ends; its exit status.
  virtual int ExitInstance() { return 0; }
};

// The program's one application object (null when it defines none).
CWinApp* AfxGetApp();
// Hosting of ActiveX controls in dialogs: the stand-in's dialogs host none, so there is nothing to prepare.
void AfxEnableControlContainer();
