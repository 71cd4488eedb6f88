// Writing a workbook of the stand-in as .xlsx through libxlsxwriter: formats shared by equal cell styles,
// merged areas, widths and heights, formulas with their results cached.
#include "office/xlsx_writer.h"

#include <xlsxwriter.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "office/spreadsheet_server.h"
#include "office/workbook_model.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace office {
namespace {

// Turns a workbook model into an .xlsx file through libxlsxwriter and offers this as a table
// holding one function pointer. Write_Book creates the file under a passing name, has Write_Sheet
// add the sheets in order, closes it and renames it to the target, so a failed write leaves no
// partial file under the target name. One Formats object serves all sheets of the workbook; the
// formats it returns belong to the library's workbook and must not be used after workbook_close.
// Small helpers translate colours, borders and alignments from automation values to the library's.
lxw_color_t To_Rgb(std::uint32_t bgr) { return ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu); }

// The first eight entries of the spreadsheet palette, by colour index.
lxw_color_t Palette(int index) {
  // Entry 0 lets the index be used as it stands: 3 reads 0xFF0000. An index outside 1 to 8 gives
  // black.
  static const lxw_color_t colours[9] = {0x000000, 0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00,
                                         0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};
  return index >= 1 && index <= 8 ? colours[index] : 0x000000;
}

// A line style and weight as a border of the file: weight 1 hair, 2 thin, 3 and -4138 (medium) medium, 4 thick.
std::uint8_t Border_Kind(const Edge& edge) {
  const bool heavy = edge.weight == 3 || edge.weight == -4138;
  // The line style decides first: the default style 0 draws nothing, whatever the weight. Weight
  // matters for styles 1 and -4115, and style 1 with an unlisted weight falls to thin.
  switch (edge.line_style) {
    case 1:
      if (edge.weight == 1) return LXW_BORDER_HAIR;
      if (heavy) return LXW_BORDER_MEDIUM;
      if (edge.weight == 4) return LXW_BORDER_THICK;
      return LXW_BORDER_THIN;
    case -4115:
      return heavy || edge.weight == 4 ? LXW_BORDER_MEDIUM_DASHED : LXW_BORDER_DASHED;
    case -4118:
      return LXW_BORDER_DOTTED;
    case -4119:
      return LXW_BORDER_DOUBLE;
    default:
      return LXW_BORDER_NONE;
  }
}

std::uint8_t Horizontal(int mode) {
  switch (mode) {
    case kAlignLeft:
      return LXW_ALIGN_LEFT;
    case kAlignCentre:
      return LXW_ALIGN_CENTER;
    case kAlignRight:
      return LXW_ALIGN_RIGHT;
    default:
      // kAlignGeneral ends here; For then sets no horizontal alignment, and the spreadsheet aligns
      // by the kind of content.
      return LXW_ALIGN_NONE;
  }
}

std::uint8_t Vertical(int mode) {
  switch (mode) {
    case kAlignTop:
      return LXW_ALIGN_VERTICAL_TOP;
    case kAlignCentre:
      return LXW_ALIGN_VERTICAL_CENTER;
    default:
      return LXW_ALIGN_VERTICAL_BOTTOM;
  }
}

class Formats {
 public:
  explicit Formats(lxw_workbook* book) : book_(book) {}
  lxw_format* For(const Cell_Style& style) {
    // Null means no format to the library, and it lets Write_Sheet skip empty cells that have the
    // default look.
    if (style == Cell_Style{}) return nullptr;
    // The comparison covers every field of the style, so cells share a format only when their
    // looks agree in full.
    for (auto& [known, format] : made_)
      if (known == style) return format;
    lxw_format* f = workbook_add_format(book_);
    if (style.number_format != L"General") format_set_num_format(f, win::Wide_To_Utf8(style.number_format).c_str());
    if (style.bold) format_set_bold(f);
    format_set_font_size(f, style.size);
    // The model keeps blue in the high byte, so To_Rgb turns 0x0000FF into 0xFF0000. Black is the
    // default and needs no call.
    if (style.font_colour != 0) format_set_font_color(f, To_Rgb(style.font_colour));
    if (style.fill) {
      format_set_pattern(f, LXW_PATTERN_SOLID);
      format_set_bg_color(f, To_Rgb(*style.fill));
    }
    if (const std::uint8_t h = Horizontal(style.horizontal); h != LXW_ALIGN_NONE) format_set_align(f, h);
    format_set_align(f, Vertical(style.vertical));
    const std::pair<const Edge*, void (*)(lxw_format*, std::uint8_t)> sides[] = {{&style.top, format_set_top},
                                                                                 {&style.bottom, format_set_bottom},
                                                                                 {&style.left, format_set_left},
                                                                                 {&style.right, format_set_right}};
    const std::pair<const Edge*, void (*)(lxw_format*, lxw_color_t)> colours[] = {
        {&style.top, format_set_top_color},
        {&style.bottom, format_set_bottom_color},
        {&style.left, format_set_left_color},
        {&style.right, format_set_right_color}};
    for (const auto& [edge, set] : sides) set(f, Border_Kind(*edge));
    for (const auto& [edge, set] : colours)
      if (Border_Kind(*edge) != LXW_BORDER_NONE) set(f, Palette(edge->colour_index));
    made_.emplace_back(style, f);
    return f;
  }

 private:
  lxw_workbook* book_;
  std::vector<std::pair<Cell_Style, lxw_format*>> made_;
};

bool Write_Sheet(lxw_workbook* file, Formats& formats, const Sheet& sheet, bool active, std::wstring& error) {
  lxw_worksheet* ws = workbook_add_worksheet(file, win::Wide_To_Utf8(sheet.name).c_str());
  if (ws == nullptr) {
    error = L"the sheet \"" + sheet.name + L"\" could not be added";
    return false;
  }
  // The model counts from 1 and the library from 0, so column 3 is passed as 2; rows and cells
  // below are shifted alike.
  for (const auto& [column, width] : sheet.widths)
    worksheet_set_column(ws, static_cast<lxw_col_t>(column - 1), static_cast<lxw_col_t>(column - 1), width, nullptr);
  for (const auto& [row, height] : sheet.heights)
    worksheet_set_row(ws, static_cast<lxw_row_t>(row - 1), height, nullptr);
  // Merged areas first: the merge writes blanks that the cells' own values and looks then replace.
  for (const Area& m : sheet.merges) {
    // The corner's look is given to the whole area, which also covers places that have no entry in
    // cells.
    const Cell* corner = sheet.Find(m.first_row, m.first_column);
    worksheet_merge_range(ws, static_cast<lxw_row_t>(m.first_row - 1), static_cast<lxw_col_t>(m.first_column - 1),
                          static_cast<lxw_row_t>(m.last_row - 1), static_cast<lxw_col_t>(m.last_column - 1), "",
                          corner != nullptr ? formats.For(corner->style) : nullptr);
  }
  for (const auto& [place, cell] : sheet.cells) {
    const auto row = static_cast<lxw_row_t>(place.first - 1);
    const auto column = static_cast<lxw_col_t>(place.second - 1);
    lxw_format* format = formats.For(cell.style);
    const Area* merged = sheet.Merge_Of(place.first, place.second);
    // A merged area shows the content of its top left cell. The others are written as blanks,
    // which keeps their look, such as borders, and drops their values.
    const bool hidden = merged != nullptr && (merged->first_row != place.first || merged->first_column != place.second);
    lxw_error status = LXW_NO_ERROR;
    if (hidden || cell.kind == Cell::Kind::Empty) {
      if (format != nullptr) status = worksheet_write_blank(ws, row, column, format);
    } else if (cell.kind == Cell::Kind::Text) {
      status = worksheet_write_string(ws, row, column, win::Wide_To_Utf8(cell.text).c_str(), format);
    } else if (cell.kind == Cell::Kind::Number) {
      status = worksheet_write_number(ws, row, column, cell.number, format);
    } else {
      // The result is stored beside the formula, so a program that does not recalculate still has
      // a number to show; Value supplies 0 for a formula it cannot evaluate.
      status = worksheet_write_formula_num(ws, row, column, win::Wide_To_Utf8(cell.formula).c_str(), format,
                                           sheet.Value(place.first, place.second));
    }
    if (status != LXW_NO_ERROR) {
      // The place is named as in the spreadsheet: row 5, column 28 reads "cell AB5".
      error = L"cell " + Column_Name(place.second) + std::to_wstring(place.first) + L": " +
              win::Utf8_To_Wide(lxw_strerror(status));
      return false;
    }
  }
  if (active) worksheet_activate(ws);
  return true;
}

bool Write_Book(const Book& book, const std::wstring& path, std::wstring& error) {
  const std::string target = win::To_Host_Path(path);
  // The passing file lies in the target's own folder, so the rename normally stays within one file
  // system.
  const std::string passing = target + ".part";
  lxw_workbook* file = workbook_new(passing.c_str());
  if (file == nullptr) {
    error = L"the workbook " + path + L" could not be made";
    return false;
  }
  Formats formats(file);
  bool written = true;
  for (std::size_t i = 0; i < book.sheets.size() && written; ++i)
    written = Write_Sheet(file, formats, book.sheets[i], static_cast<int>(i) == book.active, error);
  // Closing writes the file and frees the workbook, so it runs even after a sheet has failed. The
  // sheet's error is then kept, because the test below also requires written.
  const lxw_error closed = workbook_close(file);
  if (written && closed != LXW_NO_ERROR) {
    error = L"the workbook " + path + L" could not be written: " + win::Utf8_To_Wide(lxw_strerror(closed));
    written = false;
  }
  // On POSIX, rename replaces an existing target in one step, so a reader finds either the old
  // workbook or the complete new one.
  if (written && std::rename(passing.c_str(), target.c_str()) != 0) {
    error = L"the workbook " + path + L" could not be put in place";
    written = false;
  }
  if (!written) std::remove(passing.c_str());
  return written;
}

// Static storage keeps the table valid for as long as the module stays loaded.
constexpr Xlsx_Writer kWriter = {&Write_Book};

}  // namespace
}  // namespace office

// C linkage keeps the name unmangled, so the loading side can find it by the string
// "office_xlsx_writer".
extern "C" const office::Xlsx_Writer* office_xlsx_writer() { return &office::kWriter; }
