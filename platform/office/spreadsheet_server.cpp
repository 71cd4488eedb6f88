// The stand-in spreadsheet program: its registration under both program identifiers and the class objects
// through which CoCreateInstance starts an application.
#include "office/spreadsheet_server.h"

#include <atomic>

#include "office/automation_objects.h"
#include "win/win_registry.h"

namespace office {

// Registers two program identifiers in the registry and offers a COM class object for each, so
// that a client can create the application under either name. A program's position in this table
// also selects its factory in g_factories, so both arrays must keep the same order. Each factory
// hands its identifier to Make_Application; the factories are static objects with no real
// reference count.
const Program kPrograms[2] = {
    {L"Excel.Application", {0x6A1C0E52, 0x4B1D, 0x4C5E, {0x9F, 0x10, 0x2A, 0x5B, 0x7C, 0x3D, 0x00, 0x01}}},
    {L"Ket.Application", {0x6A1C0E52, 0x4B1D, 0x4C5E, {0x9F, 0x10, 0x2A, 0x5B, 0x7C, 0x3D, 0x00, 0x02}}},
};

namespace {

// Makes an application of one program identifier.
class Factory final : public IClassFactory {
 public:
  explicit Factory(const wchar_t* prog_id) : prog_id_(prog_id) {}
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *out = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The factories live as long as the process.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    IDispatch* app = Make_Application(prog_id_);
    // Holds the application across QueryInterface. After the Release below, the reference
    // QueryInterface gave the caller keeps it alive; on failure nothing here does.
    app->AddRef();
    const HRESULT status = app->QueryInterface(iid, object);
    app->Release();
    return status;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  const wchar_t* prog_id_;
};

Factory g_factories[2] = {Factory(kPrograms[0].prog_id), Factory(kPrograms[1].prog_id)};
std::atomic<bool> g_started{false};

}  // namespace

bool Register_Programs() {
  bool written = true;
  for (const Program& p : kPrograms) {
    wchar_t clsid[40];
    // A GUID in braces takes 38 characters and a terminating null, so 40 is enough.
    StringFromGUID2(p.clsid, clsid, 40);
    const std::wstring key = std::wstring(L"CLSID\\") + clsid;
    // The call stands before "&& written", so a failed write does not skip the later ones, yet
    // still makes the result false.
    written = win::Registry_Set_String(HKEY_CLASSES_ROOT, std::wstring(p.prog_id) + L"\\CLSID", L"", clsid) && written;
    written =
        win::Registry_Set_String(HKEY_CLASSES_ROOT, key + L"\\LocalServer32", L"", L"gcoffice /automation") && written;
    written = win::Registry_Set_String(HKEY_CLASSES_ROOT, key + L"\\ProgID", L"", p.prog_id) && written;
  }
  return written;
}

void Start_Servers() {
  // The exchange lets exactly one caller through, even when several threads arrive together.
  if (g_started.exchange(true)) return;
  for (int i = 0; i < 2; ++i) {
    DWORD cookie = 0;
    (void)CoRegisterClassObject(kPrograms[i].clsid, &g_factories[i], CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie);
  }
}

void Refuse_Call(int nth) { Arm_Refusal(nth); }

std::shared_ptr<const Book> Last_Book() { return Newest_Book(); }

}  // namespace office
