// The drawing shared by the drivers that render through cairo (EPS, PNG, JPG).
#pragma once

#include <cairo.h>

#include <string>

#include "gcad/plot/plot_device.h"

namespace gcad_plot {

class Cairo_Device : public Device {
 public:
  ~Cairo_Device() override;

 protected:
  // Binds a surface whose page is height_units tall, in units_per_mm device units per millimetre; lineweight 0
  // draws thinnest_mm wide.
  void Start_Drawing(cairo_surface_t* surface, double units_per_mm, double height_units, double thinnest_mm);
  // Re-maps paper millimetres after a page of another height on the same surface.
  void Map_Page(double height_units);
  // Destroys the context, finishes the surface and reports the first cairo error.
  Status Finish_Surface();
  // A cairo error becomes the device's error.
  void Check(const wchar_t* what);

  cairo_t* Context() const { return cr_; }
  // The bytes a stream surface writes; kept by this base so the surface can still write while it is destroyed.
  std::string& Stream_Bytes() { return stream_bytes_; }
  static cairo_status_t Append_To_Stream(void* closure, const unsigned char* data, unsigned int length);
  cairo_surface_t* Surface() const { return surface_; }

  void Do_Set_Pen(const Pen& pen) override;
  void Do_Stroke(const Path& path) override;
  void Do_Fill(const Path& path, Fill_Rule rule) override;
  void Do_Text(const Text_Item& text) override;
  void Do_Image(const Image_Item& image) override;

 private:
  void Trace(const Path& path);
  void Use_Pen();

  std::string stream_bytes_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  double units_per_mm_ = 1;
  double thinnest_mm_ = 0.1;
};

}  // namespace gcad_plot
