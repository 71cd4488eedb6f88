/*
 * Checks how the program finds its folders at start-up, cleans up lists of folders and picks a
 * place for temporary files. Init_Paths fills the global folder variables from the simulated host,
 * and the tests then read those globals or call single helpers. A folder list is one string with
 * semicolons; it is first expanded, then reduced to usable folders. Because the results live in
 * globals, the fixture runs Init_Paths again for each test.
 */
#include "core/folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/file_utils.h"
#include "gcad/ed/sysvars.h"
#include "gcad/installation.h"
#include "mfc/afx_window.h"
#include "support/host_session.h"
#include "win/clock.h"
#include "win/message_box.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/vfs.h"

namespace {

class Folders : public ::testing::Test {
 protected:
  test_support::Host_Session host;
  void SetUp() override {
    Init_Paths();
    // -1 means that no temporary folder has been chosen yet; a value left by an earlier test would
    // skip the choice.
    G_Temp_Folder_Choice = -1;
  }
};

TEST_F(Folders, StartUpFindsTheHostsFolders) {
  EXPECT_EQ(G_Data_Folder, L"C:\\users\\gcad\\AppData\\Roaming\\Kovrin");
  EXPECT_EQ(Get_Path_Kind(G_Data_Folder), 2);
  EXPECT_EQ(G_Documents_Folder, L"C:\\users\\gcad\\Documents");
  EXPECT_EQ(G_Host_Year, 2025);
  EXPECT_EQ(G_Host_Version, 25.0);
  // The host may give the prefix with a final slash, so it is normalised before it is compared.
  CString roamable = gcad_host::Roamable_Root_Prefix().c_str();
  Normalise_Path(roamable);
  EXPECT_EQ(G_Roamable_Root_Prefix, roamable);
  // Folder lists are lower-cased with their placeholders.
  EXPECT_EQ(G_Printer_Config_Folders, L"c:\\program files\\gstarsoft\\gstarcad2025\\plotters");
  EXPECT_EQ(G_Printer_Desc_Folders, L"c:\\program files\\gstarsoft\\gstarcad2025\\plotters\\pmp files");
  EXPECT_EQ(G_Plot_Style_Folders, L"c:\\program files\\gstarsoft\\gstarcad2025\\plotters\\plot styles");
  EXPECT_EQ(G_Drivers_Folder, L"c:\\program files\\gstarsoft\\gstarcad2025\\drv");
  EXPECT_TRUE(win::Transcript_Text().empty()) << "no setting error on a sound installation";
}

TEST_F(Folders, ListsKeepTheirExistingFoldersAndExpandTheRootPrefixes) {
  // Check_Folder_List keeps existing folders only, so this one must be made first. The missing
  // folder and the empty entries then drop out of the list.
  ASSERT_TRUE(Make_Folder_Path(G_Roamable_Root_Prefix + L"\\plot styles"));
  CString list = L"%RoamableRootFolder%\\Plot Styles;C:\\missing;;";
  Expand_Root_Prefix(list);
  ASSERT_TRUE(Check_Folder_List(list));
  CString expected = G_Roamable_Root_Prefix + L"\\plot styles";
  EXPECT_EQ(list, expected);

  CString missing = L"C:\\Desc\\New;C:\\Other";
  EXPECT_FALSE(Check_Folder_List(missing));
  // The first entry is made and becomes the whole list, without its final slash.
  CString create = L"C:\\Desc\\New\\;C:\\Other";
  EXPECT_TRUE(Create_Folder_List(create));
  EXPECT_EQ(create, L"C:\\Desc\\New");
  EXPECT_EQ(Get_Path_Kind(L"C:\\Desc\\New"), 2);
}

TEST_F(Folders, ARootPrefixPlaceholderBeforeASlashGivesNoDoubleSlash) {
  CString list = L"%LOCALROOTFOLDER%\\Support";
  Expand_Root_Prefix(list);
  EXPECT_EQ(list, G_Local_Root_Prefix + L"\\support");
}

TEST_F(Folders, AStaleTestFileDoesNotPassTheWriteTest) {
  win::Fix_Clock(1700000000);
  // Repeats the seeding from the fixed clock, here 1700000000 % 789 = 86, so the stale file
  // already holds the number the write test will draw. A test that merely read the file back would
  // then pass although its own write failed.
  std::srand(static_cast<unsigned>(1700000000 % 789));
  const int number = std::rand();
  const CString folder = G_Documents_Folder + L"\\Kovrin_Temp";
  ASSERT_TRUE(Make_Folder_Path(folder));
  test_support::Write_File(win::To_Host_Path((folder + L"\\test.txt").Str()), std::to_string(number) + "\r\n");
  win::Fail_Next(win::Fault::Open);
  EXPECT_FALSE(Test_Folder_Writable(0));
  EXPECT_TRUE(Test_Folder_Writable(0));
  win::Free_Clock();
}

TEST_F(Folders, TheTemporaryFolderIsChosenOnceAndKept) {
  G_Plugin_Folder = L"C:\\Plugin";
  // The first candidate fails its write test once, so the choice moves on to the plugin folder,
  // number 1.
  win::Fail_Next(win::Fault::Open);
  EXPECT_EQ(Get_Temp_Folder(), L"C:\\Plugin\\Kovrin_Temp");
  EXPECT_EQ(G_Temp_Folder_Choice, 1);
  // The fault is spent and the first candidate would work now, yet the kept choice must not
  // change.
  EXPECT_EQ(Get_Temp_Folder(), L"C:\\Plugin\\Kovrin_Temp");
  EXPECT_EQ(Get_Path_Kind(L"C:\\Plugin\\Kovrin_Temp"), 2);
}

TEST_F(Folders, MissingPrinterFoldersAreReportedAndTheDescriptionFolderIsMade) {
  ASSERT_EQ(gcedSetEnv(L"PrinterConfigDir", L"C:\\nowhere"), RTNORM);
  ASSERT_EQ(gcedSetEnv(L"PrinterDescDir", L"C:\\made\\PMP;C:\\nowhere"), RTNORM);
  std::vector<win::Script_Line> lines;
  std::wstring error;
  ASSERT_TRUE(win::Parse_Script(L"@answer ok\n", lines, error));
  win::Script_Load(lines);
  Init_Printer_Folders();
  EXPECT_NE(win::Transcript_Text().find(L"[消息框 CAD设置错误提醒] CAD打印机文件路径无效 !"), std::wstring::npos);
  EXPECT_EQ(win::Last_Message_Box().owner, gdsw_gcadMainWnd()->m_hWnd);
  EXPECT_EQ(G_Printer_Config_Folders, L"");
  // The config folder is only reported, while the first description folder is created and the list
  // is cut down to it, in lower case.
  EXPECT_EQ(G_Printer_Desc_Folders, L"c:\\made\\pmp");
  EXPECT_FALSE(win::Script_Failed()) << win::Script_Failure();
}

}  // namespace
