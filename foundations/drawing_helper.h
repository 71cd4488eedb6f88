// Drawing-database helpers used everywhere: system variables, spaces, entities, layers, views.
#pragma once

#include <cstddef>

class Drawing_Helper {
 public:
  // Reads a host variable as text into buffer (size characters); false when the variable is unknown.
  bool Get_String_Var(const wchar_t* name, wchar_t* buffer, std::size_t size) const;
  int Get_Int_Var(const wchar_t* name) const;
  bool Set_Int_Var(const wchar_t* name, int value) const;
};

extern Drawing_Helper G_Drawing_Helper;
