// Where a text's glyphs lie on paper, face by face, as every device draws them: the text metrics' own model
// (gcdb_text_faces) turned into paper millimetres.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gcad/db/gcdb_text_faces.h"
#include "gcad/plot/plot_device.h"

namespace gcad_plot {

// Glyphs of one installed face in a row. Glyph space is in ems of the face, x along the baseline, y up; on paper a
// glyph-space point (u, v) lies at (xx u + yx v + x0, xy u + yy v + y0) millimetres.
struct Placed_Run {
  int face = -1;  // gcdb_text::Face_Numbered
  double xx = 1, xy = 0, yx = 0, yy = 1, x0 = 0, y0 = 0;
  double em_mm = 1;                   // the em size on paper
  std::vector<std::uint32_t> glyphs;  // with the characters they show
  std::wstring text;
  std::vector<double> x;  // each glyph's start along the run, ems
  bool embolden = false;  // outlines drawn thicker by gcdb_text::kSyntheticBoldPerEm of an em
};
// The runs of a text; none for characters that no installed face can show.
std::vector<Placed_Run> Place_Text(const Text_Item& text);
// The same into runs kept by the caller, whose room a text after text reuses.
void Place_Text(const Text_Item& text, std::vector<Placed_Run>& placed);

// The glyphs' outlines on paper as figures to fill by the non-zero rule, arcs and curves flattened within
// tolerance_mm: for a device that draws texts as strokes of its own.
Path Text_Outlines(const Text_Item& text, double tolerance_mm);

// The cairo face of an installed face, kept for the process.
cairo_font_face_t* Cairo_Face(int face);

}  // namespace gcad_plot
