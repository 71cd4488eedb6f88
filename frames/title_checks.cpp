/*
 * Gives each frame a remark on its title. A first pass splits the titles of the frames that use
 * them, and a second compares the resulting lists pair by pair. Frames with a blank title, or that
 * use none, keep an empty list and so drop out of the comparison.
 */
#include "frames/title_checks.h"

#include "core/text_helper.h"
#include "frames/naming_rule.h"
#include "frames/tk_definitions.h"

namespace {

constexpr const wchar_t* kLine_Token = L"[++}";

}  // namespace

bool Uses_Title(const Plot_Drawing2& frame) {
  const TK_Customization* definition = frame.Definition;
  return definition != nullptr && Rule_Uses_Field(definition->Naming_Rule, L'C') &&
         Is_Extent_Valid(definition->Range_C);
}

std::vector<CString> Split_Titles(const CString& title) {
  std::vector<CString> parts;
  const auto keep = [&parts](CString part) {
    G_Text_Helper.Trim_Blanks(part);
    if (!part.IsEmpty()) parts.push_back(part);
  };
  const int token_length = CString(kLine_Token).GetLength();
  int start = 0;
  // Searching from the second character: a token in front is part of the first title.
  int found = title.Find(kLine_Token, 1);
  // For "A[++}[++}B" the token is found at 1 and then at 5, giving "A", an empty piece that keep
  // drops, and "B".
  while (found >= 0) {
    keep(title.Mid(start, found - start));
    start = found + token_length;
    found = title.Find(kLine_Token, start);
  }
  keep(title.Mid(start));
  return parts;
}

bool Titles_Overlap(const std::vector<CString>& a, const std::vector<CString>& b) {
  for (const CString& x : a)
    for (const CString& y : b)
      if (x == y) return true;
  return false;
}

std::vector<CString> Check_Titles(const Frame_List2& frames) {
  const std::size_t count = frames.size();
  std::vector<CString> remarks(count);
  std::vector<std::vector<CString>> titles(count);
  std::vector<bool> uses(count, false);
  for (std::size_t i = 0; i < count; ++i) {
    uses[i] = Uses_Title(*frames[i]);
    if (!uses[i]) continue;
    CString title = frames[i]->Texts[2];
    G_Text_Helper.Trim_Blanks(title);
    if (title.IsEmpty())
      remarks[i] = kBlank_Title_Remark;
    else
      titles[i] = Split_Titles(title);
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (titles[i].empty()) continue;
    // The search goes on after a match, since one frame may share different titles with several
    // others: with titles A and B on the first, A on the second and B on the third, stopping early
    // would leave the third without its remark.
    for (std::size_t j = i + 1; j < count; ++j) {
      if (titles[j].empty() || !Titles_Overlap(titles[i], titles[j])) continue;
      remarks[i] = kRepeated_Title_Remark;
      remarks[j] = kRepeated_Title_Remark;
    }
  }
  return remarks;
}
