/*
 * Exercises the installer's copying on real files in a temporary prefix: the Data folder to the
 * install target, and the host files to the folders of a Host_List. Files held with Hold_File make
 * a copy fail, and a script of answers then stands in for the user at the message box. The script,
 * the holds and the last message box live outside the fixture, so they are reset around each of
 * its tests. A separate test writes process entries to see when a host counts as running.
 */
#include "installer/setup_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "installer/host_list.h"
#include "installer/running_host.h"
#include "support/script.h"
#include "support/temp_folder.h"
#include "win/code_page.h"
#include "win/environment.h"
#include "win/message_box.h"
#include "win/modules.h"
#include "win/process_snapshot.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/vfs.h"

namespace {

using test_support::File_Exists;
using test_support::Read_File;
using test_support::Write_File;

// A prefix with the package unpacked in C:\Pkg: setup.exe and its Data folder.
class Setup_Files : public ::testing::Test {
 protected:
  // Copy_Data_Folder is given a target but no source, so the package is laid out around the
  // registered path of setup.exe. The prefix must be in use before that.
  void SetUp() override {
    test_support::Use_As_Prefix(prefix_);
    win::Register_Main_Program(L"C:\\Pkg\\setup.exe");
    ::mkdir(C("Pkg").c_str(), 0755);
    ::mkdir(Data("").c_str(), 0755);
    win::Script_Reset();
    win::Clear_Last_Message_Box();
  }
  // Holds set with Hold_File do not belong to the fixture object, so they are dropped here before
  // the next test.
  void TearDown() override { win::Release_All_Files(); }
  std::string C(const std::string& path) const { return prefix_ / ("drive_c/" + path); }
  std::string Data(const std::string& name) const { return C("Pkg/Data/" + name); }
  // Clears failed_ first, so it holds the failures of this call alone. The step count is handed
  // out even when the copy returns false.
  bool Copy(const std::string& target, int* steps = nullptr) {
    failed_.clear();
    int count = 0;
    const bool ok = Copy_Data_Folder(
        target, [&] { ++count; }, failed_);
    if (steps) *steps = count;
    return ok;
  }
  test_support::Temp_Folder prefix_;
  std::vector<std::string> failed_;
};

TEST_F(Setup_Files, CopiesEveryFileOfALargeDataFolderButWhatStaysBehind) {
  for (int i = 0; i < 150; ++i) Write_File(Data("f" + std::to_string(1000 + i) + ".dat"), std::to_string(i));
  // setup.exe and SETUP.EXE are two files on a case-sensitive host disk, and both must stay
  // behind.
  for (const char* name : {"setup.exe", "SETUP.EXE", "kovrin_en.SHX", "Kovrin_HZ.shx", "Kovrin.prt5", "NoDot"})
    Write_File(Data(name), "x");
  ::mkdir(Data("Sub.d").c_str(), 0755);
  // The file inside Sub.d adds nothing to the step count below, so the listing does not go down
  // into folders.
  Write_File(Data("Sub.d/inner.txt"), "x");
  ::mkdir(Data("Locked.d").c_str(), 0555);  // read-only: its attribute word is more than the directory bit
  Write_File(Data("KOVRIN.ini"), "ini");
  ::mkdir(C("Inst").c_str(), 0755);
  int steps = 0;
  // C:\Inst exists but K-BatchPlot does not, so the copy has to make the last folder itself.
  ASSERT_TRUE(Copy("C:\\Inst\\K-BatchPlot", &steps));
  EXPECT_TRUE(failed_.empty());
  for (int i = 0; i < 150; ++i)
    EXPECT_EQ(Read_File(C("Inst/K-BatchPlot/f" + std::to_string(1000 + i) + ".dat")), std::to_string(i)) << i;
  for (const char* name : {"setup.exe", "SETUP.EXE", "kovrin_en.SHX", "Kovrin_HZ.shx", "Kovrin.prt5", "NoDot", "Sub.d",
                           "Locked.d", "KOVRIN.ini"})
    EXPECT_FALSE(File_Exists(C("Inst/K-BatchPlot/") + name)) << name;
  // 150 + 6 + 2 folders + the ini, the two dot entries, and one step as the listing ends.
  EXPECT_EQ(steps, 150 + 6 + 2 + 1 + 2 + 1);
  ::chmod(Data("Locked.d").c_str(), 0755);
}

TEST_F(Setup_Files, SettingsFileGoesToTheUsersDataFolder) {
  Write_File(Data("kovrin.INI"), "20260805\n");
  ASSERT_TRUE(Copy("C:\\Inst"));
  char appData[260];
  // The settings file is looked for under APPDATA, not under the target, and keeps the case of its
  // name.
  ASSERT_GT(GetEnvironmentVariableA("APPDATA", appData, sizeof appData), 0u);
  const std::string folder = win::To_Host_Path(win::Ansi_To_Wide(appData) + L"\\Kovrin");
  EXPECT_EQ(Read_File(folder + "/kovrin.INI"), "20260805\n");
  EXPECT_FALSE(File_Exists(C("Inst/kovrin.INI")));
}

TEST_F(Setup_Files, ZoneMarkStaysOnTheInstalledCopy) {
  Write_File(Data("GLDR2024P.dll"), "loader");
  // On the host disk the zone mark is a file of its own, named after the program file with a colon
  // and the stream name.
  Write_File(Data("GLDR2024P.dll:Zone.Identifier"), "[ZoneTransfer]\r\nZoneId=3\r\n");
  ASSERT_TRUE(Copy("C:\\Inst"));
  EXPECT_NE(Read_File(C("Inst/GLDR2024P.dll:Zone.Identifier")).find("ZoneId=3"), std::string::npos);
  EXPECT_TRUE(File_Exists(Data("GLDR2024P.dll:Zone.Identifier")));
}

TEST_F(Setup_Files, HeldTargetAsksAgainOnRetryAndAbortStopsTheCopy) {
  Write_File(Data("a.grx"), "new");
  ::mkdir(C("Inst").c_str(), 0755);
  Write_File(C("Inst/a.grx"), "old");
  win::Hold_File(C("Inst/a.grx"));
  // The hold is not lifted, so both retries fail and bring the box back; abort then ends the copy
  // and the old target stays.
  test_support::Script(L"@answer retry\n@answer retry\n@answer abort\n");
  EXPECT_FALSE(Copy("C:\\Inst"));
  EXPECT_TRUE(win::Script_At_End());
  EXPECT_FALSE(win::Script_Failed());
  EXPECT_NE(win::Last_Message_Box().text.find(L"C:\\Inst\\a.grx"), std::wstring::npos);
  EXPECT_EQ(Read_File(C("Inst/a.grx")), "old");
}

TEST_F(Setup_Files, RetryAfterTheFileIsReleasedCopiesIt) {
  Write_File(Data("a.grx"), "new");
  ::mkdir(C("Inst").c_str(), 0755);
  Write_File(C("Inst/a.grx"), "old");
  win::Hold_File(C("Inst/a.grx"));
  // The first retry still meets the hold. The release comes before the second answer takes effect,
  // so the second retry copies the file and the script is used up.
  test_support::Script(L"@answer retry\n@release C:\\Inst\\a.grx\n@answer retry\n");
  EXPECT_TRUE(Copy("C:\\Inst"));
  EXPECT_TRUE(win::Script_At_End());
  EXPECT_EQ(Read_File(C("Inst/a.grx")), "new");
}

TEST_F(Setup_Files, MissingDataFolderIsReported) {
  ::rmdir(Data("").c_str());
  test_support::Script(L"@answer ok\n");
  EXPECT_FALSE(Copy("C:\\Inst"));
  EXPECT_EQ(win::Last_Message_Box().text.rfind(L"未找到安装所需的Data文件夹 !", 0), 0u);
}

TEST_F(Setup_Files, HostFilesGoOncePerFolderAndFailuresAreNamed) {
  // The content of each file is its own name, so a read of the copy shows which source it came
  // from.
  for (const char* name : {"Kovrin_EN.shx", "Kovrin_HZ.shx", "GLDR2024P.dll", "GLDR2023P.dll", "itextsharp.dll"})
    Write_File(Data(name), name);
  const std::string host = "Program Files/G25";
  ::mkdir(C("Program Files").c_str(), 0755);
  ::mkdir(C(host).c_str(), 0755);
  ::mkdir(C(host + "/Fonts").c_str(), 0755);
  Write_File(C(host + "/GLDR2023P.dll"), "old");
  win::Hold_File(C(host + "/GLDR2023P.dll"));
  Host_List list;
  // Both entries name one folder in different case, so the comparison of folders has to ignore
  // case.
  list.Add_Entry(2025, {0, "K\\", "C:\\Program Files\\G25"});
  list.Add_Entry(2025, {1, "K\\", "c:\\program files\\g25"});
  // The one flag set, at index 2, is enough for the 2025 entries to be copied.
  const int flags[kHost_Version_Count] = {0, 0, 1, 0, 0};
  std::vector<std::string> failed;
  list.Copy_Host_Files(flags, failed);
  EXPECT_EQ(Read_File(C(host + "/Fonts/Kovrin_EN.shx")), "Kovrin_EN.shx");
  EXPECT_EQ(Read_File(C(host + "/Fonts/Kovrin_HZ.shx")), "Kovrin_HZ.shx");
  EXPECT_EQ(Read_File(C(host + "/GLDR2024P.dll")), "GLDR2024P.dll");
  EXPECT_EQ(Read_File(C(host + "/itextsharp.dll")), "itextsharp.dll");
  // The held loader is named once: the second entry shares the folder.
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0], "C:\\Program Files\\G25\\GLDR2023P.dll");
}

}  // namespace

namespace {

// The snapshot sees a host program of this prefix while it runs, and not once it has ended.
TEST(Running_Host, SeenWhileItRunsAndNotAfter) {
  test_support::Temp_Folder prefix;
  test_support::Use_As_Prefix(prefix);
  EXPECT_FALSE(Is_Host_Running());
  win::Enter_Process_List(prefix.path(), "gcad.exe");
  EXPECT_TRUE(Is_Host_Running());
  win::Leave_Process_List();
  EXPECT_FALSE(Is_Host_Running());
  // An entry left by a process that is gone (its id no longer started then) is ignored.
  ::mkdir((prefix / "processes").c_str(), 0755);
  // The id is one above 4194304, the highest limit Linux allows for process ids, so no running
  // process can have it.
  Write_File(prefix / "processes/4194305", "0\ngcad.exe\n");
  // This id is alive, since it is the test's own, but the start value 1 is not the one this
  // process has, so the name must not count.
  Write_File(prefix / ("processes/" + std::to_string(::getpid())), "1\ngcad.exe\n");
  EXPECT_FALSE(Is_Host_Running());
}

}  // namespace
