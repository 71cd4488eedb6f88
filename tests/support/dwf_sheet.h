// A DWF sheet as the test's own reader of the published opcodes (dwf_reader.py) finds it: its paper, how many
// lines, polylines and fills it holds, its texts, and pictures of its line work and of its fills.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct Dwf_Text {
  double x_mm = 0, y_mm = 0;  // the baseline's start on paper
  std::string font;
  double height_mm = 0;  // the font's height
  double rotation_degrees = 0;
  double width_scale = 1;
  std::uint32_t colour = 0;  // 0xRRGGBB
  std::string text;          // UTF-8
};

struct Dwf_Sheet {
  bool read = false;
  std::string said;  // what the reader printed on its error output
  std::string version;
  double paper_width_mm = 0, paper_height_mm = 0;
  int lines = 0, polylines = 0, contour_sets = 0;
  std::vector<Dwf_Text> texts;
};

// Reads a DWF file; with a resolution, draws its line work into lines_png and its fills into fills_png.
Dwf_Sheet Read_Dwf(const std::string& dwf, int dpi = 0, const std::string& lines_png = "",
                   const std::string& fills_png = "");

// The DWF's lines, fills and texts where poppler finds ink and words in the PDF of the same sheet, both drawn at
// `dpi` into `folder`: the paper is the PDF page's; 99 % of the line work's and of the fills' ink lies on the PDF's
// ink (within a pixel), and 99 % of the PDF's ink outside its words lies within two pixels of them; the texts hold
// the PDF's words, each text starting in the box of its first word (grown by a millimetre).
::testing::AssertionResult Dwf_Matches_Pdf(const Dwf_Sheet& sheet, const std::string& lines_png,
                                           const std::string& fills_png, const std::string& pdf,
                                           const std::string& folder, int dpi);

}  // namespace test_support
