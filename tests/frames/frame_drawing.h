// Generated drawings for the frame tests: frames, blocks and layouts made through the database API.
#pragma once

#include <memory>
#include <string>

#include "foundations/drawing_helper.h"
#include "gcad/ads/gcads.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/documents.h"

namespace frames_test {

// A fresh working drawing, locked for the test.
inline void New_Drawing() {
  // The database is swapped before the lock, and Model, Block and Layout then work on whatever
  // gcdbCurDwg returns, so this must run before any of them.
  gcDocManagerPtr()->curDocument()->Set_Database(std::make_shared<GcDbDatabase>(true));
  (void)gcDocManagerPtr()->lockDocument(gcDocManagerPtr()->curDocument());
}
// Only the lock taken by New_Drawing is released here; the document keeps its database until
// another is set.
inline void End_Drawing() { (void)gcDocManagerPtr()->unlockDocument(gcDocManagerPtr()->curDocument()); }

inline GcDbObjectId Model() { return gcdbCurDwg()->modelSpaceId(); }

// Takes ownership of the entity: on success it is closed and belongs to the database, on failure
// it is deleted. Callers must not use the pointer afterwards, only the returned id, which is null
// if the owner cannot be opened.
inline GcDbObjectId Append(GcDbObjectId owner, GcDbEntity* entity) {
  GcDbBlockTableRecord* record = nullptr;
  if (gcdbOpenObject(record, owner, GcDb::kForWrite) != Gcad::eOk) {
    delete entity;
    return GcDbObjectId();
  }
  GcDbObjectId id;
  if (record->appendGcDbEntity(id, entity) == Gcad::eOk)
    entity->close();
  else
    delete entity;
  // Must be closed again, or the next Append to the same owner could not open it for write.
  record->close();
  return id;
}

inline GcDbObjectId Line(GcDbObjectId owner, double x1, double y1, double x2, double y2) {
  return Append(owner, new GcDbLine(GcGePoint3d(x1, y1, 0), GcGePoint3d(x2, y2, 0)));
}

// A closed lightweight polyline.
inline GcDbObjectId Rect(GcDbObjectId owner, double x, double y, double w, double h) {
  auto* p = new GcDbPolyline();
  const GcGePoint2d corners[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  for (unsigned i = 0; i < 4; ++i) (void)p->addVertexAt(i, corners[i]);
  // The closed flag supplies the fourth side, from the upper left back to the lower left, so no
  // fifth vertex repeats the first.
  p->setClosed(true);
  return Append(owner, p);
}

// A frame with something drawn inside it, so that it is not empty.
inline GcDbObjectId Filled_Rect(GcDbObjectId owner, double x, double y, double w, double h) {
  const GcDbObjectId id = Rect(owner, x, y, w, h);
  // For 420 x 297 at the origin this runs from (105, 148.5) to (210, 99): inside the frame and
  // oblique. Its id is dropped; callers get the rectangle's.
  Line(owner, x + w / 4, y + h / 2, x + w / 2, y + h / 3);
  return id;
}

// The sides are separate entities drawn end to end, and only the bottom one's id is returned.
inline GcDbObjectId Four_Lines(GcDbObjectId owner, double x, double y, double w, double h) {
  const GcDbObjectId bottom = Line(owner, x, y, x + w, y);
  Line(owner, x + w, y, x + w, y + h);
  Line(owner, x + w, y + h, x, y + h);
  Line(owner, x, y + h, x, y);
  return bottom;
}

inline GcDbObjectId Block(const wchar_t* name, int flags = 0) {
  GcDbBlockTable* table = nullptr;
  if (gcdbOpenObject(table, gcdbCurDwg()->blockTableId(), GcDb::kForWrite) != Gcad::eOk) return GcDbObjectId();
  auto* record = new GcDbBlockTableRecord();
  (void)record->setName(name);
  record->Set_Block_Flags(flags);
  GcDbObjectId id;
  if (table->add(id, record) == Gcad::eOk)
    record->close();
  else
    delete record;
  table->close();
  return id;
}

// The scale applies to all three axes, so 2 makes a 420 x 297 block cover 840 x 594. The block may
// be the owner itself, which gives a self-inserting definition.
inline GcDbObjectId Insert(GcDbObjectId owner, GcDbObjectId block, double x, double y, double scale = 1) {
  auto* reference = new GcDbBlockReference(GcGePoint3d(x, y, 0), block);
  (void)reference->setScaleFactors(GcGeVector3d(scale, scale, scale));
  return Append(owner, reference);
}

// An anonymous copy of a dynamic block: its extended data names the dynamic block's definition.
inline GcDbObjectId Anonymous_Copy(const wchar_t* name, GcDbObjectId dynamic_definition) {
  const GcDbObjectId id = Block(name, 1);
  GcDbBlockTableRecord* record = nullptr;
  if (gcdbOpenObject(record, id, GcDb::kForWrite) != Gcad::eOk) return id;
  const std::wstring handle = dynamic_definition.handle().text();
  // Group 1001 names the application, 1070 holds an integer and 1005 the definition's handle as
  // text.
  resbuf* xdata = gcutBuildList(1001, L"AcDbBlockRepBTag", 1070, 1, 1005, handle.c_str(), RTNONE);
  (void)record->setXData(xdata);
  // setXData copies the list, so it is still ours to free.
  gcutRelRb(xdata);
  record->close();
  return id;
}

// A new layout at the tab; its space.
inline GcDbObjectId Layout(const wchar_t* name, int tab) {
  const GcDbObjectId space = Block((std::wstring(L"*Paper_Space_") + name).c_str());
  GcDbDictionary* dictionary = nullptr;
  if (gcdbOpenObject(dictionary, gcdbCurDwg()->layoutDictionaryId(), GcDb::kForWrite) != Gcad::eOk) return space;
  auto* layout = new GcDbLayout();
  GcDbObjectId id;
  // The layout goes into the dictionary first because the id it receives there is needed for the
  // link back from the space.
  if (dictionary->setAt(name, layout, id) == Gcad::eOk) {
    (void)layout->setLayoutName(name);
    layout->setTabOrder(tab);
    (void)layout->setBlockTableRecordId(space);
    layout->close();
    GcDbBlockTableRecord* record = nullptr;
    // The link runs both ways: the layout names its space above, and the space's record names the
    // layout here.
    if (gcdbOpenObject(record, space, GcDb::kForWrite) == Gcad::eOk) {
      (void)record->setLayoutId(id);
      record->close();
    }
  } else {
    // A layout that was not added has no owner; the space is still returned, without a layout.
    delete layout;
  }
  dictionary->close();
  return space;
}

}  // namespace frames_test
