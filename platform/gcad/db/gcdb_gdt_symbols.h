// The geometric tolerance symbols of the host's GDT font: the character each of its letters stands for, and
// our own drawing of each in strokes, for a text font that lacks the character.
#pragma once

#include <vector>

#include "gcad/ge/gcge.h"

namespace gcdb_gdt {

// The character the GDT font's letter draws ("j" position, "r" concentricity, "n" diameter, ...); 0 for a
// character it does not use.
wchar_t Symbol_Of(wchar_t letter);

// A symbol in a box one unit on a side, the baseline at y = 0: lines, arcs (counter-clockwise from `start`
// by `sweep` radians) and for the circled modifiers the letter in the circle.
struct Strokes {
  std::vector<std::vector<GcGePoint2d>> lines;
  struct Arc {
    GcGePoint2d centre;
    double radius = 0, start = 0, sweep = 0;
  };
  std::vector<Arc> arcs;
  wchar_t letter = 0;
};
Strokes Strokes_Of(wchar_t symbol);

}  // namespace gcdb_gdt
