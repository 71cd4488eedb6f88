// The plug-in's reactors and watchers: the editor reactor, the document and database reactors, the
// input-point monitor and the window-message watcher.
#pragma once

#include "gcad/ed/documents.h"
#include "gcad/ed/editor.h"
#include "win/win_types.h"

class MyAcEditorReactor : public GcEditorReactor {};

// Keeps a database reactor on every open drawing.
class Doc_Reactor_Manager {
 public:
  Doc_Reactor_Manager();
  ~Doc_Reactor_Manager();
  void Attach_Database(GcApDocument* document);
  void Detach_All();

 private:
  class Doc_Reactor;
  Doc_Reactor* doc_reactor_;
};

// While set, erasing a frame marker removes its row from the open batch dialog; code that erases markers
// itself clears it meanwhile.
extern bool G_Marker_List_Link;

extern MyAcEditorReactor* G_Editor_Reactor;
extern Doc_Reactor_Manager* G_Doc_Reactor_Manager;

void Attach_Point_Monitor();
void Detach_Point_Monitor();
void Watch_Window_Message(const MSG* message);
