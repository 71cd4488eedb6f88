/*
 * Checks that plot settings survive the trip through their file and that a faulty or older file
 * does no harm to the fields it lacks. Most tests fill one BPlot_Cfg, put its bytes at
 * Settings_File_Path() through Save or directly, then load a fresh object and compare. Whole
 * objects are compared by the bytes they would write. The last two tests leave the file out and
 * work on DWG_PLOT_SETTING alone, its copying and its own part of the settings.
 */
#include "core/bplot_cfg.h"

#include <gtest/gtest.h>

#include "core/folders.h"
#include "core/plot_setting.h"
#include "support/host_session.h"
#include "win/transcript.h"
#include "win/vfs.h"

namespace {

// Writes the fields a program of an older version wrote: only those its version already had.
class Old_Fields_Out {
 public:
  static constexpr bool kReading = false;
  Old_Fields_Out(Token_Writer& out, int version) : out_(out), version_(version) {}
  // A field behind a later gate leaves no token at all, not an empty one. The reader must
  // therefore apply the same gates, or every field after it would be read one token off.
  bool Has(Gate gate) const { return version_ >= gate.since; }
  void Int(const int& v, Gate g = {}) {
    if (Has(g)) Write_Value(out_, v);
  }
  void Real(const double& v, Gate g = {}) {
    if (Has(g)) Write_Value(out_, v);
  }
  // The length limit is ignored, so a string goes out in full whatever the reader accepts.
  void String(const CString& v, int = kNo_Limit, Gate g = {}) {
    if (Has(g)) Write_Escaped(out_, v);
  }

 private:
  Token_Writer& out_;
  int version_;
};

// Rebuilds the token order of the settings file by hand, so it has to change whenever that order
// does. The version goes out twice, as EveryFieldComesBack also expects at the head of a saved
// file.
std::string Old_Settings_File(BPlot_Cfg& cfg, int version) {
  Token_Writer out;
  Old_Fields_Out fields(out, version);
  Write_Value(out, version);
  Write_Value(out, version);
  cfg.Plot_Setting.Transfer(fields);
  // A count of zero with no pairs after it: aliases set in cfg do not reach the file.
  Write_Value(out, 0);  // aliases
  Write_Value(out, cfg.Single_Pick_Mode);
  Write_Value(out, cfg.Merge_Pdf);
  cfg.Transfer_Options(fields);
  if (fields.Has(After(20231215))) Write_Value(out, 0);
  cfg.Transfer_Late_Options(fields);
  return out.Bytes();
}

// The tests need values that differ from the defaults, or a lost field would go unseen:
// Scale_Text_Position is 8 here and 2 by default. Some are awkward as text: a path with a blank
// and Chinese letters, a negative margin, a very small real and empty strings.
void Change_Everything(BPlot_Cfg& c) {
  DWG_PLOT_SETTING& p = c.Plot_Setting;
  p.Output_Type = gcad_plot::Output_Type::Eps;
  p.Folder_Mode = 2;
  p.Chosen_Folder = L"D:\\出图 目录";
  p.Margin = -7;
  p.Background_Green = 12;
  p.Default_Scale = 0.0000001;
  p.File_Name_Prefix = L"";
  p.Order_Mode = 1;
  p.Filter_Percent = 12.3456789;
  p.Issue_Stamp = L"出图章 A";
  p.Completion_Stamp_On = 1;
  p.Printer_Device = L"Kx PDF";
  p.Plt_Folder = L"C:\\plt";
  p.Collate = 0;
  p.Reserved_Flag = 0;
  p.Plot_Style_Table = L"黑白.ctb";
  p.Unequal_Margins = 1;
  p.Portrait_Margins[3] = 9;
  c.Alias_Numbers = {2, 5};
  c.Alias_Names = {L"PP", L"批量"};
  c.Merge_Pdf = 1;
  c.Sign_Library_Path = L"D:\\库\\my sign.KVLIB1";
  c.Stamp_Library_Path = L"D:\\库\\Stamp.kvlib2";
  c.Vector_Dpi_Slider = 60;
  c.Reserved_Batch[2] = 7;
  c.Blue_Table_Edition = 6;
  c.Last_Plot_Style = L"";
  c.Outer_Frame_Offset = 2.5;
  c.Template_Folder = L"D:\\模板";
  c.Device_Keys = {L"HP 500", L"Kx_PDF"};
  c.Device_Papers = {L"ISO A3", L"KV_A3_Plus_1+1-2"};
  c.Shx_Font = L"romans.shx";
  c.Default_Style_Name = L"a b";
  c.Scale_Text_Position = 8;
}

// Stands for the whole object in comparisons: a field added to Write_To is covered without a new
// check.
std::string Bytes_Of(const BPlot_Cfg& cfg) {
  Token_Writer out;
  cfg.Write_To(out);
  return out.Bytes();
}

class Settings_File : public ::testing::Test {
 protected:
  test_support::Host_Session host;
  void SetUp() override {
    // Comes first because the ini path below is built from G_Data_Folder, which this call sets.
    Init_Paths();
    // Not a first start: the ini file already lists this profile.
    test_support::Write_File(win::To_Host_Path((G_Data_Folder + L"\\Kovrin.Ini").Str()),
                             "20260808\r\n0\r\n1\r\n2025_<<UNNAMEDPROFILE>>\r\n0\r\n0\r\n0\r\n");
  }
  std::string Path() const { return win::To_Host_Path(Settings_File_Path().Str()); }
};

TEST_F(Settings_File, EveryFieldComesBack) {
  BPlot_Cfg written;
  Change_Everything(written);
  ASSERT_TRUE(written.Save(true));
  BPlot_Cfg read;
  read.Load();
  EXPECT_EQ(Bytes_Of(read), Bytes_Of(written));
  EXPECT_EQ(read.Plot_Setting.Chosen_Folder, L"D:\\出图 目录");
  EXPECT_EQ(read.Plot_Setting.File_Name_Prefix, L"");
  EXPECT_DOUBLE_EQ(read.Plot_Setting.Default_Scale, 1e-07);
  // The key was stored as "Kx_PDF", so the lookup must ignore case.
  EXPECT_EQ(read.Lookup_Pair(L"kx_pdf"), L"KV_A3_Plus_1+1-2");
  const std::string bytes = test_support::Read_File(Path());
  // rfind with position 0 tests only the start of the text. After the two versions come 5 for Eps,
  // 2 for Folder_Mode and the folder: its Chinese letters are GBK bytes and its blank is written
  // as *?*, so the path stays one token.
  EXPECT_EQ(bytes.rfind("20260808\r\n20260808\r\n5\r\n2\r\nD:\\\xB3\xF6\xCD\xBC*?*", 0), 0u) << bytes.substr(0, 60);
  // The empty prefix follows the scale as the token <><, since an empty line could not be told
  // from a missing value.
  EXPECT_NE(bytes.find("\r\n1e-07\r\n<><\r\n"), std::string::npos);
}

TEST_F(Settings_File, DefaultsComeBackToo) {
  BPlot_Cfg written;
  // Load replaces a library path without its extension and an empty template folder. These three
  // are set to the replacements beforehand, so that the bytes can match.
  written.Sign_Library_Path = G_Data_Folder + L"\\Sign.kvlib1";
  written.Stamp_Library_Path = G_Data_Folder + L"\\Stamp.kvlib2";
  written.Template_Folder = G_Plugin_Folder + L"\\Frame";
  ASSERT_TRUE(written.Save(false));
  BPlot_Cfg read;
  read.Load();
  EXPECT_EQ(Bytes_Of(read), Bytes_Of(written));
}

// The file is written as version 20220409 from an object full of changed values. A field the file
// holds comes back changed, and one gated later keeps the value the reading object had before
// Load.
TEST_F(Settings_File, AnOlderFileKeepsTheLaterFieldsAndItsPartKeepsItsOwnGates) {
  BPlot_Cfg old;
  Change_Everything(old);
  old.Host_Plot_Stamp = 1;
  test_support::Write_File(Path(), Old_Settings_File(old, 20220409));
  BPlot_Cfg read;
  // The file's source has 1 here, so a 0 after loading shows that the field was not in the file.
  read.Host_Plot_Stamp = 0;
  read.Load();
  EXPECT_EQ(read.Vector_Dpi_Slider, 60) << "before the gate";
  EXPECT_EQ(read.Host_Plot_Stamp, 0) << "from its gate on";
  EXPECT_EQ(read.Blue_Table_Edition, 0);
  EXPECT_EQ(read.Shx_Font, L"kovrin_en.shx");
  EXPECT_EQ(read.Plot_Setting.Completion_Stamp_On, 0);
  EXPECT_EQ(read.Plot_Setting.Issue_Stamp, L"出图章 A");
  EXPECT_EQ(read.Plot_Setting.Collate, 1);
  EXPECT_EQ(read.Plot_Setting.Portrait_Margins[3], 2);
  EXPECT_EQ(read.Template_Folder, G_Plugin_Folder + L"\\Frame");
}

TEST_F(Settings_File, LibraryPathsNeedTheirExtensions) {
  struct Case {
    const wchar_t* sign;
    const wchar_t* stamp;
    bool sign_kept;
    bool stamp_kept;
  };
  // In turn: a foreign extension, an extension with no name before it, capitals, which are
  // accepted, and the two extensions swapped. A refused path is replaced by the default in the
  // data folder.
  const Case cases[] = {
      {L"D:\\a.lib", L"D:\\a.lib", false, false},
      {L".kvlib1", L".kvlib2", false, false},
      {L"D:\\A.KVLIB1", L"D:\\S.KVLIB2", true, true},
      {L"D:\\a.kvlib2", L"D:\\a.kvlib1", false, false},
  };
  for (const auto& c : cases) {
    BPlot_Cfg written;
    written.Sign_Library_Path = c.sign;
    written.Stamp_Library_Path = c.stamp;
    written.Template_Folder = L"";
    ASSERT_TRUE(written.Save(false));
    BPlot_Cfg read;
    read.Load();
    EXPECT_EQ(read.Sign_Library_Path, c.sign_kept ? CString(c.sign) : G_Data_Folder + L"\\Sign.kvlib1") << c.sign;
    EXPECT_EQ(read.Stamp_Library_Path, c.stamp_kept ? CString(c.stamp) : G_Data_Folder + L"\\Stamp.kvlib2") << c.stamp;
    EXPECT_EQ(read.Template_Folder, G_Plugin_Folder + L"\\Frame");
  }
}

TEST_F(Settings_File, DamagedFilesKeepWhatTheyDoNotHold) {
  BPlot_Cfg full;
  Change_Everything(full);
  // Written at the program's own version, so no field is left out and the cut at half its length
  // is the only damage.
  const std::string whole = Old_Settings_File(full, G_Program_Version);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"cut in the middle", whole.substr(0, whole.size() / 2)},
      {"garbled number", "20260808\r\n20260808\r\n3\r\nnot-a-number\r\n"},
      {"huge counts", "20260808\r\n1\r\n2000000000\r\n1\r\nA\r\n"},
      {"over-long token", "20260808\r\n20260808\r\n1\r\n1\r\n" + std::string(5000, 'x') + "\r\n"},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    test_support::Write_File(Path(), c.bytes);
    BPlot_Cfg read;
    read.Load();
    // These two fields lie beyond what any of the cases delivers, so they must still hold their
    // defaults.
    EXPECT_EQ(read.Scale_Text_Position, 2) << c.name;
    EXPECT_EQ(read.Shx_Font, L"kovrin_en.shx") << c.name;
    EXPECT_LE(read.Alias_Names.size(), 1u) << c.name;
  }
  // After both versions, 3 is the output type, 2 the folder mode, the long token the folder and 7
  // the margin. The folder is cut to 511 characters, and the other 4489 must be skipped, not taken
  // for the fields that follow.
  test_support::Write_File(Path(), "20260808\r\n20260808\r\n3\r\n2\r\n" + std::string(5000, 'x') + "\r\n7\r\n");
  BPlot_Cfg read;
  read.Load();
  EXPECT_EQ(read.Plot_Setting.Chosen_Folder, CString(std::wstring(511, L'x')));
  EXPECT_EQ(read.Plot_Setting.Margin, 7) << "the fields after an over-long token stay in step";
}

TEST_F(Settings_File, DevicePairsNeedBothNamesAndAliasesAName) {
  BPlot_Cfg written;
  written.Device_Keys = {L"A", L"B"};
  written.Device_Papers = {L"", L"P"};
  // Matches the stored key B despite its case and changes its paper from P to Q, so no second
  // entry appears. Key A has an empty paper and does not come back.
  written.Set_Pair(L"b", L"Q");
  ASSERT_TRUE(written.Save(false));
  BPlot_Cfg read;
  read.Load();
  EXPECT_EQ(read.Device_Keys, std::vector<CString>{L"B"});
  EXPECT_EQ(read.Lookup_Pair(L"B"), L"Q");
  EXPECT_EQ(read.Lookup_Pair(L"A"), L"");
}

// An older program saved any token as an alias; such an entry is left out with one line naming it, and the
// entries and fields after it are read in step.
TEST_F(Settings_File, AliasesThatCannotBeCommandsAreLeftOutAndSaidSo) {
  BPlot_Cfg written;
  written.Alias_Numbers = {2, 4, 1, 5, 16};
  // The escape \x01 ends at Y only because Y is no hexadecimal digit; a letter from A to F there
  // would become part of it.
  written.Alias_Names = {L"P]P;X", L"PF", L"A[B", L"X\x01Y", L"OK"};
  written.Merge_Pdf = 1;
  written.Scale_Text_Position = 7;
  test_support::Write_File(Path(), Bytes_Of(written));
  // Emptied just before the load, so the text compared below holds nothing but what Load reports.
  win::Transcript_Clear();
  BPlot_Cfg read;
  read.Load();
  // Number and name leave together: of 2, 4, 1, 5, 16 the first, third and fourth go, and 4 and 16
  // keep their own names.
  EXPECT_EQ(read.Alias_Numbers, (std::vector<int>{4, 16}));
  EXPECT_EQ(read.Alias_Names, (std::vector<CString>{L"PF", L"OK"}));
  EXPECT_EQ(read.Merge_Pdf, 1);
  EXPECT_EQ(read.Scale_Text_Position, 7);
  EXPECT_EQ(win::Transcript_Text(),
            L"\n设置文件中 KV_BatchPlot_2 的快捷命令 < P]P;X > 含有字符 \"]\"，已忽略。"
            L"\n设置文件中 KV_BatchPlot_1 的快捷命令 < A[B > 含有字符 \"[\"，已忽略。"
            L"\n设置文件中 KV_BatchPlot_5 的快捷命令 < X\x01Y > 含有控制字符 (U+0001)，已忽略。");
}

TEST(Plot_Setting, CopyingKeepsTheTargetsNamingRuleAndStyle) {
  DWG_PLOT_SETTING source;
  source.Output_Type = gcad_plot::Output_Type::Png;
  source.File_Name_Prefix = L"P";
  source.Start_Number = 5;
  source.Number_Digits = 4;
  source.Order_Pattern = 7;
  source.Plot_Style_Table = L"x.ctb";
  source.Reserved_Flag = 0;
  source.Auto_Scale = 1;
  source.Image_Frame_Done = 1;
  DWG_PLOT_SETTING target;
  target.Copy_From(source);
  EXPECT_EQ(target.Output_Type, gcad_plot::Output_Type::Png);
  EXPECT_EQ(target.Order_Pattern, 7);
  EXPECT_EQ(target.File_Name_Prefix, L"???");
  EXPECT_EQ(target.Start_Number, 1);
  EXPECT_EQ(target.Number_Digits, 2);
  EXPECT_EQ(target.Plot_Style_Table, L"");
  EXPECT_EQ(target.Reserved_Flag, 1);
  EXPECT_EQ(target.Auto_Scale, 0);
  EXPECT_EQ(target.Image_Frame_Done, 0);
}

// A margin of 150 comes back as 0, while the -7 in EveryFieldComesBack survives. Auto scale does
// not outlast the trip either, so a run starts without it.
TEST(Plot_Setting, SettingsPartCorrectsMarginAndAutoScale) {
  DWG_PLOT_SETTING written;
  written.Margin = 150;
  written.Auto_Scale = 1;
  Token_Writer out;
  written.Write_Cfg(out);
  Token_Reader in(out.Bytes());
  DWG_PLOT_SETTING read;
  read.Read_Cfg(in);
  EXPECT_EQ(read.Margin, 0);
  EXPECT_EQ(read.Auto_Scale, 0);
  EXPECT_EQ(read.Chosen_Folder, L" ");
}

}  // namespace
