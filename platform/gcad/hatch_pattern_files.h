// The host's hatch pattern files: the acad.pat and acadiso.pat its installation ships, and the line families
// of a named pattern at a hatch's angle and scale.
#pragma once

#include <string>
#include <vector>

#include "gcad/db/gcdb_hatch_pattern.h"

namespace gcad_host {

// Writes the installation's acad.pat (inches) and acadiso.pat (millimetres) into the folder where they are
// missing; false with the file's name when one cannot be written.
bool Install_Hatch_Pattern_Files(const std::wstring& support_folder, std::wstring& failed_file);

// The families of the named pattern (without regard to case) from the installation's acadiso.pat (metric) or
// acad.pat, turned by angle (radians) and scaled, as a drawing file would hold them; empty when the file or
// the pattern is missing.
std::vector<gcdb_hatch::Pattern_Line> Pattern_From_File(const std::wstring& name, double angle, double scale,
                                                        bool metric);

}  // namespace gcad_host
