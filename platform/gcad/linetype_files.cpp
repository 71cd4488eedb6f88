#include "gcad/linetype_files.h"

#include <cstdio>
#include <cwctype>
#include <fstream>
#include <sstream>
#include <vector>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_fields.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/host_services.h"
#include "gcad/support_file_text.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace gcad_host {
namespace {

// One linetype: name, description and dash lengths (positive dash, negative gap, 0 dot), in inches.
struct Pattern {
  const char* name;
  const char* description;
  std::vector<double> dashes;
  bool iso_only = false;  // the ISO pen-width family is shipped in acadiso.lin alone
};

const std::vector<Pattern>& Patterns() {
  static const std::vector<Pattern> patterns = {
      {"BORDER", "Border __ __ . __ __ . __ __ . __ __ . __ __ .", {.5, -.25, .5, -.25, 0, -.25}},
      {"BORDER2", "Border (.5x) __.__.__.__.__.__.__.__.__.__.__.", {.25, -.125, .25, -.125, 0, -.125}},
      {"CENTER", "Center ____ _ ____ _ ____ _ ____ _ ____ _ ____", {1.25, -.25, .25, -.25}},
      {"CENTER2", "Center (.5x) ___ _ ___ _ ___ _ ___ _ ___ _ ___", {.75, -.125, .125, -.125}},
      {"DASHDOT", "Dash dot __ . __ . __ . __ . __ . __ . __ . __", {.5, -.25, 0, -.25}},
      {"DASHDOT2", "Dash dot (.5x) _._._._._._._._._._._._._._._.", {.25, -.125, 0, -.125}},
      {"DASHED", "Dashed __ __ __ __ __ __ __ __ __ __ __ __ __ _", {.5, -.25}},
      {"DASHED2", "Dashed (.5x) _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _", {.25, -.125}},
      {"DIVIDE", "Divide ____ . . ____ . . ____ . . ____ . . ____", {.5, -.25, 0, -.25, 0, -.25}},
      {"DOT", "Dot . . . . . . . . . . . . . . . . . . . . . . . .", {0, -.25}},
      {"HIDDEN", "Hidden __ __ __ __ __ __ __ __ __ __ __ __ __ __", {.25, -.125}},
      {"HIDDEN2", "Hidden (.5x) _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _", {.125, -.0625}},
      {"PHANTOM", "Phantom ______  __  __  ______  __  __  ______", {1.25, -.25, .25, -.25, .25, -.25}},
      {"PHANTOM2", "Phantom (.5x) ___ _ _ ___ _ _ ___ _ _ ___ _ _", {.625, -.125, .125, -.125, .125, -.125}},
      {"ACAD_ISO02W100", "ISO dash __ __ __ __ __ __ __ __ __ __ __ __ __", {12 / 25.4, -3 / 25.4}, true},
      {"ACAD_ISO03W100", "ISO dash space __    __    __    __    __    __", {12 / 25.4, -18 / 25.4}, true},
      {"ACAD_ISO04W100", "ISO long-dash dot ____ . ____ . ____ . ____ . _", {24 / 25.4, -3 / 25.4, 0, -3 / 25.4}, true},
      {"ACAD_ISO10W100", "ISO dash dot __ . __ . __ . __ . __ . __ . __ .", {12 / 25.4, -3 / 25.4, 0, -3 / 25.4}, true},
  };
  return patterns;
}

std::string File_Text(bool iso) {
  std::ostringstream out;
  out << ";; " << (iso ? "acadiso.lin" : "acad.lin") << ": linetypes of the host, "
      << (iso ? "in millimetres" : "in inches") << "\n";
  for (const auto& p : Patterns()) {
    if (p.iso_only && !iso) continue;
    out << "*" << p.name << "," << p.description << "\nA";
    for (double d : p.dashes) {
      char number[32];
      std::snprintf(number, sizeof number, "%.10g", iso ? d * 25.4 : d);
      out << "," << number;
    }
    out << "\n";
  }
  return out.str();
}

struct Read_Linetype {
  std::wstring name, description;
  std::vector<double> dashes;
};

// The linetypes of a file in order; complex elements ("[...]") are not read, their linetype keeps its dashes.
std::vector<Read_Linetype> Read_File(const std::string& path, bool& found) {
  std::vector<Read_Linetype> types;
  std::ifstream in(path, std::ios::binary);
  found = static_cast<bool>(in);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '*') {
      const std::size_t comma = line.find(',');
      Read_Linetype t;
      t.name = win::Utf8_To_Wide(line.substr(1, comma == std::string::npos ? std::string::npos : comma - 1));
      if (comma != std::string::npos) t.description = win::Utf8_To_Wide(line.substr(comma + 1));
      types.push_back(std::move(t));
      continue;
    }
    if (types.empty() || (line[0] != 'A' && line[0] != 'a')) continue;
    std::string_view rest(line);
    rest.remove_prefix(1);
    while (!rest.empty() && rest.front() == ',') {
      rest.remove_prefix(1);
      const std::size_t next = rest.find(',');
      const std::string_view item = rest.substr(0, next);
      double value = 0;
      if (item.find('[') == std::string_view::npos && Parse_Support_Number(item, value))
        types.back().dashes.push_back(value);
      if (next == std::string_view::npos) break;
      rest.remove_prefix(next);
    }
  }
  return types;
}

std::wstring Upper(std::wstring text) {
  for (auto& c : text) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return text;
}

// A file named without a folder is looked for in the installation's Support folder, as on the host's
// support path.
std::string Find_File(const std::wstring& file) {
  if (file.find(L'\\') != std::wstring::npos || file.find(L'/') != std::wstring::npos) return win::To_Host_Path(file);
  return win::To_Host_Path(Install_Folder() + L"\\Support\\" + file);
}

// The linetype record as a drawing file holds it, so its pattern is kept and saved.
GcDbGroups Record_Groups(const Read_Linetype& t) {
  double total = 0;
  for (double d : t.dashes) total += d < 0 ? -d : d;
  GcDbGroups g = {GcDbGroup::Text(100, L"AcDbSymbolTableRecord"), GcDbGroup::Text(100, L"AcDbLinetypeTableRecord"),
                  GcDbGroup::Text(2, t.name),                     GcDbGroup::Int(70, 0),
                  GcDbGroup::Text(3, t.description),              GcDbGroup::Int(72, 65),
                  GcDbGroup::Int(73, static_cast<std::int64_t>(t.dashes.size())), GcDbGroup::Real(40, total)};
  for (double d : t.dashes) {
    g.push_back(GcDbGroup::Real(49, d));
    g.push_back(GcDbGroup::Int(74, 0));
  }
  return g;
}

}  // namespace

bool Install_Linetype_Files(const std::wstring& support_folder, std::wstring& failed_file) {
  for (const bool iso : {false, true}) {
    const std::wstring path = support_folder + (iso ? L"\\acadiso.lin" : L"\\acad.lin");
    std::ifstream existing(win::To_Host_Path(path));
    if (existing) continue;
    if (!Write_Whole_Text(path, File_Text(iso))) {
      failed_file = path;
      return false;
    }
  }
  return true;
}

Gcad::ErrorStatus Load_Linetype_File(GcDbDatabase* db, const wchar_t* name, const wchar_t* file) {
  if (db == nullptr || name == nullptr || file == nullptr) return Gcad::eInvalidInput;
  bool found = false;
  const std::vector<Read_Linetype> types = Read_File(Find_File(file), found);
  if (!found) return Gcad::eFileNotFound;
  const std::wstring wanted = Upper(name);
  GcDbLinetypeTable* table = nullptr;
  Gcad::ErrorStatus es = db->getLinetypeTable(table, GcDb::kForWrite);
  if (es != Gcad::eOk) return es;
  bool matched = false, duplicate = false;
  for (const auto& t : types) {
    if (wanted != L"*" && Upper(t.name) != wanted) continue;
    matched = true;
    if (table->has(t.name.c_str())) {
      duplicate = true;
      continue;
    }
    auto* record = new GcDbLinetypeTableRecord;
    const GcDbGroups groups = Record_Groups(t);
    gcdbFieldsIn(record, record->fieldTable(), groups.data(), groups.size());
    es = table->add(record);
    if (es != Gcad::eOk) {
      delete record;
      break;
    }
    record->close();
    if (wanted != L"*") break;
  }
  table->close();
  if (es != Gcad::eOk) return es;
  if (!matched) return Gcad::eKeyNotFound;
  return duplicate && wanted != L"*" ? Gcad::eDuplicateRecordName : Gcad::eOk;
}

}  // namespace gcad_host
