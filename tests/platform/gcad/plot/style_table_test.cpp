/*
 * Resolves entity looks to pens through plot style tables, and writes those tables to bytes and
 * files and reads them back. The cases start from the stock monochrome, object-colour and
 * blue-white tables, sometimes with a row or two changed, where the subscript is the entity's
 * colour index. Parsing is tried on intact and on damaged bytes. The last test goes through real
 * files and resolves a pen from each, so it joins the reading to the resolving.
 */
#include "gcad/plot/style_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "gcad/gccolor.h"
#include "gcad/plot/shipped_style_tables.h"
#include "gcad/plot/style_table_file.h"
#include "support/temp_folder.h"

namespace gcad_plot {
namespace {

TEST(Style_Table, Resolves_Pens_Of_Entities) {
  const Style_Table mono = Monochrome_Table(), colour = Object_Colour_Table(), blue = Blue_White_Table();
  Style_Table screened = Object_Colour_Table();
  // Screening 50 mixes the colour half way to white: red's empty channels rise from 00 to 80, so
  // FF0000 is expected as FF8080.
  screened[1].screening = 50;
  screened[3].lineweight_mm = 0.7;
  const Look_Options on;
  Look_Options no_weights;
  no_weights.plot_lineweights = false;
  Look_Options no_styles;
  no_styles.plot_styles = false;
  struct Case {
    const char* name;
    const Style_Table* table;
    // Colour index, optional true colour, lineweight in mm. A true colour takes precedence over
    // the index, and a lineweight of -1 is expected to come out as 0.25.
    Entity_Look look;
    Look_Options options;
    std::uint32_t colour;
    double weight;
  } cases[] = {
      {"monochrome makes red black", &mono, {1, {}, 0.35}, on, 0x000000, 0.35},
      {"monochrome makes a true colour black", &mono, {7, 0x12C040, -1}, on, 0x000000, 0.25},
      {"colour table keeps red", &colour, {1, {}, 0.35}, on, 0xFF0000, 0.35},
      {"colour table keeps a true colour", &colour, {7, 0x12C040, 0.5}, on, 0x12C040, 0.5},
      {"index 7 plots black on white paper", &colour, {7, {}, 0.25}, on, 0x000000, 0.25},
      {"blue and white makes yellow blue", &blue, {2, {}, 0.25}, on, 0x0000FF, 0.25},
      {"half screening lightens red", &screened, {1, {}, 0.25}, on, 0xFF8080, 0.25},
      {"the table's lineweight wins", &screened, {3, {}, 0.13}, on, 0x00FF00, 0.7},
      {"lineweights off draw thinnest", &colour, {1, {}, 0.5}, no_weights, 0xFF0000, 0},
      {"styles off keep the object", &mono, {5, {}, 0.5}, no_styles, 0x0000FF, 0.5},
      {"no table keeps the object", nullptr, {4, {}, -1}, on, 0x00FFFF, 0.25},
      {"an index out of range is treated as 7", &colour, {300, {}, 0.25}, on, 0x000000, 0.25},
  };
  for (const Case& c : cases) {
    // The table may be null; the entity's own colour then stands, as index 4 giving 00FFFF.
    const Pen pen = Resolve_Pen(c.table, c.look, c.options);
    EXPECT_EQ(pen.colour, c.colour) << c.name;
    EXPECT_DOUBLE_EQ(pen.lineweight_mm, c.weight) << c.name;
  }
}

TEST(Style_Table, Palette_Has_The_Fixed_Colours_And_Finds_Them_Back) {
  EXPECT_EQ(gcad_host::Aci_Colour(1), 0xFF0000u);
  EXPECT_EQ(gcad_host::Aci_Colour(5), 0x0000FFu);
  EXPECT_EQ(gcad_host::Aci_Colour(10), 0xFF0000u);  // the first hue row starts at red
  // Index 10 cannot be in this list: it has the same FF0000 as index 1, and the search back gives
  // 1.
  for (int i : {1, 2, 3, 4, 5, 6, 8, 9, 30, 131, 250}) EXPECT_EQ(gcad_host::Nearest_Aci(gcad_host::Aci_Colour(i)), i);
}

TEST(Style_Table_File, Round_Trips_Compressed_And_Plain) {
  Style_Table t = Object_Colour_Table();
  t.description = L"测试 table";
  // Rows 1 and 255 are the two ends of the table. Their neighbours 2 and 254 stay unset, so a row
  // read back one place off shows up below.
  t[1].colour = 0x123456;
  t[1].screening = 40;
  t[255].lineweight_mm = 0.35;
  for (bool compressed : {true, false}) {
    const std::string bytes = Style_Table_Bytes(t, compressed);
    EXPECT_EQ(bytes.starts_with("GCSTYLE1 zlib "), compressed);
    Style_Table back;
    ASSERT_TRUE(Parse_Style_Table(bytes, back).ok());
    EXPECT_EQ(back.description, t.description);
    EXPECT_EQ(back[1].colour, 0x123456u);
    EXPECT_EQ(back[1].screening, 40);
    // An unset colour has to return as no value, since a stored default would override the
    // entity's own colour.
    EXPECT_FALSE(back[2].colour.has_value());
    EXPECT_EQ(back[255].lineweight_mm, 0.35);
    EXPECT_FALSE(back[254].lineweight_mm.has_value());
  }
}

TEST(Style_Table_File, Refuses_Damaged_Tables) {
  const std::string plain = Style_Table_Bytes(Monochrome_Table(), false);
  const std::string packed = Style_Table_Bytes(Monochrome_Table(), true);
  auto replaced = [&](std::string from, std::string to) {
    std::string b = plain;
    // If the text sought is missing, find gives npos and replace throws, so a changed file format
    // fails the test instead of passing an undamaged table.
    b.replace(b.find(from), from.size(), to);
    return b;
  };
  // The edited values lie just outside what is accepted: pen 256 follows the last row, 255, and
  // screening 101 follows 100.
  const std::string cases[] = {
      "",
      "PK\x03\x04 not a table",
      packed.substr(0, packed.size() / 2),                                 // cut short
      "GCSTYLE1 zlib 999999999\n" + packed.substr(packed.find('\n') + 1),  // length beyond any table
      "GCSTYLE1 zlib 12x\n",
      replaced("version=1", "version=2"),
      replaced("[Pen5]", "[Pen256]"),
      replaced("colour=000000", "colour=black"),
      replaced("screening=100", "screening=101"),
  };
  for (const std::string& bytes : cases) {
    Style_Table t;
    EXPECT_EQ(Parse_Style_Table(bytes, t).code(), Plot_Error::Bad_File) << bytes.substr(0, 30);
  }
}

// Taken from the running executable, so the templates are found whatever the working directory is.
std::string Program_Folder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

TEST(Style_Table_File, Templates_Beside_The_Modules_Are_The_Three_Tables) {
  struct Case {
    const char* file;
    int index;
    std::uint32_t colour;
  } cases[] = {{"GCAD1.ccc", 3, 0x000000}, {"GCAD2.ccc", 3, 0x00FF00}, {"GCAD3.ccc", 3, 0x0000FF}};
  // Index 3 tells the three tables apart with one probe: black, its own green, or blue.
  for (const Case& c : cases) {
    Style_Table t;
    ASSERT_TRUE(Read_Style_Table_File(Program_Folder() + "/" + c.file, t).ok()) << c.file;
    EXPECT_EQ(Resolve_Pen(&t, {c.index, {}, 0.25}, {}).colour, c.colour) << c.file;
  }
  test_support::Temp_Folder dir;
  ASSERT_TRUE(Write_Style_Tables(dir.path(), Host_Style_Tables()).ok());
  Style_Table acad;
  ASSERT_TRUE(Read_Style_Table_File(dir / "acad.ctb", acad).ok());
  EXPECT_EQ(Resolve_Pen(&acad, {1, {}, 0.25}, {}).colour, 0xFF0000u);
}

}  // namespace
}  // namespace gcad_plot
