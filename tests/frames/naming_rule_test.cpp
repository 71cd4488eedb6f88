/*
 * Checks how a naming rule is split into literal characters and field letters, and how a name is
 * built from it. A to F take the six texts in order and T takes the paper text; a doubled capital
 * from this set stands for the letter itself, and everything else is copied. The rule is read
 * before any text is inserted, and characters that a file name cannot hold are removed at the end.
 */
#include "frames/naming_rule.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "frames/paper_model.h"
#include "frames/tk_definitions.h"

namespace {

TEST(Naming_Rule, DoubledLettersAreThemselvesAndSingleOnesTheirFields) {
  // Pairs are taken from the left: in AAA the first two give a literal A and the third is the
  // field. Lower case letters are literals, so t and a stay as they are.
  const std::vector<Rule_Token> tokens = Read_Naming_Rule(L"AAA-TTt_aBz");
  const std::vector<Rule_Token> expected = {{false, L'A'}, {true, L'A'},  {false, L'-'}, {false, L'T'}, {false, L't'},
                                            {false, L'_'}, {false, L'a'}, {true, L'B'},  {false, L'z'}};
  EXPECT_EQ(tokens, expected);
}

TEST(Naming_Rule, AFieldIsUsedOnlyWhereItsLetterStandsAlone) {
  struct Case {
    const wchar_t* rule;
    wchar_t letter;
    bool used;
  };
  // CCC uses the field because one C is left over after the pair, whereas CC and the inner pair of
  // ACCA leave none.
  const Case cases[] = {
      {L"CAAC", L'C', true},    {L"CAAC", L'A', false}, {L"CC", L'C', false},  {L"CCC", L'C', true},
      {L"A_B_T_C", L'T', true}, {L"TT", L'T', false},   {L"a_b", L'A', false}, {L"", L'A', false},
      {L"ACCA", L'C', false},   {L"D", L'D', true},
  };
  for (const Case& c : cases) EXPECT_EQ(Rule_Uses_Field(c.rule, c.letter), c.used) << c.rule << " " << char(c.letter);
}

TEST(Naming_Rule, RuleNamesFromTextsAndPaper) {
  G_TK_Library.Long_Paper_Naming = 0;
  const CString a1 = Format_Paper_Text(MyPaper(841, 594, false), false, false);
  ASSERT_EQ(a1, L"A1");
  struct Case {
    const wchar_t* rule;
    const wchar_t* number;
    const wchar_t* title;
    const wchar_t* name;
  };
  const Case cases[] = {
      {L"A_C_T", L"建施03", L"一层建筑平面图", L"建施03_一层建筑平面图_A1"},
      {L"AA-A", L"建施03", L"", L"A-建施03"},
      {L"AAA", L"建施03", L"", L"A建施03"},
      {L"AAAA", L"建施03", L"", L"AA"},
      {L"a-A", L"建施03", L"", L"a-建施03"},
      {L"TT-T", L"", L"", L"T-A1"},
      // Inserted texts are never read as letters, nor as the marks of doubled letters.
      {L"C_A", L"AA", L"T形AB楼梯", L"T形AB楼梯_AA"},
      {L"C", L"", L"first[++}second", L"first[++}second"},
      // Characters a file name cannot hold go, whether they came from the rule or a text.
      {L"A", L"A:1?", L"", L"A1"},
      {L"A?C", L"建施03", L"一层\r\n平面", L"建施03一层平面"},
      {L"", L"建施03", L"", L""},
  };
  for (const Case& c : cases) {
    // The number goes to index 0 for A and the title to index 2 for C, so the other fields are
    // empty in these cases.
    const std::array<CString, 6> texts = {c.number, L"", c.title, L"", L"", L""};
    EXPECT_EQ(Rule_Name_Of(c.rule, texts, a1), c.name) << c.rule;
  }
}

TEST(Naming_Rule, EveryFieldTakesItsOwnText) {
  const std::array<CString, 6> texts = {L"n", L"r", L"t", L"d", L"i1", L"i2"};
  EXPECT_EQ(Rule_Name_Of(L"A B C D E F T", texts, L"A2+1∕4"), L"n r t d i1 i2 A2+1∕4");
  // Each pair collapses to its letter, so none of the texts is inserted.
  EXPECT_EQ(Rule_Name_Of(L"BBCCDDEEFF", texts, L"A2"), L"BCDEF");
}

}  // namespace
