// The plug-in's reactors: the editor reactor that keeps the menu, the document reactor that follows the
// open drawings, and one database reactor per drawing that drops a batch dialog's row when its frame marker
// is erased.
#pragma once

#include "gcad/db/gcdb_database.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/editor.h"

class MyAcEditorReactor : public GcEditorReactor {
 public:
  void commandWillStart(const GCHAR* commandName) override;
  void commandEnded(const GCHAR* commandName) override;
  void commandCancelled(const GCHAR*) override {}
  void commandFailed(const GCHAR*) override {}
  void sysVarChanged(const GCHAR* variableName, bool success) override;
};

class MyDocReactor : public GcApDocManagerReactor {
 public:
  void documentCreated(GcApDocument* document) override;
  void documentToBeDestroyed(GcApDocument* document) override;
  void documentToBeActivated(GcApDocument* document) override;

 private:
  GcApDocument* last_activated_ = nullptr;
};

class MyDbReactor : public GcDbDatabaseReactor {
 public:
  void objectAppended(const GcDbDatabase*, const GcDbObject*) override {}
  void objectModified(const GcDbDatabase*, const GcDbObject*) override {}
  void objectErased(const GcDbDatabase* db, const GcDbObject* object, bool erased) override;
  // The drawing is deleted under the reactor (the host gave its document another): it must not be used again.
  void goodbye(const GcDbDatabase* db) override;
};

// One open document and the database reactor it put on its own drawing.
struct Reactor_Node {
  GcApDocument* Document = nullptr;
  Reactor_Node* Next = nullptr;
  MyDbReactor* Db_Reactor = nullptr;
  // The database that carries the reactor, so that it comes off that one and no other.
  GcDbDatabase* Database = nullptr;
};

// Keeps a database reactor on every open drawing, in a list of nodes keyed by document.
class Doc_Reactor_Manager {
 public:
  Doc_Reactor_Manager();
  ~Doc_Reactor_Manager();
  Doc_Reactor_Manager(const Doc_Reactor_Manager&) = delete;
  Doc_Reactor_Manager& operator=(const Doc_Reactor_Manager&) = delete;

  // Makes the document's node current, first giving the document a node and its drawing a reactor.
  void Attach_Database(GcApDocument* document);
  // The document goes: its reactor comes off its drawing and is deleted, and its node is freed.
  void Detach_Document(GcApDocument* document);
  // The drawing no longer exists: its reactor stays with its node until the node goes, carried by nothing.
  void Forget_Database(const GcDbDatabase* db);
  // At unload: the document reactor, then every database reactor from the drawing that carries it.
  void Detach_All();

  const Reactor_Node* Head() const { return head_; }

 private:
  Reactor_Node* head_ = nullptr;
  Reactor_Node* current_ = nullptr;
  MyDocReactor* doc_reactor_ = nullptr;
};

extern MyAcEditorReactor* G_Editor_Reactor;
extern Doc_Reactor_Manager* G_Doc_Reactor_Manager;

// MENUBAR changed during the current command: the menu is built again when it ends.
extern bool G_Menubar_Changed;
