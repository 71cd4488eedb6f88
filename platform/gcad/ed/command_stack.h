// The host's command stack: named groups of commands, looked up by name without regard to case.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gcad/rx/gcrx_object.h"

#define GCRX_CMD_MODAL 0x00000000
#define GCRX_CMD_TRANSPARENT 0x00000001
#define GCRX_CMD_USEPICKSET 0x00000002
#define GCRX_CMD_REDRAW 0x00000004
#define GCRX_CMD_NOPERSPECTIVE 0x00000008
#define GCRX_CMD_NOMULTIPLE 0x00000010
#define GCRX_CMD_NOTILEMODE 0x00000020
#define GCRX_CMD_NOPAPERSPACE 0x00000040
#define GCRX_CMD_UNDEFINED 0x00000200
#define GCRX_CMD_INPROGRESS 0x00000400
#define GCRX_CMD_DEFUN 0x00000800
#define GCRX_CMD_NOINTERNALLOCK 0x00001000
#define GCRX_CMD_DOCREADLOCK 0x00080000
#define GCRX_CMD_DOCEXCLUSIVELOCK 0x00100000
#define GCRX_CMD_SESSION 0x00200000

class GcEdUIContext;

class GcEdCommand {
 public:
  GcEdCommand(std::wstring group, std::wstring globalName, std::wstring localName, Gc::Int32 flags,
              GcRxFunctionPtr function, GcEdUIContext* context, int functionCode, HINSTANCE resources)
      : group_(std::move(group)),
        global_name_(std::move(globalName)),
        local_name_(std::move(localName)),
        flags_(flags),
        function_(function),
        context_(context),
        function_code_(functionCode),
        resources_(resources) {}
  const GCHAR* globalName() const { return global_name_.c_str(); }
  const GCHAR* localName() const { return local_name_.c_str(); }
  const GCHAR* commandGroup() const { return group_.c_str(); }
  Gc::Int32 commandFlags() const { return flags_; }
  GcRxFunctionPtr functionAddr() const { return function_; }
  GcEdUIContext* UIContext() const { return context_; }
  int functionCode() const { return function_code_; }
  HINSTANCE resourceHandle() const { return resources_; }

 private:
  std::wstring group_;
  std::wstring global_name_;
  std::wstring local_name_;
  Gc::Int32 flags_;
  GcRxFunctionPtr function_;
  GcEdUIContext* context_;
  int function_code_;
  HINSTANCE resources_;
};

class GcEdCommandStack : public GcRxObject {
 public:
  GCRX_DECLARE_MEMBERS(GcEdCommandStack);

  // A name already in the same group is refused with eDuplicateKey; other groups may hold the same name,
  // and the group added last is searched first, as a host searches its stack from the top.
  Gcad::ErrorStatus addCommand(const GCHAR* groupName, const GCHAR* globalName, const GCHAR* localName, Gc::Int32 flags,
                               GcRxFunctionPtr function, GcEdUIContext* context = nullptr, int functionCode = -1,
                               HINSTANCE resources = nullptr, GcEdCommand** commandOut = nullptr);
  GcEdCommand* lookupGlobalCmd(const GCHAR* name) const;
  GcEdCommand* lookupLocalCmd(const GCHAR* name) const;
  GcEdCommand* lookupCmd(const GCHAR* name, bool globalFlag) const;
  Gcad::ErrorStatus removeCmd(const GCHAR* groupName, const GCHAR* globalName);
  Gcad::ErrorStatus removeGroup(const GCHAR* groupName);

  // The stand-in's view for tests and listings: groups from the top, commands in the order added.
  std::vector<std::wstring> groupNames() const;
  std::vector<const GcEdCommand*> groupCommands(const GCHAR* groupName) const;

 private:
  struct Group {
    std::wstring name;
    std::vector<std::unique_ptr<GcEdCommand>> commands;
  };
  Group* Find_Group(const std::wstring& name);
  std::vector<Group> groups_;  // bottom first
};

// The command stack of the system registry ("ACRX_REGISTERED_COMMANDS").
GcEdCommandStack* gcedRegCmds();
