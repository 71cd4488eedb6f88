/*
 * Runs Check_Install_Path over a table of typed paths and compares the folder it returns, or the
 * start of its message when it refuses. An accepted path gains the subfolder K-BatchPlot; an
 * empty, relative or overlong one is refused. The default path is compared as a plain string at
 * the end.
 */
#include "installer/install_path.h"

#include <gtest/gtest.h>

#include <string>

#include "installer/setup_files.h"

namespace {

TEST(Install_Path, AcceptsAbsoluteFoldersAndRefusesEmptyRelativeAndOverlongOnes) {
  struct Case {
    std::string typed;
    std::string folder;   // empty: refused
    std::string message;  // the start of the message (UTF-8)
  };
  // The longest folder whose module path still has 259 characters, as the buffers of 260 hold.
  const std::string longest(259 - 3 - std::string("\\K-BatchPlot\\KV_VurevOdir2026.GRX").size(), 'd');
  const Case cases[] = {
      {"C:\\Inst\\", "C:\\Inst\\K-BatchPlot", ""},
      {"C:\\Program Files\\Kovrin", "C:\\Program Files\\Kovrin\\K-BatchPlot", ""},
      {"D:\\", "D:\\K-BatchPlot", ""},
      {"\\\\server\\share\\Kovrin", "\\\\server\\share\\Kovrin\\K-BatchPlot", ""},
      {"C:\\" + longest, "C:\\" + longest + "\\K-BatchPlot", ""},
      {"", "", "请选择安装路径 !"},
      {"\\", "", "安装路径 \\ 不是完整路径"},
      {"Kovrin", "", "安装路径 Kovrin 不是完整路径"},
      {"C:Kovrin", "", "安装路径 C:Kovrin 不是完整路径"},
      {"\\Kovrin", "", "安装路径 \\Kovrin 不是完整路径"},
      {"C:\\" + longest + "d", "", "安装路径 C:\\" + longest + "d 过长"},
      {"C:\\" + std::string(300, 'x'), "", "安装路径 C:\\" + std::string(300, 'x') + " 过长"},
  };
  for (const Case& c : cases) {
    std::string folder;
    std::string message;
    const bool ok = Check_Install_Path(c.typed, folder, message);
    EXPECT_EQ(ok, !c.folder.empty()) << c.typed;
    if (ok)
      EXPECT_EQ(folder, c.folder) << c.typed;
    else
      EXPECT_EQ(message.rfind(Setup_Text(c.message.c_str()), 0), 0u) << c.typed << " gave " << message;
  }
  EXPECT_STREQ(kDefault_Install_Path, "C:\\Program Files\\Kovrin");
}

}  // namespace
