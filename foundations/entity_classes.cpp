/*
 * Creates the runtime class descriptor of an entity type once and hands the same descriptor back
 * on later calls.
 */
#include "foundations/entity_classes.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kDrawing_Version = 33;
constexpr int kMaintenance_Version = 155;
constexpr int kProxy_Flags = 3071;

}  // namespace

GcRxClass* Register_Entity_Class(GcRxClass*& held, const wchar_t* name, GcRxConstructor make) {
  if (held != nullptr) {
    // A held descriptor that the class tree no longer knows by name is registered afresh below.
    GcRxClass* known = gcrxFindClass(name);
    if (known == held) return held;
    if (known != nullptr) {
      std::fputs("Class mismatch\n", stderr);
      std::abort();
    }
  }
  held = newGcRxClass(name, L"AcDbEntity", kDrawing_Version, kMaintenance_Version, kProxy_Flags, make, name,
                      kClassAppName);
  return held;
}
