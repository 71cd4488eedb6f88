/*
 * Checks how a stamp library is written to its file, read back, merged with another and recovered
 * from damage. Small helpers build the expected bytes field by field, without the library's own
 * writer, and the tests either compare them with what Save produced or hand them to Load, often
 * with one field made wrong. Loading without merging replaces what the library held, so one
 * library object can serve a whole table of cases. Damage is not a failure of Load: it still
 * succeeds, keeps the records it can read and reports the file in the transcript.
 */
#include "signs/stamp_library.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/neighbour_services.h"
#include "signs/sign_libraries.h"
#include "support/damaged_files.h"
#include "support/host_session.h"
#include "support/script.h"
#include "support/temp_folder.h"
#include "win/transcript.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace {

const wchar_t* kPath = L"C:\\Stamp.kvlib2";

std::string Host_Path(const wchar_t* path = kPath) { return win::To_Host_Path(path); }

// Little-endian fields as the file holds them, built apart from the writer under test.
std::string Le32(std::int32_t v) {
  std::string out;
  // The value is shifted as unsigned, so negative numbers come out in two's complement: -1 gives
  // four bytes of 0xFF, and 5 gives 05 00 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
  return out;
}
std::string Le64(double d) {
  std::uint64_t v = 0;
  // Copies the bit pattern of the double into an integer, which the loop then writes lowest byte
  // first whatever the byte order of the machine.
  std::memcpy(&v, &d, sizeof v);
  std::string out;
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return out;
}
std::string Utf16(const std::u16string& s) {
  std::string out;
  for (char16_t u : s) {
    // Each UTF-16 unit takes two bytes, the low one first.
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  }
  return out;
}
// The header is 12 bytes long, three fields of four, with the count last. The offsets and cuts
// further down start from that 12.
std::string Header(int count) { return Le32(20260808) + Le32(0) + Le32(count); }
// A record with code 0, the default size, date, type and state.
std::string Record_Bytes(const std::string& picture, const std::u16string& escaped_name) {
  // Both lengths come before their data, and the name's length counts UTF-16 units, not bytes.
  // Apart from picture and name a record takes 44 bytes, 32 of them after the name; the damaged
  // records below use 32 zero bytes in place of that tail.
  return Le32(20260808) + Le32(static_cast<int>(picture.size())) + picture +
         Le32(static_cast<int>(escaped_name.size())) + Utf16(escaped_name) + Le64(62.0) + Le64(28.0) + Le32(0) +
         Le32(20250212) + Le32(0) + Le32(1);
}

KV_Stamp* Stamp(const wchar_t* name, const std::string& picture = "PNG!!") {
  auto* s = new KV_Stamp();
  s->Name = name;
  s->Picture.assign(picture.begin(), picture.end());
  return s;
}

std::vector<std::wstring> Names(const Stamp_Library& library) {
  std::vector<std::wstring> out;
  for (const KV_Stamp* s : library.Stamps) out.push_back(s->Name.Str());
  return out;
}

class Stamp_File : public ::testing::Test {
 protected:
  test_support::Host_Session host;
  Stamp_Library library;
};

TEST_F(Stamp_File, OneStampIsWrittenAsTheFixedLayoutAndReadBackTheSame) {
  // The length is given because the picture ends in a zero byte, which a plain C string would
  // lose.
  library.Stamps.Add(Stamp(L"a b", std::string("\x89PNG\x00", 5)));
  ASSERT_TRUE(library.Save(kPath));
  const std::string expected = Header(1) + Record_Bytes(std::string("\x89PNG\x00", 5), u"a*?*b");
  // The header takes 12 bytes and the record 44 + 5 for the picture + 10 for the name, together
  // 71. The blank in the name is filed as three characters, so its length is 5 and not 3.
  ASSERT_EQ(expected.size(), 71u);
  EXPECT_EQ(test_support::Read_File(Host_Path()), expected);

  Stamp_Library back;
  ASSERT_TRUE(back.Load(kPath, false));
  ASSERT_EQ(back.Stamps.GetSize(), 1);
  const KV_Stamp& s = *back.Stamps[0];
  EXPECT_EQ(s.Name, CString(L"a b"));
  EXPECT_EQ(s.Picture_Size(), 5);
  EXPECT_EQ(s.Picture, library.Stamps[0]->Picture);
  EXPECT_EQ(s.Width, 62.0);
  EXPECT_EQ(s.Height, 28.0);
  EXPECT_EQ(s.Code, 0);
  EXPECT_EQ(s.Valid_Until, 20250212);
  EXPECT_EQ(s.Type, 0);
  EXPECT_EQ(s.Enabled, 1);
  EXPECT_EQ(back.Library_Code, 0);
}

TEST_F(Stamp_File, SavingSortsByNameInMemoryAndEveryFieldComesBack) {
  library.Library_Code = 4321;
  library.Stamps.Add(Stamp(L"b"));
  library.Stamps.Add(Stamp(L"a", ""));
  // The last character needs two UTF-16 units, so this name checks that lengths are counted in
  // units.
  library.Stamps.Add(Stamp(L"c 印章 \U0001F600"));
  library.Stamps.Add(Stamp(L""));
  // Sorting reorders the pointers in the list and leaves the stamps where they are, so this
  // reference still means the same stamp after Save, when it stands at index 2.
  KV_Stamp& b = *library.Stamps[0];
  b.Width = 50.5;
  b.Height = 25.25;
  b.Code = 999999;
  b.Valid_Until = 20991231;
  b.Type = 4;
  b.Enabled = 0;
  ASSERT_TRUE(library.Save(kPath));
  const std::vector<std::wstring> sorted = {L"", L"a", L"b", L"c 印章 \U0001F600"};
  EXPECT_EQ(Names(library), sorted);

  const std::string bytes = test_support::Read_File(Host_Path());
  // Codes are filed through the transform, never as typed; an empty name is filed as "<><".
  EXPECT_EQ(bytes.find(Le32(999999)), std::string::npos);
  // The record sorted first starts at 12. Its first two fields take 8 bytes and its picture 5, so
  // the name's length stands at 25, followed by three units in 6 bytes.
  EXPECT_EQ(bytes.substr(12 + 8 + 5, 4 + 6), Le32(3) + Utf16(u"<><"));

  Stamp_Library back;
  ASSERT_TRUE(back.Load(kPath, false));
  EXPECT_EQ(Names(back), sorted);
  EXPECT_EQ(back.Library_Code, 4321);
  EXPECT_EQ(back.Stamps[1]->Picture_Size(), 0);
  const KV_Stamp& r = *back.Stamps[2];
  EXPECT_EQ(r.Picture, b.Picture);
  EXPECT_EQ(r.Width, 50.5);
  EXPECT_EQ(r.Height, 25.25);
  EXPECT_EQ(r.Code, 999999);
  EXPECT_EQ(r.Valid_Until, 20991231);
  EXPECT_EQ(r.Type, 4);
  EXPECT_EQ(r.Enabled, 0);
}

TEST_F(Stamp_File, AThousandAndOneStampsComeBackAndTheLibraryCodeWithThem) {
  // The names run from 1000 to 2000, all with four digits, so they are already in sorted order.
  for (int i = 0; i < 1001; ++i) library.Stamps.Add(Stamp(std::to_wstring(1000 + i).c_str(), "x"));
  library.Library_Code = 7;
  ASSERT_TRUE(library.Save(kPath));
  Stamp_Library back;
  ASSERT_TRUE(back.Load(kPath, false));
  EXPECT_EQ(back.Stamps.GetSize(), 1001);
  EXPECT_EQ(back.Library_Code, 7);
  EXPECT_EQ(win::Transcript_Text().find(L"已损坏"), std::wstring::npos) << "a count that agrees is no damage";
}

// Whatever the count says, and whatever one record holds, every record that can be read is kept.
TEST_F(Stamp_File, EveryReadableRecordIsKeptAndADamagedFileIsKeptAsBadAndNamedOnce) {
  const std::string one = Record_Bytes("12345", u"one"), three = Record_Bytes("9", u"three");
  const std::string records = one + Record_Bytes("678", u"two") + three;
  // The second record up to the end of its picture; the cases add a name length that does not fit.
  // The reader has to give up that record and find the start of the next one.
  const std::string head = Le32(20260808) + Le32(3) + "678";
  struct Case {
    std::string what;
    std::string bytes;
    std::vector<std::wstring> kept;
    bool damaged;
  };
  std::vector<Case> cases = {
      {"whole", Header(3) + records, {L"one", L"two", L"three"}, false},
      {"an empty library", Header(0), {}, false},
      {"a name length past the end in the middle",
       Header(3) + one + head + Le32(1000) + Utf16(u"two") + three,
       {L"one", L"three"},
       true},
      {"a name length one short in the middle",
       Header(3) + one + head + Le32(2) + Utf16(u"two") + std::string(32, '\0') + three,
       {L"one", L"three"},
       true},
      {"a picture length 2^31-1 in the middle",
       Header(3) + one + Le32(20260808) + Le32(INT_MAX) + "678" + three,
       {L"one", L"three"},
       true},
      {"a name twice", Header(3) + one + Record_Bytes("678", u"one") + three, {L"one", L"three"}, true},
      {"bytes added at the end", Header(3) + records + "xy", {L"one", L"two", L"three"}, true},
  };
  // The true count, 3, is left out, so each of these headers disagrees with the file. The records
  // still all come back, which means the count cannot be what ends the reading.
  for (const int count : {0, -1, 1, 2, 4, 1001, INT_MAX, INT_MIN})
    cases.push_back({"count " + std::to_string(count), Header(count) + records, {L"one", L"two", L"three"}, true});
  for (const Case& c : cases) {
    test_support::Put_Damaged_File(kPath, c.bytes);
    // The same library serves every case, which works because a Load without merging replaces its
    // contents.
    ASSERT_TRUE(library.Load(kPath, false)) << c.what;
    EXPECT_EQ(Names(library), c.kept) << c.what;
    test_support::Expect_Damage_Told(kPath, c.bytes, c.damaged, c.what);
  }
}

// First a plain load of a file with two records named x, then two merges into a library that holds
// y and z. Answering yes keeps the held stamps and appends only x; answering no replaces them with
// the contents of the file.
TEST_F(Stamp_File, ARepeatedNameKeepsTheFirstRecordAndAMergeKeepsTheRecordHeld) {
  test_support::Write_File(
      Host_Path(), Header(3) + Record_Bytes("first", u"x") + Record_Bytes("second", u"x") + Record_Bytes("y", u"y"));
  ASSERT_TRUE(library.Load(kPath, false));
  ASSERT_EQ(Names(library), (std::vector<std::wstring>{L"x", L"y"}));
  // The pictures differ in length, 5 bytes against 6, so the size tells which of the two records
  // was kept.
  EXPECT_EQ(library.Stamps[0]->Picture_Size(), 5);

  library.Clear();
  library.Stamps.Add(Stamp(L"y", "held"));
  library.Stamps.Add(Stamp(L"z", "held"));
  test_support::Script(L"@answer yes\n");
  ASSERT_TRUE(library.Load(kPath, true));
  EXPECT_EQ(Names(library), (std::vector<std::wstring>{L"y", L"z", L"x"}));
  // The file's y has the picture "y", so "held" shows that the merge did not overwrite the stamp.
  EXPECT_EQ(std::string(library.Stamps[0]->Picture.begin(), library.Stamps[0]->Picture.end()), "held");

  test_support::Script(L"@answer no\n");
  ASSERT_TRUE(library.Load(kPath, true));
  EXPECT_EQ(Names(library), (std::vector<std::wstring>{L"x", L"y"}));
}

TEST_F(Stamp_File, DamageKeepsTheWholeRecordsBeforeItAndNamesTheFileOnce) {
  const std::string one = Record_Bytes("12345", u"one");
  const std::string two = Record_Bytes("678", u"two");
  const std::string whole = Header(3) + one + two + Record_Bytes("9", u"three");
  const std::string head = Le32(20260808) + Le32(5);
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::wstring> kept;
  };
  std::vector<Case> cases = {
      {"picture length 2^31-1", Header(2) + one + Le32(20260808) + Le32(INT_MAX) + "abc", {L"one"}},
      {"name length beyond the end", Header(2) + one + head + "12345" + Le32(1000) + Utf16(u"two"), {L"one"}},
      {"negative name length", Header(1) + head + "12345" + Le32(-3) + Utf16(u"abc") + std::string(32, '\0'), {}},
      {"name length INT_MIN", Header(1) + head + "12345" + Le32(INT_MIN) + std::string(40, '\0'), {}},
      {"cut in the header", whole.substr(0, 10), {}},
  };
  // Every cut inside the records keeps exactly the records that end before it.
  for (std::size_t cut = 12; cut < whole.size(); ++cut) {
    std::vector<std::wstring> kept;
    if (cut >= 12 + one.size()) kept.push_back(L"one");
    if (cut >= 12 + one.size() + two.size()) kept.push_back(L"two");
    cases.push_back({"cut", whole.substr(0, cut), kept});
  }
  for (const Case& c : cases) {
    win::Transcript_Clear();
    test_support::Write_File(Host_Path(), c.bytes);
    // A copy left by the previous case is removed, so each case starts without one.
    std::remove((Host_Path() + ".bad").c_str());
    ASSERT_TRUE(library.Load(kPath, false)) << c.what;
    EXPECT_EQ(Names(library), c.kept) << c.what << " " << c.bytes.size();
    const std::wstring said = win::Transcript_Text();
    const std::size_t at = said.find(L"C:\\Stamp.kvlib2");
    EXPECT_NE(at, std::wstring::npos) << c.what << " " << c.bytes.size();
    EXPECT_EQ(said.find(L"已损坏", said.find(L"已损坏") + 1), std::wstring::npos) << "one line";
    // The damaged file is left for the user's own save.
    EXPECT_EQ(test_support::Read_File(Host_Path()), c.bytes) << c.what;
  }
}

TEST_F(Stamp_File, AFailedSaveIsReportedAndLeavesTheOldFile) {
  library.Stamps.Add(Stamp(L"a"));
  ASSERT_TRUE(library.Save(kPath));
  const std::string saved = test_support::Read_File(Host_Path());
  // This stamp exists only in memory, so the file must still match the bytes read before it was
  // added.
  library.Stamps.Add(Stamp(L"b"));
  test_support::Script(L"@answer ok\n");
  // The new file cannot be moved into place, as when the old one is open in another program.
  win::Fail_Next(win::Fault::Rename);
  EXPECT_FALSE(library.Save(kPath));
  EXPECT_NE(win::Transcript_Text().find(L"写入操作有误"), std::wstring::npos);
  EXPECT_EQ(test_support::Read_File(Host_Path()), saved);
}

TEST_F(Stamp_File, APictureFileIsTakenWholeAndAnEmptyOneIsRefused) {
  KV_Stamp stamp;
  // Bytes put in beforehand show that a refused file also empties the picture and does not leave
  // the old one in place.
  stamp.Picture.assign(3, 'x');
  test_support::Write_File(win::To_Host_Path(L"C:\\empty.png"), "");
  EXPECT_FALSE(Read_Picture_File(stamp, L"C:\\empty.png"));
  EXPECT_EQ(stamp.Picture_Size(), 0);
  EXPECT_FALSE(Read_Picture_File(stamp, L"C:\\missing.png"));
  // The zero byte in the middle shows that the file is read by its size and not up to the first
  // zero.
  test_support::Write_File(win::To_Host_Path(L"C:\\five.png"), std::string("\x89P\0NG", 5));
  ASSERT_TRUE(Read_Picture_File(stamp, L"C:\\five.png"));
  EXPECT_EQ(stamp.Picture_Size(), 5);
  EXPECT_EQ(std::string(stamp.Picture.begin(), stamp.Picture.end()), std::string("\x89P\0NG", 5));

  ASSERT_TRUE(stamp.Write_Picture(L"C:\\out.bin"));
  EXPECT_EQ(test_support::Read_File(win::To_Host_Path(L"C:\\out.bin")), std::string("\x89P\0NG", 5));
  KV_Stamp none;
  // A stamp without a picture is refused before any file is created.
  EXPECT_FALSE(none.Write_Picture(L"C:\\none.bin"));
  EXPECT_FALSE(test_support::File_Exists(win::To_Host_Path(L"C:\\none.bin")));
}

TEST_F(Stamp_File, TheGlobalLibraryLoadsThroughTheCoresService) {
  library.Stamps.Add(Stamp(L"seal"));
  ASSERT_TRUE(library.Save(kPath));
  ASSERT_TRUE(Stamp_Library_Load(G_Stamp_Library, kPath, false));
  ASSERT_NE(G_Stamp_Library.Find_By_Name(L"seal"), nullptr);
  // Names are compared with case, so "Seal" does not find "seal".
  EXPECT_EQ(G_Stamp_Library.Find_By_Name(L"Seal"), nullptr);
  // Loading a file that does not exist fails and also empties the library, so the stamp loaded
  // above is gone afterwards.
  EXPECT_FALSE(Stamp_Library_Load(G_Stamp_Library, L"C:\\none.kvlib2", false));
  EXPECT_TRUE(G_Stamp_Library.Stamps.IsEmpty());
}

}  // namespace
