// gcadhost loading the plug-in, as a user runs it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "e2e/run_host.h"
#include "support/temp_folder.h"

namespace {

using e2e::Run_Host;
using test_support::Temp_Folder;

// The tests take this text in the output as the sign that the plug-in's own code ran: it must show
// after a good load and be absent after a refused one.
const std::string kBanner = "******* K-批打印软件已成功加载，若K-批打印菜单未显示，可输入kovrin命令调出菜单 *******";
// The host names an unknown command in capitals, though the scripts type KV_BatchPlot_2. Several
// tests want this text to be absent, so a spelling that differs from the host's would make those
// checks pass without testing anything.
const std::string kUnknown = "未知命令\"KV_BATCHPLOT_2\"。按 F1 查看帮助。";

// The two older hosts take the 2023 build and the two newer ones the 2026 build. Each pair gets
// its own prefix, so settings written by one start cannot help the next.
TEST(Gcadhost, LoadsEachModuleBuildOnItsHosts) {
  struct Case {
    const char* year;
    const char* module;
  };
  const Case cases[] = {{"2024", MODULE_2023}, {"2025", MODULE_2023}, {"2026", MODULE_2026}, {"2027", MODULE_2026}};
  for (const auto& c : cases) {
    Temp_Folder prefix;
    const auto run = Run_Host({"--prefix", prefix.path(), "--host-version", c.year, "--load", c.module});
    EXPECT_EQ(run.exit_code, 0) << c.year << run.err;
    EXPECT_NE(run.out.find(kBanner), std::string::npos) << c.year << run.out;
  }
}

// A module of the other SDK generation is refused before any of it runs, whether it comes before or after the right
// one: the right one works afterwards (a plug-in command asks its first question) and the host ends cleanly.
TEST(Gcadhost, OtherGenerationIsRefusedBeforeItRunsAndTheRightOneWorks) {
  struct Case {
    const char* year;
    const char* right;
    const char* wrong;
    bool wrong_first;
  };
  // Both generations are tried in both orders, since a refusal could spoil a later load as well as
  // an earlier one.
  const Case cases[] = {{"2025", MODULE_2023, MODULE_2026, false},
                        {"2025", MODULE_2023, MODULE_2026, true},
                        {"2026", MODULE_2026, MODULE_2023, false},
                        {"2026", MODULE_2026, MODULE_2023, true}};
  for (const auto& c : cases) {
    Temp_Folder prefix;
    // GRXLOAD asks for the module's path, so the path is the answer on the script's next line, in
    // the Windows form the host expects.
    const std::string refuse = "GRXLOAD\n" + e2e::Windows_Path(c.wrong) + "\n";
    const std::string load = "GRXLOAD\n" + e2e::Windows_Path(c.right) + "\n";
    // Esc answers the first question of KV_BatchPlot_2, and Kovrin then has to run as a fresh
    // command, which shows that the cancelled command ended properly.
    const std::string script = (c.wrong_first ? refuse + load : load + refuse) + "KV_BatchPlot_2\n@key Esc\nKovrin\n";
    const auto run = Run_Host({"--prefix", prefix.path(), "--host-version", c.year}, script);
    const std::string what = std::string(c.year) + (c.wrong_first ? " wrong first" : " right first");
    EXPECT_EQ(run.exit_code, 0) << what << run.err;
    // A module refused by GRXLOAD is reported in the transcript, and the host carries on and exits
    // with 0. A module refused by --load is different: there the host ends with an error line.
    EXPECT_TRUE(run.err.empty()) << what << run.err;
    // The refusal names the generation of the wrong module, so this is the opposite of the right
    // one: with MODULE_2023 right, the text must say SDK 2026. Making one side a std::string
    // compares the paths by their characters, not by their pointers.
    const std::string built = c.right == std::string(MODULE_2023) ? "2026" : "2023";
    EXPECT_EQ(e2e::Count(run.out, "was built for SDK " + built + "; host " + c.year + " takes modules of SDK "), 1u)
        << what << run.out;
    // The refused module's code never ran: its banner shows once, from the right one.
    EXPECT_EQ(e2e::Count(run.out, kBanner), 1u) << what << run.out;
    // The echoed command, a blank line and the first question must follow each other directly, so
    // nothing such as an error message may come between them.
    EXPECT_NE(run.out.find("命令: KV_BatchPlot_2\n\n选择打印范围："), std::string::npos) << what << run.out;
    EXPECT_EQ(run.out.find(kUnknown), std::string::npos) << what << run.out;
  }
}

// The last part of the version number is the build date as year, month and day: 241216 is one day
// past the limit and loads, while the next test uses 241215 and is refused. Together they fix the
// boundary, so change both if the limit moves.
TEST(Gcadhost, AcceptsTheFirstBuildAfter15December2024) {
  Temp_Folder prefix;
  const auto run = Run_Host(
      {"--prefix", prefix.path(), "--host-version", "2024", "--vernum", "V24.0-SP1.23-241216", "--load", MODULE_2023});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find(kBanner), std::string::npos);
}

TEST(Gcadhost, RefusedBuildShowsWhyRegistersNothingAndWritesNoSettings) {
  Temp_Folder prefix;
  // The host-build message shows the four texts in its controls 229 to 232; its snapshot is saved as it opens.
  std::string script;
  // The number goes up with each text, giving 229, 230, 231 and 232, so the order of the list must
  // match the order of the controls. The four checks come before the click in the script because
  // they need the dialog to be open.
  int id = 229;
  for (const char* text :
       {"当前的浩辰CAD2024版本号为 V24.0-SP1.23-241215", "该浩辰CAD版本编译时间为2024.12.15, 不支持K-批打印软件!",
        "编译时间晚于2024.12.15的浩辰CAD才能支持K-批打印软件!", "请到浩辰官网更新为CAD2024的最新版本!"})
    script += "@expect " + std::to_string(id++) + " \"" + text + "\"\n";
  const auto run = Run_Host({"--prefix", prefix.path(), "--host-version", "2024", "--vernum", "V24.0-SP1.23-241215",
                             "--load", MODULE_2023, "--snapshots", prefix / "snapshots"},
                            script + "@click 2\nKV_BatchPlot_2\nKovrin\n");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("[对话框 K-批打印提示]"), std::string::npos) << run.out;
  EXPECT_TRUE(test_support::File_Exists(prefix / "snapshots/1-dialog-759.png"));
  // The refusal must leave no trace: no banner, no registered command and no settings file in the
  // user's folder.
  EXPECT_EQ(run.out.find(kBanner), std::string::npos);
  EXPECT_NE(run.out.find(kUnknown), std::string::npos);
  EXPECT_FALSE(test_support::File_Exists(prefix / "drive_c/users/gcad/AppData/Roaming/Kovrin/BPlot_Cfg_GCAD.cfg"));
}

TEST(Gcadhost, UnloadedModuleLeavesNoCommandBehind) {
  Temp_Folder prefix;
  // The same command is run before and after the unloading. Esc ends the first run, so that
  // GRXUNLOAD is read as a command and not as an answer to the plug-in's question.
  const auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023},
                            "KV_BatchPlot_2\n@key Esc\nGRXUNLOAD\nKV_RizorArur2023.grx\nKV_BatchPlot_2\nPlot_Temp1\n");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const auto unloaded = run.out.find("KV_RizorArur2023.grx 已卸载。");
  // This has to stop the test on failure, because the position found here is where the next search
  // starts.
  ASSERT_NE(unloaded, std::string::npos) << run.out;
  // The first search covers the whole output, the second only what follows the unloading. They
  // agree only if no such message stands before the unloading, which means the first run of the
  // command was recognised.
  EXPECT_EQ(run.out.find(kUnknown), run.out.find(kUnknown, unloaded));
  EXPECT_NE(run.out.find("未知命令\"PLOT_TEMP1\""), std::string::npos);
}

// Number 2 is given two aliases, PP and then QQ. The first one stays and the second is dropped,
// while 5=BB between them is still taken.
TEST(Gcadhost, AliasesRegisterAsCommandsOfTheirNumbers) {
  Temp_Folder prefix;
  const auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS},
                            "KVT_SET_ALIASES\n2=PP 5=BB 2=QQ\nKVT_GROUP\n");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("KV_BatchPlot_2 -> 2\nPP -> 2\nKV_BatchPlot_3 -> 3\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("KV_BatchPlot_5 -> 5\nBB -> 5\n"), std::string::npos);
  // The line break in front matters: the typed settings also contain QQ, but only a listed command
  // has it at the start of a line.
  EXPECT_EQ(run.out.find("\nQQ"), std::string::npos);
}

// The clock is set by the script, so the tags can be compared exactly: day 07 and time 09:05:03
// give 07090503, followed by 1 for the first call and 2 for the second. The final digit therefore
// also proves that the queued call ran before the script's own.
TEST(Gcadhost, QueuedInputRunsBeforeTheNextScriptLine) {
  Temp_Folder prefix;
  // A command queues two commands and an ESC; the script's next line is a third command.
  const auto run =
      Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS},
               "@clock 2026-12-07 09:05:03\nKVT_QUEUE\nKVT_TIME_TAG|KVT_SET_ALIASES|<Esc>\nKVT_TIME_TAG\n");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // The queued commands run after the command that queued them has ended, in the order queued, and the ESC
  // cancels the prompt of the second; the script's line comes last.
  EXPECT_NE(run.out.find("KVT_QUEUE 1\n"
                         "命令: KVT_TIME_TAG\n070905031\n"
                         "命令: KVT_SET_ALIASES\n别名 (编号=名称 ...): *取消*\n"
                         "命令: KVT_TIME_TAG\n070905032\n"),
            std::string::npos)
      << run.out;
}

// The plug-in unlocks itself and says it works with several documents when it loads: GRXUNLOAD takes it, while
// the test module, which does neither, stays.
TEST(Gcadhost, ThePlugInIsUnlockedAndAwareOfSeveralDocuments) {
  Temp_Folder prefix;
  // Names are given to GRXUNLOAD without their .grx ending here, and the host must still find the
  // modules.
  const auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS},
                            "KVT_APPS\nKV_RizorArur2023.grx kv_test_hooks.grx\nGRXUNLOAD\nkv_test_hooks\n"
                            "GRXUNLOAD\nKV_RizorArur2023\nKVT_GROUP\n");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("KVT_APP KV_RizorArur2023.grx unlocked mdi\nKVT_APP kv_test_hooks.grx locked single\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("kv_test_hooks.grx 已锁定，不能卸载。\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("KV_RizorArur2023.grx 已卸载。\n"), std::string::npos) << run.out;
  // The test module still answers.
  EXPECT_NE(run.out.find("命令: KVT_GROUP\n"), std::string::npos) << run.out;
  // KVT_GROUP comes from the test module, so it is known at the end only if the refused unloading
  // really left that module in place.
  EXPECT_EQ(run.out.find("未知命令\"KVT_GROUP\""), std::string::npos) << run.out;
}

TEST(Gcadhost, BadInputGivesOneErrorLineAndLeavesThePrefixAlone) {
  Temp_Folder prefix;
  // A good start comes first, so the prefix already holds settings that a bad start could damage.
  // The snapshot is taken after it and compared once all the bad starts are over.
  ASSERT_EQ(Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023}).exit_code, 0);
  const auto before = e2e::Snapshot(prefix.path());
  Temp_Folder scratch;
  test_support::Write_File(scratch / "bogus.scr", "KV_BatchPlot_2\n@wiggle 3\n");
  // A folder can carry a script's name and must be reported as a folder. The garbage text written
  // next states its length of 6, because the NUL inside it would otherwise end the string early.
  std::filesystem::create_directory(scratch / "scripts.scr");
  // Random bytes, as a wrong file chosen by mistake: a NUL and bytes that are no UTF-8 on line 2.
  test_support::Write_File(scratch / "garbage.scr", "KV_BatchPlot_2\n" + std::string("\x9c\xff\0\x1b\xc3(", 6));
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // A text file named as a module, and the head of a real module cut off before its section table.
  test_support::Write_File(scratch / "text.grx", "KV_BatchPlot_2\n");
  // The first 8192 bytes keep the ELF header, so the file passes as ELF and fails only when the
  // section table it points to is looked for.
  std::string head(8192, '\0');
  {
    std::ifstream in(MODULE_2023, std::ios::binary);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
  }
  test_support::Write_File(scratch / "cut.grx", head);
  // Each error is a fragment that must appear in the message. The script cases name a good module
  // and still expect no banner, so the script has to be checked before the module runs.
  // MODULE_2026 fails because the default host takes the 2023 build. Reading /proc/self/mem from
  // its start fails after a successful opening, which tests the read error apart from the open
  // error.
  const Case cases[] = {
      {{"--load", scratch / "missing.grx"}, "module not found"},
      {{"--load", scratch / "text.grx"}, "text.grx: not an ELF file"},
      {{"--load", scratch / "cut.grx"}, "cut.grx: its section table is damaged"},
      {{"--load", PLATFORM_LIBRARY}, "no gcrxEntryPoint"},
      {{"--load", MODULE_2026}, "was built for SDK 2026"},
      {{"--load", MODULE_2023, "--script", scratch / "none.scr"}, "cannot read the script"},
      {{"--load", MODULE_2023, "--script", scratch / "bogus.scr"}, "script line 2: unknown action \"@wiggle\""},
      {{"--load", MODULE_2023, "--script", scratch / "scripts.scr"},
       "cannot read the script " + scratch / "scripts.scr" + ": it is a folder"},
      {{"--load", MODULE_2023, "--script", "/proc/self/mem"},
       "cannot read the script /proc/self/mem: Input/output error"},
      {{"--load", MODULE_2023, "--script", scratch / "garbage.scr"}, "is not UTF-8 text (line 2)"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--prefix", prefix.path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = Run_Host(args);
    EXPECT_NE(run.exit_code, 0) << c.error;
    // Searching backwards from position 0 can match only at the very start, so this means "begins
    // with". With exactly one line break in the text, the error is a single line.
    EXPECT_EQ(run.err.rfind("gcadhost: error: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out.find(kBanner), std::string::npos) << c.error;
  }
  EXPECT_EQ(e2e::Snapshot(prefix.path()), before);
}

// The last line of the error output: the one error line; usage text may stand before it.
std::string Error_Line(const std::string& err) {
  // The search starts just before the final line break, so it finds the break that ends the
  // previous line. For "a\nb\n", of size 4, it starts at 2, finds the break at 1 and returns
  // "b\n". Text with no earlier break, or empty text, comes back whole.
  const std::size_t from = err.rfind('\n', err.size() > 1 ? err.size() - 2 : 0);
  return from == std::string::npos ? err : err.substr(from + 1);
}

TEST(Gcadhost, BadOptionValuesGiveOneErrorLineNeverAnAbort) {
  Temp_Folder scratch;
  std::filesystem::create_directory(scratch / "folder");
  test_support::Write_File(scratch / "locked.scr", "KV_BatchPlot_2\n");
  std::filesystem::permissions(scratch / "locked.scr", std::filesystem::perms::none);
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // These messages are compared in full, not as fragments. Script paths are reported as they were
  // given, drawing and save paths in Windows form. The code pages cover a number that is unknown,
  // a negative one and one too large for 32 bits. This is a vector because one more case may be
  // added below.
  std::vector<Case> cases = {
      {{"--script", scratch / "folder"}, "cannot read the script " + scratch / "folder" + ": it is a folder"},
      {{"--script", "/proc/self/mem"}, "cannot read the script /proc/self/mem: Input/output error"},
      {{scratch / "folder"}, e2e::Windows_Path(scratch / "folder") + ": cannot open the file"},
      {{scratch / "missing.dxf"}, e2e::Windows_Path(scratch / "missing.dxf") + ": cannot open the file"},
      {{"--save", scratch / "missing/saved.dxf"},
       e2e::Windows_Path(scratch / "missing/saved.dxf") + ": cannot create the file"},
      {{"--save", scratch / "folder"}, e2e::Windows_Path(scratch / "folder") + ": cannot write the file"},
      {{"--host-version", "2023"}, "--host-version takes 2024, 2025, 2026 or 2027, not 2023"},
      {{"--host-version", "twenty"}, "--host-version takes 2024, 2025, 2026 or 2027, not twenty"},
      {{"--codepage", "12345"}, "unknown code page 12345"},
      {{"--codepage", "-936"}, "--codepage takes a code page number, not -936"},
      {{"--codepage", "99999999999"}, "--codepage takes a code page number, not 99999999999"},
      {{"--script"}, "--script needs a value"},
  };
  // Permissions do not stop the superuser, who reads any file.
  if (::geteuid() != 0)
    cases.push_back({{"--script", scratch / "locked.scr"},
                     "cannot read the script " + scratch / "locked.scr" + ": Permission denied"});
  for (const auto& c : cases) {
    Temp_Folder prefix;
    std::vector<std::string> args = {"--prefix", prefix.path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = Run_Host(args);
    EXPECT_TRUE(run.exit_code == 1 || run.exit_code == 2) << c.error << ": exit " << run.exit_code << "\n" << run.err;
    // Usage text may stand before the error, so only the last line is compared, including its line
    // break. The count then makes sure that no second error line hides in the text before it.
    EXPECT_EQ(Error_Line(run.err), "gcadhost: error: " + c.error + "\n") << run.err;
    EXPECT_EQ(e2e::Count(run.err, "gcadhost: error: "), 1u) << run.err;
  }
  // A failed save must not create the missing folder, nor leave a partial file in the folder that
  // was named as the target.
  EXPECT_FALSE(std::filesystem::exists(scratch / "missing"));
  EXPECT_TRUE(std::filesystem::is_empty(scratch / "folder"));
}

TEST(Gcadhost, AnUnansweredPromptStopsTheScriptWithAnError) {
  Temp_Folder prefix;
  // GRXUNLOAD asks for a module name and the script ends there. The host must stop and name the
  // open question instead of waiting for input.
  const auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023}, "GRXUNLOAD\n");
  EXPECT_NE(run.exit_code, 0);
  EXPECT_NE(run.err.find("prompt \"输入要卸载的模块名: \": no input in the script"), std::string::npos) << run.err;
}

}  // namespace
