// The host's system variables, read and set by name.
#pragma once

#include <cstddef>

// Stateless; the drawing helper is one, and G_Host_Variables serves the folders below it.
class Host_Variables {
 public:
  // Reads a host variable as text into buffer (size characters, cut to fit); false, and the buffer as it
  // was, when the variable is unknown or no text.
  bool Get_String_Var(const wchar_t* name, wchar_t* buffer, std::size_t size) const;
  // Reads a host variable's integer value into value; false, and value as it was, when the variable is
  // unknown or holds no integer.
  bool Get_Int_Var(const wchar_t* name, int& value) const;
  // The same for callers to whom a variable the host does not know reads as 0.
  int Get_Int_Var(const wchar_t* name) const;
  bool Set_Int_Var(const wchar_t* name, int value) const;
  // The variable's real value; the host's status (RTNORM when read), value unchanged otherwise.
  [[nodiscard]] int Get_Real_Var(const wchar_t* name, double& value) const;
};

extern const Host_Variables G_Host_Variables;
