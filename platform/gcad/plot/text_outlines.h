// A plotted text laid out in the face the drivers draw it with, and its glyphs' outlines on paper, for formats
// that send texts as geometry or name the face and size themselves.
#pragma once

#include <string>

#include "gcad/plot/plot_device.h"

namespace gcad_plot {

// How a text runs in its face, as the PDF driver lays it out: one glyph a character at the face's own advances.
struct Text_Layout {
  std::string family;  // the installed family that draws the text (Family_For_Face)
  double em_mm = 0;    // the font size: the capital height over the face's capital height per em
  double across = 1;   // stretch along the baseline: the width factor, or what gives the run the drawing's width
};

// False with a reason when no face of the text's family can be read.
[[nodiscard]] bool Lay_Out_Text(const Text_Item& text, Text_Layout& layout, std::wstring& reason);

// The glyphs' outlines on paper, each contour a closed figure of lines no further than tolerance_mm from the
// face's curves; a blank text has none. False with a reason when no face of the text's family can be read.
[[nodiscard]] bool Text_Outlines(const Text_Item& text, double tolerance_mm, Path& outlines, std::wstring& reason);

}  // namespace gcad_plot
