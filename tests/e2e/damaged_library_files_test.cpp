// Damaged signature, stamp and frame libraries through gcadhost: the start names the file and its ".bad" copy in
// one line, the records that can be read are kept, and the manager's OK writes every one of them back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/frame_library_files.h"
#include "e2e/run_host.h"
#include "e2e/stamp_files.h"
#include "support/temp_folder.h"

namespace {

using e2e::Count;
using e2e::Data_File;
using e2e::Run_Host;
using test_support::Read_File;
using test_support::Temp_Folder;

// The whitespace-separated tokens of a token file, read apart from the plug-in's reader.
std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> tokens;
  std::istringstream in(text);
  for (std::string token; in >> token;) tokens.push_back(token);
  return tokens;
}

class Damaged_Library : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023}).exit_code, 0); }
  e2e::Host_Run Run(const std::string& script = "") {
    return Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023}, script);
  }
  std::string File(const std::string& name) const { return Data_File(prefix_.path(), name); }
  Temp_Folder prefix_;
};

// A signature of one unit square with the staff number token given.
std::string Signature(const std::string& staff, const std::string& name) {
  return "20260808\n1\n20260808\n1\n5\n-0.5   -0.5\n0.5   -0.5\n0.5   0.5\n-0.5   0.5\n-0.5   -0.5\n1\n1\n" + staff +
         "\n" + name + "\n0\n0\n0\n0\n1\n";
}

TEST_F(Damaged_Library, ASignatureLibraryWithABadTokenLosesOnlyThatSignature) {
  const std::string damaged = "20260808\n0\n4\n" + Signature("41", "Alpha") + Signature("nan", "Beta") +
                              Signature("43", "Gamma") + Signature("44", "Delta");
  test_support::Write_File(File("Sign.kvlib1"), damaged);
  const auto run =
      Run("KV_BatchPlot_6\n@expect 1164 0 2 Alpha\n@expect 1164 1 2 Gamma\n@expect 1164 2 2 Delta\n@click 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  e2e::Expect_Kept_As_Bad(run.out, prefix_.path(), "Sign.kvlib1", damaged);
  EXPECT_EQ(Count(run.out, "已损坏"), 1u) << "the dialog's own reading of the file says nothing more";
  // Written again by name, every readable signature in it.
  const auto tokens = Tokens(Read_File(File("Sign.kvlib1")));
  ASSERT_GE(tokens.size(), 3u);
  EXPECT_EQ(tokens[2], "3");
  std::vector<std::string> names;
  for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"})
    if (std::find(tokens.begin(), tokens.end(), name) != tokens.end()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Gamma", "Delta"}));
  // The file written is whole: the next start says nothing and the copy stays as it was.
  const auto again = Run();
  EXPECT_EQ(Count(again.out, "已损坏"), 0u) << again.out;
  EXPECT_EQ(Read_File(File("Sign.kvlib1.bad")), damaged);
}

TEST_F(Damaged_Library, AStampLibraryWithACountOutOfRangeKeepsEveryStamp) {
  const std::vector<e2e::Seal> seals = {{"Seal_B", e2e::Solid_Png(40, 20, 1, 0, 0), 40, 20, 1},
                                        {"Seal_A", e2e::Solid_Png(30, 30, 0, 0, 1), 30, 30, 0},
                                        {"Seal_C", e2e::Solid_Png(50, 25, 0, 1, 0), 50, 25, 4}};
  // What OK writes: the same stamps by name.
  const std::string sorted = e2e::Library({seals[1], seals[0], seals[2]});
  for (const std::int32_t count : {-1, 1001, 2147483647}) {
    std::string count_bytes;
    e2e::Put32(count_bytes, count);
    std::string damaged = e2e::Library(seals);
    damaged.replace(8, 4, count_bytes);
    test_support::Write_File(File("Stamp.kvlib2"), damaged);
    (void)std::remove(File("Stamp.kvlib2.bad").c_str());
    const auto run =
        Run("KV_BatchPlot_13\n@expect 1164 0 2 Seal_B\n@expect 1164 1 2 Seal_A\n"
            "@expect 1164 2 2 Seal_C\n@click 1\n");
    ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
    e2e::Expect_Kept_As_Bad(run.out, prefix_.path(), "Stamp.kvlib2", damaged);
    EXPECT_EQ(Count(run.out, "已损坏"), 1u) << count;
    EXPECT_EQ(Read_File(File("Stamp.kvlib2")), sorted) << count;
    const auto again = Run();
    EXPECT_EQ(Count(again.out, "已损坏"), 0u) << again.out;
  }
}

TEST_F(Damaged_Library, AFrameLibraryWithACountOfMinusOneKeepsEveryDefinition) {
  const std::string fresh = Read_File(File("BPlot_TK.tk"));
  const std::string empty = "20260808\r\n0\r\n";
  ASSERT_EQ(fresh.rfind(empty, 0), 0u);
  const std::string definitions = e2e::Frame_Record("TK-A") + e2e::Frame_Record("TK-B") + e2e::Frame_Record("TK-C");
  const std::string damaged = "20260808\r\n-1\r\n" + definitions + fresh.substr(empty.size());
  const std::string whole = "20260808\r\n3\r\n" + definitions + fresh.substr(empty.size());
  test_support::Write_File(File("BPlot_TK.tk"), damaged);
  // The start alone: the file is written back at unload with its three definitions and its settings.
  auto run = Run();
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  e2e::Expect_Kept_As_Bad(run.out, prefix_.path(), "BPlot_TK.tk", damaged);
  EXPECT_EQ(Read_File(File("BPlot_TK.tk")), whole);
  // The manager lists the three, and its OK writes them again.
  test_support::Write_File(File("BPlot_TK.tk"), damaged);
  run = Run("KV_BatchPlot_3\n@expect 1164 0 1 TK-A\n@expect 1164 1 1 TK-B\n@expect 1164 2 1 TK-C\n@click 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Count(run.out, "已损坏"), 0u) << "the copy holds these bytes already";
  EXPECT_EQ(Read_File(File("BPlot_TK.tk.bad")), damaged);
  EXPECT_EQ(Read_File(File("BPlot_TK.tk")), whole);
}

}  // namespace
