// The DWF driver: the classic single-file form, one ASCII opcode per line, in units of 0.01 mm.
#include <cmath>

#include "gcad/plot/device_registry.h"
#include "gcad/plot/number_encoder.h"
#include "gcad/plot/whole_file.h"
#include "win/unicode.h"

namespace gcad_plot {

namespace {

constexpr double kUnitsPerMm = 100;
constexpr double kPi = 3.14159265358979323846;

std::string Units(double mm) { return Encode_Number(mm * kUnitsPerMm, 0); }
std::string Xy(Paper_Point p) { return Units(p.x) + "," + Units(p.y); }

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) >= 0x20) out += c;
  }
  return out + "\"";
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
    out_ = "(DWF V00.30)\n(Units mm 100)\n(Paper " + Units(page.Width_Mm()) + " " + Units(page.Height_Mm()) + ")\n";
    Do_Set_Pen(Current_Pen());
  }
  void Do_End_Page() override {}

  void Do_Set_Pen(const Pen& pen) override {
    out_ += "C " + std::to_string(pen.colour >> 16 & 0xFF) + "," + std::to_string(pen.colour >> 8 & 0xFF) + "," +
            std::to_string(pen.colour & 0xFF) + ",255\n(LineWeight " + Units(pen.lineweight_mm) + ")\n";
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

  void Do_Fill(const Path& path, Fill_Rule rule) override {
    const auto figures = Figures(path);
    out_ += std::string("(Contours ") + (rule == Fill_Rule::Even_Odd ? "evenodd " : "nonzero ") +
            std::to_string(figures.size());
    for (const auto& figure : figures) {
      out_ += " " + std::to_string(figure.size());
      for (Paper_Point p : figure) out_ += " " + Xy(p);
    }
    out_ += ")\n";
  }

  void Do_Text(const Text_Item& text) override {
    out_ += "(Text " + Xy(text.position) + " " + Encode_Number(text.rotation * 180 / kPi, 4) + " " +
            Units(text.height_mm) + " " + Encode_Number(text.width_factor, 4) + " " +
            Quoted(win::Wide_To_Utf8(text.face)) + " " + Quoted(win::Wide_To_Utf8(text.text)) + ")\n";
  }

  Status Do_Finish() override { return Write_Whole_File(path_, out_ + "(EndOfDWF)\n"); }

  std::string path_;
  std::string out_;
  int pages_ = 0;
};

}  // namespace

std::unique_ptr<Device> Make_Dwf_Device(const Device_Options& options) { return std::make_unique<Dwf_Device>(options); }

}  // namespace gcad_plot
