// The text metric model: texts measured by the faces that draw them (gcdb_text_faces).
#include "gcad/db/gcdb_text_metrics.h"

#include <cstring>
#include <cwctype>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_symtab.h"
#include "win/code_page.h"

namespace gcdb_text {
namespace {

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Cuts the folder at either kind of slash and lowers the rest: "Fonts\SimSun.TTF" becomes
// "simsun.ttf".
std::string Base_Name(const std::wstring& file) {
  const std::string s = win::Wide_To_Ansi(file, CP_UTF8);
  const std::size_t cut = s.find_last_of("\\/");
  return Lower(cut == std::string::npos ? s : s.substr(cut + 1));
}

bool Ends_With(const std::string& s, const char* tail) {
  const std::size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

// The advance at height 1. A TrueType font for which no face is installed is measured by the SHX
// cells, as Glyph does.
double Char_Advance(const Font& font, wchar_t c) {
  if (!font.truetype) return Shx_Cell(c);
  const Char_Glyph g = Glyph_Of(font, c);
  return g.face < 0 ? Shx_Cell(c) : g.natural;
}

// Empty for an SHX font and when no face is installed. Face_Numbered locks the table itself, which
// works here because Primary_Face has already released it.
std::string Resolved_Font_Path(const Font& font) {
  if (!font.truetype) return {};
  const int face = Primary_Face(font);
  return face < 0 ? std::string() : Face_Numbered(face).path;
}

namespace {

// The innermost memo alive on this thread, or null. Each thread has its own, so the memos need no
// lock.
thread_local Style_Font_Memo* t_memo = nullptr;

// A missing database, table or style gives the SHX font "txt" and no error, so a text can be
// measured in any case.
Font Look_Up_Font(const GcDbDatabase* db, const std::wstring& styleName) {
  Font f;
  f.file = L"txt";
  if (db == nullptr) return f;
  GcDbObjectId tableId = db->textStyleTableId();
  auto* table = tableId.stub() ? GcDbSymbolTable::cast(tableId.stub()->object) : nullptr;
  GcDbObjectId id;
  if (table == nullptr || table->getAt(styleName.c_str(), id) != Gcad::eOk) return f;
  auto* style = GcDbTextStyleTableRecord::cast(id.stub()->object);
  if (style == nullptr) return f;
  const GCHAR* file = nullptr;
  const GCHAR* big = nullptr;
  (void)style->fileName(file);
  (void)style->bigFontFileName(big);
  f.file = file ? file : L"";
  f.big_font = big ? big : L"";
  const std::string base = Base_Name(f.file);
  // The file's extension alone decides between TrueType and SHX.
  f.truetype = Ends_With(base, ".ttf") || Ends_With(base, ".ttc") || Ends_With(base, ".otf");
  if (!f.truetype && f.file.empty()) {
    // A style naming only a typeface draws with that TrueType face.
    std::wstring face;
    bool bold = false, italic = false;
    int charset = 0, pitch = 0;
    if (style->font(face, bold, italic, charset, pitch) == Gcad::eOk && !face.empty()) {
      f.file = face;
      // The typeface name stands in the file field without an extension, so TrueType is set by
      // hand. The face look-up then treats the name as a family.
      f.truetype = true;
    } else {
      f.file = L"txt";
    }
  }
  return f;
}

}  // namespace

// Memos nest: each one remembers the one before it and hides it while alive. They must end in
// reverse order on the thread that made them, as local variables do.
Style_Font_Memo::Style_Font_Memo() : outer_(t_memo) { t_memo = this; }
Style_Font_Memo::~Style_Font_Memo() { t_memo = outer_; }

const Font* Style_Font_Memo::Find(const GcDbDatabase* db, const std::wstring& styleName) const {
  for (const Entry& e : entries_)
    if (e.db == db && e.style == styleName) return &e.font;
  return nullptr;
}

// Adds without looking for a duplicate; Font_Of_Style calls it only after Find came back empty.
void Style_Font_Memo::Keep(const GcDbDatabase* db, const std::wstring& styleName, const Font& font) {
  entries_.push_back({db, styleName, font});
}

// Without a memo the style is read anew on each call. With one, the first answer holds until the
// memo ends, so a change to the style within that time isn't seen.
Font Font_Of_Style(const GcDbDatabase* db, const std::wstring& styleName) {
  if (t_memo == nullptr) return Look_Up_Font(db, styleName);
  if (const Font* known = t_memo->Find(db, styleName)) return *known;
  Font f = Look_Up_Font(db, styleName);
  t_memo->Keep(db, styleName, f);
  return f;
}

// The neutral values are set before anything can fail, so the caller gets a usable shape whatever
// is missing.
void Style_Shape(const GcDbDatabase* db, const std::wstring& styleName, double& widthFactor, double& oblique) {
  widthFactor = 1;
  oblique = 0;
  if (db == nullptr) return;
  GcDbObjectId tableId = db->textStyleTableId();
  auto* table = tableId.stub() ? GcDbSymbolTable::cast(tableId.stub()->object) : nullptr;
  GcDbObjectId id;
  if (table == nullptr || table->getAt(styleName.c_str(), id) != Gcad::eOk) return;
  if (auto* style = GcDbTextStyleTableRecord::cast(id.stub()->object)) {
    // A width factor of zero or less would collapse or reverse the text, so 1 takes its place.
    widthFactor = style->xScale() > 0 ? style->xScale() : 1.0;
    oblique = style->obliquingAngle();
  }
}

// The plain sum of the advances at height 1, without kerning. In an SHX font two letters and an
// ideograph give 0.75 + 0.75 + 1 = 2.5.
double Advance(const Font& font, std::wstring_view text) {
  double w = 0;
  if (!font.truetype) {  // the fixed model: no file to measure by
    for (wchar_t c : text) w += Shx_Cell(c);
    return w;
  }
  for (wchar_t c : text) w += Char_Advance(font, c);
  return w;
}

// An SHX font answers false for every character.
bool Has_Character(const Font& font, wchar_t c) {
  // Some installed face draws it: the text's own, or one found for the character.
  return font.truetype && Glyph_Of(font, c).glyph != 0;
}

double Coded_Advance(const Font& font, std::wstring_view text) {
  if (text.find(L"%%") == std::wstring_view::npos) return Advance(font, text);
  return Advance(font, Decode_Control_Codes(text).text);
}

// Replaces the codes by their characters and notes the underlined and overlined stretches as index
// pairs, end excluded, into the decoded text. "%%uAB%%u C" gives "AB C" with an underline from 0
// to 2.
Coded_Text Decode_Control_Codes(std::wstring_view text) {
  Coded_Text out;
  std::size_t under = std::wstring::npos, over = std::wstring::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A code needs a character after its two percent signs, so "50%%" at the end of a text stays
    // as written.
    if (text[i] != L'%' || i + 2 >= text.size() || text[i + 1] != L'%') {
      out.text.push_back(text[i]);
      continue;
    }
    const wchar_t code = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(text[i + 2])));
    if (code == L'c' || code == L'd' || code == L'p' || code == L'%') {
      out.text.push_back(code == L'c' ? L'\u2300' : code == L'd' ? L'\u00B0' : code == L'p' ? L'\u00B1' : L'%');
      // The loop adds the third step, which takes it past the whole code.
      i += 2;
    } else if (code == L'u' || code == L'o') {
      std::size_t& open = code == L'u' ? under : over;
      auto& ranges = code == L'u' ? out.underlines : out.overlines;
      if (open == std::wstring::npos) {
        open = out.text.size();
      } else {
        // A switch turned on and off with nothing between leaves no stretch.
        if (out.text.size() > open) ranges.emplace_back(open, out.text.size());
        open = std::wstring::npos;
      }
      i += 2;
    } else if (i + 4 < text.size() && std::iswdigit(static_cast<wint_t>(text[i + 2])) &&
               std::iswdigit(static_cast<wint_t>(text[i + 3])) && std::iswdigit(static_cast<wint_t>(text[i + 4]))) {
      // Three digits name a character by its decimal number: "%%065" gives 'A'. "%%000" is
      // swallowed and adds nothing, so no null character gets into the text.
      const int n = (text[i + 2] - L'0') * 100 + (text[i + 3] - L'0') * 10 + (text[i + 4] - L'0');
      if (n > 0) out.text.push_back(static_cast<wchar_t>(n));
      i += 4;
    } else {
      // An unknown code loses nothing: this percent sign is copied, and the loop goes on with the
      // next character.
      out.text.push_back(text[i]);
    }
  }
  // A switch left on runs to the end of the text.
  if (under != std::wstring::npos && out.text.size() > under) out.underlines.emplace_back(under, out.text.size());
  if (over != std::wstring::npos && out.text.size() > over) out.overlines.emplace_back(over, out.text.size());
  return out;
}

// Runs round the box from the start of the baseline. The slant moves only the upper edge: at
// height 2 and 45 degrees it shifts by 2.
void Placed_Text::Corners(GcGePoint3d out[4]) const {
  const double shear = std::tan(oblique) * height;
  out[0] = start;
  out[1] = start + x_axis * width;
  out[2] = start + x_axis * (width + shear) + y_axis * height;
  out[3] = start + x_axis * shear + y_axis * height;
}

}  // namespace gcdb_text
