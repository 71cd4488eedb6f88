// Which installed TrueType family draws a text style's face on a plot, and how large.
#pragma once

#include <string>
#include <string_view>

namespace gcad_plot {

// Latin TrueType faces map to the DejaVu family of the same kind; SHX files, CJK faces and any text with a
// character beyond Latin go to the CJK font, which also holds Latin letters.
std::string Family_For_Face(std::wstring_view face, std::wstring_view text);

// Capital height per em of a family, measured once from its 'H': a text's height is the height of its capitals.
double Cap_Height_Per_Em(const std::string& family);

// The font file and the face in it that fontconfig picks for a family (regular upright), as the renderer does.
struct Font_File {
  std::string path;  // empty when nothing matched
  int face_index = 0;
};
Font_File Font_File_For_Family(const std::string& family);

}  // namespace gcad_plot
