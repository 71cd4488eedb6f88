// The plotter configurations, paper descriptions, plot-style tables and folder listings the plot reads, kept
// while their files and folders stay as they were, so a batch reads them once and not once a sheet.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gcad/plot/pc3_file.h"
#include "gcad/plot/plot_status.h"
#include "gcad/plot/pmp_file.h"
#include "gcad/plot/style_table.h"

namespace gcad_plot {

// The file as last parsed: read again when its stamp shows a change or cannot be trusted (changed moments
// ago), and parsed again only when its bytes differ. A file that cannot be read or parsed gives null and its
// status.
std::shared_ptr<const Plotter_Configuration> Kept_Pc3(const std::string& linux_path, Status& status);
std::shared_ptr<const Paper_Description> Kept_Pmp(const std::string& linux_path, Status& status);
// The plot-style table a sheet plots with: a batch plots every sheet with the same one.
std::shared_ptr<const Style_Table> Kept_Style_Table(const std::string& linux_path, Status& status);

struct Listed_File {
  std::wstring name;          // as the folder holds it
  std::wstring windows_path;  // folder as listed, "\", name
  std::string linux_path;     // where it is
};

// Every file of the folders and their subfolders (to depth 4 from `depth`) whose name ends with one of the
// extensions (lower case; names compared without case), folder by folder in the stand-in's listing order.
// Kept while every folder listed keeps its stamp and the roots resolve to the same folders.
std::shared_ptr<const std::vector<Listed_File>> Kept_Listing(const std::vector<std::wstring>& folders,
                                                             const std::vector<std::wstring>& extensions, int depth);

}  // namespace gcad_plot
