/*
 * Ties a document reactor's registration to the life of its manager object: the constructor
 * creates and registers it, and the destructor unregisters it before deleting it, so the document
 * manager keeps no dangling pointer.
 */
#include "core/reactors.h"

bool G_Marker_List_Link = true;
MyAcEditorReactor* G_Editor_Reactor = nullptr;
Doc_Reactor_Manager* G_Doc_Reactor_Manager = nullptr;

class Doc_Reactor_Manager::Doc_Reactor : public GcApDocManagerReactor {};

Doc_Reactor_Manager::Doc_Reactor_Manager() : doc_reactor_(new Doc_Reactor) {
  gcDocManagerPtr()->addReactor(doc_reactor_);
}

Doc_Reactor_Manager::~Doc_Reactor_Manager() {
  gcDocManagerPtr()->removeReactor(doc_reactor_);
  delete doc_reactor_;
}

void Doc_Reactor_Manager::Attach_Database(GcApDocument*) {}
void Doc_Reactor_Manager::Detach_All() {}

void Attach_Point_Monitor() {}
void Detach_Point_Monitor() {}
void Watch_Window_Message(const MSG*) {}
