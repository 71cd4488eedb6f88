// The PLT driver: HPGL/2 text in plotter units of 0.025 mm; pens are defined the first time they are used, texts
// are drawn as their glyphs' outlines.
#include <cmath>
#include <map>
#include <utility>

#include "gcad/ge/gcge_curves.h"
#include "gcad/plot/device_registry.h"
#include "gcad/plot/font_faces.h"
#include "gcad/plot/number_encoder.h"
#include "gcad/plot/whole_file.h"

namespace gcad_plot {

namespace {

constexpr double kUnitsPerMm = 40;
// The universal exit that opens and closes a job; a PJL command names the language of what it holds.
constexpr const char* kUniversalExit = "\x1B%-12345X";
constexpr const char* kEnterHpgl2 = "@PJL ENTER LANGUAGE=HPGL2\r\n";
using gcge::kPi;
// Glyph curves become lines within one plotter unit.
constexpr double kGlyphTolerance_Mm = 1 / kUnitsPerMm;

std::string Units(double mm) { return Encode_Number(mm * kUnitsPerMm, 0); }
std::string Xy(Paper_Point p) { return Units(p.x) + "," + Units(p.y); }

class Plt_Device final : public Device {
 public:
  explicit Plt_Device(const Device_Options& options) : path_(options.path) {}

 private:
  void Do_Begin_Page(const Page& page) override {
    if (pages_++ == 0) out_ = std::string(kUniversalExit) + kEnterHpgl2;
    out_ += "IN;PS" + Units(page.Width_Mm()) + "," + Units(page.Height_Mm()) + ";RO0;NP256;TR0;";
    pens_.clear();
    current_pen_ = 0;
    Do_Set_Pen(Current_Pen());
  }
  void Do_End_Page() override { out_ += "PU;SP0;PG;\n"; }

  void Do_Set_Pen(const Pen& pen) override { Select_Pen(pen); }

  void Select_Pen(const Pen& pen) {
    const auto key = std::make_pair(pen.colour, pen.lineweight_mm);
    auto found = pens_.find(key);
    int number;
    if (found != pens_.end()) {
      number = found->second;
    } else {
      // Pens beyond the palette reuse its last slot, defined again.
      number = std::min(static_cast<int>(pens_.size()) + 1, 255);
      if (number == 255) std::erase_if(pens_, [](const auto& p) { return p.second == 255; });
      pens_.emplace(key, number);
      const std::string n = std::to_string(number);
      out_ += "PC" + n + "," + std::to_string(pen.colour >> 16 & 0xFF) + "," + std::to_string(pen.colour >> 8 & 0xFF) +
              "," + std::to_string(pen.colour & 0xFF) + ";PW" + Encode_Number(pen.lineweight_mm, 3) + "," + n + ";";
    }
    if (number != current_pen_) out_ += "SP" + std::to_string(number) + ";";
    current_pen_ = number;
  }

  // Pen moves of a path; in polygon mode PM1 closes each figure.
  void Trace(const Path& path, bool polygon) {
    bool down = false;
    Paper_Point at{}, start{};
    for (const Path_Step& s : path.Steps()) {
      switch (s.kind) {
        case Path_Step::Kind::Move:
          if (polygon && down) out_ += "PM1;";
          out_ += "PU" + Xy(s.to) + ";";
          at = start = s.to;
          down = false;
          break;
        case Path_Step::Kind::Line:
          out_ += "PD" + Xy(s.to) + ";";
          at = s.to;
          down = true;
          break;
        case Path_Step::Kind::Arc: {
          const Paper_Point first{s.centre.x + s.radius * std::cos(s.start_angle),
                                  s.centre.y + s.radius * std::sin(s.start_angle)};
          if (Units(first.x) != Units(at.x) || Units(first.y) != Units(at.y))
            out_ += (down ? "PD" : "PU") + Xy(first) + ";";
          if (!down) start = first;
          out_ += "PD;AA" + Xy(s.centre) + "," + Encode_Number(s.sweep * 180 / kPi, 4) + ";";
          at = s.to;
          down = true;
          break;
        }
        case Path_Step::Kind::Close:
          out_ += "PD" + Xy(start) + ";";
          at = start;
          break;
      }
    }
    out_ += "PU;";
  }

  void Do_Stroke(const Path& path) override { Trace(path, false); }

  // Fills and glyph edges are drawn with the thinnest pen of the colour: a plotter's pen runs half its width
  // beyond the edge it follows, and the area would grow by it.
  void Do_Fill(const Path& path, Fill_Rule rule) override {
    const Pen pen = Current_Pen();
    Select_Pen({pen.colour, 0});
    out_ += "PM0;";
    Trace(path, true);
    out_ += rule == Fill_Rule::Even_Odd ? "PM2;FP0;" : "PM2;FP1;";
    Select_Pen(pen);
  }

  // Labels would need a character set and a font of the plotter's own; outlines look the same on every plotter,
  // as the host's drivers send texts.
  void Do_Text(const Text_Item& text) override {
    const Path outlines = Text_Outlines(text, kGlyphTolerance_Mm);
    if (outlines.Empty()) return;
    const Pen pen = Current_Pen();
    Select_Pen({pen.colour, 0});
    Trace(outlines, false);
    Select_Pen(pen);
  }

  Status Do_Finish() override { return Write_Whole_File(path_, out_ + kUniversalExit); }

  std::string path_;
  std::string out_;
  std::map<std::pair<std::uint32_t, double>, int> pens_;
  int current_pen_ = 0;
  int pages_ = 0;
};

}  // namespace

std::unique_ptr<Device> Make_Plt_Device(const Device_Options& options) { return std::make_unique<Plt_Device>(options); }

}  // namespace gcad_plot
