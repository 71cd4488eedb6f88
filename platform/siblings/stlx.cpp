// Stlx, the stand-in of the suite's plot-style tool: it "opens" the table given as its only argument and
// reports its name, description and pen count. The host starts it with a Windows path; GCADHOST_PREFIX says
// where the virtual C: drive lies. Exit 0 when the table was read, 1 when it cannot be, 2 on a wrong call.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gcad/plot/style_table_file.h"
#include "win/unicode.h"
#include "win/vfs.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  if (argc != 2) {
    std::fprintf(stderr, "用法: Stlx 打印样式表文件\n");
    return 2;
  }
  std::string path = argv[1];
  if (path.size() >= 2 && path[1] == ':') {
    const char* prefix = std::getenv("GCADHOST_PREFIX");
    if (prefix == nullptr || *prefix == 0) {
      std::fprintf(stderr, "Stlx: 没有 GCADHOST_PREFIX，无法找到 %s\n", argv[1]);
      return 2;
    }
    win::Set_Prefix(prefix);
    path = win::To_Host_Path(win::Utf8_To_Wide(path));
  }
  gcad_plot::Style_Table table;
  const gcad_plot::Status s = gcad_plot::Read_Style_Table_File(path, table);
  if (!s.ok()) {
    std::fprintf(stderr, "Stlx: 无法打开打印样式表 %s：%s\n", argv[1], win::Wide_To_Utf8(s.message()).c_str());
    return 1;
  }
  const std::string arg = argv[1];
  const std::size_t slash = arg.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? arg : arg.substr(slash + 1);
  // Pens 1 to 255: every colour index has one, named or not.
  std::printf("Stlx: 打印样式表 %s（%s），%zu 支笔\n", name.c_str(), win::Wide_To_Utf8(table.description).c_str(),
              table.pens.size() - 1);
  return 0;
}
