// Documents and the document manager: the current drawing, its lock and its queue of typed input.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "gcad/rx/gcrx_object.h"

class GcDbDatabase;
class GcApDocument;
class GcEdInputPointManager;

namespace GcAp {
enum DocLockMode : int {
  kNone = 0x00,
  kAutoWrite = 0x01,
  kNotLocked = 0x02,
  kWrite = 0x04,
  kProtectedAutoWrite = 0x14,
  kRead = 0x20,
  kXWrite = 0x40,
};
}  // namespace GcAp

class GcApDocManagerReactor : public GcRxObject {
 public:
  GCRX_DECLARE_MEMBERS(GcApDocManagerReactor);
  virtual void documentCreated(GcApDocument* document) {}
  virtual void documentToBeDestroyed(GcApDocument* document) {}
  // As the document becomes current: curDocument() is already this document (its window is being activated).
  virtual void documentToBeActivated(GcApDocument* document) {}
  virtual void documentBecameCurrent(GcApDocument* document) {}
  virtual void documentActivated(GcApDocument* document) {}
  virtual void documentToBeDeactivated(GcApDocument* document) {}
  virtual void documentLockModeChanged(GcApDocument* document, GcAp::DocLockMode myPreviousMode,
                                       GcAp::DocLockMode myCurrentMode, GcAp::DocLockMode currentMode,
                                       const GCHAR* globalCommandName) {}
};

class GcApDocument : public GcRxObject {
 public:
  GCRX_DECLARE_MEMBERS(GcApDocument);
  GcApDocument(std::wstring fileName, std::shared_ptr<GcDbDatabase> database);
  ~GcApDocument() override;

  const GCHAR* fileName() const { return file_name_.c_str(); }
  const GCHAR* docTitle() const { return title_.c_str(); }
  GcDbDatabase* database() const { return database_.get(); }
  GcAp::DocLockMode lockMode() const { return lock_depth_ > 0 ? GcAp::kWrite : GcAp::kNotLocked; }
  GcAp::DocLockMode myLockMode() const { return lockMode(); }
  bool isQuiescent() const;
  // The document's input point: its monitors go with the document.
  GcEdInputPointManager* inputPointManager() const { return input_points_.get(); }

  // The host's side.
  void Set_File_Name(const std::wstring& fileName);
  void Set_Database(std::shared_ptr<GcDbDatabase> database);
  int Lock_Depth() const { return lock_depth_; }
  void Add_Lock(int delta) { lock_depth_ += delta; }
  // Typed input queued with sendStringToExecute, read by the command line before the script.
  std::wstring& Pending_Input() { return pending_input_; }

 private:
  std::wstring file_name_;
  std::wstring title_;
  std::shared_ptr<GcDbDatabase> database_;
  int lock_depth_ = 0;
  std::wstring pending_input_;
  std::unique_ptr<GcEdInputPointManager> input_points_;
};

// Walks the open documents in the order they were opened; the caller deletes it.
class GcApDocumentIterator {
 public:
  explicit GcApDocumentIterator(std::vector<GcApDocument*> documents) : documents_(std::move(documents)) {}
  bool done() const { return index_ >= documents_.size(); }
  void step() { ++index_; }
  GcApDocument* document() const { return done() ? nullptr : documents_[index_]; }

 private:
  std::vector<GcApDocument*> documents_;
  std::size_t index_ = 0;
};

class GcApDocManager : public GcRxObject {
 public:
  GCRX_DECLARE_MEMBERS(GcApDocManager);
  GcApDocument* curDocument() const { return current_; }
  GcApDocument* mdiActiveDocument() const { return current_; }
  int documentCount() const { return static_cast<int>(documents_.size()); }

  // Queues text as if typed: it runs after the current command ends, before the script's next line.
  // An ESC character cancels the prompt active when it is read.
  Gcad::ErrorStatus sendStringToExecute(GcApDocument* document, const GCHAR* text, bool activate = true,
                                        bool wrapUpInactiveDoc = false, bool echoString = true);
  Gcad::ErrorStatus lockDocument(GcApDocument* document, GcAp::DocLockMode mode = GcAp::kWrite,
                                 const GCHAR* globalCommand = nullptr, const GCHAR* localCommand = nullptr,
                                 bool prompt = true);
  Gcad::ErrorStatus unlockDocument(GcApDocument* document);
  Gcad::ErrorStatus setCurDocument(GcApDocument* document);

  // Runs the procedure at once in the application context, outside any document's command, as the host does
  // for work that opens or closes documents; isApplicationContext() is true meanwhile.
  void executeInApplicationContext(void (*procedure)(void*), void* data);
  bool isApplicationContext() const { return application_context_ > 0; }
  // Opens the drawing file (a .dwg name holds DXF) as a new document that becomes current; the reactors hear
  // it as any document opened. Only in the application context (eNotApplicable otherwise); eFileNotFound or
  // the reader's status, with a transcript line naming the file, when it cannot be read.
  Gcad::ErrorStatus appContextOpenDocument(const GCHAR* path);

  void addReactor(GcApDocManagerReactor* reactor);
  void removeReactor(GcApDocManagerReactor* reactor);
  GcApDocumentIterator* newGcApDocumentIterator() const;

  // The host's side. Opening tells the reactors documentCreated while the document before is still current,
  // then activates the new one; activating makes the document current, then tells documentToBeActivated and
  // documentBecameCurrent; closing tells documentToBeDestroyed while the document still exists.
  GcApDocument* Add_Document(std::wstring fileName, std::shared_ptr<GcDbDatabase> database);
  void Close_Document(GcApDocument* document);
  // Reads the drawing file as a new document that becomes current (appContextOpenDocument and the host's
  // OPEN); the reader's status, with a transcript line naming the file, when it cannot be read.
  Gcad::ErrorStatus Open_Document(const std::wstring& path);
  const std::vector<std::unique_ptr<GcApDocument>>& Documents() const { return documents_; }

 private:
  template <typename Call>
  void Notify(Call call);
  std::vector<std::unique_ptr<GcApDocument>> documents_;
  GcApDocument* current_ = nullptr;
  std::vector<GcApDocManagerReactor*> reactors_;
  int application_context_ = 0;
};

GcApDocManager* gcDocManagerPtr();
#define gcDocManager gcDocManagerPtr()
// The working database of the current document.
GcDbDatabase* gcdbCurDwg();
