/*
 * Writes the two hatch pattern files from one built-in table in inches, and reads a named pattern
 * back as line families turned and scaled for a hatch. Reading goes to the installation's files
 * and not to the table, so an edited file takes effect and a pattern missing from it is not found.
 * The reader looks in the Support folder under the install folder, so the files must have been
 * written there first.
 */
#include "gcad/hatch_pattern_files.h"

#include <cmath>
#include <cstdio>
#include <cwctype>
#include <fstream>
#include <sstream>

#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/ge/gcge_curves.h"
#include "gcad/host_services.h"
#include "gcad/support_file_text.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace gcad_host {
namespace {

using gcge::kPi;

// One pattern in inches: name, description, then per family angle (degrees), base x, y, offset along and
// across the family, and its dashes.
struct Pattern {
  const char* name;
  const char* description;
  std::vector<std::vector<double>> families;
};

const std::vector<Pattern>& Patterns() {
  static const std::vector<Pattern> patterns = {
      {"ANSI31", "ANSI Iron, Brick, Stone masonry", {{45, 0, 0, 0, .125}}},
      {"ANSI32", "ANSI Steel", {{45, 0, 0, 0, .375}, {45, .176776695, 0, 0, .375}}},
      {"ANSI37", "ANSI Lead, Zinc, Magnesium, Sound/Heat/Elec Insulation", {{45, 0, 0, 0, .125}, {135, 0, 0, 0, .125}}},
      {"AR-B816", "8x16 Block elevation stretcher bond", {{0, 0, 0, 0, 8}, {90, 0, 0, 8, 8, 8, -8}}},
      {"CROSS", "A series of crosses", {{0, 0, 0, .25, .25, .125, -.375}, {90, .0625, -.0625, .25, .25, .125, -.375}}},
      {"DOTS", "A series of dots", {{0, 0, 0, .03125, .0625, 0, -.0625}}},
      {"LINE", "Parallel horizontal lines", {{0, 0, 0, 0, .125}}},
      {"NET", "Horizontal / vertical grid", {{0, 0, 0, 0, .125}, {90, 0, 0, 0, .125}}},
  };
  return patterns;
}

std::string File_Text(bool iso) {
  std::ostringstream out;
  out << ";; " << (iso ? "acadiso.pat" : "acad.pat") << ": hatch patterns of the host, "
      << (iso ? "in millimetres" : "in inches") << "\n";
  for (const auto& p : Patterns()) {
    out << "*" << p.name << ", " << p.description << "\n";
    for (const auto& family : p.families) {
      for (std::size_t i = 0; i < family.size(); ++i) {
        char number[32];
        // Item 0 is the angle and stays in degrees in both files; the rest are lengths, so a
        // spacing of .125 is written as 3.175 in the millimetre file.
        std::snprintf(number, sizeof number, "%.10g", i == 0 || !iso ? family[i] : family[i] * 25.4);
        out << (i ? ", " : "") << number;
      }
      out << "\n";
    }
  }
  return out.str();
}

}  // namespace

bool Install_Hatch_Pattern_Files(const std::wstring& support_folder, std::wstring& failed_file) {
  for (const bool iso : {false, true}) {
    const std::wstring path = support_folder + (iso ? L"\\acadiso.pat" : L"\\acad.pat");
    std::ifstream existing(win::To_Host_Path(path));
    // A file that opens is kept as it is, whatever it holds.
    if (existing) continue;
    if (!Write_Whole_Text(path, File_Text(iso))) {
      failed_file = path;
      return false;
    }
  }
  return true;
}

std::vector<gcdb_hatch::Pattern_Line> Pattern_From_File(const std::wstring& name, double angle, double scale,
                                                        bool metric) {
  std::vector<gcdb_hatch::Pattern_Line> lines;
  // Written as !(scale > 0) to refuse zero and negative scales; the caller gets the same empty
  // result as for an unknown pattern.
  if (!std::isfinite(angle) || !std::isfinite(scale) || !(scale > 0)) return lines;
  std::ifstream in(win::To_Host_Path(Install_Folder() + (metric ? L"\\Support\\acadiso.pat" : L"\\Support\\acad.pat")),
                   std::ios::binary);
  const std::wstring wanted = gcdbUpper(name);
  bool inside = false;
  std::string line;
  while (std::getline(in, line)) {
    // The stream is binary, so a CRLF line keeps its CR, which would otherwise stick to the last
    // number or to a name without a description.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '*') {
      // The next header ends the wanted pattern, so of two patterns with the same name only the
      // first is read.
      if (inside) break;
      const std::size_t comma = line.find(',');
      // The name lies between the star and the comma: in "*ANSI31, ..." the comma is at 7, and the
      // 6 characters from 1 are taken.
      inside =
          gcdbUpper(win::Utf8_To_Wide(line.substr(1, comma == std::string::npos ? std::string::npos : comma - 1))) ==
          wanted;
      continue;
    }
    if (!inside) continue;
    std::vector<double> v;
    std::string_view rest(line);
    bool ok = true;
    while (ok && !rest.empty()) {
      const std::size_t comma = rest.find(',');
      double value = 0;
      ok = Parse_Support_Number(rest.substr(0, comma), value);
      v.push_back(value);
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    // The angle, the base point and the offset need five numbers. A line with fewer, or with one
    // that cannot be read, is dropped while the pattern's other families are kept.
    if (!ok || v.size() < 5) continue;
    // The file's family in its own frame: the base turns with the hatch, the offset with the family's angle.
    gcdb_hatch::Pattern_Line family;
    family.angle = v[0] * kPi / 180 + angle;
    const double ca = std::cos(angle), sa = std::sin(angle), cf = std::cos(family.angle), sf = std::sin(family.angle);
    family.base = {(v[1] * ca - v[2] * sa) * scale, (v[1] * sa + v[2] * ca) * scale};
    // With angle 0 and scale 2, the family 45, 0, 0, 0, .125 gets the offset (-.1768, .1768),
    // which is .25 long and square to its lines.
    family.offset = {(v[3] * cf - v[4] * sf) * scale, (v[3] * sf + v[4] * cf) * scale};
    // Dashes are measured along the line, so they only scale; the scale is positive, so their
    // signs survive.
    for (std::size_t i = 5; i < v.size(); ++i) family.dashes.push_back(v[i] * scale);
    lines.push_back(std::move(family));
  }
  return lines;
}

}  // namespace gcad_host
