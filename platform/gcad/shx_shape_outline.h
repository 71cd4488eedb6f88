// What a shape's definition bytes draw: the pen's strokes as figures of lines and arcs, in shape units from
// the shape's start point, by the codes of the compiled shape format (vectors of a length and one of 16
// directions; 0 end, 1 pen down, 2 pen up, 3 and 4 divide and multiply the scale, 5 and 6 push and pop the
// place, 7 a subshape, 8 and 9 displacements, 10 octant arcs, 11 fractional arcs, 12 and 13 bulge arcs, 14
// the next command for vertical text only).
#pragma once

#include <string>
#include <vector>

#include "gcad/shx_shape_file.h"

namespace gcad_host {

// A piece of a figure to (x, y) from where the last one ended: straight when bulge is 0, else an arc whose
// bulge is the tangent of a quarter of its angle (positive counter-clockwise).
struct Shx_Segment {
  double x = 0, y = 0, bulge = 0;
};
struct Shx_Figure {
  double x = 0, y = 0;  // where it starts
  std::vector<Shx_Segment> segments;
};
struct Shx_Outline {
  std::vector<Shx_Figure> figures;
  double end_x = 0, end_y = 0;  // where the pen stops
};

// Decodes the shape (its subshapes from the same file); false with what is wrong: a command whose bytes run
// past the definition, a subshape the file lacks or subshapes nested more than 16 deep, a place stack pushed
// past 16 or popped empty, a scale divided by 0.
[[nodiscard]] bool Shx_Shape_Outline(const Shx_Shape_File& file, const Shx_Shape& shape, bool vertical,
                                     Shx_Outline& outline, std::string& error);

}  // namespace gcad_host
