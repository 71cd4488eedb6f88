// The plug-in's small icon in the caption of one of its windows, freed with its holder.
#pragma once

#include "mfc/afx_window.h"

class Plugin_Icon {
 public:
  Plugin_Icon() = default;
  ~Plugin_Icon();
  Plugin_Icon(const Plugin_Icon&) = delete;
  Plugin_Icon& operator=(const Plugin_Icon&) = delete;

  // Loads icon 674 from the current resources and puts it in the window's caption.
  void Apply(CWnd& window);

 private:
  HICON icon_ = nullptr;
};
