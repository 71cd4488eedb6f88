// The plot-style tables the host installs and the three templates that come with the plug-in.
#pragma once

#include <string>
#include <vector>

#include "gcad/plot/plot_status.h"
#include "gcad/plot/style_table.h"

namespace gcad_plot {

struct Named_Style_Table {
  std::wstring file_name;
  Style_Table table;
};

// acad.ctb (object colours), monochrome.ctb, grayscale.ctb: what the host's plot-style folder starts with.
std::vector<Named_Style_Table> Host_Style_Tables();
// GCAD1.ccc monochrome (黑白), GCAD2.ccc colour (彩色), GCAD3.ccc blue and white (蓝白).
std::vector<Named_Style_Table> Plugin_Style_Templates();

// Writes each table into the Linux folder, which must exist.
Status Write_Style_Tables(const std::string& linux_folder, const std::vector<Named_Style_Table>& tables);

}  // namespace gcad_plot
