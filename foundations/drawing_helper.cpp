#include "foundations/drawing_helper.h"

#include <cstdlib>
#include <cwchar>

#include "gcad/ads/gcads.h"
#include "gcad/ed/sysvars.h"

Drawing_Helper G_Drawing_Helper;

bool Drawing_Helper::Get_String_Var(const wchar_t* name, wchar_t* buffer, std::size_t size) const {
  if (buffer == nullptr || size == 0) return false;
  buffer[0] = 0;
  resbuf rb{};
  if (gcedGetVar(name, &rb) != RTNORM) return false;
  if (rb.restype != RTSTR) return false;
  const wchar_t* text = rb.resval.rstring ? rb.resval.rstring : L"";
  std::wcsncpy(buffer, text, size - 1);
  buffer[size - 1] = 0;
  std::free(rb.resval.rstring);
  return true;
}

int Drawing_Helper::Get_Int_Var(const wchar_t* name) const {
  resbuf rb{};
  if (gcedGetVar(name, &rb) != RTNORM) return 0;
  if (rb.restype == RTSHORT) return rb.resval.rint;
  if (rb.restype == RTLONG) return rb.resval.rlong;
  if (rb.restype == RTSTR) std::free(rb.resval.rstring);
  return 0;
}

bool Drawing_Helper::Set_Int_Var(const wchar_t* name, int value) const {
  resbuf rb{};
  rb.restype = RTSHORT;
  rb.resval.rint = static_cast<short>(value);
  return gcedSetVar(name, &rb) == RTNORM;
}
