// The EPS driver: one page of Encapsulated PostScript rendered by cairo.
#include <cairo-ps.h>

#include "gcad/plot/cairo_device.h"
#include "gcad/plot/device_registry.h"
#include "gcad/plot/whole_file.h"

namespace gcad_plot {

namespace {

constexpr double kPointsPerMm = 72 / 25.4;

class Eps_Device final : public Cairo_Device {
 public:
  explicit Eps_Device(const Device_Options& options) : path_(options.path) {}
  double Picture_Dpi() const override { return kVector_Picture_Dpi; }

 private:
  void Do_Begin_Page(const Page& page) override {
    if (Surface()) return Fail(Plot_Error::Unsupported, L"an EPS file holds one page");
    const double w = page.Width_Mm() * kPointsPerMm, h = page.Height_Mm() * kPointsPerMm;
    cairo_surface_t* surface = cairo_ps_surface_create_for_stream(&Append_To_Stream, &Stream_Bytes(), w, h);
    cairo_ps_surface_set_eps(surface, true);
    Start_Drawing(surface, kPointsPerMm, h, 25.4 / 600);
    if (Failed()) return;
    // cairo bounds an EPS by its ink; the white paper makes the bounding box the page.
    cairo_t* cr = Context();
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  void Do_End_Page() override {
    cairo_show_page(Context());
    Check(L"a page");
  }
  Status Do_Finish() override {
    Status s = Finish_Surface();
    if (!s.ok()) return s;
    return Write_Whole_File(path_, Stream_Bytes());
  }

  std::string path_;
};

}  // namespace

std::unique_ptr<Device> Make_Eps_Device(const Device_Options& options) { return std::make_unique<Eps_Device>(options); }

}  // namespace gcad_plot
