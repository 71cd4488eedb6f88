// Symbol tables: names looked up without case through their index, whatever adds, renames, erases or reads them.
#include "gcad/db/gcdb_symtab.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dxf/drawing_files.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "support/dxf_builder.h"
#include "support/temp_folder.h"
#include "win/unicode.h"

namespace {

// What a look-up must answer: the first record of the table, in its order, whose name compares equal.
GcDbObjectId Scan(const GcDbSymbolTable* table, const std::wstring& name, bool erased) {
  // Takes the erased records as well and leaves them out below unless asked for, so one walk in
  // table order serves both kinds of look-up.
  for (const GcDbObjectId& id : table->Records(true)) {
    auto* record = GcDbSymbolTableRecord::cast(id.stub()->object);
    if (record != nullptr && (erased || !id.isErased()) && gcdbCompareNoCase(record->Name(), name) == 0) return id;
  }
  // A null id stands for "not found", as in Look_Up(), so the two answers can be compared
  // directly.
  return GcDbObjectId();
}

// Turns any failing status into a null id, whatever getAt() left in the id.
GcDbObjectId Look_Up(const GcDbSymbolTable* table, const std::wstring& name, bool erased) {
  GcDbObjectId id;
  return table->getAt(name.c_str(), id, erased) == Gcad::eOk ? id : GcDbObjectId();
}

// One database per test, changed through small helpers. Apart from Open(), which leaves closing to
// its caller, each helper closes what it opened before it returns, so the next one can open the
// same table or record again.
class Symbol_Table : public ::testing::Test {
 protected:
  GcDbDatabase db_{true, true};

  GcDbLayerTable* Open() {
    GcDbLayerTable* table = nullptr;
    EXPECT_EQ(db_.getLayerTable(table, GcDb::kForWrite), Gcad::eOk);
    return table;
  }
  // Hands the status back instead of checking it, so that a test can expect a refusal.
  Gcad::ErrorStatus Add(const wchar_t* name, GcDbObjectId& id) {
    GcDbLayerTable* table = Open();
    auto* layer = new GcDbLayerTableRecord();
    (void)layer->setName(name);
    // Once added, the record belongs to the database and is only closed; a refused one is still
    // ours and has to be deleted.
    const Gcad::ErrorStatus es = table->add(id, layer);
    if (es == Gcad::eOk)
      layer->close();
    else
      delete layer;
    table->close();
    return es;
  }
  void Rename(GcDbObjectId id, const wchar_t* name) {
    GcDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(gcdbOpenObject(layer, id, GcDb::kForWrite, true), Gcad::eOk);
    ASSERT_EQ(layer->setName(name), Gcad::eOk);
    layer->close();
  }
  // With erasing false it brings the record back, which is why the open call asks for erased
  // objects too.
  void Erase(GcDbObjectId id, bool erasing) {
    GcDbObject* layer = nullptr;
    ASSERT_EQ(gcdbOpenObject(layer, id, GcDb::kForWrite, true), Gcad::eOk);
    ASSERT_EQ(layer->erase(erasing), Gcad::eOk);
    layer->close();
  }
  // A line of model space on the layer (which must be there).
  GcDbObjectId Add_Line(const wchar_t* layer) {
    GcDbBlockTableRecord* space = nullptr;
    EXPECT_EQ(gcdbOpenObject(space, db_.modelSpaceId(), GcDb::kForWrite), Gcad::eOk);
    auto* line = new GcDbLine({0, 0, 0}, {1, 1, 0});
    // The layer is given by name before the line joins the database.
    EXPECT_EQ(line->setLayer(layer), Gcad::eOk);
    GcDbObjectId id;
    EXPECT_EQ(space->appendGcDbEntity(id, line), Gcad::eOk);
    line->close();
    space->close();
    return id;
  }
  void Set_Layer(GcDbObjectId id, const wchar_t* layer) {
    GcDbEntity* entity = nullptr;
    ASSERT_EQ(gcdbOpenObject(entity, id, GcDb::kForWrite), Gcad::eOk);
    ASSERT_EQ(entity->setLayer(layer), Gcad::eOk);
    entity->close();
  }
};

// Each step changes names or erasure; after each, every probe finds what a scan of the table finds, live
// and with erased records, and the step's own expectation holds; each line's layer is the one its name finds
// (the database's memo of names kept no answer of a step before). "ΟΔΟΣ" folds its final sigma as the
// compare does (both sigmas upper-case to Σ).
TEST_F(Symbol_Table, LookUpsFindWhatAScanFindsThroughAddRenameEraseAndUnerase) {
  // The steps capture these by reference and run in order, each building on the names and erasures
  // the earlier ones left, so a step cannot be moved or dropped alone.
  GcDbObjectId walls, doors, greek, fresh, again;
  std::vector<GcDbObjectId> lines;
  // Besides names the steps use, in several spellings, there are some that must not be found by
  // accident: the empty string, and "wall", which is only the start of a name.
  const std::vector<std::wstring> probes = {L"walls", L"WALLS", L"Doors", L"windows", L"ΟΔΟΣ", L"οδοσ",
                                            L"Ärger", L"ärger", L"Paper", L"0",       L"",     L"wall"};
  struct Step {
    const char* what;
    std::function<void()> act;
    std::function<void()> expect;
  };
  // The loop below opens this table before each step's expectation and closes it after the probes;
  // find() works only in between.
  GcDbLayerTable* table = nullptr;
  const auto find = [&](const wchar_t* name, bool erased = false) { return Look_Up(table, name, erased); };
  const Step steps[] = {
      {"add",
       [&] {
         ASSERT_EQ(Add(L"Walls", walls), Gcad::eOk);
         ASSERT_EQ(Add(L"Doors", doors), Gcad::eOk);
         ASSERT_EQ(Add(L"οδος", greek), Gcad::eOk);
         // One line on each layer; lines[3], on "0", is the one moved to another layer later.
         for (const wchar_t* layer : {L"Walls", L"Doors", L"οδος", L"0"}) lines.push_back(Add_Line(layer));
       },
       [&] {
         EXPECT_EQ(find(L"WALLS"), walls);
         EXPECT_EQ(find(L"ΟΔΟΣ"), greek);
       }},
      {"a name held without regard to case is refused",
       [&] { EXPECT_EQ(Add(L"wALLS", fresh), Gcad::eDuplicateRecordName); }, [&] { EXPECT_EQ(find(L"walls"), walls); }},
      {"rename", [&] { Rename(walls, L"Windows"); },
       [&] {
         // The old name must stop answering as soon as the record has a new one.
         EXPECT_TRUE(find(L"walls").isNull());
         EXPECT_EQ(find(L"WINDOWS"), walls);
       }},
      {"rename in case only", [&] { Rename(walls, L"windows"); }, [&] { EXPECT_EQ(find(L"Windows"), walls); }},
      {"rename onto a name held: the first in table order answers", [&] { Rename(doors, L"WINDOWS"); },
       [&] {
         // Renaming accepts a name already held, where adding refuses it. Both records now compare
         // equal to "windows", and walls was added first.
         EXPECT_EQ(find(L"windows"), walls);
         EXPECT_TRUE(find(L"doors").isNull());
       }},
      {"erase the first", [&] { Erase(walls, true); },
       [&] {
         // With the first record erased the live look-up falls through to the second, while a
         // look-up that counts erased records still stops at the first.
         EXPECT_EQ(find(L"windows"), doors);
         EXPECT_EQ(find(L"windows", true), walls);
       }},
      {"an erased record's name is free", [&] { ASSERT_EQ(Add(L"Walls", fresh), Gcad::eOk); },
       [&] { EXPECT_EQ(find(L"walls"), fresh); }},
      {"unerase", [&] { Erase(walls, false); }, [&] { EXPECT_EQ(find(L"windows"), walls); }},
      {"a line's layer set", [&] { Set_Layer(lines[3], L"WINDOWS"); },
       [&] { EXPECT_EQ(GcDbEntity::cast(lines[3].stub()->object)->layerId(), walls); }},
      {"names swapped as layouts swap theirs",
       [&] {
         // Between the second and third renames two records are called "Walls", doors and fresh;
         // only the last call leaves each name with one holder.
         Rename(walls, L"Doors");
         Rename(doors, L"Walls");
         Rename(fresh, L"Ärger");
       },
       [&] {
         EXPECT_EQ(find(L"doors"), walls);
         EXPECT_EQ(find(L"walls"), doors);
         EXPECT_EQ(find(L"äRGER"), fresh);
       }},
      {"erase and add again",
       [&] {
         // The name has to be freed first, as a live holder would make the add fail.
         Erase(fresh, true);
         ASSERT_EQ(Add(L"ÄRGER", again), Gcad::eOk);
       },
       [&] {
         EXPECT_EQ(find(L"ärger"), again);
         // The erased record comes earlier in the table than its successor, so it answers when
         // erased ones count.
         EXPECT_EQ(find(L"ärger", true), fresh);
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Runs with the table closed, because the helpers open it or its records for writing.
    step.act();
    ASSERT_EQ(db_.getLayerTable(table, GcDb::kForRead), Gcad::eOk);
    step.expect();
    // 12 probes, each with and without erased records, make 24 comparisons after every step, so a
    // change that disturbs some other name is caught too.
    for (const std::wstring& probe : probes)
      for (const bool erased : {false, true})
        EXPECT_EQ(Look_Up(table, probe, erased), Scan(table, probe, erased)) << win::Wide_To_Utf8(probe) << erased;
    for (const GcDbObjectId& id : lines) {
      const auto* line = GcDbEntity::cast(id.stub()->object);
      // Look_Up() gives a null id for a name no live record holds, and the line must then answer
      // null as well.
      EXPECT_EQ(line->layerId(), Look_Up(table, line->layer(), false)) << win::Wide_To_Utf8(line->layer());
    }
    EXPECT_TRUE(table->has(doors));
    // Covers all the states fresh goes through: null before it is added, then live, then erased;
    // the table has it only while it is live.
    EXPECT_EQ(table->has(fresh), !fresh.isNull() && !fresh.isErased());
    table->close();
  }
}

// A file may hold two records of one name: the first answers (and the layer an entity names is that one),
// the second once the first is erased, and each keeps its place when the other is renamed.
TEST_F(Symbol_Table, ARecordNameTwiceInAFileAnswersInTableOrder) {
  test_support::Dxf_Builder d;
  // Layer "0" stands between the two, so they are not neighbours in the table.
  d.Section("TABLES").Table("LAYER", 3).Layer("Dup", 1).Layer("0", 7).Layer("DUP", 2).End_Table().End_Section();
  // The line spells the layer like neither record, so it can only be matched without regard to
  // case.
  const std::string dxf = d.Section("ENTITIES").Line(0, 0, 1, 0, {.layer = "dup"}).End_Section().Eof();
  test_support::Temp_Folder folder;
  const std::string path = folder / "twice.dxf";
  test_support::Write_File(path, dxf);
  std::wstring error;
  auto db = gcad_host::Open_Drawing(win::Utf8_To_Wide(path), error);
  ASSERT_TRUE(db) << win::Wide_To_Utf8(error);
  GcDbLayerTable* table = nullptr;
  ASSERT_EQ(db->getLayerTable(table, GcDb::kForRead), Gcad::eOk);
  GcDbObjectId first, second;
  for (const GcDbObjectId& id : table->Records()) {
    auto* r = GcDbLayerTableRecord::cast(id.stub()->object);
    // Compared exactly, since a look-up that ignores case could never tell the two apart.
    if (r->Name() == L"Dup") first = id;
    if (r->Name() == L"DUP") second = id;
  }
  table->close();
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(second.isNull());
  // Opens the table anew for each look-up and closes it again, so records can be opened for
  // writing between the calls.
  const auto find = [&](const wchar_t* name) {
    GcDbLayerTable* t = nullptr;
    EXPECT_EQ(db->getLayerTable(t, GcDb::kForRead), Gcad::eOk);
    const GcDbObjectId id = Look_Up(t, name, false);
    t->close();
    return id;
  };
  EXPECT_EQ(find(L"dup"), first);
  GcDbBlockTableRecord* model = nullptr;
  ASSERT_EQ(gcdbOpenObject(model, db->modelSpaceId(), GcDb::kForRead), Gcad::eOk);
  const GcDbObjectIdArray lines = model->Entities();
  model->close();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(GcDbEntity::cast(lines[0].stub()->object)->layerId(), first);

  GcDbObject* o = nullptr;
  ASSERT_EQ(gcdbOpenObject(o, second, GcDb::kForWrite), Gcad::eOk);
  ASSERT_EQ(GcDbLayerTableRecord::cast(o)->setName(L"Other"), Gcad::eOk);
  o->close();
  // Both records were filed under one folded name; taking the second away from it must leave the
  // first in place.
  EXPECT_EQ(find(L"dup"), first);
  EXPECT_EQ(find(L"OTHER"), second);
  ASSERT_EQ(gcdbOpenObject(o, second, GcDb::kForWrite), Gcad::eOk);
  // Back to the shared name in a third spelling, so that the second can take over once the first
  // is erased.
  ASSERT_EQ(GcDbLayerTableRecord::cast(o)->setName(L"dUP"), Gcad::eOk);
  o->close();
  ASSERT_EQ(gcdbOpenObject(o, first, GcDb::kForWrite), Gcad::eOk);
  ASSERT_EQ(o->erase(), Gcad::eOk);
  o->close();
  EXPECT_EQ(find(L"Dup"), second);
  // The name held in between must not linger after the second rename.
  EXPECT_TRUE(find(L"other").isNull());
}

}  // namespace
