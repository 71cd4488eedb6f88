// What the host's installation ships for plotting: its own devices, their papers and its plot-style tables.
#pragma once

#include <string>
#include <vector>

#include "gcad/plot/ini_text.h"
#include "gcad/plot/pmp_file.h"

namespace gcad_plot {

// The sections of a text-form plotter configuration of the host's own kind.
struct Host_Device_Spec {
  std::wstring file_name;     // "DWG To PDF.pc3"
  std::wstring inner_driver;  // empty for a printer without a file driver
  std::wstring extension;
  std::wstring port;        // "FILE:" or a printer port
  std::wstring paper_file;  // Windows path of its paper description
  int dpi = 300;
  int copies = 1;
};
Ini_Text Host_Pc3_Sections(const Host_Device_Spec& spec);

// The papers of the no-plotter device "无": the ISO sheets as the host's vector devices name them, so a layout
// without a plotter still keeps a paper.
std::vector<Media> No_Device_Papers();

// Writes into the installation's plotter, paper and style folders what is missing there; an existing file
// is left as it is (a user may have changed it). False with the failing file when a write fails.
bool Install_Host_Plot_Files(const std::wstring& install_folder, std::wstring& failed_file);

// Puts the plot-style tool where the host's installation keeps it ("Stlx.exe" in the install folder): a link
// to our stand-in program. A link to another build is replaced, a file of the user's is left alone, and
// without the program nothing is linked (the tool then cannot be started). False with the path on failure.
bool Install_Style_Tool(const std::wstring& install_folder, const std::string& program, std::wstring& failed_file);

}  // namespace gcad_plot
