// The plug-in's settings, ini and frame-library files and the drawing's plot settings, through gcadhost.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/frame_library_files.h"
#include "e2e/run_host.h"
#include "support/temp_folder.h"

namespace {

using e2e::Data_File;
using e2e::Run_Host;
using test_support::Read_File;
using test_support::Temp_Folder;

// These tests run gcadhost on temporary prefixes and judge it by the files it leaves there and the
// text it prints. State passes from one run to the next through the prefix folder or a saved
// drawing, so a test reuses a prefix to show that a setting lasts and takes a second one to show
// that a value came from the drawing. The tests on damaged files first make a run that creates
// good files, overwrite one, then run the host again and look at what it wrote back.
TEST(Settings_Files, AFirstStartMakesTheDataFolderAndItsFiles) {
  Temp_Folder prefix;
  const auto run = Run_Host({"--prefix", prefix.path(), "--host-version", "2026", "--load", MODULE_2026});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Searching with rfind from position 0 can only match at the very start, so the check below is a
  // starts-with test and leaves the rest of the file free to differ.
  const std::string cfg = Read_File(Data_File(prefix.path(), "BPlot_Cfg_GCAD.cfg"));
  // Version, the plot part's version, PDF, folder mode 1, a one-blank folder, no margin.
  EXPECT_EQ(cfg.rfind("20260808\r\n20260808\r\n0\r\n1\r\n*?*\r\n0\r\n255\r\n255\r\n255\r\n100\r\n???\r\n", 0), 0u)
      << cfg.substr(0, 80);
  // The whole file is compared here, so one line more or less fails; the profile line begins with
  // the 2026 given as host version.
  EXPECT_EQ(Read_File(Data_File(prefix.path(), "Kovrin.Ini")),
            "20260808\r\n0\r\n1\r\n2026_<<UNNAMEDPROFILE>>\r\n0\r\n0\r\n0\r\n");
  const std::string tk = Read_File(Data_File(prefix.path(), "BPlot_TK.tk"));
  EXPECT_EQ(tk.rfind("20260808\r\n0\r\nStandard\r\nKovrin_EN.shx\r\n", 0), 0u) << tk.substr(0, 60);
  // The literal is split after \x4D because a hex escape takes in every hex digit that follows:
  // the 2 would otherwise become part of the escape.
  EXPECT_NE(tk.find("47\r\nA3+1\xA8\x4D"
                    "2\r\n"),
            std::string::npos)
      << "the division slash in code page 936";
}

TEST(Settings_Files, ASettingChangedKeepsThroughUnloadAndLoad) {
  Temp_Folder prefix;
  auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS},
                      "KVT_SET_ALIASES\n2=批量 5=BB\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The second run sets nothing, so the aliases it lists can only come from what the first run
  // left in the prefix.
  run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS}, "KVT_GROUP\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("KV_BatchPlot_2 -> 2\n批量 -> 2\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("KV_BatchPlot_5 -> 5\nBB -> 5\n"), std::string::npos);
}

TEST(Settings_Files, ADrawingKeepsItsPlotSettings) {
  Temp_Folder prefix;
  Temp_Folder work;
  const std::string drawing = work / "plan.dxf";
  auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, "--save", drawing},
                      "KVT_SAVE_PLOT_SETTING\n3 图号- 12\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // A fresh prefix, so the record can only come from the drawing.
  Temp_Folder other;
  run = Run_Host({"--prefix", other.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, drawing},
                 "KVT_SHOW_PLOT_SETTING\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("DWG_PLOT_SETTING 3 图号- 12  \n"), std::string::npos) << run.out;
  // The counter-check: the same prefix without the drawing shows the defaults, so opening the
  // drawing has not left its values in the prefix.
  run = Run_Host({"--prefix", other.path(), "--load", MODULE_2023, "--load", TEST_HOOKS}, "KVT_SHOW_PLOT_SETTING\n");
  EXPECT_NE(run.out.find("DWG_PLOT_SETTING 0 ??? 0  \n"), std::string::npos) << run.out;
}

// Saving the plot settings again replaces the drawing's record: ten saves leave one, holding the last.
TEST(Settings_Files, ADrawingSavedTenTimesHoldsOnePlotSettingsRecord) {
  Temp_Folder prefix;
  Temp_Folder work;
  const std::string drawing = work / "plan.dxf";
  std::string script;
  // The remainder keeps the first value within 0 to 5. The tenth save gives 10 % 6 = 4, hence the
  // "4 第10版 10" expected below.
  for (int i = 1; i <= 10; ++i)
    script += "KVT_SAVE_PLOT_SETTING\n" + std::to_string(i % 6) + " 第" + std::to_string(i) + "版 " +
              std::to_string(i) + "\n";
  auto run =
      Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, "--save", drawing}, script);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string saved = Read_File(drawing);
  // A record matches just one of the two patterns, so the sum counts records whether the file has
  // CRLF or LF line ends.
  EXPECT_EQ(e2e::Count(saved, "\nXRECORD\r\n") + e2e::Count(saved, "\nXRECORD\n"), 1u);
  Temp_Folder other;
  run = Run_Host({"--prefix", other.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, "--info", drawing},
                 "KVT_SHOW_PLOT_SETTING\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("DWG_PLOT_SETTING 4 第10版 10  \n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Named objects:"), std::string::npos) << run.out;
  // The leading space and the semicolon pick out the entry in the listing; the command's own line
  // has a space after the name and is not counted.
  EXPECT_EQ(e2e::Count(run.out, " DWG_PLOT_SETTING;"), 1u) << run.out;
}

TEST(Settings_Files, ADamagedSettingsFileIsReadSafelyAndRewrittenWhole) {
  Temp_Folder prefix;
  ASSERT_EQ(Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023}).exit_code, 0);
  const std::string path = Data_File(prefix.path(), "BPlot_Cfg_GCAD.cfg");
  // The three damages are a file that stops after its third line, a wrong second version followed
  // by a 20000-character line, and text with no version that ends without a line end.
  for (const std::string& bytes :
       {std::string("20260808\r\n20260808\r\n2\r\n"),
        std::string("20260808\r\n9\r\n") + std::string(20000, 'z') + "\r\n-\r\n", std::string("garbage\r\n\x01\x02")}) {
    test_support::Write_File(path, bytes);
    const auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(Read_File(path).rfind("20260808\r\n20260808\r\n", 0), 0u);
  }
}

TEST(Settings_Files, AnIniFileWithAHugeCountIsWrittenBackNoLargerThanAFewTimesItsSize) {
  Temp_Folder prefix;
  ASSERT_EQ(Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023}).exit_code, 0);
  const std::string path = Data_File(prefix.path(), "Kovrin.Ini");
  // The count promises two billion entries, but one line follows. The file is 10 + 12 + 200002 =
  // 200024 bytes, so the limit below is 400048; writing even an empty line for each promised entry
  // would take 4 GB.
  const std::string damaged = "20260808\r\n2000000000\r\n" + std::string(200000, 'a') + "\r\n";
  test_support::Write_File(path, damaged);
  const auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string written = Read_File(path);
  EXPECT_EQ(written.rfind("20260808\r\n", 0), 0u) << written.substr(0, 40);
  EXPECT_LE(written.size(), 2 * damaged.size());
  EXPECT_NE(written.find("_<<UNNAMEDPROFILE>>\r\n"), std::string::npos) << "the start is still recorded";
}

}  // namespace

namespace {

using e2e::Count;
using e2e::Frame_Record;

TEST(Settings_Files, ADamagedFileIsKeptAsBadBeforeItIsWrittenAgain) {
  Temp_Folder prefix;
  ASSERT_EQ(Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023}).exit_code, 0);
  const std::string cfg_path = Data_File(prefix.path(), "BPlot_Cfg_GCAD.cfg");
  const std::string tk_path = Data_File(prefix.path(), "BPlot_TK.tk");
  const std::string ini_path = Data_File(prefix.path(), "Kovrin.Ini");
  const std::string cfg = Read_File(cfg_path);
  const std::string tk = Read_File(tk_path);
  const std::string ini = Read_File(ini_path);
  const std::string empty_library = "20260808\r\n0\r\n";
  ASSERT_EQ(tk.rfind(empty_library, 0), 0u);
  // Puts records between the version line and the settings that follow an empty library. The count
  // must equal the number of records passed, or the file is damaged in a second way.
  const auto library_of = [&](int count, const std::string& records) {
    return "20260808\r\n" + std::to_string(count) + "\r\n" + records + tk.substr(empty_library.size());
  };
  struct Case {
    std::string name;
    std::string damaged;
    std::string kept_after;  // what the rewritten file still holds
  };
  std::string bad_cfg = cfg;
  // Only the first 255 line is changed, and 7 characters replace 7, so the number of lines stays
  // the same and one value stops being a number.
  bad_cfg.replace(bad_cfg.find("\r\n255\r\n"), 7, "\r\nx55\r\n");  // the background's red
  // The order matters: cases[1] is used again after the loop. 1e999 is beyond the range of a
  // double, and its record is dropped like the nan one, so a count of 4 becomes 2.
  const Case cases[] = {
      {"BPlot_Cfg_GCAD.cfg", bad_cfg, "20260808\r\n20260808\r\n"},
      // One bad real costs only its record: the records after it and the settings after them stay.
      {"BPlot_TK.tk",
       library_of(4, Frame_Record("TK-A", "0") + Frame_Record("TK-NAN", "nan") + Frame_Record("TK-BIG", "1e999") +
                         Frame_Record("TK-C", "0")),
       "20260808\r\n2\r\n<><\r\nTK-A\r\n"},
      // A token that is no number at all costs only its record too: a record is as long as its version makes it.
      {"BPlot_TK.tk", library_of(3, Frame_Record("TK-A", "0") + Frame_Record("TK-X", "zz") + Frame_Record("TK-C", "0")),
       "20260808\r\n2\r\n<><\r\nTK-A\r\n"},
      {"Kovrin.Ini", "20260808\r\n1\r\n", "_<<UNNAMEDPROFILE>>\r\n"},
  };
  for (const Case& c : cases) {
    // All three files are put back first, so a case starts with one damaged file and the single
    // message counted below belongs to it.
    for (const auto& [path, bytes] : {std::pair{cfg_path, cfg}, std::pair{tk_path, tk}, std::pair{ini_path, ini}})
      test_support::Write_File(path, bytes);
    const std::string path = Data_File(prefix.path(), c.name);
    test_support::Write_File(path, c.damaged);
    const auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    e2e::Expect_Kept_As_Bad(run.out, prefix.path(), c.name, c.damaged);
    const std::string written = Read_File(path);
    EXPECT_NE(written, c.damaged) << c.name << ": written again at unload";
    EXPECT_NE(written.find(c.kept_after), std::string::npos) << c.name << written.substr(0, 200);
    // The search is case-sensitive, so the name TK-NAN would not trip it; only a written value
    // would.
    EXPECT_EQ(written.find("nan"), std::string::npos) << c.name;
    EXPECT_EQ(written.find("inf"), std::string::npos) << c.name;
    EXPECT_EQ(Count(run.out, "已损坏"), 1u) << c.name << ": one line, not one per read";
  }
  // The record after the bad reals is still in the library.
  test_support::Write_File(tk_path, cases[1].damaged);
  // The loop's last case put the good library back, which is why the damaged bytes are written
  // again before this run.
  ASSERT_EQ(Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023}).exit_code, 0);
  EXPECT_NE(Read_File(tk_path).find("\r\nTK-C\r\n"), std::string::npos);
  // A whole file makes no copy and no line.
  test_support::Write_File(Data_File(prefix.path(), "BPlot_TK.tk.bad"), "older");
  // The run before has already rewritten the library whole. The "older" text is a marker that a
  // new copy would overwrite.
  const auto clean = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023});
  EXPECT_EQ(Count(clean.out, "已损坏"), 0u) << clean.out;
  EXPECT_EQ(Read_File(Data_File(prefix.path(), "BPlot_TK.tk.bad")), "older");
}

}  // namespace

namespace {

// The shortcut dialog's OK writes the settings file: a failed write is told, and the file keeps what it held.
TEST(Settings_Files, AFailedSettingsWriteIsToldAndKeepsTheFile) {
  Temp_Folder prefix;
  ASSERT_EQ(Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023}).exit_code, 0);
  const std::string path = Data_File(prefix.path(), "BPlot_Cfg_GCAD.cfg");
  const std::string before = Read_File(path);
  // The failure is set after the new alias is entered and just before OK, so the dialog opens and
  // takes the value normally.
  const auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023},
                            "@menuitem K-批打印/其余设置/快捷命令设置\n@pick 1164 1 1\n@set 202 PP\n"
                            "@fail write 1000000\n@click 1\n@answer ok\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("BPlot_Cfg_GCAD.cfg > 写入操作有误!"), std::string::npos) << run.out;
  // Read after the host has ended, so a later write at unload would show here too.
  EXPECT_EQ(Read_File(path), before);
  EXPECT_FALSE(std::filesystem::exists(path + ".kvnew"));
}

}  // namespace
