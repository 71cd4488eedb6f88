#include "frames/frame_order2.h"

#include <algorithm>

#include "foundations/text_helper.h"

namespace {

// Compares two runs of decimal digits by their values, however long they are: -1, 0 or 1.
int Compare_Digit_Values(const CString& a, const CString& b) {
  const std::wstring& x = a.Str();
  const std::wstring& y = b.Str();
  const std::size_t x_start = std::min(x.find_first_not_of(L'0'), x.size());
  const std::size_t y_start = std::min(y.find_first_not_of(L'0'), y.size());
  const std::size_t x_length = x.size() - x_start;
  const std::size_t y_length = y.size() - y_start;
  if (x_length != y_length) return x_length < y_length ? -1 : 1;
  const int order = x.compare(x_start, x_length, y, y_start, y_length);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace

bool Drawing_Number_After(const CString& a, const CString& b) {
  CString a_before;
  CString b_before;
  const bool a_has_value = G_Text_Helper.Split_Trailing_Number(a, a_before) >= 0;
  const bool b_has_value = G_Text_Helper.Split_Trailing_Number(b, b_before) >= 0;
  if (a_has_value && b_has_value && a_before.Str() == b_before.Str()) {
    // The digits themselves, not their int value: a long run would saturate and compare equal.
    return Compare_Digit_Values(a.Mid(a_before.GetLength()), b.Mid(b_before.GetLength())) > 0;
  }
  return a.Str() > b.Str();
}
