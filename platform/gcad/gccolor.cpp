/*
 * Turns palette indexes into 0xRRGGBB colours and finds the closest index for a given colour. Both
 * lookups read one 256-entry table, filled from fixed colours, computed hues and greys on first
 * use and constant from then on.
 */
#include "gcad/gccolor.h"

#include <array>
#include <cmath>

namespace gcad_host {

namespace {

// Channels must lie in 0 to 1: nothing is clamped, and a larger value would spill into the
// neighbouring byte. Rounding is to nearest, so 0.5 gives 127.5 and then 128.
std::uint32_t Rgb(double r, double g, double b) {
  auto c = [](double v) { return static_cast<std::uint32_t>(std::lround(v * 255)); };
  return c(r) << 16 | c(g) << 8 | c(b);
}

// Indexes 10 to 249 run through 24 hues of 15 degrees; within a hue, five values from bright to dark, each
// at full and at half saturation. 250 to 255 are greys.
std::array<std::uint32_t, 256> Make_Palette() {
  std::array<std::uint32_t, 256> p{};
  const std::uint32_t fixed[10] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                                   0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0};
  for (int i = 0; i < 10; ++i) p[i] = fixed[i];
  const double values[5] = {1.0, 0.8, 0.6, 0.5, 0.3};
  for (int i = 10; i < 250; ++i) {
    // Integer division drops the last digit: index 35 gives 3 - 1 = 2 and so 30 degrees, value
    // values[2] = 0.6 and, being odd, half saturation.
    const double hue = (i / 10 - 1) * 15.0;
    const double v = values[(i % 10) / 2];
    const double s = i % 2 == 0 ? 1.0 : 0.5;
    const double h6 = hue / 60.0;
    const int sector = static_cast<int>(h6) % 6;
    const double f = h6 - std::floor(h6);
    const double lo = v * (1 - s), down = v * (1 - s * f), up = v * (1 - s * (1 - f));
    switch (sector) {
      case 0:
        p[i] = Rgb(v, up, lo);
        break;
      case 1:
        p[i] = Rgb(down, v, lo);
        break;
      case 2:
        p[i] = Rgb(lo, v, up);
        break;
      case 3:
        p[i] = Rgb(lo, down, v);
        break;
      case 4:
        p[i] = Rgb(up, lo, v);
        break;
      default:
        p[i] = Rgb(v, lo, down);
        break;
    }
  }
  const std::uint32_t greys[6] = {0x333333, 0x505050, 0x696969, 0x828282, 0xBEBEBE, 0xFFFFFF};
  for (int i = 0; i < 6; ++i) p[250 + i] = greys[i];
  return p;
}

const std::array<std::uint32_t, 256>& Palette() {
  // Built once, on the first call; the language makes this initialisation thread-safe.
  static const std::array<std::uint32_t, 256> palette = Make_Palette();
  return palette;
}

}  // namespace

// Index 0 and anything out of range give white.
std::uint32_t Aci_Colour(int index) { return index >= 1 && index <= 255 ? Palette()[index] : 0xFFFFFF; }

int Nearest_Aci(std::uint32_t colour) {
  int best = 7;
  long best_distance = -1;
  for (int i = 1; i <= 255; ++i) {
    const std::uint32_t c = Palette()[i];
    long d = 0;
    for (int shift : {16, 8, 0}) {
      const long delta = static_cast<long>(colour >> shift & 0xFF) - static_cast<long>(c >> shift & 0xFF);
      d += delta * delta;
    }
    // The strict comparison keeps the lowest index on a tie: 0xFFFFFF is at 7 and 255, and 7 is
    // returned.
    if (best_distance < 0 || d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return best;
}

}  // namespace gcad_host
