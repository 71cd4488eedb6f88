/*
 * Builds a name from a template in two stages: the template is read into tokens, each a literal
 * character or a field, and the fields are then replaced by texts. The field check and the name
 * builder share one reader, so they agree on what counts as a field.
 */
#include "frames/naming_rule.h"

#include "core/text_helper.h"

namespace {

bool Is_Field_Letter(wchar_t c) { return (c >= L'A' && c <= L'F') || c == L'T'; }

}  // namespace

std::vector<Rule_Token> Read_Naming_Rule(const CString& rule) {
  std::vector<Rule_Token> tokens;
  const std::wstring& text = rule.Str();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (!Is_Field_Letter(c)) {
      tokens.push_back({false, c});
    } else if (i + 1 < text.size() && text[i + 1] == c) {
      tokens.push_back({false, c});
      // Steps over the second letter of the pair, so AAA reads as a literal A and then field A.
      ++i;
    } else {
      tokens.push_back({true, c});
    }
  }
  return tokens;
}

bool Rule_Uses_Field(const CString& rule, wchar_t letter) {
  for (const Rule_Token& token : Read_Naming_Rule(rule))
    if (token.Is_Field && token.Letter == letter) return true;
  return false;
}

CString Rule_Name_Of(const CString& rule, const std::array<CString, 6>& texts, const CString& paper_text) {
  // One pass over the tokens: the texts go straight into the result, so nothing they hold is read again.
  CString name;
  for (const Rule_Token& token : Read_Naming_Rule(rule)) {
    if (!token.Is_Field)
      name += token.Letter;
    else if (token.Letter == L'T')
      name += paper_text;
    else
      name += texts[static_cast<std::size_t>(token.Letter - L'A')];
  }
  Clean_File_Name(name, true);
  return name;
}
