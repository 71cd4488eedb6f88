/*
 * Pairs ready-made plot-style tables with the file names they are installed under, and writes such
 * a list into a folder one by one.
 */
#include "gcad/plot/shipped_style_tables.h"

#include "gcad/plot/style_table_file.h"
#include "win/unicode.h"

namespace gcad_plot {

std::vector<Named_Style_Table> Host_Style_Tables() {
  return {{L"acad.ctb", Object_Colour_Table()},
          {L"monochrome.ctb", Monochrome_Table()},
          {L"grayscale.ctb", Grayscale_Table()}};
}

// The pens come from the shared builders unchanged; just the descriptions are replaced.
std::vector<Named_Style_Table> Plugin_Style_Templates() {
  Style_Table mono = Monochrome_Table();
  mono.description = L"黑白";
  Style_Table colour = Object_Colour_Table();
  colour.description = L"彩色";
  Style_Table blue = Blue_White_Table();
  blue.description = L"蓝白";
  return {{L"GCAD1.ccc", mono}, {L"GCAD2.ccc", colour}, {L"GCAD3.ccc", blue}};
}

Status Write_Style_Tables(const std::string& linux_folder, const std::vector<Named_Style_Table>& tables) {
  for (const Named_Style_Table& t : tables) {
    // The first failure ends the loop and is returned; tables written before it stay in the
    // folder.
    Status s = Write_Style_Table_File(linux_folder + "/" + win::Wide_To_Utf8(t.file_name), t.table);
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

}  // namespace gcad_plot
