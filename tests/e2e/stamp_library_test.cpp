// The stamp library manager through gcadhost: its options and library survive unloading the plug-in.
#include <gtest/gtest.h>

#include <cstdint>

#include "e2e/png_image.h"
#include "e2e/run_host.h"
#include "e2e/stamp_files.h"
#include "support/picture_files.h"
#include "support/temp_folder.h"

namespace {

using e2e::Data_File;
using e2e::Run_Host;
using test_support::Read_File;
using test_support::Temp_Folder;

TEST(Stamp_Library, TheOptionChecksComeBackAfterUnloadingAndLoading) {
  Temp_Folder prefix;
  auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023},
                      "KV_BatchPlot_13\n@set 929 1\n@set 930 1\n@click 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::string settings = Read_File(Data_File(prefix.path(), "BPlot_Cfg_GCAD.cfg"));
  // Untouched, the dialog's OK writes back what it showed: both checks came back ticked.
  run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023}, "KV_BatchPlot_13\n@click 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Read_File(Data_File(prefix.path(), "BPlot_Cfg_GCAD.cfg")), settings);
  // Unticked, the settings file changes.
  run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023}, "KV_BatchPlot_13\n@set 929 0\n@click 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(Read_File(Data_File(prefix.path(), "BPlot_Cfg_GCAD.cfg")), settings);
  EXPECT_NE(run.out.find("[对话框 印章库管理]"), std::string::npos) << run.out;
  // An empty library is written as its header: no stamp.
  EXPECT_EQ(Read_File(Data_File(prefix.path(), "Stamp.kvlib2")).size(), 12u);
}

// The eye of a stamp whose picture is 20000 x 20000 pixels opens its view "印章" in the memory of a dialog, under a
// limit of 1 GiB of addresses (the picture decoded whole took 1.6 GB): the view shows the seal's grey in its frame.
TEST(Stamp_Library, TheViewOfAStampOfFourHundredMillionPixelsOpensInTheMemoryOfADialog) {
  Temp_Folder prefix;
  ASSERT_EQ(Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023}).exit_code, 0);
  test_support::Write_File(Data_File(prefix.path(), "Stamp.kvlib2"),
                           e2e::Library({{"GreySeal", test_support::Grey_Png(20000, 20000, 0x80), 40, 40, 1}}));
  const std::string snapshot = prefix.path() + "/view.png";
  const auto run = e2e::Run_Host_Bounded(
      {"--prefix", prefix.path(), "--load", MODULE_2023},
      "KV_BatchPlot_13\n@pick 1164 0 1\n@snapshot " + snapshot + "\n@click 1\n@click 2\n", std::size_t{1} << 30);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(run.peak_kb, 900 * 1024) << "peak resident memory in kB";
#else
  EXPECT_LT(run.peak_kb, 300 * 1024) << "peak resident memory in kB";
#endif
  EXPECT_NE(run.out.find("[对话框 印章]"), std::string::npos) << run.out;
  const e2e::Png_Image view = e2e::Load_Png(snapshot);
  ASSERT_TRUE(view.Loaded()) << run.out;
  EXPECT_EQ(view.At(view.width / 2, view.height / 2), 0x808080u)
      << std::hex << view.At(view.width / 2, view.height / 2);
}

// A stamp whose picture claims 30000 x 30000 pixels is refused by its header: its view says so, naming the stamp,
// and opens without a picture.
TEST(Stamp_Library, TheViewOfAStampPastThePixelLimitNamesTheStamp) {
  Temp_Folder prefix;
  ASSERT_EQ(Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023}).exit_code, 0);
  test_support::Write_File(Data_File(prefix.path(), "Stamp.kvlib2"),
                           e2e::Library({{"HugeSeal", test_support::Png_Claiming(30000, 30000), 40, 40, 1}}));
  const auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023},
                            "KV_BatchPlot_13\n@pick 1164 0 1\n@answer ok\n@click 1\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("[消息框 印章] 印章“HugeSeal”的图片像素过多，无法显示 !"), std::string::npos) << run.out;
  EXPECT_LT(run.out.find("[消息框 印章]"), run.out.find("[对话框 印章]")) << run.out;
}

}  // namespace
