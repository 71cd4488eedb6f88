/*
 * Keeps the list of reactors that are told of host events and creates the editor object on first
 * request. Reactors are held as plain pointers and not deleted here; a null or already listed one
 * is not added.
 */
#include "gcad/ed/editor.h"

#include <algorithm>

#include "gcad/rx/gcrx_registry.h"

GCRX_NO_CONS_DEFINE_MEMBERS(GcEditorReactor, GcRxObject)
GCRX_NO_CONS_DEFINE_MEMBERS(GcEditor, GcRxObject)

void GcEditor::addReactor(GcEditorReactor* reactor) {
  if (reactor != nullptr && !Has(reactor)) reactors_.push_back(reactor);
}

void GcEditor::removeReactor(GcEditorReactor* reactor) {
  reactors_.erase(std::remove(reactors_.begin(), reactors_.end(), reactor), reactors_.end());
}

bool GcEditor::Has(GcEditorReactor* r) const {
  return std::find(reactors_.begin(), reactors_.end(), r) != reactors_.end();
}

GcEditor* gcedEditor() {
  GcRxDictionary* registry = gcrxSysRegistry();
  auto* editor = GcEditor::cast(registry->at(L"GcEditor"));
  // The classes are initialised before the object goes into the registry, where later calls find
  // it.
  if (editor == nullptr) {
    GcEditor::rxInit();
    GcEditorReactor::rxInit();
    editor = new GcEditor;
    registry->atPut(L"GcEditor", editor);
  }
  return editor;
}
