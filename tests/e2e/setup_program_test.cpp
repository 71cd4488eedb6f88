// The installer program run as a user runs it: on a prefix with a host, its dialog driven by a script, the
// files and keys it leaves, and the host that then loads the plug-in by itself.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "e2e/png_image.h"
#include "e2e/run_host.h"
#include "support/temp_folder.h"
#include "win/win_registry.h"

namespace {

namespace fs = std::filesystem;
using e2e::Count;
using e2e::Run_Host;
using test_support::File_Exists;
using test_support::Temp_Folder;
using test_support::Write_File;

const std::string kHost2025 = "/drive_c/Program Files/Gstarsoft/GstarCAD2025";
const std::wstring kApps2025 = L"SOFTWARE\\Gstarsoft\\GstarCAD\\R25\\zh-CN\\Applications";
const std::string kBanner = "K-批打印软件已成功加载";
const std::string kMarked = "[ZoneTransfer]\r\nZoneId=3\r\n";

// A fresh prefix with one host version, started once without modules as a new user's machine has it.
void Install_Host(const Temp_Folder& prefix, const std::string& version) {
  const auto run = Run_Host({"--prefix", prefix.path(), "--host-version", version});
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
}

// A copy of the distribution's program in a folder of its own, with or without a Data folder beside it.
class Kit {
 public:
  explicit Kit(bool data = true) {
    fs::copy_file(SETUP_DIST, folder_ / "setup");
    if (data) fs::create_directories(folder_ / "Data");
  }
  std::string Data(const std::string& name) const { return folder_ / ("Data/" + name); }
  void Add(const std::string& name, const std::string& bytes = "data") const { Write_File(Data(name), bytes); }
  e2e::Host_Run Run(const Temp_Folder& prefix, const std::string& script, const std::string& snapshots = "") const {
    std::vector<std::string> args = {"--prefix", prefix.path()};
    if (!snapshots.empty()) args.insert(args.end(), {"--snapshots", snapshots});
    return e2e::Run_Program(folder_ / "setup", args, script);
  }

 private:
  Temp_Folder folder_;
};

std::wstring Get_String(HKEY hive, const std::wstring& key, const wchar_t* name) {
  std::wstring value;
  return win::Registry_Get_String(hive, key, name, value) ? value : L"<none>";
}

DWORD Get_Dword(HKEY hive, const std::wstring& key, const wchar_t* name) {
  DWORD value = 0xFFFFFFFFu;
  (void)win::Registry_Get_Dword(hive, key, name, value);
  return value;
}

TEST(Setup_Program, DialogOffersTheFoundVersionWithItsTitleAndDefaultFolder) {
  Temp_Folder prefix;
  Install_Host(prefix, "2026");
  Kit kit;
  // Unticking the only version found disables Install: a click on it then has nothing to act on.
  const auto run = kit.Run(prefix,
                           "@expect 1013 \"批打印软件 V2026.08.05\"\n"
                           "@expect 1000 \"C:\\Program Files\\Kovrin\"\n"
                           "@click 1042\n@click 1022\n");
  EXPECT_NE(run.out.find("[对话框 K-批打印软件安装]"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("@click 1022"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("control 1022 of dialog \"K-批打印软件安装\" (template 141) is disabled or hidden"),
            std::string::npos)
      << run.err;
  // The versions not found cannot be ticked; 2023 is never shown.
  for (const char* box : {"1039", "1040", "1041", "1043"}) {
    const auto other = kit.Run(prefix, std::string("@click ") + box + "\n");
    EXPECT_NE(other.err.find("is disabled or hidden"), std::string::npos) << box << other.err;
  }
}

TEST(Setup_Program, EmptyAndOverlongPathsAreRefusedBeforeAnythingIsMade) {
  Temp_Folder prefix;
  Install_Host(prefix, "2025");
  Kit kit;
  kit.Add("KV_RizorArur2023.grx");
  const std::string longPath = "C:\\" + std::string(300, 'a');
  std::size_t folders_before = 0;
  for (const auto& entry : fs::recursive_directory_iterator(prefix / "drive_c")) folders_before += entry.is_directory();
  const auto run = kit.Run(prefix, "@set 1000 \"\"\n@click 1022\n@answer ok\n@set 1000 " + longPath +
                                       "\n@click 1022\n@answer ok\n"
                                       "@click 1015\n@folder \"C:\\Program Files\"\n"
                                       "@expect 1000 \"C:\\Program Files\"\n@close\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("[消息框 K-软件安装] 请选择安装路径 !"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("过长，请选择较短的安装路径 !"), std::string::npos) << run.out;
  // Browse puts the chosen folder into the path.
  EXPECT_NE(run.out.find("[选择文件夹 请选择安装目录：]"), std::string::npos) << run.out;
  // No folder was made.
  std::size_t folders = 0;
  for (const auto& entry : fs::recursive_directory_iterator(prefix / "drive_c")) folders += entry.is_directory();
  EXPECT_EQ(folders, folders_before);
  test_support::Use_As_Prefix(prefix);
  EXPECT_FALSE(win::Registry_Key_Exists(HKEY_CURRENT_USER, kApps2025 + L"\\KV_BatchPlot2025"));
}

TEST(Setup_Program, InstallsTheDataFolderAndRegistersBothHives) {
  Temp_Folder prefix;
  Install_Host(prefix, "2025");
  Kit kit;
  // 150 entries: files to copy, files that stay, a name without a dot and two folders (one read-only).
  std::vector<std::string> copied;
  for (int i = 0; i < 140; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "part%03d.dat", i);
    kit.Add(name, name);
    copied.push_back(name);
  }
  for (const char* name : {"GLDR2024P.dll", "itextsharp.dll", "KV_RizorArur2023.grx"}) {
    kit.Add(name, name);
    copied.push_back(name);
  }
  kit.Add("kovrin.INI", "ini");
  for (const char* name : {"setup.exe", "Kovrin_EN.shx", "Kovrin_HZ.shx", "README"}) kit.Add(name, name);
  fs::create_directories(kit.Data("sub.dir"));
  fs::create_directories(kit.Data("locked.dir"));
  ::chmod(kit.Data("locked.dir").c_str(), 0555);
  // A downloaded file keeps its mark on its installed copy.
  Write_File(kit.Data("part000.dat:Zone.Identifier"), kMarked);

  const auto run = kit.Run(prefix, "@set 1000 C:\\Inst\\\n@click 1022\n@click 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::string target = prefix / "drive_c/Inst/K-BatchPlot/";
  for (const auto& name : copied) EXPECT_EQ(test_support::Read_File(target + name), name) << name;
  std::size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(target)) entries += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(entries, copied.size() + 1);  // and the mark beside its file
  EXPECT_EQ(test_support::Read_File(target + "part000.dat:Zone.Identifier"), kMarked);
  EXPECT_EQ(test_support::Read_File(e2e::Data_File(prefix.path(), "kovrin.INI")), "ini");
  EXPECT_TRUE(fs::is_directory(target + "Frame"));
  for (const char* left :
       {"kovrin.INI", "setup.exe", "Kovrin_EN.shx", "Kovrin_HZ.shx", "README", "sub.dir", "locked.dir"})
    EXPECT_FALSE(fs::exists(target + left)) << left;
  // Fonts into the host's Fonts folder, the loader and its support file beside the host.
  const std::string host = prefix.path() + kHost2025;
  EXPECT_EQ(test_support::Read_File(host + "/Fonts/Kovrin_EN.shx"), "Kovrin_EN.shx");
  EXPECT_EQ(test_support::Read_File(host + "/Fonts/Kovrin_HZ.shx"), "Kovrin_HZ.shx");
  EXPECT_EQ(test_support::Read_File(host + "/GLDR2024P.dll"), "GLDR2024P.dll");
  EXPECT_EQ(test_support::Read_File(host + "/itextsharp.dll"), "itextsharp.dll");
  EXPECT_EQ(run.out.find("[消息框"), std::string::npos) << run.out;

  test_support::Use_As_Prefix(prefix);
  for (HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    const std::wstring plugin = kApps2025 + L"\\KV_BatchPlot2025";
    const std::wstring loader = kApps2025 + L"\\Kovrin2025DLLP";
    EXPECT_EQ(Get_Dword(hive, plugin, L"MANAGED"), 0u);
    EXPECT_EQ(Get_String(hive, plugin, L"LOADER"), L"C:\\Inst\\K-BatchPlot\\KV_RizorArur2023.GRX");
    EXPECT_EQ(Get_Dword(hive, loader, L"LOADCTRLS"), 2u);
    EXPECT_EQ(Get_String(hive, loader, L"LOADER"), L"C:\\Program Files\\Gstarsoft\\GstarCAD2025\\GLDR2024P.dll");
    EXPECT_EQ(Get_Dword(hive, loader, L"MANAGED"), 1u);
  }
  ::chmod(kit.Data("locked.dir").c_str(), 0755);
}

TEST(Setup_Program, MissingDataFolderIsReportedAndNothingIsRegistered) {
  Temp_Folder prefix;
  Install_Host(prefix, "2025");
  Kit kit(false);
  const auto run = kit.Run(prefix, "@click 1022\n@answer ok\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("[消息框 K-软件安装] 未找到安装所需的Data文件夹 !"), std::string::npos) << run.out;
  test_support::Use_As_Prefix(prefix);
  EXPECT_FALSE(win::Registry_Key_Exists(HKEY_CURRENT_USER, kApps2025 + L"\\KV_BatchPlot2025"));
}

TEST(Setup_Program, HeldTargetAsksAgainOnRetryAndAbortRegistersNothing) {
  Temp_Folder prefix;
  Install_Host(prefix, "2025");
  Kit kit;
  kit.Add("KV_RizorArur2023.grx");
  const auto run = kit.Run(prefix,
                           "@hold C:\\Inst\\K-BatchPlot\\KV_RizorArur2023.grx\n@set 1000 C:\\Inst\n"
                           "@click 1022\n@answer retry\n@answer abort\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Count(run.out, "拷贝文件 C:\\Inst\\K-BatchPlot\\KV_RizorArur2023.grx 失败"), 2u) << run.out;
  test_support::Use_As_Prefix(prefix);
  for (HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
    EXPECT_FALSE(win::Registry_Key_Exists(hive, kApps2025 + L"\\KV_BatchPlot2025"));
}

TEST(Setup_Program, HeldHostFileIsNamedOnceBeforeTheDoneView) {
  Temp_Folder prefix;
  Install_Host(prefix, "2025");
  Kit kit;
  kit.Add("KV_RizorArur2023.grx");
  kit.Add("GLDR2024P.dll");
  const std::string held = "C:\\Program Files\\Gstarsoft\\GstarCAD2025\\GLDR2024P.dll";
  const auto run = kit.Run(prefix, "@hold \"" + held + "\"\n@set 1000 C:\\Inst\n@click 1022\n@answer ok\n@click 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  // Two entries (one per hive) share the host folder: it is copied into once, so named once, in the message
  // shown before the done view.
  const std::size_t box = run.out.find("[消息框 K-软件安装] 以下文件或注册项未能写入");
  ASSERT_NE(box, std::string::npos) << run.out;
  EXPECT_EQ(Count(run.out.substr(box), held), 1u) << run.out;
}

TEST(Setup_Program, RunningHostIsWarnedOfOnceAndTheDoneViewIsShorter) {
  Temp_Folder prefix;
  Install_Host(prefix, "2025");
  Kit kit;
  kit.Add("KV_RizorArur2023.grx");
  Temp_Folder snapshots;
  const std::string command =
      std::string("'") + GCADHOST + "' --prefix '" + prefix.path() + "' --host-version 2025 --script - >/dev/null 2>&1";
  FILE* host = ::popen(command.c_str(), "w");
  ASSERT_NE(host, nullptr);
  // The host enters the process list as it starts; wait for that (a generous bound, not a measure of speed).
  const std::string processes = prefix / "processes";
  for (int i = 0; i < 600 && (!fs::is_directory(processes) || fs::is_empty(processes)); ++i) ::usleep(100000);
  const auto run = kit.Run(prefix,
                           "@set 1000 C:\\Inst\n@click 1022\n@answer ok\n@click 1022\n"
                           "@snapshot " +
                               snapshots / "done.png" + "\n@click 1\n",
                           snapshots.path());
  ::pclose(host);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Count(run.out, "请关闭CAD后再进行安装 !"), 1u) << run.out;
  EXPECT_TRUE(File_Exists(prefix / "drive_c/Inst/K-BatchPlot/KV_RizorArur2023.grx"));
  // Shorter by the distance between the bottom edges of Cancel (198 + 20) and the done button (160 + 20),
  // in pixels of the template's font (12 per 8 units).
  const e2e::Png_Image opened = e2e::Load_Png(snapshots / "1-dialog-141.png");
  const e2e::Png_Image done = e2e::Load_Png(snapshots / "done.png");
  ASSERT_GT(opened.height, 0);
  EXPECT_EQ(opened.height - done.height, (218 - 180) * 12 / 8);
  EXPECT_EQ(opened.width, done.width);
}

TEST(Setup_Program, DistributionInstallsAndTheHostLoadsThePluginByItself) {
  Temp_Folder prefix;
  Install_Host(prefix, "2025");
  // The distribution as downloaded: its loader module carries the internet zone's mark.
  Temp_Folder copy;
  fs::copy(fs::path(SETUP_DIST).parent_path(), copy.path(), fs::copy_options::recursive);
  Write_File(copy / "Data/GLDR2024P.dll:Zone.Identifier", kMarked);
  const auto install = e2e::Run_Program(copy / "setup", {"--prefix", prefix.path()}, "@click 1022\n@click 1\n");
  ASSERT_EQ(install.exit_code, 0) << install.err << install.out;
  const std::string folder = prefix / "drive_c/Program Files/Kovrin/K-BatchPlot";
  EXPECT_TRUE(File_Exists(folder + "/KV_RizorArur2023.grx"));
  EXPECT_TRUE(fs::is_directory(folder + "/Frame"));
  EXPECT_EQ(test_support::Read_File(prefix.path() + kHost2025 + "/GLDR2024P.dll:Zone.Identifier"), kMarked);

  // The marked loader is refused with one line; the plug-in loads once, from the install folder.
  const auto marked = Run_Host({"--prefix", prefix.path(), "--host-version", "2025"}, "");
  ASSERT_EQ(marked.exit_code, 0) << marked.err << marked.out;
  EXPECT_EQ(Count(marked.out, kBanner), 1u) << marked.out;
  EXPECT_EQ(Count(marked.out, "该文件来自其他计算机，已被阻止。"), 1u) << marked.out;

  // Unblocked, as the user is told to do: the merge command is there at once.
  fs::remove(prefix.path() + kHost2025 + "/GLDR2024P.dll:Zone.Identifier");
  const auto run = Run_Host({"--prefix", prefix.path(), "--host-version", "2025"}, "Kx_PDF_Merge\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Count(run.out, kBanner), 1u) << run.out;
  EXPECT_NE(run.out.find("Kx_PDF_Merge: 图纸中没有 Merge_Infor，未合并。"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("无法加载"), std::string::npos) << run.out;
  // The distribution's Kovrin.Ini is a first start the plug-in reads as it is.
  EXPECT_EQ(marked.out.find("已损坏"), std::string::npos) << marked.out;

  // The main job: the sample project plotted to one PDF per sheet (the script's snapshots left out).
  Temp_Folder work;
  fs::copy_file(std::string(KV_SAMPLES_DIR) + "/community_centre.dxf", work / "community_centre.dxf");
  std::string script;
  std::istringstream lines(test_support::Read_File(std::string(KV_SAMPLES_DIR) + "/batch_plot_project.scr"));
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("@snapshot", 0) != 0) script += line + "\n";
  const auto job =
      Run_Host({"--prefix", prefix.path(), "--host-version", "2025", work / "community_centre.dxf"}, script);
  ASSERT_EQ(job.exit_code, 0) << job.err << job.out;
  std::size_t sheets = 0;
  for (const auto& entry : fs::directory_iterator(work / "PDF")) sheets += entry.path().extension() == ".pdf";
  EXPECT_EQ(sheets, 7u) << job.out;
}

}  // namespace
