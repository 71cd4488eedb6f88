/*
 * Draws strokes, fills, texts and images on a cairo surface that a derived driver creates and
 * hands over. Start_Drawing has to come first, as it makes the context the drawing methods use;
 * from then on coordinates are paper millimetres with y upwards. After each drawn item a cairo
 * failure is turned into the device's error. Finish_Surface completes the output, and the
 * destructor frees what is left.
 */
#include "gcad/plot/cairo_device.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gcad/plot/font_faces.h"
#include "win/unicode.h"

namespace gcad_plot {

namespace {

double Channel(std::uint32_t colour, int shift) { return ((colour >> shift) & 0xFF) / 255.0; }

}  // namespace

// The closure has to be a std::string that outlives the surface's last write; cairo may deliver
// the output in several pieces, which are joined in order.
cairo_status_t Cairo_Device::Append_To_Stream(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

Cairo_Device::~Cairo_Device() {
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
}

void Cairo_Device::Start_Drawing(cairo_surface_t* surface, double units_per_mm, double height_units,
                                 double thinnest_mm) {
  // The device takes over the caller's reference to the surface and gives it up in its destructor.
  surface_ = surface;
  cr_ = cairo_create(surface);
  units_per_mm_ = units_per_mm;
  thinnest_mm_ = thinnest_mm;
  Map_Page(height_units);
  Check(L"the page");
}

void Cairo_Device::Map_Page(double height_units) {
  // Starting from the identity keeps a second page's mapping from stacking on the first. Cairo's y
  // grows downwards, so the origin moves to the bottom edge and y is flipped: at 2 units per mm on
  // a page 594 units tall, y = 10 mm lands at 594 - 20 = 574.
  cairo_identity_matrix(cr_);
  cairo_translate(cr_, 0, height_units);
  cairo_scale(cr_, units_per_mm_, -units_per_mm_);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  Use_Pen();
}

void Cairo_Device::Check(const wchar_t* what) {
  // A cairo context keeps its first error, so one check after a group of calls catches a failure
  // in any of them.
  const cairo_status_t s = cr_ ? cairo_status(cr_) : cairo_surface_status(surface_);
  if (s != CAIRO_STATUS_SUCCESS)
    Fail(Plot_Error::Render_Failed, std::wstring(what) + L": " + win::Utf8_To_Wide(cairo_status_to_string(s)));
}

Status Cairo_Device::Finish_Surface() {
  cairo_status_t s = CAIRO_STATUS_SUCCESS;
  if (cr_) {
    // The context's status has to be read before the context is destroyed.
    s = cairo_status(cr_);
    cairo_destroy(cr_);
    cr_ = nullptr;
  }
  if (surface_) {
    // Finishing can still write output and fail; that error is reported only when the context had
    // none before.
    cairo_surface_finish(surface_);
    if (s == CAIRO_STATUS_SUCCESS) s = cairo_surface_status(surface_);
  }
  if (s != CAIRO_STATUS_SUCCESS)
    return Status(Plot_Error::Render_Failed, L"rendering failed: " + win::Utf8_To_Wide(cairo_status_to_string(s)));
  return Status::Ok();
}

void Cairo_Device::Use_Pen() {
  const Pen& pen = Current_Pen();
  cairo_set_source_rgb(cr_, Channel(pen.colour, 16), Channel(pen.colour, 8), Channel(pen.colour, 0));
  // The width is in millimetres, since the page mapping scales it: with a thinnest line of 0.1, a
  // pen of 0.05 draws 0.1 wide.
  cairo_set_line_width(cr_, std::max(pen.lineweight_mm, thinnest_mm_));
}

void Cairo_Device::Do_Set_Pen(const Pen&) { Use_Pen(); }

void Cairo_Device::Trace(const Path& path) {
  cairo_new_path(cr_);
  for (const Path_Step& s : path.Steps()) {
    switch (s.kind) {
      case Path_Step::Kind::Move:
        cairo_move_to(cr_, s.to.x, s.to.y);
        break;
      case Path_Step::Kind::Line:
        cairo_line_to(cr_, s.to.x, s.to.y);
        break;
      case Path_Step::Kind::Close:
        cairo_close_path(cr_);
        break;
      case Path_Step::Kind::Arc: {
        const double r = std::fabs(s.radius);
        // cairo_arc raises an end angle below the start by whole turns, so a sweep of -90 degrees
        // would be drawn as +270; negative sweeps need the other call.
        if (s.sweep >= 0)
          cairo_arc(cr_, s.centre.x, s.centre.y, r, s.start_angle, s.start_angle + s.sweep);
        else
          cairo_arc_negative(cr_, s.centre.x, s.centre.y, r, s.start_angle, s.start_angle + s.sweep);
        break;
      }
    }
  }
}

void Cairo_Device::Do_Stroke(const Path& path) {
  Trace(path);
  cairo_stroke(cr_);
  Check(L"a path");
}

void Cairo_Device::Do_Fill(const Path& path, Fill_Rule rule) {
  Trace(path);
  cairo_set_fill_rule(cr_, rule == Fill_Rule::Even_Odd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  cairo_fill(cr_);
  Check(L"a fill");
}

void Cairo_Device::Do_Text(const Text_Item& text) {
  const std::vector<Placed_Run> runs = Place_Text(text);
  if (runs.empty()) return;
  cairo_save(cr_);
  // The glyphs' outlines as the faces hold them: no hinting bends them or their advances to the pixels.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);
  cairo_matrix_t page;
  cairo_get_matrix(cr_, &page);
  std::vector<cairo_glyph_t> glyphs;
  for (const Placed_Run& run : runs) {
    // Each run's matrix is relative to the page, so the previous run's transform has to be undone
    // first.
    cairo_set_matrix(cr_, &page);
    // Glyph space runs y downwards.
    cairo_matrix_t m;
    cairo_matrix_init(&m, run.xx, run.xy, -run.yx, -run.yy, run.x0, run.y0);
    cairo_transform(cr_, &m);
    cairo_set_font_face(cr_, Cairo_Face(run.face));
    // Size 1 suffices because the run's matrix already carries the em size and stretch.
    cairo_set_font_size(cr_, 1);
    glyphs.clear();
    for (std::size_t i = 0; i < run.glyphs.size(); ++i) glyphs.push_back({run.glyphs[i], run.x[i], 0});
    if (run.embolden) {
      cairo_glyph_path(cr_, glyphs.data(), static_cast<int>(glyphs.size()));
      cairo_fill_preserve(cr_);
      // The path stays where it was built when the matrix changes; back in page space the bold
      // outline gets an even width in millimetres, free of the run's stretch and slant.
      cairo_set_matrix(cr_, &page);
      cairo_set_line_width(cr_, run.em_mm * gcdb_text::kSyntheticBoldPerEm);
      cairo_stroke(cr_);
    } else {
      cairo_show_glyphs(cr_, glyphs.data(), static_cast<int>(glyphs.size()));
    }
  }
  cairo_restore(cr_);
  Check(L"a text");
}

void Cairo_Device::Do_Image(const Image_Item& image) {
  cairo_surface_t* pixels = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
  if (cairo_surface_status(pixels) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(pixels);
    return Fail(Plot_Error::Render_Failed, L"no memory for an image");
  }
  cairo_surface_flush(pixels);
  unsigned char* data = cairo_image_surface_get_data(pixels);
  const int stride = cairo_image_surface_get_stride(pixels);
  for (int row = 0; row < image.height; ++row) {
    // Rows are stepped by cairo's stride in bytes, which may be more than width * 4.
    auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
    for (int col = 0; col < image.width; ++col) {
      const std::uint32_t p = image.argb[static_cast<std::size_t>(row) * image.width + col];
      const std::uint32_t a = p >> 24;
      // Cairo's ARGB32 wants colours premultiplied by alpha; adding 127 rounds to nearest: c =
      // 100, a = 128 gives 12927 / 255 = 50.
      auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      out[col] = a << 24 | pre(p >> 16 & 0xFF) << 16 | pre(p >> 8 & 0xFF) << 8 | pre(p & 0xFF);
    }
  }
  cairo_surface_mark_dirty(pixels);
  // Pixel (0, 0) is the top-left corner: image space runs y downwards from origin + up.
  cairo_matrix_t m;
  // The opposite corner, (width, height), lands at origin + across, so the whole picture fills the
  // parallelogram the two vectors span.
  cairo_matrix_init(&m, image.across.x / image.width, image.across.y / image.width, -image.up.x / image.height,
                    -image.up.y / image.height, image.origin.x + image.up.x, image.origin.y + image.up.y);
  cairo_save(cr_);
  cairo_transform(cr_, &m);
  cairo_set_source_surface(cr_, pixels, 0, 0);
  // A picture's pixels plot as sharp squares, as the drawing shows them, not blended into their neighbours.
  cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr_, 0, 0, image.width, image.height);
  cairo_fill(cr_);
  cairo_restore(cr_);
  cairo_surface_destroy(pixels);
  Check(L"an image");
}

}  // namespace gcad_plot
