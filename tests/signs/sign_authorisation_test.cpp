/*
 * Tests the granting of signature authorisations end to end, from the script that answers the
 * dialogs to the code and dates filed in the drawing. A typical test adds people to the global
 * library and signatures to a fresh drawing, runs the command through Run, then opens the
 * signatures again to read what was filed. Grants start from today, so the clock is fixed and
 * moved by hand. The library, the clock and the message transcript are shared by the process,
 * which is why the fixture resets them around each test.
 */
#include "signs/sign_authorisation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/neighbour_services.h"
#include "foundations/drawing_helper.h"
#include "frames/frame_drawing.h"
#include "gcad/db/gcdb_symtab.h"
#include "signs/dlg_psd.h"
#include "signs/sign_check_values.h"
#include "signs/sign_dates.h"
#include "signs/sign_entities.h"
#include "signs/sign_libraries.h"
#include "support/host_session.h"
#include "support/script.h"
#include "win/clock.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace {

using frames_test::Append;
using frames_test::Model;

// A single loop of four points; the last point repeats the first, so the outline is a closed
// triangle.
const std::vector<int> kSizes = {4};
const std::vector<GcGePoint3d> kPoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}};

// Looks for a message box by its caption and the start of its text. The transcript keeps growing
// during a test, so a hit may come from any earlier Run in the same test.
bool Told(const std::wstring& text, const std::wstring& caption) {
  return win::Transcript_Text().find(L"[消息框 " + caption + L"] " + text) != std::wstring::npos;
}

// The rows a Dlg_SignCer shows, read as it closes.
class Listing_SignCer : public Dlg_SignCer {
 public:
  using Dlg_SignCer::Dlg_SignCer;
  std::vector<std::vector<std::wstring>> rows;

 protected:
  // The rows are copied before the base class closes the dialog, because the list control goes
  // away with its window.
  void OnOK() override {
    for (int r = 0; r < List.GetItemCount(); ++r) {
      rows.emplace_back();
      for (int c = 0; c < 4; ++c) rows.back().push_back(List.GetItemText(r, c).Str());
    }
    Dlg_SignCer::OnOK();
  }
};

// Whether the old code could be typed, read as the dialog closes.
class Probing_Psd : public Dlg_Psd {
 public:
  using Dlg_Psd::Dlg_Psd;
  bool old_code_asked = true;

 protected:
  void OnOK() override {
    // This must be read before the base call for the same reason: the edit control has to exist
    // still.
    old_code_asked = GetDlgItem(916)->IsWindowEnabled() != FALSE;
    Dlg_Psd::OnOK();
  }
};

class Sign_Authorisation : public ::testing::Test {
 protected:
  void SetUp() override {
    Register_Sign_Classes();
    frames_test::New_Drawing();
    G_Sign_Library.Clear();
    // Today is 1 March 2026 at 10:00 local time unless a test moves the clock; the expected dates
    // below count from it.
    Fix_Local(2026, 3, 1, 10);
    win::Transcript_Clear();
  }
  void TearDown() override {
    frames_test::End_Drawing();
    G_Sign_Library.Clear();
    win::Free_Clock();
  }
  static void Fix_Local(int y, int m, int d, int hour, int minute = 0) {
    win::Fix_Clock(win::Local_Time(y, m, d, hour, minute, 0));
  }
  // Adds a record to the global library and returns a pointer for convenience; the pointer is good
  // only until the library is cleared. Code 0 makes a person who needs no authorisation.
  KV_Sign* Person(int staff, const wchar_t* name, int code) {
    auto* r = new KV_Sign();
    r->Staff_Number = staff;
    r->Name = name;
    EXPECT_TRUE(r->Change_Code(code));
    G_Sign_Library.Records.Add(r);
    return r;
  }
  // Without an owner the signature goes into model space; passing a block record's id places it in
  // that block definition.
  GcDbObjectId Sign(int staff, const wchar_t* name, GcDbObjectId owner = GcDbObjectId()) {
    return Append(owner.isNull() ? Model() : owner, new KV_Sign_Class(staff, name, kSizes, kPoints));
  }
  struct Filed {
    int code, start, end;
    bool operator==(const Filed&) const = default;
  };
  // Copies the filed values and closes the object at once, since an object left open for reading
  // would block the command's later open for writing.
  static Filed Read(GcDbObjectId id) {
    KV_Sign_Class* sign = nullptr;
    EXPECT_EQ(gcdbOpenObject(sign, id, GcDb::kForRead), Gcad::eOk);
    const Filed f{sign->Filed_Code(), sign->Start_Date(), sign->End_Date()};
    sign->close();
    return f;
  }
  // The script is queued first because the command's dialogs run modally inside the call. A step
  // that could not be carried out shows up afterwards as a script failure.
  static void Run(const std::wstring& script) {
    test_support::Script(script);
    Authorise_Signatures();
    EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
  }
  test_support::Host_Session host;
};

TEST_F(Sign_Authorisation, ADrawingWithoutSignaturesHasNothingToAuthorise) {
  // One message box is all the script answers: with no signatures the command ends before showing
  // its list.
  Run(L"@answer ok\n");
  EXPECT_TRUE(Told(L"无签名需要授权 !", L"Kovrin签名授权"));
  EXPECT_FALSE(Has_Unauthorised_Signatures());
}

TEST_F(Sign_Authorisation, ThePeopleAreListedByGroup) {
  Person(1, L"Zhang", 123);
  Person(2, L"Free", 0);
  Sign(3, L"Stranger");
  Sign(1, L"Zhang");
  Sign(2, L"Free");
  Sign(1, L"Zhang");
  Sign_Collection found;
  ASSERT_TRUE(Collect_Signatures(found));
  EXPECT_EQ(found.Ids.size(), 4u);
  // Four signatures give three people, since a staff number is listed once, in the order first
  // met: 3, then 1, then 2.
  EXPECT_EQ(found.Staff_Numbers, (std::vector<int>{3, 1, 2}));
  EXPECT_TRUE(Has_Unauthorised_Signatures());

  Listing_SignCer dialog;
  // The caller sorts people into these three groups before DoModal. The row numbers run on across
  // the groups, and the groups appear in this order whatever the order in the drawing.
  dialog.To_Authorise = {G_Sign_Library.Find_By_Number(1)};
  dialog.No_Code = {G_Sign_Library.Find_By_Number(2)};
  dialog.Missing_Names = {L"Stranger"};
  test_support::Script(L"@click 1\n");
  dialog.DoModal();
  const std::vector<std::vector<std::wstring>> rows = {{L" 1", L"Zhang", L"---", L"未授权"},
                                                       {L" 2", L"Free", L"无需授权", L""},
                                                       {L" 3", L"Stranger", L"签名库中不存在", L""}};
  EXPECT_EQ(dialog.rows, rows);
}

TEST_F(Sign_Authorisation, ErasedSignaturesAndThoseAmongOtherEntitiesAreFoundAsTheyStand) {
  Person(1, L"Zhang", 123456);
  Append(Model(), new GcDbLine(GcGePoint3d(0, 0, 0), GcGePoint3d(10, 0, 0)));
  const GcDbObjectId a = Sign(1, L"Zhang");
  Append(Model(), new GcDbLine(GcGePoint3d(0, 5, 0), GcGePoint3d(10, 5, 0)));
  EXPECT_TRUE(Has_Unauthorised_Signatures());
  GcDbObject* sign = nullptr;
  ASSERT_EQ(gcdbOpenObject(sign, a, GcDb::kForWrite), Gcad::eOk);
  // Erasing needs the object open for writing. The id stays behind in the drawing, so the search
  // has to pass over erased entries, as the next checks confirm.
  ASSERT_EQ(sign->erase(), Gcad::eOk);
  sign->close();
  EXPECT_FALSE(Has_Unauthorised_Signatures());
  Sign_Collection found;
  EXPECT_FALSE(Collect_Signatures(found));
  const GcDbObjectId b = Sign(1, L"Zhang");
  EXPECT_TRUE(Has_Unauthorised_Signatures());
  // The same collection is used again after the failed search; it must end up with just the new
  // signature's id.
  ASSERT_TRUE(Collect_Signatures(found));
  EXPECT_EQ(found.Ids, GcDbObjectIdArray{b});
}

TEST_F(Sign_Authorisation, ThirtyDaysGrantedWithTheRightCodeRunFromToday) {
  Person(1, L"Zhang", 123456);
  const GcDbObjectId a = Sign(1, L"Zhang");
  const GcDbObjectId b = Sign(1, L"Zhang");
  EXPECT_TRUE(Has_Unauthorised_Signatures());
  const int generation = G_Sign_Check_Generation;
  // The pick on the first row opens the code dialog, where 264 takes the code and 265 the number
  // of days. The first click on 1 confirms that dialog and the second closes the list.
  Run(L"@pick 1164 0 3\n@set 264 123456\n@set 265 30\n@click 1\n@click 1\n");
  // Two signatures were granted, yet the generation moves by one: it counts runs that changed
  // something, not entities.
  EXPECT_EQ(G_Sign_Check_Generation, generation + 1);
  for (GcDbObjectId id : {a, b}) {
    const Filed f = Read(id);
    EXPECT_EQ(f.start, 20260301);
    // The first day counts, so 30 days from 1 March end on the 30th, which is 29 days later.
    EXPECT_EQ(f.end, 20260330);
    // A value in this range is a check value, so the clear code 123456 was not what got filed.
    EXPECT_GE(f.code, kSmallest_Check_Value);
  }
  EXPECT_FALSE(Has_Unauthorised_Signatures());
  // The first day after the period: the grant held through the 30th and is gone on the 31st.
  Fix_Local(2026, 3, 31, 10);
  EXPECT_TRUE(Has_Unauthorised_Signatures());
}

TEST_F(Sign_Authorisation, ZeroDaysClearAndOneDayIsToday) {
  Person(1, L"Zhang", 123456);
  const GcDbObjectId a = Sign(1, L"Zhang");
  Run(L"@pick 1164 0 3\n@set 264 123456\n@set 265 1\n@click 1\n@click 1\n");
  EXPECT_EQ(Read(a).start, 20260301);
  EXPECT_EQ(Read(a).end, 20260301);
  // Zero days withdraws the grant made just above: code and both dates go back to 0, and the
  // signature counts as unauthorised again.
  Run(L"@pick 1164 0 3\n@set 264 123456\n@set 265 0\n@click 1\n@click 1\n");
  EXPECT_EQ(Read(a), (Filed{0, 0, 0}));
  EXPECT_TRUE(Has_Unauthorised_Signatures());
}

TEST_F(Sign_Authorisation, AWrongCodeIsRefusedAndNothingIsWritten) {
  Person(1, L"Zhang", 123456);
  const GcDbObjectId a = Sign(1, L"Zhang");
  const Filed before = Read(a);
  // The code is off by one. After the message is answered the code dialog is still open, so 2
  // cancels it and 1 then closes the list.
  Run(L"@pick 1164 0 3\n@set 264 123455\n@click 1\n@answer ok\n@click 2\n@click 1\n");
  EXPECT_TRUE(Told(L"输入的授权码有误!", L"签名授权"));
  EXPECT_EQ(Read(a), before);
}

TEST_F(Sign_Authorisation, APersonGrantedAloneLeavesTheOthersAsTheyWere) {
  Person(1, L"Alpha", 111);
  Person(2, L"Beta", 222);
  Person(3, L"Gamma", 333);
  const GcDbObjectId alpha = Sign(1, L"Alpha");
  const GcDbObjectId beta = Sign(2, L"Beta");
  const GcDbObjectId gamma = Sign(3, L"Gamma");
  // Beta holds ten days; Gamma an authorisation that ended (shown "---").
  {
    KV_Sign_Class* sign = nullptr;
    ASSERT_EQ(gcdbOpenObject(sign, beta, GcDb::kForWrite), Gcad::eOk);
    // Ten days from 25 February run to 6 March, so Beta is authorised today. Gamma's two days from
    // 1 February ended on the 2nd.
    sign->Grant(*G_Sign_Library.Find_By_Number(2), 10, 20260225);
    sign->close();
    ASSERT_EQ(gcdbOpenObject(sign, gamma, GcDb::kForWrite), Gcad::eOk);
    sign->Grant(*G_Sign_Library.Find_By_Number(3), 2, 20260201);
    sign->close();
  }
  const Filed beta_before = Read(beta), gamma_before = Read(gamma);
  // Row 0 is Alpha, and five days from 1 March end on the 5th. Comparing the others' whole filed
  // state shows that neither a running nor an ended grant was touched.
  Run(L"@pick 1164 0 3\n@set 264 111\n@set 265 5\n@click 1\n@click 1\n");
  EXPECT_EQ(Read(alpha).end, 20260305);
  EXPECT_EQ(Read(beta), beta_before);
  EXPECT_EQ(Read(gamma), gamma_before);
}

TEST_F(Sign_Authorisation, SignaturesInBlockDefinitionsAreAuthorisedAndALockedLayerIsReported) {
  Person(1, L"Zhang", 123456);
  GcDbBlockTable* blocks = nullptr;
  ASSERT_EQ(gcdbCurDwg()->getBlockTable(blocks, GcDb::kForWrite), Gcad::eOk);
  auto* record = new GcDbBlockTableRecord();
  (void)record->setName(L"SIGNED");
  ASSERT_EQ(blocks->add(record), Gcad::eOk);
  // The id is taken after the record has joined the block table, since it has none before that.
  const GcDbObjectId block = record->objectId();
  record->close();
  blocks->close();
  // No insert refers to this block, so finding the signature shows that the search goes through
  // block definitions and not just model space.
  const GcDbObjectId inside = Sign(1, L"Zhang", block);

  GcDbLayerTable* layers = nullptr;
  ASSERT_EQ(gcdbCurDwg()->getLayerTable(layers, GcDb::kForWrite), Gcad::eOk);
  // The layer must exist before setLayer can name it, so it is created and closed ahead of the
  // signature.
  auto* locked = new GcDbLayerTableRecord();
  (void)locked->setName(L"KV_Sign");
  locked->setIsLocked(true);
  ASSERT_EQ(layers->add(locked), Gcad::eOk);
  locked->close();
  layers->close();
  auto* on_locked = new KV_Sign_Class(1, L"Zhang", kSizes, kPoints);
  (void)on_locked->setLayer(L"KV_Sign");
  const GcDbObjectId refused = Append(Model(), on_locked);

  // The extra answer at the end is for the locked-layer warning, which comes after the dialogs
  // have closed.
  Run(L"@pick 1164 0 3\n@set 264 123456\n@set 265 30\n@click 1\n@click 1\n@answer ok\n");
  EXPECT_EQ(Read(inside).end, 20260330);
  // A signature that has not been granted holds -1 as its end date, so this one was left unwritten
  // while the one in the block was granted.
  EXPECT_EQ(Read(refused).end, -1);
  EXPECT_TRUE(Told(L"有签名在锁定层上，可能会造成授权失败 !", L"Kovrin签名授权"));
}

// A time zone for the process while it lives; the one before comes back after.
class Time_Zone {
 public:
  explicit Time_Zone(const char* zone) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    // The text is copied because setenv may overwrite or free the storage getenv pointed to.
    if (had_) old_ = old;
    setenv("TZ", zone, 1);
    // The C library keeps its own reading of TZ; tzset makes it take up the new value.
    tzset();
  }
  ~Time_Zone() {
    // A variable that was absent is removed again and not set to empty, because the two can mean
    // different zones.
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

TEST_F(Sign_Authorisation, DatesStayRightAcrossADaylightSavingChange) {
  // Central European rules: summer time from the last Sunday in March to the last Sunday in
  // October, which in 2026 are the 29th and the 25th.
  const Time_Zone central_europe("CET-1CEST,M3.5.0,M10.5.0/3");
  Person(1, L"Zhang", 123456);
  const GcDbObjectId a = Sign(1, L"Zhang");
  // Granted just after midnight before the autumn change: the end is 29 calendar days on.
  Fix_Local(2026, 10, 20, 0, 30);
  Run(L"@pick 1164 0 3\n@set 264 123456\n@set 265 30\n@click 1\n@click 1\n");
  // Adding 29 times 86400 seconds to 00:30 on 20 October would land at 23:30 on 17 November,
  // because the change adds an hour. Counting on the calendar gives the 18th.
  EXPECT_EQ(Read(a).end, 20261118);
  // Late in the evening before the spring change, three calendar days remain to the 30th.
  KV_Sign_Class* sign = nullptr;
  ASSERT_EQ(gcdbOpenObject(sign, a, GcDb::kForWrite), Gcad::eOk);
  sign->Grant(*G_Sign_Library.Find_By_Number(1), 3, 20260328);
  Fix_Local(2026, 3, 28, 23, 30);
  EXPECT_TRUE(sign->Check_Authorisation());
  // 29 March has 23 hours, so just 47.5 hours remain until the end of the 30th. Dividing hours by
  // 24 would come out short; counting the 28th, 29th and 30th gives 3.
  EXPECT_EQ(sign->Remaining_Days(), 3);
  sign->close();
}

TEST_F(Sign_Authorisation, ChangingARecordsCodeAsksTheOldCodeAndChecksTheRange) {
  KV_Sign free_record;
  test_support::Script(L"@set 918 5\n@click 1\n");
  Probing_Psd first(free_record);
  EXPECT_EQ(first.DoModal(), IDOK);
  // A record with code 0 has no old code to prove, so field 916 is disabled and the new code alone
  // is enough.
  EXPECT_FALSE(first.old_code_asked);
  EXPECT_EQ(free_record.Code, 5);

  KV_Sign record;
  record.Code = 123;
  record.Reserved[0] = 9;
  // Four tries in one dialog: a wrong old code, then -1 and 1000000 just outside the range, then
  // 0, which is accepted. The right old code, once typed, stays in its field for the later tries.
  test_support::Script(
      L"@set 916 124\n@set 918 7\n@click 1\n@answer ok\n"
      L"@set 916 123\n@set 918 -1\n@click 1\n@answer ok\n"
      L"@set 918 1000000\n@click 1\n@answer ok\n"
      L"@set 918 0\n@click 1\n");
  Dlg_Psd dialog(record);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
  EXPECT_TRUE(Told(L"原始授权码有误 !", L"Kovrin"));
  EXPECT_TRUE(Told(L"授权码超出范围 !\n\n授权码范围: 0 - 999999\n\n输入 0 表示无需授权", L"Kovrin"));
  EXPECT_EQ(record.Code, 0);
  // Removing the code leaves the salt alone; setting a new non-zero code, as below, replaces it.
  EXPECT_EQ(record.Reserved[0], 9);

  record.Code = 123;
  test_support::Script(L"@set 916 123\n@set 918 456\n@click 1\n");
  Dlg_Psd again(record);
  EXPECT_EQ(again.DoModal(), IDOK);
  EXPECT_EQ(record.Code, 456);
  EXPECT_NE(record.Reserved[0], 9);  // a new salt (the chance of drawing 9 again is one in four billion)
}

}  // namespace
