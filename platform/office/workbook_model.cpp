// Cells, names, formula results and the autofit width model of the stand-in spreadsheet.
#include "office/workbook_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwctype>

namespace office {
namespace {

// Evaluates formulas, formats numbers, measures text and translates cell names for sheets held in
// sparse maps. Formula_Reader is a recursive descent parser that computes while it reads: Sum
// calls Product, Product calls Factor, and Factor reaches cells through Cell_Value, which
// evaluates a referenced formula with a new reader one level deeper. Results are not stored, so
// each request computes from the cells as they are then. Sheet::Value turns a failed evaluation
// into 0, Shown_Text formats that value, and Fitted_Width measures the shown text.
constexpr int kMaxDepth = 64;  // formula references followed before a chain counts as circular

class Formula_Reader {
 public:
  // The text is kept by reference and must outlive the reader. With a null sheet every cell reads
  // as 0, which leaves the form of the formula to be checked.
  Formula_Reader(const Sheet* sheet, const std::wstring& text, int depth) : sheet_(sheet), text_(text), depth_(depth) {}

  std::optional<double> Read() {
    pos_ = 0;
    if (pos_ < text_.size() && text_[pos_] == L'=') ++pos_;
    const auto value = Sum();
    Skip();
    // Leftover text rejects the formula: in "=1+2 x" the sum 3 is read, but the x remains.
    if (!value || pos_ != text_.size()) return std::nullopt;
    return value;
  }

 private:
  void Skip() {
    while (pos_ < text_.size() && text_[pos_] == L' ') ++pos_;
  }
  bool Take(wchar_t c) {
    Skip();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  std::optional<double> Sum() {
    auto value = Product();
    // Looping instead of recursing groups from the left: 8-3-2 gives 5, then 3.
    while (value) {
      if (Take(L'+')) {
        const auto next = Product();
        if (!next) return std::nullopt;
        *value += *next;
      } else if (Take(L'-')) {
        const auto next = Product();
        if (!next) return std::nullopt;
        *value -= *next;
      } else {
        break;
      }
    }
    return value;
  }
  std::optional<double> Product() {
    auto value = Factor();
    while (value) {
      if (Take(L'*')) {
        const auto next = Factor();
        if (!next) return std::nullopt;
        *value *= *next;
      } else if (Take(L'/')) {
        const auto next = Factor();
        if (!next) return std::nullopt;
        // Division by zero shows an error in a spreadsheet; the cached result is 0.
        *value = *next == 0 ? 0 : *value / *next;
      } else {
        break;
      }
    }
    return value;
  }
  // A name made of letters, digits and "$" signs.
  std::wstring Word() {
    Skip();
    const std::size_t start = pos_;
    while (pos_ < text_.size() && (std::iswalnum(text_[pos_]) || text_[pos_] == L'$') && text_[pos_] < 0x80) ++pos_;
    return text_.substr(start, pos_ - start);
  }
  std::optional<double> Cell_Value(int row, int column) const {
    if (sheet_ == nullptr) return 0.0;
    // A cell that refers to itself arrives here with depth_ rising from 0 to 64 and ends as
    // nullopt instead of recursing without end.
    if (depth_ >= kMaxDepth) return std::nullopt;
    const Cell* cell = sheet_->Find(row, column);
    if (cell == nullptr) return 0.0;
    if (cell->kind == Cell::Kind::Number) return cell->number;
    if (cell->kind == Cell::Kind::Formula) return Evaluate_Formula(*sheet_, cell->formula, depth_ + 1);
    return 0.0;
  }
  std::optional<double> Factor() {
    Skip();
    if (Take(L'-')) {
      // The sign binds to one factor, so -2*3 is (-2)*3 and --2 is 2.
      const auto value = Factor();
      return value ? std::optional<double>(-*value) : std::nullopt;
    }
    if (Take(L'+')) return Factor();
    if (Take(L'(')) {
      const auto value = Sum();
      if (!value || !Take(L')')) return std::nullopt;
      return value;
    }
    if (pos_ < text_.size() && (std::iswdigit(text_[pos_]) || text_[pos_] == L'.')) {
      const std::size_t start = pos_;
      while (pos_ < text_.size() && (std::iswdigit(text_[pos_]) || text_[pos_] == L'.')) ++pos_;
      try {
        return std::stod(text_.substr(start, pos_ - start));
      } catch (...) {
        return std::nullopt;
      }
    }
    const std::wstring word = Word();
    if (word.empty()) return std::nullopt;
    std::wstring upper = word;
    for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
    // The whole word must match, so SUM1 goes on as a cell name: column 13403, row 1.
    if (upper == L"SUM" && Take(L'(')) {
      double total = 0;
      do {
        Area area;
        if (!Reference(area)) return std::nullopt;
        // Bounds the work for one area; a full column of 1048576 rows is already over the limit.
        if (area.Cell_Count() > 1000000) return std::nullopt;
        for (int r = area.first_row; r <= area.last_row; ++r)
          for (int c = area.first_column; c <= area.last_column; ++c) {
            const auto value = Cell_Value(r, c);
            if (!value) return std::nullopt;
            total += *value;
          }
      } while (Take(L','));
      if (!Take(L')')) return std::nullopt;
      return total;
    }
    int row = 0, column = 0;
    if (!Parse_Cell_Name(word, row, column)) return std::nullopt;
    return Cell_Value(row, column);
  }
  // A cell or an area "A1:B2" inside a function's parentheses.
  bool Reference(Area& area) {
    const std::wstring first = Word();
    int r1 = 0, c1 = 0;
    if (!Parse_Cell_Name(first, r1, c1)) return false;
    int r2 = r1, c2 = c1;
    if (Take(L':')) {
      if (!Parse_Cell_Name(Word(), r2, c2)) return false;
    }
    // Either corner may come first: B3:A1 gives rows 1 to 3 and columns 1 to 2, as the upward
    // loops in Factor need.
    area = {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
    return true;
  }

  const Sheet* sheet_;
  const std::wstring& text_;
  int depth_;
  std::size_t pos_ = 0;
};

// Zeros before and after the point of a "0.00"-like format; false for any other format.
bool Zero_Format(const std::wstring& format, int& whole, int& decimals) {
  whole = 0;
  decimals = 0;
  bool point = false;
  for (wchar_t c : format) {
    if (c == L'0') {
      (point ? decimals : whole) += 1;
    } else if (c == L'.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // An empty format or a lone point has no zero to count and is refused.
  return whole > 0 || decimals > 0;
}

}  // namespace

// Looks up without inserting, whereas At adds an empty cell for a place not yet in the map.
const Cell* Sheet::Find(int row, int column) const {
  const auto it = cells.find({row, column});
  return it == cells.end() ? nullptr : &it->second;
}

double Sheet::Width(int column) const {
  const auto it = widths.find(column);
  return it == widths.end() ? kDefaultWidth : it->second;
}

double Sheet::Height(int row) const {
  const auto it = heights.find(row);
  return it == heights.end() ? kDefaultHeight : it->second;
}

const Area* Sheet::Merge_Of(int row, int column) const {
  // The first match wins. The pointer leads into merges and goes stale when that vector changes.
  for (const Area& area : merges)
    if (area.Contains(row, column)) return &area;
  return nullptr;
}

double Sheet::Value(int row, int column) const {
  const Cell* cell = Find(row, column);
  if (cell == nullptr) return 0;
  if (cell->kind == Cell::Kind::Number) return cell->number;
  // A formula that cannot be evaluated, a circular one included, counts as 0, and Shown_Text then
  // displays that 0.
  if (cell->kind == Cell::Kind::Formula) return Evaluate_Formula(*this, cell->formula).value_or(0);
  return 0;
}

std::wstring Sheet::Shown_Text(int row, int column) const {
  const Cell* cell = Find(row, column);
  if (cell == nullptr || cell->kind == Cell::Kind::Empty) return L"";
  if (cell->kind == Cell::Kind::Text) return cell->text;
  return Format_Number(Value(row, column), cell->style.number_format);
}

std::optional<double> Sheet::Fitted_Width(int column) const {
  std::optional<double> widest;
  for (const auto& [place, cell] : cells) {
    // Text in a merged area may spread over several columns, so it does not tell how wide this one
    // must be.
    if (place.second != column || Merge_Of(place.first, place.second) != nullptr) continue;
    const std::wstring text = Shown_Text(place.first, place.second);
    if (text.empty()) continue;
    const double width = Text_Width(text, cell.style.size);
    if (!widest || width > *widest) widest = width;
  }
  return widest;
}

bool Parse_Cell_Name(const std::wstring& name, int& row, int& column) {
  std::size_t i = 0;
  if (i < name.size() && name[i] == L'$') ++i;
  long long c = 0;
  const std::size_t letters = i;
  while (i < name.size() && std::iswalpha(name[i]) && name[i] < 0x80) {
    // Letters act as digits from 1 to 26: AB is 1 * 26 + 2 = 28. Testing the limit at each letter
    // also keeps c from overflowing on long input; XFD gives 16384 and passes, XFE does not.
    c = c * 26 + (std::towupper(name[i]) - L'A' + 1);
    if (c > kMaxColumns) return false;
    ++i;
  }
  if (i == letters) return false;
  if (i < name.size() && name[i] == L'$') ++i;
  const std::size_t digits = i;
  long long r = 0;
  while (i < name.size() && std::iswdigit(name[i])) {
    r = r * 10 + (name[i] - L'0');
    if (r > kMaxRows) return false;
    ++i;
  }
  // Row 0, missing digits and trailing characters fail here, before row and column are assigned,
  // so the caller's variables are unchanged on failure.
  if (i == digits || i != name.size() || r < 1) return false;
  row = static_cast<int>(r);
  column = static_cast<int>(c);
  return true;
}

bool Parse_Area(const std::wstring& text, Area& area) {
  const std::size_t colon = text.find(L':');
  int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  if (colon == std::wstring::npos) {
    if (!Parse_Cell_Name(text, r1, c1)) return false;
    area = {r1, c1, r1, c1};
    return true;
  }
  if (!Parse_Cell_Name(text.substr(0, colon), r1, c1) || !Parse_Cell_Name(text.substr(colon + 1), r2, c2)) return false;
  area = {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
  return true;
}

std::wstring Column_Name(int column) {
  std::wstring name;
  // There is no zero digit, hence the c - 1: for 28, 27 % 26 = 1 gives B, then 27 / 26 = 1 gives
  // A, making AB. A column below 1 gives an empty name.
  for (int c = column; c > 0; c = (c - 1) / 26) name.insert(name.begin(), static_cast<wchar_t>(L'A' + (c - 1) % 26));
  return name;
}

std::optional<double> Evaluate_Formula(const Sheet& sheet, const std::wstring& formula, int depth) {
  return Formula_Reader(&sheet, formula, depth).Read();
}

bool Is_Formula_Known(const std::wstring& formula) {
  // Read also accepts text without the "=", so the sign is tested here first.
  return !formula.empty() && formula[0] == L'=' && Formula_Reader(nullptr, formula, 0).Read().has_value();
}

std::wstring Format_Number(double value, const std::wstring& format) {
  int whole = 0, decimals = 0;
  wchar_t text[64];
  if (Zero_Format(format, whole, decimals)) {
    // The width includes the point and a minus sign, so the zero padding fills the digits alone:
    // 3.14159 in "00.00" has width 5 and shows 03.14, and -3.5 in "00.0" also has width 5 and
    // shows -03.5.
    std::swprintf(text, 64, L"%0*.*f", whole + (decimals > 0 ? decimals + 1 : 0) + (value < 0 ? 1 : 0), decimals,
                  value);
    return text;
  }
  std::swprintf(text, 64, L"%.11g", value);
  return text;
}

double Text_Width(const std::wstring& text, double size) {
  double units = 0;
  // Two characters from U+0080 up make 4 units, so at size 22 the width is 4 * 22 / 11 + 1 = 9.
  for (wchar_t c : text) units += c < 0x80 ? 1 : 2;
  return units * size / 11 + 1;
}

}  // namespace office
