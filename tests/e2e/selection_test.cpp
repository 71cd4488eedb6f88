// Selections through gcadhost on a real drawing: picks, windows, fences and filters answered by the script.
#include <gtest/gtest.h>

#include <string>

#include "e2e/run_host.h"
#include "support/temp_folder.h"

namespace {

using e2e::Run_Host;
using test_support::Temp_Folder;

const std::string kFixtures = KV_FIXTURES_DIR;

// The A3 template holds in model space 66 lines, 26 multiline texts, 3 block references and the border
// polyline; its left centring mark is four lines between x 5 and 15 at y 148.5.
TEST(Gcadhost_Selection, WindowFenceFilteredEnterAndEscGiveWhatTheDrawingHelperPromises) {
  Temp_Folder prefix;
  const std::string script =
      "KVT_SELECT\nall\n@window 4 145 16 152\n\n"           // a window: the mark's four lines, not the border
      "KVT_SELECT\nfence 9,140 9,156\n"                     // a fence left of the border: three of the lines
      "KVT_SELECT\nor LINE LWPOLYLINE POLYLINE insert\n\n"  // Enter with an "<or" filter: everything it admits
      "KVT_SELECT\nall\n\n"                                 // Enter with nothing picked: every entity
      "KVT_SELECT\nall\n@point 200 5\n@key Esc\n";          // Esc after a pick: nothing
  const auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS,
                             kFixtures + "/qcad_iso_en_a3_metric_landscape_aec.dxf"},
                            script);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  std::size_t at = 0;
  for (const char* expected :
       {"KVT_SELECT 1 4 LINE:4\n", "KVT_SELECT 1 3 LINE:3\n", "KVT_SELECT 1 70 INSERT:3 LINE:66 LWPOLYLINE:1\n",
        "KVT_SELECT 2 96 INSERT:3 LINE:66 LWPOLYLINE:1 MTEXT:26\n", "*取消*\nKVT_SELECT 0 0\n"}) {
    const std::size_t found = run.out.find(expected, at);
    EXPECT_NE(found, std::string::npos) << expected << "\n" << run.out;
    if (found != std::string::npos) at = found;
  }
}

TEST(Gcadhost_Selection, AMalformedWindowStopsTheScript) {
  Temp_Folder prefix;
  const auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS,
                             kFixtures + "/qcad_iso_en_a3_metric_landscape_aec.dxf"},
                            "KVT_SELECT\nall\n@window 4 145 16\n");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("@window X1 Y1 X2 Y2"), std::string::npos) << run.err;
}

}  // namespace
