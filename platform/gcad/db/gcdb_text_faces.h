// Which installed face draws each character of a text, and how large: the one model the text metrics measure
// by and the plot devices draw by (docs/text-metrics.md, "Faces").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gcdb_text {

// The fonts of a style: a TrueType file (or a typeface with no file), else SHX names measured by the fixed model.
struct Font {
  std::wstring file;
  std::wstring big_font;
  bool truetype = false;
  bool bold = false;  // asked by MTEXT's font switch; TrueType only
  bool italic = false;
};

// East Asian wide and full-width characters.
bool Is_Wide(wchar_t c);
// The SHX model's advance at height 1: 1 for a wide character, 0.75 for any other. Inline, and below the first
// wide block without the test: a text's advance asks once a character.
inline double Shx_Cell(wchar_t c) { return static_cast<std::uint32_t>(c) < 0x1100 || !Is_Wide(c) ? 0.75 : 1.0; }

// An installed face, read once for the process.
struct Face {
  std::string path;
  std::string family;  // the family the file names itself by
  int index = 0;       // the face in a collection
  unsigned units_per_em = 1000;
  double cap_height = 0.7;        // the capitals' height per em (its 'H')
  double ideograph_height = 0.7;  // an ideograph's height per em (its 国); the cap height in a face without one
  double ideograph_bottom = 0;    // that ideograph's lowest point per em, negative below the baseline
  bool synthetic_bold = false;    // bold asked of a face without a bold one: its outlines are drawn thicker
  bool synthetic_italic = false;  // italic asked of a face without a slanted one: its glyphs are slanted
};
// A synthetic italic slants by this much (the tangent), a synthetic bold thickens outlines by this share of an em.
constexpr double kSyntheticSlant = 0.2;
constexpr double kSyntheticBoldPerEm = 1.0 / 24;

// A face by its number; numbers and faces stay valid for the process.
const Face& Face_Numbered(int face);
// The number of the face a font draws with where it has the characters; -1 when no face is installed at all.
int Primary_Face(const Font& font);

// One character as drawn and measured, at text height 1.
struct Char_Glyph {
  int face = -1;            // -1: no face installed; nothing is drawn, the model's advance stays
  std::uint32_t glyph = 0;  // 0 when no installed face holds the character
  double em = 1;            // the em size: capitals (ideographs for wide characters) stand the text height
  double natural = 0;       // the face's own advance at that size
  double advance = 0;       // the model's advance: the natural one (TrueType) or the SHX cell
  double rise = 0;          // baseline shift: an SHX big font's ideographs stand on the baseline
};
Char_Glyph Glyph_Of(const Font& font, wchar_t c);

// Characters in a row drawn from one face at one size, at text height 1 and width factor 1.
struct Glyph_Run {
  int face = -1;
  double em = 1, rise = 0;
  double x = 0;        // start along the baseline from the text's start
  double width = 0;    // the model's width of the run
  double stretch = 1;  // width / the face's own advances: 1 for TrueType, the SHX cells' share otherwise
  std::wstring text;
  std::vector<std::uint32_t> glyphs;  // one a character
  std::vector<double> offsets;        // each glyph's start from the run's start, stretched
};
std::vector<Glyph_Run> Shape_Text(const Font& font, std::wstring_view text);
// The same into runs kept by the caller, whose room a text after text reuses.
void Shape_Text(const Font& font, std::wstring_view text, std::vector<Glyph_Run>& runs);
// Where each character's glyph starts along the baseline as drawn (at height 1), and last where the text ends:
// what an underline of some of its characters runs along.
std::vector<double> Glyph_Starts(const Font& font, std::wstring_view text);

}  // namespace gcdb_text
