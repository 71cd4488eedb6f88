/*
 * Keeps the process-wide dictionary of runtime classes, by name. Two built-in classes are made on
 * first use; others enter through newGcRxClass and leave through deleteGcRxClass. Each class
 * copies its parent's line of ancestors when it is constructed, so a parent has to be registered
 * before its children.
 */
#include "gcad/rx/gcrx_object.h"

#include <map>
#include <memory>

#include "win/unicode.h"

namespace {

// A local static exists from the first call, so classes can register during static initialisation
// in any order.
std::map<std::wstring, GcRxClass*>& Classes() {
  static std::map<std::wstring, GcRxClass*> classes;
  return classes;
}

GcRxClass* Root_Class() {
  static GcRxClass* root = [] {
    // One object under two keys; its own name is the first.
    auto* cls = new GcRxClass(L"AcRxObject", nullptr, L"", L"", nullptr, 0);
    Classes()[L"AcRxObject"] = cls;
    Classes()[L"GcRxObject"] = cls;
    return cls;
  }();
  return root;
}

GcRxClass* Class_Class() {
  static GcRxClass* cls = [] {
    auto* c = new GcRxClass(L"GcRxClass", Root_Class(), L"", L"", nullptr, 0);
    Classes()[L"GcRxClass"] = c;
    return c;
  }();
  return cls;
}

}  // namespace

GcRxClass* GcRxObject::desc() { return Root_Class(); }
GcRxClass* GcRxObject::isA() const { return Root_Class(); }

GcRxClass::GcRxClass(std::wstring name, GcRxClass* parent, std::wstring appName, std::wstring dxfName,
                     GcRxConstructor constructor, int proxyFlags)
    : name_(std::move(name)),
      parent_(parent),
      app_name_(std::move(appName)),
      dxf_name_(std::move(dxfName)),
      constructor_(constructor),
      proxy_flags_(proxyFlags) {
  // For root, A and B the line of B is {root, A, B}, so isDerivedFrom(A) needs to compare only
  // entry 1.
  if (parent_ != nullptr) line_ = parent_->line_;
  line_.push_back(this);
}

GcRxClass* GcRxClass::desc() { return Class_Class(); }
GcRxClass* GcRxClass::isA() const { return Class_Class(); }

GcRxClass* gcrxFindClass(const GCHAR* className) {
  Root_Class();
  Class_Class();
  if (className == nullptr) return nullptr;
  auto& classes = Classes();
  auto it = classes.find(className);
  if (it != classes.end()) return it->second;
  // Modules written for the AutoCAD-compatible names reach the host's classes by their "Gc" names.
  const std::wstring name = className;
  // Tried only after the exact name failed: AcDbLine then finds GcDbLine.
  if (name.rfind(L"Ac", 0) == 0) {
    it = classes.find(L"Gc" + name.substr(2));
    if (it != classes.end()) return it->second;
  }
  return nullptr;
}

GcRxClass* newGcRxClass(const GCHAR* className, const GCHAR* parentClassName, int dwgVersion, int maintenanceVersion,
                        int proxyFlags, GcRxConstructor constructor, const GCHAR* dxfName, const GCHAR* appName) {
  (void)dwgVersion;
  (void)maintenanceVersion;
  return newGcRxClass(className, parentClassName, proxyFlags, constructor, dxfName, appName);
}

GcRxClass* newGcRxClass(const GCHAR* className, const GCHAR* parentClassName, int proxyFlags,
                        GcRxConstructor constructor, const GCHAR* dxfName, const GCHAR* appName) {
  // The existing class comes back unchanged; the parent and constructor passed here are ignored.
  if (GcRxClass* existing = gcrxFindClass(className)) return existing;
  GcRxClass* parent = gcrxFindClass(parentClassName);
  // An unknown or null parent name puts the class under the root for good; registering that parent
  // later does not relink it.
  if (parent == nullptr) parent = Root_Class();
  auto* cls =
      new GcRxClass(className, parent, appName ? appName : L"", dxfName ? dxfName : L"", constructor, proxyFlags);
  Classes()[className] = cls;
  return cls;
}

// Derived classes hold plain pointers to their ancestors, so they must be removed first. The
// built-in classes stay.
void deleteGcRxClass(GcRxClass* cls) {
  if (cls == nullptr || cls == Root_Class() || cls == Class_Class()) return;
  auto& classes = Classes();
  for (auto it = classes.begin(); it != classes.end();) {
    if (it->second == cls)
      it = classes.erase(it);
    else
      ++it;
  }
  delete cls;
}

void gcrxBuildClassHierarchy() {}

std::vector<GcRxClass*> gcrxClasses() {
  Root_Class();
  Class_Class();
  std::vector<GcRxClass*> out;
  // Comparing key with name lists a class once even when it has a second key, as the root does.
  for (const auto& [name, cls] : Classes())
    if (name == cls->name()) out.push_back(cls);
  return out;
}
