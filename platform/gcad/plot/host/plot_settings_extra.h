// Plot settings a layout needs that the database's record does not hold yet: origin, margins, scale type.
#pragma once

class GcDbPlotSettings;

namespace gcad_plot {

struct Plot_Settings_Extra {
  double origin_x = 0, origin_y = 0;                      // mm from the printable area's lower-left corner
  double left = 0, bottom = 0, right = 0, top = 0;        // unprintable edges of the media, mm
  bool use_standard_scale = true;                         // scale to fit when set
  int std_scale_type = 0;                                 // 0 scale to fit
  bool plot_transparency = false;
};

// Kept beside the database, keyed by the settings object's slot (which outlives the object); a settings object never set reads as defaults.
Plot_Settings_Extra& Extra_Of(const GcDbPlotSettings* settings);
// Drops the entry of an object that goes away.
void Forget_Extra(const GcDbPlotSettings* settings);

}  // namespace gcad_plot
