#include "signs/sign_libraries.h"

#include "core/command_table.h"
#include "core/neighbour_services.h"
#include "gcad/rx/gcrx_object.h"
#include "mfc/cstring.h"

namespace {
Sign_Library g_sign_library;
Stamp_Library g_stamp_library;
GcRxClass* g_classes[3] = {};
}  // namespace

Sign_Library& G_Sign_Library = g_sign_library;
Stamp_Library& G_Stamp_Library = g_stamp_library;

// The library files come with the signatures and stamps; until then both stay empty.
bool Sign_Library_Load(Sign_Library&, const CString&, bool) { return false; }
bool Stamp_Library_Load(Stamp_Library&, const CString&, bool) { return false; }

void Register_Sign_Classes() {
  g_classes[0] = newGcRxClass(L"Sign_Base", L"AcDbEntity", 0, nullptr, L"SIGN_BASE", kClassAppName);
  g_classes[1] = newGcRxClass(L"KV_Sign_Class", L"AcDbEntity", 0, nullptr, L"KV_SIGN_CLASS", kClassAppName);
  g_classes[2] = newGcRxClass(L"Temp_Sign", L"AcDbEntity", 0, nullptr, L"TEMP_SIGN", kClassAppName);
}

void Delete_Sign_Classes() {
  for (auto*& cls : g_classes) {
    deleteGcRxClass(cls);
    cls = nullptr;
  }
}
