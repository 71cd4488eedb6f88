/*
 * Runs hp2xx or poppler on a plotted file, reads the PNG they write through cairo and reduces it
 * to a map of ink. Column, Row, X_Mm and Y_Mm convert between pixels and paper millimetres using
 * the picture's resolution, paper height and margins, so these must be set before a place is
 * looked up. Ink_Found goes through millimetres to compare two pictures, which may therefore
 * differ in resolution and margins. Pdf_Words takes no picture: it reads the words' boxes from
 * pdftotext.
 */
#include "support/page_picture.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>

#include "support/pdf_check.h"

namespace test_support {

namespace {

constexpr double kMmPerInch = 25.4;

// Wraps a path in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and opens it again: a'b becomes 'a'\''b'.
std::string Quoted(const std::string& path) {
  std::string quoted = "'";
  for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct Read_State {
  const std::string* bytes;
  std::size_t at = 0;
};

cairo_status_t Read_Bytes(void* closure, unsigned char* data, unsigned int length) {
  auto* state = static_cast<Read_State*>(closure);
  // cairo needs the full length it asks for, so a PNG cut short is an error rather than a partial
  // read.
  if (state->bytes->size() - state->at < length) return CAIRO_STATUS_READ_ERROR;
  std::copy_n(state->bytes->data() + state->at, length, data);
  state->at += length;
  return CAIRO_STATUS_SUCCESS;
}

// Takes the surface cairo read a PNG into.
bool Pixels_Of(cairo_surface_t* surface, int& width, int& height, std::vector<std::uint32_t>& pixels) {
  // cairo returns a surface object even when reading fails, so the status decides, and the surface
  // is destroyed either way. On failure the caller's width, height and pixels stay as they were.
  const bool read = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  if (read) {
    cairo_surface_flush(surface);
    width = cairo_image_surface_get_width(surface);
    height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    pixels.clear();
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
      // The stride is in bytes and may exceed the width's four bytes a pixel, so the row's start
      // is reckoned in bytes before the cast.
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      for (int x = 0; x < width; ++x) pixels.push_back(row[x] & 0xFFFFFFu);
    }
  }
  cairo_surface_destroy(surface);
  return read;
}

}  // namespace

bool Read_Png_Pixels(const std::string& path, int& width, int& height, std::vector<std::uint32_t>& pixels) {
  return Pixels_Of(cairo_image_surface_create_from_png(path.c_str()), width, height, pixels);
}

bool Decode_Png_Pixels(const std::string& png, int& width, int& height, std::vector<std::uint32_t>& pixels) {
  Read_State state{&png};
  return Pixels_Of(cairo_image_surface_create_from_png_stream(&Read_Bytes, &state), width, height, pixels);
}

// Anti-aliased edges count as ink once they are darker than light grey.
Page_Picture Read_Page_Picture(const std::string& png, int dpi, double paper_height_mm) {
  Page_Picture picture;
  picture.dpi = dpi;
  picture.paper_height_mm = paper_height_mm;
  std::vector<std::uint32_t> pixels;
  // With no readable PNG the ink stays empty, which is what Loaded reports.
  if (!Read_Png_Pixels(png, picture.width, picture.height, pixels)) return picture;
  picture.ink.reserve(pixels.size());
  // The three channels' sum is held against 600, a mean of 200: C0C0C0 gives 576 and is ink,
  // D0D0D0 gives 624 and is not.
  for (const std::uint32_t p : pixels)
    picture.ink.push_back((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF) < 3 * 200 ? 1 : 0);
  return picture;
}

// Looks through a square of 2 * reach + 1 pixels a side, nine pixels for a reach of 1. Places off
// the picture count as light, so edges need no care here.
bool Page_Picture::Dark_Near(int x, int y, int reach) const {
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx)
      if (Dark(x + dx, y + dy)) return true;
  return false;
}

int Page_Picture::Column(double x_mm) const {
  // floor rather than a bare cast: -0.5 must become -1, off the picture, and not column 0.
  return static_cast<int>(std::floor(x_mm * dpi / kMmPerInch + margin_left));
}

int Page_Picture::Row(double y_mm) const {
  // Paper is measured up from its lower edge and rows down from the top, hence the subtraction.
  return static_cast<int>(std::floor((paper_height_mm - y_mm) * dpi / kMmPerInch + margin_top));
}

// The half takes the pixel's centre, so that Column does not slip to a neighbour on the way back.
// At 254 dpi without margin, column 25 lies at 2.55 mm.
double Page_Picture::X_Mm(int column) const { return (column + 0.5 - margin_left) * kMmPerInch / dpi; }

double Page_Picture::Y_Mm(int row) const { return paper_height_mm - (row + 0.5 - margin_top) * kMmPerInch / dpi; }

Page_Picture Draw_Plt_With_Hp2xx(const std::string& plt, const std::string& png, int dpi, double paper_width_mm,
                                 double paper_height_mm) {
  const std::string said =
      Command_Output("hp2xx -t -m png -d " + std::to_string(dpi) + " -f " + Quoted(png) + " " + Quoted(plt) + " 2>&1");
  Page_Picture picture = Read_Page_Picture(png, dpi, paper_height_mm);
  picture.paper_width_mm = paper_width_mm;
  picture.said = said;
  // hp2xx widens the picture alike on both sides.
  picture.margin_left = (picture.width - paper_width_mm * dpi / kMmPerInch) / 2;
  // Half of what the picture has beyond the paper: 297 mm at 254 dpi takes 2970 pixels, so a
  // picture 2990 high has a margin of 10.
  picture.margin_top = (picture.height - paper_height_mm * dpi / kMmPerInch) / 2;
  return picture;
}

Page_Picture Draw_Pdf_With_Poppler(const std::string& pdf, const std::string& png_stem, int dpi) {
  const std::string info = Command_Output("pdfinfo -f 1 -l 1 " + Quoted(pdf) + " 2>&1");
  double width = 0, height = 0;
  const std::size_t size = info.find("size:");
  // Sizes are in points, 72 to the inch. When none is found both stay 0, and so does the paper's
  // size.
  if (size != std::string::npos) (void)std::sscanf(info.c_str() + size, "size: %lf x %lf", &width, &height);
  // -singlefile keeps the page number out of the name, so the picture is found at the stem plus
  // .png below.
  const std::string said = Command_Output("pdftoppm -f 1 -l 1 -singlefile -png -r " + std::to_string(dpi) + " " +
                                          Quoted(pdf) + " " + Quoted(png_stem) + " 2>&1");
  Page_Picture picture = Read_Page_Picture(png_stem + ".png", dpi, height * kMmPerInch / 72);
  picture.paper_width_mm = width * kMmPerInch / 72;
  picture.said = info + said;
  return picture;
}

// Counts one way only: ink that just the second picture has does not lower the share, so a full
// comparison asks again with the two exchanged.
double Ink_Found(const Page_Picture& from, const Page_Picture& in, int reach, Paper_Box box) {
  const bool whole = box.right <= box.left || box.top <= box.bottom;
  const int x0 = whole ? 0 : std::max(0, from.Column(box.left));
  const int x1 = whole ? from.width - 1 : std::min(from.width - 1, from.Column(box.right));
  // The box's top gives the smaller row, as rows run downward.
  const int y0 = whole ? 0 : std::max(0, from.Row(box.top));
  const int y1 = whole ? from.height - 1 : std::min(from.height - 1, from.Row(box.bottom));
  long ink = 0, found = 0;
  for (int y = y0; y <= y1; ++y) {
    const int row = in.Row(from.Y_Mm(y));
    for (int x = x0; x <= x1; ++x) {
      if (!from.Dark(x, y)) continue;
      ++ink;
      found += in.Dark_Near(in.Column(from.X_Mm(x)), row, reach) ? 1 : 0;
    }
  }
  return ink == 0 ? 0 : static_cast<double>(found) / static_cast<double>(ink);
}

std::vector<Pdf_Word> Pdf_Words(const std::string& pdf) {
  const std::string html = Command_Output("pdftotext -f 1 -l 1 -bbox -enc UTF-8 " + Quoted(pdf) + " -");
  std::smatch page;
  if (!std::regex_search(html, page, std::regex(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re"))) return {};
  // pdftotext measures down from the page's top, so yMax becomes the box's bottom: on a page 842
  // points high, a yMax of 742 gives 100 points, about 35.3 mm.
  const double mm = kMmPerInch / 72, page_top = std::stod(page[2]) * mm;
  const std::regex word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  std::vector<Pdf_Word> words;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    words.push_back({m[5],
                     {std::stod(m[1]) * mm, page_top - std::stod(m[4]) * mm, std::stod(m[3]) * mm,
                      page_top - std::stod(m[2]) * mm}});
  }
  return words;
}

}  // namespace test_support
