// The file list and the catalogue of a frame-type job as the workbook handed to the user holds them, read back
// by openpyxl: sheet names, headings, texts with their line tokens, serials and scales in their formats.
#include "dialogs/catalogue_reports.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "dialogs/plot_job2.h"
#include "frames/tk_definitions.h"
#include "office/spreadsheet_server.h"
#include "office/workbook_model.h"
#include "support/host_session.h"
#include "support/script.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace {

// Prints, for the workbook's active sheet, its name, then "CELL=value|format" for each asked cell.
const char* const kReader = R"(import sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
print(sheet.title)
for name in sys.argv[2:]:
    cell = sheet[name]
    print('%s=%r|%s' % (name, cell.value, cell.number_format))
print('merged', ' '.join(sorted(str(r) for r in sheet.merged_cells.ranges)))
)";

std::string Output_Of(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
  }
  return out;
}

class Catalogue_Reports : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(office::Register_Programs());
    office::Start_Servers();
    office::Refuse_Call(0);
    G_TK_Library.Copy_From(TK_Library());
    Fill_Standard_Papers(job.Papers);
  }
  void TearDown() override { G_TK_Library.Copy_From(TK_Library()); }
  Plot_Drawing2& Add_Frame(const wchar_t* file_name, const wchar_t* number, const wchar_t* title) {
    auto frame = std::make_unique<Plot_Drawing2>();
    frame->File_Name = file_name;
    frame->Texts[0] = number;
    frame->Texts[2] = title;
    frame->Paper_Name = L"KV_A3";
    frame->Scale = 100;
    job.Frames.push_back(std::move(frame));
    return *job.Frames.back();
  }
  // What openpyxl reads of the cells in the workbook written last.
  std::string Read_Back(const std::string& cells) const {
    const auto book = office::Last_Book();
    if (book == nullptr || book->shown_path.empty()) return "no workbook";
    const std::string script = session.prefix().path() + "/read.py";
    std::ofstream(script) << kReader;
    return Output_Of("/usr/bin/python3 '" + script + "' '" + win::To_Host_Path(book->shown_path) + "' " + cells +
                     " 2>&1");
  }
  test_support::Host_Session session;
  Plot_Job2 job;
};

// The separator in the file name, two blanks between titles, serials as numbers shown with two digits, the
// scale 0.5 kept as the text 2:1, the paper as the list shows it.
TEST_F(Catalogue_Reports, FileListHoldsTheNamesTextsSerialsAndScales) {
  Plot_Drawing2& first = Add_Frame(L"01_建施-01_一层[++}二层", L"建施-01", L"一层[++}二层");
  first.Texts[1] = L"B";
  first.Texts[3] = L"2024.05";
  first.Scale = 0.5;
  first.Paper_Name = L"KV_A2";
  for (int i = 2; i <= 100; ++i) Add_Frame(L"F", L"N", L"T");
  G_TK_Library.Title_Separator = L"~";
  Write_File_List(job, nullptr);
  EXPECT_EQ(Read_Back("A1 A2 B2 C2 D2 E2 F2 G2 H2 A3 B3 C3 D3 E3 F3 G3 H3 A4 A12 A102 D4"),
            "文件清单\n"
            "A1='Kovrin批量打印---文件清单'|General\n"
            "A2='序 号'|General\nB2='文 件 名'|General\nC2='纸 张'|General\nD2='比 例'|General\n"
            "E2='图 号'|General\nF2='版 次'|General\nG2='日 期'|General\nH2='图 名'|General\n"
            "A3=1|00\nB3='01_建施-01_一层~二层'|General\nC3='A2 (594x420)'|General\nD3='2:1'|@\n"
            "E3='建施-01'|General\nF3='B'|General\nG3='2024.05'|General\nH3='一层  二层'|General\n"
            "A4=2|00\nA12=10|00\nA102=100|00\nD4='1:100'|@\n"
            "merged A1:H1\n");
  const office::Sheet& sheet = office::Last_Book()->sheets[0];
  EXPECT_EQ(sheet.Find(1, 1)->style.fill, 11854022u);
  EXPECT_EQ(sheet.Find(2, 8)->style.fill, 13431551u);
  EXPECT_TRUE(sheet.Find(2, 8)->style.bold);
  EXPECT_FALSE(sheet.Find(3, 2)->style.bold);
  EXPECT_EQ(sheet.Height(102), 19);
}

// The default columns fill A to C; every kind has its heading and cell, an unknown kind an empty one.
TEST_F(Catalogue_Reports, CatalogueFollowsTheLibrarysColumns) {
  Add_Frame(L"x", L"建施-01", L"一层[++}二层");
  Add_Frame(L"y", L"建施-02", L"三层");
  Write_Catalogue_List(job, nullptr);
  EXPECT_EQ(Read_Back("A2 B2 C2 D2 A3 B3 C3 A4 C4"),
            "目 录\n"
            "A2='序 号'|General\nB2='图 号'|General\nC2='图 名'|General\nD2=None|General\n"
            "A3=1|00\nB3='建施-01'|General\nC3='一层  二层'|General\nA4=2|00\nC4='三层'|General\n"
            "merged A1:C1\n");

  G_TK_Library.Column_Kinds = {8, 7, 2, 4, 5, 6, 9};
  G_TK_Library.Column_Widths.assign(7, 1000);
  job.Frames[0]->Texts = {L"N", L"B", L"T", L"2024", L"甲", L"乙"};
  job.Frames[0]->Scale = 0.5;
  Write_Catalogue_List(job, nullptr);
  EXPECT_EQ(Read_Back("A2 B2 C2 D2 E2 F2 G2 A3 B3 C3 D3 E3 F3 G3"),
            "目 录\n"
            "A2='比 例'|General\nB2='图 幅'|General\nC2='版 次'|General\nD2='日 期'|General\n"
            "E2='信息1'|General\nF2='信息2'|General\nG2=None|General\n"
            "A3='2:1'|@\nB3='A3 (420x297)'|General\nC3='B'|General\nD3='2024'|General\n"
            "E3='甲'|General\nF3='乙'|General\nG3=None|General\n"
            "merged A1:G1\n");
}

TEST_F(Catalogue_Reports, NoCatalogueColumnGivesTheMessageAndNoWorkbook) {
  Add_Frame(L"x", L"建施-01", L"一层");
  G_TK_Library.Column_Kinds.clear();
  G_TK_Library.Column_Widths.clear();
  const auto before = office::Last_Book();
  win::Transcript_Clear();
  test_support::Script(L"@answer ok\n");
  Write_Catalogue_List(job, nullptr);
  EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
  EXPECT_NE(win::Transcript_Text().find(
                L"[消息框 Kovrin打印] 目录内容设置为空 !\n\n请先在 <图框信息录入> 中填写 <目录生成配置> !"),
            std::wstring::npos)
      << win::Wide_To_Utf8(win::Transcript_Text());
  EXPECT_EQ(office::Last_Book(), before);
  win::Script_Reset();
}

}  // namespace
