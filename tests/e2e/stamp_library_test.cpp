// The stamp library manager through gcadhost: its options and library survive unloading the plug-in.
#include <gtest/gtest.h>

#include "e2e/run_host.h"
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

}  // namespace
