/*
 * Owns the open documents, tracks the current one and tells the reactors about changes.
 * Open_Document reads a file into a database and passes it to Add_Document, which announces the
 * new document and activates it through setCurDocument; Close_Document announces, destroys and
 * then activates another. The layout manager holds a plain pointer to the current document's
 * database, so each path that changes the current document or its database must also update that
 * pointer.
 */
#include "gcad/ed/documents.h"

#include <algorithm>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/ed/input_points.h"
#include "win/transcript.h"
#include "win/vfs.h"
#include "win/win_files.h"

GCRX_NO_CONS_DEFINE_MEMBERS(GcApDocManagerReactor, GcRxObject)
GCRX_NO_CONS_DEFINE_MEMBERS(GcApDocument, GcRxObject)
GCRX_NO_CONS_DEFINE_MEMBERS(GcApDocManager, GcRxObject)

GcApDocument::GcApDocument(std::wstring fileName, std::shared_ptr<GcDbDatabase> database)
    : database_(std::move(database)), input_points_(std::make_unique<GcEdInputPointManager>(this)) {
  Set_File_Name(fileName);
}

// Defined here because the header only declares GcEdInputPointManager, and deleting it through
// unique_ptr needs the full type.
GcApDocument::~GcApDocument() = default;

void GcApDocument::Set_File_Name(const std::wstring& fileName) {
  file_name_ = fileName;
  const std::size_t slash = file_name_.find_last_of(L"\\/");
  title_ = slash == std::wstring::npos ? file_name_ : file_name_.substr(slash + 1);
}

void GcApDocument::Set_Database(std::shared_ptr<GcDbDatabase> database) {
  database_ = std::move(database);
  // Replacing the database may free the old one, so the layout manager is moved to the new one;
  // for a document that is not current it is left alone.
  if (gcDocManagerPtr()->curDocument() == this) gcdbSetLayoutDatabase(database_.get());
}

// Judged by queued input alone; locks do not count.
bool GcApDocument::isQuiescent() const { return pending_input_.empty(); }

template <typename Call>
void GcApDocManager::Notify(Call call) {
  // A reactor may add or remove reactors while it is called, so the loop runs over a copy. The
  // search in the live list skips one removed meanwhile, which may already be deleted; one added
  // meanwhile first hears the next event.
  const auto reactors = reactors_;
  for (auto* r : reactors)
    if (std::find(reactors_.begin(), reactors_.end(), r) != reactors_.end()) call(r);
}

Gcad::ErrorStatus GcApDocManager::sendStringToExecute(GcApDocument* document, const GCHAR* text, bool, bool, bool) {
  if (document == nullptr || text == nullptr) return Gcad::eInvalidInput;
  // Text is appended to what is already queued and nothing runs here, so a caller must not expect
  // its effect on return.
  document->Pending_Input() += text;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcApDocManager::lockDocument(GcApDocument* document, GcAp::DocLockMode, const GCHAR*, const GCHAR*,
                                               bool) {
  if (document == nullptr) return Gcad::eNoDocument;
  // Locks are counted and the mode asked for is not kept: two locks need two unlocks, and
  // lockMode() reports kWrite until the last.
  document->Add_Lock(1);
  return Gcad::eOk;
}

Gcad::ErrorStatus GcApDocManager::unlockDocument(GcApDocument* document) {
  if (document == nullptr) return Gcad::eNoDocument;
  if (document->Lock_Depth() == 0) return Gcad::eNotApplicable;
  document->Add_Lock(-1);
  return Gcad::eOk;
}

Gcad::ErrorStatus GcApDocManager::setCurDocument(GcApDocument* document) {
  if (document == nullptr) return Gcad::eNoDocument;
  // Activating the current document again succeeds without telling the reactors.
  if (current_ != document) {
    current_ = document;
    Notify([&](GcApDocManagerReactor* r) { r->documentToBeActivated(document); });
    // Falls between the two notices, so reactors in documentBecameCurrent find the layout manager
    // already on the new database.
    gcdbSetLayoutDatabase(document->database());
    Notify([&](GcApDocManagerReactor* r) { r->documentBecameCurrent(document); });
  }
  return Gcad::eOk;
}

void GcApDocManager::executeInApplicationContext(void (*procedure)(void*), void* data) {
  if (procedure == nullptr) return;
  // A counter rather than a flag, so a nested call that returns does not end the outer call's
  // context.
  ++application_context_;
  procedure(data);
  --application_context_;
}

Gcad::ErrorStatus GcApDocManager::appContextOpenDocument(const GCHAR* path) {
  if (path == nullptr || path[0] == 0) return Gcad::eInvalidInput;
  if (!isApplicationContext()) return Gcad::eNotApplicable;
  return Open_Document(path);
}

Gcad::ErrorStatus GcApDocManager::Open_Document(const std::wstring& path) {
  const std::wstring full = win::Full_Windows_Path(path);
  if (::GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES) {
    win::Transcript_Event(full + L": cannot be opened (no such file)");
    return Gcad::eFileNotFound;
  }
  auto db = std::make_shared<GcDbDatabase>(false, true);
  // On failure no document is made, and the database goes away with db.
  const Gcad::ErrorStatus es = db->readDwgFile(full.c_str());
  if (es != Gcad::eOk) {
    win::Transcript_Event(db->Last_Error().empty() ? full + L": cannot be read" : db->Last_Error());
    return es;
  }
  (void)Add_Document(full, std::move(db));
  return Gcad::eOk;
}

void GcApDocManager::addReactor(GcApDocManagerReactor* reactor) {
  // Null and repeated reactors are ignored, so each is called once per event. The list does not
  // own them; they must be removed before they are deleted.
  if (reactor && std::find(reactors_.begin(), reactors_.end(), reactor) == reactors_.end())
    reactors_.push_back(reactor);
}

void GcApDocManager::removeReactor(GcApDocManagerReactor* reactor) {
  reactors_.erase(std::remove(reactors_.begin(), reactors_.end(), reactor), reactors_.end());
}

GcApDocumentIterator* GcApDocManager::newGcApDocumentIterator() const {
  // A snapshot of plain pointers: documents opened later are not visited, and one closed during
  // the walk leaves a dangling entry.
  std::vector<GcApDocument*> open;
  for (const auto& d : documents_) open.push_back(d.get());
  return new GcApDocumentIterator(std::move(open));
}

GcApDocument* GcApDocManager::Add_Document(std::wstring fileName, std::shared_ptr<GcDbDatabase> database) {
  documents_.push_back(std::make_unique<GcApDocument>(std::move(fileName), std::move(database)));
  // The document lives on the heap, so this pointer stays valid when documents_ grows.
  GcApDocument* document = documents_.back().get();
  // A drawing that opens in a layout shows that layout.
  if (GcDbDatabase* db = document->database(); db != nullptr && !db->tilemode()) (void)db->Ensure_Layout_Viewport();
  Notify([&](GcApDocManagerReactor* r) { r->documentCreated(document); });
  setCurDocument(document);
  return document;
}

void GcApDocManager::Close_Document(GcApDocument* document) {
  auto it = std::find_if(documents_.begin(), documents_.end(), [&](const auto& d) { return d.get() == document; });
  if (it == documents_.end()) return;
  Notify([&](GcApDocManagerReactor* r) { r->documentToBeDestroyed(document); });
  if (current_ == document) {
    // Both pointers are cleared before the erase, so neither refers to a destroyed document or its
    // database.
    current_ = nullptr;
    gcdbSetLayoutDatabase(nullptr);
  }
  documents_.erase(it);
  // Closing a document that is not current changes nothing else. With A, B and C open and C
  // current, closing C activates A, the one opened first.
  if (current_ == nullptr && !documents_.empty()) setCurDocument(documents_.front().get());
}

GcApDocManager* gcDocManagerPtr() {
  // Built on the first call, after the classes are registered, and never deleted, so it stays
  // usable until the process ends.
  static GcApDocManager* manager = [] {
    GcApDocManagerReactor::rxInit();
    GcApDocument::rxInit();
    GcApDocManager::rxInit();
    return new GcApDocManager;
  }();
  return manager;
}

GcDbDatabase* gcdbCurDwg() {
  GcApDocument* doc = gcDocManagerPtr()->curDocument();
  return doc ? doc->database() : nullptr;
}
