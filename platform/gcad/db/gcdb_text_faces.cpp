// The faces of texts; FreeType and fontconfig stay behind this file.
#include "gcad/db/gcdb_text_faces.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

#include "win/code_page.h"

namespace gcdb_text {
namespace {

constexpr const char* kCjkFile = "wqy-microhei.ttc";
constexpr const char* kCjkFamily = "WenQuanYi Micro Hei";
// The ideograph whose height is a CJK face's "capital" height: it fills the ideographic em box.
constexpr FT_ULong kIdeograph = 0x56FD;  // 国

// Latin typefaces of Windows drawings, by the installed family of the same kind.
struct Face_Family {
  const char* face;
  const char* family;
};
// The names must be lower case and match the whole stem: "arial" is found here, "arialbd" is not.
constexpr Face_Family kLatinFaces[] = {
    {"arial", "DejaVu Sans"},  {"helvetica", "DejaVu Sans"},        {"verdana", "DejaVu Sans"},
    {"tahoma", "DejaVu Sans"}, {"calibri", "DejaVu Sans"},          {"times new roman", "DejaVu Serif"},
    {"times", "DejaVu Serif"}, {"courier new", "DejaVu Sans Mono"}, {"monotxt", "DejaVu Sans Mono"},
};

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The length is compared first, because the subtraction would wrap around for a string shorter
// than its tail.
bool Ends_With(const std::string& s, const char* tail) {
  const std::size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Installed TrueType files by lower-case file name, found once.
const std::map<std::string, std::string>& Installed_Fonts() {
  // A function-local static is filled once even when several threads ask at the same time. A
  // folder that is missing or can't be read just ends the walk of that root.
  static const std::map<std::string, std::string> fonts = [] {
    std::map<std::string, std::string> m;
    std::error_code ec;
    for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
      for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = Lower(it->path().filename().string());
        // The first file of a name is kept, so /usr/share/fonts wins over /usr/local/share/fonts.
        if (Ends_With(name, ".ttf") || Ends_With(name, ".ttc") || Ends_With(name, ".otf"))
          m.emplace(name, it->path().string());
      }
    }
    return m;
  }();
  return fonts;
}

// Fontconfig's caches are let go at exit, so leak checks see only the program's own memory.
void Release_Fontconfig() { FcFini(); }

// What fontconfig picks for a family (any when null), a weight and slant, and a character it must hold (0: any).
struct Match {
  std::string path;
  int index = 0;
};
// The path and index may be filled in even when the answer is false, so a caller may use them only
// after true.
bool Fc_Match(const char* family, bool bold, bool italic, FcChar32 must_hold, Match& out) {
  FcPattern* pattern = FcPatternCreate();
  if (family != nullptr) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcCharSet* wanted = nullptr;
  if (must_hold != 0) {
    wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, must_hold);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
  }
  // Both substitutions have to run on the pattern before FcFontMatch, which expects a completed
  // one.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  bool found = false;
  FcChar8* path = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
    FcCharSet* held = nullptr;
    // Fontconfig offers its nearest font even when that one lacks the character, so the character
    // set of the answer is checked.
    found = must_hold == 0 ||
            (FcPatternGetCharSet(match, FC_CHARSET, 0, &held) == FcResultMatch && FcCharSetHasChar(held, must_hold));
    if (family != nullptr && found) {
      // A family is taken only where it is installed, not the nearest one fontconfig offers instead.
      found = false;
      FcChar8* name = nullptr;
      // A font can carry several family names, for instance one a language; any of them may match,
      // in any letter case.
      for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (Lower(reinterpret_cast<const char*>(name)) == Lower(family)) found = true;
    }
    // The string belongs to the match, so it is copied before the match is destroyed.
    out.path = reinterpret_cast<const char*>(path);
    int index = 0;
    // The low 16 bits are the face's number in its file; the upper ones select a named instance of
    // a variable font.
    out.index = FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch ? index & 0xFFFF : 0;
  }
  if (match != nullptr) FcPatternDestroy(match);
  if (wanted != nullptr) FcCharSetDestroy(wanted);
  FcPatternDestroy(pattern);
  return found;
}

// The family, weight and slant a face file declares.
struct Declared {
  std::string family;
  int weight = FC_WEIGHT_REGULAR;
  int slant = FC_SLANT_ROMAN;
};
// A file that can't be queried counts as regular and upright with no family name, so Add makes up
// any bold or italic asked of it.
Declared Declared_Style(const std::string& path, int index) {
  Declared d;
  int count = 0;
  FcPattern* p = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), index, nullptr, &count);
  if (p == nullptr) return d;
  FcChar8* family = nullptr;
  if (FcPatternGetString(p, FC_FAMILY, 0, &family) == FcResultMatch) d.family = reinterpret_cast<const char*>(family);
  (void)FcPatternGetInteger(p, FC_WEIGHT, 0, &d.weight);
  (void)FcPatternGetInteger(p, FC_SLANT, 0, &d.slant);
  FcPatternDestroy(p);
  return d;
}

// Numbers each face once and remembers every answer on the way to a glyph: font to primary face,
// character to the face that holds it, and the two together to the finished measures. Primary and
// Glyph change these tables without locking, so the caller must hold the lock. At takes the lock
// itself and must not be called with it held, since the mutex isn't recursive.
class Face_Table {
 public:
  // The exit handler is registered while the table is still being constructed. Handlers and
  // destructors run in reverse order, so the table's faces are closed before fontconfig is let go.
  Face_Table() {
    if (FcInit()) (void)std::atexit(Release_Fontconfig);
  }
  // Faces go before the library, which owns the memory they live in.
  ~Face_Table() {
    for (FT_Face f : ft_)
      if (f) FT_Done_Face(f);
    if (library_) FT_Done_FreeType(library_);
  }

  std::mutex lock;

  // The reference outlives the guard; that holds because faces are only added, never changed or
  // removed. The number must come from this table, and -1 is not allowed.
  const Face& At(int id) {
    std::lock_guard<std::mutex> guard(lock);
    return faces_[static_cast<std::size_t>(id)];
  }

  // A remembered -1 is a real answer, no face at all, and only -2 means that nothing was asked
  // yet. The file name is compared for TrueType alone, since SHX fonts share one face.
  int Primary(const Font& font) {
    // A text asks for its font once a character: the last one answers without a look-up.
    if (last_primary_ >= -1 && font.truetype == last_font_.truetype && font.bold == last_font_.bold &&
        font.italic == last_font_.italic && (!font.truetype || font.file == last_font_.file))
      return last_primary_;
    last_font_ = font;
    last_primary_ = Look_Up_Primary(font);
    return last_primary_;
  }

  // Names are lowered, so spellings that differ in case share an entry. A bold "Arial.ttf" is kept
  // under "arial.ttf|tb".
  int Look_Up_Primary(const Font& font) {
    std::wstring key = font.file;
    for (auto& c : key) c = static_cast<wchar_t>(std::towlower(c));
    if (font.truetype)
      key += std::wstring(L"|t") + (font.bold ? L"b" : L"") + (font.italic ? L"i" : L"");
    else
      key = L"|shx";  // every SHX font draws with the CJK face
    if (auto it = primary_.find(key); it != primary_.end()) return it->second;
    const int id = font.truetype ? Resolve_TrueType(font) : Cjk(false, false);
    primary_.emplace(key, id);
    return id;
  }

  Char_Glyph Glyph(const Font& font, wchar_t c) {
    const int primary = Primary(font);
    // The face number plus one, so that -1 fits too, stands above the TrueType bit, and the
    // character fills the low 32 bits. Face 2, TrueType, 'A' gives 0x700000041. The TrueType bit
    // is needed because the same face can serve an SHX font, whose advances differ.
    const std::uint64_t key = (static_cast<std::uint64_t>(primary + 1) << 33) |
                              (static_cast<std::uint64_t>(font.truetype) << 32) | static_cast<std::uint32_t>(c);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Char_Glyph g;
    const bool wide = Is_Wide(c);
    const double cell = Shx_Cell(c);
    // Without a face even a TrueType font falls back on the fixed cells, so texts still have a
    // width.
    if (primary < 0) {
      g.advance = g.natural = cell;
      glyphs_.emplace(key, g);
      return g;
    }
    g.face = Holder(primary, c, font);
    // Holder may open further faces and make the vector grow, so the handle is read only after it
    // returns.
    FT_Face ft = ft_[static_cast<std::size_t>(g.face)];
    const Face& face = faces_[static_cast<std::size_t>(g.face)];
    g.glyph = ft ? FT_Get_Char_Index(ft, static_cast<FT_ULong>(c)) : 0;
    const double height = wide ? face.ideograph_height : face.cap_height;
    // The em is sized so that a capital is 1 high: a cap height of 0.7 per em gives an em of about
    // 1.43.
    g.em = height > 0 ? 1 / height : 1;
    // Loaded without scaling, the advance is in font units. 700 units of 1000, at a cap height of
    // 0.7, give a natural advance of 0.7 / 0.7 = 1. A failed load leaves it at 0.
    if (ft && FT_Load_Glyph(ft, g.glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
      g.natural = static_cast<double>(ft->glyph->advance.x) / face.units_per_em * g.em;
    g.advance = font.truetype ? g.natural : cell;
    // An ideograph reaching 0.09 em below the baseline and 0.9 em high has an em of 1.11 and is
    // raised by 0.1, so its foot rests on the baseline.
    if (!font.truetype && wide) g.rise = -face.ideograph_bottom * g.em;
    glyphs_.emplace(key, g);
    return g;
  }

 private:
  // The library is opened at the first need. A failure leaves it null, and the next call tries
  // again.
  FT_Library Library() {
    if (library_ == nullptr && FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    return library_;
  }

  // The face of a file, with what the text asked of it that the file lacks made up.
  int Add(const std::string& path, int index, bool bold, bool italic) {
    // The file is queried only when bold or italic is asked for; a plain request has nothing to
    // make up.
    Declared declared;
    if (bold || italic) declared = Declared_Style(path, index);
    const bool fake_bold = bold && declared.weight < FC_WEIGHT_DEMIBOLD;
    const bool fake_italic = italic && declared.slant == FC_SLANT_ROMAN;
    // The key holds what is made up, not what was asked. A file that is bold itself therefore has
    // one entry for bold and plain requests alike.
    const auto key = std::make_tuple(path, index, fake_bold, fake_italic);
    if (auto it = by_key_.find(key); it != by_key_.end()) return it->second;
    Face face;
    face.path = path;
    face.index = index;
    face.synthetic_bold = fake_bold;
    face.synthetic_italic = fake_italic;
    FT_Face ft = nullptr;
    // A file that doesn't open still gets a number, with a null handle and the default measures,
    // so users of the handle must test it.
    if (Library() == nullptr || FT_New_Face(library_, path.c_str(), index, &ft) != 0) ft = nullptr;
    if (ft != nullptr && ft->family_name != nullptr) face.family = ft->family_name;
    if (ft != nullptr && ft->units_per_EM > 0) {
      face.units_per_em = ft->units_per_EM;
      // Top and bottom of a glyph's ink as shares of the em. It is false for a missing or blank
      // glyph, and the caller then keeps its earlier value.
      auto ink = [&](FT_ULong c, double& top, double& bottom) {
        const FT_UInt g = FT_Get_Char_Index(ft, c);
        if (g == 0 || FT_Load_Glyph(ft, g, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return false;
        const FT_Glyph_Metrics& m = ft->glyph->metrics;
        top = static_cast<double>(m.horiBearingY) / ft->units_per_EM;
        bottom = static_cast<double>(m.horiBearingY - m.height) / ft->units_per_EM;
        return top > bottom;
      };
      double top = 0, bottom = 0;
      if (ink('H', top, bottom) && top > 0) face.cap_height = top;
      // Set between the two measurements, so a face without the ideograph uses its own cap height
      // and not the default.
      face.ideograph_height = face.cap_height;
      if (ink(kIdeograph, top, bottom)) {
        face.ideograph_height = top - bottom;
        face.ideograph_bottom = bottom;
      }
    }
    // The number is the index into both containers, so they must grow together.
    const int id = static_cast<int>(faces_.size());
    faces_.push_back(face);
    ft_.push_back(ft);
    by_key_.emplace(key, id);
    return id;
  }

  int Matched(const char* family, bool bold, bool italic, FcChar32 must_hold) {
    Match m;
    if (!Fc_Match(family, bold, italic, must_hold, m)) return -1;
    return Add(m.path, m.index, bold, italic);
  }

  // Tries the known file, then its family, then any face fontconfig finds for the ideograph, then
  // the first installed file by name. The result is -1 only when all of these fail.
  int Cjk(bool bold, bool italic) {
    const auto& files = Installed_Fonts();
    if (auto it = files.find(kCjkFile); it != files.end()) return Add(it->second, 0, bold, italic);
    int id = Matched(kCjkFamily, bold, italic, 0);
    if (id < 0) id = Matched(nullptr, bold, italic, kIdeograph);
    if (id < 0 && !files.empty()) id = Add(files.begin()->second, 0, bold, italic);
    return id;
  }

  // Goes from the most exact answer to the loosest: the installed file, a listed substitute, a
  // family named like the file, the CJK face. Both kinds of slash are cut, so a path ending in
  // "\Arial.TTF" looks for "arial.ttf".
  int Resolve_TrueType(const Font& font) {
    const std::string name = win::Wide_To_Ansi(font.file, CP_UTF8);
    const std::size_t cut = name.find_last_of("\\/");
    const std::string file = Lower(cut == std::string::npos ? name : name.substr(cut + 1));
    const auto& files = Installed_Fonts();
    if (auto it = files.find(file); it != files.end()) {
      // The file itself; its bold or italic sibling when the text asks for one.
      if (font.bold || font.italic) {
        const Declared d = Declared_Style(it->second, 0);
        // Without a declared family there is nothing to search a sibling by, and the style is made
        // up on the file itself.
        if (!d.family.empty()) {
          const int variant = Matched(d.family.c_str(), font.bold, font.italic, 0);
          if (variant >= 0) return variant;
        }
      }
      return Add(it->second, 0, font.bold, font.italic);
    }
    std::string stem = cut == std::string::npos ? name : name.substr(cut + 1);
    // Only a font extension is removed, so a typeface name with some other dot in it stays whole.
    if (const std::size_t dot = stem.rfind('.'); dot != std::string::npos) {
      const std::string extension = Lower(stem.substr(dot));
      if (extension == ".ttf" || extension == ".ttc" || extension == ".otf") stem.erase(dot);
    }
    for (const Face_Family& f : kLatinFaces)
      if (Lower(stem) == f.face) {
        const int id = Matched(f.family, font.bold, font.italic, 0);
        if (id >= 0) return id;
      }
    if (!stem.empty()) {
      const int id = Matched(stem.c_str(), font.bold, font.italic, 0);
      if (id >= 0) return id;
    }
    // A face this machine lacks (a Windows CJK font such as simsun.ttf, or any other) draws with the CJK face.
    return Cjk(font.bold, font.italic);
  }

  // The face that draws a character: the primary one where it holds it, else the CJK face, else any installed
  // face that holds it; the primary one (its empty glyph) when none does.
  int Holder(int primary, wchar_t c, const Font& font) {
    // A primary face that didn't open is kept too; the character can't be tested against it.
    FT_Face ft = ft_[static_cast<std::size_t>(primary)];
    if (ft == nullptr || FT_Get_Char_Index(ft, static_cast<FT_ULong>(c)) != 0) return primary;
    const std::uint64_t key = (static_cast<std::uint64_t>(primary) << 32) | static_cast<std::uint32_t>(c);
    if (auto it = holders_.find(key); it != holders_.end()) return it->second;
    const bool bold = font.truetype && font.bold, italic = font.truetype && font.italic;
    int id = -1;
    // Cjk may add a face, so the handles are indexed afresh afterwards.
    const int cjk = Cjk(bold, italic);
    if (cjk >= 0 && ft_[static_cast<std::size_t>(cjk)] &&
        FT_Get_Char_Index(ft_[static_cast<std::size_t>(cjk)], static_cast<FT_ULong>(c)) != 0)
      id = cjk;
    if (id < 0) id = Matched(nullptr, bold, italic, static_cast<FcChar32>(c));
    // Fontconfig's answer is tested against the opened face, which may have failed to open or lack
    // the character.
    if (id < 0 || !ft_[static_cast<std::size_t>(id)] ||
        FT_Get_Char_Index(ft_[static_cast<std::size_t>(id)], static_cast<FT_ULong>(c)) == 0)
      id = primary;
    // Falling back to the primary is remembered as well, so the costly search runs once for such a
    // character.
    holders_.emplace(key, id);
    return id;
  }

  FT_Library library_ = nullptr;
  Font last_font_;
  int last_primary_ = -2;  // none asked yet
  // A deque doesn't move its elements when it grows at the end, so references handed out by At
  // stay valid; a vector would break them.
  std::deque<Face> faces_;
  // Runs parallel to the faces; null where a file didn't open.
  std::vector<FT_Face> ft_;
  std::map<std::tuple<std::string, int, bool, bool>, int> by_key_;
  std::unordered_map<std::wstring, int> primary_;
  std::unordered_map<std::uint64_t, int> holders_;
  std::unordered_map<std::uint64_t, Char_Glyph> glyphs_;
};

Face_Table& Faces() {
  static Face_Table table;
  return table;
}

}  // namespace

// Full-width forms count as wide, the half-width ones after 0xFF60 don't: 0xFF21 is wide, 0xFF71
// is not. Shx_Cell skips this test below 0x1100, so a range added below that needs a change there
// too.
bool Is_Wide(wchar_t c) {
  const auto u = static_cast<std::uint32_t>(c);
  return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3) ||
         (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
         (u >= 0xFFE0 && u <= 0xFFE6) || u >= 0x20000;
}

const Face& Face_Numbered(int face) { return Faces().At(face); }

// The lock is held for the whole look-up, because even a question may fill the tables.
int Primary_Face(const Font& font) {
  Face_Table& table = Faces();
  std::lock_guard<std::mutex> guard(table.lock);
  return table.Primary(font);
}

Char_Glyph Glyph_Of(const Font& font, wchar_t c) {
  Face_Table& table = Faces();
  std::lock_guard<std::mutex> guard(table.lock);
  return table.Glyph(font, c);
}

// The first pass splits the text into runs and gathers advances, the second turns these into
// offsets. Reused runs keep their buffers but have each field set again.
void Shape_Text(const Font& font, std::wstring_view text, std::vector<Glyph_Run>& runs) {
  std::size_t used = 0;  // runs kept from the caller's last text, reused with their room
  Face_Table& table = Faces();
  std::lock_guard<std::mutex> guard(table.lock);
  double x = 0;
  Glyph_Run* r = nullptr;
  for (wchar_t c : text) {
    const Char_Glyph g = table.Glyph(font, c);
    // A change of size or baseline shift starts a new run even within one face, as when wide and
    // narrow characters alternate.
    if (r == nullptr || r->face != g.face || r->em != g.em || r->rise != g.rise) {
      if (used == runs.size()) runs.emplace_back();
      // Adding a run may move the others, so the pointer is taken anew right after it.
      r = &runs[used++];
      r->face = g.face;
      r->em = g.em;
      r->rise = g.rise;
      r->x = x;
      r->width = 0;
      r->text.clear();
      r->glyphs.clear();
      r->offsets.clear();
    }
    r->text.push_back(c);
    r->glyphs.push_back(g.glyph);
    r->offsets.push_back(g.natural);  // the natural advance for now; offsets below
    r->width += g.advance;
    x += g.advance;
  }
  runs.resize(used);
  for (Glyph_Run& run : runs) {
    double natural = 0;
    for (double a : run.offsets) natural += a;
    // SHX cells stretch the face to fit: natural advances 0.5 and 0.7 in two cells of 0.75 give
    // 1.5 / 1.2 = 1.25, and offsets 0 and 0.625. A run without natural advances isn't stretched.
    run.stretch = natural > 0 ? run.width / natural : 1;
    double at = 0;
    for (double& a : run.offsets) {
      // The advance is saved first, because its slot now receives the offset.
      const double advance = a;
      a = at;
      at += advance * run.stretch;
    }
  }
}

std::vector<Glyph_Run> Shape_Text(const Font& font, std::wstring_view text) {
  std::vector<Glyph_Run> runs;
  Shape_Text(font, text, runs);
  return runs;
}

// Gives one entry more than there are characters. An empty text yields a single 0, so the list is
// never empty and its last entry can be relied on.
std::vector<double> Glyph_Starts(const Font& font, std::wstring_view text) {
  std::vector<double> starts;
  starts.reserve(text.size() + 1);
  double end = 0;
  for (const Glyph_Run& r : Shape_Text(font, text)) {
    for (double o : r.offsets) starts.push_back(r.x + o);
    end = r.x + r.width;
  }
  starts.push_back(end);
  return starts;
}

}  // namespace gcdb_text
