// Linetype patterns on paper: a stroke cut into the dashes and dots of its linetype.
#pragma once

#include <cstdint>
#include <vector>

#include "gcad/plot/host/paper_clip.h"

namespace gcad_plot {

// Elements in paper millimetres, as a linetype lists them: a dash (> 0), a gap (< 0), a dot (0).
struct Dash_Pattern {
  std::vector<double> elements;
  // Per element: whether it carries a text or a shape (a complex linetype's); empty when none does.
  std::vector<bool> marked = {};
  double Length() const;
  // True when the stroke is drawn whole: no elements, no gap, or a pattern too short to tell from a line.
  bool Solid() const;
};

// A pattern on paper shorter than this draws as a solid line: its dashes would run into each other.
constexpr double kShortestPatternMm = 0.1;
// A path that would need more pieces than this draws solid rather than cost the sheet its time.
constexpr std::uint64_t kMostDashesPerPath = 200'000;

// Where a marked element ends along a path (the host places its text or shape there), and the path's
// direction at that point (radians on paper).
struct Dash_Mark {
  std::size_t element = 0;
  Paper_Point at;
  double angle = 0;
};

// The pieces of the path's dashes that may show inside the rectangle. The pattern starts afresh at each figure
// and runs on through its vertices and arcs. Dots come back as figures of zero length (a round cap draws them).
// Returns the path itself when the pattern is solid or would need too many pieces. The marked elements that end
// near the rectangle are added to `marks` when it is given.
Path Dash_Path(const Path& path, const Dash_Pattern& pattern, const Clip_Rect& clip,
               std::vector<Dash_Mark>* marks = nullptr);

}  // namespace gcad_plot
