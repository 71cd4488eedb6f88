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

// A drawing cut short (a copy broken off while it was written or sent) is refused, and nothing is saved from it;
// one that only lacks its closing EOF opens whole, with a note.
TEST(Gcadhost_Drawings, CutDrawingIsRefusedAndNothingIsSaved) {
  Temp_Folder prefix;
  Temp_Folder work;
  const std::string whole = test_support::Read_File(kFixtures + "/cn_mechdrawkit_A2_Template.dxf");
  // Whole lines up to about the middle of the ENTITIES section, an even count so the cut falls between pairs.
  const std::size_t entities = whole.find("ENTITIES\r\n");
  ASSERT_NE(entities, std::string::npos);
  std::size_t cut = whole.find('\n', entities) + 1;
  for (int lines = 0; lines < 2 * 1000; ++lines) cut = whole.find('\n', cut) + 1;
  const std::string atPair = whole.substr(0, cut);
  const std::string lineOfCut = std::to_string(std::count(atPair.begin(), atPair.end(), '\n'));
  struct Case {
    const char* name;
    std::string bytes;
    std::string error;
  };
  const Case cases[] = {
      {"cut between lines.dxf", atPair,
       "line " + lineOfCut + ": the file ends inside the ENTITIES section (file cut short)"},
      {"cut inside a line.dxf", atPair.substr(0, atPair.size() - 3),
       "line " + lineOfCut + ": the last value has no line end"},
  };
  for (const auto& c : cases) {
    test_support::Write_File(work / c.name, c.bytes);
    const std::string saved = work / "saved.dxf";
    const auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--save", saved, work / c.name});
    EXPECT_EQ(run.exit_code, 1) << c.name;
    EXPECT_EQ(run.err.rfind("gcadhost: error: " + e2e::Windows_Path(work / c.name) + ": " + c.error, 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(test_support::File_Exists(saved)) << c.name;
  }
  EXPECT_EQ(e2e::Snapshot(work.path()).size(), 2u);

  const std::size_t eof = whole.rfind("  0\r\nEOF");
  ASSERT_NE(eof, std::string::npos);
  test_support::Write_File(work / "no eof.dxf", whole.substr(0, eof));
  test_support::Write_File(work / "whole.dxf", whole);
  const auto open = Run_Host({"--prefix", prefix.path(), "--info", "--save", work / "saved.dxf", work / "no eof.dxf"});
  ASSERT_EQ(open.exit_code, 0) << open.err;
  EXPECT_EQ(e2e::Count(open.out, e2e::Windows_Path(work / "no eof.dxf") +
                                     ": no EOF at the end of the file; the sections before it were read whole\n"),
            1u)
      << open.out;
  const auto twin = Run_Host({"--prefix", prefix.path(), "--info", work / "whole.dxf"});
  ASSERT_EQ(twin.exit_code, 0) << twin.err;
  EXPECT_EQ(twin.out.find("no EOF"), std::string::npos);
  const auto summary = [](const std::string& out) { return out.substr(out.find("ENTITIES")); };
  EXPECT_EQ(summary(open.out), summary(twin.out));
  EXPECT_NE(test_support::Read_File(work / "saved.dxf").find("ENDSEC\r\n  0\r\nEOF\r\n"), std::string::npos);
}

}  // namespace

namespace {

// A damaged $ACADVER once made --save write R12, which dropped the paper-space layout holding the drawing's
// frame and its named objects; the drawing is now saved as the newest release, whole.
TEST(Gcadhost_Drawings, DrawingWithAnUnreadableVersionIsSavedWhole) {
  Temp_Folder prefix;
  Temp_Folder work;
  const std::string whole = test_support::Read_File(kFixtures + "/qcad_flange.dxf");
  const std::string ver = "$ACADVER\r\n  1\r\nAC1027\r\n";
  const std::size_t at = whole.find(ver);
  ASSERT_NE(at, std::string::npos);
  test_support::Write_File(work / "garbled.dxf",
                           whole.substr(0, at) + "$ACADVER\r\n  1\r\ngarbage\r\n" + whole.substr(at + ver.size()));
  const auto before = Run_Host({"--prefix", prefix.path(), "--info", kFixtures + "/qcad_flange.dxf"});
  const auto save = Run_Host({"--prefix", prefix.path(), "--save", work / "saved.dxf", work / "garbled.dxf"});
  ASSERT_EQ(save.exit_code, 0) << save.err;
  EXPECT_EQ(e2e::Count(save.out, "$ACADVER \"garbage\" names no release; the drawing is taken as AC1032\n"), 1u)
      << save.out;
  const auto after = Run_Host({"--prefix", prefix.path(), "--info", work / "saved.dxf"});
  ASSERT_EQ(after.exit_code, 0) << after.err;
  const auto summary = [](const std::string& out) { return out.substr(out.find("ENTITIES")); };
  ASSERT_NE(before.out.find("Layout [tab 1] *Paper_Space1: VIEWPORT 3, INSERT 1"), std::string::npos) << before.out;
  EXPECT_EQ(summary(after.out), summary(before.out));
  EXPECT_NE(after.out.find("Version: AC1032"), std::string::npos) << after.out;
}

}  // namespace

namespace {

// A layout whose name was lost once made "-plot" ask for a layout name again and again, taking the script's
// later lines as names. The layout gets a name back, and a "-plot" that cannot find its layout ends after one retry.
TEST(Gcadhost_Drawings, PlotOfAMissingLayoutEndsAndTheScriptGoesOn) {
  Temp_Folder prefix;
  Temp_Folder work;
  const std::string whole = test_support::Read_File(kFixtures + "/qcad_flange.dxf");
  const std::string named = "AcDbLayout\r\n  1\r\nLayout\r\n";
  const std::size_t at = whole.find(named);
  ASSERT_NE(at, std::string::npos);
  test_support::Write_File(work / "nameless.dxf",
                           whole.substr(0, at) + "AcDbLayout\r\n  1\r\n\r\n" + whole.substr(at + named.size()));
  const auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, work / "nameless.dxf"},
                            "-plot\ny\nNo such layout\nNor this one\n-plot\ny\n?\nNone\nNone\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(e2e::Count(run.out, "a layout without a name (tab 1) is named \"Layout\"\n"), 1u) << run.out;
  EXPECT_EQ(e2e::Count(run.out, "找不到布局\"No such layout\"。\n"), 1u) << run.out;
  EXPECT_EQ(e2e::Count(run.out, "找不到布局\"Nor this one\"。\n"), 1u) << run.out;
  // The second "-plot" is read as a command again, its list names every layout, and it ends the same way.
  EXPECT_EQ(e2e::Count(run.out, "找不到布局\"None\"。\n"), 2u) << run.out;
  EXPECT_EQ(e2e::Count(run.out, "*取消*\n"), 2u) << run.out;
  EXPECT_EQ(e2e::Count(run.out, "找不到布局"), 4u) << run.out;
  EXPECT_EQ(e2e::Count(run.out, "\nLayout\n"), 1u) << run.out;
  EXPECT_EQ(e2e::Count(run.out, "\nLayout2\n"), 1u) << run.out;
}

}  // namespace
