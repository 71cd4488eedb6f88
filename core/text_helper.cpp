/*
 * Parses and formats numbers, and compares and cleans strings, keeping no state between calls.
 * Both integer readers share one template for narrow and wide text, and Split_Trailing_Number
 * hands it digits only. For display, Format_Number rounds the value, counts the decimals that are
 * left and picks the format by that count.
 */
#include "core/text_helper.h"

#include <cmath>
#include <cstring>
#include <cwctype>

#include "gcad/ge/gcge.h"
#include "win/unicode.h"

Text_Helper G_Text_Helper;

namespace {

template <typename Char>
int Parse(const Char* text, std::size_t length) {
  if (length == 0) return 0;
  bool negative = false;
  // A leading plus needs no such step: it adds nothing and, standing first, shifts no digit's
  // place.
  if (text[0] == '-') {
    negative = true;
    ++text;
    --length;
  }
  // Summed as a real, as the digits' places may pass the range of an integer.
  double sum = 0.0;
  for (std::size_t position = 0; position < length; ++position) {
    // Read from the end: in "305" position 0 adds 5, position 1 adds 0 and position 2 adds 300.
    const Char c = text[length - 1 - position];
    if (c >= '0' && c <= '9') sum += (c - '0') * std::pow(10.0, static_cast<double>(position));
  }
  if (negative) sum = -sum;
  // Beyond the range of an integer the conversion would be undefined; the nearest end stands in.
  if (sum >= 2147483647.0) return 2147483647;
  // Written as a subtraction because 2147483648 alone does not fit an int.
  if (sum <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(sum);
}

bool Is_Digit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Within 1e-8 above a whole number.
bool Near_Whole(double v) { return v - std::floor(v) <= 1e-8; }

}  // namespace

int Text_Helper::Parse_Int(const CString& text) const {
  return Parse(text.GetString(), static_cast<std::size_t>(text.GetLength()));
}

int Text_Helper::Parse_Int_Cstr(const char* text) const { return text ? Parse(text, std::strlen(text)) : 0; }

int Text_Helper::Split_Trailing_Number(const CString& text, CString& before) const {
  int start = text.GetLength();
  while (start > 0 && Is_Digit(text[start - 1])) --start;
  if (start == text.GetLength()) {
    before = text;
    // No parsed result can be -1, since the run of digits never includes a minus sign.
    return -1;
  }
  const CString digits = text.Mid(start);
  before = text.Left(start);
  return Parse_Int(digits);
}

void Text_Helper::Remove_Blanks(CString& text) const { text.Remove(L' '); }
void Text_Helper::Trim_Left_Blanks(CString& text) const { text.TrimLeft(L' '); }
void Text_Helper::Trim_Right_Blanks(CString& text) const { text.TrimRight(L' '); }
void Text_Helper::Trim_Blanks(CString& text) const {
  text.TrimLeft(L' ');
  text.TrimRight(L' ');
}

int Find_In_Strings(const std::vector<CString>& list, const CString& text) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].CompareNoCase(text) == 0) return static_cast<int>(i);
  return -1;
}

void Remove_Duplicate_Strings(std::vector<CString>& list) {
  std::vector<CString> kept;
  for (std::size_t i = 0; i < list.size(); ++i) {
    bool later = false;
    for (std::size_t j = i + 1; j < list.size() && !later; ++j) later = list[i].CompareNoCase(list[j]) == 0;
    if (!later) kept.push_back(list[i]);
  }
  list.swap(kept);
}

CString Format_Zero_Padded(long long value, int width) {
  // The magnitude unsigned, so that the smallest value has one too.
  const unsigned long long magnitude =
      value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  CString digits;
  digits.Format(L"%llu", magnitude);
  while (digits.GetLength() < width) digits.Insert(0, L'0');
  return value < 0 ? L"-" + digits : digits;
}

void Round_For_Display(double& value) {
  if (value == 0.0) return;
  double v = std::trunc(value * 100.0 + 0.5) / 100.0;
  // A value that rounded to 0 gives 0/0 here; that compares false, so v stays 0. Otherwise 250.37
  // becomes 250.4 on this line and 250 on the next, while 12.34 keeps both decimals, as 0.4 /
  // 12.34 is above 0.01.
  if ((v * 10.0 - std::trunc(v * 10.0)) / v < 0.01) v = std::trunc(v * 10.0 + 0.5) / 10.0;
  if ((v - std::trunc(v)) / v < 0.01) v = std::trunc(v + 0.5);
  value = v;
}

int Decimal_Count(double value) {
  const double f = value - std::trunc(value);
  if (f <= 1e-8 || 1.0 - f <= 1e-8) return 0;
  double scale = 1.0;
  for (int n = 1; n <= 5; ++n) {
    scale *= 10.0;
    // Near_Whole accepts only a tiny excess above a whole number, so a fraction just below one is
    // found through its complement: 0.29999999999 gives 7.0000000001 from 1 - f and counts as one
    // decimal.
    if (Near_Whole(f * scale) || Near_Whole((1.0 - f) * scale)) return n;
  }
  return 6;
}

void Format_Number(double value, CString& text) {
  Round_For_Display(value);
  const int decimals = Decimal_Count(value);
  // Rounding has left at most two decimals, so a higher count can come only from floating-point
  // error and two places still do.
  text.Format(decimals == 0 ? L"%.0f" : decimals == 1 ? L"%.1f" : L"%.2f", value);
}

CString Esc_String() { return CString(L'\x1b'); }
CString Esc_Esc_String() { return CString(L'\x1b', 2); }

void Clean_File_Name(CString& text, bool line_breaks) {
  for (const wchar_t c : {L'<', L'>', L'\\', L'|'}) text.Remove(c);
  text.Replace(L'/', L'\u2215');
  for (const wchar_t c : {L'*', L'?', L':', L'"'}) text.Remove(c);
  for (wchar_t c = 1; c <= 0x1F; ++c)
    if (c != L'\n' && c != L'\r') text.Remove(c);
  // The loop above spares line feeds and carriage returns, so text of several lines keeps them
  // unless the caller asks otherwise.
  if (line_breaks) {
    text.Remove(L'\n');
    text.Remove(L'\r');
  }
}

bool Is_Extent_Valid(const GcDbExtents& extents) {
  // A maximum below the minimum gives a negative difference and fails as well; z is not tested.
  return extents.maxPoint().x - extents.minPoint().x > 1e-5 && extents.maxPoint().y - extents.minPoint().y > 1e-5;
}
