// The frame search through gcadhost on real drawings: the frames a batch would list, with their papers.
#include <gtest/gtest.h>

#include <string>

#include "e2e/run_host.h"
#include "support/temp_folder.h"

namespace {

using e2e::Run_Host;
using test_support::Temp_Folder;

const std::string kFixtures = KV_FIXTURES_DIR;

std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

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

}  // namespace
