/*
 * Checks the text helpers that parse, format and clean strings, plus the extents check. Larger
 * input sets sit in tables whose loop prints the input on a mismatch, so the failing row can be
 * found. The tests keep no state between them and call free functions or the global G_Text_Helper
 * directly.
 */
#include "core/text_helper.h"

#include <gtest/gtest.h>

TEST(Text_Helper, ParseIntCountsEveryDigitAtItsPlace) {
  struct Case {
    const wchar_t* text;
    int value;
  };
  // A character that is no digit still takes up a place as zero: "1a2" is 1*100 + 0*10 + 2 = 102.
  // A second minus does not cancel the first.
  const Case cases[] = {{L"", 0},        {L"-", 0},           {L"007", 7},     {L"-12", -12}, {L"1a2", 102},
                        {L"12-3", 1203}, {L"241216", 241216}, {L"2412", 2412}, {L"  5", 5},   {L"--1", -1}};
  for (const auto& c : cases) EXPECT_EQ(G_Text_Helper.Parse_Int(c.text), c.value) << c.text;
  EXPECT_EQ(G_Text_Helper.Parse_Int_Cstr("-0x1"), -1);
}

#include "gcad/ge/gcge.h"

TEST(Text_Helper, NameListsCompareWithoutCase) {
  std::vector<CString> list = {L"A", L"b", L"a", L"C", L"B"};
  EXPECT_EQ(Find_In_Strings(list, L"c"), 3);
  EXPECT_EQ(Find_In_Strings(list, L"d"), -1);
  // The last of each group of equal names survives, so A, b, a, C, B leaves a, C, B.
  Remove_Duplicate_Strings(list);
  EXPECT_EQ(list, (std::vector<CString>{L"a", L"C", L"B"}));
  std::vector<CString> plain = {L"x", L"y"};
  Remove_Duplicate_Strings(plain);
  EXPECT_EQ(plain, (std::vector<CString>{L"x", L"y"}));
}

TEST(Text_Helper, NumbersForDisplay) {
  struct Case {
    double value;
    const wchar_t* text;
  };
  const Case cases[] = {{100, L"100"},      {1.5, L"1.5"},        {12.34, L"12.34"}, {2.999, L"3"},    {1.25, L"1.25"},
                        {33.333333, L"33"}, {3.3333333, L"3.33"}, {100.3, L"100"},   {123.45, L"124"}, {0, L"0"}};
  for (const auto& c : cases) {
    CString text;
    Format_Number(c.value, text);
    EXPECT_EQ(text, CString(c.text)) << c.value;
  }
  EXPECT_EQ(Decimal_Count(0.125), 3);
  EXPECT_EQ(Decimal_Count(0.1234567), 6);
}

TEST(Text_Helper, ZeroPaddingGoesAfterTheSign) {
  struct Case {
    long long value;
    int width;
    const wchar_t* text;
  };
  // Width counts digits without the sign and is only a minimum. The last two values lie beyond
  // int, and the lowest long long has no positive counterpart to negate into.
  const Case cases[] = {
      {7, 3, L"007"},
      {1234, 3, L"1234"},
      {-1, 3, L"-001"},
      {-12, 2, L"-12"},
      {0, 1, L"0"},
      {0, 0, L"0"},
      {2147483647LL + 5, 2, L"2147483652"},
      {-9223372036854775807LL - 1, 3, L"-9223372036854775808"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format_Zero_Padded(c.value, c.width), CString(c.text)) << c.value;
}

TEST(Text_Helper, TrailingNumbersBlanksAndFileNames) {
  CString before;
  EXPECT_EQ(G_Text_Helper.Split_Trailing_Number(L"A-012", before), 12);
  EXPECT_EQ(before, L"A-");
  EXPECT_EQ(G_Text_Helper.Split_Trailing_Number(L"12", before), 12);
  EXPECT_EQ(before, L"");
  EXPECT_EQ(G_Text_Helper.Split_Trailing_Number(L"A12B", before), -1);
  EXPECT_EQ(before, L"A12B");
  EXPECT_EQ(G_Text_Helper.Parse_Int(L"99999999999"), 2147483647);

  CString text = L"\t a b ";
  // Only spaces count as blanks here: the leading tab stays, and so does the space behind it.
  G_Text_Helper.Trim_Blanks(text);
  EXPECT_EQ(text, L"\t a b");
  G_Text_Helper.Remove_Blanks(text);
  EXPECT_EQ(text, L"\tab");

  CString name = L"1/100:Plan?<a>|\\\"*\x01\n";
  // The slash becomes a look-alike character and forbidden ones are dropped; the flag decides
  // whether the newline goes too.
  Clean_File_Name(name, false);
  EXPECT_EQ(name, L"1\u2215100Plana\n");
  Clean_File_Name(name, true);
  EXPECT_EQ(name, L"1\u2215100Plana");
  EXPECT_EQ(Esc_Esc_String(), L"\x1b\x1b");
}

TEST(Text_Helper, ExtentsNeedBothSides) {
  EXPECT_FALSE(Is_Extent_Valid(GcDbExtents(GcGePoint3d(0, 0, 0), GcGePoint3d(0.00001, 5, 0))));
  EXPECT_TRUE(Is_Extent_Valid(GcDbExtents(GcGePoint3d(0, 0, 0), GcGePoint3d(0.0001, 5, 0))));
  EXPECT_FALSE(Is_Extent_Valid(GcDbExtents(GcGePoint3d(0, 0, 0), GcGePoint3d(0, 0, 0))));
}
