// Output files are written whole or not at all: bytes go to a temporary name that is then renamed.
#pragma once

#include <string>
#include <string_view>

#include "gcad/plot/plot_status.h"

namespace gcad_plot {

// Writes bytes to `path` (a Linux path) through "<path>.tmp<pid>"; on any failure the temporary file is
// removed and an existing file of that name is left as it was.
Status Write_Whole_File(const std::string& path, std::string_view bytes);

// The whole file, or a Bad_File status naming it.
Status Read_Whole_File(const std::string& path, std::string& bytes);

}  // namespace gcad_plot
