/*
 * Checks integer parsing of text with stray characters.
 */
#include <gtest/gtest.h>

#include "foundations/text_helper.h"

TEST(Text_Helper, ParseIntCountsEveryDigitAtItsPlace) {
  struct Case {
    const wchar_t* text;
    int value;
  };
  // A stray character still takes a decimal place: 1a2 is 100 + 0 + 2 = 102.
  const Case cases[] = {{L"", 0},        {L"-", 0},       {L"007", 7},       {L"-12", -12},  {L"1a2", 102},
                        {L"12-3", 1203}, {L"241216", 241216}, {L"2412", 2412}, {L"  5", 5}, {L"--1", -1}};
  for (const auto& c : cases) EXPECT_EQ(G_Text_Helper.Parse_Int(c.text), c.value) << c.text;
  EXPECT_EQ(G_Text_Helper.Parse_Int_Cstr("-0x1"), -1);
}
