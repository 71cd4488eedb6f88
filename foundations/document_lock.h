// Locks the current document for a scope, as every change of the drawing from a dialog must; no document,
// no lock.
#pragma once

#include "gcad/ed/documents.h"

class Document_Lock {
 public:
  Document_Lock() : document_(gcDocManager->curDocument()) {
    if (document_ != nullptr && gcDocManager->lockDocument(document_) != Gcad::eOk) document_ = nullptr;
  }
  ~Document_Lock() {
    if (document_ != nullptr) (void)gcDocManager->unlockDocument(document_);
  }
  Document_Lock(const Document_Lock&) = delete;
  Document_Lock& operator=(const Document_Lock&) = delete;

 private:
  GcApDocument* document_;
};
