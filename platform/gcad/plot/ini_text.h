// The host's text form of configuration files: "[section]" lines, then "key=value" lines, in file order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gcad/plot/plot_status.h"

namespace gcad_plot {

struct Ini_Entry {
  std::wstring key;
  std::wstring value;
};

struct Ini_Section {
  std::wstring name;
  std::vector<Ini_Entry> entries;

  // Keys compare without case; null when absent.
  const std::wstring* Find(std::wstring_view key) const;
  void Add(std::wstring key, std::wstring value) { entries.push_back({std::move(key), std::move(value)}); }
};

struct Ini_Text {
  std::vector<Ini_Section> sections;

  const Ini_Section* Find(std::wstring_view name) const;
  Ini_Section& Add(std::wstring name);
};

// Lines end in LF or CR LF; blank lines are skipped; the value is everything after the first "=" as written.
// A key line before any section, or a line that is neither, is an error naming its line.
Status Parse_Ini(std::wstring_view text, Ini_Text& out);

// Every line followed by "\n".
std::wstring Ini_To_Text(const Ini_Text& ini);

// A whole number, or false when the text is not one (std::from_chars, no blanks).
bool Parse_Int(std::wstring_view text, long long& value);
bool Parse_Real(std::wstring_view text, double& value);

}  // namespace gcad_plot
