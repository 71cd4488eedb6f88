// The PDF driver: cairo renders, the page dictionaries are rewritten into the host's form, the file is written.
#include <cairo-pdf.h>

#include <cstdlib>

#include "gcad/plot/cairo_device.h"
#include "gcad/plot/device_registry.h"
#include "gcad/plot/pdf_pages.h"
#include "gcad/plot/whole_file.h"

namespace gcad_plot {

namespace {

constexpr double kPointsPerMm = 72 / 25.4;

// cairo deflates each page's content at zlib's default level and has no switch for it but its debug variable,
// read when a surface is made. The pages are rewritten by qpdf anyway, which then compresses each stream once
// at the fastest level (Normalise_Pdf_Pages): the same content in a tenth more bytes, a page in about half the
// time.
cairo_surface_t* Make_Surface(cairo_write_func_t write, std::string& bytes, double w, double h) {
  const char* kVariable = "CAIRO_DEBUG_PDF";
  const bool set = std::getenv(kVariable) == nullptr && ::setenv(kVariable, "1", 0) == 0;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(write, &bytes, w, h);
  if (set) ::unsetenv(kVariable);
  return surface;
}

class Pdf_Device final : public Cairo_Device {
 public:
  explicit Pdf_Device(const Device_Options& options) : path_(options.path) {}

 private:
  void Do_Begin_Page(const Page& page) override {
    const double w = page.Width_Mm() * kPointsPerMm, h = page.Height_Mm() * kPointsPerMm;
    if (!Surface()) {
      Start_Drawing(Make_Surface(&Append_To_Stream, Stream_Bytes(), w, h), kPointsPerMm, h, 25.4 / 600);
      return;
    }
    cairo_pdf_surface_set_size(Surface(), w, h);
    Map_Page(h);
    Check(L"a page");
  }
  void Do_End_Page() override {
    cairo_show_page(Context());
    Check(L"a page");
  }
  Status Do_Finish() override {
    Status s = Finish_Surface();
    if (!s.ok()) return s;
    s = Normalise_Pdf_Pages(Stream_Bytes());
    if (!s.ok()) return s;
    return Write_Whole_File(path_, Stream_Bytes());
  }

  std::string path_;
};

}  // namespace

std::unique_ptr<Device> Make_Pdf_Device(const Device_Options& options) { return std::make_unique<Pdf_Device>(options); }

}  // namespace gcad_plot
