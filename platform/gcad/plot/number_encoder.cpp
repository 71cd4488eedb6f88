#include "gcad/plot/number_encoder.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace gcad_plot {

std::string Encode_Number(double value, int decimals) {
  decimals = std::clamp(decimals, 0, 9);
  if (!std::isfinite(value)) return "0";
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return "0";
  std::string text(buffer, end);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}

void Append_Number(std::string& out, double value, int decimals) {
  static constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  static constexpr unsigned long long kPower[] = {1,      10,      100,      1000,      10000,
                                                  100000, 1000000, 10000000, 100000000, 1000000000};
  decimals = std::clamp(decimals, 0, 9);
  const double scaled = value * kScale[decimals];
  if (!(std::fabs(scaled) < 9e15)) {
    out += Encode_Number(value, decimals);
    return;
  }
  const double rounded = scaled < 0 ? scaled - 0.5 : scaled + 0.5;
  const long long units = static_cast<long long>(rounded);
  if (units == 0) {
    out += '0';
    return;
  }
  char buffer[32];
  char* p = buffer;
  if (units < 0) *p++ = '-';
  const unsigned long long magnitude =
      units < 0 ? 0ULL - static_cast<unsigned long long>(units) : static_cast<unsigned long long>(units);
  p = std::to_chars(p, buffer + sizeof buffer, magnitude / kPower[decimals]).ptr;
  unsigned long long fraction = magnitude % kPower[decimals];
  if (fraction != 0) {
    int digits = decimals;
    while (fraction % 10 == 0) {
      fraction /= 10;
      --digits;
    }
    *p++ = '.';
    for (int i = digits - 1; i >= 0; --i) {
      p[i] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    p += digits;
  }
  out.append(buffer, p);
}

}  // namespace gcad_plot
