/*
 * Reads whole numbers from wide or narrow text through one shared template, which keeps no state
 * and adds up digits from the last character backwards.
 */
#include "foundations/text_helper.h"

#include <cmath>
#include <cstring>

Text_Helper G_Text_Helper;

namespace {

template <typename Char>
int Parse(const Char* text, std::size_t length) {
  if (length == 0) return 0;
  bool negative = false;
  if (text[0] == '-') {
    negative = true;
    ++text;
    --length;
  }
  // Summed as a real, as the digits' places may pass the range of an integer.
  double sum = 0.0;
  for (std::size_t position = 0; position < length; ++position) {
    // For "-1,234" the minus is gone, 4, 3 and 2 add 234, the comma uses up the thousands place
    // and 1 adds 10000: the result is -10234.
    const Char c = text[length - 1 - position];
    if (c >= '0' && c <= '9') sum += (c - '0') * std::pow(10.0, static_cast<double>(position));
  }
  if (negative) sum = -sum;
  return static_cast<int>(sum);
}

}  // namespace

int Text_Helper::Parse_Int(const CString& text) const {
  return Parse(text.GetString(), static_cast<std::size_t>(text.GetLength()));
}

int Text_Helper::Parse_Int_Cstr(const char* text) const { return text ? Parse(text, std::strlen(text)) : 0; }
