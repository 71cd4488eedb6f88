/*
 * Checks how a signature library goes to and from its text file: loading, saving in name order,
 * merging, recovery from damaged bytes, and the arithmetic that disguises codes. The file tests
 * put raw bytes at one path, load them through Sign_Library and compare the records held, or save
 * a library and read it back with a second one. Questions and error boxes are answered by a script
 * that has to be set before the call that raises them. The tests at the end work on a single
 * record in memory and need no file.
 */
#include "signs/sign_libraries.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/text_tokens.h"
#include "support/damaged_files.h"
#include "support/host_session.h"
#include "support/script.h"
#include "support/temp_folder.h"
#include "win/clock.h"
#include "win/transcript.h"
#include "win/vfs.h"
#include "win/win_registry.h"

namespace {

const wchar_t* kPath = L"C:\\Sign.kvlib1";

// The library is given the Windows path, while the helpers that read and write raw bytes need the
// host's name for the same file.
std::string Host_Path() { return win::To_Host_Path(kPath); }

KV_Sign* Record(int staff, const wchar_t* name, int code = 0) {
  auto* r = new KV_Sign();
  r->Staff_Number = staff;
  r->Name = name;
  r->Code = code;
  // The x of 1.23456789 has more digits than the file keeps, so a round trip gives 1.23457.
  r->Outlines.Add(MyShape::From_Points(1, {{0, 0, 0}, {1.23456789, -2, 0}, {0, 0, 0}}));
  return r;
}

// Splits with the library's own reader, so that a search compares whole tokens and does not find
// 777 inside a longer number.
std::vector<std::string> Tokens(const std::string& bytes) {
  std::vector<std::string> out;
  Token_Reader in(bytes);
  std::string t;
  while (in.Next_Token(t)) out.push_back(t);
  return out;
}

class Sign_File : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse, so the session is there for the
  // whole life of the library.
  test_support::Host_Session host;
  Sign_Library library;
};

// Behind the count of 1, the record reads: one outline of kind 1 with 2 points, width 2, height 3,
// staff number 42, then the name.
TEST_F(Sign_File, AHandWrittenFileLoadsItsRecord) {
  test_support::Write_File(Host_Path(),
                           "20260808\n0\n1\n20260808\n1\n20260808\n1\n2\n0   0\n1.5   -1\n2\n3\n42\nZhang*?*San\n0\n"
                           "0\n0\n0\n1\n");
  ASSERT_TRUE(library.Load(kPath, false));
  ASSERT_EQ(library.Records.GetSize(), 1);
  const KV_Sign& r = *library.Records[0];
  EXPECT_EQ(r.Staff_Number, 42);
  // White space separates tokens, so a space inside a name stands in the file as *?*.
  EXPECT_EQ(r.Name, CString(L"Zhang San"));
  ASSERT_EQ(r.Outlines.GetSize(), 1);
  EXPECT_EQ(r.Outlines[0]->Kind, 1);
  EXPECT_EQ(r.Outlines[0]->Xs, (std::vector<double>{0, 1.5}));
  EXPECT_EQ(r.Outlines[0]->Ys, (std::vector<double>{0, -1}));
  EXPECT_EQ(r.Width, 2);
  EXPECT_EQ(r.Height, 3);
  EXPECT_EQ(r.Code, 0);
  EXPECT_EQ(r.Enabled, 1);
}

TEST_F(Sign_File, SaveAndLoadGiveTheRecordsSortedByName) {
  library.Library_Code = 777;
  library.Records.Add(Record(2, L"Zhou Wu", 123456));
  library.Records.Add(Record(1, L"", 0));
  library.Records.Add(Record(3, L"Li Si", 999999));
  // One negative and one positive value in different slots show that both sign and position
  // survive. This record is the first one added but comes back as the last, since Zhou Wu sorts
  // behind the empty name and Li Si.
  library.Records[0]->Reserved[0] = -5;
  library.Records[0]->Reserved[2] = 9;
  library.Records[2]->Enabled = 0;
  ASSERT_TRUE(library.Save(kPath));

  Sign_Library back;
  ASSERT_TRUE(back.Load(kPath, false));
  ASSERT_EQ(back.Records.GetSize(), 3);
  EXPECT_EQ(back.Library_Code, 777);
  EXPECT_EQ(back.Records[0]->Name, CString(L""));
  EXPECT_EQ(back.Records[1]->Name, CString(L"Li Si"));
  EXPECT_EQ(back.Records[2]->Name, CString(L"Zhou Wu"));
  EXPECT_EQ(back.Records[1]->Code, 999999);
  EXPECT_EQ(back.Records[1]->Enabled, 0);
  EXPECT_EQ(back.Records[2]->Code, 123456);
  EXPECT_EQ(back.Records[2]->Reserved[0], -5);
  EXPECT_EQ(back.Records[2]->Reserved[2], 9);
  EXPECT_EQ(back.Records[0]->Code, 0);
  EXPECT_EQ(back.Records[2]->Outlines[0]->Xs[1], 1.23457);

  // Codes never stand in the file as themselves; 0 does.
  const std::string bytes = test_support::Read_File(Host_Path());
  const auto tokens = Tokens(bytes);
  for (const char* code : {"123456", "999999", "777"})
    EXPECT_EQ(std::count(tokens.begin(), tokens.end(), std::string(code)), 0) << code;
  // An empty name needs a token of its own, <><, or the tokens behind it would move up by one. The
  // token after the name is the code.
  const auto empty_name = std::find(tokens.begin(), tokens.end(), std::string("<><"));
  ASSERT_NE(empty_name, tokens.end());
  EXPECT_EQ(*(empty_name + 1), "0");
}

TEST(Sign_Codes, DecodeInvertsEncodeWithinSignedThirtyTwoBits) {
  // The second key has the largest factor that fits: 999999 * 2147 + 1 = 2146997854, while a
  // factor of 2148 would pass INT_MAX. The third lands on INT_MAX exactly at code 999999.
  for (const Sign_Code_Key& key :
       {Built_In_Sign_Code_Key(), Sign_Code_Key{2147, 1}, Sign_Code_Key{2, 2147483647 - 2 * 999999}}) {
    EXPECT_EQ(Encode_Code(0, key), 0);
    for (int c = 1; c <= 999999; ++c) {
      // Computed in 64 bits, so a key that is too large shows up as a failed comparison and not as
      // an overflow.
      const long long wide = static_cast<long long>(c) * key.Factor + key.Offset;
      ASSERT_LE(wide, INT_MAX) << c;
      ASSERT_NE(Encode_Code(c, key), c);
      ASSERT_EQ(Decode_Code(Encode_Code(c, key), key), c) << c;
    }
  }
}

TEST_F(Sign_File, TheKeyComesFromTheRegistryAndAnUnusableOneIsIgnored) {
  // Encode_Code with one argument uses the key last loaded, so the new values count only after the
  // reload.
  const auto set = [](DWORD factor, DWORD offset) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Kovrin\\BatchPlot", 0, nullptr, 0, KEY_WRITE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, L"Sign_Code_Factor", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&factor), sizeof factor);
    RegSetValueExW(key, L"Sign_Code_Offset", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&offset), sizeof offset);
    RegCloseKey(key);
    Reload_Sign_Code_Key();
  };
  set(1000, 7);
  // 5 * 1000 + 7 = 5007.
  EXPECT_EQ(Encode_Code(5), 5007);
  set(1, 7);  // a factor of 1 would file some codes as themselves
  EXPECT_EQ(Encode_Code(5), Encode_Code(5, Built_In_Sign_Code_Key()));
  set(3000, 7);  // 999999 would leave 32 bits
  EXPECT_EQ(Encode_Code(5), Encode_Code(5, Built_In_Sign_Code_Key()));
  // Deletes the values and loads the key again, so that no later test encodes with what was set
  // here.
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Kovrin");
  Reload_Sign_Code_Key();
}

// A record of one unit-square outline, its tokens as the writer puts them.
std::string Record_Text(const std::string& staff, const std::string& name, const std::string& outlines = "1",
                        const std::string& points = "5", const std::string& x = "-0.5",
                        const std::string& width = "1") {
  // Each argument replaces one token and leaves the rest alone. The points argument changes only
  // the stated count, as five points are always written: with 4 the fifth point is taken for width
  // and height, with 6 the width and height are taken for a point, and the tokens behind are out
  // of step.
  return "20260808\n" + outlines + "\n20260808\n1\n" + points + "\n" + x +
         "   -0.5\n0.5   -0.5\n0.5   0.5\n-0.5   0.5\n-0.5   -0.5\n" + width + "\n1\n" + staff + "\n" + name +
         "\n0\n0\n0\n0\n1\n";
}

std::vector<std::wstring> Names(const Sign_Library& library) {
  std::vector<std::wstring> names;
  for (const KV_Sign* r : library.Records) names.push_back(r->Name.Str());
  return names;
}

// Load returns true for each case, damaged or not; what differs is which names are kept and
// whether the user is told.
TEST_F(Sign_File, EveryReadableRecordIsKeptAndADamagedFileIsKeptAsBadAndNamedOnce) {
  const std::string a = Record_Text("41", "Alpha"), c = Record_Text("43", "Gamma");
  const auto file = [](const std::string& count, const std::string& records) {
    // The count is passed apart from the records, so that a case can state one that does not match
    // them.
    return "20260808\n0\n" + count + "\n" + records;
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::wstring> kept;
    bool damaged;
  };
  // A damaged record costs only itself, and reading picks up at the next one. The stated count
  // does not limit what is read: two records come back under -1, 0, 1, 2001 and nan alike. A stray
  // token is charged to the record before it when another follows, so x between Alpha and Gamma
  // loses Alpha, but x at the very end loses none.
  const Case cases[] = {
      {"whole", file("3", a + Record_Text("42", "Beta") + c), {L"Alpha", L"Beta", L"Gamma"}, false},
      {"an empty library", file("0", ""), {}, false},
      {"nan for a staff number", file("3", a + Record_Text("nan", "Beta") + c), {L"Alpha", L"Gamma"}, true},
      {"nan for a point", file("3", a + Record_Text("42", "Beta", "1", "5", "nan") + c), {L"Alpha", L"Gamma"}, true},
      {"nan for the width",
       file("3", a + Record_Text("42", "Beta", "1", "5", "-0.5", "nan") + c),
       {L"Alpha", L"Gamma"},
       true},
      {"nan for the outline count", file("3", a + Record_Text("42", "Beta", "nan") + c), {L"Alpha", L"Gamma"}, true},
      {"a point count one short", file("3", a + Record_Text("42", "Beta", "1", "4") + c), {L"Alpha", L"Gamma"}, true},
      {"a point count one over", file("3", a + Record_Text("42", "Beta", "1", "6") + c), {L"Alpha", L"Gamma"}, true},
      {"a bad first record", file("2", Record_Text("x", "Beta") + c), {L"Gamma"}, true},
      {"a bad last record", file("2", a + Record_Text("42", "Beta", "1", "9")), {L"Alpha"}, true},
      {"count -1", file("-1", a + c), {L"Alpha", L"Gamma"}, true},
      {"count 0", file("0", a + c), {L"Alpha", L"Gamma"}, true},
      {"count 1", file("1", a + c), {L"Alpha", L"Gamma"}, true},
      {"count 2001", file("2001", a + c), {L"Alpha", L"Gamma"}, true},
      {"count 2147483647", file("2147483647", a + c), {L"Alpha", L"Gamma"}, true},
      {"count nan", file("nan", a + c), {L"Alpha", L"Gamma"}, true},
      {"a staff number twice", file("2", a + Record_Text("41", "Again")), {L"Alpha"}, true},
      {"tokens added at the end", file("2", a + c + "x\n"), {L"Alpha", L"Gamma"}, true},
      {"tokens added in the middle", file("2", a + "x\n" + c), {L"Gamma"}, true},
  };
  for (const Case& k : cases) {
    test_support::Put_Damaged_File(kPath, k.bytes);
    // One library serves all cases; loading with false replaces the records of the case before, or
    // the names would pile up.
    ASSERT_TRUE(library.Load(kPath, false)) << k.what;
    EXPECT_EQ(Names(library), k.kept) << k.what;
    test_support::Expect_Damage_Told(kPath, k.bytes, k.damaged, k.what);
  }
  // The records kept come back whole from the file written again.
  test_support::Write_File(Host_Path(), file("3", a + Record_Text("nan", "Beta") + c));
  ASSERT_TRUE(library.Load(kPath, false));
  ASSERT_TRUE(library.Save(kPath));
  // Drops what was told about the damaged file, so the search below sees only the messages of the
  // second load.
  win::Transcript_Clear();
  Sign_Library back;
  ASSERT_TRUE(back.Load(kPath, false));
  EXPECT_EQ(Names(back), (std::vector<std::wstring>{L"Alpha", L"Gamma"}));
  EXPECT_EQ(win::Transcript_Text().find(L"已损坏"), std::wstring::npos);
}

// Both records are readable and share number 42; the later one is left out and the load still
// succeeds.
TEST_F(Sign_File, TheFirstRecordOfAStaffNumberWins) {
  test_support::Write_File(Host_Path(),
                           "20260808\n0\n2\n20260808\n0\n1\n1\n42\nFirst\n0\n0\n0\n0\n1\n"
                           "20260808\n0\n1\n1\n42\nSecond\n0\n0\n0\n0\n1\n");
  ASSERT_TRUE(library.Load(kPath, false));
  ASSERT_EQ(library.Records.GetSize(), 1);
  EXPECT_EQ(library.Records[0]->Name, CString(L"First"));
}

// Yes keeps the held records 1 and 3 in place and appends only number 2 from the file, giving 1,
// 3, 2. No drops the held ones and leaves the file's two in file order.
TEST_F(Sign_File, MergeAsksWhetherToKeepTheRecordsHeld) {
  Sign_Library file;
  file.Records.Add(Record(1, L"Old One Again"));
  file.Records.Add(Record(2, L"New Two"));
  ASSERT_TRUE(file.Save(kPath));
  struct Case {
    const wchar_t* answer;
    std::vector<int> staff;
  };
  // The file holds its records by name: "New Two" before "Old One Again".
  for (const Case& c : {Case{L"no", {2, 1}}, Case{L"yes", {1, 3, 2}}}) {
    library.Clear();
    library.Records.Add(Record(1, L"Old One"));
    library.Records.Add(Record(3, L"Old Three"));
    test_support::Script(std::wstring(L"@answer ") + c.answer + L"\n");
    ASSERT_TRUE(library.Load(kPath, true));
    std::vector<int> staff;
    for (const KV_Sign* r : library.Records) staff.push_back(r->Staff_Number);
    EXPECT_EQ(staff, c.staff) << win::Wide_To_Utf8(c.answer);
    if (std::wstring(c.answer) == L"yes") {
      // Number 1 is in both libraries, so only the name tells which of the two was kept.
      EXPECT_EQ(library.Records[0]->Name, CString(L"Old One"));
    }
  }
}

TEST_F(Sign_File, TwoSavesWithinOneSecondBothSucceedAndAFailedWriteKeepsTheOldFile) {
  // With the clock standing still, both saves fall in the same second, whatever the speed of the
  // machine.
  win::Fix_Clock(1774000000);
  library.Records.Add(Record(1, L"A"));
  ASSERT_TRUE(library.Save(kPath));
  library.Records.Add(Record(2, L"B"));
  EXPECT_TRUE(library.Save(kPath));
  const std::string saved = test_support::Read_File(Host_Path());
  Sign_Library back;
  ASSERT_TRUE(back.Load(kPath, false));
  EXPECT_EQ(back.Records.GetSize(), 2);

  library.Records.Add(Record(3, L"C"));
  // The failed save raises a message box, which needs its answer waiting before Save is called.
  test_support::Script(L"@answer ok\n");
  // Armed directly before the save, so that no earlier write uses up the fault.
  win::Fail_Next(win::Fault::Write);
  EXPECT_FALSE(library.Save(kPath));
  EXPECT_NE(win::Transcript_Text().find(L"写入操作有误"), std::wstring::npos);
  EXPECT_EQ(test_support::Read_File(Host_Path()), saved);
  win::Free_Clock();
}

TEST_F(Sign_File, DamagedFilesLoadWithoutCrashOrHang) {
  // Ends after the outline's kind, so the next token a case adds is the point count.
  const std::string record_head = "20260808\n0\n1\n20260808\n1\n20260808\n1\n";
  const std::string big_name(600, 'N');
  const std::string cases[] = {
      record_head + "1000000000\n0   0\n",                                         // a billion points
      "20260808\n0\n1\n20260808\n2000000000\n",                                    // outlines
      record_head + "2\n0   0\n1   1\n2\n3\n42\n",                                 // cut after the staff
      "20260808\n0\n1\n20260808\n1\n20260808\nx\n\x01\xff\n",                      // garbled
      "20260808\n0\n1\n20260808\n0\n2\n3\n42\n" + big_name + "\n0\n0\n0\n0\n1\n",  // 600-byte name
      "",
  };
  for (const std::string& bytes : cases) {
    test_support::Write_File(Host_Path(), bytes);
    (void)library.Load(kPath, false);
    // The return value may go either way here. No case announces more than one record, so more
    // than one would be an invention of the reader.
    EXPECT_LE(library.Records.GetSize(), 1);
  }
  // The over-long name is refused, the record after it read in step.
  ASSERT_EQ(library.Records.GetSize(), 0);
  // The last case was the empty file and left no records, so the one found below can only come
  // from this load.
  test_support::Write_File(Host_Path(), "20260808\n0\n1\n20260808\n0\n2\n3\n42\n" + big_name + "\n0\n0\n0\n0\n1\n");
  ASSERT_TRUE(library.Load(kPath, false));
  ASSERT_EQ(library.Records.GetSize(), 1);
  EXPECT_EQ(library.Records[0]->Name, CString(L""));
  // The enabled flag is the last token and has zeros before it: a reader one token behind would
  // find 0 here.
  EXPECT_EQ(library.Records[0]->Enabled, 1);
}

// Kind 1 gives the size 4 and kind 0, a hole, gives -3; the closing point counts in both. The
// empty outline adds neither a size nor points, which leaves 4 + 3 = 7, and each z of 5 becomes 0.
TEST(Sign_Records, ToLoopsGivesHolesNegativeSizesAndSkipsEmptyOutlines) {
  KV_Sign r;
  r.Outlines.Add(MyShape::From_Points(1, {{0, 0, 5}, {4, 0, 5}, {4, 4, 5}, {0, 0, 5}}));
  r.Outlines.Add(new MyShape());
  r.Outlines.Add(MyShape::From_Points(0, {{1, 1, 0}, {2, 1, 0}, {1, 1, 0}}));
  std::vector<int> sizes;
  std::vector<GcGePoint3d> points;
  r.To_Loops(sizes, points);
  EXPECT_EQ(sizes, (std::vector<int>{4, -3}));
  ASSERT_EQ(points.size(), 7u);
  EXPECT_EQ(points[1], GcGePoint3d(4, 0, 0));
}

TEST(Sign_Records, ANewNonZeroCodeDrawsANewSalt) {
  KV_Sign r;
  ASSERT_TRUE(r.Change_Code(123));
  const int first = r.Reserved[0];
  ASSERT_TRUE(r.Change_Code(123));
  EXPECT_EQ(r.Reserved[0], first);  // the same code keeps its salt
  int changed = 0;
  for (int code : {124, 125, 126}) {
    const int before = r.Reserved[0];
    ASSERT_TRUE(r.Change_Code(code));
    // A random salt may repeat by chance, so one repeat in the three draws is let pass.
    changed += r.Reserved[0] != before;
  }
  EXPECT_GE(changed, 2);  // 32 random bits repeat once in billions
  ASSERT_TRUE(r.Change_Code(0));
  EXPECT_EQ(r.Code, 0);
}

}  // namespace
