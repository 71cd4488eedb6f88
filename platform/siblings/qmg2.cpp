// Qmg2, the stand-in of the suite's merge program: started without arguments, it reads the list "plot2.tm" of
// the data folder (%APPDATA%\Kovrin; UTF-8, byte-order mark, CR LF lines: target, sheet count, then path and
// title per sheet) and writes the target. The host's user names the data folder; GCADHOST_PREFIX and
// GCADHOST_USER say where the virtual drives and that user are, as for every program the host starts.
// Exit 0 when the target was written, 1 when nothing was written (the reason on standard output), 2 on a
// wrong call.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "siblings/merge_sheets.h"
#include "win/environment.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace {

int Refuse(const std::wstring& why) {
  std::printf("Qmg2: %s，未合并。\n", win::Wide_To_Utf8(why).c_str());
  return 1;
}

// The list's lines without their CR LF; false when it is no list of this program.
bool Read_List(const std::string& path, std::vector<std::wstring>& lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.rfind("\xEF\xBB\xBF", 0) != 0) return false;
  bytes.erase(0, 3);
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) return false;  // every line ends in CR LF
    lines.push_back(win::Utf8_To_Wide(bytes.substr(start, end - start)));
    start = end + 2;
  }
  return true;
}

}  // namespace

int main(int argc, char**) {
  std::setlocale(LC_ALL, "C.UTF-8");
  if (argc != 1) {
    std::printf("Qmg2: 不带参数启动\n");
    return 2;
  }
  std::wstring why;
  if (!siblings::Use_Host_Prefix(why)) return Refuse(why);
  const char* user = std::getenv("GCADHOST_USER");
  if (user == nullptr || *user == 0) return Refuse(L"没有 GCADHOST_USER，找不到数据文件夹");
  win::Set_Default_Environment(win::Utf8_To_Wide(user));
  const std::wstring list = win::Get_Environment(L"APPDATA") + L"\\Kovrin\\plot2.tm";

  std::vector<std::wstring> lines;
  if (!Read_List(win::To_Host_Path(list), lines)) return Refuse(L"无法读取合并列表 " + list);
  int count = 0;
  if (lines.size() >= 2) count = std::atoi(win::Wide_To_Utf8(lines[1]).c_str());
  // The count is checked against the list: a short list would leave sheets out of the merged file.
  if (lines.size() < 2 || lines[0].empty() || count < 1 || lines.size() - 2 < 2 * static_cast<std::size_t>(count))
    return Refuse(L"合并列表不完整 " + list);
  std::vector<siblings::Merge_Sheet> sheets;
  for (int i = 0; i < count; ++i)
    sheets.push_back({lines[2 + 2 * static_cast<std::size_t>(i)], lines[3 + 2 * static_cast<std::size_t>(i)]});
  // Started in its own folder, where its support file lies.
  char folder[4096];
  if (::getcwd(folder, sizeof folder) == nullptr || !siblings::Has_Support_File(win::To_Windows_Path(folder)))
    return Refuse(L"缺少 itextsharp.dll");
  why = siblings::Merge_Sheets(sheets, lines[0]);
  if (!why.empty()) return Refuse(why);
  std::printf("Qmg2: %d 张图纸已合并为 %s\n", count, win::Wide_To_Utf8(lines[0]).c_str());
  return 0;
}
