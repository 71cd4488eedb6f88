/*
 * Checks that value chains written into a drawing's named records come back as they went in. Write
 * opens a slot with Replace_Named_Xrecord, puts an integer into the node it returns, appends more
 * nodes through Rb_Fields_Out and stores the chain with Finish_Named_Xrecord. Read_Named_Xrecord
 * hands back a chain that the tests walk with a cursor and release with gcutRelRb. These calls
 * take no drawing as an argument, so the fixture adds and locks a document before each test and
 * closes it afterwards.
 */
#include "core/drawing_records.h"

#include <gtest/gtest.h>

#include <memory>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/ed/documents.h"
#include "support/host_session.h"

namespace {

// A drawing of its own, current and locked, for each test.
class Drawing_Records : public ::testing::Test {
 protected:
  test_support::Host_Session host;
  GcApDocument* document = nullptr;
  void SetUp() override {
    document = gcDocManagerPtr()->Add_Document(L"Records.dwg", std::make_shared<GcDbDatabase>(true));
    ASSERT_EQ(gcDocManagerPtr()->lockDocument(document), Gcad::eOk);
  }
  void TearDown() override {
    (void)gcDocManagerPtr()->unlockDocument(document);
    gcDocManagerPtr()->Close_Document(document);
  }
  // Entries named name in the record's dictionary.
  int Records_Named(const wchar_t* name) {
    GcDbDictionary* nod = nullptr;
    EXPECT_EQ(gcdbCurDwg()->getNamedObjectsDictionary(nod, GcDb::kForRead), Gcad::eOk);
    GcDbDictionary* dict = nullptr;
    const bool found = nod->getAt(name, dict, GcDb::kForRead) == Gcad::eOk;
    nod->close();
    // -1 tells a missing dictionary apart from one that is there but holds no entry of the name,
    // which gives 0.
    if (!found) return -1;
    int count = 0;
    for (const auto& [entry, id] : dict->Entries()) count += entry == name ? 1 : 0;
    dict->close();
    return count;
  }
  // Xrecords in the drawing, in a dictionary or not.
  static int Xrecords_In_Drawing() {
    int count = 0;
    // Walks the database's objects instead of a dictionary, so a record that lost its entry but
    // was not erased is still counted.
    for (const GcDbStub* stub : gcdbCurDwg()->Objects_In_Order())
      if (stub->object != nullptr && !stub->object->isErased() && GcDbXrecord::cast(stub->object) != nullptr) ++count;
    return count;
  }
  void Write(const wchar_t* name, int first, const CString& text) {
    Xrecord_Slot slot;
    resbuf* tail = Replace_Named_Xrecord(slot, name);
    ASSERT_NE(tail, nullptr);
    // The first node exists already and takes its value directly; the string and the real are
    // appended behind it, giving integer, string, real.
    tail->resval.rlong = first;
    Rb_Fields_Out fields(tail);
    fields.String(text);
    fields.Real(0.5);
    Finish_Named_Xrecord(slot);
  }
};

TEST_F(Drawing_Records, WritingTwiceLeavesOneRecordWithTheSecondChain) {
  EXPECT_EQ(Records_Named(L"SC_INFOR"), -1);
  EXPECT_EQ(Read_Named_Xrecord(L"SC_INFOR"), nullptr);
  Write(L"SC_INFOR", 1, L"first");
  // Ten writes in all, counting the one above; a new record for each would leave ten Xrecords
  // instead of one.
  for (int i = 0; i < 9; ++i) Write(L"SC_INFOR", 2, L"second one");
  EXPECT_EQ(Records_Named(L"SC_INFOR"), 1);
  // Rewritten in place: no earlier record is left in the drawing outside the dictionary.
  EXPECT_EQ(Xrecords_In_Drawing(), 1);
  resbuf* chain = Read_Named_Xrecord(L"SC_INFOR");
  ASSERT_NE(chain, nullptr);
  const resbuf* cursor = chain;
  int first = 0;
  CString raw;
  double real = 0;
  EXPECT_TRUE(Rb_Read_Int(cursor, first));
  EXPECT_TRUE(Rb_Read_String(cursor, raw));
  EXPECT_TRUE(Rb_Read_Real(cursor, real));
  EXPECT_EQ(first, 2);
  // Rb_Read_String returns the stored form, in which a blank is *?*; turning it back is the work
  // of Rb_Fields_In.
  EXPECT_EQ(raw, L"second*?*one");
  EXPECT_EQ(real, 0.5);
  EXPECT_FALSE(Rb_Read_Int(cursor, first)) << "the end of the chain";
  EXPECT_EQ(first, 2);
  gcutRelRb(chain);
}

TEST_F(Drawing_Records, StringsAreEscapedAndHeldTo299Characters) {
  const CString cases[] = {L"", L"a b", CString(L'x', 299), CString(L'y', 300), CString(L' ', 120)};
  CString escapes;
  // 120 blanks would need 360 stored characters. 299 characters have room for 99 whole escapes,
  // 297 characters, and a cut at 299 would split the hundredth.
  for (int n = 0; n < 99; ++n) escapes += L"*?*";
  const CString stored[] = {L"<><", L"a*?*b", CString(L'x', 299), CString(L'y', 299), escapes};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    Write(L"PAPER_INFOR", 0, cases[i]);
    resbuf* chain = Read_Named_Xrecord(L"PAPER_INFOR");
    const resbuf* cursor = chain;
    int version = 0;
    CString text = L"unread";
    ASSERT_TRUE(Rb_Read_Int(cursor, version));
    Rb_Fields_In fields(cursor, version);
    fields.String(text);
    // A string of blanks is cut by whole escapes: 99 blanks of 3 characters each.
    EXPECT_EQ(text, i == 4 ? CString(L' ', 99) : i == 3 ? stored[3] : cases[i]) << i;
    // The node after the version holds the string in its stored form, so this checks the escaping
    // apart from the decoding above.
    EXPECT_EQ(CString(chain->rbnext->resval.rstring), stored[i]) << i;
    gcutRelRb(chain);
  }
}

TEST_F(Drawing_Records, AnEmptyListHoldsItsCountAndVersionOnly) {
  Xrecord_Slot slot;
  resbuf* tail = Replace_Named_Xrecord(slot, L"PAPER_INFOR");
  ASSERT_NE(tail, nullptr);
  tail->resval.rlong = 0;
  Rb_Append_Int(tail, G_Program_Version);
  Finish_Named_Xrecord(slot);
  resbuf* chain = Read_Named_Xrecord(L"PAPER_INFOR");
  ASSERT_NE(chain, nullptr);
  ASSERT_NE(chain->rbnext, nullptr);
  EXPECT_EQ(chain->restype, kRb_Int);
  EXPECT_EQ(chain->resval.rlong, 0);
  EXPECT_EQ(chain->rbnext->resval.rlong, G_Program_Version);
  EXPECT_EQ(chain->rbnext->rbnext, nullptr);
  gcutRelRb(chain);
}

TEST_F(Drawing_Records, ReadersStopAtTheEndAndSkipNodesOfAnotherKind) {
  // The closing 0 ends the argument list of gcutBuildList and adds no node.
  resbuf* chain = gcutBuildList(kRb_Int, 20260808, kRb_Int, 5, kRb_Real, 2.5, 0);
  const resbuf* cursor = chain;
  int version = 0;
  ASSERT_TRUE(Rb_Read_Int(cursor, version));
  Rb_Fields_In fields(cursor, version);
  CString text = L"kept";
  double real = 7;
  int number = 9;
  // The mismatched node is passed over as well as ignored: String moves beyond the 5, which is why
  // Real then finds 2.5.
  fields.String(text);  // an integer node is no string
  fields.Real(real);
  fields.Int(number);  // past the end
  EXPECT_EQ(text, L"kept");
  EXPECT_EQ(real, 2.5);
  EXPECT_EQ(number, 9);
  gcutRelRb(chain);
}

TEST_F(Drawing_Records, AnEntryOfTheNameThatIsNoDictionaryIsLeftAlone) {
  GcDbDictionary* nod = nullptr;
  ASSERT_EQ(gcdbCurDwg()->getNamedObjectsDictionary(nod, GcDb::kForWrite), Gcad::eOk);
  // Takes the name with an Xrecord where the record functions expect a dictionary. Once setAt
  // succeeds the database owns the object, so it is closed here and not deleted.
  auto* squatter = new GcDbXrecord;
  GcDbObjectId id;
  ASSERT_EQ(nod->setAt(L"KPLOT_SETTING2", squatter, id), Gcad::eOk);
  squatter->close();
  nod->close();
  Xrecord_Slot slot;
  EXPECT_EQ(Replace_Named_Xrecord(slot, L"KPLOT_SETTING2"), nullptr);
  EXPECT_EQ(slot.record, nullptr);
  EXPECT_EQ(Read_Named_Xrecord(L"KPLOT_SETTING2"), nullptr);
}

}  // namespace
