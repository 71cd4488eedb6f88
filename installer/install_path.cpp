/*
 * Turns the typed path into the final install folder or a message saying why it is refused,
 * without touching the disk.
 */
#include "installer/install_path.h"

#include <cctype>
#include <cstdio>

#include "installer/host_list.h"
#include "installer/setup_files.h"

namespace {

// "X:\..." or a share "\\server\share".
bool Is_Absolute(const std::string& path) {
  if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && path[2] == '\\')
    return true;
  return path.size() > 2 && path[0] == '\\' && path[1] == '\\' && path[2] != '\\';
}

std::string Format(const char* utf8, const std::string& path) {
  const std::string pattern = Setup_Text(utf8);
  // The "%s" in the pattern is replaced by the path, so this size always holds the result and its
  // null.
  std::string text(pattern.size() + path.size() + 1, '\0');
  const int n = std::snprintf(text.data(), text.size(), pattern.c_str(), path.c_str());
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return text;
}

}  // namespace

bool Check_Install_Path(const std::string& typed, std::string& folder, std::string& message) {
  const std::string path = Strip_Trailing_Backslash(typed);
  if (path.empty()) {
    message = Setup_Text("请选择安装路径 !");
    return false;
  }
  // The backslash is put back for the test because stripping turns "D:\" into "D:". That input
  // gives "D:\K-BatchPlot", while "D:data" is refused.
  if (!Is_Absolute(path + "\\")) {
    message = Format("安装路径 %s 不是完整路径，请选择以盘符开头的文件夹 !", path);
    return false;
  }
  // The longest names formed below the folder: the frame folder and the 2026 module of the autoload entry.
  std::string longest;
  // The appended part has 33 characters and 259 fit, so the path may have at most 226.
  if (!Join_Fits(longest, {path, "\\K-BatchPlot\\KV_VurevOdir2026.GRX"})) {
    message = Format("安装路径 %s 过长，请选择较短的安装路径 !", path);
    return false;
  }
  folder = path + "\\K-BatchPlot";
  return true;
}
