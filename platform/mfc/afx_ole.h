// The framework's automation client: variants, the dispatch driver that calls a server by dispatch id, and the
// exceptions it throws when a call fails.
#pragma once

#include "mfc/afx_arrays.h"
#include "mfc/cstring.h"
#include "win/com_base.h"

// Thrown by pointer, as the framework throws; the catcher calls Delete.
class CException : public CObject {
 public:
  void Delete() { delete this; }
  virtual BOOL GetErrorMessage(LPWSTR text, UINT size, UINT* help_context = nullptr) const;
};

// A failed automation call: its status code.
class COleException : public CException {
 public:
  explicit COleException(SCODE code = S_OK) : m_sc(code) {}
  BOOL GetErrorMessage(LPWSTR text, UINT size, UINT* help_context = nullptr) const override;
  SCODE m_sc;
};

// A call the server refused with DISP_E_EXCEPTION, with what the server said.
class COleDispatchException : public CException {
 public:
  BOOL GetErrorMessage(LPWSTR text, UINT size, UINT* help_context = nullptr) const override;
  WORD m_wCode = 0;
  SCODE m_scError = 0;
  CString m_strSource;
  CString m_strDescription;
};

[[noreturn]] void AfxThrowOleException(SCODE code);
[[noreturn]] void AfxThrowOleDispatchException(WORD code, LPCWSTR description, UINT help_id = 0);

// A variant that frees what it holds.
class COleVariant : public VARIANT {
 public:
  COleVariant() { VariantInit(this); }
  COleVariant(LPCWSTR text);          // NOLINT: as the framework's
  COleVariant(const VARIANT& other);  // NOLINT
  COleVariant(const COleVariant& other);
  // VT_I4, VT_BOOL or VT_ERROR by the kind given.
  COleVariant(long value, VARTYPE kind = VT_I4);   // NOLINT
  COleVariant(short value, VARTYPE kind = VT_I2);  // NOLINT
  COleVariant(double value);                       // NOLINT
  ~COleVariant() { VariantClear(this); }
  COleVariant& operator=(const COleVariant& other);
  COleVariant& operator=(const VARIANT& other);
  void Clear() { VariantClear(this); }
};

// Parameter kinds of InvokeHelper, one byte per argument.
#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R8 "\x05"
#define VTS_BSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_SCODE "\x0A"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_UI4 "\x13"

// Holds one automation object and calls it by dispatch id. A failed call throws COleDispatchException* (the
// server refused it with its own description) or COleException* (any other failure).
class COleDispatchDriver {
 public:
  COleDispatchDriver() = default;
  explicit COleDispatchDriver(IDispatch* dispatch, BOOL auto_release = TRUE)
      : m_lpDispatch(dispatch), m_bAutoRelease(auto_release) {}
  COleDispatchDriver(const COleDispatchDriver&) = delete;
  COleDispatchDriver& operator=(const COleDispatchDriver&) = delete;
  ~COleDispatchDriver() { ReleaseDispatch(); }

  // Creates the server's object by program identifier; FALSE (and the code in error) when it cannot.
  BOOL CreateDispatch(LPCWSTR prog_id, COleException* error = nullptr);
  BOOL CreateDispatch(REFCLSID clsid, COleException* error = nullptr);
  // Takes the object in place of the one held, which is released.
  void AttachDispatch(IDispatch* dispatch, BOOL auto_release = TRUE);
  IDispatch* DetachDispatch();
  void ReleaseDispatch();

  // The arguments follow parameter_kinds (VTS_...): VTS_VARIANT takes a const VARIANT*, VTS_BSTR a wide
  // string, VTS_I2/VTS_I4/VTS_BOOL/VTS_UI4 integers, VTS_R8 a double, VTS_DISPATCH an IDispatch*.
  // result_kind VT_EMPTY wants nothing; VT_DISPATCH fills an IDispatch*, VT_VARIANT a VARIANT, VT_R8 a double,
  // VT_I4 a long, VT_I2 a short, VT_BOOL a BOOL, VT_BSTR a CString.
  void InvokeHelper(DISPID member, WORD flags, VARTYPE result_kind, void* result, const BYTE* parameter_kinds, ...);
  void GetProperty(DISPID member, VARTYPE kind, void* value) const;
  void SetProperty(DISPID member, VARTYPE kind, ...);

  IDispatch* m_lpDispatch = nullptr;
  BOOL m_bAutoRelease = TRUE;
};
