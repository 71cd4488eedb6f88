// The text metric model (docs/text-metrics.md): advances of characters by the style's font, single-line text
// boxes with alignment, and multi-line text laid out in lines and format runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gcad/ge/gcge.h"

class GcDbDatabase;

namespace gcdb_text {

// The fonts of a style: a TrueType file (or a typeface with no file), else SHX names measured by the fixed model.
struct Font {
  std::wstring file;
  std::wstring big_font;
  bool truetype = false;
};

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
bool Is_Wide(wchar_t c);
// Advance of the text at height 1 and width factor 1.
double Advance(const Font& font, std::wstring_view text);
// The same for a single-line text as written, its control codes taken as drawn.
double Coded_Advance(const Font& font, std::wstring_view text);
// Whether a TrueType font draws the character, itself or through the CJK font that stands in for what it
// lacks; false for SHX fonts, whose stand-in files hold no shapes.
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
  GcGePoint3d start;           // start of the baseline, world
  GcGeVector3d x_axis, y_axis;  // unit direction along and up the text (y shear-free), world
  double width = 0, height = 0, oblique = 0;
  // The four corners of the sheared box.
  void Corners(GcGePoint3d out[4]) const;
};

// One run of multi-line text: characters of one format on one line.
struct Run {
  std::wstring text;
  double x = 0;            // offset along the line from the line's start
  double height = 0;
  double width_factor = 1;
  double oblique = 0;
  double width = 0;        // advance of the run
  Font font;
};
struct Line {
  std::vector<Run> runs;
  double width = 0;
  double baseline = 0;  // below the box top, positive down
};
struct Layout {
  std::vector<Line> lines;
  double width = 0;   // widest line
  double height = 0;  // top of the first line to the baseline of the last
};
// Lays out MTEXT contents: paragraph breaks, wrapping at the defined width (0: no wrapping), format codes
// for font, height, width factor and oblique; line pitch 5/3 of the height times the spacing factor.
Layout Lay_Out(std::wstring_view contents, const Font& font, double height, double widthFactor, double definedWidth,
               double spacingFactor);
// The contents without format codes, lines joined by '\n'.
std::wstring Plain_Text(std::wstring_view contents);

}  // namespace gcdb_text
