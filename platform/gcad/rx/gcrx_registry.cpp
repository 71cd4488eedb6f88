/*
 * Keeps named service objects and the loader's record of applications. gcrxSysRegistry builds one
 * process-wide dictionary on first use and puts the dynamic linker in it, and gcrxDynamicLinker
 * finds it there by name. The linker maps a module handle to a name, a lock and an MDI flag, so
 * Add_Application has to come before the calls that change those flags; for an unknown handle they
 * return false.
 */
#include "gcad/rx/gcrx_registry.h"

GCRX_NO_CONS_DEFINE_MEMBERS(GcRxDictionary, GcRxObject)
GCRX_NO_CONS_DEFINE_MEMBERS(GcRxDynamicLinker, GcRxObject)

GcRxObject* GcRxDictionary::at(const GCHAR* key) const {
  auto it = entries_.find(key ? key : L"");
  return it == entries_.end() ? nullptr : it->second;
}

GcRxObject* GcRxDictionary::atPut(const GCHAR* key, GcRxObject* object) {
  // A new key's slot starts as null, so null comes back for a first entry. A replaced object is
  // handed back, not deleted.
  GcRxObject*& slot = entries_[key ? key : L""];
  GcRxObject* old = slot;
  slot = object;
  return old;
}

GcRxObject* GcRxDictionary::remove(const GCHAR* key) {
  auto it = entries_.find(key ? key : L"");
  if (it == entries_.end()) return nullptr;
  GcRxObject* old = it->second;
  entries_.erase(it);
  return old;
}

GcRxDictionary* gcrxSysRegistry() {
  static GcRxDictionary* registry = [] {
    // Both classes are initialised before their first objects are made.
    GcRxDictionary::rxInit();
    GcRxDynamicLinker::rxInit();
    auto* dict = new GcRxDictionary;
    dict->atPut(L"DynamicLinker", new GcRxDynamicLinker);
    return dict;
  }();
  return registry;
}

GcRxDynamicLinker* gcrxDynamicLinker() { return GcRxDynamicLinker::cast(gcrxSysRegistry()->at(L"DynamicLinker")); }

bool GcRxDynamicLinker::unlockApplication(void* appId) {
  auto it = apps_.find(appId);
  if (it == apps_.end()) return false;
  it->second.locked = false;
  return true;
}

bool GcRxDynamicLinker::lockApplication(void* appId) {
  auto it = apps_.find(appId);
  if (it == apps_.end()) return false;
  it->second.locked = true;
  return true;
}

bool GcRxDynamicLinker::isApplicationLocked(const GCHAR* name) const {
  for (const auto& [id, app] : apps_)
    if (app.name == name) return app.locked;
  return false;
}

bool GcRxDynamicLinker::registerAppMDIAware(void* appId) {
  auto it = apps_.find(appId);
  if (it == apps_.end()) return false;
  it->second.mdi_aware = true;
  return true;
}

bool GcRxDynamicLinker::isAppMDIAware(void* appId) const {
  auto it = apps_.find(appId);
  return it != apps_.end() && it->second.mdi_aware;
}

// Registering a handle again replaces its entry, which makes it locked and not MDI-aware again.
void GcRxDynamicLinker::Add_Application(void* appId, const std::wstring& name) { apps_[appId] = App{name}; }
void GcRxDynamicLinker::Remove_Application(void* appId) { apps_.erase(appId); }
