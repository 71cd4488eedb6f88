#include "gcad/plot/pdf_fonts.h"

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <stdexcept>

#include "gcad/db/gcdb_text_faces.h"
#include "gcad/plot/number_encoder.h"
#include "gcad/plot/pdf_pages.h"
#include "win/unicode.h"

namespace gcad_plot {

// A font file's face, read once for the process and shared by every PDF written.
struct Pdf_Face {
  hb_blob_t* blob = nullptr;
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  unsigned units_per_em = 1000;
  std::string postscript_name;
  int bbox[4] = {0, 0, 0, 0};  // font units
  int ascent = 0, descent = 0, cap_height = 0;
  // The program embedded last: made for the glyphs of the files before, which sheets of a batch mostly share.
  // A file whose glyphs it holds embeds it as it is; subsetting a large face costs more than a whole sheet.
  std::mutex lock;
  std::set<std::uint32_t> embedded_glyphs, embedded_unicodes;
  std::shared_ptr<const std::string> embedded;
  // The digits go in together: sheet numbers differ most from file to file.
  std::map<std::uint32_t, std::uint32_t> digits;  // glyph id to character
  // The characters whose glyph another character shows too, as (glyph, character), and whether some character
  // maps to .notdef: read from the character map at the face's first subset.
  bool mapping_read = false;
  bool maps_to_notdef = false;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> shared_glyphs;

  ~Pdf_Face() {
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
  }
};

namespace {

// A program shared with other files holds at most this many glyphs beyond four times the file's own.
constexpr std::size_t kSharedGlyphsBeyond = 512;

int Be16(const char* p) {
  return static_cast<std::int16_t>(
      static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) << 8 | static_cast<unsigned char>(p[1])));
}

bool Has_Table(hb_face_t* face, hb_tag_t tag) {
  hb_blob_t* table = hb_face_reference_table(face, tag);
  const bool present = hb_blob_get_length(table) > 0;
  hb_blob_destroy(table);
  return present;
}

// A PDF name may hold printable ASCII but not its delimiters.
std::string Name_Safe(const std::string& name) {
  std::string out;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u > 0x20 && u < 0x7F && std::string_view("()<>[]{}/%#").find(c) == std::string_view::npos) out += c;
  }
  return out.empty() ? "Font" : out;
}

std::shared_ptr<Pdf_Face> Load_Face(const gcdb_text::Face& file, std::wstring& reason) {
  static std::mutex lock;
  static std::map<std::string, std::shared_ptr<Pdf_Face>> loaded;
  const std::string key = file.path + "#" + std::to_string(file.index);
  std::lock_guard<std::mutex> guard(lock);
  auto found = loaded.find(key);
  if (found != loaded.end()) return found->second;
  auto face = std::make_shared<Pdf_Face>();
  face->blob = hb_blob_create_from_file_or_fail(file.path.c_str());
  if (!face->blob) {
    reason = L"cannot read the font file " + win::Utf8_To_Wide(file.path);
    return nullptr;
  }
  face->face = hb_face_create(face->blob, static_cast<unsigned>(file.index));
  // The embedded program is TrueType outlines (a CIDFontType2 font).
  if (hb_face_get_glyph_count(face->face) == 0 || !Has_Table(face->face, HB_TAG('g', 'l', 'y', 'f'))) {
    reason = L"the font " + win::Utf8_To_Wide(file.path) + L" has no TrueType outlines";
    return nullptr;
  }
  face->font = hb_font_create(face->face);
  face->units_per_em = hb_face_get_upem(face->face);
  hb_font_set_scale(face->font, static_cast<int>(face->units_per_em), static_cast<int>(face->units_per_em));
  hb_font_make_immutable(face->font);
  char name[128];
  unsigned size = sizeof name;
  if (hb_ot_name_get_utf8(face->face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, name) > 0)
    face->postscript_name = Name_Safe(name);
  else
    face->postscript_name = "Font";
  hb_blob_t* head = hb_face_reference_table(face->face, HB_TAG('h', 'e', 'a', 'd'));
  unsigned head_size = 0;
  const char* h = hb_blob_get_data(head, &head_size);
  if (head_size >= 44)
    for (int i = 0; i < 4; ++i) face->bbox[i] = Be16(h + 36 + 2 * i);
  hb_blob_destroy(head);
  hb_position_t v = 0;
  if (hb_ot_metrics_get_position(face->font, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &v)) face->ascent = v;
  if (hb_ot_metrics_get_position(face->font, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &v)) face->descent = v;
  for (char32_t digit = U'0'; digit <= U'9'; ++digit) {
    hb_codepoint_t glyph = 0;
    if (hb_font_get_nominal_glyph(face->font, digit, &glyph) && glyph != 0) face->digits.emplace(glyph, digit);
  }
  face->cap_height = face->ascent;
  if (hb_ot_metrics_get_position(face->font, HB_OT_METRICS_TAG_CAP_HEIGHT, &v) && v > 0) face->cap_height = v;
  loaded.emplace(key, face);
  return face;
}

void Read_Mapping(Pdf_Face& face) {
  face.mapping_read = true;
  hb_set_t* all = hb_set_create();
  hb_face_collect_unicodes(face.face, all);
  // Each character with its glyph, a batch at a time.
  std::vector<std::pair<hb_codepoint_t, hb_codepoint_t>> mapped;  // (character, glyph)
  mapped.reserve(hb_set_get_population(all));
  constexpr unsigned kBatch = 256;
  hb_codepoint_t codes[kBatch], glyphs[kBatch];
  for (hb_codepoint_t after = HB_SET_VALUE_INVALID;;) {
    const unsigned n = hb_set_next_many(all, after, codes, kBatch);
    if (n == 0) break;
    after = codes[n - 1];
    // A batch's look-up stops at a character without a glyph.
    for (unsigned done = 0; done < n;) {
      done +=
          hb_font_get_nominal_glyphs(face.font, n - done, codes + done, sizeof *codes, glyphs + done, sizeof *glyphs);
      if (done < n) glyphs[done++] = 0;
    }
    for (unsigned i = 0; i < n; ++i) mapped.emplace_back(codes[i], glyphs[i]);
  }
  hb_set_destroy(all);
  std::vector<std::uint8_t> shown(hb_face_get_glyph_count(face.face), 0);  // characters a glyph shows, up to 2
  for (const auto& [c, glyph] : mapped) {
    if (glyph == 0 || glyph >= shown.size()) {
      face.maps_to_notdef = true;
      return;
    }
    if (shown[glyph] < 2) ++shown[glyph];
  }
  for (const auto& [c, glyph] : mapped)
    if (shown[glyph] > 1) face.shared_glyphs.emplace_back(glyph, c);
}

// Given glyph ids, the subsetter looks through every character of the face's map for those that show them (tens of
// thousands in a CJK face, most of a sheet's subset); given characters alone, it looks up each. When each glyph
// but .notdef shows one of the characters, the glyphs add only the other characters that show them, so the subset
// is the one made of the characters and those; null when it is not so.
const std::set<std::uint32_t>* Characters_Alone(Pdf_Face& face, const std::set<std::uint32_t>& glyphs,
                                                const std::set<std::uint32_t>& unicodes,
                                                std::set<std::uint32_t>& characters) {
  if (!face.mapping_read) Read_Mapping(face);
  if (face.maps_to_notdef) return nullptr;
  std::set<std::uint32_t> shown{0};
  for (std::uint32_t u : unicodes) {
    hb_codepoint_t glyph = 0;
    if (hb_font_get_nominal_glyph(face.font, u, &glyph)) shown.insert(glyph);
  }
  if (!std::includes(shown.begin(), shown.end(), glyphs.begin(), glyphs.end())) return nullptr;
  characters = unicodes;
  for (const auto& [glyph, c] : face.shared_glyphs)
    if (glyphs.count(glyph) != 0) characters.insert(c);
  return &characters;
}

std::shared_ptr<const std::string> Subset(Pdf_Face& face, const std::set<std::uint32_t>& glyphs,
                                          const std::set<std::uint32_t>& unicodes) {
  std::set<std::uint32_t> characters;
  const std::set<std::uint32_t>* alone = Characters_Alone(face, glyphs, unicodes, characters);
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  if (!input) throw std::runtime_error("no memory for a font subset");
  if (!alone)
    for (std::uint32_t g : glyphs) hb_set_add(hb_subset_input_glyph_set(input), g);
  for (std::uint32_t u : alone ? *alone : unicodes) hb_set_add(hb_subset_input_unicode_set(input), u);
  // Glyph ids stay as they are, so the content's codes are the font's glyph ids (CIDToGIDMap /Identity).
  hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
  // No shaping happens in a PDF: layout tables would only pull in glyphs nobody shows.
  hb_set_t* drop = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (hb_tag_t tag : {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
                       HB_TAG('k', 'e', 'r', 'n'), HB_TAG('m', 'o', 'r', 'x'), HB_TAG('B', 'A', 'S', 'E')})
    hb_set_add(drop, tag);
  hb_face_t* subset = hb_subset_or_fail(face.face, input);
  hb_subset_input_destroy(input);
  if (!subset) throw std::runtime_error("cannot subset the font " + face.postscript_name);
  hb_blob_t* blob = hb_face_reference_blob(subset);
  unsigned size = 0;
  const char* data = hb_blob_get_data(blob, &size);
  auto bytes = std::make_shared<const std::string>(data, size);
  hb_blob_destroy(blob);
  hb_face_destroy(subset);
  if (bytes->empty()) throw std::runtime_error("cannot subset the font " + face.postscript_name);
  return bytes;
}

// The program for a file's glyphs: the one embedded last when it holds them all; else one for them and the
// glyphs before, while that stays small; else one for the file's glyphs alone.
std::shared_ptr<const std::string> Program_For(Pdf_Face& face, std::set<std::uint32_t>& glyphs,
                                               const std::set<std::uint32_t>& unicodes) {
  std::lock_guard<std::mutex> guard(face.lock);
  if (face.embedded &&
      std::includes(face.embedded_glyphs.begin(), face.embedded_glyphs.end(), glyphs.begin(), glyphs.end())) {
    glyphs = face.embedded_glyphs;
    return face.embedded;
  }
  std::set<std::uint32_t> all_glyphs = face.embedded_glyphs, all_unicodes = face.embedded_unicodes;
  all_glyphs.insert(glyphs.begin(), glyphs.end());
  all_unicodes.insert(unicodes.begin(), unicodes.end());
  for (const auto& [glyph, digit] : face.digits)
    if (glyphs.count(glyph) != 0) {
      for (const auto& [g, d] : face.digits) {
        all_glyphs.insert(g);
        all_unicodes.insert(d);
      }
      break;
    }
  if (all_glyphs.size() > 4 * glyphs.size() + kSharedGlyphsBeyond) {
    all_glyphs = glyphs;
    all_unicodes = unicodes;
  }
  face.embedded = Subset(face, all_glyphs, all_unicodes);
  face.embedded_glyphs = std::move(all_glyphs);
  face.embedded_unicodes = std::move(all_unicodes);
  glyphs = face.embedded_glyphs;
  return face.embedded;
}

char* Write_Hex4(char* out, std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) *out++ = kDigits[value >> shift & 0xF];
  return out;
}

void Put_Hex4(std::string& out, std::uint32_t value) {
  char hex[4];
  out.append(hex, Write_Hex4(hex, value));
}

// The character as UTF-16BE hex, a surrogate pair beyond the basic plane.
void Put_Utf16(std::string& out, std::uint32_t c) {
  if (c >= 0x10000 && c <= 0x10FFFF) {
    c -= 0x10000;
    Put_Hex4(out, 0xD800 + (c >> 10));
    Put_Hex4(out, 0xDC00 + (c & 0x3FF));
  } else {
    Put_Hex4(out, c <= 0xFFFF ? c : 0xFFFD);
  }
}

// Six capitals naming the subset, from its glyphs: the same subset gets the same name.
std::string Subset_Tag(const std::set<std::uint32_t>& glyphs, int index) {
  std::uint64_t hash = 1469598103934665603ULL ^ static_cast<std::uint64_t>(index);
  for (std::uint32_t g : glyphs) hash = (hash ^ g) * 1099511628211ULL;
  std::string tag;
  for (int i = 0; i < 6; ++i, hash /= 26) tag += static_cast<char>('A' + hash % 26);
  return tag + "+";
}

std::string To_Unicode_CMap(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs) {
  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  // At most a hundred entries a block.
  for (std::size_t at = 0; at < pairs.size(); at += 100) {
    const std::size_t n = std::min<std::size_t>(100, pairs.size() - at);
    cmap += std::to_string(n) + " beginbfchar\n";
    for (std::size_t i = at; i < at + n; ++i) {
      cmap += '<';
      Put_Hex4(cmap, pairs[i].first);
      cmap += "> <";
      Put_Utf16(cmap, pairs[i].second);
      cmap += ">\n";
    }
    cmap += "endbfchar\n";
  }
  cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return cmap;
}

}  // namespace

Pdf_Fonts::Pdf_Fonts() = default;
Pdf_Fonts::~Pdf_Fonts() = default;

bool Pdf_Fonts::Map_Glyphs(Pdf_Objects& doc, int face_number, const std::vector<std::uint32_t>& glyphs,
                           std::wstring_view text, Pdf_Run& run, std::wstring& reason) {
  auto known = by_face_.find(face_number);
  if (known == by_face_.end()) {
    std::shared_ptr<Pdf_Face> face = Load_Face(gcdb_text::Face_Numbered(face_number), reason);
    if (!face) return false;
    int index = -1;
    for (std::size_t i = 0; i < fonts_.size(); ++i)
      if (fonts_[i].face == face) index = static_cast<int>(i);
    if (index < 0) {
      index = static_cast<int>(fonts_.size());
      fonts_.push_back({face, "/F" + std::to_string(index + 1), doc.Add(), {}});
    }
    known = by_face_.emplace(face_number, index).first;
  }
  File_Font& font = fonts_[static_cast<std::size_t>(known->second)];
  run.font = known->second;
  run.codes.resize(glyphs.size() * 4);
  char* code = run.codes.data();
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const std::uint32_t glyph = glyphs[i] > 0xFFFF ? 0 : glyphs[i];
    auto used = font.glyphs.find(glyph);
    if (used == font.glyphs.end()) {
      const auto advance = static_cast<unsigned>(std::max(0, hb_font_get_glyph_h_advance(font.face->font, glyph)));
      const std::uint32_t unicode = i < text.size() ? static_cast<std::uint32_t>(text[i]) : 0;
      used = font.glyphs.emplace(glyph, Used_Glyph{glyph == 0 ? 0 : unicode, advance}).first;
    }
    code = Write_Hex4(code, glyph);
  }
  return true;
}

void Pdf_Fonts::Embed(Pdf_Objects& doc) {
  for (std::size_t index = 0; index < fonts_.size(); ++index) {
    File_Font& font = fonts_[index];
    const Pdf_Face& face = *font.face;
    std::set<std::uint32_t> glyphs{0}, unicodes;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> to_unicode;
    for (const auto& [glyph, used] : font.glyphs) {
      glyphs.insert(glyph);
      if (used.unicode != 0) {
        unicodes.insert(used.unicode);
        to_unicode.emplace_back(glyph, used.unicode);
      }
    }
    // `glyphs` becomes those the program holds, which name it.
    const std::shared_ptr<const std::string> program = Program_For(*font.face, glyphs, unicodes);
    const std::string base = "/" + Subset_Tag(glyphs, static_cast<int>(index)) + face.postscript_name;
    const double scale = 1000.0 / face.units_per_em;
    auto thousandths = [scale](std::string& out, int units) { Append_Number(out, units * scale, 3); };

    // Each dictionary's keys in sorted order, as the file form asks.
    const int file = doc.Add();
    doc.Set_Stream(file, "", " /Length1 " + std::to_string(program->size()), *program);

    std::string descriptor = "<< /Ascent ";
    thousandths(descriptor, face.ascent);
    descriptor += " /CapHeight ";
    thousandths(descriptor, face.cap_height);
    descriptor += " /Descent ";
    thousandths(descriptor, face.descent);
    descriptor += " /Flags 4 /FontBBox [";
    for (int v : face.bbox) {
      descriptor += ' ';
      thousandths(descriptor, v);
    }
    descriptor += " ] /FontFile2 ";
    Pdf_Objects::Ref(descriptor, file);
    descriptor += " /FontName " + base + " /ItalicAngle 0 /StemV 80 /Type /FontDescriptor >>";
    const int font_descriptor = doc.Add();
    doc.Set(font_descriptor, std::move(descriptor));

    // Widths of the glyphs used, consecutive ids in one list.
    std::string widths = "[";
    std::uint32_t next = 0;
    bool open = false;
    for (const auto& [glyph, used] : font.glyphs) {
      if (!open || glyph != next) {
        if (open) widths += " ]";
        widths += " " + std::to_string(glyph) + " [";
        open = true;
      }
      widths += ' ';
      thousandths(widths, static_cast<int>(used.advance));
      next = glyph + 1;
    }
    widths += open ? " ] ]" : " ]";
    std::string descendant = "<< /BaseFont " + base +
                             " /CIDSystemInfo << /Ordering (Identity) /Registry (Adobe) /Supplement 0 >> "
                             "/CIDToGIDMap /Identity /FontDescriptor ";
    Pdf_Objects::Ref(descendant, font_descriptor);
    descendant += " /Subtype /CIDFontType2 /Type /Font /W " + widths + " >>";
    const int cid_font = doc.Add();
    doc.Set(cid_font, std::move(descendant));

    const int cmap = doc.Add();
    doc.Set_Stream(cmap, "", "", To_Unicode_CMap(to_unicode));
    std::string type0 = "<< /BaseFont " + base + " /DescendantFonts [ ";
    Pdf_Objects::Ref(type0, cid_font);
    type0 += " ] /Encoding /Identity-H /Subtype /Type0 /ToUnicode ";
    Pdf_Objects::Ref(type0, cmap);
    type0 += " /Type /Font >>";
    doc.Set(font.object, std::move(type0));
  }
}

}  // namespace gcad_plot
