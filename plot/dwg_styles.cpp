/*
 * Frees the name "Standard" from three kinds of style in a drawing and later gives it back, and
 * copies a table style's settings into another drawing. Renaming and restoring are one routine,
 * Rename_All, run with its two names swapped, so the saved name is what ties the two calls
 * together. A failure in one kind of style does not stop the others. The table style is not
 * renamed: its entry is read in the working drawing and written over in the target.
 */
#include "plot/dwg_styles.h"

#include "core/file_utils.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_styles.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/documents.h"

namespace {

constexpr const wchar_t* kStandard = L"Standard";

void Rename_Dimension_Style(GcDbDatabase* db, const CString& from, const CString& to) {
  GcDbDimStyleTable* table = nullptr;
  if (db->getDimStyleTable(table, GcDb::kForRead) != Gcad::eOk) return;
  GcDbDimStyleTableRecord* record = nullptr;
  // The name belongs to the record, so the record is opened for write while the table needs only
  // read.
  if (table->getAt(from.GetString(), record, GcDb::kForWrite) == Gcad::eOk) {
    (void)record->setName(to.GetString());
    record->close();
  }
  table->close();
}

void Rename_Entry(GcDbDatabase* db, const wchar_t* dictionary, const CString& from, const CString& to) {
  GcDbDictionary* named = nullptr;
  if (db->getNamedObjectsDictionary(named, GcDb::kForRead) != Gcad::eOk) return;
  GcDbDictionary* styles = nullptr;
  // Here the name is the dictionary's key for the entry, so the dictionary is opened for write and
  // the style itself is not opened at all.
  const Gcad::ErrorStatus opened = named->getAt(dictionary, styles, GcDb::kForWrite);
  named->close();
  if (opened != Gcad::eOk) return;
  (void)styles->setName(from.GetString(), to.GetString());
  styles->close();
}

void Rename_All(GcDbDatabase* db, const CString& from, const CString& to) {
  // With no working drawing, or with a saved name that is still empty, both directions do nothing.
  if (db == nullptr || from.IsEmpty() || to.IsEmpty()) return;
  Rename_Dimension_Style(db, from, to);
  Rename_Entry(db, GCDB_MLEADERSTYLE_DICTIONARY, from, to);
  Rename_Entry(db, GCDB_MLINESTYLE_DICTIONARY, from, to);
}

// The style comes back open in the given mode and the caller must close it; null means there is
// nothing to close.
GcDbTableStyle* Open_Standard_Table_Style(GcDbDatabase* db, GcDb::OpenMode mode) {
  GcDbDictionary* named = nullptr;
  if (db == nullptr || db->getNamedObjectsDictionary(named, GcDb::kForRead) != Gcad::eOk) return nullptr;
  GcDbDictionary* styles = nullptr;
  const Gcad::ErrorStatus opened = named->getAt(GCDB_TABLESTYLE_DICTIONARY, styles, GcDb::kForRead);
  named->close();
  if (opened != Gcad::eOk) return nullptr;
  GcDbTableStyle* style = nullptr;
  (void)styles->getAt(kStandard, style, mode);
  styles->close();
  return style;
}

}  // namespace

void Rename_Standard_Styles(CString& saved) {
  saved = Make_Time_Stamp_Name(L"KV");
  Rename_All(gcdbCurDwg(), kStandard, saved);
}

void Restore_Standard_Styles(const CString& saved) { Rename_All(gcdbCurDwg(), saved, kStandard); }

// db_ is set before the body renames anything, so it holds the drawing whose styles are renamed
// here.
Style_Rename_Guard::Style_Rename_Guard() : db_(gcdbCurDwg()) { Rename_Standard_Styles(saved_); }

void Restore_Standard_Styles(const CString& saved, GcDbDatabase* db) { Rename_All(db, saved, kStandard); }

void Copy_Standard_Table_Style(GcDbDatabase* target) {
  GcDbTableStyle* source = Open_Standard_Table_Style(gcdbCurDwg(), GcDb::kForRead);
  if (source == nullptr) return;
  GcDbTableStyle* copy = Open_Standard_Table_Style(target, GcDb::kForWrite);
  // source is already open at this point, so this way out has to close it too.
  if (copy == nullptr) {
    source->close();
    return;
  }
  (void)copy->setDescription(source->description());
  (void)copy->setBitFlags(source->bitFlags());
  (void)copy->setFlowDirection(source->flowDirection());
  (void)copy->setHorzCellMargin(source->horzCellMargin());
  (void)copy->setVertCellMargin(source->vertCellMargin());
  (void)copy->suppressTitleRow(source->isTitleSuppressed());
  (void)copy->suppressHeaderRow(source->isHeaderSuppressed());
  // kAllRows comes first, so the values of the single row kinds are written after it and stand.
  static constexpr int kRows[] = {GcDb::kAllRows, GcDb::kDataRow, GcDb::kTitleRow, GcDb::kHeaderRow};
  for (const int row : kRows) (void)copy->setTextHeight(source->textHeight(row), row);
  for (const int row : kRows) (void)copy->setAlignment(source->alignment(row), row);
  for (const int row : kRows) (void)copy->setColor(source->color(row), row);
  for (const int row : kRows) {
    (void)copy->setBackgroundColor(source->backgroundColor(row), row);
    (void)copy->setBackgroundColorNone(source->isBackgroundColorNone(row), row);
  }
  // From here on the data row's data type, format and grid settings are read once and written for
  // all rows.
  GcValue::DataType type = GcValue::kUnknown;
  GcValue::UnitType unit = GcValue::kUnitless;
  (void)source->getDataType(type, unit, GcDb::kDataRow);
  (void)copy->setDataType(type, unit, GcDb::kAllRows);
  (void)copy->setFormat(source->format(GcDb::kDataRow), GcDb::kAllRows);
  (void)copy->setGridLineWeight(source->gridLineWeight(GcDb::kAllGridLines, GcDb::kDataRow), GcDb::kAllGridLines,
                                GcDb::kAllRows);
  (void)copy->setGridColor(source->gridColor(GcDb::kAllGridLines, GcDb::kDataRow), GcDb::kAllGridLines, GcDb::kAllRows);
  (void)copy->setGridVisibility(source->gridVisibility(GcDb::kAllGridLines, GcDb::kDataRow), GcDb::kAllGridLines,
                                GcDb::kAllRows);
  copy->close();
  source->close();
}
