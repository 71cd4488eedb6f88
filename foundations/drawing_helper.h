// Drawing-database helpers used everywhere: system variables, spaces, entities, layers, views.
#pragma once

#include <cstddef>

#include "mfc/cstring.h"

class Drawing_Helper {
 public:
  // Reads a host variable as text into buffer (size characters, cut to fit); false, and the buffer as it
  // was, when the variable is unknown or no text.
  bool Get_String_Var(const wchar_t* name, wchar_t* buffer, std::size_t size) const;
  int Get_Int_Var(const wchar_t* name) const;
  bool Set_Int_Var(const wchar_t* name, int value) const;
  // The variable's real value; the host's status (RTNORM when read), value unchanged otherwise.
  [[nodiscard]] int Get_Real_Var(const wchar_t* name, double& value) const;
  // DWGNAME cut before its last "." unless that is the first character: plan.a.dwg gives plan.a.
  CString Drawing_Name() const;
};

extern Drawing_Helper G_Drawing_Helper;
