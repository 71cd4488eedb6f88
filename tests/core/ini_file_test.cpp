/*
 * Checks how Kovrin.Ini is read, repaired and written back, and how a new CAD profile is noticed.
 * The file is a sequence of tokens: a version, three lists that each begin with a count, then
 * further numbers. Tests write raw bytes, let an Ini_Record read them, and compare the record or
 * the file afterwards. Where the file is read back, a block ends the record's life first.
 */
#include "core/ini_file.h"

#include <gtest/gtest.h>

#include "core/bplot_cfg.h"
#include "core/folders.h"
#include "gcad/ed/sysvars.h"
#include "support/host_session.h"
#include "win/vfs.h"

namespace {

class Ini_File : public ::testing::Test {
 protected:
  test_support::Host_Session host;
  std::string path;
  void SetUp() override {
    Init_Paths();
    // G_Data_Folder is set by Init_Paths, so the path can be built only after it.
    path = win::To_Host_Path((G_Data_Folder + L"\\Kovrin.Ini").Str());
  }
};

TEST_F(Ini_File, ProfileKeyHasNoBlanksAndIsUpperCase) {
  gcad_host::Force_String_Var(L"CPROFILE", L"My Profile");
  EXPECT_EQ(Make_Profile_Key(2025), L"2025_MYPROFILE");
}

TEST_F(Ini_File, AShortListRepeatsItsLastEntry) {
  // The first list is empty, the second promises three entries and the file ends after two. The
  // third then repeats 2025_B, and nothing is left for the third list.
  test_support::Write_File(path, "20260808\r\n0\r\n3\r\n2025_A\r\n2025_B\r\n");
  Ini_Record ini;
  ini.Read();
  EXPECT_EQ(ini.Profile_Keys, (std::vector<CString>{L"2025_A", L"2025_B", L"2025_B"}));
  EXPECT_TRUE(ini.Third_List.empty());
}

TEST_F(Ini_File, ADamagedCountTakesNoMoreThanTheFileHolds) {
  test_support::Write_File(path, "20260808\r\n2000000000\r\nX\r\n");
  Ini_Record ini;
  ini.Read();
  // The count cannot be trusted as a size: two thousand million entries are claimed, and the file
  // has room for a few.
  EXPECT_LE(ini.First_List.size(), 4u);
  EXPECT_EQ(ini.First_List.front(), L"X");
}

TEST_F(Ini_File, AHugeCountRepeatsTheLastValueNoMoreThanTheFileCouldHold) {
  const std::string head = "20260808\r\n2000000000\r\n";
  const std::string cases[] = {
      head + std::string(200000, 'a') + "\r\n",                          // one over-long token, cut when read
      head + std::string(511, 'b') + "\r\n" + std::string(200000, ' '),  // a whole token and blanks
      "20260808\r\n1\r\nF\r\n2000000000\r\n" + std::string(400, 'c') + "\r\n" + std::string(200000, '\n'),
  };
  for (const std::string& bytes : cases) {
    test_support::Write_File(path, bytes);
    {
      Ini_Record ini;
      ini.Read();
      std::size_t chars = 0;
      for (const auto* list : {&ini.First_List, &ini.Profile_Keys, &ini.Third_List})
        for (const CString& entry : *list) chars += static_cast<std::size_t>(entry.GetLength());
      // The lower bound shows that the long token was kept at least once; the upper one limits the
      // repeats by the file's own size, not by the count.
      EXPECT_GE(chars, 400u) << bytes.size();
      EXPECT_LE(chars, bytes.size()) << bytes.size();
    }
    const std::string written = test_support::Read_File(path);
    // rfind with position 0 tests whether the text starts with the version line.
    EXPECT_EQ(written.rfind("20260808\r\n", 0), 0u);
    EXPECT_LE(written.size(), 2 * bytes.size()) << bytes.size();
  }
}

TEST_F(Ini_File, WritingAddsTheProfileOnceAndKeepsEverythingElse) {
  test_support::Write_File(path,
                           "20260808\r\n1\r\n\xBC\xD7\r\n1\r\n2025_<<unnamedprofile>>\r\n2\r\nP\r\nQ\r\n1\r\n0\r\n");
  {
    Ini_Record ini;
    ini.Read();
    // The stored key is in lower case and Make_Profile_Key gives upper case, so the comparison
    // must ignore case. The file then keeps its own spelling.
    EXPECT_FALSE(Is_New_Profile(ini));
    EXPECT_EQ(ini.Single_Scale_Asked, 1);
  }
  EXPECT_EQ(test_support::Read_File(path),
            "20260808\r\n1\r\n\xBC\xD7\r\n1\r\n2025_<<unnamedprofile>>\r\n2\r\nP\r\nQ\r\n1\r\n0\r\n");
  gcad_host::Force_String_Var(L"CPROFILE", L"Other");
  {
    Ini_Record ini;
    ini.Read();
    EXPECT_TRUE(Is_New_Profile(ini));
  }
  Ini_Record ini;
  ini.Read();
  EXPECT_EQ(ini.Profile_Keys.size(), 2u);
  // A new key goes to the end of the list, behind the existing one.
  EXPECT_EQ(ini.Profile_Keys.back(), L"2025_OTHER");
}

TEST_F(Ini_File, AnEmptyProfileListIsAFirstStartAndANewProfileAsksForTheMenuBar) {
  test_support::Write_File(path, "20260808\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
  BPlot_Cfg cfg;
  // Values unlike the first-start ones, so that a reset by After_Load shows: 10 becomes 43 and 1
  // becomes 0.
  cfg.Vector_Dpi_Slider = 10;
  cfg.Host_Plot_Stamp = 1;
  cfg.After_Load();
  EXPECT_EQ(cfg.Vector_Dpi_Slider, 43);
  EXPECT_EQ(cfg.Host_Plot_Stamp, 0);
  EXPECT_EQ(cfg.Menubar_Pending, 1);
  EXPECT_TRUE(test_support::File_Exists(win::To_Host_Path((G_Data_Folder + L"\\BPlot_Cfg_GCAD.cfg").Str())));
  EXPECT_TRUE(test_support::File_Exists(win::To_Host_Path((G_Data_Folder + L"\\BPlot_TK.tk").Str())));
  {
    Ini_Record ini;
    ini.Read();
    EXPECT_EQ(ini.Profile_Keys, std::vector<CString>{L"2025_<<UNNAMEDPROFILE>>"});
  }
  // Not a first start any more: settings stay as they are.
  cfg.Vector_Dpi_Slider = 10;
  // The first call stored the profile key, so this one finds it and neither resets the slider nor
  // asks for the menu bar.
  cfg.After_Load();
  EXPECT_EQ(cfg.Vector_Dpi_Slider, 10);
  EXPECT_EQ(cfg.Menubar_Pending, 0);
}

}  // namespace
