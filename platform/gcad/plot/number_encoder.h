// Numbers written into plot files: fixed notation, never an exponent, never "-0".
#pragma once

#include <cmath>
#include <cstring>
#include <string>

namespace gcad_plot {

// At most `decimals` digits after the point, trailing zeros and a bare point dropped; a value that rounds to
// zero is "0"; a value that is not finite is written as "0" (the caller checks its inputs).
std::string Encode_Number(double value, int decimals);

// The same form appended to `out`, without a string of its own: for page content of many numbers. Values are
// rounded half away from zero; beyond 9e15 units of the last place they go the slow way.
void Append_Number(std::string& out, double value, int decimals);

// The same form written at `out`, which has room for kNumber_Room characters, and the end of what was written;
// null, with nothing written, for a value that goes the slow way (Append_Number takes it).
inline constexpr int kNumber_Room = 24;
[[nodiscard]] char* Write_Short_Number(char* out, double value, int decimals);
// The rounded units of the last place in which Write_Short_Number writes a value: values of equal units are
// written alike. False for a value that goes the slow way.
[[nodiscard]] bool Short_Number_Units(double value, int decimals, long long& units);

namespace number_detail {

// ".d", ".dd" or ".ddd" of each thousandth, its trailing zeros dropped: the fraction of nearly every number of a
// page's content.
struct Thousandth_Text {
  char text[4];
  int length;
};
struct Thousandths_Table {
  Thousandth_Text of[1000];
};
extern const Thousandths_Table kThousandths;
// "0" to "999" the same way, for the whole part of nearly every number of a page's content.
extern const Thousandths_Table kWholes;
extern const char kDigit_Pairs[201];
char* Write_Large_Whole(char* out, unsigned long long whole);

// A whole number's digits; most coordinates of a page are below 10,000 points.
inline char* Write_Whole(char* out, unsigned long long whole) {
  if (whole >= 10000) return Write_Large_Whole(out, whole);
  const auto w = static_cast<unsigned>(whole);
  if (w < 1000) {
    const Thousandth_Text& t = kWholes.of[w];
    std::memcpy(out, t.text, sizeof t.text);
    return out + t.length;
  }
  std::memcpy(out, kDigit_Pairs + 2 * (w / 100), 2);
  std::memcpy(out + 2, kDigit_Pairs + 2 * (w % 100), 2);
  return out + 4;
}

// A value scaled to units of the last place, rounded half away from zero; false beyond the fast way's 9e15.
inline bool Rounded_Units(double scaled, long long& units) {
  if (!(std::fabs(scaled) < 9e15)) return false;
  units = static_cast<long long>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
  return true;
}

// The sign of the units written and where the digits go, `magnitude` their value; "0" written and a magnitude of 0
// for a value that rounds to zero; null for one beyond the fast way.
inline char* Write_Sign(char* out, double scaled, unsigned long long& magnitude) {
  long long units = 0;
  if (!Rounded_Units(scaled, units)) return nullptr;
  if (units == 0) {
    *out = '0';
    magnitude = 0;
    return out + 1;
  }
  if (units < 0) *out++ = '-';
  magnitude = units < 0 ? 0ULL - static_cast<unsigned long long>(units) : static_cast<unsigned long long>(units);
  return out;
}

}  // namespace number_detail

// Write_Short_Number with three decimals, as page coordinates are written, its steps in the caller's code.
[[nodiscard]] inline char* Write_Short_Thousandths(char* out, double value) {
  unsigned long long magnitude = 0;
  out = number_detail::Write_Sign(out, value * 1e3, magnitude);
  if (out == nullptr || magnitude == 0) return out;
  const unsigned long long whole = magnitude / 1000;
  char* p = number_detail::Write_Whole(out, whole);
  const auto fraction = static_cast<unsigned>(magnitude - whole * 1000);
  if (fraction == 0) return p;
  const number_detail::Thousandth_Text& t = number_detail::kThousandths.of[fraction];
  std::memcpy(p, t.text, sizeof t.text);
  return p + t.length;
}

}  // namespace gcad_plot
