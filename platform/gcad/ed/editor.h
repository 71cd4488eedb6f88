// The host editor and its reactors: every command run is announced to them.
#pragma once

#include <vector>

#include "gcad/rx/gcrx_object.h"

class GcEditorReactor : public GcRxObject {
 public:
  GCRX_DECLARE_MEMBERS(GcEditorReactor);
  virtual void commandWillStart(const GCHAR* commandName) {}
  virtual void commandEnded(const GCHAR* commandName) {}
  virtual void commandCancelled(const GCHAR* commandName) {}
  virtual void commandFailed(const GCHAR* commandName) {}
  virtual void unknownCommand(const GCHAR* commandName, void* reserved) {}
  virtual void sysVarWillChange(const GCHAR* variableName) {}
  virtual void sysVarChanged(const GCHAR* variableName, bool success) {}
};

class GcEditor : public GcRxObject {
 public:
  GCRX_DECLARE_MEMBERS(GcEditor);
  void addReactor(GcEditorReactor* reactor);
  void removeReactor(GcEditorReactor* reactor);

  // The host's side: tell every reactor, in the order they were added. The list may change meanwhile.
  template <typename Call>
  void Notify(Call call) {
    const std::vector<GcEditorReactor*> reactors = reactors_;
    for (GcEditorReactor* r : reactors)
      if (Has(r)) call(r);
  }
  std::size_t Reactor_Count() const { return reactors_.size(); }

 private:
  bool Has(GcEditorReactor* r) const;
  std::vector<GcEditorReactor*> reactors_;
};

// The editor of the system registry ("GcEditor").
GcEditor* gcedEditor();
