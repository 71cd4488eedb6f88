// A plotted page as another program draws it (hp2xx from a PLT file, poppler from a PDF), its ink placed in paper
// millimetres, so that two programs' pictures of one sheet can be laid on each other; and where a PDF's words are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// A box on paper, millimetres from the page's lower-left corner.
struct Paper_Box {
  double left = 0, bottom = 0, right = 0, top = 0;
};

struct Page_Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> ink;  // row by row from the top: 1 where the pixel is darker than light grey
  double dpi = 0;
  double paper_width_mm = 0, paper_height_mm = 0;
  // Pixels the picture holds left of the paper and above it (hp2xx widens its picture by its widest pen).
  double margin_left = 0, margin_top = 0;
  std::string said;  // what the drawing program printed

  bool Loaded() const { return !ink.empty(); }
  bool Dark(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && ink[static_cast<std::size_t>(y) * width + x] != 0;
  }
  bool Dark_Near(int x, int y, int reach) const;
  int Column(double x_mm) const;
  int Row(double y_mm) const;
  double X_Mm(int column) const;
  double Y_Mm(int row) const;
  bool Dark_At(double x_mm, double y_mm) const { return Dark(Column(x_mm), Row(y_mm)); }
};

// A PNG's pixels as 0xRRGGBB, row by row from the top; false when the file is no PNG.
bool Read_Png_Pixels(const std::string& path, int& width, int& height, std::vector<std::uint32_t>& pixels);
// The same from a PNG's bytes.
bool Decode_Png_Pixels(const std::string& png, int& width, int& height, std::vector<std::uint32_t>& pixels);

// A PNG's ink (pixels darker than light grey) as a picture at the given resolution of paper of the given height
// whose top-left corner is the picture's.
Page_Picture Read_Page_Picture(const std::string& png, int dpi, double paper_height_mm);

// hp2xx's picture of a PLT file at its true size on paper of the given size (the picture is written to png).
Page_Picture Draw_Plt_With_Hp2xx(const std::string& plt, const std::string& png, int dpi, double paper_width_mm,
                                 double paper_height_mm);
// poppler's picture of a PDF's first page (written to png_stem.png), its paper the page's.
Page_Picture Draw_Pdf_With_Poppler(const std::string& pdf, const std::string& png_stem, int dpi);

// Of the ink `from` has inside the box (the whole page when the box is empty), the share that `in` has within
// `reach` of its pixels at the same place on paper; 0 when `from` has no ink there.
double Ink_Found(const Page_Picture& from, const Page_Picture& in, int reach, Paper_Box box = {});

struct Pdf_Word {
  std::string text;  // UTF-8
  Paper_Box box;
};
// The words poppler finds on a PDF's first page, with their boxes.
std::vector<Pdf_Word> Pdf_Words(const std::string& pdf);

}  // namespace test_support
