// The database: open states, erase with reactors, Xrecords, custom classes filing their fields, layouts.
#include "gcad/db/gcdb_database.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dxf/drawing_files.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "win/code_page.h"

namespace fs = std::filesystem;

namespace {

std::wstring Temp_Dxf(const char* name) {
  return win::Ansi_To_Wide((fs::temp_directory_path() / (std::to_string(::getpid()) + name)).string(), CP_UTF8);
}

GcDbObjectId Add_Line(GcDbDatabase& db, GcGePoint3d a, GcGePoint3d b) {
  GcDbBlockTableRecord* ms = nullptr;
  EXPECT_EQ(gcdbOpenObject(ms, db.modelSpaceId(), GcDb::kForWrite), Gcad::eOk);
  GcDbObjectId id;
  auto* line = new GcDbLine(a, b);
  EXPECT_EQ(ms->appendGcDbEntity(id, line), Gcad::eOk);
  line->close();
  ms->close();
  return id;
}

struct Erase_Log : GcDbDatabaseReactor {
  std::vector<bool> calls;
  void objectErased(const GcDbDatabase*, const GcDbObject*, bool erased) override { calls.push_back(erased); }
};

TEST(Database, Open_States_And_Erase_Notify) {
  GcDbDatabase db;
  const GcDbObjectId id = Add_Line(db, {0, 0, 0}, {1, 1, 0});
  GcDbLine* reader = nullptr;
  ASSERT_EQ(gcdbOpenObject(reader, id, GcDb::kForRead), Gcad::eOk);
  GcDbLine* writer = nullptr;
  EXPECT_EQ(gcdbOpenObject(writer, id, GcDb::kForWrite), Gcad::eWasOpenedForRead);
  GcDbCircle* wrongKind = nullptr;
  EXPECT_EQ(gcdbOpenObject(wrongKind, id, GcDb::kForRead), Gcad::eNotThatKindOfClass);
  EXPECT_EQ(reader->erase(), Gcad::eNotOpenForWrite);
  reader->close();

  Erase_Log log;
  db.addReactor(&log);
  ASSERT_EQ(gcdbOpenObject(writer, id, GcDb::kForWrite), Gcad::eOk);
  EXPECT_EQ(writer->erase(), Gcad::eOk);
  writer->close();
  EXPECT_EQ(gcdbOpenObject(reader, id, GcDb::kForRead), Gcad::eWasErased);
  ASSERT_EQ(gcdbOpenObject(writer, id, GcDb::kForWrite, true), Gcad::eOk);
  EXPECT_EQ(writer->erase(false), Gcad::eOk);
  writer->close();
  db.removeReactor(&log);
  EXPECT_EQ(log.calls, (std::vector<bool>{true, false}));
}

Gcad::ErrorStatus Refuse_All(const GcDbDatabase*) { return Gcad::eLockViolation; }

TEST(Database, Write_Guard_Refuses_Writes) {
  GcDbDatabase db;
  const GcDbObjectId id = Add_Line(db, {0, 0, 0}, {1, 0, 0});
  gcdbSetWriteGuard(&Refuse_All);
  GcDbLine* line = nullptr;
  EXPECT_EQ(gcdbOpenObject(line, id, GcDb::kForWrite), Gcad::eLockViolation);
  EXPECT_EQ(gcdbOpenObject(line, id, GcDb::kForRead), Gcad::eOk);
  line->close();
  gcdbSetWriteGuard(nullptr);
}

// A record as the plug-in stores one: NOD -> NAME (dictionary) -> NAME (Xrecord).
void Write_Record(GcDbDatabase& db, const wchar_t* name, resbuf* chain) {
  GcDbDictionary* nod = nullptr;
  ASSERT_EQ(db.getNamedObjectsDictionary(nod, GcDb::kForWrite), Gcad::eOk);
  GcDbObjectId dictId;
  auto* dict = new GcDbDictionary();
  ASSERT_EQ(nod->setAt(name, dict, dictId), Gcad::eOk);
  nod->close();
  auto* xrec = new GcDbXrecord();
  GcDbObjectId xid;
  ASSERT_EQ(dict->setAt(name, xrec, xid), Gcad::eOk);
  dict->close();
  ASSERT_EQ(xrec->setFromRbChain(*chain), Gcad::eOk);
  xrec->close();
}

TEST(Database, Xrecords_Survive_Save_And_Reopen) {
  GcDbDatabase db;
  resbuf* chain = gcutBuildList(90, 7, 40, 2.5, 1, L"A*?*B 标题", 90, -3, 0);
  Write_Record(db, L"PAPER_INFOR", chain);
  gcutRelRb(chain);
  const std::wstring path = Temp_Dxf("xrec.dwg");
  ASSERT_EQ(db.saveAs(path.c_str(), GcDb::kDHL_1018), Gcad::eOk) << win::Wide_To_Ansi(db.Last_Error(), CP_UTF8);

  std::wstring error;
  auto back = gcad_host::Open_Drawing(path, error);
  ASSERT_TRUE(back) << win::Wide_To_Ansi(error, CP_UTF8);
  GcDbDictionary* nod = nullptr;
  ASSERT_EQ(back->getNamedObjectsDictionary(nod), Gcad::eOk);
  GcDbDictionary* dict = nullptr;
  ASSERT_EQ(nod->getAt(L"PAPER_INFOR", dict, GcDb::kForRead), Gcad::eOk);
  nod->close();
  GcDbXrecord* xrec = nullptr;
  ASSERT_EQ(dict->getAt(L"PAPER_INFOR", xrec, GcDb::kForRead), Gcad::eOk);
  dict->close();
  resbuf* got = nullptr;
  ASSERT_EQ(xrec->rbChain(&got), Gcad::eOk);
  xrec->close();
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->restype, 90);
  EXPECT_EQ(got->resval.rlong, 7);
  ASSERT_NE(got->rbnext, nullptr);
  EXPECT_DOUBLE_EQ(got->rbnext->resval.rreal, 2.5);
  ASSERT_NE(got->rbnext->rbnext, nullptr);
  EXPECT_STREQ(got->rbnext->rbnext->resval.rstring, L"A*?*B 标题");
  ASSERT_NE(got->rbnext->rbnext->rbnext, nullptr);
  EXPECT_EQ(got->rbnext->rbnext->rbnext->resval.rlong, -3);
  gcutRelRb(got);
  fs::remove(win::Wide_To_Ansi(path, CP_UTF8));
}

// A plug-in's entity class, registered at run time, filing fields of its own.
class Test_Sign : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(Test_Sign);
  std::vector<GcGePoint3d> points;
  std::wstring name = L"A";
  Gc::Int32 code = 0;
  bool passed = true;
  Gcad::ErrorStatus dwgOutFields(GcDbDwgFiler* f) const override {
    GcDbEntity::dwgOutFields(f);
    f->writeInt16(static_cast<Gc::Int16>(points.size()));
    for (const auto& p : points) f->writePoint3d(p);
    f->writeString(name);
    f->writeInt32(code);
    f->writeBool(passed);
    return f->filerStatus();
  }
  Gcad::ErrorStatus dwgInFields(GcDbDwgFiler* f) override {
    GcDbEntity::dwgInFields(f);
    Gc::Int16 n = 0;
    f->readInt16(&n);
    points.assign(static_cast<std::size_t>(std::max<Gc::Int16>(n, 0)), {});
    for (auto& p : points) f->readPoint3d(&p);
    f->readString(name);
    f->readInt32(&code);
    f->readBool(&passed);
    return f->filerStatus();
  }
};
GCRX_DXF_DEFINE_MEMBERS(Test_Sign, GcDbEntity, 33, 155, 3071, Test_Sign, L"\"KV_Test\"")

TEST(Database, Runtime_Class_Files_Its_Fields_Through_Save) {
  Test_Sign::rxInit();
  GcDbDatabase db;
  GcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(gcdbOpenObject(ms, db.modelSpaceId(), GcDb::kForWrite), Gcad::eOk);
  auto* sign = new Test_Sign();
  sign->points = {{1, 2, 3}, {4, 5, 6}};
  sign->name = L"张 三";
  sign->code = 424242;
  sign->passed = false;
  GcDbObjectId id;
  ASSERT_EQ(ms->appendGcDbEntity(id, sign), Gcad::eOk);
  sign->close();
  ms->close();
  const std::wstring path = Temp_Dxf("sign.dxf");
  ASSERT_EQ(db.saveAs(path.c_str()), Gcad::eOk);

  std::wstring error;
  auto back = gcad_host::Open_Drawing(path, error);
  ASSERT_TRUE(back) << win::Wide_To_Ansi(error, CP_UTF8);
  GcDbObjectId backId;
  ASSERT_EQ(back->getGcDbObjectId(backId, false, id.handle()), Gcad::eOk);
  Test_Sign* read = nullptr;
  ASSERT_EQ(gcdbOpenObject(read, backId, GcDb::kForRead), Gcad::eOk);
  EXPECT_EQ(read->points.size(), 2u);
  EXPECT_EQ(read->points[1], GcGePoint3d(4, 5, 6));
  EXPECT_EQ(read->name, L"张 三");
  EXPECT_EQ(read->code, 424242);
  EXPECT_FALSE(read->passed);
  read->close();
  fs::remove(win::Wide_To_Ansi(path, CP_UTF8));
  deleteGcRxClass(Test_Sign::desc());
  Test_Sign::gpDesc = nullptr;
}

TEST(Database, Layout_Manager_Swaps_Paper_Space_And_Sets_Tilemode) {
  std::wstring error;
  auto db = gcad_host::Open_Drawing(
      win::Ansi_To_Wide(std::string(GC_PUBLIC_DXF_DIR) + "/libredwg_2000_PolyLine2D.dxf", CP_UTF8), error);
  ASSERT_TRUE(db) << win::Wide_To_Ansi(error, CP_UTF8);
  auto* lm = gcdbLayoutManager();
  std::vector<std::wstring> names;
  for (const auto& id : lm->Layouts_In_Tab_Order(db.get())) {
    std::wstring n;
    (void)GcDbLayout::cast(id.stub()->object)->getLayoutName(n);
    names.push_back(n);
  }
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Model", L"Layout1", L"Layout2", L"A4", L"A3", L"A2", L"A1", L"A0"}));
  ASSERT_EQ(lm->setCurrentLayout(L"A0", db.get()), Gcad::eOk);
  EXPECT_FALSE(db->tilemode());
  EXPECT_EQ(db->cvport(), 1);
  const GcDbObjectId a0 = lm->findLayoutNamed(L"A0", db.get());
  EXPECT_EQ(GcDbLayout::cast(a0.stub()->object)->getBlockTableRecordId(), db->paperSpaceId());
  EXPECT_EQ(db->currentSpaceId(), db->paperSpaceId());
  ASSERT_EQ(lm->setCurrentLayout(L"Model", db.get()), Gcad::eOk);
  EXPECT_TRUE(db->tilemode());
  EXPECT_EQ(db->currentSpaceId(), db->modelSpaceId());
}

}  // namespace
