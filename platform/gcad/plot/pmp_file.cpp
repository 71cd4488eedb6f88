/*
 * Turns paper descriptions from INI-style text into Media records and back. Reading decodes the
 * bytes, parses the sections and hands each paper's section to Read_Media; the first fault ends
 * the parse and comes back as a Status. Writing goes the other way, from records to sections to
 * encoded text. Both directions rely on the same key names and on paper sections numbered from 1,
 * so a change on one side needs its match on the other.
 */
#include "gcad/plot/pmp_file.h"

#include "gcad/plot/whole_file.h"
#include "win/code_page.h"
#include "win/unicode.h"

namespace gcad_plot {

namespace {

// Sizes beyond a hundred metres (in tenths of a millimetre) or pixels are damage, not paper.
constexpr long long kLargest = 1000000;

Status Bad(const std::wstring& section, const std::wstring& what) {
  return Status(Plot_Error::Bad_File, L"[" + section + L"] " + what);
}

// An absent or empty value gives 0 and passes only when not required. A written 0 passes too, so
// callers that need a positive size test for it themselves; negative numbers and those above
// kLargest fail.
bool Read_Number(const Ini_Section& s, std::wstring_view key, long long& value, bool required) {
  const std::wstring* text = s.Find(key);
  if (!text || text->empty()) {
    value = 0;
    return !required;
  }
  return Parse_Int(*text, value) && value >= 0 && value <= kLargest;
}

Status Read_Media(const Ini_Section& s, Media& m) {
  long long index = 0, units = 1;
  if (!Read_Number(s, L"paperIndex", index, false)) return Bad(s.name, L"paperIndex is not a number");
  m.index = static_cast<int>(index);
  m.name = s.Find(L"paperName") ? *s.Find(L"paperName") : L"";
  // An empty name and one of spaces alone both fail here, so the fallback for the locale name
  // below is never blank.
  if (m.name.find_first_not_of(L' ') == std::wstring::npos) return Bad(s.name, L"a paper without a name");
  m.locale_name =
      s.Find(L"paperLocaleName") && !s.Find(L"paperLocaleName")->empty() ? *s.Find(L"paperLocaleName") : m.name;
  if (!Read_Number(s, L"paperWidth", m.width, true) || m.width == 0 ||
      !Read_Number(s, L"paperLength", m.length, true) || m.length == 0)
    return Bad(s.name, L"the paper size is not a positive number");
  if (!Read_Number(s, L"paperUpEdge", m.up_edge, false) || !Read_Number(s, L"paperDownEdge", m.down_edge, false) ||
      !Read_Number(s, L"paperLeftEdge", m.left_edge, false) || !Read_Number(s, L"paperRightEdge", m.right_edge, false))
    return Bad(s.name, L"an edge is not a number");
  // Edges that just meet are refused too: a width of 2100 with edges of 50 and 2050 leaves 0. Each
  // value is at most kLargest, so the sums cannot overflow.
  if (m.left_edge + m.right_edge >= m.width || m.up_edge + m.down_edge >= m.length)
    return Bad(s.name, L"the edges leave nothing to print on");
  // An absent unit sets units to 0, not the 1 it started with; 0 is therefore accepted and read as
  // tenths of a millimetre.
  if (!Read_Number(s, L"unit", units, false) || (units != 0 && units != 1 && units != 2))
    return Bad(s.name, L"unit is neither 1 nor 2");
  m.units = units == 2 ? Paper_Units::Pixels : Paper_Units::Tenth_Mm;
  return Status::Ok();
}

}  // namespace

double Media::To_Mm(long long amount, double dpi) const {
  // 3000 pixels at 300 dpi are 3000 * 25.4 / 300 = 254 mm; without a positive dpi the result is 0.
  if (units == Paper_Units::Pixels) return dpi > 0 ? amount * 25.4 / dpi : 0;
  return amount / 10.0;
}

// The pointer leads into media and holds only until that vector changes.
const Media* Paper_Description::Find(std::wstring_view canonical_name) const {
  for (const Media& m : media)
    if (win::Equal_No_Case(m.name, canonical_name)) return &m;
  return nullptr;
}

const Media* Paper_Description::Find_Locale(std::wstring_view locale_name) const {
  for (const Media& m : media)
    if (win::Equal_No_Case(m.locale_name, locale_name)) return &m;
  return nullptr;
}

// Clears out first; after a failure it may still hold the driver and the papers read before the
// fault, so go by the Status.
Status Parse_Pmp(std::string_view bytes, Paper_Description& out) {
  out = Paper_Description();
  Ini_Text ini;
  Status s = Parse_Ini(win::Ansi_To_Wide(bytes), ini);
  if (!s.ok()) return s;
  const Ini_Section* version = ini.Find(L"PMPVersion");
  const Ini_Section* detail = ini.Find(L"PMPDetailData");
  if (!version || !detail) return Status(Plot_Error::Bad_File, L"not a paper description: no [PMPVersion]");
  if (const std::wstring* d = detail->Find(L"pmpDriver")) out.driver = *d;
  long long count = 0;
  const std::wstring* count_text = detail->Find(L"iCustomPaperCount");
  if (count_text && !count_text->empty() && !Parse_Int(*count_text, count))
    return Status(Plot_Error::Bad_File, L"iCustomPaperCount is not a number");
  // The count is checked against the sections present before anything is reserved for it.
  if (count < 0 || count > static_cast<long long>(ini.sections.size()))
    return Status(Plot_Error::Bad_File,
                  L"iCustomPaperCount names " + std::to_wstring(count) + L" papers the file does not hold");
  out.media.reserve(static_cast<std::size_t>(count));
  for (long long n = 1; n <= count; ++n) {
    const std::wstring name = L"CustomPapersize" + std::to_wstring(n);
    const Ini_Section* section = ini.Find(name);
    // The check of the count takes in the other sections as well, so a gap in the numbering shows
    // only here.
    if (!section) return Status(Plot_Error::Bad_File, L"[" + name + L"] is missing");
    Media m;
    s = Read_Media(*section, m);
    if (!s.ok()) return s;
    out.media.push_back(std::move(m));
  }
  return Status::Ok();
}

Status Read_Pmp_File(const std::string& linux_path, Paper_Description& out) {
  std::string bytes;
  Status s = Read_Whole_File(linux_path, bytes);
  if (!s.ok()) return s;
  s = Parse_Pmp(bytes, out);
  // Parse errors name a section or key at most; the path goes in front and the code is kept.
  if (!s.ok()) return Status(s.code(), win::Utf8_To_Wide(linux_path) + L": " + s.message());
  return s;
}

Ini_Text Pmp_Sections(const Paper_Description& description) {
  Ini_Text ini;
  ini.Add(L"PMPVersion").Add(L"version", L"PMPVER1.0");
  Ini_Section& detail = ini.Add(L"PMPDetailData");
  detail.Add(L"pmpDriver", description.driver);
  detail.Add(L"iCustomPaperCount", std::to_wstring(description.media.size()));
  detail.Add(L"iModifyPaperCount", L"0");
  detail.Add(L"iFilterPaperCount", L"0");
  int n = 0;
  for (const Media& m : description.media) {
    Ini_Section& s = ini.Add(L"CustomPapersize" + std::to_wstring(++n));
    s.Add(L"paperIndex", std::to_wstring(m.index));
    s.Add(L"paperName", m.name);
    // Left out when equal, as Read_Media falls back to paperName.
    if (m.locale_name != m.name) s.Add(L"paperLocaleName", m.locale_name);
    s.Add(L"paperWidth", std::to_wstring(m.width));
    s.Add(L"paperLength", std::to_wstring(m.length));
    s.Add(L"paperUpEdge", std::to_wstring(m.up_edge));
    s.Add(L"paperDownEdge", std::to_wstring(m.down_edge));
    s.Add(L"paperLeftEdge", std::to_wstring(m.left_edge));
    s.Add(L"paperRightEdge", std::to_wstring(m.right_edge));
    // The enum's values are the numbers written, 1 or 2; of the two keys, Read_Media looks only at
    // unit.
    const std::wstring units = std::to_wstring(static_cast<int>(m.units));
    s.Add(L"paperDefaultUnits", units);
    s.Add(L"unit", units);
  }
  return ini;
}

Status Write_Pmp_File(const std::string& linux_path, const Paper_Description& description) {
  return Write_Whole_File(linux_path, win::Wide_To_Ansi(Ini_To_Text(Pmp_Sections(description))));
}

}  // namespace gcad_plot
