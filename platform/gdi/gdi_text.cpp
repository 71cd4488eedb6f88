/*
 * Measures, breaks and paints text with cairo for device contexts, and answers the GDI font calls
 * around it. Widths come from Width_Of, which remembers what cairo measured, so layout, alignment,
 * opaque backgrounds and underlines agree with one another. The painting calls end in Paint_Line,
 * which draws one line with the context's font, background mode and clip; DrawTextW first strips
 * prefixes, breaks the text and shortens its lines. A call that needs another clip or background
 * mode changes the shared Context, paints, then puts the old values back, so an early return
 * between those steps would leak the change into later drawing.
 */
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "gdi/gdi_objects.h"
#include "win/unicode.h"

namespace gdi {

std::string Family_Of_Face(const std::wstring&) {
  // The dialogs' faces (宋体, 新宋体, 黑体, 微软雅黑, MS Shell Dlg, ...) all need CJK glyphs; the one CJK font
  // installed serves every face, so layouts measure the same wherever the stand-in runs.
  return "WenQuanYi Micro Hei";
}

// Stands in wherever a context has no font selected. It is built once, on first use, and every
// caller shares the same object.
Object* Default_Font() {
  static Object font = [] {
    Object o;
    o.kind = Kind::Font;
    o.stock = true;
    o.font.lfHeight = -12;
    o.font.lfWeight = FW_NORMAL;
    o.font.lfCharSet = GB2312_CHARSET;
    std::wcsncpy(o.font.lfFaceName, L"宋体", LF_FACESIZE - 1);
    return o;
  }();
  return &font;
}

namespace {

// The em size in pixels: a cell height (positive) and a character height (negative) are taken alike, since
// the stand-in's fonts have no internal leading.
double Em(const LOGFONTW& f) {
  // Heights 16 and -16 both give 16; a height of 0 gives 12.
  const int h = f.lfHeight < 0 ? -f.lfHeight : f.lfHeight;
  return h == 0 ? 12.0 : h;
}

// Font caches are let go at exit, so leak checks see only the program's own memory.
void Release_Font_Caches() {
  // Cairo goes first: its font caches hold fontconfig objects, which must be released before
  // FcFini takes fontconfig down.
  cairo_debug_reset_static_data();
  FcFini();
}

// Whatever this reads from the font must also be in Width_Of's key, or two fonts that draw
// differently would share one cached width.
void Select_Font(cairo_t* cr, const LOGFONTW& f) {
  // Being a static, this registers the exit handler once, when a font is first selected.
  static const bool hooked = std::atexit(Release_Font_Caches) == 0;
  (void)hooked;
  const std::string family = Family_Of_Face(f.lfFaceName);
  // Only two weights exist here: FW_SEMIBOLD and above is bold, anything lighter is normal.
  cairo_select_font_face(cr, family.c_str(), f.lfItalic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         f.lfWeight >= FW_SEMIBOLD ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, Em(f));
  cairo_font_options_t* o = cairo_font_options_create();
  // Glyphs take their smoothing from the font options; cairo_set_antialias governs only shapes.
  cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
  cairo_set_font_options(cr, o);
  // Cairo has copied the options into the context, so this copy can go at once.
  cairo_font_options_destroy(o);
}

// The reference points into the selected font object or the static default, so it holds only as
// long as that object does.
const LOGFONTW& Font_Of(Context* c) { return (c->font ? c->font : Default_Font())->font; }

// Distance from the top of the cell to the baseline, rounded: an em of 12 gives 10.32, so 10; an
// em of 16 gives 13.76, so 14.
int Ascent(const LOGFONTW& f) { return static_cast<int>(Em(f) * 0.86 + 0.5); }

// Cairo needs a context even to measure, hence the one-pixel surface that is never drawn on. It is
// shared by all calls, which is sound because Width_Of, the only caller, holds its lock here. The
// advance is taken rather than the ink's width, so trailing blanks count.
int Measured_Width(const LOGFONTW& f, std::wstring_view text) {
  static cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  Select_Font(cr, f);
  const std::string utf8 = win::Wide_To_Utf8(text);
  cairo_text_extents_t e;
  cairo_text_extents(cr, utf8.c_str(), &e);
  cairo_destroy(cr);
  return static_cast<int>(e.x_advance + 0.5);
}

int Width_Of(const LOGFONTW& f, std::wstring_view text) {
  if (text.empty()) return 0;
  // Windows are painted again at every step of a long run with the same texts; a width depends only on what
  // Select_Font takes from the font. The key: em size, slant, boldness, the face, then the text.
  static std::mutex lock;
  static auto& widths = *new std::unordered_map<std::wstring, int>;  // windows may still paint as the program ends
  std::wstring key;
  key.reserve(text.size() + LF_FACESIZE + 4);
  key.push_back(static_cast<wchar_t>(Em(f) * 64));
  key.push_back(f.lfItalic ? L'i' : L'r');
  key.push_back(f.lfWeight >= FW_SEMIBOLD ? L'b' : L'n');
  // The bounded length keeps the read inside the array even if the name fills it without a
  // terminator.
  key.append(f.lfFaceName, ::wcsnlen(f.lfFaceName, LF_FACESIZE));
  // The zero parts face from text; without it face "ab" with text "c" and face "a" with text "bc"
  // would make the same key.
  key.push_back(L'\0');
  key += text;
  // Held through the measuring too, since that uses the shared scratch surface; the key is built
  // before, outside the lock.
  const std::lock_guard<std::mutex> guard(lock);
  if (const auto it = widths.find(key); it != widths.end()) return it->second;
  // Keeps the cache bounded: at 65536 entries it is emptied whole and fills again from the texts
  // still in use.
  if (widths.size() >= 65536) widths.clear();
  const int width = Measured_Width(f, text);
  widths.emplace(std::move(key), width);
  return width;
}

// Draws one line with its cell's top-left corner at (x, y).
void Paint_Line(Context* c, int x, int y, std::wstring_view text, COLORREF colour, int underline_at = -1) {
  const LOGFONTW& f = Font_Of(c);
  cairo_t* cr = Begin(c);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  const int h = static_cast<int>(Em(f));
  const int w = Width_Of(f, text);
  // The background must come before the glyphs, or it would cover them. It spans the measured
  // width and one em of height.
  if (c->back_mode == OPAQUE) {
    Set_Colour(cr, c->back_colour);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
  }
  Select_Font(cr, f);
  Set_Colour(cr, colour);
  const std::string utf8 = win::Wide_To_Utf8(text);
  // Cairo places text by its baseline while callers give the top of the cell: y = 20 with an em of
  // 12 puts the baseline at 30.
  cairo_move_to(cr, x, y + Ascent(f));
  cairo_show_text(cr, utf8.c_str());
  // The index can lie past the end when the line was broken or shortened after the prefix was
  // stripped; then nothing is underlined.
  if (underline_at >= 0 && underline_at < static_cast<int>(text.size())) {
    // The width of the text before the marked character gives the start of the stroke, and that
    // character's own width gives its length.
    const int ux = x + Width_Of(f, text.substr(0, static_cast<std::size_t>(underline_at)));
    const int uw = Width_Of(f, text.substr(static_cast<std::size_t>(underline_at), 1));
    cairo_rectangle(cr, ux, y + Ascent(f) + 1, uw, 1);
    cairo_fill(cr);
  }
  if (f.lfUnderline) {
    cairo_rectangle(cr, x, y + Ascent(f) + 1, w, 1);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
}

// "&x" underlines x, "&&" is one "&".
std::wstring Strip_Prefix(std::wstring_view text, int& underline) {
  std::wstring out;
  underline = -1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An "&" at the very end has nothing to mark and is kept as it is.
    if (text[i] == L'&' && i + 1 < text.size()) {
      ++i;
      // The index counts characters of the stripped text, and a later mark replaces an earlier
      // one: "Save && E&xit" becomes "Save & Exit" with underline 8, the x.
      if (text[i] != L'&') underline = static_cast<int>(out.size());
    }
    out.push_back(text[i]);
  }
  return out;
}

// Drops characters from the end until the rest fits together with the dots. When not even the dots
// fit, the result is still "...", wider than asked.
std::wstring Ellipsize(const LOGFONTW& f, const std::wstring& text, int width) {
  if (Width_Of(f, text) <= width) return text;
  std::wstring cut = text;
  while (!cut.empty() && Width_Of(f, cut + L"...") > width) cut.pop_back();
  return cut + L"...";
}

// Gives at least one line, even for empty text, so callers can count on a first line. Line breaks
// in the text always split; width splits only with DT_WORDBREAK and a positive width.
std::vector<std::wstring> Break_Lines(const LOGFONTW& f, const std::wstring& text, UINT format, int width) {
  std::vector<std::wstring> lines;
  // Line breaks are dropped, not turned into blanks: "ab\r\ncd" becomes "abcd".
  if (format & DT_SINGLELINE) {
    std::wstring one;
    for (wchar_t ch : text)
      if (ch != L'\r' && ch != L'\n') one.push_back(ch);
    lines.push_back(one);
    return lines;
  }
  std::wstring line;
  auto flush = [&] {
    lines.push_back(line);
    line.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t ch = text[i];
    // Skipping the carriage return makes "\r\n" count as one break.
    if (ch == L'\r') continue;
    if (ch == L'\n') {
      flush();
      continue;
    }
    line.push_back(ch);
    // The character is added before measuring, so the first one that does not fit triggers the
    // break. Asking for more than one character keeps at least one on each line, so even a very
    // narrow width makes progress.
    if ((format & DT_WORDBREAK) && width > 0 && line.size() > 1 && Width_Of(f, line) > width) {
      // Break after the last blank, else before this character (CJK text has no blanks).
      const std::size_t blank = line.find_last_of(L' ', line.size() - 2);
      // With "ab cd" overflowing at the d, the blank is at 2: "ab" is flushed and "cd" starts the
      // next line. A blank at 0 is passed over, as it would flush an empty line.
      if (blank != std::wstring::npos && blank > 0) {
        // The remainder is copied out first because flush empties line.
        std::wstring rest = line.substr(blank + 1);
        line.erase(blank);
        flush();
        line = rest;
      } else {
        line.pop_back();
        flush();
        line.push_back(ch);
      }
    }
  }
  // The last line has no break after it; text ending in "\n" therefore gives a final empty line.
  flush();
  return lines;
}

}  // namespace

int Text_Width(HDC dc, std::wstring_view text) {
  Context* c = Ctx(dc);
  return c ? Width_Of(Font_Of(c), text) : 0;
}

}  // namespace gdi

using gdi::Context;
using gdi::Ctx;
using gdi::Kind;
using gdi::Object;

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (font == nullptr) return nullptr;
  Object* o = gdi::New_Object(Kind::Font);
  o->font = *font;
  // Ends the name even if the caller filled the whole array, since Select_Font reads it up to its
  // terminator.
  o->font.lfFaceName[LF_FACESIZE - 1] = 0;
  return gdi::Handle(o);
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCWSTR face) {
  // Width, escapement, orientation and strike-out are stored in the font, but Paint_Line and
  // Width_Of do not look at them.
  LOGFONTW f;
  f.lfHeight = height;
  f.lfWidth = width;
  f.lfEscapement = escapement;
  f.lfOrientation = orientation;
  f.lfWeight = weight;
  f.lfItalic = static_cast<BYTE>(italic);
  f.lfUnderline = static_cast<BYTE>(underline);
  f.lfStrikeOut = static_cast<BYTE>(strikeOut);
  f.lfCharSet = static_cast<BYTE>(charSet);
  f.lfOutPrecision = static_cast<BYTE>(outPrecision);
  f.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  f.lfQuality = static_cast<BYTE>(quality);
  f.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (face) std::wcsncpy(f.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectW(&f);
}

HGDIOBJ GetCurrentObject(HDC dc, UINT kind) {
  Context* c = Ctx(dc);
  if (!c) return nullptr;
  switch (kind) {
    case 1:
      return gdi::Handle(c->pen);
    case 2:
      return gdi::Handle(c->brush);
    case 6:
      // Null when no font is selected, although text is then measured and drawn with Default_Font.
      return gdi::Handle(c->font);
    case 7:
      return gdi::Handle(c->target);
    default:
      return nullptr;
  }
}

int SaveDC(HDC) { return 1; }
BOOL RestoreDC(HDC, int) { return TRUE; }

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* m) {
  Context* c = Ctx(dc);
  if (!c || !m) return FALSE;
  const LOGFONTW& f = gdi::Font_Of(c);
  *m = {};
  // All sizes derive from the em, none is measured: an em of 12 gives ascent 10, descent 2,
  // average width 6 and greatest width 12. Taking the descent as the remainder keeps ascent and
  // descent adding up to the height.
  m->tmHeight = static_cast<LONG>(gdi::Em(f));
  m->tmAscent = gdi::Ascent(f);
  m->tmDescent = m->tmHeight - m->tmAscent;
  m->tmAveCharWidth = m->tmHeight / 2;
  m->tmMaxCharWidth = m->tmHeight;
  m->tmWeight = f.lfWeight;
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, SIZE* size) {
  Context* c = Ctx(dc);
  if (!c || !size) return FALSE;
  // A null text or negative length is measured as empty: width 0, but still the height of a line.
  const std::wstring_view t(text ? text : L"", text && length >= 0 ? static_cast<std::size_t>(length) : 0);
  size->cx = gdi::Width_Of(gdi::Font_Of(c), t);
  size->cy = static_cast<LONG>(gdi::Em(gdi::Font_Of(c)));
  return TRUE;
}

int GetTextFaceW(HDC dc, int size, LPWSTR face) {
  Context* c = Ctx(dc);
  if (!c || !face || size <= 0) return 0;
  std::wcsncpy(face, gdi::Font_Of(c).lfFaceName, static_cast<std::size_t>(size - 1));
  // wcsncpy leaves no terminator when it cuts the name. With size 3 a longer name is cut to two
  // characters and 2 is returned.
  face[size - 1] = 0;
  return static_cast<int>(std::wcslen(face));
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int length) {
  Context* c = Ctx(dc);
  if (!c || !text) return FALSE;
  gdi::Paint_Line(c, x, y, std::wstring_view(text, static_cast<std::size_t>(std::max(0, length))), c->text_colour);
  return TRUE;
}

// The array of character spacings is ignored; characters advance as the font has them.
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length, const int*) {
  Context* c = Ctx(dc);
  if (!c) return FALSE;
  if ((options & ETO_OPAQUE) && rect) {
    HBRUSH b = CreateSolidBrush(c->back_colour);
    FillRect(dc, rect, b);
    DeleteObject(b);
  }
  if (text && length > 0) {
    const bool clipped = (options & ETO_CLIPPED) && rect;
    // IntersectClipRect narrows the context's own clip, so the old one is kept to be put back
    // after the line.
    const RECT saved = c->clip;
    const bool was = c->clipped;
    if (clipped) IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    const int mode = c->back_mode;
    // The rectangle is already filled, so the line must not paint a background cell of its own
    // over it.
    if (options & ETO_OPAQUE) c->back_mode = TRANSPARENT;
    gdi::Paint_Line(c, x, y, std::wstring_view(text, length), c->text_colour);
    c->back_mode = mode;
    c->clip = saved;
    c->clipped = was;
  }
  return TRUE;
}

int DrawTextW(HDC dc, LPCWSTR text, int length, RECT* rect, UINT format) {
  Context* c = Ctx(dc);
  if (!c || !rect || !text) return 0;
  std::wstring t = length < 0 ? std::wstring(text) : std::wstring(text, static_cast<std::size_t>(length));
  int underline = -1;
  // Done before breaking, so the "&" signs do not count towards any width.
  if (!(format & DT_NOPREFIX)) t = gdi::Strip_Prefix(t, underline);
  const LOGFONTW& f = gdi::Font_Of(c);
  const int lineHeight = static_cast<int>(gdi::Em(f));
  const int width = rect->right - rect->left;
  std::vector<std::wstring> lines = gdi::Break_Lines(f, t, format, width);
  // Shortening works on each finished line, and the three flags are treated alike: the end of the
  // line is cut.
  if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
    for (auto& line : lines) line = gdi::Ellipsize(f, line, width);
  const int total = lineHeight * static_cast<int>(lines.size());
  // Only measures: the right and bottom edges are moved to fit the text, nothing is painted. Two
  // lines at an em of 12 make the rectangle 24 high.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const auto& line : lines) widest = std::max(widest, gdi::Width_Of(f, line));
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }
  int y = rect->top;
  // Vertical placement applies to single lines only; in a rectangle from 0 to 30 an em of 12 is
  // centred at y = 9.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      y = rect->bottom - lineHeight;
  }
  const RECT saved = c->clip;
  const bool was = c->clipped;
  if (!(format & DT_NOCLIP)) IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int w = gdi::Width_Of(f, lines[i]);
    int x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + (width - w) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - w;
    // The underline index counts from the start of the whole text, so it can only be used on the
    // first line.
    gdi::Paint_Line(c, x, y, lines[i], c->text_colour, i == 0 ? underline : -1);
    y += lineHeight;
  }
  c->clip = saved;
  c->clipped = was;
  return total;
}

namespace gdi {
void Paint_Icon(Context* c, Object* icon, int x, int y, int w, int h, bool greyed, bool stretch);
}

BOOL DrawStateW(HDC dc, HBRUSH, void*, LPARAM data, WPARAM wdata, int x, int y, int w, int h, UINT flags) {
  Context* c = Ctx(dc);
  if (!c) return FALSE;
  // The low four bits say what is drawn; the rest are flags such as DSS_DISABLED.
  const UINT kind = flags & 0x000Fu;
  const bool disabled = flags & DSS_DISABLED;
  if (kind == DST_ICON) {
    // The handle arrives as a plain number, so its kind is checked before it is drawn as an icon.
    Object* icon = gdi::Obj(reinterpret_cast<HGDIOBJ>(data));
    if (!icon || icon->kind != Kind::Icon) return FALSE;
    // The icon keeps its own size; the box only clips it.
    gdi::Paint_Icon(c, icon, x, y, w, h, disabled, false);
    return TRUE;
  }
  if (kind == DST_TEXT || kind == DST_PREFIXTEXT) {
    const auto* text = reinterpret_cast<const wchar_t*>(data);
    if (!text) return FALSE;
    // A length of zero means the text runs to its terminator.
    std::wstring t = wdata ? std::wstring(text, wdata) : std::wstring(text);
    int underline = -1;
    if (kind == DST_PREFIXTEXT) t = gdi::Strip_Prefix(t, underline);
    const int mode = c->back_mode;
    // With an opaque background the second embossed copy would wipe out the light one beneath it.
    c->back_mode = TRANSPARENT;
    if (disabled) {
      // Embossed: a light copy one pixel down-right under the shadow-coloured text.
      gdi::Paint_Line(c, x + 1, y + 1, t, GetSysColor(COLOR_BTNHIGHLIGHT), underline);
      gdi::Paint_Line(c, x, y, t, GetSysColor(COLOR_BTNSHADOW), underline);
    } else {
      gdi::Paint_Line(c, x, y, t, c->text_colour, underline);
    }
    c->back_mode = mode;
    return TRUE;
  }
  return FALSE;
}
