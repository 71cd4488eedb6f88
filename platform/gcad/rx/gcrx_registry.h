// The host's system registry: named service objects (dynamic linker, command stack, editor, ...).
#pragma once

#include <map>
#include <string>

#include "gcad/rx/gcrx_object.h"

class GcRxDictionary : public GcRxObject {
 public:
  GCRX_DECLARE_MEMBERS(GcRxDictionary);
  GcRxObject* at(const GCHAR* key) const;
  GcRxObject* atPut(const GCHAR* key, GcRxObject* object);
  bool has(const GCHAR* key) const { return at(key) != nullptr; }
  GcRxObject* remove(const GCHAR* key);

 private:
  std::map<std::wstring, GcRxObject*> entries_;
};

// The system registry holds "DynamicLinker", "ACRX_REGISTERED_COMMANDS" and "GcEditor".
GcRxDictionary* gcrxSysRegistry();

// What a module asks of the host's loader.
class GcRxDynamicLinker : public GcRxObject {
 public:
  GCRX_DECLARE_MEMBERS(GcRxDynamicLinker);
  // The host may unload an unlocked application later.
  bool unlockApplication(void* appId);
  bool lockApplication(void* appId);
  bool isApplicationLocked(const GCHAR* name) const;
  bool registerAppMDIAware(void* appId);
  bool isAppMDIAware(void* appId) const;

  // The host program's side: which module handle is which application.
  void Add_Application(void* appId, const std::wstring& name);
  void Remove_Application(void* appId);

 private:
  struct App {
    std::wstring name;
    bool locked = true;
    bool mdi_aware = false;
  };
  std::map<void*, App> apps_;
};

GcRxDynamicLinker* gcrxDynamicLinker();

// The SDK generation a module was built against; a host accepts only its own.
int gcrxSdkApiVersionOfHost();
