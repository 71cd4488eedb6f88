/*
 * Writes numbers as short fixed-notation text by two routes. The fast one scales a value to whole
 * units of its last decimal place, rounds it, and writes the digits from integers and ready-made
 * tables. Append_Number tries that route first and turns to Encode_Number, built on std::to_chars,
 * when Write_Short_Number returns null for a value too large or not finite.
 */
#include "gcad/plot/number_encoder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

namespace gcad_plot {

std::string Encode_Number(double value, int decimals) {
  decimals = std::clamp(decimals, 0, 9);
  if (!std::isfinite(value)) return "0";
  // The largest double has 309 digits before the point; with a sign, the point and nine decimals
  // that is 320 characters.
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return "0";
  std::string text(buffer, end);
  // Zeros are dropped only behind a point: "12.500" becomes "12.5" and "3.000" becomes "3", but
  // "100" keeps its zeros.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // A small negative value gets here as "-0": -0.0001 at three decimals is first "-0.000".
  if (text == "-0") text = "0";
  return text;
}

namespace number_detail {

const char kDigit_Pairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839404142434445464748495051525354"
    "555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";

char* Write_Large_Whole(char* out, unsigned long long whole) {
  return std::to_chars(out, out + kNumber_Room, whole).ptr;
}

namespace {

// Entry 50 becomes ".05" with length 3: dropping one zero leaves v = 5 and two digits, and the
// loop fills them from the right. Entry 0 stays empty, so callers deal with a zero fraction first.
constexpr Thousandths_Table Make_Thousandths() {
  Thousandths_Table table{};
  for (int f = 1; f < 1000; ++f) {
    int v = f, digits = 3;
    while (v % 10 == 0) {
      v /= 10;
      --digits;
    }
    Thousandth_Text& t = table.of[f];
    t.text[0] = '.';
    for (int i = digits; i >= 1; --i) {
      t.text[i] = static_cast<char>('0' + v % 10);
      v /= 10;
    }
    t.length = digits + 1;
  }
  return table;
}

}  // namespace

constinit const Thousandths_Table kThousandths = Make_Thousandths();

constinit const Thousandths_Table kWholes = [] {
  Thousandths_Table table{};
  for (int w = 0; w < 1000; ++w) {
    Thousandth_Text& t = table.of[w];
    t.length = w < 10 ? 1 : w < 100 ? 2 : 3;
    for (int i = t.length - 1, v = w; i >= 0; --i, v /= 10) t.text[i] = static_cast<char>('0' + v % 10);
  }
  return table;
}();

}  // namespace number_detail

namespace {

using number_detail::kThousandths;
using number_detail::Thousandth_Text;
using number_detail::Write_Whole;

// The digits of units of 10^-D: the whole part, then the fraction without its trailing zeros. D is fixed at
// compile time, so the splits are multiplications.
template <int D>
char* Write_Units(char* out, unsigned long long magnitude) {
  // With D = 3 a magnitude of 12050 splits into whole 12 and fraction 50, written "12.05".
  constexpr unsigned long long kPower = [] {
    unsigned long long p = 1;
    for (int i = 0; i < D; ++i) p *= 10;
    return p;
  }();
  const unsigned long long whole = magnitude / kPower;
  char* p = Write_Whole(out, whole);
  if constexpr (D > 0) {
    auto fraction = static_cast<unsigned>(magnitude - whole * kPower);
    if (fraction == 0) return p;
    if constexpr (D == 3) {
      const Thousandth_Text& t = kThousandths.of[fraction];
      // Copies all four bytes whatever the length; the returned end leaves out the surplus, but
      // the buffer must have room for it.
      std::memcpy(p, t.text, sizeof t.text);
      return p + t.length;
    }
    int digits = D;
    // Ends because a fraction of zero has already returned.
    while (fraction % 10 == 0) {
      fraction /= 10;
      --digits;
    }
    *p = '.';
    for (int i = digits; i >= 1; --i) {
      p[i] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    p += digits + 1;
  }
  return p;
}

template <int... D>
char* Write_Units(char* out, unsigned long long magnitude, int decimals, std::integer_sequence<int, D...>) {
  using Writer = char* (*)(char*, unsigned long long);
  // One writer for each D, indexed by decimals, which must already be clamped to 0 to 9.
  static constexpr Writer kWriters[] = {&Write_Units<D>...};
  return kWriters[decimals](out, magnitude);
}

constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

}  // namespace

bool Short_Number_Units(double value, int decimals, long long& units) {
  return number_detail::Rounded_Units(value * kScale[std::clamp(decimals, 0, 9)], units);
}

char* Write_Short_Number(char* out, double value, int decimals) {
  decimals = std::clamp(decimals, 0, 9);
  unsigned long long magnitude = 0;
  out = number_detail::Write_Sign(out, value * kScale[decimals], magnitude);
  // For a value that rounds to zero Write_Sign has already written the "0".
  if (out == nullptr || magnitude == 0) return out;
  return Write_Units(out, magnitude, decimals, std::make_integer_sequence<int, 10>());
}

void Append_Number(std::string& out, double value, int decimals) {
  char buffer[kNumber_Room];
  if (char* end = Write_Short_Number(buffer, value, decimals))
    out.append(buffer, end);
  else
    out += Encode_Number(value, decimals);
}

}  // namespace gcad_plot
