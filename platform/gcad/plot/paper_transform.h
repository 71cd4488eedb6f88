// Where a window of the drawing lands on paper: scale or fit, centring or offset, and the plot rotation.
#pragma once

#include <string_view>

#include "gcad/plot/plot_device.h"
#include "gcad/plot/plot_status.h"

namespace gcad_plot {

enum class Plot_Rotation : int { R0 = 0, R90 = 90, R180 = 180, R270 = 270 };  // counter-clockwise on paper

struct Paper_Request {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;                        // two opposite corners of the window, drawing units
  double paper_width_mm = 0, paper_height_mm = 0;               // the page as it comes out
  double left_mm = 0, bottom_mm = 0, right_mm = 0, top_mm = 0;  // unprintable edges
  bool fit = true;                                              // scale to fit the printable area
  double mm_per_unit = 1;                                       // the scale when not fitting
  bool centred = true;                                          // centre in the printable area; else use the offset
  Paper_Point offset;                                           // mm from the printable area's lower-left corner
  Plot_Rotation rotation = Plot_Rotation::R0;
};

// paper = (a x + c y + e, b x + d y + f), in mm from the page's lower-left corner.
struct Paper_Transform {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  double mm_per_unit = 1;
  double clip_x1 = 0, clip_y1 = 0, clip_x2 = 0, clip_y2 = 0;  // the printable area

  Paper_Point Apply(double x, double y) const { return {a * x + c * y + e, b * x + d * y + f}; }
};

// Fails for a window with no extent to fit, a scale that is not positive, or edges that leave no area.
Status Window_To_Paper(const Paper_Request& request, Paper_Transform& out);

// A plot scale answer: "F" or "Fit" (fit, true), "1:100", "1=100", "2:1" (paper mm = drawing units), or a
// plain number of mm per unit. False when the text is none of these.
bool Parse_Plot_Scale(std::wstring_view text, bool& fit, double& mm_per_unit);

}  // namespace gcad_plot
