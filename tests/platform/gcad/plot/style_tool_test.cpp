// The plot-style tool's start: command lines split as a Windows program splits them, and its link in the
// installation kept current without touching a user's own file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gcad/plot/host/host_plot_files.h"
#include "support/temp_folder.h"
#include "win/processes.h"
#include "win/vfs.h"

namespace {

// Quotes group words and are dropped, even inside a word: a"b c"d gives ab cd. Backslashes are
// literal unless a quote follows; then two give one backslash and the quote still closes, while a
// single one makes the quote literal. Shell characters are plain text.
TEST(Style_Tool, ParametersSplitAsAWindowsProgramReadsThem) {
  const struct {
    const wchar_t* line;
    std::vector<std::wstring> args;
  } cases[] = {
      {L"", {}},
      {L"  a  b\t c ", {L"a", L"b", L"c"}},
      {L"\"C:\\Program Files\\x\\黑白.ctb\"", {L"C:\\Program Files\\x\\黑白.ctb"}},
      {L"a\"b c\"d e", {L"ab cd", L"e"}},
      {L"\\\\server\\share \"C:\\dir\\\\\" x", {L"\\\\server\\share", L"C:\\dir\\", L"x"}},
      {L"say \\\"hi\\\"", {L"say", L"\"hi\""}},
      {L"\"a \"\" b\"", {L"a \" b"}},
      {L"; rm -rf / `x` $(y)", {L";", L"rm", L"-rf", L"/", L"`x`", L"$(y)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(win::Split_Command_Line(c.line), c.args) << std::wstring(c.line).size();
}

// The steps build on each other: each call meets the link or file the previous step left.
TEST(Style_Tool, TheLinkFollowsTheBuildAndLeavesAUsersFileAlone) {
  test_support::Temp_Folder prefix;
  win::Set_Prefix(prefix.path());
  // mkdir makes one level at a time, so drive_c comes before the host folder that C:\host maps to.
  ASSERT_EQ(::mkdir((prefix / "drive_c").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((prefix / "drive_c/host").c_str(), 0755), 0);
  const std::string link = prefix / "drive_c/host/Stlx.exe";
  const std::string old_build = prefix / "old", new_build = prefix / "new";
  for (const auto& p : {old_build, new_build}) test_support::Write_File(p, "#!/bin/sh\n");
  std::wstring failed;
  // readlink adds no terminator, hence the length. It fails on a missing path and on a regular
  // file alike, and both give an empty string.
  auto target = [&] {
    char buffer[4096];
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
    return n < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(n));
  };
  // No program built: nothing linked, no failure.
  EXPECT_TRUE(gcad_plot::Install_Style_Tool(L"C:\\host", prefix / "none", failed));
  EXPECT_EQ(target(), "");
  EXPECT_TRUE(gcad_plot::Install_Style_Tool(L"C:\\host", old_build, failed));
  EXPECT_EQ(target(), old_build);
  EXPECT_TRUE(gcad_plot::Install_Style_Tool(L"C:\\host", new_build, failed));
  EXPECT_EQ(target(), new_build);
  // The link is removed first, because opening it for writing would follow it into the new build.
  ASSERT_EQ(::unlink(link.c_str()), 0);
  test_support::Write_File(link, "the user's own tool");
  EXPECT_TRUE(gcad_plot::Install_Style_Tool(L"C:\\host", new_build, failed));
  EXPECT_EQ(test_support::Read_File(link), "the user's own tool");
}

}  // namespace
