// Pattern hatches as lines: the families of parallel dashed lines of a pattern, cut to the hatch's loops.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "gcad/ge/gcge.h"

namespace gcdb_hatch {

// One family of a pattern in the hatch's plane, as a drawing file holds it (pattern angle and scale applied):
// lines at `angle` through base + k offset for every whole k, dashed from the base point on.
struct Pattern_Line {
  double angle = 0;  // radians
  GcGePoint2d base;
  GcGeVector2d offset;
  std::vector<double> dashes;  // dash (> 0), gap (< 0), dot (0); empty: a solid line
};

// Which areas between nested loops are hatched: alternate areas, only the outermost area, or all of it.
enum class Island_Style { Normal = 0, Outer = 1, Ignore = 2 };

using Segment = std::pair<GcGePoint2d, GcGePoint2d>;

// The pieces of the pattern's lines inside the loops (plane coordinates) as the island style has it. Dots are
// segments of no length. False, with nothing added, when the pattern would need more than `most` pieces.
bool Pattern_Segments(const std::vector<std::vector<GcGePoint2d>>& loops, Island_Style style,
                      const std::vector<Pattern_Line>& lines, std::size_t most, std::vector<Segment>& out);

}  // namespace gcdb_hatch
