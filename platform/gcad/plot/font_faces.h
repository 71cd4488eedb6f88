// Which installed TrueType family draws a text style's face on a plot.
#pragma once

#include <string>
#include <string_view>

namespace gcad_plot {

// Latin TrueType faces map to the DejaVu family of the same kind; SHX files, CJK faces and any text with a
// character beyond Latin go to the CJK font, which also holds Latin letters.
std::string Family_For_Face(std::wstring_view face, std::wstring_view text);

}  // namespace gcad_plot
