// The PDF driver: each page's content and objects are made here, the file written by pdf_pages.
#include <algorithm>
#include <cmath>
#include <exception>
#include <set>
#include <string_view>

#include "gcad/ge/gcge_curves.h"
#include "gcad/plot/device_registry.h"
#include "gcad/plot/font_faces.h"
#include "gcad/plot/number_encoder.h"
#include "gcad/plot/pdf_fonts.h"
#include "gcad/plot/pdf_pages.h"
#include "gcad/plot/whole_file.h"
#include "win/unicode.h"

namespace gcad_plot {

namespace {

constexpr double kPointsPerMm = 72 / 25.4;
constexpr double kThinnestMm = 25.4 / 600;
using gcge::kPi;
// A thousandth of a point; a text matrix scales whole runs, so it keeps more.
constexpr int kDecimals = 3;
constexpr int kMatrixDecimals = 5;
// Arcs become Bezier curves within a tenth of a point of the circle, cairo's default tolerance.
constexpr double kArcTolerancePoints = 0.1;
constexpr std::uint32_t kNoColour = 0xFFFFFFFF;

// How far one Bezier segment over `angle` strays from a unit circle.
double Arc_Error(double angle) {
  const double s = std::sin(angle / 4), c = std::cos(angle / 4);
  return 2.0 / 27.0 * std::pow(s, 6) / (c * c);
}

// Segments for a piece of at most half a turn: the largest step of pi / k within the tolerance.
int Arc_Segments(double sweep, double radius_points) {
  const double tolerance = kArcTolerancePoints / radius_points;
  int k = 1;
  while (k < 1000 && !(Arc_Error(kPi / k) < tolerance)) ++k;
  return std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / k) - 1e-9)));
}

Paper_Point On_Circle(Paper_Point c, double r, double angle) {
  return {c.x + r * std::cos(angle), c.y + r * std::sin(angle)};
}

class Pdf_Device final : public Device {
 public:
  explicit Pdf_Device(const Device_Options& options) : path_(options.path) { content_.reserve(1 << 16); }
  double Picture_Dpi() const override { return kVector_Picture_Dpi; }

 private:
  void Do_Begin_Page(const Page& page) override {
    Guard(L"a page", [&] {
      width_ = page.Width_Mm() * kPointsPerMm;
      height_ = page.Height_Mm() * kPointsPerMm;
      content_.clear();
      page_fonts_.clear();
      page_images_.clear();
      fill_colour_ = kNoColour;
      font_ = -1;
      content_ += "1 J 1 j\n";
      Write_Pen();
    });
  }

  void Do_End_Page() override {
    Guard(L"a page", [&] {
      const int contents = doc_.Add();
      // Each sheet's content is its own: deflating it again for a later file is not worth keeping its copy.
      doc_.Set_Stream(contents, "", "", std::move(content_), false);
      // Keys in sorted order, the resources direct, so the page object holds the bytes the plug-in patches.
      std::string page = "<< /Contents ";
      Pdf_Objects::Ref(page, contents);
      page += " /MediaBox [ 0 0 " + Encode_Number(width_, kDecimals) + " " + Encode_Number(height_, kDecimals) +
              " ] /Parent ";
      Pdf_Objects::Ref(page, Pdf_Objects::kPages);
      page += " /Resources <<";
      // Resource names in the order of their text, as dictionary keys are kept.
      auto put_names = [&page](const char* key, std::vector<std::pair<std::string, int>> names) {
        if (names.empty()) return;
        std::sort(names.begin(), names.end());
        page += ' ';
        page += key;
        page += " <<";
        for (const auto& [name, id] : names) {
          page += ' ';
          page += name;
          page += ' ';
          Pdf_Objects::Ref(page, id);
        }
        page += " >>";
      };
      std::vector<std::pair<std::string, int>> fonts;
      for (int f : page_fonts_) fonts.emplace_back(fonts_.Name(f), fonts_.Object(f));
      put_names("/Font", std::move(fonts));
      put_names("/XObject", page_images_);
      page += " >> /Rotate 0 /Type /Page >>";
      const int id = doc_.Add();
      doc_.Set(id, std::move(page));
      pages_.push_back(id);
      content_.clear();
    });
  }

  void Do_Set_Pen(const Pen&) override { Write_Pen(); }

  void Do_Stroke(const Path& path) override {
    Trace(path);
    content_ += "S\n";
  }

  void Do_Fill(const Path& path, Fill_Rule rule) override {
    Use_Fill_Colour();
    Trace(path);
    content_ += rule == Fill_Rule::Even_Odd ? "f*\n" : "f\n";
  }

  void Do_Text(const Text_Item& text) override {
    Place_Text(text, placed_);
    Pdf_Run& run = run_;
    for (const Placed_Run& placed : placed_) {
      std::wstring reason;
      bool mapped = false;
      Guard(L"a text", [&] { mapped = fonts_.Map_Glyphs(doc_, placed.face, placed.glyphs, placed.text, run, reason); });
      if (Failed()) return;
      if (!mapped) return Fail(Plot_Error::Render_Failed, L"a text: " + reason);
      Use_Fill_Colour();
      // A face without a bold form is filled and stroked around its outlines, the stroke in the fill's colour.
      if (placed.embolden) {
        content_ += "q ";
        Put_Colour(Current_Pen().colour);
        content_ += "RG ";
        Append_Number(content_, placed.em_mm * gcdb_text::kSyntheticBoldPerEm * kPointsPerMm, kDecimals);
        content_ += " w 2 Tr\n";
      }
      content_ += "BT\n";
      if (run.font != font_ || placed.embolden) {
        font_ = run.font;
        content_ += fonts_.Name(run.font);
        content_ += " 1 Tf\n";
      }
      page_fonts_.insert(run.font);
      // Glyph space is the face's ems; the fonts' widths advance the glyphs as the run's offsets say. Texts of one
      // size and turn follow one another, so the text of the matrix's numbers is kept by their rounded units.
      const double matrix[4] = {placed.xx * kPointsPerMm, placed.xy * kPointsPerMm, placed.yx * kPointsPerMm,
                                placed.yy * kPointsPerMm};
      long long units[4] = {0, 0, 0, 0};
      bool fast = true;
      for (int i = 0; i < 4; ++i) fast = Short_Number_Units(matrix[i], kMatrixDecimals, units[i]) && fast;
      if (!fast || !matrix_known_ || !std::equal(units, units + 4, matrix_units_)) {
        matrix_text_.clear();
        for (double m : matrix) {
          Append_Number(matrix_text_, m, kMatrixDecimals);
          matrix_text_ += ' ';
        }
        std::copy(units, units + 4, matrix_units_);
        matrix_known_ = fast;
      }
      content_ += matrix_text_;
      Put_Point({placed.x0, placed.y0});
      content_ += "Tm\n<";
      content_ += run.codes;
      content_ += "> Tj\nET\n";
      if (placed.embolden) {
        content_ += "Q\n";
        font_ = -1;  // the font chosen inside went with the state
      }
    }
  }

  void Do_Image(const Image_Item& image) override {
    Guard(L"an image", [&] {
      const std::size_t n = image.argb.size();
      std::string rgb(n * 3, '\0'), alpha(n, '\0');
      bool translucent = false;
      for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t p = image.argb[i];
        rgb[3 * i] = static_cast<char>(p >> 16 & 0xFF);
        rgb[3 * i + 1] = static_cast<char>(p >> 8 & 0xFF);
        rgb[3 * i + 2] = static_cast<char>(p & 0xFF);
        alpha[i] = static_cast<char>(p >> 24);
        translucent |= (p >> 24) != 0xFF;
      }
      // A picture's pixels plot as sharp squares, as the drawing shows them, not blended into their neighbours.
      const std::string height = " /Height " + std::to_string(image.height) + " /Interpolate false";
      const std::string kind = " /Subtype /Image /Type /XObject /Width " + std::to_string(image.width);
      const int xobject = doc_.Add();
      std::string after = height;
      if (translucent) {
        const int mask = doc_.Add();
        doc_.Set_Stream(mask, " /BitsPerComponent 8 /ColorSpace /DeviceGray", height + kind, std::move(alpha));
        after += " /SMask ";
        Pdf_Objects::Ref(after, mask);
      }
      doc_.Set_Stream(xobject, " /BitsPerComponent 8 /ColorSpace /DeviceRGB", after + kind, std::move(rgb));
      const std::string name = "/Im" + std::to_string(++images_);
      page_images_.emplace_back(name, xobject);
      // Image space is the unit square, its first row at the top: across and up span it from the origin.
      content_ += "q ";
      for (double m : {image.across.x, image.across.y, image.up.x, image.up.y}) {
        Append_Number(content_, m * kPointsPerMm, kDecimals);
        content_ += ' ';
      }
      Put_Point(image.origin);
      content_ += "cm " + name + " Do Q\n";
    });
  }

  Status Do_Finish() override {
    std::string pdf;
    Guard(L"the fonts", [&] { fonts_.Embed(doc_); });
    if (Failed()) return First_Error();
    std::string catalog = "<< /Pages ", tree = "<< /Count " + std::to_string(pages_.size()) + " /Kids [";
    Pdf_Objects::Ref(catalog, Pdf_Objects::kPages);
    doc_.Set(Pdf_Objects::kCatalog, catalog + " /Type /Catalog >>");
    for (int page : pages_) {
      tree += ' ';
      Pdf_Objects::Ref(tree, page);
    }
    doc_.Set(Pdf_Objects::kPages, tree + " ] /Type /Pages >>");
    Status s = Write_Pdf_Document(doc_, pdf);
    if (!s.ok()) return s;
    return Write_Whole_File(path_, pdf);
  }

  // The fonts' and the file's steps report their failures by exceptions; they become the device's error.
  template <typename Step>
  void Guard(const wchar_t* what, Step step) {
    if (Failed()) return;
    try {
      step();
    } catch (const std::exception& e) {
      Fail(Plot_Error::Render_Failed, std::wstring(what) + L": " + win::Utf8_To_Wide(e.what()));
    }
  }

  // The point in points, each number followed by a space.
  void Put_Point(Paper_Point p) { Staged_Path(content_).Point(p); }

  void Put_Colour(std::uint32_t colour) {
    for (int shift : {16, 8, 0}) {
      Append_Number(content_, (colour >> shift & 0xFF) / 255.0, 3);
      content_ += ' ';
    }
  }

  void Write_Pen() {
    const Pen& pen = Current_Pen();
    Put_Colour(pen.colour);
    content_ += "RG ";
    Append_Number(content_, std::max(pen.lineweight_mm, kThinnestMm) * kPointsPerMm, kDecimals);
    content_ += " w\n";
  }

  // Fills and texts take the pen's colour.
  void Use_Fill_Colour() {
    const std::uint32_t colour = Current_Pen().colour;
    if (colour == fill_colour_) return;
    fill_colour_ = colour;
    Put_Colour(colour);
    content_ += "rg\n";
  }

  // A path's operators gathered in a few kilobytes on the stack and appended to the content a block at a time:
  // a line is two points, and an append each cost more than writing their numbers.
  class Staged_Path {
   public:
    explicit Staged_Path(std::string& content) : content_(content) {}
    ~Staged_Path() { Flush(); }
    Staged_Path(const Staged_Path&) = delete;
    Staged_Path& operator=(const Staged_Path&) = delete;

    // "x y " in points, then the operator and a line end when there is one.
    [[gnu::always_inline]] void Point(Paper_Point p, char op = 0) {
      if (text_ + sizeof text_ - at_ < kPoint_Room) Flush();
      char* end = Write_Short_Thousandths(at_, p.x * kPointsPerMm);
      if (end != nullptr) {
        *end++ = ' ';
        end = Write_Short_Thousandths(end, p.y * kPointsPerMm);
      }
      if (end == nullptr) return Point_The_Slow_Way(p, op);
      *end++ = ' ';
      if (op != 0) {
        *end++ = op;
        *end++ = '\n';
      }
      at_ = end;
    }
    void Operator(char op) {
      if (text_ + sizeof text_ - at_ < 2) Flush();
      *at_++ = op;
      *at_++ = '\n';
    }
    void Flush() {
      content_.append(text_, at_);
      at_ = text_;
    }

   private:
    [[gnu::noinline]] void Point_The_Slow_Way(Paper_Point p, char op) {
      Flush();
      Append_Number(content_, p.x * kPointsPerMm, kDecimals);
      content_ += ' ';
      Append_Number(content_, p.y * kPointsPerMm, kDecimals);
      content_ += ' ';
      if (op != 0) Operator(op);
    }

    static constexpr std::ptrdiff_t kPoint_Room = 2 * kNumber_Room + 4;
    std::string& content_;
    char text_[4096];
    char* at_ = text_;
  };

  void Trace(const Path& path) {
    Staged_Path out(content_);
    bool current = false;  // a figure is open: a line continues it, an arc is joined to it
    Paper_Point at;
    for (const Path_Step& s : path.Steps()) {
      switch (s.kind) {
        case Path_Step::Kind::Move:
          out.Point(s.to, 'm');
          current = true;
          at = s.to;
          break;
        case Path_Step::Kind::Line:
          out.Point(s.to, current ? 'l' : 'm');
          current = true;
          at = s.to;
          break;
        case Path_Step::Kind::Close:
          if (current) out.Operator('h');
          break;
        case Path_Step::Kind::Arc:
          Trace_Arc(out, s, current, at);
          current = true;
          at = s.to;
          break;
      }
    }
  }

  static void Trace_Arc(Staged_Path& out, const Path_Step& s, bool current, Paper_Point at) {
    const double r = std::fabs(s.radius);
    const Paper_Point first = On_Circle(s.centre, r, s.start_angle);
    if (!current) {
      out.Point(first, 'm');
    } else if (std::fabs(first.x - at.x) > 1e-9 || std::fabs(first.y - at.y) > 1e-9) {
      out.Point(first, 'l');
    }
    if (r * kPointsPerMm < 1e-9 || s.sweep == 0) {
      out.Point(s.to, 'l');
      return;
    }
    // Pieces of at most half a turn, each in equal Bezier segments.
    int pieces = 1;
    while (std::fabs(s.sweep) / pieces > kPi && pieces < 1024) pieces *= 2;
    const int per_piece = Arc_Segments(s.sweep / pieces, r * kPointsPerMm);
    const int segments = pieces * per_piece;
    const double step = s.sweep / segments;
    const double h = 4.0 / 3.0 * std::tan(step / 4) * r;
    double a = s.start_angle;
    Paper_Point from = first;
    for (int i = 1; i <= segments; ++i) {
      const double b = s.start_angle + s.sweep * i / segments;
      const Paper_Point to = i == segments ? s.to : On_Circle(s.centre, r, b);
      out.Point({from.x - h * std::sin(a), from.y + h * std::cos(a)});
      out.Point({to.x + h * std::sin(b), to.y - h * std::cos(b)});
      out.Point(to, 'c');
      from = to;
      a = b;
    }
  }

  std::string path_;
  Pdf_Objects doc_;
  std::vector<int> pages_;
  Pdf_Fonts fonts_;
  std::string content_;
  // Room kept from text to text.
  std::vector<Placed_Run> placed_;
  Pdf_Run run_;
  // The last text matrix's numbers, each followed by a space, and their units when all are written the fast way.
  long long matrix_units_[4] = {0, 0, 0, 0};
  bool matrix_known_ = false;
  std::string matrix_text_;
  double width_ = 0, height_ = 0;
  std::set<int> page_fonts_;
  std::vector<std::pair<std::string, int>> page_images_;
  std::uint32_t fill_colour_ = kNoColour;
  int font_ = -1;
  int images_ = 0;
};

}  // namespace

std::unique_ptr<Device> Make_Pdf_Device(const Device_Options& options) { return std::make_unique<Pdf_Device>(options); }

}  // namespace gcad_plot
