// The frame-library frame search through gcadhost: frames of a library defined in memory, their title-block texts,
// rule names, papers and stamp places, in the order the frame-type batch lists them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/run_host.h"
#include "support/dxf_builder.h"
#include "support/temp_folder.h"

namespace {

using e2e::Count;
using e2e::Run_Host;
using test_support::Temp_Folder;

// Block TK draws a 420 x 297 border from its base point. References at x 0, 1000 and 2000 (the last one twice)
// hold drawing numbers 建施-2 (written as two texts), 建施-10 and 建施-1, and a title of two lines at x 0.
std::string Drawing() {
  test_support::Dxf_Builder d;
  d.Header("AC1021").Section("BLOCKS").Block("TK").Rectangle(0, 0, 420, 297).End_Block().End_Section();
  d.Section("ENTITIES").Insert("TK", 0, 0).Insert("TK", 1000, 0).Insert("TK", 2000, 0).Insert("TK", 2000, 0);
  d.Text(310, 15, 3, "建施").Text(340, 15, 3, "-2").Text(130, 28, 3, "一层").Text(130, 16, 3, "平面图");
  return d.Text(1310, 15, 3, "建施-10").Text(2310, 15, 3, "建施-1").End_Section().Eof();
}

// Ranges relative to the block's centre (210, 148.5): the drawing number at (300..400, 10..30) of the block, the
// title at (110..290, 10..40), the plotting stamp at (100..140, 200..240), the plot range 10 and 8.5 inside.
const std::string kDefine =
    "KVT_TK\nTK 0 A_C E:-210,-148.5,210,148.5 0:-200,-140,200,140 1:90,-138.5,190,-118.5 3:-100,-138.5,80,-108.5 "
    "12:-110,51.5,-70,91.5\n";

struct Library_Run {
  Temp_Folder prefix;
  e2e::Host_Run run;
  explicit Library_Run(const std::string& script) {
    const std::string drawing = prefix.path() + "/frames.dxf";
    std::ofstream(drawing) << Drawing();
    run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, drawing}, script);
  }
};

TEST(Gcadhost_Library_Frames, FramesInOrderWithTheirTextsRuleNamesAndStampPlaces) {
  // The frame at x 1000 gets its title from another vendor's multiline text.
  const Library_Run r(kDefine + "KVT_VENDOR_TEXT\nTCH_MTEXT 1130 20 标准层\nKVT_FRAMES2\n9 0\n\n@key Enter\n");
  ASSERT_EQ(r.run.exit_code, 0) << r.run.err << r.run.out;
  EXPECT_NE(r.run.out.find("KVT_TK 1\n"), std::string::npos) << r.run.out;
  EXPECT_NE(r.run.out.find("KVT_VENDOR_TEXT 1\n"), std::string::npos) << r.run.out;
  EXPECT_NE(r.run.out.find("KVT_FRAMES2 3\n"), std::string::npos) << r.run.out;
  EXPECT_EQ(Count(r.run.out, "\nframe2 "), 3u) << r.run.out;
  const std::string unset = " -123.123,456.456";
  // Ordered by drawing number; numbered in the order of finding; the markers carry the list positions.
  const std::string lines[] = {
      "frame2 3 1 TK 2010,8.5 2410,288.5 |建施-1|||||| 建施-1_ KV_A4 ",
      "frame2 1 2 TK 10,8.5 410,288.5 |建施-2||一层[++}平面图|||| 建施-2_一层[++}平面图 KV_A4 ",
      "frame2 2 3 TK 1010,8.5 1410,288.5 |建施-10||标准层|||| 建施-10_标准层 KV_A4 ",
  };
  std::size_t at = 0;
  for (const std::string& line : lines) {
    const std::size_t found = r.run.out.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << r.run.out;
    at = found;
    const std::string rest = r.run.out.substr(found, r.run.out.find('\n', found) - found);
    // Only the plotting stamp has a place.
    EXPECT_EQ(Count(rest, unset), 3u) << rest;
  }
  // The plotting stamp's centre (the frame's 120, 220), then the unset project and completion points.
  EXPECT_NE(r.run.out.find("KV_A4 1.346801347" + unset + " 2120,220" + unset + unset + "\n"), std::string::npos)
      << r.run.out;
}

TEST(Gcadhost_Library_Frames, ANewDrawingNumberGoesIntoTheFirstTextOfItsField) {
  const Library_Run r(kDefine + "KVT_FRAMES2\n9 1\n\n@key Enter\nKVT_FRAME_TEXT\n1 1 建施-20\nKVT_FRAME_TEXT\n1 2 A\n" +
                      "KVT_FRAMES2\n9 1\n\n@key Enter\n");
  ASSERT_EQ(r.run.exit_code, 0) << r.run.err << r.run.out;
  // Frame 1 in the order of finding is the one at x 0, whose number was two texts; the revision has none.
  const std::size_t written = r.run.out.find("KVT_FRAME_TEXT 1\n");
  ASSERT_NE(written, std::string::npos) << r.run.out;
  EXPECT_NE(r.run.out.find("KVT_FRAME_TEXT 0\n", written), std::string::npos) << r.run.out;
  EXPECT_NE(r.run.out.find("frame2 1 1 TK 10,8.5 410,288.5 |建施-20-2|"), std::string::npos) << r.run.out;
}

TEST(Gcadhost_Library_Frames, NothingFoundAndAnEmptyLibrary) {
  {
    const Library_Run r("KVT_TK\nOTHER 0 A E:-210,-148.5,210,148.5\nKVT_FRAMES2\n9 0\n\n@key Enter\n");
    ASSERT_EQ(r.run.exit_code, 0) << r.run.err << r.run.out;
    EXPECT_NE(r.run.out.find("\n未选择到图框！！！"), std::string::npos) << r.run.out;
    EXPECT_NE(r.run.out.find("KVT_FRAMES2 0\n"), std::string::npos) << r.run.out;
  }
  // The message, then the frame-library manager's command runs as queued and opens it; no selection is asked for.
  const Library_Run r("KVT_TK\n-\nKVT_FRAMES2\n9 0\n@answer ok\n@click 2\n");
  ASSERT_EQ(r.run.exit_code, 0) << r.run.err << r.run.out;
  EXPECT_NE(r.run.out.find("[消息框 Kovrin] 图框信息库为空 !\n\n请先在 < 图框信息库管理 > 中进行图框信息录入 !"),
            std::string::npos)
      << r.run.out;
  EXPECT_NE(r.run.out.find("KVT_FRAMES2 0\n"), std::string::npos) << r.run.out;
  EXPECT_NE(r.run.out.find("KVT_FRAMES2 0\n命令: KV_BatchPlot_3\n[对话框 图框信息库管理]"), std::string::npos)
      << r.run.out;
  EXPECT_EQ(r.run.out.find("选择打印范围"), std::string::npos) << r.run.out;
}

}  // namespace
