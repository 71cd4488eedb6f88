// Spreadsheet reports through the stand-in program: cell names, the ranges chosen, alignment and widths as the
// program receives them, the program looked for by identifier, and a refused call.
#include "foundations/spreadsheet.h"

#include <gtest/gtest.h>

#include "office/spreadsheet_server.h"
#include "office/workbook_model.h"
#include "support/host_session.h"
#include "support/script.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"
#include "win/win_registry.h"

namespace {

bool Told(const std::wstring& text) { return win::Transcript_Text().find(text) != std::wstring::npos; }

class Spreadsheet_Report : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(office::Register_Programs());
    office::Start_Servers();
    office::Refuse_Call(0);
    win::Transcript_Clear();
  }
  void TearDown() override { office::Refuse_Call(0); }
  static const office::Sheet& First_Sheet() { return office::Last_Book()->sheets[0]; }
  test_support::Host_Session session;
};

TEST(Column_Letters_Test, OneOrTwoLettersUpToZzThenThree) {
  const std::pair<int, const wchar_t*> cases[] = {{1, L"A"},   {26, L"Z"},   {27, L"AA"},   {52, L"AZ"},
                                                  {53, L"BA"}, {702, L"ZZ"}, {703, L"AAA"}, {0, L""}};
  for (const auto& [column, letters] : cases) EXPECT_EQ(Column_Letters(column), CString(letters)) << column;
}

// A text set after each selection lands in exactly the cells selected.
TEST_F(Spreadsheet_Report, SelectionsNameTheirCells) {
  Spreadsheet sheet;
  ASSERT_TRUE(Spreadsheet_Start(sheet));
  Spreadsheet_Select(sheet, 1, 2, 8, 2);
  EXPECT_EQ(sheet.Range_Name, CString(L"A2:H2"));
  Spreadsheet_Set_Text(sheet, L"row");
  Spreadsheet_Select(sheet, 3, 5, -1, 9);
  EXPECT_EQ(sheet.Range_Name, CString(L"C5"));
  Spreadsheet_Set_Number(sheet, 7);
  const office::Sheet& s = First_Sheet();
  EXPECT_EQ(s.cells.size(), 9u);
  for (int c = 1; c <= 8; ++c) EXPECT_EQ(s.Find(2, c)->text, L"row") << c;
  EXPECT_EQ(s.Find(5, 3)->number, 7);
  EXPECT_TRUE(sheet.Failed_Step.IsEmpty());
}

TEST_F(Spreadsheet_Report, AlignModesLeftRightAndOtherwiseCentred) {
  const std::pair<int, int> cases[] = {
      {0, office::kAlignLeft}, {1, office::kAlignCentre}, {2, office::kAlignRight}, {7, office::kAlignCentre}};
  Spreadsheet sheet;
  ASSERT_TRUE(Spreadsheet_Start(sheet));
  for (int i = 0; i < 4; ++i) {
    Spreadsheet_Select(sheet, i + 1, 1, -1, -1);
    Spreadsheet_Align(sheet, cases[i].first);
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(First_Sheet().Find(1, i + 1)->style.horizontal, cases[i].second) << cases[i].first;
    EXPECT_EQ(First_Sheet().Find(1, i + 1)->style.vertical, office::kAlignCentre);
  }
}

// Autofit plus the extra width, never above 200, with the fraction dropped.
TEST_F(Spreadsheet_Report, FittedColumnsNeverGetWiderThan200) {
  Spreadsheet sheet;
  ASSERT_TRUE(Spreadsheet_Start(sheet));
  Spreadsheet_Select(sheet, 1, 3, -1, -1);
  Spreadsheet_Set_Text(sheet, CString(L'x', 250));
  Spreadsheet_Select(sheet, 2, 3, -1, -1);
  Spreadsheet_Set_Text(sheet, L"纸张abc");
  Spreadsheet_Fit_Columns(sheet, 1, 3, 5);
  const office::Sheet& s = First_Sheet();
  EXPECT_EQ(s.Width(1), 200);
  EXPECT_EQ(s.Width(2), 13);  // 7 units + 1 margin + 5
  EXPECT_EQ(s.Width(3), 13);  // the default 8.43 + 5, cut to a whole number
  EXPECT_TRUE(sheet.Failed_Step.IsEmpty());
}

TEST_F(Spreadsheet_Report, SheetsAreNamedAndActivated) {
  Spreadsheet sheet;
  ASSERT_TRUE(Spreadsheet_Start(sheet));
  Spreadsheet_Name_Sheet(sheet, L"纸张统计");
  Spreadsheet_Activate_Sheet(sheet);
  EXPECT_EQ(First_Sheet().name, L"纸张统计");
  EXPECT_EQ(office::Last_Book()->active, 0);
}

// The first identifier missing, the report opens in the second; both missing, the user is told and false.
TEST_F(Spreadsheet_Report, TheSecondProgramServesWhenTheFirstIsMissingAndNeitherIsTold) {
  ASSERT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, L"Excel.Application"), ERROR_SUCCESS);
  {
    Spreadsheet sheet;
    ASSERT_TRUE(Spreadsheet_Start(sheet));
    Spreadsheet_Show(sheet);
  }
  EXPECT_TRUE(Told(L"[shown Ket.Application] "));
  EXPECT_FALSE(Told(L"[shown Excel.Application]"));
  ASSERT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, L"Ket.Application"), ERROR_SUCCESS);
  test_support::Script(L"@answer ok\n");
  Spreadsheet sheet;
  EXPECT_FALSE(Spreadsheet_Start(sheet));
  EXPECT_TRUE(Told(L"] 未找到 Excel 软件，请先安装 Excel !"));
  EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
}

// A refused call ends the report: later steps do nothing, the workbook is shown as far as it was written, and
// the user hears of the step once. Before, the operations ignored the server's answers and the driver's
// exception went out of the report.
TEST_F(Spreadsheet_Report, ARefusedCallEndsTheReportAndNamesTheStep) {
  struct Case {
    int refused_call;
    const wchar_t* step;
    bool started;
    std::size_t cells;
  };
  // Calls: workbooks, add, worksheets, item; then each selection and setter.
  const Case cases[] = {
      {3, L"“取工作表集合”", false, 0}, {6, L"“写入文字 (B2)”", true, 0}, {8, L"“设置字体 (C3)”", true, 1}};
  for (const Case& c : cases) {
    win::Transcript_Clear();
    test_support::Script(L"@answer ok\n");
    office::Refuse_Call(c.refused_call);
    {
      Spreadsheet sheet;
      const bool started = Spreadsheet_Start(sheet);
      EXPECT_EQ(started, c.started) << c.refused_call;
      if (started) {
        Spreadsheet_Select(sheet, 2, 2, -1, -1);
        Spreadsheet_Set_Text(sheet, L"a");
        Spreadsheet_Select(sheet, 3, 3, -1, -1);
        Spreadsheet_Set_Font(sheet, 1, 11, 0);
        Spreadsheet_Set_Text(sheet, L"b");
        Spreadsheet_Show(sheet);
      }
    }
    const std::wstring& told = win::Transcript_Text();
    EXPECT_NE(told.find(c.step), std::wstring::npos) << win::Wide_To_Utf8(told);
    EXPECT_EQ(told.find(L"[消息框"), told.rfind(L"[消息框 Kovrin打印] 电子表格未能写完")) << win::Wide_To_Utf8(told);
    EXPECT_TRUE(Told(L"[shown Excel.Application] ")) << c.refused_call;
    if (c.started) {
      const office::Sheet& s = First_Sheet();
      std::size_t written = 0;
      for (const auto& [place, cell] : s.cells) written += cell.kind != office::Cell::Kind::Empty ? 1 : 0;
      EXPECT_EQ(written, c.cells) << c.refused_call;
      EXPECT_EQ(s.Find(3, 3) == nullptr || s.Find(3, 3)->text.empty(), true);
    }
    EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
  }
}

}  // namespace
