// The DWF driver: the classic single-file form of version 06.00, one ASCII opcode per line, in logical units of
// 0.01 mm on paper.
#include <cmath>
#include <cwctype>

#include "gcad/ge/gcge_curves.h"
#include "gcad/plot/device_registry.h"
#include "gcad/plot/font_faces.h"
#include "gcad/plot/number_encoder.h"
#include "gcad/plot/whole_file.h"
#include "win/unicode.h"

namespace gcad_plot {

namespace {

constexpr double kUnitsPerMm = 100;
using gcge::kPi;
// Font rotations are counted in 65536ths of a turn, width scales in 1024ths.
constexpr double kRotationSteps = 65536;
constexpr double kWidthSteps = 1024;

std::string Units(double mm) { return Encode_Number(mm * kUnitsPerMm, 0); }
std::string Xy(Paper_Point p) { return Units(p.x) + "," + Units(p.y); }

// A 4 x 4 matrix scaling x, y and z alike, in the format's row form.
std::string Scale_Matrix(double scale) {
  const std::string s = Encode_Number(scale, 6);
  return "((" + s + ",0,0,0),(0," + s + ",0,0),(0,0," + s + ",0),(0,0,0,1))";
}

// A string as the format writes it: quoted when it is printable ASCII without quotes or backslashes, else as
// its UTF-16 units (little-endian) behind their byte count.
std::string Dwf_String(const std::wstring& text) {
  bool plain = true;
  for (wchar_t c : text)
    if (c < 0x20 || c > 0x7E || c == L'"' || c == L'\'' || c == L'\\') plain = false;
  if (plain) return "\"" + win::Wide_To_Utf8(text) + "\"";
  const std::u16string units = win::Wide_To_Utf16(text);
  const auto bytes = static_cast<std::uint32_t>(units.size() * 2);
  std::string out = "{";
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(bytes >> shift & 0xFF);
  for (char16_t u : units) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  return out + "}";
}

// The figures of a path as point lists; arcs become lines within 0.01 mm.
std::vector<std::vector<Paper_Point>> Figures(const Path& path) {
  std::vector<std::vector<Paper_Point>> figures;
  const Path flat = path.Flattened(0.01);
  for (const Path_Step& s : flat.Steps()) {
    if (s.kind == Path_Step::Kind::Move || figures.empty()) figures.push_back({});
    if (s.kind == Path_Step::Kind::Close) {
      if (!figures.back().empty()) figures.back().push_back(figures.back().front());
      continue;
    }
    figures.back().push_back(s.to);
  }
  return figures;
}

class Dwf_Device final : public Device {
 public:
  explicit Dwf_Device(const Device_Options& options) : path_(options.path) {}

 private:
  void Do_Begin_Page(const Page& page) override {
    if (pages_++ > 0) return Fail(Plot_Error::Unsupported, L"a classic DWF file holds one sheet");
    const std::string w = Encode_Number(page.Width_Mm(), 2), h = Encode_Number(page.Height_Mm(), 2);
    // Millimetres on paper to logical units, and back to the paper the sheet is plotted on.
    out_ = "(DWF V06.00)\n(Units \"mm\" " + Scale_Matrix(kUnitsPerMm) + ")\n(PlotInfo show 0 mm " + w + " " + h +
           " 0,0 " + w + "," + h + " " + Scale_Matrix(1 / kUnitsPerMm) + ")\n";
    Do_Set_Pen(Current_Pen());
  }
  void Do_End_Page() override {}

  void Do_Set_Pen(const Pen& pen) override {
    out_ += "(Color " + std::to_string(pen.colour >> 16 & 0xFF) + "," + std::to_string(pen.colour >> 8 & 0xFF) + "," +
            std::to_string(pen.colour & 0xFF) + ",255)\n(LineWeight " + Units(pen.lineweight_mm) + ")\n";
  }

  void Do_Stroke(const Path& path) override {
    for (const auto& figure : Figures(path)) {
      if (figure.size() < 2) continue;
      if (figure.size() == 2) {
        out_ += "L " + Xy(figure[0]) + " " + Xy(figure[1]) + "\n";
        continue;
      }
      out_ += "P " + std::to_string(figure.size());
      for (Paper_Point p : figure) out_ += " " + Xy(p);
      out_ += "\n";
    }
  }

  void Contour_Set(const std::vector<const std::vector<Paper_Point>*>& contours) {
    out_ += "(ContourSet " + std::to_string(contours.size());
    for (const auto* contour : contours) out_ += " " + std::to_string(contour->size());
    for (const auto* contour : contours)
      for (Paper_Point p : *contour) out_ += " " + Xy(p);
    out_ += ")\n";
  }

  // A contour set fills by the odd-even rule, so an even-odd fill is one set with its holes. The renderer's
  // non-zero fills are single figures (where the rules differ only for a figure crossing itself): each figure
  // is a set of its own, so overlapping figures all fill.
  void Do_Fill(const Path& path, Fill_Rule rule) override {
    const auto figures = Figures(path);
    std::vector<const std::vector<Paper_Point>*> contours;
    for (const auto& figure : figures)
      if (figure.size() >= 3) contours.push_back(&figure);
    if (contours.empty()) return;
    if (rule == Fill_Rule::Even_Odd) return Contour_Set(contours);
    for (const auto* contour : contours) Contour_Set({contour});
  }

  // Each run of the text in the face every driver draws it with, at its size and stretch, is the file's current
  // font; a font is written again only when it changes.
  void Do_Text(const Text_Item& text) override {
    for (const Placed_Run& run : Place_Text(text)) {
      // A reader places a text by its first character: blanks at either end are left out, the rest stays put.
      std::size_t first = 0, last = run.text.size();
      while (first < last && std::iswspace(run.text[first])) ++first;
      while (last > first && std::iswspace(run.text[last - 1])) --last;
      if (first == last || run.x.size() != run.text.size()) continue;
      const double along = std::hypot(run.xx, run.xy);
      double turns = std::fmod(std::atan2(run.xy, run.xx) / (2 * kPi), 1.0);
      if (turns < 0) turns += 1;
      const long rotation = std::lround(turns * kRotationSteps) % static_cast<long>(kRotationSteps);
      const std::string family = gcdb_text::Face_Numbered(run.face).family;
      const std::string font = "(Font (Name " + Dwf_String(win::Utf8_To_Wide(family)) + ") (Height " +
                               Units(run.em_mm) + ") (Rotation " + std::to_string(rotation) + ") (WidthScale " +
                               std::to_string(std::lround(along / run.em_mm * kWidthSteps)) + "))\n";
      if (font != font_) out_ += font;
      font_ = font;
      const Paper_Point at{run.x0 + run.xx * run.x[first], run.y0 + run.xy * run.x[first]};
      out_ += "(Text " + Xy(at) + " " + Dwf_String(run.text.substr(first, last - first)) + ")\n";
    }
  }

  Status Do_Finish() override { return Write_Whole_File(path_, out_ + "(EndOfDWF)\n"); }

  std::string path_;
  std::string out_;
  std::string font_;
  int pages_ = 0;
};

}  // namespace

std::unique_ptr<Device> Make_Dwf_Device(const Device_Options& options) { return std::make_unique<Dwf_Device>(options); }

}  // namespace gcad_plot
