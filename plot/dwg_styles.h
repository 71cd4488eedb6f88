// The source drawing's "Standard" styles around a DWG extract: renamed meanwhile, and the table style's look
// carried into the new drawing.
#pragma once

#include "mfc/cstring.h"

class GcDbDatabase;

// The working drawing's "Standard" dimension style and the "Standard" entries of its multileader and multiline
// style dictionaries take the name "KV" + time stamp (saved); a step whose table, dictionary or record cannot
// be opened is skipped.
void Rename_Standard_Styles(CString& saved);
// Those of the saved name take the name "Standard" again.
void Restore_Standard_Styles(const CString& saved);
// The same in that drawing, which need not be the working one any more.
void Restore_Standard_Styles(const CString& saved, GcDbDatabase* db);

// Renames the styles for its lifetime: they have their names back on every way out of the scope, in the drawing
// that was working when it began (an extract opened as a document meanwhile becomes the working one).
class Style_Rename_Guard {
 public:
  Style_Rename_Guard();
  ~Style_Rename_Guard() { Restore_Standard_Styles(saved_, db_); }
  Style_Rename_Guard(const Style_Rename_Guard&) = delete;
  Style_Rename_Guard& operator=(const Style_Rename_Guard&) = delete;
  const CString& Saved_Name() const { return saved_; }

 private:
  CString saved_;
  GcDbDatabase* db_ = nullptr;
};

// Copies the settings of the working drawing's "Standard" table style onto the target's "Standard" table style
// (both required), all but the rows' text style.
void Copy_Standard_Table_Style(GcDbDatabase* target);
