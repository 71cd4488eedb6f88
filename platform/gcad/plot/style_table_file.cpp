/*
 * Turns a plot-style table into file bytes and back. Reading goes from the whole file, through an
 * inflate step when the compressed header is there, to UTF-8 text, to sections and then to pens;
 * each stage checks its input and the first failure ends the read with a status. Writing runs the
 * other way, from table to sections to text to packed bytes. Both directions rely on the same
 * header, section names and keys, so a change to one side must be matched in the other.
 */
#include "gcad/plot/style_table_file.h"

#include <zlib.h>

#include <charconv>
#include <cstdio>

#include "gcad/plot/number_encoder.h"
#include "gcad/plot/whole_file.h"
#include "win/unicode.h"

namespace gcad_plot {

namespace {

// The trailing space belongs to the prefix, so the decimal length starts right after it.
constexpr std::string_view kMagic = "GCSTYLE1 zlib ";
// Must be the very first bytes of a plain file: a blank line or byte-order mark before it makes
// the table unrecognised.
constexpr std::string_view kTextStart = "[PlotStyleTable]";
// A table of 255 pens is a few kilobytes; a header claiming more is damage.
constexpr std::size_t kLargestText = 1 << 20;

Status Bad(const std::wstring& what) { return Status(Plot_Error::Bad_File, L"plot-style table: " + what); }

// Expects the caller to have matched kMagic already. With "GCSTYLE1 zlib 4096\n" the length is
// 4096 and the zlib stream begins after the newline.
Status Inflate(std::string_view bytes, std::string& text) {
  bytes.remove_prefix(kMagic.size());
  const std::size_t eol = bytes.find('\n');
  if (eol == std::string_view::npos) return Bad(L"header without an end");
  std::size_t length = 0;
  const auto [end, ec] = std::from_chars(bytes.data(), bytes.data() + eol, length);
  // The number must fill the whole stretch up to the newline: "40x" stops at the x and is refused.
  // The limit is tested before the text is allocated, so a damaged header cannot ask for more than
  // 1 MiB.
  if (ec != std::errc() || end != bytes.data() + eol || length == 0 || length > kLargestText)
    return Bad(L"bad text length in the header");
  bytes.remove_prefix(eol + 1);
  text.assign(length, '\0');
  uLongf produced = static_cast<uLongf>(length);
  const int r = uncompress(reinterpret_cast<Bytef*>(text.data()), &produced,
                           reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()));
  // Longer text than the header claims makes uncompress fail for want of room; shorter text leaves
  // produced below length. Both are refused.
  if (r != Z_OK || produced != length) return Bad(L"the compressed text is damaged");
  return Status::Ok();
}

Status Read_Pen(const Ini_Section& s, Style_Pen& pen) {
  // A missing key and the word "object" both leave the optional empty.
  if (const std::wstring* c = s.Find(L"colour"); c && *c != L"object") {
    long long rgb = 0;
    std::string narrow = win::Wide_To_Utf8(*c);
    const auto [end, ec] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), rgb, 16);
    if (narrow.size() != 6 || ec != std::errc() || end != narrow.data() + narrow.size())
      return Bad(L"[" + s.name + L"] colour is neither \"object\" nor RRGGBB");
    pen.colour = static_cast<std::uint32_t>(rgb);
  }
  if (const std::wstring* v = s.Find(L"screening")) {
    long long screening = 0;
    if (!Parse_Int(*v, screening) || screening < 0 || screening > 100)
      return Bad(L"[" + s.name + L"] screening is not 0 to 100");
    pen.screening = static_cast<int>(screening);
  }
  if (const std::wstring* w = s.Find(L"lineweight"); w && *w != L"object") {
    double mm = 0;
    // Negated so that a NaN, which compares false with everything, would be refused as well.
    if (!Parse_Real(*w, mm) || !(mm >= 0) || mm > 100) return Bad(L"[" + s.name + L"] lineweight is not millimetres");
    pen.lineweight_mm = mm;
  }
  return Status::Ok();
}

}  // namespace

Status Parse_Style_Table(std::string_view bytes, Style_Table& out) {
  // Clears whatever the caller's table held, so pens without a section get the defaults. After a
  // failure it may hold the pens read before the bad section.
  out = Style_Table();
  std::string text;
  if (bytes.starts_with(kMagic)) {
    Status s = Inflate(bytes, text);
    if (!s.ok()) return s;
  } else if (bytes.starts_with(kTextStart)) {
    text.assign(bytes);
  } else {
    return Bad(L"not a plot-style table");
  }
  Ini_Text ini;
  Status s = Parse_Ini(win::Utf8_To_Wide(text), ini);
  if (!s.ok()) return Bad(s.message());
  const Ini_Section* head = ini.Find(L"PlotStyleTable");
  if (!head || !head->Find(L"version") || *head->Find(L"version") != L"1") return Bad(L"unknown version");
  if (const std::wstring* d = head->Find(L"description")) out.description = *d;
  for (const Ini_Section& section : ini.sections) {
    if (!section.name.starts_with(L"Pen")) continue;
    long long index = 0;
    // The range is checked before indexing because the table's operator[] does not check: Pen256
    // would lie past the array, and Pen0 is the unused slot.
    if (!Parse_Int(std::wstring_view(section.name).substr(3), index) || index < 1 || index > 255)
      return Bad(L"[" + section.name + L"] is not a pen of 1 to 255");
    s = Read_Pen(section, out[static_cast<int>(index)]);
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

Status Read_Style_Table_File(const std::string& linux_path, Style_Table& out) {
  std::string bytes;
  Status s = Read_Whole_File(linux_path, bytes);
  if (!s.ok()) return s;
  s = Parse_Style_Table(bytes, out);
  if (!s.ok()) return Status(s.code(), win::Utf8_To_Wide(linux_path) + L": " + s.message());
  return s;
}

Ini_Text Style_Table_Sections(const Style_Table& table) {
  Ini_Text ini;
  Ini_Section& head = ini.Add(L"PlotStyleTable");
  head.Add(L"version", L"1");
  head.Add(L"kind", L"colour-dependent");
  head.Add(L"description", table.description);
  for (int i = 1; i <= 255; ++i) {
    const Style_Pen& pen = table[i];
    Ini_Section& s = ini.Add(L"Pen" + std::to_wstring(i));
    wchar_t rgb[8];
    // The mask keeps the value to six digits, which with the terminator fit the buffer; blue is
    // written as 0000FF.
    std::swprintf(rgb, 8, L"%06X", pen.colour ? static_cast<unsigned>(*pen.colour & 0xFFFFFF) : 0u);
    s.Add(L"colour", pen.colour ? rgb : L"object");
    s.Add(L"screening", std::to_wstring(pen.screening));
    s.Add(L"lineweight", pen.lineweight_mm ? win::Utf8_To_Wide(Encode_Number(*pen.lineweight_mm, 3)) : L"object");
  }
  return ini;
}

std::string Style_Table_Bytes(const Style_Table& table, bool compressed) {
  const std::string text = win::Wide_To_Utf8(Ini_To_Text(Style_Table_Sections(table)));
  if (!compressed) return text;
  // compressBound gives the worst case, so the buffer is large enough. compress2 then sets size to
  // the bytes really used, and the resize below drops the rest.
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                static_cast<uLong>(text.size()), Z_BEST_COMPRESSION) != Z_OK)
    return text;  // the plain form is read as well
  packed.resize(size);
  // The length is that of the UTF-8 text in bytes, not of the packed data; Inflate sizes its
  // buffer by it.
  return std::string(kMagic) + std::to_string(text.size()) + "\n" + packed;
}

Status Write_Style_Table_File(const std::string& linux_path, const Style_Table& table) {
  return Write_Whole_File(linux_path, Style_Table_Bytes(table));
}

}  // namespace gcad_plot
