// Plot-style table files (.ctb): a key=value text, stored zlib-compressed behind a one-line header.
#pragma once

#include <string>
#include <string_view>

#include "gcad/plot/ini_text.h"
#include "gcad/plot/plot_status.h"
#include "gcad/plot/style_table.h"

namespace gcad_plot {

// Compressed files start with "GCSTYLE1 zlib <length of the text>\n"; a file starting with "[PlotStyleTable]"
// is the text itself (UTF-8). Pens not named keep object colour, full ink and object lineweight.
Status Parse_Style_Table(std::string_view bytes, Style_Table& out);
Status Read_Style_Table_File(const std::string& linux_path, Style_Table& out);

Ini_Text Style_Table_Sections(const Style_Table& table);
std::string Style_Table_Bytes(const Style_Table& table, bool compressed = true);
Status Write_Style_Table_File(const std::string& linux_path, const Style_Table& table);

}  // namespace gcad_plot
