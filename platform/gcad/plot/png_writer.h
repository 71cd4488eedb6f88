// PNG files of the raster driver's pages, written for what a sheet is: mostly runs of its background. The
// library's defaults (every row filter tried, level 6) cost 65 times the PDF of the same sheets.
#pragma once

#include <cairo.h>

#include <string>

namespace gcad_plot {

// How a sheet's rows are filtered before compression; one filter for the whole sheet.
enum class Png_Filter : unsigned char { None = 0, Sub = 1, Up = 2 };

// The filter that leaves the fewest pixels not repeating the one before them in a sample of the surface's rows
// (the compressor codes a run of them as one match), the smaller differences on a tie.
Png_Filter Choose_Png_Filter(cairo_surface_t* surface);

// The RGB24 surface as a PNG file recording `dpi` as its resolution; false for another format or when it cannot
// be encoded.
[[nodiscard]] bool Encode_Png(cairo_surface_t* surface, double dpi, std::string& bytes);

}  // namespace gcad_plot
