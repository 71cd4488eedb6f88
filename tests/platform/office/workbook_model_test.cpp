// The stand-in spreadsheet's cells: names, formula results, shown numbers and the autofit width model.
#include "office/workbook_model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "win/unicode.h"

namespace {

using office::Cell;
using office::Sheet;

TEST(Cell_Names, ParseNamesAndAreasAndRefuseWhatIsNoCell) {
  struct Case {
    const wchar_t* name;
    bool ok;
    int row, column;
  };
  // Letters count in base 26 without a zero: AA is 1*26+1 = 27 and XFD is 24*676+6*26+4 = 16384,
  // the last column. XFE1 and A1048577 each lie one past the limit. Dollar signs and lower case
  // are accepted.
  const Case cases[] = {{L"A1", true, 1, 1},       {L"g2", true, 2, 7},
                        {L"$AA$12", true, 12, 27}, {L"XFD1048576", true, 1048576, 16384},
                        {L"XFE1", false, 0, 0},    {L"A1048577", false, 0, 0},
                        {L"A0", false, 0, 0},      {L"1A", false, 0, 0},
                        {L"A", false, 0, 0},       {L"A1B", false, 0, 0},
                        {L"", false, 0, 0}};
  for (const Case& c : cases) {
    int row = 0, column = 0;
    EXPECT_EQ(office::Parse_Cell_Name(c.name, row, column), c.ok) << win::Wide_To_Utf8(c.name);
    if (c.ok) {
      EXPECT_EQ(std::make_pair(row, column), std::make_pair(c.row, c.column)) << win::Wide_To_Utf8(c.name);
    }
  }
  office::Area area;
  ASSERT_TRUE(office::Parse_Area(L"H3:A2", area));
  // The corners may come in any order and are sorted: H3:A2 becomes top row 2, left column 1,
  // bottom row 3, right column 8.
  EXPECT_EQ(area, (office::Area{2, 1, 3, 8}));
  // 702 is 26*26+26, the last name of two letters, so 703 must grow to three.
  EXPECT_EQ(office::Column_Name(702), L"ZZ");
  EXPECT_EQ(office::Column_Name(703), L"AAA");
}

TEST(Formulas, ReferencesProductsAndSumsGiveTheirResults) {
  Sheet sheet;
  auto number = [&](int row, int column, double value) {
    Cell& cell = sheet.At(row, column);
    cell.kind = Cell::Kind::Number;
    cell.number = value;
  };
  // Only the text of a formula is stored, with no result, so a formula that refers to this cell
  // has to work its value out as well.
  auto formula = [&](int row, int column, const wchar_t* text) {
    Cell& cell = sheet.At(row, column);
    cell.kind = Cell::Kind::Formula;
    cell.formula = text;
  };
  number(2, 7, 5);  // G2
  number(4, 3, 3);  // C4
  number(4, 4, 8);  // D4
  number(5, 3, 2);  // C5
  number(5, 4, 0.5);
  formula(4, 5, L"=C4*D4");
  formula(5, 5, L"=C5*D5");
  formula(4, 6, L"=G2*D4");
  formula(4, 7, L"=F4*C4");
  // A text cell inside a summed area adds nothing: C3:C5 gives 3+2 = 5.
  sheet.At(3, 3).text = L"张 数";
  sheet.At(3, 3).kind = Cell::Kind::Text;
  struct Case {
    const wchar_t* formula;
    double value;
  };
  // Results pass through other formulas: E4 is 3*8 = 24 and E5 is 2*0.5 = 1, which sum to 25; F4
  // is 5*8 = 40, and times C4 gives 120. Z9 was never set, and dividing by it gives 0 instead of a
  // failure.
  const Case cases[] = {{L"=SUM(E4:E5)", 25}, {L"=SUM(C3:C5)", 5},       {L"=F4*C4", 120}, {L"=(C4+C5)*2-1", 9},
                        {L"=-D5/2", -0.25},   {L"=SUM(C4,D4:D5)", 11.5}, {L"=C4/Z9", 0},   {L"=2.5*4", 10}};
  for (const Case& c : cases) {
    const auto value = office::Evaluate_Formula(sheet, c.formula);
    ASSERT_TRUE(value.has_value()) << win::Wide_To_Utf8(c.formula);
    EXPECT_DOUBLE_EQ(*value, c.value) << win::Wide_To_Utf8(c.formula);
  }
  // In turn: an unsupported function, a missing operand, an unclosed bracket, two references
  // without an operator, and no leading equals sign.
  for (const wchar_t* unknown : {L"=AVERAGE(C4:C5)", L"=C4*", L"=SUM(C4", L"=C4 D4", L"C4"})
    EXPECT_FALSE(office::Is_Formula_Known(unknown)) << win::Wide_To_Utf8(unknown);
  // A formula that refers to itself ends instead of running away.
  formula(9, 9, L"=I9+1");
  // The outcome of the circle is no value at all, not a number reached part way.
  EXPECT_FALSE(office::Evaluate_Formula(sheet, L"=I9").has_value());
}

TEST(Shown_Numbers, FormatsOfZerosGiveDigitsAndDecimals) {
  struct Case {
    double value;
    const wchar_t* format;
    const wchar_t* shown;
  };
  // Zeros before the point set the least number of digits, so 1 becomes 01 while 12 stays as it
  // is. Zeros after it set the decimals exactly: 0.70004 is cut to 0.7000.
  const Case cases[] = {{1, L"00", L"01"},
                        {24, L"0", L"24"},
                        {5, L"0.00", L"5.00"},
                        {2.5, L"0.0", L"2.5"},
                        {0.70004, L"0.0000", L"0.7000"},
                        {12, L"00", L"12"},
                        {1.25, L"General", L"1.25"}};
  for (const Case& c : cases) EXPECT_EQ(office::Format_Number(c.value, c.format), c.shown) << c.value;
}

// Autofit measures the shown text of each cell outside merged areas; wide characters count twice.
TEST(Autofit, TheWidestShownTextOutsideMergedAreasSetsTheWidth) {
  Sheet sheet;
  Cell& a = sheet.At(1, 1);
  a.kind = Cell::Kind::Text;
  a.text = std::wstring(300, L'x');
  // The merge covers columns 1 to 3 of row 1, so the 300 letters there must not count.
  sheet.merges.push_back({1, 1, 1, 3});
  Cell& b = sheet.At(2, 1);
  b.kind = Cell::Kind::Text;
  b.text = L"纸张abc";
  Cell& c = sheet.At(3, 1);
  c.kind = Cell::Kind::Number;
  c.number = 1;
  c.style.number_format = L"00";
  // Two wide characters count 4 and abc counts 3, which makes 7; the number shows as 01 and is
  // narrower. The fitted width adds 1 to the widest.
  EXPECT_DOUBLE_EQ(*sheet.Fitted_Width(1), 7 + 1);
  // Column 2 holds no cell of its own, so there is no width to set, which differs from a width of
  // zero.
  EXPECT_FALSE(sheet.Fitted_Width(2).has_value());
  EXPECT_DOUBLE_EQ(office::Text_Width(L"ab", 22), 5);
}

}  // namespace
