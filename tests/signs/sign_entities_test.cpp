#include "signs/sign_entities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/neighbour_services.h"
#include "dxf/drawing_files.h"
#include "gcad/db/gcdb_filer.h"
#include "platform/gcad/plot/sheet_fixture.h"
#include "plot/one_sheet.h"
#include "signs/sign_check_values.h"
#include "signs/sign_dates.h"
#include "signs/sign_libraries.h"
#include "win/clock.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace {

// A 10 x 10 square with a 4 x 4 hole in its middle.
const std::vector<int> kSizes = {5, -5};
const std::vector<GcGePoint3d> kPoints = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0},
                                          {3, 3, 0}, {7, 3, 0},  {7, 7, 0},   {3, 7, 0},  {3, 3, 0}};

class Sign_Entity : public gcad_plot::test::Sheet_Test {
 protected:
  void SetUp() override {
    gcad_host::Register_Dxf_Codec();
    Register_Sign_Classes();
    G_Sign_Library.Clear();
    record_ = new KV_Sign();
    record_->Staff_Number = 42;
    record_->Name = L"A B";
    record_->Code = 123456;
    record_->Reserved[0] = 77;
    G_Sign_Library.Records.Add(record_);
    win::Fix_Clock(1772362800);  // 2026-03-01 11:00 UTC: the 1st in every zone from UTC-11 to UTC+12
    today_ = Today_Date();
    G_Sign_Display = 1;
    G_Sign_Hide_Unauthorised = 0;
  }
  void TearDown() override {
    G_Sign_Library.Clear();
    win::Free_Clock();
    G_Sign_Display = 1;
    G_Sign_Hide_Unauthorised = 0;
  }
  KV_Sign_Class* Granted(int days) {
    auto* sign = new KV_Sign_Class(42, L"A B", kSizes, kPoints);
    sign->Grant(*record_, days, today_);
    return sign;
  }
  std::vector<std::string> Drawn() { return Record(-5, -5, 15, 15, 200, 200); }

  KV_Sign* record_ = nullptr;
  int today_ = 0;
};

TEST_F(Sign_Entity, FiledAndReopenedItKeepsItsFieldsAndRecomputesTheFlags) {
  KV_Sign_Class* sign = Granted(30);
  const int filed = sign->Filed_Code();
  EXPECT_GE(filed, kSmallest_Check_Value);
  Add(sign);
  const std::string path = dir_ / "signed.dxf";
  ASSERT_EQ(db_.saveAs(win::To_Windows_Path(path).c_str()), Gcad::eOk);

  // The drawing shows neither the code nor its filed form.
  const std::string text = test_support::Read_File(path);
  EXPECT_EQ(text.find("123456"), std::string::npos);
  EXPECT_EQ(text.find(std::to_string(Encode_Code(123456))), std::string::npos);
  EXPECT_NE(text.find("A*?*B"), std::string::npos);

  ASSERT_TRUE(record_->Change_Code(999));  // the flags come from the library at reading, not from the file
  GcDbDatabase back(false);
  ASSERT_EQ(back.readDwgFile(win::To_Windows_Path(path).c_str()), Gcad::eOk);
  GcDbBlockTableRecord* model = nullptr;
  ASSERT_EQ(gcdbOpenObject(model, back.modelSpaceId(), GcDb::kForRead), Gcad::eOk);
  const GcDbObjectIdArray ids = model->Entities();
  model->close();
  ASSERT_EQ(ids.size(), 1u);
  GcDbEntity* entity = nullptr;
  ASSERT_EQ(gcdbOpenObject(entity, ids[0], GcDb::kForRead), Gcad::eOk);
  const KV_Sign_Class* read = KV_Sign_Class::cast(entity);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(Sign_Base::cast(entity), nullptr);  // registered under the host's entity class, as a host sees it
  EXPECT_EQ(read->Loop_Sizes, kSizes);
  EXPECT_EQ(read->Points, kPoints);
  EXPECT_EQ(read->Staff_Number(), 42);
  EXPECT_EQ(read->Name(), CString(L"A B"));
  EXPECT_EQ(read->Filed_Code(), filed);
  EXPECT_EQ(read->Start_Date(), 20260301);
  EXPECT_EQ(read->End_Date(), 20260330);
  EXPECT_FALSE(read->Code_Passed());
  EXPECT_TRUE(read->Period_Passed());  // a failed code test leaves the period flag as filed
  entity->close();
}

TEST_F(Sign_Entity, LoopSizesThatDisagreeWithThePointsLoadAsNoLoopsWithOneMessage) {
  struct Case {
    std::vector<int> sizes;
    int points;
  };
  const Case cases[] = {{{3, 3}, 5}, {{-4}, 3}, {{0, 2}, 2}, {{2}, -1}};
  for (const Case& c : cases) {
    GcDbRecordingFiler filer(GcDb::kFileFiler);
    filer.writeInt16(static_cast<Gc::Int16>(c.sizes.size()));
    for (int s : c.sizes) filer.writeInt16(static_cast<Gc::Int16>(s));
    filer.writeInt16(static_cast<Gc::Int16>(c.points));
    for (int i = 0; i < c.points; ++i) filer.writePoint3d(GcGePoint3d(i, i, 0));
    filer.writeInt32(20260808);
    filer.writeInt32(42);
    filer.writeString(L"A");
    filer.rewind();
    win::Transcript_Clear();
    KV_Sign_Class sign;
    (void)sign.dwgInFields(&filer);
    EXPECT_TRUE(sign.Loop_Sizes.empty());
    EXPECT_TRUE(sign.Points.empty());
    const std::wstring said = win::Transcript_Text();
    EXPECT_EQ(std::count(said.begin(), said.end(), L'\n'), 1) << win::Wide_To_Utf8(said);
  }
  // A negative loop count as well.
  GcDbRecordingFiler filer(GcDb::kFileFiler);
  filer.writeInt16(-2);
  filer.writeInt16(0);
  filer.rewind();
  KV_Sign_Class sign;
  (void)sign.dwgInFields(&filer);
  EXPECT_TRUE(sign.Loop_Sizes.empty());
}

TEST_F(Sign_Entity, TheFilerNeverWritesCountsItsFormatCannotHoldNorANameCutInsideAnEscape) {
  std::vector<GcGePoint3d> many(40000, GcGePoint3d(1, 1, 0));
  KV_Sign_Class big(7, CString(std::wstring(60, L' ').c_str()), {40000}, many);
  GcDbRecordingFiler filer(GcDb::kFileFiler);
  ASSERT_EQ(big.dwgOutFields(&filer), Gcad::eOk);
  const auto& v = filer.values();
  EXPECT_EQ(v[0].integer, 0);  // no loops
  EXPECT_EQ(v[1].integer, 0);  // no points
  const std::wstring& name = v[4].text;
  EXPECT_LE(name.size(), 103u);
  EXPECT_EQ(name.size() % 3, 0u);  // whole "*?*" escapes only
}

TEST_F(Sign_Entity, ListingShowsTheSevenLinesAndNoCode) {
  KV_Sign_Class* sign = Granted(30);
  (void)sign->Check_Authorisation();
  win::Transcript_Clear();
  sign->list();
  EXPECT_EQ(win::Transcript_Text(),
            L"\n签名：\n人员编号 42\n人员姓名 A B\n授权开始期限 20260301\n授权终止期限 20260330\n是否通过授权码认证 1\n"
            L"是否通过有效期限认证 1\n");
  delete sign;
}

TEST_F(Sign_Entity, ThePeriodCountsCalendarDays) {
  KV_Sign_Class* sign = Granted(30);
  EXPECT_EQ(sign->End_Date(), 20260330);
  win::Fix_Clock(1772362800 + 29 * 86400);  // the 30th
  EXPECT_TRUE(sign->Check_Authorisation());
  EXPECT_EQ(sign->Remaining_Days(), 1);
  win::Fix_Clock(1772362800 + 30 * 86400);  // the 31st
  EXPECT_FALSE(sign->Check_Authorisation());
  EXPECT_TRUE(sign->Code_Passed());
  EXPECT_FALSE(sign->Period_Passed());
  win::Fix_Clock(1772362800);
  KV_Sign_Class* one = Granted(1);
  EXPECT_EQ(one->Start_Date(), 20260301);
  EXPECT_EQ(one->End_Date(), 20260301);
  KV_Sign_Class* none = Granted(0);
  EXPECT_EQ(none->Filed_Code(), 0);
  EXPECT_FALSE(none->Check_Authorisation());
  // A start date after today does not grant, whatever the code.
  sign->Set_Filed(Sign_Check_Value(123456, 77, 42, 20260305, 20260330), 20260305, 20260330);
  EXPECT_FALSE(sign->Check_Authorisation());
  delete sign;
  delete one;
  delete none;
}

TEST_F(Sign_Entity, EditedDatesOrAnotherCodeFailAndAClearCodeGrantsUntilTheNextGrant) {
  KV_Sign_Class* sign = Granted(30);
  sign->Set_Filed(sign->Filed_Code(), 20260301, 20270330);  // the end date edited in the file
  EXPECT_FALSE(sign->Check_Authorisation());
  EXPECT_FALSE(sign->Code_Passed());
  sign->Set_Filed(123456, 20260301, 20270330);  // a clear code as older drawings file it
  EXPECT_TRUE(sign->Check_Authorisation());
  sign->Grant(*record_, 5, today_);
  EXPECT_GE(sign->Filed_Code(), kSmallest_Check_Value);
  EXPECT_TRUE(sign->Check_Authorisation());
  ASSERT_TRUE(record_->Change_Code(654321));  // a changed code fails at the next test
  EXPECT_FALSE(sign->Check_Authorisation());
  record_->Code = 0;  // no code needed: granted whatever the entity holds
  EXPECT_TRUE(sign->Check_Authorisation());
  delete sign;
}

TEST_F(Sign_Entity, DrawingFollowsTheDisplayAndHideSettings) {
  Add(Granted(30));
  auto unauthorised = new KV_Sign_Class(43, L"C", kSizes, kPoints);  // staff number not in the library
  EXPECT_FALSE(unauthorised->Check_Authorisation());                 // as placing a signature tests it
  const GcDbObjectId other = Add(unauthorised);

  std::vector<std::string> lines = Drawn();
  EXPECT_EQ(Count(lines, "fill evenodd"), 1);
  // One segment in three per loop: 4 segments give k = 0 and 3, in both loops.
  EXPECT_EQ(Figures(lines), 4);

  G_Sign_Hide_Unauthorised = 1;
  lines = Drawn();
  EXPECT_EQ(Count(lines, "fill evenodd"), 1);
  EXPECT_EQ(Count(lines, "stroke"), 0);

  G_Sign_Display = 0;
  lines = Drawn();
  EXPECT_EQ(Count(lines, "fill"), 0);
  EXPECT_EQ(Count(lines, "stroke"), 0);
  G_Sign_Display = 1;
  G_Sign_Hide_Unauthorised = 0;

  // A code changed in the library unauthorises at the next draw after the generation moved on; 0 grants all.
  ASSERT_TRUE(record_->Change_Code(111));
  ++G_Sign_Check_Generation;
  lines = Drawn();
  EXPECT_EQ(Count(lines, "fill"), 0);
  record_->Code = 0;
  ++G_Sign_Check_Generation;
  lines = Drawn();
  EXPECT_EQ(Count(lines, "fill evenodd"), 1);  // 43 has no record and stays broken
  (void)other;
}

TEST_F(Sign_Entity, TheFillLeavesTheHoleEmptyOnAPlottedSheet) {
  Add(Granted(30));
  auto unauthorised = new KV_Sign_Class(43, L"C", kSizes, kPoints);
  (void)unauthorised->transformBy(GcGeMatrix3d::translation(GcGeVector3d(20, 0, 0)));
  EXPECT_FALSE(unauthorised->Check_Authorisation());
  Add(unauthorised);
  G_Sign_Hide_Unauthorised = 1;
  const auto page = Plot(L"png", -5, -5, 35, 15, 200, 100, 72);
  EXPECT_TRUE(page.Dark_At(30, 30));    // inside the ring: (1, 1) of the drawing
  EXPECT_FALSE(page.Dark_At(50, 50));   // the hole at (5, 5)
  EXPECT_FALSE(page.Dark_At(130, 30));  // the unauthorised one is left off
}

}  // namespace
