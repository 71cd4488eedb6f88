/*
 * Stores a chain of typed values in the current drawing and reads it back. To write,
 * Replace_Named_Xrecord opens or makes the record and gives the first node, the caller fills that
 * node and appends others through a tail pointer, and Finish_Named_Xrecord hands over the chain
 * and closes the record. To read, Read_Named_Xrecord returns a chain that a cursor walks node by
 * node. Values have no names, so reads must follow the order of the writes.
 */
#include "core/drawing_records.h"

#include <cstdlib>
#include <cwchar>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/ed/documents.h"

namespace {

// A node may carry a result type or a group code: types from RTNONE to RTINT64 pass as they are,
// others are converted, so code 90 can be matched with RTLONG.
int Kind_Of(const resbuf* node) {
  const int type = node->restype;
  return type >= RTNONE && type <= RTINT64 ? type : gcdbGroupCodeToType(type);
}

// With a null tail the new node starts a chain, and the caller must keep that node, since tail
// moves on with the next one.
resbuf* Append(resbuf*& tail, short code) {
  resbuf* node = gcutNewRb(code);
  if (tail != nullptr) tail->rbnext = node;
  tail = node;
  return node;
}

// The record's dictionary in the named objects dictionary, open for write; made when missing.
GcDbDictionary* Record_Dictionary_For_Write(GcDbDatabase* db, const wchar_t* name) {
  GcDbDictionary* nod = nullptr;
  if (db == nullptr || db->getNamedObjectsDictionary(nod, GcDb::kForWrite) != Gcad::eOk) return nullptr;
  GcDbDictionary* dict = nullptr;
  GcDbObjectId id;
  if (nod->getAt(name, id) == Gcad::eOk) {
    // An entry of the name that is not a dictionary, or is busy, is left alone and the write fails.
    if (gcdbOpenObject(dict, id, GcDb::kForWrite) != Gcad::eOk) dict = nullptr;
  } else {
    dict = new GcDbDictionary;
    if (nod->setAt(name, dict, id) != Gcad::eOk) {
      // A dictionary that was not added has no owner in the database, so it is freed here.
      delete dict;
      dict = nullptr;
    }
  }
  nod->close();
  return dict;
}

}  // namespace

resbuf* Replace_Named_Xrecord(Xrecord_Slot& slot, const wchar_t* name) {
  // A failure below leaves the slot empty, and Finish_Named_Xrecord then does nothing.
  slot = Xrecord_Slot();
  GcDbDictionary* dict = Record_Dictionary_For_Write(gcdbCurDwg(), name);
  if (dict == nullptr) return nullptr;
  // The record takes its new chain in place: a drawing written to again and again holds one record, not one
  // taken out of its dictionary each time and left behind.
  GcDbXrecord* record = nullptr;
  GcDbObjectId id;
  if (dict->getAt(name, id) != Gcad::eOk || gcdbOpenObject(record, id, GcDb::kForWrite) != Gcad::eOk) {
    // None yet, or an entry of another kind, which the new record replaces.
    record = new GcDbXrecord;
    if (dict->setAt(name, record, id) != Gcad::eOk) {
      delete record;
      dict->close();
      return nullptr;
    }
  }
  dict->close();
  slot.record = record;
  slot.first = gcutNewRb(kRb_Int);
  return slot.first;
}

void Finish_Named_Xrecord(Xrecord_Slot& slot) {
  // The chain is released below whether or not the record took it, and the emptied slot makes a
  // second call do nothing.
  if (slot.record != nullptr && slot.first != nullptr) (void)slot.record->setFromRbChain(*slot.first);
  if (slot.first != nullptr) gcutRelRb(slot.first);
  if (slot.record != nullptr) slot.record->close();
  slot = Xrecord_Slot();
}

resbuf* Read_Named_Xrecord(const wchar_t* name) {
  GcDbDatabase* db = gcdbCurDwg();
  GcDbDictionary* nod = nullptr;
  if (db == nullptr || db->getNamedObjectsDictionary(nod, GcDb::kForRead) != Gcad::eOk) return nullptr;
  GcDbDictionary* dict = nullptr;
  const Gcad::ErrorStatus es = nod->getAt(name, dict, GcDb::kForRead);
  nod->close();
  if (es != Gcad::eOk || dict == nullptr) return nullptr;
  GcDbXrecord* record = nullptr;
  resbuf* chain = nullptr;
  if (dict->getAt(name, record, GcDb::kForRead) == Gcad::eOk && record != nullptr) {
    if (record->rbChain(&chain) != Gcad::eOk) chain = nullptr;
    record->close();
  }
  dict->close();
  return chain;
}

void Rb_Append_Int(resbuf*& tail, int value) { Append(tail, kRb_Int)->resval.rlong = value; }

void Rb_Append_Real(resbuf*& tail, double value) { Append(tail, kRb_Real)->resval.rreal = value; }

void Rb_Append_String(resbuf*& tail, const CString& text) {
  resbuf* node = Append(tail, kRb_String);
  // 300 zeroed characters with at most 299 copied keep the last one zero, so a text of 400
  // characters is cut and still terminated.
  auto* buffer = static_cast<wchar_t*>(std::calloc(kRb_String_Chars + 1, sizeof(wchar_t)));
  std::wcsncpy(buffer, text.GetString(), kRb_String_Chars);
  node->resval.rstring = buffer;
}

bool Rb_Read_Int(const resbuf*& cursor, int& value) {
  if (cursor == nullptr) return false;
  const resbuf* node = cursor;
  // The cursor moves before the kind is checked, so a mismatched node costs one value and the next
  // read starts at the following node.
  cursor = cursor->rbnext;
  const int kind = Kind_Of(node);
  if (kind == RTLONG)
    value = node->resval.rlong;
  else if (kind == RTSHORT)
    value = node->resval.rint;
  else
    return false;
  return true;
}

bool Rb_Read_Real(const resbuf*& cursor, double& value) {
  if (cursor == nullptr) return false;
  const resbuf* node = cursor;
  cursor = cursor->rbnext;
  if (Kind_Of(node) != RTREAL) return false;
  value = node->resval.rreal;
  return true;
}

bool Rb_Read_String(const resbuf*& cursor, CString& text) {
  if (cursor == nullptr) return false;
  const resbuf* node = cursor;
  cursor = cursor->rbnext;
  if (Kind_Of(node) != RTSTR || node->resval.rstring == nullptr) return false;
  text = node->resval.rstring;
  return true;
}
