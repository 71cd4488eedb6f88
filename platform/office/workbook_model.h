// The stand-in spreadsheet's workbooks in memory: cells with values, formulas and their look, merged areas,
// column widths and row heights; cell names, formula results and the autofit width model.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace office {

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr double kDefaultWidth = 8.43;  // characters
constexpr double kDefaultHeight = 15;   // points, as the written file assumes

// Alignment values as automation passes them.
constexpr int kAlignGeneral = 1;
constexpr int kAlignLeft = -4131;
constexpr int kAlignCentre = -4108;
constexpr int kAlignRight = -4152;
constexpr int kAlignTop = -4160;
constexpr int kAlignBottom = -4107;

// One side of a cell's border: line style 0 draws none.
struct Edge {
  int line_style = 0;
  int weight = 2;
  int colour_index = 1;
  bool operator==(const Edge&) const = default;
};

struct Cell_Style {
  std::wstring number_format = L"General";
  bool bold = false;
  double size = 11;
  std::uint32_t font_colour = 0;      // 0x00BBGGRR
  std::optional<std::uint32_t> fill;  // 0x00BBGGRR, none when unset
  int horizontal = kAlignGeneral;
  int vertical = kAlignBottom;
  Edge top, bottom, left, right;
  bool operator==(const Cell_Style&) const = default;
};

struct Cell {
  enum class Kind { Empty, Text, Number, Formula };
  Kind kind = Kind::Empty;
  std::wstring text;     // Text
  double number = 0;     // Number
  std::wstring formula;  // Formula, with its "="
  Cell_Style style;
};

// Rows and columns from 1, first <= last.
struct Area {
  int first_row = 1, first_column = 1, last_row = 1, last_column = 1;
  bool operator==(const Area&) const = default;
  bool Contains(int row, int column) const {
    return row >= first_row && row <= last_row && column >= first_column && column <= last_column;
  }
  long long Cell_Count() const {
    return static_cast<long long>(last_row - first_row + 1) * (last_column - first_column + 1);
  }
};

struct Sheet {
  std::wstring name;
  std::map<std::pair<int, int>, Cell> cells;  // (row, column)
  std::vector<Area> merges;
  std::map<int, double> widths;   // column -> characters
  std::map<int, double> heights;  // row -> points

  Cell& At(int row, int column) { return cells[{row, column}]; }
  const Cell* Find(int row, int column) const;
  double Width(int column) const;
  double Height(int row) const;
  // The merged area that holds the cell, if any.
  const Area* Merge_Of(int row, int column) const;
  // The value a formula or a number stands for; text and empty cells count 0.
  double Value(int row, int column) const;
  // The text the cell shows: its text, or its number or formula result in its number format.
  std::wstring Shown_Text(int row, int column) const;
  // Widest shown text of each column's cells outside merged areas, by the width model; nullopt: no text.
  std::optional<double> Fitted_Width(int column) const;
};

struct Book {
  std::vector<Sheet> sheets;
  int active = 0;
  std::wstring shown_path;  // where the workbook was written when shown to the user; empty before
};

// "AB12" (with optional "$" signs) to (row, column); false when it is no cell of a sheet.
bool Parse_Cell_Name(const std::wstring& name, int& row, int& column);
// "A1", "A1:C4" (either corner first) to an area.
bool Parse_Area(const std::wstring& text, Area& area);
std::wstring Column_Name(int column);

// A formula's result: cell references, numbers, + - * / and parentheses, SUM over references and areas.
// nullopt when the formula is not of that form.
std::optional<double> Evaluate_Formula(const Sheet& sheet, const std::wstring& formula, int depth = 0);
bool Is_Formula_Known(const std::wstring& formula);

// A number as the format shows it: "0", "00", "0.0", "0.00" ... (zeros before and after the point); other
// formats show the shortest text up to 11 significant digits.
std::wstring Format_Number(double value, const std::wstring& format);

// Width in characters of a text at a font size: each character below U+0080 counts 1, any other 2, scaled by
// size / 11, plus 1 for the cell's margins.
double Text_Width(const std::wstring& text, double size);

}  // namespace office
