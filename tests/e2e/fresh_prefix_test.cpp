// Many first starts in a row, several at a time: every one must reach the banner with the host's settings
// in the registry, whatever heap layout the process got.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "e2e/run_host.h"
#include "support/temp_folder.h"

namespace {

using e2e::Run_Host;
using test_support::Read_File;
using test_support::Temp_Folder;

// What one start left wrong, or nothing.
std::string Start_Once() {
  Temp_Folder prefix;
  const auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023});
  if (run.exit_code != 0) return "exit " + std::to_string(run.exit_code) + ": " + run.err;
  if (run.out.find("K-批打印软件已成功加载") == std::string::npos) return "no banner: " + run.out;
  if (run.out.find("[消息框") != std::string::npos) return "a message box: " + run.out;
  const std::string user = Read_File(prefix / "user.reg");
  for (const char* value : {"\"Location\"=", "\"ACADDRV\"=", "\"PrinterConfigDir\"=", "\"PrinterDescDir\"=",
                            "\"PrinterStyleSheetDir\"=", "\"MenuBar\"="})
    if (user.find(value) == std::string::npos) return std::string("user.reg lacks ") + value + "\n" + user;
  return "";
}

TEST(Fresh_Prefix, FiftyFirstStartsAllFindTheirSettings) {
  constexpr int kStarts = 50;
  constexpr int kAtOnce = 5;
  for (int done = 0; done < kStarts; done += kAtOnce) {
    std::vector<std::future<std::string>> runs;
    for (int i = 0; i < kAtOnce; ++i) runs.push_back(std::async(std::launch::async, Start_Once));
    for (auto& r : runs) {
      const std::string fault = r.get();
      EXPECT_EQ(fault, "");
    }
  }
}

}  // namespace
