// The one-line text editor as a user meets it in gcadhost: its caption, the refusal of blanks, the cleaning.
#include <gtest/gtest.h>

#include "e2e/run_host.h"
#include "support/temp_folder.h"

namespace {

using e2e::Run_Host;
using test_support::Temp_Folder;

TEST(Text_Editor, CaptionsRefusalAndCleaningAsTheUserSeesThem) {
  Temp_Folder prefix;
  const auto run = Run_Host(
      {"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, "--snapshots", prefix / "snapshots"},
      // A unified revision: blanks refused, then a trimmed text.
      "KVT_STR\n2\n1\nA\n@expect 202 A\n@set 202 \"   \"\n@click 1\n@answer ok\n"
      "@set 202 \" B \"\n@click 1\n"
      // A frame name loses what a file name cannot hold.
      "KVT_STR\n7\n0\nx\n@set 202 \"K<1>:2\"\n@click 1\n"
      // An attribute value may be empty.
      "KVT_STR\n8\n0\nx\n@set 202 \"  \"\n@click 1\n"
      // Mode 0 keeps the template's caption; cancel keeps the given text.
      "KVT_STR\n0\n0\nplan\n@set 202 other\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("[对话框 统一修改版次]"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("不能为空 !"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("KVT_STR 1 [B]"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[对话框 图框名]"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("KVT_STR 1 [K12]"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[对话框 属性值]"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("KVT_STR 1 []"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[对话框 修改文件名]"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("KVT_STR 0 [plan]"), std::string::npos) << run.out;
}

}  // namespace
