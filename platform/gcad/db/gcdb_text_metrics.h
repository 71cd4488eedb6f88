// The text metric model (docs/text-metrics.md): advances of characters by the style's font, single-line text
// boxes with alignment, and multi-line text laid out in lines and format runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gcad/db/gcdb_text_faces.h"
#include "gcad/ge/gcge.h"

class GcDbDatabase;

namespace gcdb_text {

// The fonts of a text style of the database; the default SHX model when the style or database is missing.
Font Font_Of_Style(const GcDbDatabase* db, const std::wstring& styleName);
// While one lives on a thread, Font_Of_Style there looks each database's style up once: for a walk over many
// texts that changes no style (a spatial index's build measures every text of a drawing).
class Style_Font_Memo {
 public:
  Style_Font_Memo();
  ~Style_Font_Memo();
  Style_Font_Memo(const Style_Font_Memo&) = delete;
  Style_Font_Memo& operator=(const Style_Font_Memo&) = delete;

 private:
  friend Font Font_Of_Style(const GcDbDatabase* db, const std::wstring& styleName);
  const Font* Find(const GcDbDatabase* db, const std::wstring& styleName) const;
  void Keep(const GcDbDatabase* db, const std::wstring& styleName, const Font& font);
  struct Entry {
    const GcDbDatabase* db;
    std::wstring style;
    Font font;
  };
  std::vector<Entry> entries_;
  Style_Font_Memo* outer_;
};
// The style's own width factor and oblique angle (radians), 1 and 0 when missing.
void Style_Shape(const GcDbDatabase* db, const std::wstring& styleName, double& widthFactor, double& oblique);
// Advance of the text at height 1 and width factor 1.
double Advance(const Font& font, std::wstring_view text);
double Char_Advance(const Font& font, wchar_t c);
// The same for a single-line text as written, its control codes taken as drawn.
double Coded_Advance(const Font& font, std::wstring_view text);
// Whether a TrueType font draws the character, itself or through an installed face that holds it; false for
// SHX fonts, whose stand-in files hold no shapes.
bool Has_Character(const Font& font, wchar_t c);
// The TrueType file measuring this font on this machine ("" for SHX or when no font is installed).
std::string Resolved_Font_Path(const Font& font);

// A single-line text's characters as drawn: "%%c", "%%d" and "%%p" become the diameter, degree and plus-minus
// signs, "%%%" a percent sign, "%%nnn" the character numbered nnn; "%%u" and "%%o" switch underline and
// overline on and off and take no room. Any other "%%" stays as written.
struct Coded_Text {
  std::wstring text;
  std::vector<std::pair<std::size_t, std::size_t>> underlines, overlines;  // [first, end) of text's characters
};
Coded_Text Decode_Control_Codes(std::wstring_view text);

// The box of a single-line text in its own axes (x along the baseline from the start, y up), before alignment.
struct Line_Box {
  double width = 0, height = 0;
};

// Where a single-line text's box lies relative to its insertion, and its direction.
struct Placed_Text {
  GcGePoint3d start;            // start of the baseline, world
  GcGeVector3d x_axis, y_axis;  // unit direction along and up the text (y shear-free), world
  double width = 0, height = 0, oblique = 0;
  // The four corners of the sheared box.
  void Corners(GcGePoint3d out[4]) const;
};

// The colour of a run of multi-line text: the entity's own unless a colour switch changed it.
struct Run_Colour {
  enum class Kind { Entity, Index, True };
  Kind kind = Kind::Entity;
  std::uint16_t index = 0;  // Index: 0 by block, 256 by layer, 1 to 255 the palette
  std::uint32_t rgb = 0;    // True: 0xRRGGBB
  bool operator==(const Run_Colour&) const = default;
};
// One run of multi-line text: characters of one format on one line.
struct Run {
  std::wstring text;
  double x = 0;     // offset along the line from the line's start
  double rise = 0;  // baseline above the line's (a stacked part's), negative below
  double height = 0;
  double width_factor = 1;
  double oblique = 0;
  double width = 0;  // advance of the run
  Font font;
  Run_Colour colour;
};
// A line drawn with the text: an underline, overline or a stack's bar, from the line's start and baseline, y up.
struct Rule {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  Run_Colour colour;
};
struct Line {
  std::vector<Run> runs;
  std::vector<Rule> rules;
  double width = 0;
  double height = 0;    // the tallest run's height
  double baseline = 0;  // below the box top, positive down
};
struct Layout {
  std::vector<Line> lines;
  double width = 0;   // widest line
  double height = 0;  // top of the first line to the baseline of the last
};
// Lays out MTEXT contents (docs/text-metrics.md): paragraph breaks, wrapping at the defined width (0: no
// wrapping), format codes for font, height, width factor, oblique, colour, underline and overline, stacks; each
// line 5/3 of its tallest run's height times the spacing factor below the one before.
Layout Lay_Out(std::wstring_view contents, const Font& font, double height, double widthFactor, double definedWidth,
               double spacingFactor);
// The contents without format codes, lines joined by '\n'.
std::wstring Plain_Text(std::wstring_view contents);

}  // namespace gcdb_text
