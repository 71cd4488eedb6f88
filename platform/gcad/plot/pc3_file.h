// Plotter configuration files (PC3), the host's text form: what a device is, where it writes, which papers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gcad/plot/ini_text.h"
#include "gcad/plot/plot_status.h"

namespace gcad_plot {

struct Driver_Entry;

struct Plotter_Configuration {
  Ini_Text ini;                         // every section and key as read, in order
  std::wstring plot_name;               // printer_plot_name
  std::wstring inner_driver;            // printer_driverinner: picks the output driver
  std::wstring port;                    // printer_port: "FILE:" for file devices
  std::wstring extension;               // printer_DefaultExtName, without the point
  std::wstring paper_file;              // printer_pmpfile: Windows path of the paper description
  bool to_file = false;                 // bPrinter2File
  bool text_as_geometry = false;        // printer_gditextout=0
  int dpi = 0;                          // dmPrintQuality; 0 when absent
  std::uint32_t background = 0xFFFFFF;  // dev_backcolor of the driver section, as 0xRRGGBB

  bool File_Port() const;
  // The output driver: by inner driver name, else by extension; null for a printer.
  const Driver_Entry* Driver() const;
};

// Bytes in the system's ANSI code page. Only the text form is read: "[PC3Version]" with "isNonBinary=1".
Status Parse_Pc3(std::string_view bytes, Plotter_Configuration& out);
Status Read_Pc3_File(const std::string& linux_path, Plotter_Configuration& out);

// Writes the sections as they stand, in the ANSI code page, whole or not at all.
Status Write_Pc3_File(const std::string& linux_path, const Ini_Text& ini);

}  // namespace gcad_plot
