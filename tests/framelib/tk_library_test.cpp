/*
 * Checks how a frame library is written as a stream of tokens and read back, from memory or from
 * the library file. A library filled with unusual values is turned into bytes, which are compared
 * directly or edited into older and damaged texts before being read into a fresh library. The
 * fixture starts the host session and sets up the folders, which must happen before the file path
 * is asked for. Tests that make a message box appear load the scripted answers before the call
 * that opens it.
 */
#include "framelib/tk_library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/file_utils.h"
#include "core/folders.h"
#include "core/neighbour_services.h"
#include "core/text_helper.h"
#include "support/damaged_files.h"
#include "support/host_session.h"
#include "win/message_box.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/vfs.h"

namespace {

// Comparing bytes covers exactly what Write_To writes. A field that is not written, such as
// Paper.Standard, needs an expectation of its own.
std::string Bytes_Of(const TK_Library& library) {
  Token_Writer out;
  library.Write_To(out);
  return out.Bytes();
}

// Returns void because ASSERT_TRUE needs that. A text that does not parse records a failure and
// loads nothing, but only this helper is left: the calling test goes on.
void Script(const std::wstring& text) {
  std::vector<win::Script_Line> lines;
  std::wstring error;
  ASSERT_TRUE(win::Parse_Script(text, lines, error)) << error;
  win::Script_Load(lines);
}

std::unique_ptr<TK_Customization> Frame(const wchar_t* block) {
  auto d = std::make_unique<TK_Customization>();
  d->Block_Name = block;
  return d;
}

// Picks values that strain the token format: empty texts, blanks inside and at the ends of names,
// Chinese text, a very small scale and negative coordinates. Tests rely on the details, such as
// the rotation, the two block names and their order, so changing a value here means changing them
// too.
void Change_Everything(TK_Library& lib) {
  auto d = Frame(L"TK A1");
  d->Reserved_Text = L"";
  d->Naming_Rule = L"";
  // Written with six significant digits, as 1.5708. The value read back therefore differs from
  // this one, while the bytes of both libraries agree.
  d->Rotation = 1.5707963;
  d->Scale = 0.0000001;
  d->Paper = MyPaper(891, 420, true);
  d->Range_C.set(GcGePoint3d(-10.5, -3, 0), GcGePoint3d(20, 4.25, 0));
  d->Plot_Range.set(GcGePoint3d(-1, -1, 0), GcGePoint3d(1, 1, 0));
  d->Completion_Stamp_Range.set(GcGePoint3d(5, 5, 0), GcGePoint3d(6, 7, 0));
  d->Priority = 8;
  d->Dynamic = 1;
  lib.Add(std::move(d));
  lib.Add(Frame(L"图框-A3"));
  lib.Catalogue_Style.Layer_Name = L"目录 层";
  lib.Catalogue_Style.Text_Height = 3.5;
  lib.Border_Lines = 0;
  // Widths and kinds describe the same columns, so both lists need the same length.
  lib.Column_Widths = {10, 20, 30, 40};
  lib.Column_Kinds = {0, 7, 8, 3};
  lib.Numbering_Setting.Insert_Number = 1;
  lib.Numbering_Setting.Number_Prefix = L"S ";
  lib.Numbering_Setting.Number_Separator = L"";
  lib.Centre_Texts[2] = 1;
  lib.Default_Naming_Rule = L"A_T";
  lib.Title_Separator = L" / ";
  lib.Long_Paper_Naming = 7;
  lib.Reserved_Value = 3;
  // Index 46 is the last of the 47 names, so finding it again shows that the list was read to its
  // end.
  lib.Long_Paper_Names[46] = L"零号 加长";
}

class Frame_Library : public ::testing::Test {
 protected:
  test_support::Host_Session host;
  TK_Library library;
  // Path() depends on the folders set up here.
  void SetUp() override { Init_Paths(); }
  std::string Path() const { return win::To_Host_Path(TK_File_Path().Str()); }
};

TEST(TK_Library, AFreshLibraryAndDefinitionHoldTheirDefaults) {
  const TK_Library lib;
  EXPECT_EQ(lib.Column_Widths, (std::vector<double>{900, 2300, 9850}));
  EXPECT_EQ(lib.Column_Kinds, (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(lib.Row_Height, 1000.0);
  EXPECT_EQ(lib.Long_Paper_Names.size(), 47u);
  EXPECT_EQ(lib.Default_Naming_Rule, L"A_B_T_C");
  const TK_Customization d;
  // The stored priority counts from 0 and the frame list shows it one higher, so the default 1
  // appears as 2.
  EXPECT_EQ(d.Priority + 1, 2);
  EXPECT_EQ(d.Rule_Digits, 2);
  EXPECT_EQ(d.Paper.Long_Side, 297);
  EXPECT_FALSE(Is_Extent_Valid(d.Range_A));
  // An unset range is not an inverted box but one with both corners at the origin, which
  // Is_Extent_Valid rejects.
  EXPECT_EQ(d.Range_A.minPoint(), GcGePoint3d::kOrigin);
  EXPECT_EQ(d.Range_A.maxPoint(), GcGePoint3d::kOrigin);
}

TEST_F(Frame_Library, EveryFieldComesBack) {
  Change_Everything(library);
  ASSERT_TRUE(Save_TK_File(library, true, false));
  TK_Library read;
  ASSERT_TRUE(Load_TK_File(read, false));
  EXPECT_EQ(Bytes_Of(read), Bytes_Of(library));
  ASSERT_EQ(read.Definitions.size(), 2u);
  EXPECT_EQ(read.Definitions[0]->Block_Name, L"TK A1");
  // Paper.Standard was true when saved but is not part of the file, so it comes back false
  // although the bytes match.
  EXPECT_FALSE(read.Definitions[0]->Paper.Standard);
  EXPECT_EQ(read.Definitions[0]->Range_C.minPoint(), GcGePoint3d(-10.5, -3, 0));
  EXPECT_EQ(read.Long_Paper_Names[46], L"零号 加长");
  const std::string bytes = test_support::Read_File(Path());
  // The start of the file is fixed token by token: version, number of definitions, then the first
  // record. An empty text is written as <>< and a blank inside a text as *?*, so that each value
  // stays one token on its own line.
  EXPECT_EQ(bytes.rfind("20260808\r\n2\r\n<><\r\nTK*?*A1\r\n<><\r\n1.5708\r\n1e-07\r\n891\r\n420\r\n", 0), 0u)
      << bytes.substr(0, 80);
}

TEST(TK_Library, ACopyHoldsEveryFieldWithDefinitionsOfItsOwn) {
  TK_Library original;
  Change_Everything(original);
  original.Definitions[0]->Base_Point = GcGePoint3d(5, 6, 0);
  TK_Library copy;
  // The target already holds a definition, so the count of 2 below shows that copying replaces the
  // list and does not append to it.
  copy.Add(Frame(L"GOES"));
  copy.Copy_From(original);
  EXPECT_EQ(Bytes_Of(copy), Bytes_Of(original));
  ASSERT_EQ(copy.Definitions.size(), 2u);
  EXPECT_NE(copy.Definitions[0].get(), original.Definitions[0].get());
  EXPECT_EQ(copy.Definitions[0]->Base_Point, GcGePoint3d(5, 6, 0));
  // Unlike a trip through the file, a copy in memory keeps this flag.
  EXPECT_TRUE(copy.Definitions[0]->Paper.Standard);
  copy.Definitions[0]->Block_Name = L"CHANGED";
  EXPECT_EQ(original.Definitions[0]->Block_Name, CString(L"TK A1"));
}

TEST_F(Frame_Library, OlderFilesLeaveLaterFieldsAsTheyWere) {
  // A file of 20200628: its definitions end at the priority, without plot range, dynamic flag and
  // completion stamp.
  TK_Library one;
  one.Add(Frame(L"OLD"));
  one.Definitions[0]->Priority = 4;
  std::vector<std::string> tokens;
  const std::string bytes = Bytes_Of(one);
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find('\n', at);
    tokens.push_back(bytes.substr(at, end - at));
    at = end + 1;
  }
  // The record starts at token 2; its plot range, dynamic flag and completion stamp are its last 9 tokens.
  ASSERT_EQ(tokens[3], "OLD");
  ASSERT_EQ(tokens[2 + 48], "4");
  // Two tokens, version and count, come before the record, and the priority is its token 48.
  // Removing 49 to 57 takes out four numbers of the plot range, the dynamic flag and four numbers
  // of the stamp range, 9 in all. Only then is the version lowered.
  tokens.erase(tokens.begin() + 2 + 49, tokens.begin() + 2 + 58);
  tokens[0] = "20200628";
  std::string old;
  for (const auto& t : tokens) old += t + "\n";
  test_support::Write_File(Path(), old);
  TK_Library read;
  // Set to something other than the default, to show that a setting the file lacks keeps its value
  // in memory and is not reset.
  read.Default_Naming_Rule = L"MINE";
  ASSERT_TRUE(Load_TK_File(read, false));
  ASSERT_EQ(read.Definitions.size(), 1u);
  EXPECT_EQ(read.Definitions[0]->Priority, 4);
  EXPECT_EQ(read.Definitions[0]->Dynamic, 0);
  EXPECT_FALSE(Is_Extent_Valid(read.Definitions[0]->Plot_Range));
  EXPECT_EQ(read.Default_Naming_Rule, L"MINE");
  EXPECT_EQ(read.Column_Widths, (std::vector<double>{900, 2300, 9850}));
}

TEST_F(Frame_Library, GatesOfTheNamingSettings) {
  struct Case {
    int version;
    bool naming;
    bool paper_names;
  };
  // Each gate is tested from both sides, with the last version that lacks the fields and the first
  // that has them.
  const Case cases[] = {
      {20210124, false, false}, {20210125, true, false}, {20241215, true, false}, {20241216, true, true}};
  for (const auto& c : cases) {
    TK_Library source;
    source.Default_Naming_Rule = L"A_T";
    source.Title_Separator = L"~";
    source.Long_Paper_Naming = 3;
    source.Long_Paper_Names[0] = L"NEW";
    std::string bytes = Bytes_Of(source);
    // Keep the tokens the version had: drop what came after its gates.
    const std::size_t naming_at = bytes.find("A_T\r\n");
    const std::size_t names_at = bytes.find("3\r\n0\r\n47\r\n");
    std::string old = std::to_string(c.version) + bytes.substr(8, (c.naming ? names_at : naming_at) - 8);
    if (c.naming && c.paper_names)
      old = std::to_string(c.version) + bytes.substr(8);
    else if (c.naming && c.version > 20210907)
      old += "3\r\n0\r\n";
    test_support::Write_File(Path(), old);
    TK_Library read;
    // Unlike the default naming rule, which keeps its value in memory when a file lacks it, this
    // list goes back to its defaults on every load. MINE must therefore be gone in all four cases.
    read.Long_Paper_Names[0] = L"MINE";
    ASSERT_TRUE(Load_TK_File(read, false)) << c.version;
    EXPECT_EQ(read.Default_Naming_Rule, c.naming ? L"A_T" : L"A_B_T_C") << c.version;
    EXPECT_EQ(read.Title_Separator, c.naming ? L"~" : L"+") << c.version;
    EXPECT_EQ(read.Long_Paper_Names[0], c.paper_names ? L"NEW" : L"A3+1∕2") << c.version << " (cleared by the load)";
  }
}

TEST_F(Frame_Library, DamagedFilesAreReadSafely) {
  Change_Everything(library);
  const std::string whole = Bytes_Of(library);
  const std::size_t names_at = whole.find("47\r\n");
  const std::string cases[] = {
      whole.substr(0, whole.size() / 3),
      "20260808\r\n2000000000\r\n<><\r\nA\r\n",
      whole.substr(0, names_at) + "2000000000\r\nX\r\nY\r\n",
      whole.substr(0, names_at) + "60\r\n" +
          [] {
            std::string s;
            for (int i = 0; i < 60; ++i) s += "N" + std::to_string(i) + "\r\n";
            return s;
          }(),
      "20260808\r\n1\r\n" + std::string(100000, 'z') + "\r\n",
      "20260808\r\n0\r\nStandard\r\nf\r\nb\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\nL\r\n0\r\nDashed\r\n9\r\n1\r\n5\r\n1\r\n7\r"
      "\n1\r\n3\r\n",
  };
  for (const auto& bytes : cases) {
    test_support::Write_File(Path(), bytes);
    TK_Library read;
    (void)Load_TK_File(read, false);
    // Holds whatever the file says: the name list keeps its fixed length, and each column has both
    // a width and a kind.
    EXPECT_EQ(read.Long_Paper_Names.size(), 47u);
    EXPECT_EQ(read.Column_Widths.size(), read.Column_Kinds.size());
    EXPECT_LE(read.Definitions.size(), 2u);
  }
  // The last case: a layer colour of 0 comes back as colour 1 with its defaults, columns paired.
  TK_Library read;
  // Reads the file that the last turn of the loop left in place, so a new case added to the list
  // must go before that one. Its text ends with one width, 7, and one kind, 3.
  ASSERT_TRUE(Load_TK_File(read, false));
  EXPECT_EQ(read.Catalogue_Style.Layer_Colour, 1);
  EXPECT_EQ(read.Catalogue_Style.Layer_Linetype, L"Continuous");
  EXPECT_EQ(read.Catalogue_Style.Layer_Lineweight, -3);
  EXPECT_EQ(read.Column_Widths, std::vector<double>{7});
  EXPECT_EQ(read.Column_Kinds, std::vector<int>{3});
}

TEST_F(Frame_Library, AFailedSaveKeepsTheFileAndASecondSaveInTheSameSecondIsNoFailure) {
  Change_Everything(library);
  ASSERT_TRUE(Save_TK_File(library, true, false));
  const std::string before = test_support::Read_File(Path());
  ASSERT_TRUE(Save_TK_File(library, true, false));
  // An empty transcript means that neither save showed a message.
  EXPECT_TRUE(win::Transcript_Text().empty());
  // The failing save opens a message box, so its answer has to be waiting before the save is
  // called.
  Script(L"@answer ok\n");
  win::Fail_Next(win::Fault::Write);
  // Makes the content to be saved differ from the file; otherwise an overwritten file would look
  // the same as an untouched one.
  library.Definitions.clear();
  EXPECT_FALSE(Save_TK_File(library, true, false));
  EXPECT_EQ(test_support::Read_File(Path()), before);
  EXPECT_NE(win::Transcript_Text().find(L"写入操作有误!"), std::wstring::npos);
}

TEST_F(Frame_Library, FirstRecordOfANameWinsAndAMergingImportKeepsWhatIsThere) {
  TK_Library file;
  // Differs from the next record only in case, and names are compared without case. Its priority
  // 7, against the default 1 of the second, shows which of the two was taken.
  file.Add(Frame(L"tk-a1"));
  file.Definitions[0]->Priority = 7;
  file.Add(Frame(L"TK-A1"));
  file.Add(Frame(L"TK-B"));
  file.Numbering_Setting.Number_Prefix = L"IMPORTED";
  Token_Writer out;
  file.Write_To(out);
  test_support::Temp_Folder scratch;
  const std::string path = scratch / "import.tk";
  test_support::Write_File(path, out.Bytes());
  const std::wstring answer = L"@file " + std::wstring(path.begin(), path.end()) + L"\n";

  library.Add(Frame(L"TK-A1"));
  Script(answer + L"@answer yes\n");
  // Clears any earlier box, so that the caption and owner checked below belong to this import's
  // question.
  win::Clear_Last_Message_Box();
  ASSERT_TRUE(Load_TK_File(library, true));
  EXPECT_EQ(win::Last_Message_Box().caption, L"Kovrin");
  EXPECT_EQ(win::Last_Message_Box().owner, Main_Window_Handle()) << "the question belongs to the host's main window";
  EXPECT_NE(Main_Window_Handle(), nullptr);
  // With Yes, the library's own TK-A1 stays with priority 1 and only TK-B is added. The settings
  // still come from the imported file, as the number prefix shows.
  ASSERT_EQ(library.Definitions.size(), 2u);
  EXPECT_EQ(library.Definitions[0]->Priority, 1);
  EXPECT_EQ(library.Definitions[1]->Block_Name, L"TK-B");
  EXPECT_EQ(library.Numbering_Setting.Number_Prefix, L"IMPORTED");

  // With No, the file replaces the definitions. Priority 7 now appears because the first of its
  // two equal names wins.
  Script(answer + L"@answer no\n");
  ASSERT_TRUE(Load_TK_File(library, true));
  ASSERT_EQ(library.Definitions.size(), 2u);
  EXPECT_EQ(library.Definitions[0]->Priority, 7);
  EXPECT_NE(library.Find(L"TK-b"), nullptr);
  EXPECT_FALSE(win::Script_Failed()) << win::Script_Failure();
}

TEST_F(Frame_Library, UnloadWritesOnlyTheNumberingOfMemory) {
  Change_Everything(library);
  ASSERT_TRUE(Save_TK_File(library, false, false));
  // Memory is made to differ from the file in three places, and only the start number may reach
  // the file. The definitions and the separator must survive there, although memory no longer has
  // them.
  library.Definitions.clear();
  library.Title_Separator = L"changed";
  library.Numbering_Setting.Start_Number = 42;
  TK_Library_Save_On_Unload(library);
  TK_Library read;
  ASSERT_TRUE(Load_TK_File(read, false));
  EXPECT_EQ(read.Definitions.size(), 2u);
  EXPECT_EQ(read.Title_Separator, L" / ");
  EXPECT_EQ(read.Numbering_Setting.Start_Number, 42);
}

}  // namespace

namespace {

TEST_F(Frame_Library, ARealThatIsNotFiniteCostsOnlyItsRecordAndIsNeverWritten) {
  Change_Everything(library);
  library.Add(Frame(L"TK-LAST"));
  // The writer puts the field's default in place of a value that is not finite: 1 for the scale, 0
  // for the coordinate, 1000 for the row height. The text is therefore well formed, and reading it
  // reports Whole.
  library.Definitions[1]->Scale = std::numeric_limits<double>::infinity();
  library.Definitions[1]->Range_A.set(GcGePoint3d(0, 0, 0), GcGePoint3d(std::nan(""), 2, 0));
  library.Row_Height = -std::numeric_limits<double>::infinity();
  const std::string written = Bytes_Of(library);
  for (const char* word : {"nan", "inf"}) EXPECT_EQ(written.find(word), std::string::npos) << word;
  TK_Library back;
  Token_Reader in(written);
  ASSERT_EQ(back.Read_From(in, false), TK_Read::Whole);
  ASSERT_EQ(back.Definitions.size(), 3u);
  EXPECT_EQ(back.Definitions[1]->Scale, 1.0) << "the field's default";
  EXPECT_EQ(back.Definitions[1]->Range_A.maxPoint().x, 0.0);
  EXPECT_EQ(back.Row_Height, 1000.0);

  // A non-finite real in a file drops that record alone; the records and settings after it are read.
  for (const char* bad : {"nan", "1e999", "-inf"}) {
    std::string damaged = Bytes_Of(library);
    // The first match is the rotation of TK A1, so that record is the one lost. The 8 characters
    // replaced include both line ends, which keeps the number of tokens unchanged.
    damaged.replace(damaged.find("\n1.5708\n"), 8, std::string("\n") + bad + "\n");
    Token_Reader damaged_in(damaged);
    TK_Library read;
    ASSERT_EQ(read.Read_From(damaged_in, false), TK_Read::Damaged) << bad;
    ASSERT_EQ(read.Definitions.size(), 2u) << bad;
    EXPECT_EQ(read.Definitions[0]->Block_Name, L"图框-A3") << bad;
    EXPECT_EQ(read.Definitions[1]->Block_Name, L"TK-LAST") << bad;
    EXPECT_EQ(read.Long_Paper_Names[46], L"零号 加长") << bad;
    EXPECT_EQ(read.Column_Widths, (std::vector<double>{10, 20, 30, 40})) << bad;
  }
}

}  // namespace

namespace {

// Whatever the definition count says, and whatever one definition holds, every definition that can be read and
// the settings after them are kept; the damaged file is kept as ".bad" and named once.
TEST_F(Frame_Library, EveryReadableDefinitionIsKeptAndADamagedFileIsKeptAsBadAndNamedOnce) {
  Change_Everything(library);
  library.Add(Frame(L"TK-LAST"));
  const std::string whole = Bytes_Of(library);
  // Version and count as the writer puts them for three definitions. The cases below cut the text
  // after this head to supply a count of their own.
  const std::string head = "20260808\n3\n";
  ASSERT_EQ(whole.rfind(head, 0), 0u);
  const std::vector<std::wstring> all = {L"TK A1", L"图框-A3", L"TK-LAST"};
  struct Case {
    std::string what;
    std::string bytes;
    std::vector<std::wstring> kept;
    bool damaged;
  };
  std::vector<Case> cases = {{"whole", whole, all, false}};
  // Counts too low, too high, negative and not numeric. Each disagrees with the three records
  // present, so the file is reported as damaged, yet all three are read.
  for (const char* count : {"-1", "0", "2", "4", "1000000", "2147483647", "x", "nan"})
    cases.push_back({std::string("count ") + count,
                     "20260808\n" + std::string(count) + "\n" + whole.substr(head.size()), all, true});
  std::string bad_token = whole;
  bad_token.replace(bad_token.find("\n1.5708\n"), 8, "\nzz\n");
  cases.push_back({"no number where one belongs", bad_token, {L"图框-A3", L"TK-LAST"}, true});
  std::string both = bad_token;
  // In the 11 characters of the head the count is the digit at index 9. It lies before the bad
  // token, so the earlier replacement has not moved it.
  both.replace(head.size() - 2, 1, "9");
  cases.push_back({"no number and a wrong count", both, {L"图框-A3", L"TK-LAST"}, true});
  for (const Case& c : cases) {
    test_support::Put_Damaged_File(TK_File_Path().Str(), c.bytes);
    TK_Library read;
    // The load succeeds for the damaged texts too, so a true result does not mean that the file
    // was whole.
    ASSERT_TRUE(Load_TK_File(read, false)) << c.what;
    std::vector<std::wstring> names;
    for (const auto& d : read.Definitions) names.push_back(d->Block_Name.Str());
    EXPECT_EQ(names, c.kept) << c.what;
    // These settings stand after the definitions, so finding them intact shows that the reader
    // found its place again behind a bad record or count.
    EXPECT_EQ(read.Column_Widths, (std::vector<double>{10, 20, 30, 40})) << c.what;
    EXPECT_EQ(read.Title_Separator, L" / ") << c.what;
    EXPECT_EQ(read.Long_Paper_Names[46], L"零号 加长") << c.what;
    test_support::Expect_Damage_Told(TK_File_Path().Str(), c.bytes, c.damaged, c.what);
  }
}

}  // namespace
