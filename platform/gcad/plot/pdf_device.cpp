// The PDF driver: cairo renders, the page dictionaries are rewritten into the host's form, the file is written.
#include <cairo-pdf.h>

#include "gcad/plot/cairo_device.h"
#include "gcad/plot/device_registry.h"
#include "gcad/plot/pdf_pages.h"
#include "gcad/plot/whole_file.h"

namespace gcad_plot {

namespace {

constexpr double kPointsPerMm = 72 / 25.4;

class Pdf_Device final : public Cairo_Device {
 public:
  explicit Pdf_Device(const Device_Options& options) : path_(options.path) {}

 private:
  void Do_Begin_Page(const Page& page) override {
    const double w = page.Width_Mm() * kPointsPerMm, h = page.Height_Mm() * kPointsPerMm;
    if (!Surface()) {
      Start_Drawing(cairo_pdf_surface_create_for_stream(&Append_To_Stream, &Stream_Bytes(), w, h), kPointsPerMm, h,
                    25.4 / 600);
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
