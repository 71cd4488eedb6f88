/*
 * Passes host system variables in and out through a resbuf, whose restype tells which member of
 * its value is valid. The readers check that type before using a value, and free a returned text
 * themselves because it belongs to the caller.
 */
#include "core/host_variables.h"

#include <cstdlib>
#include <cwchar>

#include "gcad/ed/sysvars.h"

const Host_Variables G_Host_Variables{};

bool Host_Variables::Get_String_Var(const wchar_t* name, wchar_t* buffer, std::size_t size) const {
  if (buffer == nullptr || size == 0) return false;
  resbuf rb{};
  if (gcedGetVar(name, &rb) != RTNORM) return false;
  if (rb.restype != RTSTR) return false;
  const wchar_t* text = rb.resval.rstring ? rb.resval.rstring : L"";
  // A longer text is copied without a final zero, so the last place is set by hand: size 4 turns
  // ABCDE into ABC.
  std::wcsncpy(buffer, text, size - 1);
  buffer[size - 1] = 0;
  std::free(rb.resval.rstring);
  return true;
}

bool Host_Variables::Get_Int_Var(const wchar_t* name, int& value) const {
  resbuf rb{};
  if (gcedGetVar(name, &rb) != RTNORM) return false;
  if (rb.restype == RTSHORT) {
    value = rb.resval.rint;
    return true;
  }
  if (rb.restype == RTLONG) {
    value = rb.resval.rlong;
    return true;
  }
  if (rb.restype == RTSTR) std::free(rb.resval.rstring);
  return false;
}

int Host_Variables::Get_Int_Var(const wchar_t* name) const {
  int value = 0;
  (void)Get_Int_Var(name, value);
  return value;
}

bool Host_Variables::Set_Int_Var(const wchar_t* name, int value) const {
  resbuf rb{};
  rb.restype = RTSHORT;
  // The host receives a short, so value has to lie between -32768 and 32767.
  rb.resval.rint = static_cast<short>(value);
  return gcedSetVar(name, &rb) == RTNORM;
}

// RTNORM alone does not prove that value was set: a text variable leaves it unchanged, so callers
// need a sensible starting value.
int Host_Variables::Get_Real_Var(const wchar_t* name, double& value) const {
  resbuf rb{};
  const int status = gcedGetVar(name, &rb);
  if (status != RTNORM) return status;
  if (rb.restype == RTREAL || rb.restype == RTANG)
    value = rb.resval.rreal;
  else if (rb.restype == RTSHORT)
    value = rb.resval.rint;
  else if (rb.restype == RTSTR)
    std::free(rb.resval.rstring);
  return status;
}
