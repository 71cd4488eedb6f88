// Typesets a UTF-8 text file as an A4 PDF (a help document of a distribution): one line per line, a new page
// when a page is full. Lines starting with "# " are headings.
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s TEXT PDF\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  const double width = 595.0, height = 842.0, margin = 56.0, body = 10.5, heading = 15.0;
  const std::string part = std::string(argv[2]) + ".part";
  cairo_surface_t* surface = cairo_pdf_surface_create(part.c_str(), width, height);
  cairo_t* cr = cairo_create(surface);
  double y = margin;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const bool title = line.rfind("# ", 0) == 0;
    if (title) line.erase(0, 2);
    const double size = title ? heading : body;
    const double advance = size * (title ? 1.9 : 1.6);
    if (y + advance > height - margin) {
      cairo_show_page(cr);
      y = margin;
    }
    y += advance;
    cairo_select_font_face(cr, "WenQuanYi Micro Hei", CAIRO_FONT_SLANT_NORMAL,
                           title ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, margin, y);
    cairo_show_text(cr, line.c_str());
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  // Font caches let go, so leak checks see only the program's own memory.
  cairo_debug_reset_static_data();
  FcFini();
  // Whole or not at all.
  if (!ok || std::rename(part.c_str(), argv[2]) != 0) {
    std::remove(part.c_str());
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
