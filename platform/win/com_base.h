// The part of COM that host automation needs: interface identities, reference counting, strings and variants.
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
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IUnknown {
  virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

// Automation objects; late binding (Invoke) is not offered: callers use the typed interfaces.
struct IDispatch : IUnknown {
 protected:
  ~IDispatch() = default;
};

// A length-prefixed wide string owned by whoever received it.
using BSTR = wchar_t*;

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
enum VARENUM : VARTYPE { VT_EMPTY = 0, VT_I2 = 2, VT_I4 = 3, VT_BSTR = 8, VT_BOOL = 11 };

struct VARIANT {
  VARTYPE vt = VT_EMPTY;
  union {
    LONG lVal;
    short iVal;
    BSTR bstrVal;
    VARIANT_BOOL boolVal;
  };
};

inline void VariantInit(VARIANT* v) {
  v->vt = VT_EMPTY;
  v->lVal = 0;
}
inline HRESULT VariantClear(VARIANT* v) {
  if (v->vt == VT_BSTR) SysFreeString(v->bstrVal);
  VariantInit(v);
  return S_OK;
}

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
