// The plot drivers the host knows: name, file extension, output type and configuration driver name of each.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gcad/plot/output_type.h"
#include "gcad/plot/plot_device.h"

namespace gcad_plot {

struct Device_Options {
  std::string path;                     // Linux path of the output file
  double dpi = 0;                       // raster resolution; 0 lets the driver choose
  std::uint32_t background = 0xFFFFFF;  // raster page colour
};

using Device_Factory = std::unique_ptr<Device> (*)(const Device_Options& options);

struct Driver_Entry {
  std::wstring_view name;       // "pdf", "png", ...
  std::wstring_view extension;  // without the point; empty when the driver writes no file
  Output_Type type;
  std::wstring_view inner_driver;  // the driver name a plotter configuration gives ("HPGL-2 1.0", ...)
  double default_dpi;              // resolution when the configuration names none
  Device_Factory make;
};

const std::vector<Driver_Entry>& Drivers();

// Lookups ignore case; null when nothing matches.
const Driver_Entry* Find_Driver(std::wstring_view name);
const Driver_Entry* Find_Driver_For_Extension(std::wstring_view extension_or_path);
const Driver_Entry* Find_Driver_For_Inner(std::wstring_view inner_driver);
const Driver_Entry* Find_Driver_For_Type(Output_Type type);

// The factories, one per driver file.
std::unique_ptr<Device> Make_Pdf_Device(const Device_Options& options);
std::unique_ptr<Device> Make_Eps_Device(const Device_Options& options);
std::unique_ptr<Device> Make_Png_Device(const Device_Options& options);
std::unique_ptr<Device> Make_Jpg_Device(const Device_Options& options);
std::unique_ptr<Device> Make_Plt_Device(const Device_Options& options);
std::unique_ptr<Device> Make_Dwf_Device(const Device_Options& options);
std::unique_ptr<Device> Make_Recording_Device(const Device_Options& options);

}  // namespace gcad_plot
