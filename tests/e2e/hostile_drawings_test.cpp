// Drawings made to hurt, plotted through gcadhost as the plug-in's loop plots a sheet: the sheet comes out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "e2e/run_host.h"
#include "support/dxf_builder.h"
#include "support/temp_folder.h"

namespace {

using e2e::Output_Of;
using e2e::Windows_Path;
using test_support::Dxf_Builder;
using test_support::Temp_Folder;

// A block that inserts itself, a line with an infinite end (handle ABC), an array of 10^10 cells and two
// plain lines, all inside the window (0, 0)-(594, 420).
std::string Hostile_Drawing() {
  const double inf = std::numeric_limits<double>::infinity();
  Dxf_Builder d;
  d.Section("BLOCKS").Block("SELF").Line(0, 0, 50, 0, {.handle = "A1"}).Insert("SELF", 10, 10, {.handle = "A2"});
  d.End_Block().Block("DOT").Line(0, 0, 1, 1, {.handle = "A3"}).End_Block().End_Section();
  d.Section("ENTITIES").Insert("SELF", 100, 100, {.handle = "B1"}).Line(10, 300, inf, 300, {.handle = "ABC"});
  d.Line(10, 10, 500, 10, {.handle = "B2"}).Line(10, 20, 500, 400, {.handle = "B3"});
  d.Insert("DOT", 0, 0, {.handle = "B4"}).Pair(70, 100000).Pair(71, 100000).Pair(44, 20).Pair(45, 30);
  return d.End_Section().Eof();
}

TEST(Gcadhost_Hostile_Drawings, ASheetWithASelfInsertingBlockAnInfiniteLineAndAHugeArrayPlots) {
  Temp_Folder prefix;
  Temp_Folder work;
  test_support::Write_File(work / "hostile.dxf", Hostile_Drawing());
  const std::string pdf = work / "sheet.pdf";
  const auto run =
      e2e::Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, work / "hostile.dxf"},
                    "KVT_SHEET\n0 0 0 594 420 " + Windows_Path(pdf) + "\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("KVT_SHEET 1 1 1"), std::string::npos) << run.out;
  ASSERT_TRUE(test_support::File_Exists(pdf)) << run.out;
  EXPECT_NE(Output_Of("pdfinfo '" + pdf + "'").find("Pages:"), std::string::npos);
  // The line that cannot be drawn is named once; the rest of the sheet is there.
  EXPECT_EQ(e2e::Count(run.out, "对象 ABC 的坐标不是有限数，未打印。"), 1u) << run.out;
  EXPECT_EQ(run.out.find("打印失败"), std::string::npos) << run.out;
}

// ---- drawings whose size is in their structure, found by the fuzz run: each ends within its bound

// gcadhost with the plug-in and the test hooks on the drawing, killed if it runs past the bound: what it printed
// and its exit status (-1 when killed).
e2e::Host_Run Run_Bounded(int seconds, const std::string& prefix, const std::string& drawing,
                          const std::string& script) {
  Temp_Folder work;
  test_support::Write_File(work / "run.scr", script);
  auto quote = [](const std::string& s) { return "'" + s + "'"; };
  const std::string command = "timeout -s KILL " + std::to_string(seconds) + " " + quote(GCADHOST) + " --prefix " +
                              quote(prefix) + " --load " + quote(MODULE_2023) + " --load " + quote(TEST_HOOKS) +
                              " --script " + quote(work / "run.scr") + " " + quote(drawing) + " 2>" +
                              quote(work / "err.txt") + " </dev/null";
  e2e::Host_Run run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = ::pclose(pipe);
  run.exit_code = WIFEXITED(status) && WEXITSTATUS(status) != 137 ? WEXITSTATUS(status) : -1;
  run.err = test_support::Read_File(work / "err.txt");
  return run;
}

// An A3 frame at 1:1 drawn as a closed polyline, and the blocks and entities the case adds beside or across it.
std::string Framed(const Dxf_Builder& blocks, const Dxf_Builder& entities) {
  Dxf_Builder d;
  d.Section("BLOCKS").Block("L").Line(0, 0, 1, 1).End_Block().Append(blocks).End_Section();
  return d.Section("ENTITIES").Rectangle(0, 0, 420, 297).Append(entities).End_Section().Eof();
}

// F1 a row of 1000 unit lines, F2 1000 rows, F3 1000 of those: 10^9 leaves.
Dxf_Builder Fan_Out_Blocks() {
  Dxf_Builder f1, f2, f3;
  for (int i = 0; i < 1000; ++i) {
    f1.Insert("L", i, 0);
    f2.Insert("F1", 0, 2 * i);
    f3.Insert("F2", 2000 * i, 0);
  }
  Dxf_Builder d;
  d.Block("F1").Append(f1).End_Block().Block("F2").Append(f2).End_Block().Block("F3").Append(f3).End_Block();
  return d;
}

Dxf_Builder Insert_At(const std::string& block, double x, double y) {
  Dxf_Builder d;
  d.Insert(block, x, y);
  return d;
}

// An array of the block, 32767 x 32767 cells dx x dy apart from (x, y).
Dxf_Builder Huge_Array(const std::string& block, double x, double y, double dx, double dy) {
  Dxf_Builder d = Insert_At(block, x, y);
  d.Pair(70, 32767).Pair(71, 32767).Pair(44, dx).Pair(45, dy);
  return d;
}
const Dxf_Builder kHuge_Array = Huge_Array("L", 10, 10, 0.02, 0.02);

// H, a block of 1000 short lines; an array of it 14 x 12 apart: 43 x 36 cells meet the sheet, 1,548,000 lines
// in all, each cell one of the fuzz run's symbol blocks in spirit.
Dxf_Builder Heavy_Cells() {
  Dxf_Builder d;
  d.Block("H");
  for (int i = 0; i < 1000; ++i) d.Line(0, 0, 1, i / 1000.0);
  d.End_Block();
  return d;
}
const Dxf_Builder kHeavy_Array = Huge_Array("H", 0, 0, 14, 12);

TEST(Gcadhost_Hostile_Drawings, FanOutsAndHugeArraysEndTheSearchAndThePlotWithinTheirBound) {
  struct Case {
    const char* what;
    std::string dxf;
    std::string script;
    std::vector<std::string> expected;  // pieces of the transcript
  };
  const std::string search = "KVT_FRAMES\n1\n\n@lclick 50 73\n";
  const Case cases[] = {
      // The frame search measures each reference's block: the fan-out's blocks once each, not its 10^9 leaves
      // (its reference is a candidate of its own, and its size the right one).
      {"a fan-out beside the frame",
       Framed(Fan_Out_Blocks(), Insert_At("F3", 1000, 0)),
       search,
       {"KVT_FRAMES 1 1 1:1000\nframe 2 *Model_Space 1000,0 2000000,1999 1999000x1999 "}},
      // A sheet showing 6 x 10^8 of the cells is given up with its line, not drawn for hours.
      {"an array filling the sheet",
       Framed(Dxf_Builder(), kHuge_Array),
       "KVT_SHEET\n0 0 0 594 420 SHEET_PDF\n",
       {"打印失败：窗口中的内容过多", "KVT_SHEET 1 1 0\n"}},
      // Cells of a thousand lines each, millions of points in the window: given up after the first cell, not
      // written as a PDF of tens of megabytes.
      {"an array of heavy cells over the sheet",
       Framed(Heavy_Cells(), kHeavy_Array),
       "KVT_SHEET\n0 0 0 594 420 SHEET_PDF\n",
       {"打印失败：窗口中的内容过多", "KVT_SHEET 1 1 0\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Temp_Folder prefix;
    Temp_Folder work;
    test_support::Write_File(work / "hostile.dxf", c.dxf);
    // The sheet goes into the case's own folder: a file left elsewhere by another run would read as written.
    std::string script = c.script;
    if (const std::size_t at = script.find("SHEET_PDF"); at != std::string::npos)
      script.replace(at, 9, Windows_Path(work / "sheet.pdf"));
    const auto run = Run_Bounded(300, prefix.path(), work / "hostile.dxf", script);
    ASSERT_EQ(run.exit_code, 0) << run.err << run.out.substr(0, 4000);
    for (const std::string& piece : c.expected) EXPECT_NE(run.out.find(piece), std::string::npos) << piece << run.out;
  }
}

}  // namespace
