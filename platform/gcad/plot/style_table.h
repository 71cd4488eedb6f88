// Colour-dependent plot-style tables: what each drawing colour index plots as, and the lookup of an entity's pen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "gcad/plot/plot_device.h"

namespace gcad_plot {

struct Style_Pen {
  std::optional<std::uint32_t> colour;  // 0xRRGGBB; empty: the object's own colour
  int screening = 100;                  // percent of ink: 100 full, 0 white
  std::optional<double> lineweight_mm;  // empty: the object's own lineweight
};

struct Style_Table {
  std::wstring description;
  std::array<Style_Pen, 256> pens{};  // indexes 1..255; 0 unused

  Style_Pen& operator[](int index) { return pens[static_cast<std::size_t>(index)]; }
  const Style_Pen& operator[](int index) const { return pens[static_cast<std::size_t>(index)]; }
};

// An entity's look after layer and block inheritance were resolved.
struct Entity_Look {
  int colour_index = 7;                      // 1..255
  std::optional<std::uint32_t> true_colour;  // 0xRRGGBB when the entity has one
  double lineweight_mm = -1;                 // negative: the default lineweight
};

struct Look_Options {
  bool plot_styles = true;       // apply the table at all
  bool plot_lineweights = true;  // off: every line is the thinnest
  double default_lineweight_mm = 0.25;
};

// The pen an entity plots with. Without a table (or styles off) the object's colour and lineweight hold;
// index 7 and pure white plot black on the white page.
Pen Resolve_Pen(const Style_Table* table, const Entity_Look& look, const Look_Options& options);

// The tables the host ships and the plug-in's three templates.
Style_Table Object_Colour_Table();  // every pen plots as the object
Style_Table Monochrome_Table();     // every pen black
Style_Table Grayscale_Table();      // every pen the grey of its colour's brightness
Style_Table Blue_White_Table();     // every pen blue

}  // namespace gcad_plot
