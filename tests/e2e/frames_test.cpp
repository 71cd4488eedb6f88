// The frame search through gcadhost on real drawings: the frames a batch would list, with their papers.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "e2e/run_host.h"
#include "support/temp_folder.h"

namespace {

using e2e::Count;

using e2e::Run_Host;
using test_support::Temp_Folder;

const std::string kFixtures = KV_FIXTURES_DIR;

// Enter at the selection prompt, then the picker's item: Enter keeps the preselected one.
TEST(Gcadhost_Frames, FixturesGiveTheirSheets) {
  struct Case {
    const char* drawing;
    const char* picker;
    const char* summary;
    const char* frame;
    std::size_t frames;
  };
  const Case cases[] = {
      // Eleven A3 sheets drawn as loose lines, numbered row by row from the top left.
      {"qcad_dl3dl_Symbole.dxf", "@key Enter\n", "KVT_FRAMES 11 11 1:1\n",
       "frame 1 *Model_Space 2.274e-13,0 420,297 420x297 KV_A3 1\n", 11},
      // The closed border polyline; the title-block cells inside it are nested and dropped.
      {"qcad_iso_en_a3_metric_landscape_aec.dxf", "@key Enter\n", "KVT_FRAMES 1 1 1:1\n",
       "frame 0 *Model_Space 10,10 410,287 400x277 KV_400x277 1\n", 1},
      // "所有布局": the frame block of each of the four layouts, model space left out.
      {"threedxf_api-cw750-details.dxf", "@lclick 50 52\n", "KVT_FRAMES 4 4 10:1\n",
       "frame 2 *Paper_Space312 -0.25,0 16.5,10.75 16.75x10.75 KV_168x108 4\n", 4},
  };
  for (const Case& c : cases) {
    Temp_Folder prefix;
    const auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS,
                               kFixtures + "/" + c.drawing},
                              std::string("KVT_FRAMES\n1\n\n") + c.picker);
    ASSERT_EQ(run.exit_code, 0) << c.drawing << run.err << run.out;
    EXPECT_NE(run.out.find(c.summary), std::string::npos) << c.drawing << run.out;
    EXPECT_NE(run.out.find(c.frame), std::string::npos) << c.drawing << run.out;
    EXPECT_EQ(Count(run.out, "\nframe "), c.frames) << c.drawing << run.out;
  }
}

TEST(Gcadhost_Frames, ADrawingWithoutFramesGivesTheMessageAndEscapeGivesNone) {
  Temp_Folder prefix;
  const auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS},
                            "KVT_FRAMES\n1\n\n@key Enter\nKVT_FRAMES\n1\n@key Esc\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Count(run.out, "排除空白矩形后，未选择到满足要求的打印外框！！！"), 1u) << run.out;
  EXPECT_EQ(Count(run.out, "KVT_FRAMES 0"), 2u) << run.out;
}


// A drawing of one closed polyline frame with a line inside it, as DXF text.
std::string Frame_Drawing(double w, double h) {
  std::ostringstream d;
  d << "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n";
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {w, 0.0}, {w, h}, {0.0, h}}) d << "10\n" << x << "\n20\n" << y << "\n";
  d << "0\nLINE\n8\n0\n10\n" << w / 4 << "\n20\n" << h / 2 << "\n30\n0\n11\n" << w / 2 << "\n21\n" << h / 2
    << "\n31\n0\n0\nENDSEC\n0\nEOF\n";
  return d.str();
}

// The proposed scale from the default 1:100, and the paper named at it.
TEST(Gcadhost_Frames, SizeNamesAtTheProposedScale) {
  struct Case {
    double w, h;
    const char* summary;
    const char* paper;
  };
  const Case cases[] = {
      {42000, 29700, "KVT_FRAMES 1 1 1:100\n", " KV_A3 1\n"},
      {891, 420, "KVT_FRAMES 1 1 1:1\n", " KV_A2_Plus_1+1-2 1\n"},
      {84100, 59400, "KVT_FRAMES 1 1 1:100\n", " KV_A1 1\n"},
  };
  for (const Case& c : cases) {
    Temp_Folder prefix;
    const std::string drawing = prefix.path() + "/frame.dxf";
    std::ofstream(drawing) << Frame_Drawing(c.w, c.h);
    const auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, drawing},
                              "KVT_FRAMES\n1\n\n@key Enter\n");
    ASSERT_EQ(run.exit_code, 0) << c.w << run.err << run.out;
    EXPECT_NE(run.out.find(c.summary), std::string::npos) << c.w << run.out;
    EXPECT_NE(run.out.find(c.paper), std::string::npos) << c.w << run.out;
  }
}

// A closed polyline of w x h at (x, 0) with a line inside it, as DXF entity text.
std::string Frame_Entities(double x, double w, double h) {
  std::ostringstream d;
  d.precision(17);
  d << "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n";
  for (const auto& [px, py] : {std::pair{x, 0.0}, {x + w, 0.0}, {x + w, h}, {x, h}})
    d << "10\n" << px << "\n20\n" << py << "\n";
  d << "0\nLINE\n8\n0\n10\n" << x + w / 4 << "\n20\n" << h / 2 << "\n30\n0\n11\n" << x + w / 2 << "\n21\n" << h / 2
    << "\n31\n0\n";
  return d.str();
}

std::string Insert_Of(const std::string& block, double x, double scale) {
  std::ostringstream d;
  d.precision(17);
  d << "0\nINSERT\n8\n0\n2\n" << block << "\n10\n" << x << "\n20\n0\n30\n0\n41\n" << scale << "\n42\n" << scale
    << "\n43\n1\n";
  return d.str();
}

// A frame no paper and scale could plot is set aside with one line naming it; the others are listed.
TEST(Gcadhost_Frames, FramesTooLargeToPlotAreSetAsideWithOneLine) {
  const std::string block = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nTK\n70\n0\n10\n0\n20\n0\n30\n0\n3\nTK\n" +
                            Frame_Entities(0, 420, 297) + "0\nENDBLK\n8\n0\n0\nENDSEC\n";
  const std::string cases[] = {
      // A frame 1e300 wide beside an A3 one: it held the A3 inside it and was the only one listed.
      "0\nSECTION\n2\nENTITIES\n" + Frame_Entities(0, 42000, 29700) + Frame_Entities(-1e299, 1e300, 1e300) +
          "0\nENDSEC\n0\nEOF\n",
      // A reference at scale 1e308 among valid ones: its size is not finite, and it emptied the list.
      block + "0\nSECTION\n2\nENTITIES\n" + Insert_Of("TK", 0, 100) + Insert_Of("TK", 100000, 1e308) +
          "0\nENDSEC\n0\nEOF\n",
  };
  for (const std::string& dxf : cases) {
    Temp_Folder prefix;
    const std::string drawing = prefix.path() + "/frames.dxf";
    std::ofstream(drawing) << dxf;
    const auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, drawing},
                              "KVT_FRAMES\n1\n\n@key Enter\n");
    ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
    EXPECT_NE(run.out.find("KVT_FRAMES 1 1 "), std::string::npos) << run.out;
    EXPECT_EQ(Count(run.out, "已略过 1 个尺寸无效或超出任何图纸和比例的图框（句柄 "), 1u) << run.out;
  }
}

}  // namespace
