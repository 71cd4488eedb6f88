// Drawings made to hurt, plotted through gcadhost as the plug-in's loop plots a sheet: the sheet comes out.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
