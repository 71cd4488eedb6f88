// What every small modal dialog shows on opening: the plug-in's icon, a place centred on the mouse cursor
// inside its monitor, and owner-drawn OK and Cancel buttons.
#pragma once

#include "foundations/pic_button.h"
#include "foundations/plugin_icon.h"
#include "mfc/afx_window.h"

class Modal_Furniture {
 public:
  Modal_Furniture() = default;
  ~Modal_Furniture() = default;
  Modal_Furniture(const Modal_Furniture&) = delete;
  Modal_Furniture& operator=(const Modal_Furniture&) = delete;

  // Called from the dialog's OnInitDialog, after the base initialisation.
  void Apply(CDialog& dialog);

  Pic_Button Ok_Button;      // control 1
  Pic_Button Cancel_Button;  // control 2

 private:
  Plugin_Icon Icon;
};

// Centres the window on the mouse cursor, kept on the monitor under it.
void Centre_On_Cursor(CWnd& window);

// The information box of a refused input (caption "Kovrin"): the edit then takes the focus with its
// characters first to last selected.
void Refuse_Input(CDialog& dialog, const wchar_t* message, int edit, int first, int last);
