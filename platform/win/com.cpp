// COM of the virtual Windows: the per-thread initialisation count, program identifiers and classes looked up in
// the registry, and the class objects that running servers offer.
#include <cwchar>
#include <map>
#include <string>

#include "win/com_base.h"
#include "win/win_registry.h"

namespace {

// Counts the CoInitialize calls still open on this thread; CoCreateInstance refuses to work while
// it is 0.
thread_local int t_initialised = 0;

struct Class_Entry {
  CLSID clsid;
  // The table owns one reference, taken on registration and given back on revocation.
  IUnknown* factory;
};
// Keyed by cookie rather than class, so one class may be registered several times; a search goes
// in cookie order and meets the lowest first.
std::map<DWORD, Class_Entry> g_class_objects;
DWORD g_next_cookie = 1;

bool Read_Default(const std::wstring& key, std::wstring& value) {
  // The empty value name stands for the key's default value.
  return win::Registry_Get_String(HKEY_CLASSES_ROOT, key, L"", value);
}

int Hex_Digit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// Reads count hexadecimal digits at text[at]; false on anything else.
bool Read_Hex(const wchar_t* text, std::size_t at, int count, std::uint64_t& value) {
  value = 0;
  for (int i = 0; i < count; ++i) {
    const int d = Hex_Digit(text[at + static_cast<std::size_t>(i)]);
    if (d < 0) return false;
    // Each digit shifts the earlier ones up by four bits: "1F" gives 1, then 1 * 16 + 15 = 31. Up
    // to 16 digits fit; the callers here ask for 8 at most.
    value = value * 16 + static_cast<std::uint64_t>(d);
  }
  return true;
}

}  // namespace

// S_FALSE is a success too and has raised the count, so it needs its own CoUninitialize.
HRESULT CoInitialize(void*) { return t_initialised++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
  // A surplus call is ignored, which keeps the count from going negative.
  if (t_initialised > 0) --t_initialised;
}

HRESULT CLSIDFromString(LPCWSTR text, CLSID* clsid) {
  if (text == nullptr || clsid == nullptr) return E_INVALIDARG;
  // {8-4-4-4-12}
  if (std::wcslen(text) != 38 || text[0] != L'{' || text[37] != L'}' || text[9] != L'-' || text[14] != L'-' ||
      text[19] != L'-' || text[24] != L'-')
    return CO_E_CLASSSTRING;
  std::uint64_t v = 0;
  // Filled in locally, so the caller's identifier is untouched when a later digit proves bad.
  CLSID out{};
  if (!Read_Hex(text, 1, 8, v)) return CO_E_CLASSSTRING;
  out.Data1 = static_cast<std::uint32_t>(v);
  if (!Read_Hex(text, 10, 4, v)) return CO_E_CLASSSTRING;
  out.Data2 = static_cast<std::uint16_t>(v);
  if (!Read_Hex(text, 15, 4, v)) return CO_E_CLASSSTRING;
  out.Data3 = static_cast<std::uint16_t>(v);
  // Where each byte's two digits begin. The step from 22 to 25 skips the dash at 24; the last pair
  // takes 35 and 36, just before the closing brace.
  const std::size_t starts[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!Read_Hex(text, starts[i], 2, v)) return CO_E_CLASSSTRING;
    out.Data4[i] = static_cast<std::uint8_t>(v);
  }
  *clsid = out;
  return S_OK;
}

int StringFromGUID2(const GUID& guid, LPOLESTR text, int size) {
  // The text is 38 characters and a terminator, and the result counts that terminator. A buffer
  // too small gets nothing written and 0 back.
  if (text == nullptr || size < 39) return 0;
  std::swprintf(text, static_cast<std::size_t>(size), L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1,
                guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4],
                guid.Data4[5], guid.Data4[6], guid.Data4[7]);
  return 39;
}

HRESULT CLSIDFromProgID(LPCWSTR prog_id, CLSID* clsid) {
  if (prog_id == nullptr || clsid == nullptr) return E_INVALIDARG;
  std::wstring text;
  if (!Read_Default(std::wstring(prog_id) + L"\\CLSID", text)) return CO_E_CLASSSTRING;
  // Every failure to parse the registered text is reported as CO_E_CLASSSTRING, the same as a
  // missing registration.
  return SUCCEEDED(CLSIDFromString(text.c_str(), clsid)) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // Checked after the result pointer is cleared, so a caller finds null there on this and the
  // later refusals.
  if (t_initialised == 0) return CO_E_NOTINITIALIZED;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  wchar_t name[40];
  StringFromGUID2(clsid, name, 40);
  // A class is known by its registration; a server that is not running (no class object) cannot serve it.
  if (!win::Registry_Key_Exists(HKEY_CLASSES_ROOT, std::wstring(L"CLSID\\") + name + L"\\LocalServer32"))
    return REGDB_E_CLASSNOTREG;
  for (const auto& [cookie, entry] : g_class_objects) {
    if (!(entry.clsid == clsid)) continue;
    IClassFactory* factory = nullptr;
    // QueryInterface hands over a reference of its own, which is released once the object has been
    // made; the table's reference stays.
    if (FAILED(entry.factory->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&factory))))
      return REGDB_E_CLASSNOTREG;
    const HRESULT made = factory->CreateInstance(nullptr, iid, object);
    factory->Release();
    return made;
  }
  // The class is registered, but no class object for it is in the table.
  return REGDB_E_CLASSNOTREG;
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* factory, DWORD, DWORD, DWORD* cookie) {
  if (factory == nullptr || cookie == nullptr) return E_INVALIDARG;
  // Keeps the factory alive in the table even if the server drops its own reference before
  // revoking.
  factory->AddRef();
  *cookie = g_next_cookie++;
  g_class_objects.emplace(*cookie, Class_Entry{clsid, factory});
  return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie) {
  const auto it = g_class_objects.find(cookie);
  // A cookie that was never given out, or was already revoked, ends here, so the reference is
  // released just once.
  if (it == g_class_objects.end()) return E_INVALIDARG;
  it->second.factory->Release();
  g_class_objects.erase(it);
  return S_OK;
}
