// The host palette: the 255 indexed colours of drawings as RGB, and the nearest index of an RGB colour.
#pragma once

#include <cstdint>

namespace gcad_host {

// 0xRRGGBB of index 1..255; index 7 is white (it plots black on white paper, which the style lookup decides).
std::uint32_t Aci_Colour(int index);
int Nearest_Aci(std::uint32_t colour);

}  // namespace gcad_host

// The palette colour of an index as the host's ADS call gives it: 0xRRGGBB.
inline std::uint32_t gcedGetRGB(int colorIndex) { return gcad_host::Aci_Colour(colorIndex); }
