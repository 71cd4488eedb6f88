/*
 * Works out the pen an entity is plotted with from its own colour and lineweight, the options and
 * an optional style table, and builds the ready-made tables. A table pen overrides only the values
 * it has set, so a table left without overrides plots the entity's own look.
 */
#include "gcad/plot/style_table.h"

#include <algorithm>

#include "gcad/gccolor.h"

namespace gcad_plot {

namespace {

// Moves each channel towards white: at 50 a channel of 0 becomes 255 - 127 = 128, at 100 it is
// unchanged and at 0 it is 255.
std::uint32_t Screened(std::uint32_t colour, int screening) {
  const int s = std::clamp(screening, 0, 100);
  std::uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const int c = static_cast<int>(colour >> shift & 0xFF);
    out |= static_cast<std::uint32_t>(255 - (255 - c) * s / 100) << shift;
  }
  return out;
}

}  // namespace

Pen Resolve_Pen(const Style_Table* table, const Entity_Look& look, const Look_Options& options) {
  // An index outside 1 to 255 is plotted as 7.
  const int index = look.colour_index >= 1 && look.colour_index <= 255 ? look.colour_index : 7;
  std::uint32_t colour = look.true_colour ? *look.true_colour & 0xFFFFFF : gcad_host::Aci_Colour(index);
  double weight = look.lineweight_mm >= 0 ? look.lineweight_mm : options.default_lineweight_mm;
  if (table && options.plot_styles) {
    // A true colour takes the pen of the index nearest to it.
    const Style_Pen& pen = (*table)[look.true_colour ? gcad_host::Nearest_Aci(colour) : index];
    if (pen.colour) colour = *pen.colour & 0xFFFFFF;
    if (pen.lineweight_mm) weight = *pen.lineweight_mm;
    // White turns black before screening; screened as white it would stay white at any percentage.
    if (colour == 0xFFFFFF) colour = 0x000000;
    colour = Screened(colour, pen.screening);
  } else if (colour == 0xFFFFFF) {
    colour = 0x000000;
  }
  // Weight 0.0 is passed on when lineweights are switched off, whatever the entity or table says.
  return {colour, options.plot_lineweights ? weight : 0.0};
}

Style_Table Object_Colour_Table() {
  Style_Table t;
  t.description = L"Object colours and lineweights";
  return t;
}

Style_Table Monochrome_Table() {
  Style_Table t;
  t.description = L"Every colour plots black";
  for (int i = 1; i <= 255; ++i) t[i].colour = 0x000000;
  return t;
}

Style_Table Grayscale_Table() {
  Style_Table t;
  t.description = L"Every colour plots as the grey of its brightness";
  for (int i = 1; i <= 255; ++i) {
    // Index 7 is taken as black rather than by its palette colour, so it is not caught by the cap
    // below.
    const std::uint32_t c = i == 7 ? 0x000000 : gcad_host::Aci_Colour(i);
    // Integer weights for brightness that add up to 1000: pure red gives 255 * 299 / 1000 = 76,
    // while pure yellow gives 225 and is cut to 176.
    const std::uint32_t y = ((c >> 16 & 0xFF) * 299 + (c >> 8 & 0xFF) * 587 + (c & 0xFF) * 114) / 1000;
    // Light colours would vanish on white paper; they stay at least a mid grey.
    const std::uint32_t g = std::min<std::uint32_t>(y, 0xB0);
    t[i].colour = g << 16 | g << 8 | g;
  }
  return t;
}

Style_Table Blue_White_Table() {
  Style_Table t;
  t.description = L"Every colour plots blue on white";
  for (int i = 1; i <= 255; ++i) t[i].colour = 0x0000FF;
  return t;
}

}  // namespace gcad_plot
