#include "framelib/naming_rule_check.h"

#include <gtest/gtest.h>

#include <string>

#include "win/unicode.h"

namespace {

GcDbExtents Box() { return GcDbExtents(GcGePoint3d(-10, -5, 0), GcGePoint3d(10, 5, 0)); }

TEST(NamingRuleCheck, EveryFieldTheRuleReadsNeedsItsRange) {
  struct Case {
    const wchar_t* rule;
    const wchar_t* picked;  // letters whose range is set
    bool ok;
    const wchar_t* message;  // dialog wording
  };
  const Case cases[] = {
      {L"A_C", L"A", false, L"文件命名中包含图名(C)，但未点取图名(C)范围"},
      {L"AA_C", L"C", true, L""},  // a doubled letter is the letter itself
      {L"AAA", L"", false, L"文件命名中包含图号(A)，但未点取图号(A)范围"},
      {L"AAA", L"A", true, L""},
      {L"T-x", L"", true, L""},                                              // the paper needs no range
      {L"C_F", L"", false, L"文件命名中包含图名(C)，但未点取图名(C)范围"},   // the first letter's message
      {L"a_b", L"", true, L""},                                              // lower case is plain text
      {L"CAAC", L"", false, L"文件命名中包含图名(C)，但未点取图名(C)范围"},  // C, literal A, C: both Cs are fields
      {L"CAAC", L"C", true, L""},
      {L"BBB_DDEE", L"B", true, L""},
      {L"A_B_T_C", L"ABC", true, L""},
      {L"F_E", L"F", false, L"文件命名中包含信息1(E)，但未点取信息1(E)范围"},
      {L"", L"", true, L""},
  };
  for (const auto& c : cases) {
    TK_Customization definition;
    definition.Naming_Rule = c.rule;
    GcDbExtents* ranges[6] = {&definition.Range_A, &definition.Range_B, &definition.Range_C,
                              &definition.Range_D, &definition.Range_E, &definition.Range_F};
    for (const wchar_t* p = c.picked; *p; ++p) *ranges[*p - L'A'] = Box();
    CString message = L"old";
    EXPECT_EQ(Check_Naming_Rule(definition, message, false), c.ok) << win::Wide_To_Utf8(c.rule);
    EXPECT_EQ(std::wstring(message.GetString()), c.message) << win::Wide_To_Utf8(c.rule);
  }
}

TEST(NamingRuleCheck, TheFrameListWordingSpeaksOfRangesNotEntered) {
  TK_Customization definition;
  definition.Naming_Rule = L"A_B";
  definition.Range_A = Box();
  CString message;
  EXPECT_FALSE(Check_Naming_Rule(definition, message, true));
  EXPECT_EQ(std::wstring(message.GetString()), L"文件命名中包含版次(B)，但图框信息录入时未录入版次范围");
  // A range thinner than a pick may be counts as unset.
  definition.Range_B = GcDbExtents(GcGePoint3d(0, 0, 0), GcGePoint3d(5, 0.000001, 0));
  EXPECT_FALSE(Check_Naming_Rule(definition, message, true));
}

}  // namespace
