/*
 * Keeps commands in named groups and finds them by name without regard to case. addCommand creates
 * a group on first use and appends to it; the lookups walk the groups from the last added to the
 * first, so a newer group hides a same-named command in an older one. The stack owns its commands,
 * so a pointer got from a lookup or a listing dangles once removeCmd or removeGroup drops the
 * command.
 */
#include "gcad/ed/command_stack.h"

#include "gcad/rx/gcrx_registry.h"
#include "win/unicode.h"

GCRX_NO_CONS_DEFINE_MEMBERS(GcEdCommandStack, GcRxObject)

GcEdCommandStack::Group* GcEdCommandStack::Find_Group(const std::wstring& name) {
  // The result points into groups_, so it holds only until a group is added or removed.
  for (auto& g : groups_)
    if (win::Equal_No_Case(g.name, name)) return &g;
  return nullptr;
}

Gcad::ErrorStatus GcEdCommandStack::addCommand(const GCHAR* groupName, const GCHAR* globalName, const GCHAR* localName,
                                               Gc::Int32 flags, GcRxFunctionPtr function, GcEdUIContext* context,
                                               int functionCode, HINSTANCE resources, GcEdCommand** commandOut) {
  if (groupName == nullptr || globalName == nullptr || *globalName == 0 || function == nullptr)
    return Gcad::eInvalidInput;
  Group* group = Find_Group(groupName);
  if (group == nullptr) {
    groups_.push_back(Group{groupName, {}});
    group = &groups_.back();
  }
  // Only global names must differ within a group; two commands may share a local name, and a local
  // lookup then finds the one added first.
  for (const auto& c : group->commands)
    if (win::Equal_No_Case(c->globalName(), globalName)) return Gcad::eDuplicateKey;
  group->commands.push_back(std::make_unique<GcEdCommand>(group->name, globalName, localName ? localName : globalName,
                                                          flags, function, context, functionCode, resources));
  if (commandOut) *commandOut = group->commands.back().get();
  return Gcad::eOk;
}

GcEdCommand* GcEdCommandStack::lookupCmd(const GCHAR* name, bool globalFlag) const {
  if (name == nullptr) return nullptr;
  // With LINE in group A and later in group B, this returns B's.
  for (auto g = groups_.rbegin(); g != groups_.rend(); ++g)
    for (const auto& c : g->commands)
      if (win::Equal_No_Case(globalFlag ? c->globalName() : c->localName(), name)) return c.get();
  return nullptr;
}

GcEdCommand* GcEdCommandStack::lookupGlobalCmd(const GCHAR* name) const { return lookupCmd(name, true); }
GcEdCommand* GcEdCommandStack::lookupLocalCmd(const GCHAR* name) const { return lookupCmd(name, false); }

Gcad::ErrorStatus GcEdCommandStack::removeCmd(const GCHAR* groupName, const GCHAR* globalName) {
  Group* group = groupName ? Find_Group(groupName) : nullptr;
  if (group == nullptr) return Gcad::eKeyNotFound;
  for (auto it = group->commands.begin(); it != group->commands.end(); ++it) {
    // A null name compares as empty, which matches nothing because addCommand refuses empty global
    // names. Removing the last command leaves its group in place, so the group keeps its turn in
    // the search.
    if (win::Equal_No_Case((*it)->globalName(), globalName ? globalName : L"")) {
      group->commands.erase(it);
      return Gcad::eOk;
    }
  }
  return Gcad::eKeyNotFound;
}

Gcad::ErrorStatus GcEdCommandStack::removeGroup(const GCHAR* groupName) {
  for (auto it = groups_.begin(); it != groups_.end(); ++it) {
    if (win::Equal_No_Case(it->name, groupName ? groupName : L"")) {
      groups_.erase(it);
      return Gcad::eOk;
    }
  }
  return Gcad::eKeyNotFound;
}

std::vector<std::wstring> GcEdCommandStack::groupNames() const {
  std::vector<std::wstring> names;
  for (auto g = groups_.rbegin(); g != groups_.rend(); ++g) names.push_back(g->name);
  return names;
}

std::vector<const GcEdCommand*> GcEdCommandStack::groupCommands(const GCHAR* groupName) const {
  std::vector<const GcEdCommand*> out;
  for (const auto& g : groups_)
    if (win::Equal_No_Case(g.name, groupName ? groupName : L""))
      for (const auto& c : g.commands) out.push_back(c.get());
  return out;
}

GcEdCommandStack* gcedRegCmds() {
  GcRxDictionary* registry = gcrxSysRegistry();
  auto* stack = GcEdCommandStack::cast(registry->at(L"ACRX_REGISTERED_COMMANDS"));
  if (stack == nullptr) {
    // The class is registered before its first object is made; later calls find the stack under
    // this key.
    GcEdCommandStack::rxInit();
    stack = new GcEdCommandStack;
    registry->atPut(L"ACRX_REGISTERED_COMMANDS", stack);
  }
  return stack;
}
