/*
 * Checks that three plot style tables are provided from numbered templates and that the table
 * editor is started with the right file. The folder list is walked from left to right, with tables
 * counted across folders, until three are found or the list ends; what is missing then goes into
 * the last folder reached. A copied table also gets a new edition in G_BPlot_Cfg, which makes
 * copying visible without looking at the disk. The fixture replaces several globals and puts them
 * back afterwards.
 */
#include "plot/style_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "core/folders.h"
#include "mfc/afx_controls.h"
#include "support/host_session.h"
#include "win/processes.h"

namespace {

class Style_Tables_Test : public ::testing::Test {
 protected:
  // Declared first, so the session is constructed before the copies below are taken and destroyed
  // after them. The copies hold the values from before SetUp.
  test_support::Host_Session host;
  BPlot_Cfg saved_cfg = G_BPlot_Cfg;
  CString saved_plugin = G_Plugin_Folder;
  CString saved_host = G_Host_Folder;
  CString saved_styles = G_Plot_Style_Folders;

  void SetUp() override {
    G_Plugin_Folder = L"C:\\plugin";
    G_Host_Folder = L"C:\\host";
    G_Plot_Style_Folders = L"C:\\styles\\A;C:\\styles\\B";
    // The plugin folder is made here for the templates; the style folders are left for the code
    // under test to create.
    ASSERT_TRUE(Make_Folder_Path(G_Plugin_Folder));
    for (int i = 1; i <= 3; ++i) Template(i, "template " + std::to_string(i));
    G_BPlot_Cfg.Bw_Table_Edition = 0;
    G_BPlot_Cfg.Colour_Table_Edition = 0;
    G_BPlot_Cfg.Blue_Table_Edition = 0;
  }
  void TearDown() override {
    G_BPlot_Cfg = saved_cfg;
    G_Plugin_Folder = saved_plugin;
    G_Host_Folder = saved_host;
    G_Plot_Style_Folders = saved_styles;
  }
  static void Template(int number, const std::string& bytes) {
    CString path;
    path.Format(L"C:\\plugin\\GCAD%d.ccc", number);
    ASSERT_TRUE(Write_Text_File(path, bytes));
  }
  static void Put(const CString& path) {
    // Cuts the file name off, so a path ending in \A\黑白.ctb makes the folder A.
    ASSERT_TRUE(Make_Folder_Path(path.Left(path.ReverseFind(L'\\'))));
    ASSERT_TRUE(Write_Text_File(path, "own table"));
  }
  static std::string Content(const CString& path) {
    std::string bytes;
    return Read_Text_File(path, bytes) ? bytes : "<missing>";
  }
  static int Editions() {
    // Packs three one-digit editions into one number: 6, 6 and 6 give 666, and 0 means that no
    // table was copied.
    return G_BPlot_Cfg.Bw_Table_Edition * 100 + G_BPlot_Cfg.Colour_Table_Edition * 10 + G_BPlot_Cfg.Blue_Table_Edition;
  }
};

TEST_F(Style_Tables_Test, MissingTablesAreCopiedOnceIntoTheLastFolderWalked) {
  Ensure_Style_Tables();
  EXPECT_EQ(Get_Path_Kind(L"C:\\styles\\A"), 2);
  EXPECT_EQ(Content(L"C:\\styles\\B\\黑白.ctb"), "template 1");
  EXPECT_EQ(Content(L"C:\\styles\\B\\彩色.ctb"), "template 2");
  EXPECT_EQ(Content(L"C:\\styles\\B\\蓝白.ctb"), "template 3");
  EXPECT_EQ(Get_Path_Kind(L"C:\\styles\\A\\黑白.ctb"), 0);
  EXPECT_EQ(Editions(), 666);

  // Present tables are neither copied again nor overwritten.
  Template(1, "newer template");
  // Back to 0, so that a second copy would show as 6.
  G_BPlot_Cfg.Bw_Table_Edition = 0;
  Ensure_Style_Tables();
  EXPECT_EQ(Content(L"C:\\styles\\B\\黑白.ctb"), "template 1");
  EXPECT_EQ(G_BPlot_Cfg.Bw_Table_Edition, 0);
}

TEST_F(Style_Tables_Test, TablesFoundInAnyFolderWalkedCountAsPresent) {
  // Two in A and one in B: the walk ends at B and nothing is copied.
  Put(L"C:\\styles\\A\\黑白.ctb");
  Put(L"C:\\styles\\A\\彩色.ctb");
  Put(L"C:\\styles\\B\\蓝白.ctb");
  Ensure_Style_Tables();
  EXPECT_EQ(Content(L"C:\\styles\\B\\黑白.ctb"), "<missing>");
  EXPECT_EQ(Content(L"C:\\styles\\B\\彩色.ctb"), "<missing>");
  EXPECT_EQ(Editions(), 0);
}

TEST_F(Style_Tables_Test, AllTablesInTheFirstFolderLeaveTheOthersUntouched) {
  Put(L"C:\\styles\\A\\黑白.ctb");
  Put(L"C:\\styles\\A\\彩色.ctb");
  Put(L"C:\\styles\\A\\蓝白.ctb");
  Ensure_Style_Tables();
  // The third table is found in A, so the walk stops there and B is not created.
  EXPECT_EQ(Get_Path_Kind(L"C:\\styles\\B"), 0);
  EXPECT_EQ(Editions(), 0);
}

TEST_F(Style_Tables_Test, AMissingTemplateLeavesItsTableMissing) {
  G_Plot_Style_Folders = L"C:\\styles\\A";
  ASSERT_TRUE(Delete_One_File(L"C:\\plugin\\GCAD2.ccc"));
  Ensure_Style_Tables();
  // Templates 1, 2 and 3 feed 黑白, 彩色 and 蓝白; the failed copy of the second does not stop the
  // third.
  EXPECT_EQ(Content(L"C:\\styles\\A\\黑白.ctb"), "template 1");
  EXPECT_EQ(Content(L"C:\\styles\\A\\彩色.ctb"), "<missing>");
  EXPECT_EQ(Content(L"C:\\styles\\A\\蓝白.ctb"), "template 3");
}

TEST_F(Style_Tables_Test, TheToolIsStartedOnlyForATableThatExists) {
  Put(L"C:\\styles\\B\\mine.ctb");
  // A file that is no program opens as a document: the start is recorded without a process to wait for.
  Put(L"C:\\host\\Stlx.exe");
  CComboBox combo;
  int position = 3;
  // The list the page setup gives afterwards is not this test's concern: an empty one leaves the combo.
  auto* const own_list = G_Plot_Style_List;
  G_Plot_Style_List = [] { return std::vector<CString>(); };
  const std::size_t before = win::Process_Starts().size();
  // Names are passed with a leading blank, which is gone from the path handed to the tool. Starts
  // are compared with the count taken before, since the record may hold earlier ones.
  Edit_Plot_Style(nullptr, L" absent.ctb", combo, position);
  EXPECT_EQ(win::Process_Starts().size(), before);
  Edit_Plot_Style(nullptr, L" mine.ctb", combo, position);
  ASSERT_EQ(win::Process_Starts().size(), before + 1);
  const win::Process_Start& start = win::Process_Starts().back();
  EXPECT_EQ(start.file, L"C:\\host\\Stlx.exe");
  ASSERT_EQ(start.arguments.size(), 1u);
  EXPECT_EQ(start.arguments[0], L"C:\\styles\\B\\mine.ctb");
  EXPECT_EQ(position, 3);
  G_Plot_Style_List = own_list;
}

}  // namespace
