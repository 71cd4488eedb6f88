/*
 * Reads and writes sectioned key=value text, keeping sections and entries in file order. Parse_Ini
 * works line by line and puts each key into the section opened last, and Ini_To_Text writes the
 * same structure back, without the blank lines. Values stay text until a caller passes them to
 * Parse_Int or Parse_Real.
 */
#include "gcad/plot/ini_text.h"

#include <charconv>

#include "win/unicode.h"

namespace gcad_plot {

const std::wstring* Ini_Section::Find(std::wstring_view key) const {
  for (const Ini_Entry& e : entries)
    if (win::Equal_No_Case(e.key, key)) return &e.value;
  return nullptr;
}

// Of sections with the same name the first is found; the pointer lasts only until the list of
// sections changes.
const Ini_Section* Ini_Text::Find(std::wstring_view name) const {
  for (const Ini_Section& s : sections)
    if (win::Equal_No_Case(s.name, name)) return &s;
  return nullptr;
}

// The reference is good until the next Add, which may move the sections.
Ini_Section& Ini_Text::Add(std::wstring name) {
  sections.push_back({std::move(name), {}});
  return sections.back();
}

Status Parse_Ini(std::wstring_view text, Ini_Text& out) {
  out.sections.clear();
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find(L'\n');
    std::wstring_view line = text.substr(0, end);
    text.remove_prefix(end == std::wstring_view::npos ? text.size() : end + 1);
    ++number;
    if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
    if (line.find_first_not_of(L" \t") == std::wstring_view::npos) continue;
    if (line.front() == L'[' && line.back() == L']') {
      out.Add(std::wstring(line.substr(1, line.size() - 2)));
      continue;
    }
    // Splits at the first "=", so "a=b=c" gives key "a" and value "b=c"; an empty key is refused.
    // On an error the sections read so far stay in out.
    const std::size_t eq = line.find(L'=');
    if (eq == std::wstring_view::npos || eq == 0 || out.sections.empty())
      return Status(Plot_Error::Bad_File, L"line " + std::to_wstring(number) + L" is neither a section nor a key");
    out.sections.back().Add(std::wstring(line.substr(0, eq)), std::wstring(line.substr(eq + 1)));
  }
  return Status::Ok();
}

std::wstring Ini_To_Text(const Ini_Text& ini) {
  std::wstring text;
  for (const Ini_Section& s : ini.sections) {
    text += L"[" + s.name + L"]\n";
    for (const Ini_Entry& e : s.entries) text += e.key + L"=" + e.value + L"\n";
  }
  return text;
}

namespace {

template <typename T>
bool Parse_Number(std::wstring_view text, T& value) {
  std::string narrow;
  for (wchar_t c : text) {
    if (c > 0x7F) return false;
    narrow += static_cast<char>(c);
  }
  if (!narrow.empty() && narrow.front() == '+') narrow.erase(0, 1);
  if (narrow.empty()) return false;
  // The whole text must be used up: "12mm" is refused, though value already holds 12 by then, so
  // callers must not use it after false.
  const auto [end, ec] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
  return ec == std::errc() && end == narrow.data() + narrow.size();
}

}  // namespace

bool Parse_Int(std::wstring_view text, long long& value) { return Parse_Number(text, value); }
bool Parse_Real(std::wstring_view text, double& value) { return Parse_Number(text, value); }

}  // namespace gcad_plot
