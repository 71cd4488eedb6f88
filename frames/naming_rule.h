// The file-naming rule of a frame definition: its template read into fields and literal characters.
#pragma once

#include <array>
#include <vector>

#include "mfc/cstring.h"

// One piece of a naming rule: a field to fill in, or a character that stands for itself.
struct Rule_Token {
  bool Is_Field = false;
  wchar_t Letter = 0;  // the character itself, or the field's letter A to F or T

  friend bool operator==(const Rule_Token&, const Rule_Token&) = default;
};

// Left to right: a doubled field letter (AA to FF, TT) is that letter itself, a single A to F or T is its field,
// any other character, lower-case letters included, is itself.
std::vector<Rule_Token> Read_Naming_Rule(const CString& rule);

// Whether the rule fills in field letter (A to F, T) somewhere; a doubled letter is not that field.
bool Rule_Uses_Field(const CString& rule, wchar_t letter);

// The rule with fields A to F replaced by texts[0] to texts[5] and T by paper_text, cleaned as a file name
// (line breaks dropped). Filled-in texts are never read as rule letters.
CString Rule_Name_Of(const CString& rule, const std::array<CString, 6>& texts, const CString& paper_text);
