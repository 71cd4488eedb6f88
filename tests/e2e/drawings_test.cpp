// gcadhost opening, summarising and saving real drawings.
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/run_host.h"
#include "support/temp_folder.h"

namespace {

using e2e::Run_Host;
using test_support::Temp_Folder;

const std::string kFixtures = KV_FIXTURES_DIR;

TEST(Gcadhost_Drawings, SavedDrawingReopensWithTheSameSummary) {
  Temp_Folder prefix;
  Temp_Folder work;
  const std::string saved = work / "保存.dwg";
  const auto first = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--info", "--save", saved,
                               kFixtures + "/cn_mechdrawkit_A2_Template.dxf"});
  ASSERT_EQ(first.exit_code, 0) << first.err;
  ASSERT_TRUE(test_support::File_Exists(saved));
  const auto second = Run_Host({"--prefix", prefix.path(), "--info", saved});
  ASSERT_EQ(second.exit_code, 0) << second.err;
  const auto summary = [](const std::string& out) { return out.substr(out.find("ENTITIES")); };
  ASSERT_NE(first.out.find("ENTITIES"), std::string::npos) << first.out;
  EXPECT_EQ(summary(first.out), summary(second.out));
}

TEST(Gcadhost_Drawings, UnreadableDrawingsGiveOneErrorNamingTheFile) {
  Temp_Folder prefix;
  Temp_Folder work;
  test_support::Write_File(work / "empty.dxf", "");
  test_support::Write_File(work / "garbled.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\nnot a number\n");
  test_support::Write_File(work / "letter.dxf", "Dear draughtsman,\nthis is not a drawing.\n");
  for (const char* name : {"empty.dxf", "garbled.dxf", "letter.dxf", "missing.dxf"}) {
    const auto run = Run_Host({"--prefix", prefix.path(), work / name});
    EXPECT_NE(run.exit_code, 0) << name;
    EXPECT_NE(run.err.find(name), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

}  // namespace
