// The sample project's frame library through gcadhost: the A2 frames of samples/community_centre.dxf named from
// their title blocks, the catalogue table that button 900 draws where it is picked, and the file list and
// catalogue of the sheet list's menu read back by ezdxf and openpyxl.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/run_host.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using e2e::Count;
using e2e::Data_File;
using e2e::Output_Of;
using e2e::Run_Host;
using test_support::Temp_Folder;

const std::string kSamples = KV_SAMPLES_DIR;
// The Debian interpreter, whose packages hold ezdxf and openpyxl.
const std::string kPython = "/usr/bin/python3";
const std::string kOpen = "KV_BatchPlot_4\n\n@key Enter\n";
// The catalogue settings of the sample library as the file holds them: three columns, their widths and kinds.
const std::string kColumns = "\r\n3\r\n900\r\n2300\r\n9850\r\n3\r\n0\r\n1\r\n3\r\n";

std::string Read_File(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Sample_Library : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(kSamples + "/community_centre.dxf", drawing_);
    // A first start makes the prefix and the data folder; then the sample library takes the default's place.
    ASSERT_EQ(Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023}).exit_code, 0);
    library_ = Data_File(prefix_.path(), "BPlot_TK.tk");
    fs::copy_file(kSamples + "/community_centre.tk", library_, fs::copy_options::overwrite_existing);
  }
  e2e::Host_Run Run(const std::string& script, const std::string& save = "") {
    std::vector<std::string> args{"--prefix", prefix_.path(), "--load", MODULE_2023, "--load", TEST_HOOKS};
    if (!save.empty()) args.insert(args.end(), {"--save", save});
    args.push_back(drawing_);
    return Run_Host(args, script);
  }
  std::string Python(const std::string& name, const std::string& code, const std::string& args) {
    const std::string script = work_.path() + "/" + name;
    std::ofstream(script) << code;
    return Output_Of(kPython + " '" + script + "' " + args + " 2>&1");
  }
  Temp_Folder prefix_;
  Temp_Folder work_;
  std::string drawing_ = work_.path() + "/community_centre.dxf";
  std::string library_;
};

// Both references of "A2图框" are found and named by the rule "A_C" from their 图号 and 图名 attributes.
TEST_F(Sample_Library, NamesTheA2FramesFromTheirTitleBlocks) {
  const auto run = Run(kOpen + "KVT_LIST\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("KVT_LIST 2\n"), std::string::npos) << run.out;
  for (const char* row : {"   建施-02_一层平面图 | DEL | A2 (594x420) | 1:100 | 建施-02 |",
                          "   建施-03_二层平面图 | DEL | A2 (594x420) | 1:100 | 建施-03 |"})
    EXPECT_NE(run.out.find(row), std::string::npos) << row << "\n" << run.out;
}

// The table lands with its top-left corner on the picked point; a cancelled second pick draws nothing; the
// library keeps its catalogue columns, in memory for the second table and in the file written at unload.
TEST_F(Sample_Library, TheCatalogueTableIsDrawnWherePickedAndTheLibraryKeepsItsColumns) {
  ASSERT_NE(Read_File(library_).find(kColumns), std::string::npos);
  const std::string saved = work_.path() + "/saved.dxf";
  const auto run =
      Run(kOpen + "@click 900\n@point 0 -10000\n@click 900\n@key Esc\n@click 900\n@point 20000 -10000\n" + "@click 2\n",
          saved);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Count(run.out, "选择插入点："), 3u) << run.out;
  const std::string table = Python("table.py", R"(import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
rows = []
for e in doc.modelspace():
    p = e.dxf.get('align_point') or e.dxf.get('insert') if e.dxftype() == 'TEXT' else None
    if p is not None and p.y < -9000:
        rows.append('%s %g %g %d %d %s %s' % (e.dxf.text, round(p.x, 3), p.y, e.dxf.halign, e.dxf.valign,
                                              e.dxf.layer, e.dxf.style))
    elif e.dxftype() == 'LINE' and e.dxf.start.y <= -10000:
        rows.append('line %g %g %g %g %s %d' % (e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y,
                                              e.dxf.layer, e.dxf.color))
print('\n'.join(sorted(rows)))
)",
                                   "'" + saved + "'");
  const std::string first_table =
      "01 450 -10500 1 2 0 Standard\n"
      "02 450 -11500 1 2 0 Standard\n"
      "line 0 -10000 0 -12000 Defpoints 256\n"
      "line 0 -10000 13050 -10000 Defpoints 256\n"
      "line 0 -11000 13050 -11000 Defpoints 256\n"
      "line 0 -12000 13050 -12000 Defpoints 256\n"
      "line 13050 -10000 13050 -12000 Defpoints 256\n"
      "line 3200 -10000 3200 -12000 Defpoints 256\n"
      "line 900 -10000 900 -12000 Defpoints 256\n"
      "一层平面图 3533.33 -10500 0 2 0 Standard\n"
      "二层平面图 3533.33 -11500 0 2 0 Standard\n"
      "建施-02 2050 -10500 1 2 0 Standard\n"
      "建施-03 2050 -11500 1 2 0 Standard\n";
  // Two tables of 6 texts and 7 lines each: the second at x 20000.
  EXPECT_EQ(Count(table, "\n"), 26u) << table;
  for (const char* row : {"01 20450 -10500 1 2 0 Standard\n", "建施-03 22050 -11500 1 2 0 Standard\n",
                          "line 33050 -10000 33050 -12000 Defpoints 256\n"})
    EXPECT_NE(table.find(row), std::string::npos) << row << table;
  for (std::size_t at = 0, end; (end = first_table.find('\n', at)) != std::string::npos; at = end + 1)
    EXPECT_NE(table.find(first_table.substr(at, end - at + 1)), std::string::npos) << first_table.substr(at, end - at);
  EXPECT_NE(Read_File(library_).find(kColumns), std::string::npos) << "the columns after unload";
}

// Without catalogue columns neither the table nor the catalogue report starts: each says so.
TEST_F(Sample_Library, NoCatalogueColumnTellsAndMakesNothing) {
  std::string bytes = Read_File(library_);
  const std::size_t at = bytes.find(kColumns);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, kColumns.size(), "\r\n0\r\n0\r\n");
  std::ofstream(library_, std::ios::binary) << bytes;
  const auto run = Run(kOpen + "@click 900\n@answer ok\n@rpick 1164 0 1\n@menu 32798\n@answer ok\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Count(run.out, "[消息框 Kovrin打印] 目录内容设置为空 !\n\n请先在 <图框信息录入> 中填写 <目录生成配置> !"),
            2u)
      << run.out;
  EXPECT_EQ(run.out.find("选择插入点"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("[started "), std::string::npos) << run.out;
}

// The file list and the catalogue, each a workbook of its own, as the list shows the sheets.
TEST_F(Sample_Library, TheListMenuWritesTheFileListAndTheCatalogue) {
  const auto run = Run(kOpen + "@rpick 1164 0 1\n@menu 32797\n@rpick 1164 1 1\n@menu 32798\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::string folder = prefix_.path() + "/drive_c/users/gcad/Documents/Spreadsheets";
  const std::string read = R"(import sys, openpyxl
for path in sys.argv[1:]:
    sheet = openpyxl.load_workbook(path).active
    print(sheet.title, [[c.value for c in row] for row in sheet.iter_rows(min_row=2)])
)";
  EXPECT_EQ(Python("read.py", read, "'" + folder + "/Book1.xlsx' '" + folder + "/Book2.xlsx'"),
            "文件清单 [['序 号', '文 件 名', '纸 张', '比 例', '图 号', '版 次', '日 期', '图 名'], "
            "[1, '建施-02_一层平面图', 'A2 (594x420)', '1:100', '建施-02', None, None, '一层平面图'], "
            "[2, '建施-03_二层平面图', 'A2 (594x420)', '1:100', '建施-03', None, None, '二层平面图']]\n"
            "目 录 [['序 号', '图 号', '图 名'], [1, '建施-02', '一层平面图'], [2, '建施-03', '二层平面图']]\n");
}

}  // namespace
