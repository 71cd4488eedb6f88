// The TABLES section: each table with its records, and the block records that blocks and spaces name.
#include <string>

#include "dxf/dxf_reader.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_symtab.h"
#include "win/transcript.h"

namespace gcdxf {

using gcad_host::Object_Of;

void Reader::Read_Tables() {
  std::wstring kind;
  Advance();
  while (!At_End_Of_Section()) {
    if (!At("TABLE")) {
      Advance();
      continue;
    }
    std::wstring name;
    for (std::size_t i = 0; i < u_->count; ++i)
      if (Groups()[i].code == 2) {
        name = Groups()[i].text;
        break;
      }
    const GcDbGroups head = Record_Copy();
    const std::uint64_t handle = Handle_In();
    const std::size_t line = u_->line;
    Advance();
    // The records name their table: a damaged name must not part them from it (the block records of a
    // table named otherwise would be written as a stray table, and the blocks' contents left out).
    if (!At_End_Of_Section() && !At("ENDTAB")) {
      std::wstring kind;
      Kind_Of(kind);
      if (kind != name && Is_Table_Kind(kind)) {
        win::Transcript_Event(Where(line) + L"the table named \"" + name + L"\" holds " + kind +
                              L" records and is read as the " + kind + L" table");
        name = kind;
      }
    }
    GcDbSymbolTable* table = gcdbNewTable(name);
    const GcDbObjectId tableId = Add(table, handle);
    table->dxfInGroups(head.data(), head.size());
    table->Set_Table_Name(name);
    if (db_->Table_Id(name).isNull()) {
      db_->Set_Table_Id(name, tableId);
    } else if (!At_End_Of_Section() && !At("ENDTAB")) {
      // A second table of a name: its records join the first, which is the one written.
      win::Transcript_Event(Where(line) + L"a second " + name + L" table; its records are read into the first");
      table = GcDbSymbolTable::cast(Object_Of(db_->Table_Id(name)));
    }
    while (!At_End_Of_Section() && !At("ENDTAB")) {
      Kind_Of(kind);
      bool runtime = false;
      GcDbObject* o = gcdbCreateForRecord(kind, false, runtime);
      const GcDbObjectId id = Add(o, Handle_In());
      o->dxfInGroups(Groups(), u_->count);
      // A record inside the table is the table's, also where the table's handle was taken before it.
      if (o->ownerId().isNull() || (handle != 0 && o->ownerId().handle().value() == handle))
        o->Set_Owner_Raw(table->objectId());
      table->Append_Read(id);
      Advance();
    }
    if (At("ENDTAB")) Advance();
  }
}

bool Reader::Is_Table_Kind(const std::wstring& kind) {
  for (const wchar_t* t :
       {L"VPORT", L"LTYPE", L"LAYER", L"STYLE", L"VIEW", L"UCS", L"APPID", L"DIMSTYLE", L"BLOCK_RECORD"})
    if (kind == t) return true;
  return false;
}

GcDbBlockTableRecord* Reader::Block_Record(const std::wstring& name, std::uint64_t handle) {
  if (db_->blockTableId().isNull()) {
    GcDbSymbolTable* t = gcdbNewTable(L"BLOCK_RECORD");
    t->Set_Table_Name(L"BLOCK_RECORD");
    db_->Set_Table_Id(L"BLOCK_RECORD", Add(t, 0));
  }
  auto* table = GcDbSymbolTable::cast(Object_Of(db_->blockTableId()));
  GcDbObjectId id;
  if (table->getAt(name.c_str(), id) == Gcad::eOk) return GcDbBlockTableRecord::cast(Object_Of(id));
  // R12 has no block records: each block makes one.
  auto* btr = new GcDbBlockTableRecord();
  btr->Set_Kept({});
  btr->Set_Open(0, true);
  (void)btr->setName(name.c_str());
  btr->Set_Open(0, false);
  id = Add(btr, handle);
  btr->Set_Owner_Raw(table->objectId());
  table->Append_Read(id);
  if (release_ >= 1012) made_records_.push_back(name);
  return btr;
}

}  // namespace gcdxf
