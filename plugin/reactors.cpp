/*
 * Turns host events into upkeep of the menu, the batch dialog's rows and a list of documents.
 * Editor events restore the pop-up after commands or variable changes that may have removed it.
 * Document events keep one list node for each document seen, and the node's database reactor
 * reports erased frame markers as rows to drop. G_Doc_Reactor_Manager is tested for null because
 * its constructor registers the document reactor before the global is assigned.
 */
#include "plugin/reactors.h"

#include "core/batch_dialog_seam.h"
#include "core/bplot_cfg.h"
#include "frames/frame_markers.h"
#include "plot/pdf_merge.h"
#include "plugin/input_monitor.h"
#include "plugin/menu.h"
#include "win/unicode.h"

MyAcEditorReactor* G_Editor_Reactor = nullptr;
Doc_Reactor_Manager* G_Doc_Reactor_Manager = nullptr;
bool G_Menubar_Changed = false;

namespace {

// A null name matches nothing. Case is ignored, so KOVRIN and Kovrin are the same command.
bool Is(const GCHAR* name, const wchar_t* wanted) { return name != nullptr && win::Equal_No_Case(name, wanted); }

// The host's commands after which its menu bar may have lost the plug-in's pop-up.
bool Is_Menu_Command(const GCHAR* name) {
  for (const wchar_t* menu : {L"OPTIONS", L"CUI", L"MENU", L"MENULOAD", L"MENUBAR"})
    if (Is(name, menu)) return true;
  return false;
}

}  // namespace

void MyAcEditorReactor::commandWillStart(const GCHAR* commandName) {
  // Drops a flag left over from a cancelled or failed command, since the handlers for those events
  // do nothing.
  G_Menubar_Changed = false;
  if (Is(commandName, L"Kx_PDF_Merge")) G_Merge_Command_Started = true;
}

void MyAcEditorReactor::commandEnded(const GCHAR* commandName) {
  if (Is_Menu_Command(commandName) || G_Menubar_Changed) {
    Build_Menu(false);
    // Cleared after the rebuild, because Build_Menu may set MENUBAR itself and so raise the flag
    // again.
    G_Menubar_Changed = false;
  }
  if (Is(commandName, L"Kovrin")) Hint_Or_Reload_Menu();
}

void MyAcEditorReactor::sysVarChanged(const GCHAR* variableName, bool) {
  if (Is(variableName, L"MENUBAR")) {
    // Only noted here; the rebuild waits for commandEnded. This also keeps Build_Menu's own change
    // of MENUBAR from starting another build from inside the first.
    G_Menubar_Changed = true;
  } else if (Is(variableName, L"WSCURRENT")) {
    // Makes Build_Menu switch the menu bar on before it looks for the pop-up, as the new workspace
    // may have it hidden.
    G_BPlot_Cfg.Menubar_Pending = 1;
    Build_Menu(false);
  }
}

void MyDocReactor::documentCreated(GcApDocument* document) {
  if (G_Doc_Reactor_Manager != nullptr) G_Doc_Reactor_Manager->Attach_Database(document);
  Attach_Point_Monitor();
}

void MyDocReactor::documentToBeActivated(GcApDocument* document) {
  if (document == nullptr) return;
  // A repeated activation of the same document skips the list search, but the point monitor is
  // attached in either case.
  if (document != last_activated_) {
    if (G_Doc_Reactor_Manager != nullptr) G_Doc_Reactor_Manager->Attach_Database(document);
    last_activated_ = document;
  }
  Attach_Point_Monitor();
}

void MyDocReactor::documentToBeDestroyed(GcApDocument* document) {
  if (G_Doc_Reactor_Manager != nullptr) G_Doc_Reactor_Manager->Detach_Document(document);
  // A later document may be given the same address; it must not pass for one already seen.
  if (document == last_activated_) last_activated_ = nullptr;
  Forget_Monitor_Document(document);
}

void MyDbReactor::objectErased(const GcDbDatabase*, const GcDbObject* object, bool erased) {
  // The event also comes with erased false when an erasure is undone; no row is put back for that.
  if (!G_Marker_List_Link || !erased) return;
  const Temp_PlotRec* marker = Temp_PlotRec::cast(object);
  // A marker not numbered yet stands for no row.
  if (marker == nullptr || marker->Number < 1) return;
  // Marker numbers start at 1 and rows at 0: marker 3 removes row 2.
  G_Batch_Dialog_Seam.Remove_Row(marker->Number - 1);
}

void MyDbReactor::goodbye(const GcDbDatabase* db) {
  if (G_Doc_Reactor_Manager != nullptr) G_Doc_Reactor_Manager->Forget_Database(db);
}

Doc_Reactor_Manager::Doc_Reactor_Manager() : doc_reactor_(new MyDocReactor) {
  gcDocManagerPtr()->addReactor(doc_reactor_);
}

Doc_Reactor_Manager::~Doc_Reactor_Manager() { Detach_All(); }

void Doc_Reactor_Manager::Attach_Database(GcApDocument* document) {
  if (document == nullptr) return;
  Reactor_Node* tail = nullptr;
  for (Reactor_Node* node = head_; node != nullptr; node = node->Next) {
    if (node->Document == document) {
      current_ = node;
      return;
    }
    // Remembers the last node passed, so that a new one can be appended without a second walk.
    tail = node;
  }
  auto* node = new Reactor_Node;
  node->Document = document;
  (tail == nullptr ? head_ : tail->Next) = node;
  // Set before the test for a database: a document without one still gets its node, with no
  // reactor, and is found again next time.
  current_ = node;
  // The document's own drawing, whichever drawing is the working one while the host tells us.
  node->Database = document->database();
  if (node->Database == nullptr) return;
  node->Db_Reactor = new MyDbReactor;
  node->Database->addReactor(node->Db_Reactor);
}

void Doc_Reactor_Manager::Detach_Document(GcApDocument* document) {
  Reactor_Node* before = nullptr;
  Reactor_Node* node = head_;
  while (node != nullptr && node->Document != document) {
    before = node;
    node = node->Next;
  }
  if (node == nullptr) return;
  (before == nullptr ? head_ : before->Next) = node->Next;
  // Runs after the unlinking, so head_ is already the remaining first node, or null when the list
  // is empty.
  if (current_ == node) current_ = head_;
  // Database is null if the drawing has already gone; the reactor is then only deleted, not
  // removed.
  if (node->Database != nullptr) node->Database->removeReactor(node->Db_Reactor);
  delete node->Db_Reactor;
  delete node;
}

void Doc_Reactor_Manager::Forget_Database(const GcDbDatabase* db) {
  // Clearing the pointer keeps a later detach from calling removeReactor on a destroyed database.
  for (Reactor_Node* node = head_; node != nullptr; node = node->Next)
    if (node->Database == db) node->Database = nullptr;
}

void Doc_Reactor_Manager::Detach_All() {
  // The document reactor goes first, so that no document event can add a node while the list is
  // taken down. Nulling the pointer lets this method run twice.
  if (doc_reactor_ != nullptr) {
    gcDocManagerPtr()->removeReactor(doc_reactor_);
    delete doc_reactor_;
    doc_reactor_ = nullptr;
  }
  // From the last node to the first.
  while (head_ != nullptr) {
    // The list links forwards only, so each round walks from the head to find the last node: three
    // nodes take 3, 2 and 1 visits.
    Reactor_Node* before = nullptr;
    Reactor_Node* last = head_;
    while (last->Next != nullptr) {
      before = last;
      last = last->Next;
    }
    (before == nullptr ? head_ : before->Next) = nullptr;
    if (last->Database != nullptr) last->Database->removeReactor(last->Db_Reactor);
    delete last->Db_Reactor;
    delete last;
  }
  current_ = nullptr;
}
