/*
 * Checks how the font catalogue is built from folders and files and how fonts are then found in
 * it. Most tests write files into the virtual Windows drive, set the host's support list, call
 * Refresh on a new catalogue and compare the resulting lists, including their order. The support
 * list must be set before Refresh, which reads it. TrueType collections are assembled byte by byte
 * by the helpers below, so that single fields can be damaged at known offsets. Sorting, removal of
 * duplicates and the reader of face names are also called directly.
 */
#include "tools/font_catalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/file_utils.h"
#include "core/folders.h"
#include "gcad/ed/sysvars.h"
#include "gcad/host_fonts.h"
#include "gcad/installation.h"
#include "support/host_session.h"
#include "win/code_page.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace {

const CString kWindows_Fonts = L"C:\\windows\\Fonts";

// Takes a Windows path, which must contain a backslash, and makes the missing folders first. A
// failed ASSERT leaves only this helper, so the calling test goes on.
void Put_File(const CString& path, const std::string& bytes) {
  const int slash = path.ReverseFind(L'\\');
  ASSERT_TRUE(Make_Folder_Path(path.Left(slash)));
  test_support::Write_File(win::To_Host_Path(path.GetString()), bytes);
}

// ---- a hand-made TrueType collection

struct Name_Record {
  // The defaults describe a full font name (name id 4) for Windows in Unicode and US English; a
  // test changes only what it is about.
  std::uint16_t platform = 3, encoding = 1, language = 0x409, name_id = 4;
  std::string bytes;
};

// Font files are big-endian: 0x0409 is written as 04 09. Higher bits of the value are dropped.
void Put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>((v >> 8) & 0xFF);
  out += static_cast<char>(v & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v >> 16);
  Put16(out, v & 0xFFFF);
}

// Writes one unit for each wchar_t, so it suits only characters of the basic plane; one beyond it
// would lose its upper bits.
std::string Utf16_Be(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) Put16(out, static_cast<std::uint32_t>(c));
  return out;
}

std::string Name_Table(const std::vector<Name_Record>& records) {
  std::string table, storage;
  Put16(table, 0);
  Put16(table, static_cast<std::uint32_t>(records.size()));
  // The strings start behind the 6-byte header and the 12-byte records, so with two records at
  // offset 30.
  Put16(table, static_cast<std::uint32_t>(6 + 12 * records.size()));
  for (const Name_Record& r : records) {
    Put16(table, r.platform);
    Put16(table, r.encoding);
    Put16(table, r.language);
    Put16(table, r.name_id);
    Put16(table, static_cast<std::uint32_t>(r.bytes.size()));
    // Offsets count from the start of the string storage, so the size is noted before this
    // record's bytes are added.
    Put16(table, static_cast<std::uint32_t>(storage.size()));
    storage += r.bytes;
  }
  return table + storage;
}

// A collection whose fonts each hold one table "name" behind a table "head".
std::string Collection(const std::vector<std::vector<Name_Record>>& fonts) {
  std::string out = "ttcf";
  Put16(out, 1);
  Put16(out, 0);
  Put32(out, static_cast<std::uint32_t>(fonts.size()));
  // A 12-byte header and two 16-byte table records, 44 bytes in all.
  const std::size_t directory_size = 12 + 2 * 16;
  std::vector<std::string> tables;
  for (const auto& records : fonts) tables.push_back(Name_Table(records));
  // The first font follows the 12-byte file header and one 4-byte offset per font; with two fonts
  // it starts at 20 and its name table at 64.
  std::size_t at = 12 + 4 * fonts.size();
  std::vector<std::size_t> directories, names;
  // All positions are worked out before anything more is written, because the offsets stand in
  // front of the fonts they point to.
  for (const auto& table : tables) {
    directories.push_back(at);
    names.push_back(at + directory_size);
    at += directory_size + table.size();
  }
  for (std::size_t d : directories) Put32(out, static_cast<std::uint32_t>(d));
  for (std::size_t f = 0; f < fonts.size(); ++f) {
    Put32(out, 0x00010000);
    // The table count and the three search values that follow from it: 2 x 16 = 32, the base-2
    // logarithm of 2, and nothing left over.
    Put16(out, 2);
    Put16(out, 32);
    Put16(out, 1);
    Put16(out, 0);
    // An empty first table, so that a reader has to walk the records to reach the name table.
    out += "head";
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    out += "NAME";  // the tag compares without case
    Put32(out, 0);
    // Counted from the start of the whole file, not from this font's directory.
    Put32(out, static_cast<std::uint32_t>(names[f]));
    Put32(out, static_cast<std::uint32_t>(tables[f].size()));
    out += tables[f];
  }
  return out;
}

// Keeps the order of the list, so comparing the result checks the sorting too.
std::vector<std::wstring> Names_Of(const Font_List& list) {
  std::vector<std::wstring> names;
  for (const auto& entry : list) names.emplace_back(entry->File_Name.GetString());
  return names;
}

class Font_Catalogue_Test : public ::testing::Test {
 protected:
  test_support::Host_Session host;
  void SetUp() override { Init_Paths(); }
  // The support folders as the host would list them.
  static void Support_List(const std::wstring& list) { ASSERT_EQ(gcedSetEnv(L"ACAD", list.c_str()), RTNORM); }
  static std::string Shx(bool big) { return gcad_host::Shx_File_Bytes(L"font", big); }
};

TEST_F(Font_Catalogue_Test, AnShxFontOfOneNameIsTheOneOfTheLastFolderListed) {
  // Three files share one name apart from case. The copy in the Windows fonts folder must not win
  // in any case, and readme.txt must not count as a font, which leaves txt and simplex.
  Put_File(kWindows_Fonts + L"\\txt.shx", Shx(false));
  Put_File(L"C:\\support1\\TXT.shx", Shx(false));
  Put_File(L"C:\\support2\\txt.shx", Shx(false));
  Put_File(L"C:\\support1\\simplex.shx", Shx(false));
  Put_File(L"C:\\support1\\readme.txt", "not a font");
  struct Case {
    const wchar_t* list;
    const wchar_t* txt_path;
  } cases[] = {
      // The host's list is taken lower-cased; the file keeps the case it has.
      {L"C:\\support1\\", L"c:\\support1\\TXT.shx"},
      {L"C:\\support1\\;C:\\support2", L"c:\\support2\\txt.shx"},
      {L"C:\\support2;C:\\Support1\\", L"c:\\support1\\TXT.shx"},
  };
  for (const Case& c : cases) {
    Support_List(c.list);
    Font_Catalogue catalogue;
    catalogue.Refresh();
    EXPECT_EQ(Names_Of(catalogue.Shx_Fonts).size(), 2u) << win::Wide_To_Utf8(c.list);
    // The lookup ignores case, while the key is the name in lower case without its extension.
    const TTF_SHX* txt = catalogue.Find(L"Txt.SHX");
    ASSERT_NE(txt, nullptr);
    EXPECT_EQ(std::wstring(txt->Path.GetString()), c.txt_path) << win::Wide_To_Utf8(c.list);
    EXPECT_EQ(txt->Key, L"txt");
    EXPECT_TRUE(catalogue.Big_Fonts.empty());
  }
}

TEST_F(Font_Catalogue_Test, TheFirstLineSaysWhetherAnShxFileIsABigFont) {
  Put_File(L"C:\\support\\hz.shx", "GCAD-SHX 1.0 BigFont\r\nrest");
  Put_File(L"C:\\support\\noline.shx", "bigFONT without a line feed");
  // This first line is 300 bytes long and does not count as a big font, although it begins with
  // the word; exact.shx, with 255 bytes and no line feed, does count.
  Put_File(L"C:\\support\\long.shx", "bigfont " + std::string(292, 'x') + "\nmore");
  Put_File(L"C:\\support\\second.shx", "shapes\nbigfont on the second line");
  Put_File(L"C:\\support\\empty.shx", "");
  Put_File(L"C:\\support\\exact.shx", "bigfont" + std::string(248, ' '));  // 255 bytes, no line feed
  Support_List(L"C:\\support");
  Font_Catalogue catalogue;
  catalogue.Refresh();
  EXPECT_EQ(Names_Of(catalogue.Big_Fonts), (std::vector<std::wstring>{L"exact.shx", L"hz.shx", L"noline.shx"}));
  EXPECT_EQ(Names_Of(catalogue.Shx_Fonts), (std::vector<std::wstring>{L"empty.shx", L"long.shx", L"second.shx"}));
}

TEST_F(Font_Catalogue_Test, SupportListsAreSplitAsTheHostGivesThem) {
  Put_File(L"C:\\x\\x.shx", Shx(false));
  Put_File(L"C:\\y\\y.shx", Shx(false));
  CString roaming = gcad_host::Roamable_Root_Prefix().c_str();
  Put_File(roaming + L"Support\\roam.shx", Shx(false));
  CString local = gcad_host::Local_Root_Prefix().c_str();
  Put_File(local + L"Support\\local.shx", Shx(false));
  // A leading semicolon is an empty first piece, so nothing at all is read. A missing folder is
  // passed over, a trailing semicolon does no harm, and the placeholders work in either case.
  struct Case {
    const wchar_t* list;
    std::vector<std::wstring> fonts;
  } cases[] = {
      {L";C:\\x", {}},
      {L"C:\\x;;C:\\y", {L"x.shx"}},  // an empty piece ends the list
      {L"C:\\missing;C:\\y\\;", {L"y.shx"}},
      {L"%RoamableRootFolder%Support\\;%localrootfolder%\\support", {L"local.shx", L"roam.shx"}},
  };
  for (const Case& c : cases) {
    Support_List(c.list);
    Font_Catalogue catalogue;
    catalogue.Refresh();
    EXPECT_EQ(Names_Of(catalogue.Shx_Fonts), c.fonts) << win::Wide_To_Utf8(c.list);
  }
  // A list past the 26,000 characters a fixed buffer would hold is read whole.
  std::wstring long_list;
  while (long_list.size() < 30000) long_list += L"C:\\not here\\a folder of the host;";
  // The only real folder comes last, behind more than 30,000 characters of missing ones, so a
  // shortened list would lose y.shx.
  Support_List(long_list + L"C:\\y");
  {
    Font_Catalogue catalogue;
    catalogue.Refresh();
    EXPECT_EQ(Names_Of(catalogue.Shx_Fonts), (std::vector<std::wstring>{L"y.shx"}));
  }
  Support_List(L"%RoamableRootFolder%Support\\");
  Font_Catalogue catalogue;
  catalogue.Refresh();
  const TTF_SHX* roam = catalogue.Find(L"roam.shx");
  ASSERT_NE(roam, nullptr);
  // Compared without case, since the folder part may come back in other letters than those it was
  // made with.
  CString expected = roaming + L"support\\roam.shx";
  EXPECT_EQ(roam->Path.CompareNoCase(expected), 0) << win::Wide_To_Utf8(roam->Path.GetString());
}

TEST_F(Font_Catalogue_Test, TheInstalledCjkCollectionGivesOneEntryPerFace) {
  std::wstring failed;
  ASSERT_TRUE(gcad_host::Install_Font_Files(failed)) << win::Wide_To_Utf8(failed);
  Support_List(L"");
  Font_Catalogue catalogue;
  catalogue.Refresh();
  // Both faces live in this one file: the entry is named after the face with .ttf added, while its
  // path leads to the collection.
  const CString collection = kWindows_Fonts + L"\\wqy-microhei.ttc";
  for (const wchar_t* face : {L"WenQuanYi Micro Hei.ttf", L"wenquanyi micro hei mono.TTF"}) {
    const TTF_SHX* entry = catalogue.Find(face);
    ASSERT_NE(entry, nullptr) << win::Wide_To_Utf8(face);
    EXPECT_EQ(entry->Path, collection);
  }
  const TTF_SHX* sans = catalogue.Find(L"dejavusans.ttf");
  ASSERT_NE(sans, nullptr);
  EXPECT_EQ(sans->Path, kWindows_Fonts + L"\\DejaVuSans.ttf");
  EXPECT_EQ(sans->Key, L"dejavusans");
  // The host's SHX fonts lie in its Fonts folder, which the host's support list names.
  EXPECT_TRUE(catalogue.Find(L"txt.shx") == nullptr);
  ASSERT_EQ(gcedSetEnv(L"ACAD", L""), RTNORM);
}

TEST_F(Font_Catalogue_Test, CollectionFacesAreNamedByTheirFirstFullName) {
  // Name id 1 is the family, not the full name, so this record is passed over and a font having
  // nothing else gives no entry.
  Name_Record family{3, 1, 0x409, 1, Utf16_Be(L"Family")};
  // The Macintosh record holds ANSI bytes, not UTF-16. It stands before the Windows record in
  // mac.ttc and therefore names the face.
  Name_Record mac{1, 0, 0, 4, win::Wide_To_Ansi(L"宋体 Mac")};
  Name_Record windows{3, 1, 0x804, 4, Utf16_Be(L"Same Face")};
  Put_File(kWindows_Fonts + L"\\twins.ttc", Collection({{family, windows}, {windows}}));
  Put_File(kWindows_Fonts + L"\\mac.ttc", Collection({{mac, windows}}));
  Put_File(kWindows_Fonts + L"\\none.ttc", Collection({}));
  Put_File(kWindows_Fonts + L"\\nameless.ttc", Collection({{family}}));
  Put_File(kWindows_Fonts + L"\\Same Face.ttf", "a TrueType file");
  Support_List(L"");
  Font_Catalogue catalogue;
  catalogue.Refresh();
  // One entry from the .ttf file, two from twins.ttc and one from mac.ttc. Equal names within one
  // collection are both kept; none.ttc and nameless.ttc add nothing.
  EXPECT_EQ(Names_Of(catalogue.TrueType_Fonts),
            (std::vector<std::wstring>{L"Same Face.ttf", L"Same Face.ttf", L"Same Face.ttf", L"宋体 Mac.ttf"}));
  // The .ttf file comes before the faces of the same key, and a lookup in another case finds it first.
  const TTF_SHX* found = catalogue.Find(L"same face.TTF");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Path, kWindows_Fonts + L"\\Same Face.ttf");
  EXPECT_EQ(catalogue.TrueType_Fonts[1]->Path, kWindows_Fonts + L"\\twins.ttc");
  EXPECT_EQ(catalogue.TrueType_Fonts[2]->Path, kWindows_Fonts + L"\\twins.ttc");
  EXPECT_EQ(catalogue.TrueType_Fonts[3]->Path, kWindows_Fonts + L"\\mac.ttc");
  std::vector<CString> names;
  // A well-formed collection without fonts is reported as a failure, just as a missing file is.
  EXPECT_FALSE(Read_Font_Face_Names(kWindows_Fonts + L"\\none.ttc", names));
  EXPECT_FALSE(Read_Font_Face_Names(kWindows_Fonts + L"\\missing.ttc", names));
}

TEST_F(Font_Catalogue_Test, DamagedCollectionsGiveNoEntryAndAreNeverReadPastTheirEnd) {
  const Name_Record face{3, 1, 0x409, 4, Utf16_Be(L"Face")};
  // Each font takes 70 bytes, 44 for the directory and 26 for the name table with its one 8-byte
  // string, so the whole is 20 + 2 x 70 = 160 bytes.
  const std::string sound = Collection({{face}, {face}});
  std::vector<CString> names;
  Put_File(L"C:\\t\\sound.ttc", sound);
  ASSERT_TRUE(Read_Font_Face_Names(L"C:\\t\\sound.ttc", names));
  EXPECT_EQ(names, (std::vector<CString>{L"Face.ttf", L"Face.ttf"}));

  // Overwrites a field in a copy of the sound file; the length stays the same, so only that one
  // value is wrong.
  auto patched = [&](std::size_t at, std::uint32_t value, int width) {
    std::string bytes = sound;
    std::string number;
    if (width == 4)
      Put32(number, value);
    else
      Put16(number, value);
    bytes.replace(at, number.size(), number);
    return bytes;
  };
  // The offsets follow the layout made by Collection: directory at 20, name record at 48, name
  // table at 64. They must change along with it.
  const std::size_t directory = 12 + 8;                 // the first font's table directory
  const std::size_t name_record = directory + 12 + 16;  // its record of the table "name"
  const std::size_t name_table = directory + 12 + 32;
  // Some values are chosen to wrap in 32-bit sums: 0x40000000 fonts of 4 bytes each come to 0, and
  // 0xFFFFFFF0 plus the table's 26 bytes comes to 10, so a check on the wrapped sum would let them
  // pass.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"header cut", sound.substr(0, 10)},
      {"font count beyond the file", patched(8, 0x40000000u, 4)},
      {"font count of all ones", patched(8, 0xFFFFFFFFu, 4)},
      {"directory past the end", patched(12, static_cast<std::uint32_t>(sound.size() + 100), 4)},
      {"directory at the very end", patched(12, static_cast<std::uint32_t>(sound.size() - 2), 4)},
      {"table count beyond the file", patched(directory + 4, 0xFFFF, 2)},
      {"name table past the end", patched(name_record + 8, 0xFFFFFFF0u, 4)},
      {"name count beyond the file", patched(name_table + 2, 0xFFFF, 2)},
      {"storage past the end", patched(name_table + 4, 0xFFFF, 2)},
      {"string longer than the file", patched(name_table + 6 + 8, 0xFFFF, 2)},
      {"truncated in the second font", sound.substr(0, sound.size() - 3)},
  };
  for (const Case& c : cases) {
    Put_File(L"C:\\t\\damaged.ttc", c.bytes);
    // Filled beforehand to show that a failed read also empties the caller's list. One bad font
    // discards the whole file, even if the other one is sound.
    names = {L"left over"};
    EXPECT_FALSE(Read_Font_Face_Names(L"C:\\t\\damaged.ttc", names)) << c.what;
    EXPECT_TRUE(names.empty()) << c.what;
  }
  // Every cut of a sound collection gives no entry.
  for (std::size_t length = 0; length < sound.size(); ++length) {
    Put_File(L"C:\\t\\cut.ttc", sound.substr(0, length));
    EXPECT_FALSE(Read_Font_Face_Names(L"C:\\t\\cut.ttc", names)) << length;
  }
}

// Keys compare as UTF-16 code units: a character beyond the basic plane sorts before U+E000 to U+FFFF.
TEST(Font_Lists, SortIsStableByUtf16UnitsAndDeduplicationKeepsTheLast) {
  Font_List list;
  // The second column numbers the entries in order of insertion, so the paths joined together show
  // the order. U+20000 is D840 DC00 in UTF-16 and so sorts before FF41, although its code point is
  // higher.
  const wchar_t* keys[][2] = {{L"\uFF41", L"1"}, {L"b", L"2"}, {L"\U00020000", L"3"},
                              {L"a", L"4"},      {L"B", L"5"}, {L"b", L"6"}};
  for (const auto& k : keys) {
    auto entry = std::make_unique<TTF_SHX>();
    entry->Key = k[0];
    entry->Path = k[1];
    list.push_back(std::move(entry));
  }
  Sort_Font_List(list);
  std::wstring order;
  for (const auto& entry : list) order += entry->Path.GetString();
  // Sorting minds case: B comes before a. The two entries with key b keep their order, 2 before 6.
  EXPECT_EQ(order, L"542631");
  // Duplicates are matched without case and need not be neighbours: a stands between B and b, yet
  // 5 and 2 both give way to 6.
  Remove_Duplicate_Fonts(list);
  order.clear();
  for (const auto& entry : list) order += entry->Path.GetString();
  EXPECT_EQ(order, L"4631") << "of B, b and b only the last stays";
}

TEST_F(Font_Catalogue_Test, AStyleNamingNoFileMissesNothing) {
  Support_List(L"");
  Font_Catalogue catalogue;
  catalogue.Refresh();
  // An empty name counts as found, so a style without a font file is not reported as missing one.
  EXPECT_TRUE(Find_Font_File(catalogue, L""));
  EXPECT_FALSE(Find_Font_File(catalogue, L"nowhere.shx"));
}

}  // namespace
