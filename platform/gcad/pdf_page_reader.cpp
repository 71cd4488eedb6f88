/*
 * Measures PDF pages and renders parts of them to pixels with poppler and cairo, offered to the
 * host as a table of two functions. Both go through Open_Page, which reads the file and loads the
 * requested page anew on each call, so nothing is cached between calls. Failures return false with
 * an error text.
 */
#include "gcad/pdf_page_reader.h"

#include <cairo.h>
#include <poppler.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

namespace gcad_host {
namespace {

// Lets unique_ptr give back GObject references, so early returns release the document and page.
struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using Document = std::unique_ptr<PopplerDocument, Unref>;
using Page = std::unique_ptr<PopplerPage, Unref>;

// The document read whole from the file and its page, or false with why.
bool Open_Page(const std::string& path, int number, Document& document, Page& page, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot be opened";
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // GBytes takes a copy of the data and the document keeps its own reference to it, so both the
  // string and this reference may go before the page is used.
  GBytes* data = g_bytes_new(bytes.data(), bytes.size());
  GError* failure = nullptr;
  document.reset(poppler_document_new_from_bytes(data, nullptr, &failure));
  g_bytes_unref(data);
  if (!document) {
    // The message is copied before the GError that owns it is freed.
    error = failure != nullptr && failure->message != nullptr ? failure->message : "is not a PDF file";
    if (failure != nullptr) g_error_free(failure);
    return false;
  }
  if (number < 1 || number > poppler_document_get_n_pages(document.get())) {
    error = "has no page " + std::to_string(number);
    return false;
  }
  // Callers count pages from 1 and poppler from 0, so page 3 is index 2.
  page.reset(poppler_document_get_page(document.get(), number - 1));
  if (!page) {
    error = "has no page " + std::to_string(number);
    return false;
  }
  return true;
}

bool Page_Size(const std::string& path, int number, double& width_pt, double& height_pt, std::string& error) {
  Document document;
  Page page;
  if (!Open_Page(path, number, document, page, error)) return false;
  // Sizes are in points, 1/72 inch, and are written to the outputs even when the check below
  // fails.
  poppler_page_get_size(page.get(), &width_pt, &height_pt);
  if (width_pt > 0 && height_pt > 0) return true;
  error = "has a page without size";
  return false;
}

// The part is given as fractions of the page, s from the left and t from the bottom. The pixels
// come out row by row from the top, and the caller's vector is left alone on failure.
bool Render_Page(const std::string& path, int number, double s0, double t0, double s1, double t1, int width, int height,
                 std::vector<std::uint32_t>& argb, std::string& error) {
  Document document;
  Page page;
  if (!Open_Page(path, number, document, page, error)) return false;
  double w = 0, h = 0;
  poppler_page_get_size(page.get(), &w, &h);
  // The negated comparisons also refuse NaN, which would pass a test such as w <= 0.
  if (!(w > 0) || !(h > 0) || width <= 0 || height <= 0 || !(s1 > s0) || !(t1 > t0)) {
    error = "has nothing to show there";
    return false;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  // The part's top-left corner at the pixels' origin; page space runs down from its top.
  cairo_scale(cr, width / ((s1 - s0) * w), height / ((t1 - t0) * h));
  cairo_translate(cr, -s0 * w, -(1 - t1) * h);
  poppler_page_render_for_printing(page.get(), cr);
  cairo_destroy(cr);
  // Pending drawing must reach the pixel memory before it is read directly.
  cairo_surface_flush(surface);
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    argb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Rows are found by the stride in bytes, which may be larger than four times the width.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      for (int x = 0; x < width; ++x) {
        // cairo keeps colours premultiplied by alpha; a picture's are not.
        const std::uint32_t p = row[x], a = p >> 24;
        // Fully transparent pixels keep the 0 from assign, which also avoids a division by zero.
        if (a == 0) continue;
        // Adding a / 2 rounds to nearest: a stored 64 at alpha 128 gives (16320 + 64) / 128 = 128.
        // The cap keeps a channel from spilling into its neighbour.
        auto channel = [&](int shift) { return std::min<std::uint32_t>(255, ((p >> shift & 0xFF) * 255 + a / 2) / a); };
        argb[static_cast<std::size_t>(y) * width + x] = a << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
      }
    }
  } else {
    error = "could not be rendered";
  }
  // The pixel data belongs to the surface, so it is destroyed after the copy, on success and
  // failure alike.
  cairo_surface_destroy(surface);
  return ok;
}

const Pdf_Page_Reader kReader{Page_Size, Render_Page};

}  // namespace
}  // namespace gcad_host

// The table is a constant that lives as long as the module, so the caller does not free it.
extern "C" const gcad_host::Pdf_Page_Reader* gcad_pdf_page_reader() { return &gcad_host::kReader; }
