// Entering a frame definition through gcadhost: the block pick, the definition dialog with its rule dialog and
// range picks, the library file written on OK, and no temporary rectangle left after OK or Cancel.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "e2e/run_host.h"
#include "support/dxf_builder.h"
#include "support/temp_folder.h"

namespace {

using e2e::Data_File;
using e2e::Run_Host;
using test_support::Temp_Folder;

// Block TK3 is a 420 x 297 border, inserted at the origin at scale 100: a 42000 x 29700 frame centred on
// (21000, 14850).
std::string Drawing() {
  test_support::Dxf_Builder d;
  d.Header("AC1021").Section("BLOCKS").Block("TK3").Rectangle(0, 0, 420, 297).End_Block().End_Section();
  return d.Section("ENTITIES").Insert("TK3", 0, 0).Scale(100, 100, 100).End_Section().Eof();
}

std::string Pick(int button, int x1, int y1, int x2, int y2, const std::string& caption) {
  std::ostringstream s;
  s << "@click " << button << "\n@point " << x1 << " " << y1 << "\n@move " << (x1 + x2) / 2 << " " << (y1 + y2) / 2
    << "\n@point " << x2 << " " << y2 << "\n@expect " << button << " \"" << caption << "\"\n";
  return s.str();
}

// The ten picks: ranges A to F and the four stamp places.
std::string All_Picks() {
  return Pick(882, 30000, 1000, 40000, 3000, "点取图号(A)范围 ■") +
         Pick(883, 30000, 3000, 40000, 4000, "点取版次(B)范围 ■") +
         Pick(884, 30000, 4000, 40000, 6000, "点取图名(C)范围 ■") +
         Pick(885, 20000, 1000, 30000, 2000, "点取日期(D)范围 ■") +
         Pick(886, 20000, 2000, 30000, 3000, "点取信息1(E)范围 ■") +
         Pick(887, 20000, 3000, 30000, 4000, "点取信息2(F)范围 ■") +
         Pick(897, 1000, 1000, 3000, 3000, "点取注册章放置范围 ■") +
         Pick(898, 4000, 1000, 6000, 3000, "点取出图章放置范围 ■") +
         Pick(900, 7000, 1000, 9000, 3000, "点取项目章放置范围 ■") +
         Pick(901, 10000, 1000, 12000, 3000, "点取竣工章放置范围 ■");
}

const std::string kOpen =
    "KVT_DEFINE\n@point 0 10000\n@expect 889 图框对应的图块：TK3\n@expect 861 \"A3 (420x297)\"\n"
    "@click 891\n@expect 887 \"输出示例： 建施03_A_A1_一层建筑平面图\"\n@click 1\n@expect 890 A_B_T_C\n";

struct Definition_Run {
  Temp_Folder prefix;
  std::string saved;
  std::string tk;
  e2e::Host_Run run;
  explicit Definition_Run(const std::string& script) {
    const std::string drawing = prefix.path() + "/frame.dxf";
    saved = prefix.path() + "/saved.dxf";
    std::ofstream(drawing) << Drawing();
    run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, "--save", saved, drawing},
                   script);
    tk = test_support::Read_File(Data_File(prefix.path(), "BPlot_TK.tk"));
  }
  // What the saved drawing holds on the temporary layer.
  bool Temporaries_Left() const {
    const std::string dxf = test_support::Read_File(saved);
    const std::size_t entities = dxf.find("ENTITIES");
    return entities == std::string::npos || dxf.find("Temp_PlotLayer", entities) != std::string::npos;
  }
};

TEST(Gcadhost_Frame_Definition, OkWritesTheRangesAroundTheBlockCentre) {
  const Definition_Run r(kOpen + All_Picks() + "@click 1\n");
  ASSERT_EQ(r.run.exit_code, 0) << r.run.err << r.run.out;
  EXPECT_NE(r.run.out.find("[对话框 录入新图框]"), std::string::npos) << r.run.out;
  EXPECT_NE(r.run.out.find("\n选择图框对应的图块："), std::string::npos) << r.run.out;
  EXPECT_NE(r.run.out.find("KVT_DEFINE 1 saved"), std::string::npos) << r.run.out;
  // Name, rule, rotation, scale, paper 420 x 297, the block's extents, then ranges A to F and three stamps.
  const std::string record =
      "TK3\r\nA_B_T_C\r\n0\r\n100\r\n420\r\n297\r\n-21000\r\n-14850\r\n21000\r\n14850\r\n"
      "9000\r\n-13850\r\n19000\r\n-11850\r\n9000\r\n-11850\r\n19000\r\n-10850\r\n9000\r\n-10850\r\n19000\r\n-8850\r\n"
      "-1000\r\n-13850\r\n9000\r\n-12850\r\n-1000\r\n-12850\r\n9000\r\n-11850\r\n-1000\r\n-11850\r\n9000\r\n-10850\r\n"
      "-20000\r\n-13850\r\n-18000\r\n-11850\r\n-17000\r\n-13850\r\n-15000\r\n-11850\r\n"
      "-14000\r\n-13850\r\n-12000\r\n-11850\r\n2\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n-11000\r\n-13850\r\n-9000\r\n-"
      "11850\r\n";
  EXPECT_NE(r.tk.find(record), std::string::npos) << r.tk;
  EXPECT_FALSE(r.Temporaries_Left());
}

TEST(Gcadhost_Frame_Definition, CancelLeavesNeitherFileNorRectangles) {
  const Definition_Run r(kOpen + Pick(882, 30000, 1000, 40000, 3000, "点取图号(A)范围 ■") + "@click 2\n");
  ASSERT_EQ(r.run.exit_code, 0) << r.run.err << r.run.out;
  EXPECT_NE(r.run.out.find("KVT_DEFINE cancel"), std::string::npos) << r.run.out;
  EXPECT_EQ(r.tk.find("TK3"), std::string::npos);
  EXPECT_FALSE(r.Temporaries_Left());
}

TEST(Gcadhost_Frame_Definition, TheHiddenDialogTakesNoActionDuringAPick) {
  const Definition_Run r(kOpen + "@click 882\n@click 883\n");
  EXPECT_NE(r.run.exit_code, 0) << r.run.out;
  EXPECT_NE((r.run.err + r.run.out).find("\"录入新图框\" (template 717) is hidden"), std::string::npos)
      << r.run.err << r.run.out;
}

}  // namespace
