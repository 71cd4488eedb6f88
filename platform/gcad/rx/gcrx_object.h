// Runtime classes of the host: objects that know their class, classes that know their parent.
#pragma once

#include <string>
#include <vector>

#include "gcad/gcadstd.h"

class GcRxClass;
class GcRxObject;

using GcRxFunctionPtr = void (*)();
using GcRxConstructor = GcRxObject* (*)();

// Every host object derives from this; isA tells its exact class, isKindOf tests the chain of parents.
class GcRxObject {
 public:
  virtual ~GcRxObject() = default;
  static GcRxClass* desc();
  virtual GcRxClass* isA() const;
  bool isKindOf(const GcRxClass* cls) const;
  static GcRxObject* cast(const GcRxObject* object) { return const_cast<GcRxObject*>(object); }
};

class GcRxClass : public GcRxObject {
 public:
  GcRxClass(std::wstring name, GcRxClass* parent, std::wstring appName, std::wstring dxfName,
            GcRxConstructor constructor, int proxyFlags);
  static GcRxClass* desc();
  GcRxClass* isA() const override;

  const GCHAR* name() const { return name_.c_str(); }
  const GCHAR* appName() const { return app_name_.c_str(); }
  const GCHAR* dxfName() const { return dxf_name_.c_str(); }
  GcRxClass* myParent() const { return parent_; }
  int proxyFlags() const { return proxy_flags_; }
  GcRxObject* create() const { return constructor_ ? constructor_() : nullptr; }
  // Asked for every entity of every walk over a drawing: one look at the line of ancestors.
  bool isDerivedFrom(const GcRxClass* other) const {
    return other != nullptr && other->line_.size() <= line_.size() && line_[other->line_.size() - 1] == other;
  }

 private:
  std::wstring name_;
  GcRxClass* parent_;
  std::vector<const GcRxClass*> line_;  // the root class first, this class last
  std::wstring app_name_;
  std::wstring dxf_name_;
  GcRxConstructor constructor_;
  int proxy_flags_;
};

inline bool GcRxObject::isKindOf(const GcRxClass* cls) const {
  const GcRxClass* mine = isA();
  return mine != nullptr && mine->isDerivedFrom(cls);
}

// Registers a class under its name with the parent class of that name (an "AcDb" parent name is taken as
// the host's "GcDb" class of the same name). Registering a name again returns the class already there.
GcRxClass* newGcRxClass(const GCHAR* className, const GCHAR* parentClassName, int proxyFlags = 0,
                        GcRxConstructor constructor = nullptr, const GCHAR* dxfName = nullptr,
                        const GCHAR* appName = nullptr);
GcRxClass* newGcRxClass(const GCHAR* className, const GCHAR* parentClassName, int dwgVersion, int maintenanceVersion,
                        int proxyFlags, GcRxConstructor constructor, const GCHAR* dxfName, const GCHAR* appName);
// Removes a class from the class dictionary and deletes it.
void deleteGcRxClass(GcRxClass* cls);
GcRxClass* gcrxFindClass(const GCHAR* className);
// Links classes registered since the last call to their parents; here every class is linked as it is
// registered, so there is nothing left to do.
void gcrxBuildClassHierarchy();
std::vector<GcRxClass*> gcrxClasses();

// In a class body: the class's descriptor, its exact class and its cast.
#define GCRX_DECLARE_MEMBERS(CLASS)                                                                            \
 public:                                                                                                       \
  static GcRxClass* desc();                                                                                    \
  GcRxClass* isA() const override;                                                                             \
  static CLASS* cast(const GcRxObject* object) {                                                               \
    return (object && object->isKindOf(CLASS::desc())) ? const_cast<CLASS*>(static_cast<const CLASS*>(object)) \
                                                       : nullptr;                                              \
  }                                                                                                            \
  static void rxInit();                                                                                        \
  static GcRxObject* gcrxCreate();                                                                             \
  static GcRxClass* gpDesc

// At file scope: the descriptor is made by rxInit, named as the class, with the parent's name and the
// module's application name.
#define GCRX_DXF_DEFINE_MEMBERS(CLASS, PARENT, DWGVER, MAINTVER, PROXYFLAGS, DXFNAME, APPNAME)                     \
  GcRxClass* CLASS::gpDesc = nullptr;                                                                              \
  GcRxClass* CLASS::desc() { return gpDesc; }                                                                      \
  GcRxClass* CLASS::isA() const { return gpDesc; }                                                                 \
  GcRxObject* CLASS::gcrxCreate() { return new CLASS(); }                                                          \
  void CLASS::rxInit() {                                                                                           \
    gpDesc = newGcRxClass(L## #CLASS, L## #PARENT, DWGVER, MAINTVER, PROXYFLAGS, &CLASS::gcrxCreate, L## #DXFNAME, \
                          APPNAME);                                                                                \
  }

#define GCRX_NO_CONS_DEFINE_MEMBERS(CLASS, PARENT)    \
  GcRxClass* CLASS::gpDesc = nullptr;                 \
  GcRxClass* CLASS::desc() { return gpDesc; }         \
  GcRxClass* CLASS::isA() const { return gpDesc; }    \
  GcRxObject* CLASS::gcrxCreate() { return nullptr; } \
  void CLASS::rxInit() { gpDesc = newGcRxClass(L## #CLASS, L## #PARENT, 0, nullptr, nullptr, nullptr); }

#define GCRX_CONS_DEFINE_MEMBERS(CLASS, PARENT)           \
  GcRxClass* CLASS::gpDesc = nullptr;                     \
  GcRxClass* CLASS::desc() { return gpDesc; }             \
  GcRxClass* CLASS::isA() const { return gpDesc; }        \
  GcRxObject* CLASS::gcrxCreate() { return new CLASS(); } \
  void CLASS::rxInit() { gpDesc = newGcRxClass(L## #CLASS, L## #PARENT, 0, &CLASS::gcrxCreate, nullptr, nullptr); }
