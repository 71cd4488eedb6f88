// The output type code the plug-in stores in its plot settings; the values are part of the saved records.
#pragma once

namespace gcad_plot {

enum class Output_Type : int {
  Pdf = 0,
  Dwf = 1,
  Jpg = 2,
  Png = 3,
  Plt = 4,
  Eps = 5,
  Dwg = 6,  // drawing extracts: written without a plot device
};

inline bool Is_Raster(Output_Type type) { return type == Output_Type::Jpg || type == Output_Type::Png; }

}  // namespace gcad_plot
