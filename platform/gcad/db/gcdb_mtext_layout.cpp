// Multi-line text laid out: its format codes read into runs, stacks built, lines wrapped and spaced.
#include <algorithm>
#include <cwctype>
#include <string>

#include "gcad/db/gcdb_text_metrics.h"
#include "gcad/ge/gcge_curves.h"

namespace gcdb_text {
namespace {

using gcge::kPi;
// A stack's parts are this share of the text's height; their gap to the bar (or the bar's height) is this share
// of a part's height, and a diagonal stack's stroke leans over this share of a part's height.
constexpr double kStackPart = 0.7;
// For text 10 high a part is 7 high, the gap is 1.4 and a diagonal stroke leans over 3.5.
constexpr double kStackGap = 0.2;
constexpr double kDiagonalLean = 0.5;
// Under- and overlines lie this share of the height below the baseline and above the top.
constexpr double kRuleOffset = 0.2;

// The settings in force at a character, with the oblique angle in radians. Items refer to formats
// by index, so neighbouring characters under the same codes share one entry.
struct Format {
  double height, width_factor, oblique;
  Font font;
  Run_Colour colour;
  bool underline = false, overline = false;
};

// "\Sa/b;": two parts with a bar, "\Sa^b;" without one (left aligned), "\Sa#b;" a diagonal fraction.
struct Stack {
  std::wstring upper, lower;
  // One of the three separators, or 0 when Stack_Of found none and all the text is in upper.
  wchar_t kind = L'/';
};

// A character of a paragraph, or a stack (c 0) standing as one piece.
struct Item {
  // Both numbers are indices, into the lists of formats and of stacks, since those vectors grow
  // while the text is being parsed and pointers into them would not hold. A stack index of -1
  // marks a plain character.
  wchar_t c;
  int format;
  int stack = -1;
};

struct Paragraph {
  std::vector<Item> items;
  int format = 0;  // the format where it starts: an empty line keeps its height
};

// Reads the number at the front and ignores what follows, so "1.5x" gives 1.5. Text without a
// number gives 0, which the height and width codes take as "no change".
double Number(std::wstring_view v) {
  std::string s(v.begin(), v.end());
  char* end = nullptr;
  const double d = std::strtod(s.c_str(), &end);
  return end == s.c_str() ? 0.0 : d;
}

std::wstring Lower(std::wstring s) {
  for (auto& ch : s) ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
  return s;
}

// "\fArial|b1|i0|c0|p34;": the face and its bold and italic flags; an .shx name is SHX.
Font Font_Switch(std::wstring_view v, const Font& base) {
  const std::wstring name(v.substr(0, v.find(L'|')));
  const std::wstring low = Lower(name);
  // The length test keeps a bare ".shx" from passing as a font name. An SHX face takes over the
  // big font of the base font, a TrueType face has none.
  if (low.size() > 4 && low.compare(low.size() - 4, 4, L".shx") == 0) return Font{name, base.big_font, false};
  Font f{name, L"", true};
  // Steps from bar to bar and looks at the letter after each: "|b1" turns bold on, while "|b0" or
  // a lone "|b" turns it off. Other letters are passed over.
  for (std::size_t at = v.find(L'|'); at != std::wstring_view::npos && at + 1 < v.size(); at = v.find(L'|', at + 1)) {
    const wchar_t flag = v[at + 1];
    const bool on = at + 2 < v.size() && v[at + 2] != L'0';
    if (flag == L'b') f.bold = on;
    if (flag == L'i') f.italic = on;
  }
  return f;
}

Stack Stack_Of(std::wstring_view v) {
  Stack s;
  std::wstring* part = &s.upper;
  bool split = false;
  for (std::size_t i = 0; i < v.size(); ++i) {
    wchar_t c = v[i];
    if (c == L'\\' && i + 1 < v.size()) {  // an escaped character stands for itself
      part->push_back(v[++i]);
      continue;
    }
    // Only the first separator splits; later ones are ordinary characters, so "1/2/3" gives "1"
    // over "2/3".
    if (!split && (c == L'/' || c == L'^' || c == L'#')) {
      s.kind = c;
      split = true;
      part = &s.lower;
      continue;
    }
    part->push_back(c < 0x20 ? L' ' : c);
  }
  if (!split) s.kind = 0;
  return s;
}

// Splits contents into paragraphs of characters and stacks with their formats.
void Parse(std::wstring_view s, const Format& base, std::vector<Format>& formats, std::vector<Stack>& stacks,
           std::vector<Paragraph>& paragraphs) {
  std::vector<Format> saved;
  Format cur = base;
  formats.push_back(cur);
  int curIndex = 0;
  bool dirty = false;
  paragraphs.emplace_back();
  // A changed format is stored only once something uses it, so "\H5;\C1;ab" adds a single entry
  // shared by both letters. Lay_Out joins characters into a run by comparing these indices, so
  // equal settings stored twice would still part the run.
  auto current = [&] {
    if (dirty) {
      formats.push_back(cur);
      curIndex = static_cast<int>(formats.size()) - 1;
      dirty = false;
    }
    return curIndex;
  };
  auto put = [&](wchar_t c) { paragraphs.back().items.push_back({c, current()}); };
  // Takes the argument up to the next semicolon and moves i past it. Without a semicolon the rest
  // of the text is the argument, and the parse ends there.
  auto arg = [&](std::size_t& i) {
    const std::size_t end = s.find(L';', i);
    const std::wstring_view v = s.substr(i, end == std::wstring_view::npos ? std::wstring_view::npos : end - i);
    i = end == std::wstring_view::npos ? s.size() : end + 1;
    return v;
  };
  for (std::size_t i = 0; i < s.size();) {
    const wchar_t c = s[i];
    if (c == L'{') {
      saved.push_back(cur);
      ++i;
      continue;
    }
    if (c == L'}') {
      // A closing brace with no open one is dropped without effect. Otherwise the format saved at
      // the opening brace comes back, undoing all the switches made inside.
      if (!saved.empty()) {
        cur = saved.back();
        saved.pop_back();
        dirty = true;
      }
      ++i;
      continue;
    }
    // The diameter, degree and plus-minus codes of single-line text work here too.
    if (c == L'%' && i + 2 < s.size() && s[i + 1] == L'%') {
      // The letter counts in either case. After any other letter the percent signs fall through
      // and are kept as plain characters.
      const wchar_t code = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(s[i + 2])));
      const wchar_t symbol = code == L'c' ? L'\u2300' : code == L'd' ? L'\u00B0' : code == L'p' ? L'\u00B1' : 0;
      if (symbol != 0) {
        put(symbol);
        i += 3;
        continue;
      }
    }
    // A backslash that ends the text stands for itself. A raw newline becomes a space, as
    // paragraphs are started by the codes P and N alone.
    if (c != L'\\' || i + 1 >= s.size()) {
      put(c == L'\n' ? L' ' : c);
      ++i;
      continue;
    }
    const wchar_t k = s[i + 1];
    // Stepping past the backslash and the letter here means arg(i) starts right at the argument,
    // and codes without one need no further step.
    i += 2;
    switch (k) {
      case L'P':
      case L'N':
        paragraphs.emplace_back();
        // Calling current() also stores pending switches, so in "\H5;\P" the new paragraph is 5
        // high even if it stays empty.
        paragraphs.back().format = current();
        break;
      case L'~':
        put(L'\u00A0');
        break;
      case L'\\':
      case L'{':
      case L'}':
        put(k);
        break;
      case L'f':
      case L'F':
        // The base font is passed, not the current one, so that an SHX face after a TrueType one
        // still gets the style's big font.
        cur.font = Font_Switch(arg(i), base.font);
        dirty = true;
        break;
      case L'H': {
        const std::wstring_view v = arg(i);
        const double n = Number(v);
        // A trailing x multiplies: from a height of 2.5, "2x" gives 5, whereas "2" sets the height
        // to 2. Zero, negative or unreadable values leave it alone.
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
        cur.oblique = Number(arg(i)) * kPi / 180;
        dirty = true;
        break;
      case L'C': {
        const double n = Number(arg(i));
        if (n >= 0 && n <= 256) cur.colour = {Run_Colour::Kind::Index, static_cast<std::uint16_t>(n), 0};
        dirty = true;
        break;
      }
      case L'c': {
        // The file keeps blue in the high byte.
        const double n = Number(arg(i));
        // The range is checked before the conversion, because casting a double that doesn't fit
        // into 32 bits is undefined; values outside become 0. The line below swaps the outer
        // bytes, so 255 (0x0000FF) turns into 0xFF0000, which is red.
        const auto v = static_cast<std::uint32_t>(n >= 0 && n <= 16777215.0 ? n : 0.0);
        cur.colour = {Run_Colour::Kind::True, 0, (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF)};
        dirty = true;
        break;
      }
      case L'L':
      case L'l':
        cur.underline = k == L'L';
        dirty = true;
        break;
      case L'O':
      case L'o':
        cur.overline = k == L'O';
        dirty = true;
        break;
      case L'S': {
        Stack stack = Stack_Of(arg(i));
        if (stack.kind == 0) {  // nothing to stack: the text stands on the line
          for (wchar_t ch : stack.upper) put(ch);
          break;
        }
        stacks.push_back(std::move(stack));
        paragraphs.back().items.push_back({0, current(), static_cast<int>(stacks.size()) - 1});
        break;
      }
      // These codes have no effect on the layout, but their arguments must be consumed or they
      // would show up as text.
      case L'A':
      case L'T':
      case L'p':
        (void)arg(i);
        break;
      case L'K':
      case L'k':
        break;
      default:
        // An unknown code is kept as it was written, backslash included.
        put(L'\\');
        put(k);
        break;
    }
  }
}

// A no-break space is not listed, and so holds its neighbours together. It stays U+00A0 until the
// wrapping is done and becomes a plain space only when written into a run.
bool Breaks_After(wchar_t c) { return c == L' ' || Is_Wide(c); }

// The height is passed separately because a stack's parts are measured smaller than the format's
// own height.
double Width_Of(const std::wstring& text, const Format& f, double height) {
  double w = 0;
  for (wchar_t c : text) w += Char_Advance(f.font, c == L'\u00A0' ? L' ' : c);
  return w * height * f.width_factor;
}

// At height 10, parts 4 and 6 wide give 6 with a bar or without one, but 4 + 3.5 + 6 = 13.5 for a
// diagonal stack.
double Stack_Width(const Stack& s, const Format& f) {
  const double part = kStackPart * f.height;
  const double upper = Width_Of(s.upper, f, part), lower = Width_Of(s.lower, f, part);
  return s.kind == L'#' ? upper + kDiagonalLean * part + lower : std::max(upper, lower);
}

Run Run_Of(const Format& f, double x, double height, double rise) {
  Run r;
  r.x = x;
  r.rise = rise;
  r.height = height;
  r.width_factor = f.width_factor;
  r.oblique = f.oblique;
  r.font = f.font;
  r.colour = f.colour;
  return r;
}

// A stack's parts as runs and its bar or stroke as a rule, placed from x on the line.
void Put_Stack(const Stack& s, const Format& f, double x, double width, Line& line) {
  // At height 10 the bar lies at 5, the upper part stands at 6.4 and the lower one at -3.4 with
  // its top at 3.6, so the lower part reaches below the baseline.
  const double part = kStackPart * f.height, middle = f.height / 2, gap = kStackGap * part;
  const double upper = Width_Of(s.upper, f, part), lower = Width_Of(s.lower, f, part);
  auto add = [&](const std::wstring& text, double at, double w, double rise) {
    if (text.empty()) return;
    Run r = Run_Of(f, at, part, rise);
    r.text = text;
    r.width = w;
    line.runs.push_back(std::move(r));
  };
  if (s.kind == L'#') {
    const double lean = kDiagonalLean * part;
    // In a diagonal stack the upper part's top meets the full text height and the lower part
    // stands on the baseline, with the stroke between them.
    add(s.upper, x, upper, f.height - part);
    line.rules.push_back({x + upper, 0, x + upper + lean, f.height, f.colour});
    add(s.lower, x + upper + lean, lower, 0);
    return;
  }
  const bool centred = s.kind == L'/';
  add(s.upper, x + (centred ? (width - upper) / 2 : 0), upper, middle + gap);
  add(s.lower, x + (centred ? (width - lower) / 2 : 0), lower, middle - gap - part);
  if (centred) line.rules.push_back({x, middle, x + width, middle, f.colour});
}

struct Piece {
  wchar_t c;
  int format;
  int stack;
  double advance;
};

}  // namespace

// Parses the contents, measures every piece of a paragraph, then breaks it greedily into lines and
// places runs and rules on each. Positions run from the line's left end, and baselines are
// measured down from the top of the text.
Layout Lay_Out(std::wstring_view contents, const Font& font, double height, double widthFactor, double definedWidth,
               double spacingFactor) {
  Layout out;
  std::vector<Format> formats;
  std::vector<Stack> stacks;
  std::vector<Paragraph> paragraphs;
  Parse(contents, Format{height, widthFactor, 0.0, font, {}}, formats, stacks, paragraphs);
  // Baselines lie 5/3 of the text height apart at a spacing factor of 1; a factor of 0 or less
  // counts as 1.
  const double factor = 5.0 / 3.0 * (spacingFactor > 0 ? spacingFactor : 1.0);
  for (const Paragraph& para : paragraphs) {
    std::vector<Piece> g;
    g.reserve(para.items.size());
    for (const Item& item : para.items) {
      const Format& f = formats[static_cast<std::size_t>(item.format)];
      const double advance = item.stack >= 0 ? Stack_Width(stacks[static_cast<std::size_t>(item.stack)], f)
                                             : Char_Advance(f.font, item.c) * f.height * f.width_factor;
      g.push_back({item.c, item.format, item.stack, advance});
    }
    std::size_t start = 0;
    // The body runs at least once, so an empty paragraph still yields a line that takes up height.
    do {
      double width = 0;
      std::size_t i = start, lastBreak = start;
      for (; i < g.size(); ++i) {
        // A line always takes its first piece, even one wider than the box, or the loop would
        // never move on. The small tolerance keeps rounding in the sum from pushing out a piece
        // that just fits, and a width of 0 means no wrapping.
        if (definedWidth > 0 && i > start && width + g[i].advance > definedWidth + 1e-9) break;
        width += g[i].advance;
        if (g[i].stack < 0 && Breaks_After(g[i].c))
          lastBreak = i + 1;
        else if (i + 1 < g.size() && g[i + 1].stack < 0 && Is_Wide(g[i + 1].c))
          lastBreak = i + 1;
      }
      // On overflow the line goes back to its last break, or is cut mid-word if it has none. With
      // a width of 5 and pieces 1 wide, "ab cdef" overflows at e and is cut after the space,
      // leaving "cdef" for the next line.
      const std::size_t end = i < g.size() && lastBreak > start ? lastBreak : i;
      std::size_t last = end;
      // Spaces where a line wraps take no room.
      if (end < g.size())
        while (last > start && g[last - 1].stack < 0 && g[last - 1].c == L' ') --last;
      Line line;
      line.height = formats[static_cast<std::size_t>(start < g.size() ? g[start].format : para.format)].height;
      double x = 0;
      for (std::size_t j = start; j < last; ++j) {
        const Format& f = formats[static_cast<std::size_t>(g[j].format)];
        line.height = std::max(line.height, f.height);
        if (g[j].stack >= 0) {
          Put_Stack(stacks[static_cast<std::size_t>(g[j].stack)], f, x, g[j].advance, line);
        } else {
          // A character extends the last run only if the piece before it was a character of the
          // same format; after a stack, the last run would be one of the stack's parts.
          const bool joins = j > start && g[j - 1].stack < 0 && g[j].format == g[j - 1].format;
          if (!joins) line.runs.push_back(Run_Of(f, x, f.height, 0));
          line.runs.back().text.push_back(g[j].c == L'\u00A0' ? L' ' : g[j].c);
          line.runs.back().width += g[j].advance;
        }
        // Under- and overlines follow the text, stacks included, in its colour.
        auto rule = [&](double y) {
          // Looking back two rules is enough to find both the underline and the overline of the
          // character before. A rule is extended only at the same height and colour and when it
          // ends exactly where this piece starts.
          for (std::size_t back = 0; back < 2 && back < line.rules.size(); ++back) {
            Rule& r = line.rules[line.rules.size() - 1 - back];
            if (r.y1 == y && r.y2 == y && r.x2 == x && r.colour == f.colour) {
              r.x2 = x + g[j].advance;
              return;
            }
          }
          line.rules.push_back({x, y, x + g[j].advance, y, f.colour});
        };
        // At height 10 the underline lies at -2 and the overline at 12.
        if (f.underline) rule(-kRuleOffset * f.height);
        if (f.overline) rule((1 + kRuleOffset) * f.height);
        x += g[j].advance;
      }
      line.width = x;
      line.baseline = out.lines.empty() ? line.height : out.lines.back().baseline + factor * line.height;
      out.width = std::max(out.width, line.width);
      out.lines.push_back(std::move(line));
      // The spaces skipped next would otherwise indent the wrapped line. If nothing but spaces
      // remains, the paragraph ends without another line.
      start = end;
      if (start < g.size())
        while (start < g.size() && g[start].stack < 0 && g[start].c == L' ') ++start;
    } while (start < g.size());
  }
  // The height ends at the last baseline, so descenders and underlines of the last line hang below
  // it.
  out.height = out.lines.empty() ? 0 : out.lines.back().baseline;
  return out;
}

// Uses the same parser as the layout, so codes are dropped and symbols replaced in the same way;
// the base format passed here has no bearing on the result.
std::wstring Plain_Text(std::wstring_view contents) {
  std::vector<Format> formats;
  std::vector<Stack> stacks;
  std::vector<Paragraph> paragraphs;
  Parse(contents, Format{1, 1, 0, Font{}, {}}, formats, stacks, paragraphs);
  std::wstring out;
  for (std::size_t p = 0; p < paragraphs.size(); ++p) {
    if (p) out.push_back(L'\n');
    for (const Item& item : paragraphs[p].items) {
      if (item.stack >= 0) {
        const Stack& s = stacks[static_cast<std::size_t>(item.stack)];
        // Every kind of stack is joined by a slash, so "1#2" reads "1/2" here too.
        out += s.upper + L"/" + s.lower;
      } else {
        out.push_back(item.c == L'\u00A0' ? L' ' : item.c);
      }
    }
  }
  return out;
}

}  // namespace gcdb_text
