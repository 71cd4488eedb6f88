// Through gcadhost: the paper statistics of the batch dialog as the user gets them (a workbook read back by an
// independent reader), the spreadsheet program looked for and refusing, and the plot options dialog of
// command 14 with what its options do to a batch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/run_host.h"
#include "support/dxf_builder.h"
#include "support/temp_folder.h"

namespace {

using e2e::Count;
using e2e::Output_Of;
using e2e::Run_Host;
using test_support::Temp_Folder;

// Frames at 1:100 side by side, each with a line inside: width and height in drawing units.
std::string Frames(const std::vector<std::pair<double, double>>& sizes) {
  test_support::Dxf_Builder d;
  d.Section("ENTITIES");
  double x = 0;
  for (const auto& [w, h] : sizes) {
    d.Rectangle(x, 0, x + w, h).Line(x + 1000, 1000, x + w - 1000, h - 1000);
    x += w + 10000;
  }
  return d.End_Section().Eof();
}

// What the independent reader sees of the report: the active sheet, its merged areas, then one line per cell
// that holds something (value, cached result, number format, bold, size, font colour, fill and horizontal
// alignment, colours as the spreadsheet gives them: red + 256 green + 65536 blue), widths and heights.
const char* const kReader = R"(
import sys, openpyxl
path = sys.argv[1]
book = openpyxl.load_workbook(path)
sheet = book.active
cached = openpyxl.load_workbook(path, data_only=True).active
def colour(c):
    rgb = getattr(c, 'rgb', None) if c is not None else None
    if not isinstance(rgb, str) or rgb == '00000000':
        return '-'
    v = int(rgb[2:], 16)
    return str((v >> 16) + ((v >> 8) & 255) * 256 + (v & 255) * 65536)
print('sheets', ','.join(book.sheetnames), 'active', sheet.title)
print('merged', ' '.join(sorted(str(r) for r in sheet.merged_cells.ranges)))
for row in sheet.iter_rows(min_row=1, max_row=sheet.max_row):
    for c in row:
        if c.value is None:
            continue
        result = cached[c.coordinate].value
        fill = colour(c.fill.fgColor) if c.fill.fill_type == 'solid' else '-'
        print(c.coordinate, repr(c.value), repr(result), c.number_format, 'bold' if c.font.b else 'plain',
              int(c.font.sz), colour(c.font.color), fill, c.alignment.horizontal)
for letter in 'ABCDEFG':
    print('width', letter, round(sheet.column_dimensions[letter].width - 5 / 7, 2))
for r in range(1, sheet.max_row + 1):
    print('height', r, sheet.row_dimensions[r].height)
)";

std::string Read_Workbook(const std::string& path) {
  const std::string script = path + ".py";
  std::ofstream(script) << kReader;
  // The Debian interpreter, beside which the Debian reader is installed.
  return Output_Of("/usr/bin/python3 '" + script + "' '" + path + "' 2>&1");
}

class Spreadsheet_Reports : public ::testing::Test {
 protected:
  void SetUp() override {
    drawing_ = work_.path() + "/plan.dxf";
    std::ofstream(drawing_) << Frames({{84100, 59400}, {84100, 59400}, {84100, 59400}});
  }
  // The batch over model space, a right click on the list and the statistics to A4.
  e2e::Host_Run Run(const std::string& before, const std::string& after = "@click 2\n") {
    return Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, drawing_},
                    before + "KV_BatchPlot_2\n\n@key Enter\n@rpick 1164 0 0\n@menu 32786\n" + after);
  }
  std::string Folder() const { return prefix_.path() + "/drive_c/users/gcad/Documents/Spreadsheets"; }
  std::vector<std::string> Workbooks() const {
    std::vector<std::string> files;
    if (std::filesystem::is_directory(Folder()))
      for (const auto& entry : std::filesystem::directory_iterator(Folder())) files.push_back(entry.path().string());
    return files;
  }
  Temp_Folder work_;
  Temp_Folder prefix_;
  std::string drawing_;
};

TEST_F(Spreadsheet_Reports, ThreeA1RowsToA4GiveOneWorkbookAsTheReaderSeesIt) {
  const auto run = Run("");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Count(run.out, "[started Excel.Application]"), 1u) << run.out;
  EXPECT_NE(run.out.find("[shown Excel.Application] C:\\users\\gcad\\Documents\\Spreadsheets\\Book1.xlsx"),
            std::string::npos)
      << run.out;
  const auto books = Workbooks();
  ASSERT_EQ(books.size(), 1u);
  const std::string seen = Read_Workbook(books[0]);
  const char* const expected[] = {
      "sheets 纸张统计 active 纸张统计\n",
      "merged A1:G1 A2:A3 B2:B3 C2:C3 D2:E2\n",
      "A1 'Kovrin批量打印---纸张统计' 'Kovrin批量打印---纸张统计' General bold 14 - 11854022 center\n",
      "D2 '折合成A4' '折合成A4' General bold 11 - 13431551 center\n",
      "F2 'A4单价： ' 'A4单价： ' General bold 11 - 13431551 right\n",
      "G2 5 5 0.00 bold 11 255 13431551 left\n",
      "A4 1 1 00 plain 11 - - center\n",
      "B4 'A1' 'A1' General plain 11 - - center\n",
      "C4 3 3 0 plain 11 - - center\n",
      "D4 8 8 0 plain 11 - - center\n",
      "E4 '=C4*D4' 24 0 plain 11 - - center\n",
      "F4 '=G2*D4' 40 0.00 plain 11 - - center\n",
      "G4 '=F4*C4' 120 0.00 plain 11 - - center\n",
      "A5 '汇 总 ' '汇 总 ' General bold 11 - 14474460 center\n",
      "C5 '=SUM(C4:C4)' 3 0 bold 11 - 14474460 center\n",
      "E5 '=SUM(E4:E4)' 24 0 bold 11 - 14474460 center\n",
      "G5 '=SUM(G4:G4)' 120 0.00 bold 11 - 14474460 center\n",
      "width A 8.0\n",
      "width B 15.0\n",
      "width G 15.0\n",
      "height 1 30.0\n",
      "height 4 19.0\n",
      "height 5 19.0\n",
  };
  for (const char* line : expected) EXPECT_NE(seen.find(line), std::string::npos) << line << "\n" << seen;
}

// Each of the five menu items converts to its own standard: three A1 sheets make 24 A4 down to 1.5 A0.
TEST_F(Spreadsheet_Reports, EachMenuItemConvertsToItsStandard) {
  const auto run = Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023, drawing_},
                            "KV_BatchPlot_2\n\n@key Enter\n@rpick 1164 0 0\n@menu 32786\n@rpick 1164 0 0\n@menu 32787\n"
                            "@rpick 1164 0 0\n@menu 32794\n@rpick 1164 0 0\n@menu 32795\n@rpick 1164 0 0\n@menu 32796\n"
                            "@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const char* const expected[][2] = {{"D2 '折合成A4'", "E4 '=C4*D4' 24 0 "},
                                     {"D2 '折合成A3'", "E4 '=C4*D4' 12 0 "},
                                     {"D2 '折合成A2'", "E4 '=C4*D4' 6 0 "},
                                     {"D2 '折合成A1'", "E4 '=C4*D4' 3 0 "},
                                     {"D2 '折合成A0'", "E4 '=C4*D4' 1.5 0.0 "}};
  for (int n = 1; n <= 5; ++n) {
    const std::string seen = Read_Workbook(Folder() + "/Book" + std::to_string(n) + ".xlsx");
    for (const char* line : expected[n - 1])
      EXPECT_NE(seen.find(line), std::string::npos) << n << " " << line << "\n" << seen;
  }
}

// Without rows there is nothing to count: one message and no program started.
TEST_F(Spreadsheet_Reports, NoRowTellsSoAndStartsNoProgram) {
  const auto run = Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023, drawing_},
                            "KV_BatchPlot_2\n\n@key Enter\n@pick 1164 0 3\n@pick 1164 0 3\n@pick 1164 0 3\n"
                            "@rpick 1164 -1\n@menu 32786\n@answer ok\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("[消息框 纸张统计] 无纸张可统计 !"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("[started "), std::string::npos) << run.out;
  EXPECT_TRUE(Workbooks().empty());
}

// The programs are found by identifier in the registry: the first removed, the second serves; both removed,
// the user is told and nothing is written.
TEST_F(Spreadsheet_Reports, TheSecondProgramServesAndWithNeitherNothingIsWritten) {
  auto run = Run("KVT_REG_DELETE\nExcel.Application\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("KVT_REG_DELETE 1"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("[started Excel.Application]"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[shown Ket.Application] C:\\users\\gcad\\Documents\\Spreadsheets\\Book1.xlsx"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(Workbooks().size(), 1u);

  run = Run("KVT_REG_DELETE\nKet.Application\n", "@answer ok\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("[消息框 Kovrin打印] 未找到 Excel 软件，请先安装 Excel !"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("[started "), std::string::npos) << run.out;
  EXPECT_EQ(Workbooks().size(), 1u);
}

// A refused third call: one clear message naming the step, the started program handed over as it is, no
// exception into the host, and the script goes on.
TEST_F(Spreadsheet_Reports, ARefusedCallEndsTheReportWithOneMessage) {
  const auto run = Run("KVT_REFUSE_CALL\n3\n", "@answer ok\n@click 2\nKVT_LIST\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Count(run.out, "[消息框 "), 2u) << run.out;  // the box and its answer
  EXPECT_NE(run.out.find("[消息框 Kovrin打印] 电子表格未能写完：\n\n“取工作表集合”一步被电子表格程序拒绝："),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("[shown Excel.Application] "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("命令: KVT_LIST\nKVT_LIST none"), std::string::npos) << run.out;
  EXPECT_TRUE(run.err.empty()) << run.err;
}

class Plot_Options_Command : public ::testing::Test {
 protected:
  Temp_Folder work_;
  Temp_Folder prefix_;
};

TEST_F(Plot_Options_Command, OpensWithTheStoredOptionsAndKeepsThemOnlyOnOk) {
  const auto run =
      Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023},
               "KV_BatchPlot_14\n@expect 933 矢量1100dpi\n@expect 946 分辨率200dpi\n@expect 943 ----------\n"
               "@set 931 5\n@expect 933 矢量150dpi\n@expect 943 光栅150dpi\n@click 2\n"
               "KV_BatchPlot_14\n@expect 933 矢量1100dpi\n@expect 943 ----------\n@set 945 30\n@click 1\n"
               "KV_BatchPlot_14\n@expect 946 分辨率400dpi\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Count(run.out, "[对话框 打印设置]"), 3u) << run.out;
  EXPECT_EQ(run.out.find("此功能尚未提供"), std::string::npos) << run.out;
}

// "全转横放" turns the PDF page of an upright frame; the frame-kind checks steer the frame search.
TEST_F(Plot_Options_Command, TheOptionsActOnTheBatch) {
  const std::string plan = work_.path() + "/upright.dxf";
  std::ofstream(plan) << Frames({{29700, 42000}});
  auto run = Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023, plan},
                      "KV_BatchPlot_14\n@click 961\n@click 1\nKV_BatchPlot_2\n\n@key Enter\n@set 863 0\n@click 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::string pdf = work_.path() + "/PDF/upright.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf)) << run.out;
  EXPECT_NE(Output_Of("pdfinfo '" + pdf + "'").find("Page rot:        90"), std::string::npos);

  const std::string symbols = work_.path() + "/qcad_dl3dl_Symbole.dxf";
  std::filesystem::copy_file(std::string(KV_FIXTURES_DIR) + "/qcad_dl3dl_Symbole.dxf", symbols);
  run = Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, symbols},
                 "KV_BatchPlot_14\n@click 936\n@click 1\nKV_BatchPlot_2\n\n@key Enter\nKVT_LIST\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("KVT_LIST none"), std::string::npos) << run.out;
  EXPECT_FALSE(std::filesystem::exists(work_.path() + "/PDF/qcad_dl3dl_Symbole01.pdf"));
}

}  // namespace
