// Drawings made to hurt, plotted through gcadhost as the plug-in's loop plots a sheet: the sheet comes out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e/run_host.h"
#include "support/temp_folder.h"

namespace {

using e2e::Output_Of;
using e2e::Windows_Path;
using test_support::Temp_Folder;

// A block that inserts itself, a line with an infinite end (handle ABC), an array of 10^10 cells and two
// plain lines, all inside the window (0, 0)-(594, 420).
std::string Hostile_Drawing() {
  auto line = [](const std::string& handle, const std::string& x1, const std::string& y1, const std::string& x2,
                 const std::string& y2) {
    return "0\nLINE\n5\n" + handle + "\n8\n0\n10\n" + x1 + "\n20\n" + y1 + "\n30\n0\n11\n" + x2 + "\n21\n" + y2 +
           "\n31\n0\n";
  };
  return "0\nSECTION\n2\nBLOCKS\n"
         "0\nBLOCK\n8\n0\n2\nSELF\n70\n0\n10\n0\n20\n0\n30\n0\n3\nSELF\n" + line("A1", "0", "0", "50", "0") +
         "0\nINSERT\n5\nA2\n8\n0\n2\nSELF\n10\n10\n20\n10\n30\n0\n0\nENDBLK\n8\n0\n"
         "0\nBLOCK\n8\n0\n2\nDOT\n70\n0\n10\n0\n20\n0\n30\n0\n3\nDOT\n" + line("A3", "0", "0", "1", "1") +
         "0\nENDBLK\n8\n0\n0\nENDSEC\n"
         "0\nSECTION\n2\nENTITIES\n"
         "0\nINSERT\n5\nB1\n8\n0\n2\nSELF\n10\n100\n20\n100\n30\n0\n" +
         line("ABC", "10", "300", "inf", "300") + line("B2", "10", "10", "500", "10") +
         line("B3", "10", "20", "500", "400") +
         "0\nINSERT\n5\nB4\n8\n0\n2\nDOT\n10\n0\n20\n0\n30\n0\n70\n100000\n71\n100000\n44\n20\n45\n30\n"
         "0\nENDSEC\n0\nEOF\n";
}

TEST(Gcadhost_Hostile_Drawings, ASheetWithASelfInsertingBlockAnInfiniteLineAndAHugeArrayPlots) {
  Temp_Folder prefix;
  Temp_Folder work;
  test_support::Write_File(work / "hostile.dxf", Hostile_Drawing());
  const std::string pdf = work / "sheet.pdf";
  const auto run = e2e::Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS,
                                  work / "hostile.dxf"},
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
e2e::Host_Run Run_Bounded(int seconds, const std::string& prefix, const std::string& drawing, const std::string& script) {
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

std::string Insert_At(const std::string& block, int x, int y) {
  return "0\nINSERT\n8\n0\n2\n" + block + "\n10\n" + std::to_string(x) + "\n20\n" + std::to_string(y) + "\n30\n0\n";
}

std::string Block_Of(const std::string& name, const std::string& body) {
  return "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n0\n10\n0\n20\n0\n30\n0\n3\n" + name + "\n" + body +
         "0\nENDBLK\n8\n0\n";
}

// An A3 frame at 1:1 drawn as a closed polyline, and what the case adds beside or across it.
std::string Framed(const std::string& blocks, const std::string& entities) {
  return "0\nSECTION\n2\nBLOCKS\n" + Block_Of("L", "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n") +
         blocks + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
         "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n0\n20\n0\n10\n420\n20\n0\n10\n420\n20\n297\n10\n0\n20\n297\n" +
         entities + "0\nENDSEC\n0\nEOF\n";
}

// F1 a row of 1000 unit lines, F2 1000 rows, F3 1000 of those: 10^9 leaves.
std::string Fan_Out_Blocks() {
  std::string f1, f2, f3;
  for (int i = 0; i < 1000; ++i) {
    f1 += Insert_At("L", i, 0);
    f2 += Insert_At("F1", 0, 2 * i);
    f3 += Insert_At("F2", 2000 * i, 0);
  }
  return Block_Of("F1", f1) + Block_Of("F2", f2) + Block_Of("F3", f3);
}

// An array of 32767 x 32767 cells of L, 0.02 apart from (10, 10).
const std::string kHuge_Array =
    "0\nINSERT\n8\n0\n2\nL\n10\n10\n20\n10\n30\n0\n70\n32767\n71\n32767\n44\n0.02\n45\n0.02\n";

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
      {"a fan-out beside the frame", Framed(Fan_Out_Blocks(), Insert_At("F3", 1000, 0)), search,
       {"KVT_FRAMES 1 1 1:1000\nframe 2 *Model_Space 1000,0 2000000,1999 1999000x1999 "}},
      // A sheet showing 6 x 10^8 of the cells is given up with its line, not drawn for hours.
      {"an array filling the sheet", Framed("", kHuge_Array), "KVT_SHEET\n0 0 0 594 420 Z:\\sheet.pdf\n",
       {"打印失败：窗口中的内容过多", "KVT_SHEET 1 1 0\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Temp_Folder prefix;
    Temp_Folder work;
    test_support::Write_File(work / "hostile.dxf", c.dxf);
    const auto run = Run_Bounded(300, prefix.path(), work / "hostile.dxf", c.script);
    ASSERT_EQ(run.exit_code, 0) << run.err << run.out.substr(0, 4000);
    for (const std::string& piece : c.expected) EXPECT_NE(run.out.find(piece), std::string::npos) << piece << run.out;
  }
}

}  // namespace
