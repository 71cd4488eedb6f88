// The part of COM that automation needs: interface identities, reference counting, strings, variants, late
// binding (IDispatch), and servers created by program identifier through the registry.
#pragma once

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <utility>

#include "win/win_types.h"

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
using IID = GUID;
using REFIID = const IID&;
using CLSID = GUID;
using REFCLSID = const CLSID&;

inline bool IsEqualGUID(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool operator==(const GUID& a, const GUID& b) { return IsEqualGUID(a, b); }

#ifndef S_OK
#define S_OK 0
#endif
#ifndef S_FALSE
#define S_FALSE 1
#endif
#ifndef E_FAIL
#define E_FAIL (static_cast<HRESULT>(0x80004005u))
#endif
#ifndef E_NOINTERFACE
#define E_NOINTERFACE (static_cast<HRESULT>(0x80004002u))
#endif
#ifndef E_POINTER
#define E_POINTER (static_cast<HRESULT>(0x80004003u))
#endif
#ifndef E_INVALIDARG
#define E_INVALIDARG (static_cast<HRESULT>(0x80070057u))
#endif
#define E_NOTIMPL (static_cast<HRESULT>(0x80004001u))
#define E_OUTOFMEMORY (static_cast<HRESULT>(0x8007000Eu))
#define DISP_E_UNKNOWNINTERFACE (static_cast<HRESULT>(0x80020001u))
#define DISP_E_MEMBERNOTFOUND (static_cast<HRESULT>(0x80020003u))
#define DISP_E_PARAMNOTFOUND (static_cast<HRESULT>(0x80020004u))
#define DISP_E_TYPEMISMATCH (static_cast<HRESULT>(0x80020005u))
#define DISP_E_UNKNOWNNAME (static_cast<HRESULT>(0x80020006u))
#define DISP_E_EXCEPTION (static_cast<HRESULT>(0x80020009u))
#define DISP_E_BADPARAMCOUNT (static_cast<HRESULT>(0x8002000Eu))
#define REGDB_E_CLASSNOTREG (static_cast<HRESULT>(0x80040154u))
#define CO_E_CLASSSTRING (static_cast<HRESULT>(0x800401F3u))
#define CO_E_NOTINITIALIZED (static_cast<HRESULT>(0x800401F0u))
#define CLASS_E_NOAGGREGATION (static_cast<HRESULT>(0x80040110u))
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

struct IUnknown {
  virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

// A length-prefixed wide string owned by whoever received it.
using BSTR = wchar_t*;
using OLECHAR = wchar_t;
using LPOLESTR = OLECHAR*;
using DISPID = LONG;
using LCID = DWORD;
using SCODE = LONG;
#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800
#define DISPID_UNKNOWN (-1)
#define DISPID_VALUE 0
#define DISPID_PROPERTYPUT (-3)
#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4

inline BSTR SysAllocStringLen(const wchar_t* text, UINT length) {
  void* block = std::malloc(sizeof(std::uint32_t) * 2 + (static_cast<std::size_t>(length) + 1) * sizeof(wchar_t));
  if (block == nullptr) return nullptr;
  auto* size = static_cast<std::uint32_t*>(block);
  size[0] = static_cast<std::uint32_t>(length * sizeof(wchar_t));
  BSTR out = reinterpret_cast<BSTR>(size + 2);
  if (text != nullptr)
    std::wmemcpy(out, text, length);
  else
    std::wmemset(out, 0, length);
  out[length] = 0;
  return out;
}
inline BSTR SysAllocString(const wchar_t* text) {
  return text == nullptr ? nullptr : SysAllocStringLen(text, static_cast<UINT>(std::wcslen(text)));
}
inline void SysFreeString(BSTR text) {
  if (text != nullptr) std::free(reinterpret_cast<std::uint32_t*>(text) - 2);
}
inline UINT SysStringLen(BSTR text) {
  return text == nullptr ? 0 : (reinterpret_cast<std::uint32_t*>(text) - 2)[0] / sizeof(wchar_t);
}

using VARTYPE = unsigned short;
using VARIANT_BOOL = short;
#define VARIANT_TRUE (static_cast<VARIANT_BOOL>(-1))
#define VARIANT_FALSE (static_cast<VARIANT_BOOL>(0))
enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R8 = 5,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_UI4 = 19,
  VT_INT = 22,
  VT_UINT = 23,
};

struct IDispatch;

struct VARIANT {
  VARTYPE vt = VT_EMPTY;
  union {
    LONG lVal;
    short iVal;
    int intVal;
    unsigned int uintVal;
    ULONG ulVal;
    double dblVal;
    SCODE scode;
    BSTR bstrVal;
    VARIANT_BOOL boolVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
  };
};
using VARIANTARG = VARIANT;

// Arguments of a late-bound call, last argument first, as automation passes them.
struct DISPPARAMS {
  VARIANTARG* rgvarg = nullptr;
  DISPID* rgdispidNamedArgs = nullptr;
  UINT cArgs = 0;
  UINT cNamedArgs = 0;
};

// What a server tells of a call it refused with DISP_E_EXCEPTION.
struct EXCEPINFO {
  WORD wCode = 0;
  WORD wReserved = 0;
  BSTR bstrSource = nullptr;
  BSTR bstrDescription = nullptr;
  BSTR bstrHelpFile = nullptr;
  DWORD dwHelpContext = 0;
  void* pvReserved = nullptr;
  void* pfnDeferredFillIn = nullptr;
  SCODE scode = 0;
};

// Automation objects: members are found by name (GetIDsOfNames) and reached by dispatch id (Invoke).
struct IDispatch : IUnknown {
  virtual HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) = 0;
  virtual HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                         EXCEPINFO* exception, UINT* argument_error) = 0;

 protected:
  ~IDispatch() = default;
};

inline void VariantInit(VARIANT* v) {
  v->vt = VT_EMPTY;
  v->dblVal = 0;
}
inline HRESULT VariantClear(VARIANT* v) {
  if (v->vt == VT_BSTR) SysFreeString(v->bstrVal);
  if ((v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN) && v->punkVal != nullptr) v->punkVal->Release();
  VariantInit(v);
  return S_OK;
}
// A copy that owns its own string and reference.
inline HRESULT VariantCopy(VARIANT* to, const VARIANT* from) {
  if (to == from) return S_OK;
  VariantClear(to);
  *to = *from;
  if (from->vt == VT_BSTR && from->bstrVal != nullptr) {
    to->bstrVal = SysAllocStringLen(from->bstrVal, SysStringLen(from->bstrVal));
    if (to->bstrVal == nullptr) {
      VariantInit(to);
      return E_OUTOFMEMORY;
    }
  }
  if ((from->vt == VT_DISPATCH || from->vt == VT_UNKNOWN) && from->punkVal != nullptr) from->punkVal->AddRef();
  return S_OK;
}

// Makes the objects of one class of a server.
struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};

#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER)
#define CLSCTX_ALL CLSCTX_SERVER
#define REGCLS_MULTIPLEUSE 1

// COM on the calling thread: counted, as Windows counts it (S_FALSE when it was already initialised).
HRESULT CoInitialize(void* reserved);
void CoUninitialize();
// The class identifier of a program identifier: HKEY_CLASSES_ROOT\<ProgID>\CLSID; CO_E_CLASSSTRING when none.
HRESULT CLSIDFromProgID(LPCWSTR prog_id, CLSID* clsid);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" and back.
HRESULT CLSIDFromString(LPCWSTR text, CLSID* clsid);
int StringFromGUID2(const GUID& guid, LPOLESTR text, int size);
// A new object of a class registered under HKEY_CLASSES_ROOT\CLSID\{clsid}\LocalServer32 whose server has
// its class object registered; REGDB_E_CLASSNOTREG otherwise.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
// A running server offers its class object, as a local server does when it starts.
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD context, DWORD flags, DWORD* cookie);
HRESULT CoRevokeClassObject(DWORD cookie);

// Holds one reference to an interface and gives it back when it goes.
template <class T>
class CComPtr {
 public:
  CComPtr() = default;
  CComPtr(T* p) : p(p) {  // NOLINT: takes a new reference, as ATL's does
    if (p != nullptr) p->AddRef();
  }
  CComPtr(const CComPtr& other) : CComPtr(other.p) {}
  CComPtr& operator=(const CComPtr& other) {
    CComPtr copy(other);
    std::swap(p, copy.p);
    return *this;
  }
  ~CComPtr() { Release(); }
  void Release() {
    if (p != nullptr) {
      T* old = p;
      p = nullptr;
      old->Release();
    }
  }
  // The address to receive an interface pointer that already carries its reference.
  T** operator&() {
    Release();
    return &p;
  }
  T* operator->() const { return p; }
  operator T*() const { return p; }
  // Takes over a pointer that already carries its reference.
  void Attach(T* other) {
    Release();
    p = other;
  }
  T* Detach() {
    T* out = p;
    p = nullptr;
    return out;
  }
  T* p = nullptr;
};
