// The installer's view of a real gcadhost prefix: the host keys it finds, and a host that is running.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "e2e/run_host.h"
#include "installer/host_list.h"
#include "installer/running_host.h"
#include "support/temp_folder.h"

namespace {

using test_support::Temp_Folder;

TEST(Installer_On_Prefix, FindsTheHostKeysOfAFreshHostOncePerHive) {
  Temp_Folder prefix;
  const auto run = e2e::Run_Host({"--prefix", prefix.path(), "--host-version", "2025"});
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  test_support::Use_As_Prefix(prefix);
  Host_List list;
  list.Discover_Hosts();
  const auto& entries = list.Entries(2025);
  ASSERT_EQ(entries.size(), 2u);
  for (int hive : {0, 1}) {
    EXPECT_EQ(entries[hive].hive, hive);
    EXPECT_EQ(entries[hive].key_path, "SOFTWARE\\Gstarsoft\\GstarCAD\\R25\\zh-CN\\");
    EXPECT_EQ(entries[hive].folder, "C:\\Program Files\\Gstarsoft\\GstarCAD2025");
  }
  for (int v : {2023, 2024, 2026, 2027}) EXPECT_FALSE(list.Installed(v)) << v;
}

TEST(Installer_On_Prefix, HostWaitingForItsScriptIsSeenUntilItEnds) {
  Temp_Folder prefix;
  ASSERT_EQ(e2e::Run_Host({"--prefix", prefix.path(), "--host-version", "2025"}).exit_code, 0);
  test_support::Use_As_Prefix(prefix);
  EXPECT_FALSE(Is_Host_Running());
  const std::string command =
      std::string("'") + GCADHOST + "' --prefix '" + prefix.path() + "' --host-version 2025 --script - >/dev/null 2>&1";
  FILE* input = ::popen(command.c_str(), "w");
  ASSERT_NE(input, nullptr);
  // The host enters itself as it starts; a generous bound on the wait, not a measure of speed.
  bool seen = false;
  for (int i = 0; i < 600 && !seen; ++i) {
    seen = Is_Host_Running();
    if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(seen);
  ::pclose(input);  // end of its script: the host runs it and ends
  EXPECT_FALSE(Is_Host_Running());
}

}  // namespace
