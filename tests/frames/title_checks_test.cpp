#include "frames/title_checks.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frames/tk_definitions.h"
#include "win/unicode.h"

namespace {

TEST(Title_Checks, TitlesAreThePiecesBetweenLineTokens) {
  struct Case {
    const wchar_t* title;
    std::vector<CString> parts;
  };
  const Case cases[] = {
      {L"一层平面图", {L"一层平面图"}},
      {L" 一层[++}二层 ", {L"一层", L"二层"}},
      {L"一层 [++} 二层[++}", {L"一层", L"二层"}},
      // A token in front separates nothing.
      {L"[++}一层", {L"[++}一层"}},
      {L"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Split_Titles(c.title), c.parts) << win::Wide_To_Utf8(c.title);
}

class Title_Check_Rows : public ::testing::Test {
 protected:
  // A definition with a title range, and one whose title range is empty.
  Title_Check_Rows() {
    with_range.Range_C = GcDbExtents(GcGePoint3d(0, 0, 0), GcGePoint3d(50, 8, 0));
    without_range.Naming_Rule = L"A_C";
  }

  void Add(const wchar_t* rule, const wchar_t* title, TK_Customization* definition = nullptr) {
    auto owned = std::make_unique<TK_Customization>(definition ? *definition : with_range);
    owned->Naming_Rule = rule;
    auto frame = std::make_unique<Plot_Drawing2>();
    frame->Definition = owned.get();
    frame->Texts[2] = title;
    definitions.push_back(std::move(owned));
    frames.push_back(std::move(frame));
  }

  TK_Customization with_range, without_range;
  std::vector<std::unique_ptr<TK_Customization>> definitions;
  Frame_List2 frames;
};

TEST_F(Title_Check_Rows, BlankAndRepeatedTitlesOfSheetsNamedByTitle) {
  Add(L"A_C", L"一层[++}二层");  // 0: shares 二层 with row 1
  Add(L"A_C", L"二层");
  Add(L"A_C", L"  ");     // 2: blank
  Add(L"CAAC", L"三层");  // 3: the doubled A is a letter, C still the title; shares 三层 with row 4
  Add(L"C", L"三层");
  Add(L"A_CC", L"二层");                          // 5: CC is a letter: the title is not used
  Add(L"A_C", L"", &without_range);               // 6: no title range
  Add(L"A_C", L"一层平面");                       // 7: 一层 is only part of row 0's title, not equal to a whole part
  auto lone = std::make_unique<Plot_Drawing2>();  // 8: no definition
  frames.push_back(std::move(lone));
  const std::vector<CString> expected = {kRepeated_Title_Remark,
                                         kRepeated_Title_Remark,
                                         kBlank_Title_Remark,
                                         kRepeated_Title_Remark,
                                         kRepeated_Title_Remark,
                                         L"",
                                         L"",
                                         L"",
                                         L""};
  EXPECT_EQ(Check_Titles(frames), expected);
}

}  // namespace
