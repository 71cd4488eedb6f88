// Start-up without --load: the host loads what the registry's autoload entries name, as an installation leaves
// them, and a module it cannot load costs one line, never the start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/run_host.h"
#include "support/temp_folder.h"
#include "win/win_registry.h"

namespace {

using e2e::Count;
using e2e::Run_Host;
using test_support::Temp_Folder;
using test_support::Write_File;

const std::string kHost = "/drive_c/Program Files/Gstarsoft/GstarCAD2025";
const std::wstring kApps = L"SOFTWARE\\Gstarsoft\\GstarCAD\\R25\\zh-CN\\Applications";
const std::string kBanner = "K-批打印软件已成功加载";
// The merge command's answer when the drawing holds no Merge_Infor. Seeing it shows that the
// command exists, so the tests use it as proof that GLDR2024P.dll was loaded.
const std::string kMerge_Known = "Kx_PDF_Merge: 图纸中没有 Merge_Infor，未合并。";

class Autoload : public ::testing::Test {
 protected:
  // The order matters: nothing here creates the host's program folder, so the first run has to
  // leave it in the prefix before the DLL can be copied there. The prefix is selected last, but
  // before a test calls Register, whose registry writes happen in the test's own process and must
  // reach the registry that the started host reads.
  void SetUp() override {
    // A fresh host, started once without modules, as a new user's machine has it.
    const auto first = Run_Host({"--prefix", prefix_.path(), "--host-version", "2025"});
    ASSERT_EQ(first.exit_code, 0) << first.err << first.out;
    std::filesystem::create_directories(prefix_ / "drive_c/Inst/K-BatchPlot");
    std::filesystem::copy_file(MODULE_2023, prefix_ / "drive_c/Inst/K-BatchPlot/KV_RizorArur2023.GRX");
    std::filesystem::copy_file(std::string(SIBLINGS_DIR) + "/GLDR2024P.dll", prefix_.path() + kHost + "/GLDR2024P.dll");
    test_support::Use_As_Prefix(prefix_);
  }
  // A failed ASSERT_TRUE leaves only this helper, not the calling test, which then goes on to
  // start the host with an incomplete entry. MANAGED is 1 for the DLL and 0 for the GRX modules.
  void Register(HKEY hive, const std::wstring& app, const std::wstring& loader, DWORD managed) {
    ASSERT_TRUE(win::Registry_Set_String(hive, kApps + L"\\" + app, L"LOADER", loader));
    ASSERT_TRUE(win::Registry_Set_Dword(hive, kApps + L"\\" + app, L"MANAGED", managed));
    ASSERT_TRUE(win::Registry_Set_Dword(hive, kApps + L"\\" + app, L"LOADCTRLS", 2));
  }
  // Both entries an installation writes, in both hives.
  void Register_Installation() {
    for (HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      Register(hive, L"KV_BatchPlot2025", L"C:\\Inst\\K-BatchPlot\\KV_RizorArur2023.GRX", 0);
      Register(hive, L"Kovrin2025DLLP", L"C:\\Program Files\\Gstarsoft\\GstarCAD2025\\GLDR2024P.dll", 1);
    }
  }
  e2e::Host_Run Start(const std::string& script = "Kx_PDF_Merge\n") {
    return Run_Host({"--prefix", prefix_.path(), "--host-version", "2025"}, script);
  }
  Temp_Folder prefix_;
};

TEST_F(Autoload, InstalledEntriesLoadThePluginOnceAndTheMergeCommandAtStart) {
  Register_Installation();
  const auto run = Start();
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  // Each module is registered in both hives, so a count of 2 would mean that the second hive's
  // entry loaded the plugin again.
  EXPECT_EQ(Count(run.out, kBanner), 1u) << run.out;
  EXPECT_NE(run.out.find(kMerge_Known), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("无法加载"), std::string::npos) << run.out;
}

TEST_F(Autoload, CurrentUsersEntryHidesTheMachines) {
  Register(HKEY_CURRENT_USER, L"KV_BatchPlot2025", L"C:\\Inst\\K-BatchPlot\\KV_RizorArur2023.GRX", 0);
  // Nothing exists at this path. If the machine's entry were tried as well, the host would print a
  // line naming the path, which the search for "Elsewhere" would find.
  Register(HKEY_LOCAL_MACHINE, L"KV_BatchPlot2025", L"C:\\Elsewhere\\KV_RizorArur2023.GRX", 0);
  const auto run = Start("");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Count(run.out, kBanner), 1u) << run.out;
  EXPECT_EQ(run.out.find("Elsewhere"), std::string::npos) << run.out;
}

TEST_F(Autoload, MarkedLoaderIsRefusedWithOneLineWhileThePluginLoads) {
  Register_Installation();
  // The mark is an ordinary file whose name ends in the stream's name, standing in for an NTFS
  // alternate stream. ZoneId 3 is the Internet zone. Only the DLL gets one, so the plugin must
  // still load.
  Write_File(prefix_.path() + kHost + "/GLDR2024P.dll:Zone.Identifier", "[ZoneTransfer]\r\nZoneId=3\r\n");
  const auto run = Start();
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  // Once, although both hives name the DLL.
  EXPECT_EQ(Count(run.out, "该文件来自其他计算机，已被阻止。"), 1u) << run.out;
  EXPECT_EQ(Count(run.out, kBanner), 1u) << run.out;
  // The refusal is a line of its own, after the banner's.
  EXPECT_EQ(Count(run.out, "*******\n无法加载程序集 \""), 1u) << run.out;
  EXPECT_EQ(run.out.find(kMerge_Known), std::string::npos) << run.out;
  // Refusing the module must not remove its mark.
  EXPECT_TRUE(test_support::File_Exists(prefix_.path() + kHost + "/GLDR2024P.dll:Zone.Identifier"));
}

TEST_F(Autoload, MissingOrMarkedModuleCostsOneLineAndTheStartGoesOn) {
  Register(HKEY_CURRENT_USER, L"Gone", L"C:\\Nowhere\\Gone.grx", 0);
  Register(HKEY_CURRENT_USER, L"KV_BatchPlot2025", L"C:\\Inst\\K-BatchPlot\\KV_RizorArur2023.GRX", 0);
  const auto run = Start("");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Count(run.out, "无法加载 \"C:\\Nowhere\\Gone.grx\"：找不到该文件。\n"), 1u) << run.out;
  EXPECT_EQ(Count(run.out, kBanner), 1u) << run.out;

  // The same module loaded in the run above, so the mark alone makes the difference in the second
  // start. The entry for Gone is still registered, which is why the expected text includes the
  // plugin's file name.
  Write_File(prefix_ / "drive_c/Inst/K-BatchPlot/KV_RizorArur2023.GRX:Zone.Identifier",
             "[ZoneTransfer]\r\nZoneId=3\r\n");
  const auto marked = Start("");
  ASSERT_EQ(marked.exit_code, 0) << marked.err << marked.out;
  EXPECT_EQ(Count(marked.out, "KV_RizorArur2023.GRX\"：该文件来自其他计算机，已被阻止。\n"), 1u) << marked.out;
  EXPECT_EQ(Count(marked.out, kBanner), 0u) << marked.out;
}

}  // namespace
