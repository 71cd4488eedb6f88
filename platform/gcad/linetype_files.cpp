/*
 * Writes the host's two linetype files and loads linetypes from such files into a drawing. For
 * writing, File_Text renders the built-in Patterns table in inches or millimetres. For loading,
 * Read_File parses the file into Read_Linetype entries, Record_Groups turns an entry into the
 * groups of a drawing file's record, and Load_Linetype_File fills a new record from them and adds
 * it to the linetype table. Record_Groups may also add a text style for a shape file, so loading a
 * linetype can change two tables of the drawing.
 */
#include "gcad/linetype_files.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <fstream>
#include <sstream>
#include <vector>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_fields.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/host_services.h"
#include "gcad/linetype_file_elements.h"
#include "gcad/shape_file_search.h"
#include "gcad/support_file_text.h"
#include "win/code_page.h"
#include "win/transcript.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace gcad_host {
namespace {

// A text or shape a shipped linetype embeds after its dash `after`, its scale and offsets in inches.
struct Embedded {
  // An index into the pattern's dashes, counted from 0: with 1 the bracket follows the second
  // number.
  std::size_t after;
  const char* what;    // "\"GAS\"" for a text, a shape's name
  const char* source;  // the text style or the shape file
  double scale, rotation, x, y;
};

// One linetype: name, description and dash lengths (positive dash, negative gap, 0 dot), in inches.
struct Pattern {
  const char* name;
  const char* description;
  std::vector<double> dashes;
  // These patterns are defined in millimetres and divided by 25.4 in the table, so that File_Text
  // gets the round numbers back: 12 / 25.4 is written as 12.
  bool iso_only = false;  // the ISO pen-width family is shipped in acadiso.lin alone
  std::vector<Embedded> embedded = {};
};

// Built at the first call and shared by later ones. The order here is the order in the written
// files.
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
      // Complex linetypes: their shapes are the installation's ltypeshp.shx.
      {"BATTING",
       "Batting SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS",
       {.0001, -.1, -.2, -.1},
       false,
       {{1, "BAT", "ltypeshp.shx", .1, 0, -.1, 0}, {2, "BAT", "ltypeshp.shx", .1, 180, .1, 0}}},
      {"FENCELINE1",
       "Fenceline circle ----0-----0----0-----0----0-----0--",
       {.25, -.1, -.1, 1},
       false,
       {{1, "CIRC1", "ltypeshp.shx", .1, 0, -.1, 0}}},
      {"FENCELINE2",
       "Fenceline square ----[]-----[]----[]-----[]----[]---",
       {.25, -.1, -.1, 1},
       false,
       {{1, "BOX", "ltypeshp.shx", .1, 0, -.1, 0}}},
      {"GAS_LINE",
       "Gas line ----GAS----GAS----GAS----GAS----GAS----GAS--",
       {.5, -.2, -.25},
       false,
       {{1, "\"GAS\"", "STANDARD", .1, 0, -.1, -.05}}},
      {"HOT_WATER_SUPPLY",
       "Hot water supply ---- HW ---- HW ---- HW ----",
       {.5, -.2, -.2},
       false,
       {{1, "\"HW\"", "STANDARD", .1, 0, -.1, -.05}}},
      {"TRACKS",
       "Tracks -|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-",
       {.15, .15},
       false,
       {{0, "TRACK1", "ltypeshp.shx", .25, 0, 0, 0}}},
      {"ZIGZAG",
       "Zig zag /\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/",
       {.0001, -.2, -.4, -.2},
       false,
       {{1, "ZIG", "ltypeshp.shx", .2, 0, -.2, 0}, {2, "ZIG", "ltypeshp.shx", .2, 180, .2, 0}}},
  };
  return patterns;
}

std::string File_Text(bool iso) {
  std::ostringstream out;
  out << ";; " << (iso ? "acadiso.lin" : "acad.lin") << ": linetypes of the host, "
      << (iso ? "in millimetres" : "in inches") << "\n";
  // Ten significant digits hide the rounding of the conversion. A gap of -.25 is written as -0.25
  // in acad.lin and as -6.35 in acadiso.lin.
  auto number = [iso](double inches) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", iso ? inches * 25.4 : inches);
    return std::string(text);
  };
  for (const auto& p : Patterns()) {
    if (p.iso_only && !iso) continue;
    out << "*" << p.name << "," << p.description << "\nA";
    for (std::size_t i = 0; i < p.dashes.size(); ++i) {
      out << "," << number(p.dashes[i]);
      // The bracket comes right after its dash, which is where Parse_Pattern_Line expects it.
      // GAS_LINE in inches becomes A,0.5,-0.2,["GAS",STANDARD,S=0.1,R=0,X=-0.1,Y=-0.05],-0.25. The
      // scale and offsets are converted like lengths; the rotation is an angle and is not.
      for (const Embedded& e : p.embedded)
        if (e.after == i)
          out << ",[" << e.what << "," << e.source << ",S=" << number(e.scale) << ",R=" << e.rotation
              << ",X=" << number(e.x) << ",Y=" << number(e.y) << "]";
    }
    out << "\n";
  }
  return out.str();
}

// An entry with an error keeps its name and line, so the loader can still match it by name and
// report it, but its elements are empty.
struct Read_Linetype {
  std::wstring name, description;
  std::vector<Lin_Element> elements;
  int line = 0;       // of its pattern
  std::string error;  // what is wrong with its pattern (UTF-8), when anything is
};

// The linetypes of a file in order, each with its pattern's elements (the bracketed ones included).
std::vector<Read_Linetype> Read_File(const std::string& path, bool& found) {
  std::vector<Read_Linetype> types;
  std::ifstream in(path, std::ios::binary);
  // Tells a file that cannot be opened from one that holds no linetypes, as both return an empty
  // list.
  found = static_cast<bool>(in);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // The file is opened as binary, so the "\r" of a Windows line end is still there.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '*') {
      const std::size_t comma = line.find(',');
      Read_Linetype t;
      // The name ends at the first comma, and later commas stay in the description. Without a
      // comma the whole rest of the line is the name.
      t.name = win::Utf8_To_Wide(line.substr(1, comma == std::string::npos ? std::string::npos : comma - 1));
      if (comma != std::string::npos) t.description = win::Utf8_To_Wide(line.substr(comma + 1));
      types.push_back(std::move(t));
      continue;
    }
    // A pattern belongs to the last "*" line above it; one that comes before any such line has no
    // owner and is skipped.
    if (types.empty() || (line[0] != 'A' && line[0] != 'a')) continue;
    std::string_view rest(line);
    rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == ',') rest.remove_prefix(1);
    types.back().line = number;
    // What was read before the fault is dropped, so half a pattern is not kept.
    if (!Parse_Pattern_Line(rest, types.back().elements, types.back().error)) types.back().elements.clear();
  }
  return types;
}

// A file named without a folder is looked for in the installation's Support folder, as on the host's
// support path.
std::string Find_File(const std::wstring& file) {
  // Either kind of slash marks a path, which is used as given.
  if (file.find(L'\\') != std::wstring::npos || file.find(L'/') != std::wstring::npos) return win::To_Host_Path(file);
  return win::To_Host_Path(Install_Folder() + L"\\Support\\" + file);
}

bool Same_No_Case(const std::wstring& a, const std::wstring& b) { return gcdbUpper(a) == gcdbUpper(b); }

// The drawing's style marked as the shape file `file`, made (named after the file) when it has none.
Gcad::ErrorStatus Shape_File_Style(GcDbTextStyleTable* styles, const std::wstring& file, GcDbObjectId& id) {
  // Looks for a style to reuse, so a linetype that names one shape file twice, as BATTING does,
  // gets one style for both. The file names are compared as written, extension included. The table
  // must be open for writing, as a style may be added below.
  for (const GcDbObjectId& r : styles->Records()) {
    auto* style = GcDbTextStyleTableRecord::cast(r.stub()->object);
    const GCHAR* name = L"";
    if (style && style->isShapeFile() && style->fileName(name) == Gcad::eOk && Same_No_Case(name, file)) {
      id = r;
      return Gcad::eOk;
    }
  }
  // "ltypeshp.shx" gives the style name LTYPESHP. If another style has that name already,
  // LTYPESHP$1 is tried, then LTYPESHP$2, until one is free.
  std::wstring stem = gcdbUpper(file.substr(0, file.find_last_of(L'.')));
  for (int n = 1; styles->has(stem.c_str()); ++n)
    stem = gcdbUpper(file.substr(0, file.find_last_of(L'.'))) + L"$" + std::to_wstring(n);
  auto* style = new GcDbTextStyleTableRecord;
  (void)style->setName(stem.c_str());
  (void)style->setFileName(file.c_str());
  // Without this mark the search above would not find the style again, and the next bracket would
  // add another.
  style->setIsShapeFile(true);
  const Gcad::ErrorStatus es = styles->add(id, style);
  if (es != Gcad::eOk) {
    // The style is ours to delete only while the table has not taken it; after a successful add it
    // is closed instead.
    delete style;
    return es;
  }
  style->close();
  return Gcad::eOk;
}

// The linetype record as a drawing file holds it, so its pattern is kept and saved: each element's length
// and flags, and for what it embeds the shape's number (0 for a text), the style, scale, rotation, offsets and
// text. False with what is wrong when a style or shape it names cannot be had.
bool Record_Groups(GcDbDatabase* db, const Read_Linetype& t, GcDbGroups& g, std::wstring& why) {
  double total = 0;
  // The pattern's length counts gaps as positive: .5, -.2 and -.25 give .95.
  for (const Lin_Element& e : t.elements) total += e.length < 0 ? -e.length : e.length;
  // The assignment drops whatever the caller had in g. The count in group 73 must match the number
  // of 49 groups pushed below, one for each element.
  g = {GcDbGroup::Text(100, L"AcDbSymbolTableRecord"),
       GcDbGroup::Text(100, L"AcDbLinetypeTableRecord"),
       GcDbGroup::Text(2, t.name),
       GcDbGroup::Int(70, 0),
       GcDbGroup::Text(3, t.description),
       GcDbGroup::Int(72, 65),
       GcDbGroup::Int(73, static_cast<std::int64_t>(t.elements.size())),
       GcDbGroup::Real(40, total)};
  GcDbTextStyleTable* styles = nullptr;
  const bool complex = std::any_of(t.elements.begin(), t.elements.end(),
                                   [](const Lin_Element& e) { return e.embeds != Lin_Element::Embeds::Nothing; });
  // A plain pattern leaves the style table closed and styles null. Write access is needed because
  // Shape_File_Style may add a record.
  if (complex && db->getTextStyleTable(styles, GcDb::kForWrite) != Gcad::eOk) {
    why = L"图形的文字样式表无法打开";
    return false;
  }
  // From here on a failure sets ok and breaks instead of returning, so that the style table is
  // closed at the end.
  bool ok = true;
  for (const Lin_Element& e : t.elements) {
    g.push_back(GcDbGroup::Real(49, e.length));
    if (e.embeds == Lin_Element::Embeds::Nothing) {
      g.push_back(GcDbGroup::Int(74, 0));
      continue;
    }
    const bool text = e.embeds == Lin_Element::Embeds::Text;
    GcDbObjectId style;
    int shape = 0;
    if (text) {
      // A text style must be in the drawing already. Unlike the style of a shape file it is not
      // made here, since the linetype file gives only its name.
      if (styles->getAt(e.source.c_str(), style) != Gcad::eOk) {
        why = L"图形没有文字样式 " + e.source;
        ok = false;
        break;
      }
    } else {
      std::string error;
      const auto file = Find_Shape_File(e.source, error);
      const Shx_Shape* found = file ? file->Find(win::Wide_To_Ansi(e.what)) : nullptr;
      if (found == nullptr) {
        // The two messages tell a file that was read but lacks the shape from a file that could
        // not be had at all.
        why = file ? L"形文件 " + e.source + L" 中没有形 " + e.what : L"形文件 " + e.source + L" 找不到或无法读取";
        ok = false;
        break;
      }
      // The record holds the shape's number, not its name: BAT of the installed ltypeshp.shx is
      // stored as 134. The style is looked up only after the shape is found, so an unknown shape
      // name does not add a style.
      shape = found->number;
      if (Shape_File_Style(styles, e.source, style) != Gcad::eOk) {
        why = L"形文件 " + e.source + L" 的样式无法加入图形";
        ok = false;
        break;
      }
    }
    // 2 marks a text and 4 a shape; 1 is added for an absolute and 8 for an upright rotation. A
    // relative text gives 2, an upright text 10, an absolute shape 5.
    const int flags = (text ? 2 : 4) | (e.turn == Lin_Element::Turn::Absolute ? 1 : 0) |
                      (e.turn == Lin_Element::Turn::Upright ? 8 : 0);
    // These groups belong to the 49 before them, so they must all be pushed before the next
    // element's length.
    g.push_back(GcDbGroup::Int(74, flags));
    g.push_back(GcDbGroup::Int(75, shape));
    g.push_back(GcDbGroup::Handle(340, style.handle()));
    g.push_back(GcDbGroup::Real(46, e.scale));
    g.push_back(GcDbGroup::Real(50, e.rotation_deg));
    g.push_back(GcDbGroup::Real(44, e.x));
    g.push_back(GcDbGroup::Real(45, e.y));
    if (text) g.push_back(GcDbGroup::Text(9, e.what));
  }
  if (styles != nullptr) styles->close();
  return ok;
}

}  // namespace

bool Install_Linetype_Files(const std::wstring& support_folder, std::wstring& failed_file) {
  for (const bool iso : {false, true}) {
    const std::wstring path = support_folder + (iso ? L"\\acadiso.lin" : L"\\acad.lin");
    // A file that can be opened is left as it is, so changes made to an installed linetype file
    // are kept.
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
  const std::wstring file_name = file;
  // The file is read before any table is opened, so a missing file leaves the drawing untouched.
  const std::vector<Read_Linetype> types = Read_File(Find_File(file), found);
  if (!found) return Gcad::eFileNotFound;
  const std::wstring wanted = gcdbUpper(name);
  GcDbLinetypeTable* table = nullptr;
  Gcad::ErrorStatus es = db->getLinetypeTable(table, GcDb::kForWrite);
  if (es != Gcad::eOk) return es;
  // The loop only notes what happened, and the result is chosen after the table is closed.
  bool matched = false, duplicate = false, refused = false;
  for (const auto& t : types) {
    if (wanted != L"*" && gcdbUpper(t.name) != wanted) continue;
    matched = true;
    // Records added earlier in this loop count too, so when "*" meets a name twice in one file,
    // the first definition that loaded stays.
    if (table->has(t.name.c_str())) {
      duplicate = true;
      continue;
    }
    // A pattern that cannot be read, or names a style or shape that cannot be had, is not loaded and is named.
    std::wstring why = win::Utf8_To_Wide(t.error);
    GcDbGroups groups;
    // A pattern that failed to parse does not reach Record_Groups, so it cannot add a style to the
    // drawing.
    if (!why.empty() || !Record_Groups(db, t, groups, why)) {
      // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
      // name.
      const std::wstring base = file_name.substr(file_name.find_last_of(L"\\/") + 1);
      win::Transcript_Write(L"线型 " + t.name + L"（" + base + L" 第 " + std::to_wstring(t.line) + L" 行）无法加载：" +
                            why + L"。\n");
      refused = true;
      if (wanted != L"*") break;
      continue;
    }
    auto* record = new GcDbLinetypeTableRecord;
    // The record gets its name from group 2, so it must be filled before it is added to the table.
    gcdbFieldsIn(record, record->fieldTable(), groups.data(), groups.size());
    es = table->add(record);
    if (es != Gcad::eOk) {
      // A record the table refused is still ours. This ends the loop for "*" as well, and the
      // linetypes added before it stay in the drawing.
      delete record;
      break;
    }
    record->close();
    if (wanted != L"*") break;
  }
  table->close();
  // The order decides which result wins. With "*", one refused pattern gives eInvalidInput
  // although others were loaded, a file without linetypes gives eKeyNotFound, and names the
  // drawing already has are no error.
  if (es != Gcad::eOk) return es;
  if (!matched) return Gcad::eKeyNotFound;
  if (refused) return Gcad::eInvalidInput;
  return duplicate && wanted != L"*" ? Gcad::eDuplicateRecordName : Gcad::eOk;
}

}  // namespace gcad_host
