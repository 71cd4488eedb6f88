#include "foundations/drawing_helper.h"

#include <cstdlib>
#include <cwchar>

#include "gcad/ads/gcads.h"
#include "gcad/ed/sysvars.h"

Drawing_Helper G_Drawing_Helper;

bool Drawing_Helper::Get_String_Var(const wchar_t* name, wchar_t* buffer, std::size_t size) const {
  if (buffer == nullptr || size == 0) return false;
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

int Drawing_Helper::Get_Real_Var(const wchar_t* name, double& value) const {
  resbuf rb{};
  const int status = gcedGetVar(name, &rb);
  if (status != RTNORM) return status;
  if (rb.restype == RTREAL || rb.restype == RTANG) value = rb.resval.rreal;
  else if (rb.restype == RTSHORT) value = rb.resval.rint;
  else if (rb.restype == RTSTR) std::free(rb.resval.rstring);
  return status;
}

CString Drawing_Helper::Drawing_Name() const {
  wchar_t buffer[260] = {};
  (void)Get_String_Var(L"DWGNAME", buffer, 260);
  CString name = buffer;
  const int dot = name.ReverseFind(L'.');
  if (dot > 0) name.Truncate(dot);
  return name;
}
