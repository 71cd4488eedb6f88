// The resolution a PNG picture records (its pHYs chunk), so that other programs lay the sheet out at its size.
#pragma once

#include <string>

namespace gcad_plot {

// Writes the resolution into the PNG's bytes as pixels per metre, after its header chunk; a pHYs chunk already
// there is replaced. Bytes that are no PNG are left as they are.
void Record_Png_Resolution(std::string& png, double dpi);

}  // namespace gcad_plot
