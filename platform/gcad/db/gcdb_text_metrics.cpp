// The text metric model; FreeType stays behind this file.
#include "gcad/db/gcdb_text_metrics.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <cwctype>
#include <filesystem>
#include <map>
#include <mutex>
#include <unordered_map>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_symtab.h"
#include "win/code_page.h"

namespace gcdb_text {
namespace {

constexpr double kShxNarrow = 0.75;
constexpr double kShxWide = 1.0;
constexpr const char* kCjkFont = "wqy-microhei.ttc";

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Base_Name(const std::wstring& file) {
  const std::string s = win::Wide_To_Ansi(file, CP_UTF8);
  const std::size_t cut = s.find_last_of("\\/");
  return Lower(cut == std::string::npos ? s : s.substr(cut + 1));
}

bool Ends_With(const std::string& s, const char* tail) {
  const std::size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Installed TrueType files by lower-case file name, found once.
const std::map<std::string, std::string>& Installed_Fonts() {
  static const std::map<std::string, std::string> fonts = [] {
    std::map<std::string, std::string> m;
    std::error_code ec;
    for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
      for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = Lower(it->path().filename().string());
        if (Ends_With(name, ".ttf") || Ends_With(name, ".ttc") || Ends_With(name, ".otf")) m.emplace(name, it->path().string());
      }
    }
    return m;
  }();
  return fonts;
}

std::string Fallback_Path() {
  const auto& f = Installed_Fonts();
  if (auto it = f.find(kCjkFont); it != f.end()) return it->second;
  return f.empty() ? std::string() : f.begin()->second;
}

struct Face_Cache {
  std::mutex lock;
  FT_Library library = nullptr;
  std::unordered_map<std::string, FT_Face> faces;
  std::unordered_map<std::string, std::unordered_map<wchar_t, double>> advances;
  ~Face_Cache() {
    for (auto& [p, f] : faces)
      if (f) FT_Done_Face(f);
    if (library) FT_Done_FreeType(library);
  }
  FT_Face Face(const std::string& path) {
    if (path.empty()) return nullptr;
    if (auto it = faces.find(path); it != faces.end()) return it->second;
    if (library == nullptr && FT_Init_FreeType(&library) != 0) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) face = nullptr;
    faces.emplace(path, face);
    return face;
  }
  // Advance in em units; negative when the font lacks the character.
  double Advance(const std::string& path, wchar_t c) {
    auto& cache = advances[path];
    if (auto it = cache.find(c); it != cache.end()) return it->second;
    double a = -1;
    if (FT_Face face = Face(path)) {
      const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
      if (glyph != 0 && FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0 && face->units_per_EM > 0)
        a = static_cast<double>(face->glyph->advance.x) / face->units_per_EM;
    }
    cache.emplace(c, a);
    return a;
  }
};

Face_Cache& Cache() {
  static Face_Cache cache;
  return cache;
}

double Shx_Advance(wchar_t c) { return Is_Wide(c) ? kShxWide : kShxNarrow; }

double Char_Advance(const Font& font, const std::string& path, wchar_t c) {
  if (!font.truetype || path.empty()) return Shx_Advance(c);
  Face_Cache& cache = Cache();
  double a = cache.Advance(path, c);
  if (a < 0) a = cache.Advance(Fallback_Path(), c);
  return a < 0 ? Shx_Advance(c) : a;
}

}  // namespace

bool Is_Wide(wchar_t c) {
  const auto u = static_cast<std::uint32_t>(c);
  return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3) ||
         (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
         (u >= 0xFFE0 && u <= 0xFFE6) || u >= 0x20000;
}

std::string Resolved_Font_Path(const Font& font) {
  if (!font.truetype) return {};
  static std::mutex lock;
  static std::unordered_map<std::wstring, std::string> resolved;
  std::lock_guard<std::mutex> guard(lock);
  if (auto it = resolved.find(font.file); it != resolved.end()) return it->second;
  const auto& fonts = Installed_Fonts();
  const auto it = fonts.find(Base_Name(font.file));
  // A TrueType file this machine lacks (a Windows font) is measured with the CJK font.
  const std::string path = it != fonts.end() ? it->second : Fallback_Path();
  resolved.emplace(font.file, path);
  return path;
}

namespace {

thread_local Style_Font_Memo* t_memo = nullptr;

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
  f.truetype = Ends_With(base, ".ttf") || Ends_With(base, ".ttc") || Ends_With(base, ".otf");
  if (!f.truetype && f.file.empty()) {
    // A style naming only a typeface draws with that TrueType face.
    std::wstring face;
    bool bold = false, italic = false;
    int charset = 0, pitch = 0;
    if (style->font(face, bold, italic, charset, pitch) == Gcad::eOk && !face.empty()) {
      f.file = face;
      f.truetype = true;
    } else {
      f.file = L"txt";
    }
  }
  return f;
}

}  // namespace

Style_Font_Memo::Style_Font_Memo() : outer_(t_memo) { t_memo = this; }
Style_Font_Memo::~Style_Font_Memo() { t_memo = outer_; }

const Font* Style_Font_Memo::Find(const GcDbDatabase* db, const std::wstring& styleName) const {
  for (const Entry& e : entries_)
    if (e.db == db && e.style == styleName) return &e.font;
  return nullptr;
}

void Style_Font_Memo::Keep(const GcDbDatabase* db, const std::wstring& styleName, const Font& font) {
  entries_.push_back({db, styleName, font});
}

Font Font_Of_Style(const GcDbDatabase* db, const std::wstring& styleName) {
  if (t_memo == nullptr) return Look_Up_Font(db, styleName);
  if (const Font* known = t_memo->Find(db, styleName)) return *known;
  Font f = Look_Up_Font(db, styleName);
  t_memo->Keep(db, styleName, f);
  return f;
}

void Style_Shape(const GcDbDatabase* db, const std::wstring& styleName, double& widthFactor, double& oblique) {
  widthFactor = 1;
  oblique = 0;
  if (db == nullptr) return;
  GcDbObjectId tableId = db->textStyleTableId();
  auto* table = tableId.stub() ? GcDbSymbolTable::cast(tableId.stub()->object) : nullptr;
  GcDbObjectId id;
  if (table == nullptr || table->getAt(styleName.c_str(), id) != Gcad::eOk) return;
  if (auto* style = GcDbTextStyleTableRecord::cast(id.stub()->object)) {
    widthFactor = style->xScale() > 0 ? style->xScale() : 1.0;
    oblique = style->obliquingAngle();
  }
}

double Advance(const Font& font, std::wstring_view text) {
  double w = 0;
  if (!font.truetype) {  // the fixed model: no file to measure by
    for (wchar_t c : text) w += Shx_Advance(c);
    return w;
  }
  const std::string path = Resolved_Font_Path(font);
  std::lock_guard<std::mutex> guard(Cache().lock);
  for (wchar_t c : text) w += Char_Advance(font, path, c);
  return w;
}

bool Has_Character(const Font& font, wchar_t c) {
  if (!font.truetype) return false;
  const std::string path = Resolved_Font_Path(font);
  std::lock_guard<std::mutex> guard(Cache().lock);
  return Cache().Advance(path, c) >= 0 || Cache().Advance(Fallback_Path(), c) >= 0;
}

double Coded_Advance(const Font& font, std::wstring_view text) {
  if (text.find(L"%%") == std::wstring_view::npos) return Advance(font, text);
  return Advance(font, Decode_Control_Codes(text).text);
}

Coded_Text Decode_Control_Codes(std::wstring_view text) {
  Coded_Text out;
  std::size_t under = std::wstring::npos, over = std::wstring::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'%' || i + 2 >= text.size() || text[i + 1] != L'%') {
      out.text.push_back(text[i]);
      continue;
    }
    const wchar_t code = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(text[i + 2])));
    if (code == L'c' || code == L'd' || code == L'p' || code == L'%') {
      out.text.push_back(code == L'c' ? L'\u2300' : code == L'd' ? L'\u00B0' : code == L'p' ? L'\u00B1' : L'%');
      i += 2;
    } else if (code == L'u' || code == L'o') {
      std::size_t& open = code == L'u' ? under : over;
      auto& ranges = code == L'u' ? out.underlines : out.overlines;
      if (open == std::wstring::npos) {
        open = out.text.size();
      } else {
        if (out.text.size() > open) ranges.emplace_back(open, out.text.size());
        open = std::wstring::npos;
      }
      i += 2;
    } else if (i + 4 < text.size() && std::iswdigit(static_cast<wint_t>(text[i + 2])) &&
               std::iswdigit(static_cast<wint_t>(text[i + 3])) && std::iswdigit(static_cast<wint_t>(text[i + 4]))) {
      const int n = (text[i + 2] - L'0') * 100 + (text[i + 3] - L'0') * 10 + (text[i + 4] - L'0');
      if (n > 0) out.text.push_back(static_cast<wchar_t>(n));
      i += 4;
    } else {
      out.text.push_back(text[i]);
    }
  }
  // A switch left on runs to the end of the text.
  if (under != std::wstring::npos && out.text.size() > under) out.underlines.emplace_back(under, out.text.size());
  if (over != std::wstring::npos && out.text.size() > over) out.overlines.emplace_back(over, out.text.size());
  return out;
}

void Placed_Text::Corners(GcGePoint3d out[4]) const {
  const double shear = std::tan(oblique) * height;
  out[0] = start;
  out[1] = start + x_axis * width;
  out[2] = start + x_axis * (width + shear) + y_axis * height;
  out[3] = start + x_axis * shear + y_axis * height;
}

// ---- multi-line text

namespace {

struct Format {
  double height, width_factor, oblique;
  Font font;
};

struct Glyph {
  wchar_t c;
  int format;
  double advance;
};

double Number(std::wstring_view v) {
  std::string s(v.begin(), v.end());
  char* end = nullptr;
  const double d = std::strtod(s.c_str(), &end);
  return end == s.c_str() ? 0.0 : d;
}

// Splits contents into paragraphs of glyphs with their formats.
void Parse(std::wstring_view s, const Format& base, std::vector<Format>& formats,
           std::vector<std::vector<std::pair<wchar_t, int>>>& paragraphs) {
  std::vector<Format> stack;
  Format cur = base;
  formats.push_back(cur);
  int curIndex = 0;
  bool dirty = false;
  paragraphs.emplace_back();
  auto put = [&](wchar_t c) {
    if (dirty) {
      formats.push_back(cur);
      curIndex = static_cast<int>(formats.size()) - 1;
      dirty = false;
    }
    paragraphs.back().emplace_back(c, curIndex);
  };
  auto arg = [&](std::size_t& i) {
    const std::size_t end = s.find(L';', i);
    const std::wstring_view v = s.substr(i, end == std::wstring_view::npos ? std::wstring_view::npos : end - i);
    i = end == std::wstring_view::npos ? s.size() : end + 1;
    return v;
  };
  for (std::size_t i = 0; i < s.size();) {
    const wchar_t c = s[i];
    if (c == L'{') {
      stack.push_back(cur);
      ++i;
      continue;
    }
    if (c == L'}') {
      if (!stack.empty()) {
        cur = stack.back();
        stack.pop_back();
        dirty = true;
      }
      ++i;
      continue;
    }
    // The diameter, degree and plus-minus codes of single-line text work here too.
    if (c == L'%' && i + 2 < s.size() && s[i + 1] == L'%') {
      const wchar_t code = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(s[i + 2])));
      const wchar_t symbol = code == L'c' ? L'\u2300' : code == L'd' ? L'\u00B0' : code == L'p' ? L'\u00B1' : 0;
      if (symbol != 0) {
        put(symbol);
        i += 3;
        continue;
      }
    }
    if (c != L'\\' || i + 1 >= s.size()) {
      put(c == L'\n' ? L' ' : c);
      ++i;
      continue;
    }
    const wchar_t k = s[i + 1];
    i += 2;
    switch (k) {
      case L'P':
      case L'N':
        paragraphs.emplace_back();
        break;
      case L'~': put(L'\u00A0'); break;
      case L'\\':
      case L'{':
      case L'}': put(k); break;
      case L'f':
      case L'F': {
        const std::wstring_view v = arg(i);
        const std::wstring name(v.substr(0, v.find(L'|')));
        std::wstring low = name;
        for (auto& ch : low) ch = static_cast<wchar_t>(std::towlower(ch));
        const bool shx = low.size() > 4 && low.compare(low.size() - 4, 4, L".shx") == 0;
        cur.font = shx ? Font{name, base.font.big_font, false} : Font{name, L"", true};
        dirty = true;
        break;
      }
      case L'H': {
        const std::wstring_view v = arg(i);
        const double n = Number(v);
        if (n > 0) cur.height = (!v.empty() && (v.back() == L'x' || v.back() == L'X')) ? cur.height * n : n;
        dirty = true;
        break;
      }
      case L'W': {
        const std::wstring_view v = arg(i);
        const double n = Number(v);
        if (n > 0) cur.width_factor = (!v.empty() && (v.back() == L'x' || v.back() == L'X')) ? cur.width_factor * n : n;
        dirty = true;
        break;
      }
      case L'Q':
        cur.oblique = Number(arg(i)) * gcge::kPi / 180;
        dirty = true;
        break;
      case L'S': {
        // Stacked text shows as numerator, slash, denominator on the line.
        const std::wstring_view v = arg(i);
        for (wchar_t ch : v) put(ch == L'^' || ch == L'#' ? L'/' : ch);
        break;
      }
      case L'A':
      case L'C':
      case L'c':
      case L'T':
      case L'p':
        (void)arg(i);
        break;
      case L'L':
      case L'l':
      case L'O':
      case L'o':
      case L'K':
      case L'k':
        break;
      default:
        put(L'\\');
        put(k);
        break;
    }
  }
}

bool Breaks_After(wchar_t c) { return c == L' ' || Is_Wide(c); }

}  // namespace

Layout Lay_Out(std::wstring_view contents, const Font& font, double height, double widthFactor, double definedWidth,
               double spacingFactor) {
  Layout out;
  std::vector<Format> formats;
  std::vector<std::vector<std::pair<wchar_t, int>>> paragraphs;
  Parse(contents, Format{height, widthFactor, 0.0, font}, formats, paragraphs);
  std::vector<std::string> paths;
  for (const auto& f : formats) paths.push_back(Resolved_Font_Path(f.font));
  const double pitch = 5.0 / 3.0 * height * (spacingFactor > 0 ? spacingFactor : 1.0);
  std::lock_guard<std::mutex> guard(Cache().lock);
  for (const auto& para : paragraphs) {
    std::vector<Glyph> g;
    g.reserve(para.size());
    for (const auto& [c, fi] : para) {
      const Format& f = formats[static_cast<std::size_t>(fi)];
      g.push_back({c, fi, Char_Advance(f.font, paths[static_cast<std::size_t>(fi)], c) * f.height * f.width_factor});
    }
    std::size_t start = 0;
    do {
      double width = 0;
      std::size_t i = start, lastBreak = start;
      for (; i < g.size(); ++i) {
        if (definedWidth > 0 && i > start && width + g[i].advance > definedWidth + 1e-9) break;
        width += g[i].advance;
        if (Breaks_After(g[i].c)) lastBreak = i + 1;
        else if (i + 1 < g.size() && Is_Wide(g[i + 1].c)) lastBreak = i + 1;
      }
      const std::size_t end = i < g.size() && lastBreak > start ? lastBreak : i;
      std::size_t last = end;
      // Spaces where a line wraps take no room.
      if (end < g.size())
        while (last > start && g[last - 1].c == L' ') --last;
      Line line;
      double x = 0;
      for (std::size_t j = start; j < last; ++j) {
        const Format& f = formats[static_cast<std::size_t>(g[j].format)];
        if (line.runs.empty() || j == start || g[j].format != g[j - 1].format) {
          Run r;
          r.x = x;
          r.height = f.height;
          r.width_factor = f.width_factor;
          r.oblique = f.oblique;
          r.font = f.font;
          line.runs.push_back(r);
        }
        line.runs.back().text.push_back(g[j].c == L'\u00A0' ? L' ' : g[j].c);
        line.runs.back().width += g[j].advance;
        x += g[j].advance;
      }
      line.width = x;
      line.baseline = height + pitch * static_cast<double>(out.lines.size());
      out.width = std::max(out.width, line.width);
      out.lines.push_back(std::move(line));
      start = end;
      if (start < g.size())
        while (start < g.size() && g[start].c == L' ') ++start;
    } while (start < g.size());
  }
  out.height = out.lines.empty() ? 0 : out.lines.back().baseline;
  return out;
}

std::wstring Plain_Text(std::wstring_view contents) {
  std::vector<Format> formats;
  std::vector<std::vector<std::pair<wchar_t, int>>> paragraphs;
  Parse(contents, Format{1, 1, 0, Font{}}, formats, paragraphs);
  std::wstring out;
  for (std::size_t p = 0; p < paragraphs.size(); ++p) {
    if (p) out.push_back(L'\n');
    for (const auto& [c, f] : paragraphs[p]) out.push_back(c == L'\u00A0' ? L' ' : c);
  }
  return out;
}

}  // namespace gcdb_text
