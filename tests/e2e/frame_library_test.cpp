// The frame-library manager through gcadhost: a frame entered with its ranges shows in the list and comes
// back from BPlot_TK.tk; the numbering of memory outlives an import; a save that fails keeps the dialog open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/png_image.h"
#include "e2e/run_host.h"
#include "support/dxf_builder.h"
#include "support/temp_folder.h"

namespace {

using e2e::Data_File;
using e2e::Run_Host;
using test_support::Temp_Folder;

// Block TK3 is a 420 x 297 border, inserted at the origin at scale 100.
std::string Drawing() {
  test_support::Dxf_Builder d;
  d.Header("AC1021").Section("BLOCKS").Block("TK3").Rectangle(0, 0, 420, 297).End_Block().End_Section();
  return d.Section("ENTITIES").Insert("TK3", 0, 0).Scale(100, 100, 100).End_Section().Eof();
}

// A library file without definitions, with its numbering and title separator.
std::string Library(const std::string& numbering, const std::string& separator) {
  std::string tokens =
      "20260808 0 Standard Kovrin_EN.shx Kovrin_HZ.shx 300 0.8 1 300 0.8 256 0 1 Continuous -3 "
      "1 1000 3 900 2300 9850 3 0 1 3 " +
      numbering + " 0 0 0 0 0 0 A_B_T_C " + separator + " 0 0 0";
  std::string file;
  std::istringstream in(tokens);
  for (std::string token; in >> token;) file += token + "\r\n";
  return file;
}

std::string Pick(int button, int x1, int y1, int x2, int y2) {
  std::ostringstream s;
  s << "@click " << button << "\n@point " << x1 << " " << y1 << "\n@point " << x2 << " " << y2 << "\n";
  return s.str();
}

// The row of TK3 with ranges A, B, C and the registration stamp.
std::string Expect_Row() {
  std::string s = "@expect 1164 0 1 TK3\n@expect 1164 0 2 \"A3 (420x297)\"\n@expect 1164 0 5 A_B_T_C\n";
  for (int column : {6, 7, 8, 12}) s += "@expect 1164 0 " + std::to_string(column) + " √\n";
  for (int column : {9, 10, 11, 13, 14, 15, 16}) s += "@expect 1164 0 " + std::to_string(column) + " \"\"\n";
  return s;
}

class Frame_Library_Host : public ::testing::Test {
 protected:
  void SetUp() override {
    drawing_ = work_.path() + "/frame.dxf";
    std::ofstream(drawing_) << Drawing();
    library_ = Data_File(prefix_.path(), "BPlot_TK.tk");
    std::filesystem::create_directories(std::filesystem::path(library_).parent_path());
    std::ofstream(library_, std::ios::binary) << Library("1 P 5 - 3", "+");
  }
  e2e::Host_Run Run(const std::string& script) {
    return Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023, drawing_}, script);
  }
  Temp_Folder work_;
  Temp_Folder prefix_;
  std::string drawing_;
  std::string library_;
};

TEST_F(Frame_Library_Host, ANewFrameShowsItsRangesAndComesBackWithTheNumberingOfMemory) {
  const std::string other = work_.path() + "/other.tk";
  std::ofstream(other, std::ios::binary) << Library("0 Q 9 + 4", "~");
  const std::string snapshot = work_.path() + "/library.png";
  const std::string script =
      "KV_BatchPlot_3\n@click 897\n@point 0 10000\n@click 891\n@click 1\n" + Pick(882, 30000, 1000, 40000, 3000) +
      Pick(883, 30000, 3000, 40000, 4000) + Pick(884, 30000, 4000, 40000, 6000) + Pick(897, 1000, 1000, 3000, 3000) +
      "@click 1\n" + Expect_Row() + "@snapshot " + snapshot + "\n@click 1\n" +
      // Again: the row read from the file; an import of other numbering values, kept definitions, and OK.
      "KV_BatchPlot_3\n" + Expect_Row() + "@click 895\n@file " + e2e::Windows_Path(other) + "\n@answer yes\n" +
      "@set 902 2\n@expect 912 ~\n@click 1\n";
  const auto run = Run(script);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("[对话框 图框信息库管理]"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[消息框 Kovrin] 原图框信息是否保留 ？"), std::string::npos) << run.out;
  const e2e::Png_Image picture = e2e::Load_Png(snapshot);
  EXPECT_TRUE(picture.Loaded());
  EXPECT_GT(picture.width, 800);
  // Written at unload with the numbering that memory had before both commands: 1 P 5 - 3.
  const std::string file = test_support::Read_File(library_);
  EXPECT_NE(file.find("\r\nTK3\r\nA_B_T_C\r\n0\r\n100\r\n420\r\n297\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("\r\n1\r\nP\r\n5\r\n-\r\n3\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\nA_B_T_C\r\n~\r\n"), std::string::npos)
      << file;
}

TEST_F(Frame_Library_Host, AReadOnlyLibraryFileKeepsTheDialogOpenOnOk) {
  const std::string before = test_support::Read_File(library_);
  std::filesystem::permissions(library_, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
  // The first start-up writes the library with its centring cleared: that write fails already.
  const auto run = Run("@answer ok\nKV_BatchPlot_3\n@set 902 2\n@set 912 ~\n@click 1\n@answer ok\n@click 2\n");
  std::filesystem::permissions(library_, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("BPlot_TK.tk > 写入操作有误!"), std::string::npos) << run.out;
  EXPECT_EQ(test_support::Read_File(library_), before);
}

}  // namespace
