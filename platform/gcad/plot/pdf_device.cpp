// The PDF driver: each page's content and objects are made here, the file written by pdf_pages.
#include <algorithm>
#include <cmath>
#include <cstring>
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

// The text of each colour component 0..255 as a fraction of 255 to three decimals, as a pen writes it.
struct Component_Text {
  char text[8];
  int length;
};
const auto kComponents = [] {
  struct {
    Component_Text of[256];
  } table{};
  for (int i = 0; i < 256; ++i) {
    Component_Text& c = table.of[i];
    c.length = static_cast<int>(Write_Short_Number(c.text, i / 255.0, 3) - c.text);
  }
  return table;
}();

// The colour's components at `out`, which has room for kColour_Room characters, each followed by a space.
constexpr std::ptrdiff_t kColour_Room = 3 * 9;
char* Write_Colour(char* out, std::uint32_t colour) {
  for (int shift : {16, 8, 0}) {
    const Component_Text& c = kComponents.of[colour >> shift & 0xFF];
    std::memcpy(out, c.text, sizeof c.text);
    out += c.length;
    *out++ = ' ';
  }
  return out;
}

// A page's content stream, written through a few kilobytes of room held by the device and appended to the
// stream a block at a time: a line is two points and an operator, and a string's append each cost more than
// writing their numbers.
class Page_Content {
 public:
  Page_Content() { text_.reserve(1 << 16); }
  Page_Content(const Page_Content&) = delete;
  Page_Content& operator=(const Page_Content&) = delete;

  void Clear() {
    text_.clear();
    at_ = stage_;
  }
  // The stream written so far; the content starts again empty.
  std::string Take() {
    Flush();
    std::string text = std::move(text_);
    text_.clear();
    return text;
  }

  void Put(std::string_view s) {
    if (static_cast<std::size_t>(stage_ + sizeof stage_ - at_) < s.size()) {
      Flush();
      if (s.size() > sizeof stage_) {
        text_.append(s);
        return;
      }
    }
    std::memcpy(at_, s.data(), s.size());
    at_ += s.size();
  }
  // The first `length` characters of a text of room N, copied whole: a short text of many lengths.
  template <std::size_t N>
  void Put_Short(const char (&text)[N], std::size_t length) {
    if (static_cast<std::size_t>(stage_ + sizeof stage_ - at_) < N) Flush();
    std::memcpy(at_, text, N);
    at_ += length;
  }
  void Put(char c) {
    if (at_ == stage_ + sizeof stage_) Flush();
    *at_++ = c;
  }
  // An operator of one letter and its line end.
  void Operator(char op) {
    if (stage_ + sizeof stage_ - at_ < 2) Flush();
    *at_++ = op;
    *at_++ = '\n';
  }
  void Number(double value, int decimals) {
    if (stage_ + sizeof stage_ - at_ < kNumber_Room) Flush();
    if (char* end = Write_Short_Number(at_, value, decimals)) {
      at_ = end;
    } else {
      Flush();
      Append_Number(text_, value, decimals);
    }
  }
  // The colour's components, each followed by a space.
  void Colour(std::uint32_t colour) {
    if (stage_ + sizeof stage_ - at_ < kColour_Room) Flush();
    at_ = Write_Colour(at_, colour);
  }
  // "x y " in points, then the operator and a line end when there is one.
  [[gnu::always_inline]] void Point(Paper_Point p, char op = 0) {
    if (stage_ + sizeof stage_ - at_ < kPoint_Room) Flush();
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

 private:
  [[gnu::noinline]] void Point_The_Slow_Way(Paper_Point p, char op) {
    Flush();
    Append_Number(text_, p.x * kPointsPerMm, kDecimals);
    text_ += ' ';
    Append_Number(text_, p.y * kPointsPerMm, kDecimals);
    text_ += ' ';
    if (op != 0) Operator(op);
  }
  void Flush() {
    text_.append(stage_, at_);
    at_ = stage_;
  }

  static constexpr std::ptrdiff_t kPoint_Room = 2 * kNumber_Room + 4;
  std::string text_;
  char stage_[4096];
  char* at_ = stage_;
};

class Pdf_Device final : public Device {
 public:
  explicit Pdf_Device(const Device_Options& options) : path_(options.path) {}
  double Picture_Dpi() const override { return kVector_Picture_Dpi; }

 private:
  void Do_Begin_Page(const Page& page) override {
    Guard(L"a page", [&] {
      width_ = page.Width_Mm() * kPointsPerMm;
      height_ = page.Height_Mm() * kPointsPerMm;
      content_.Clear();
      page_fonts_.clear();
      page_images_.clear();
      fill_colour_ = kNoColour;
      font_ = -1;
      content_.Put("1 J 1 j\n");
      Write_Pen();
    });
  }

  void Do_End_Page() override {
    Guard(L"a page", [&] {
      const int contents = doc_.Add();
      // Each sheet's content is its own: deflating it again for a later file is not worth keeping its copy.
      doc_.Set_Stream(contents, "", "", content_.Take(), false);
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
    });
  }

  void Do_Set_Pen(const Pen&) override { Write_Pen(); }

  void Do_Stroke(const Path& path) override {
    Trace(path);
    content_.Operator('S');
  }

  void Do_Fill(const Path& path, Fill_Rule rule) override {
    Use_Fill_Colour();
    Trace(path);
    content_.Put(rule == Fill_Rule::Even_Odd ? "f*\n" : "f\n");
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
        content_.Put("q ");
        content_.Colour(Current_Pen().colour);
        content_.Put("RG ");
        content_.Number(placed.em_mm * gcdb_text::kSyntheticBoldPerEm * kPointsPerMm, kDecimals);
        content_.Put(" w 2 Tr\n");
      }
      content_.Put("BT\n");
      if (run.font != font_ || placed.embolden) {
        font_ = run.font;
        content_.Put(fonts_.Name(run.font));
        content_.Put(" 1 Tf\n");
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
      content_.Put(matrix_text_);
      content_.Point({placed.x0, placed.y0});
      content_.Put("Tm\n<");
      content_.Put(run.codes);
      content_.Put("> Tj\nET\n");
      if (placed.embolden) {
        content_.Put("Q\n");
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
      content_.Put("q ");
      for (double m : {image.across.x, image.across.y, image.up.x, image.up.y}) {
        content_.Number(m * kPointsPerMm, kDecimals);
        content_.Put(' ');
      }
      content_.Point(image.origin);
      content_.Put("cm ");
      content_.Put(name);
      content_.Put(" Do Q\n");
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

  // A sheet of many colours changes the pen at nearly every entity among a few pens: each pen's text is made once.
  void Write_Pen() {
    const Pen& pen = Current_Pen();
    Pen_Text& kept = pen_texts_[pen.colour % kPen_Texts];
    if (kept.length == 0 || kept.colour != pen.colour || kept.lineweight_mm != pen.lineweight_mm) {
      char* at = Write_Colour(kept.text, pen.colour);
      std::memcpy(at, "RG ", 3);
      at = Write_Short_Number(at + 3, std::max(pen.lineweight_mm, kThinnestMm) * kPointsPerMm, kDecimals);
      if (at == nullptr) {
        // A lineweight beyond the short numbers' range is written the slow way and not kept.
        kept.length = 0;
        content_.Colour(pen.colour);
        content_.Put("RG ");
        content_.Number(std::max(pen.lineweight_mm, kThinnestMm) * kPointsPerMm, kDecimals);
        content_.Put(" w\n");
        return;
      }
      std::memcpy(at, " w\n", 3);
      kept.colour = pen.colour;
      kept.lineweight_mm = pen.lineweight_mm;
      kept.length = static_cast<int>(at + 3 - kept.text);
    }
    content_.Put_Short(kept.text, static_cast<std::size_t>(kept.length));
  }

  // Fills and texts take the pen's colour.
  void Use_Fill_Colour() {
    const std::uint32_t colour = Current_Pen().colour;
    if (colour == fill_colour_) return;
    fill_colour_ = colour;
    content_.Colour(colour);
    content_.Put("rg\n");
  }

  void Trace(const Path& path) {
    Page_Content& out = content_;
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

  static void Trace_Arc(Page_Content& out, const Path_Step& s, bool current, Paper_Point at) {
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
  Page_Content content_;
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
  // The text of the pens written last, by their colour.
  struct Pen_Text {
    std::uint32_t colour = 0;
    double lineweight_mm = 0;
    int length = 0;  // 0: none kept
    char text[kColour_Room + 3 + kNumber_Room + 3] = {};
  };
  // A prime, so colours of few components spread: in the place the components weigh 22, 12 and 1, and the pure
  // colours and black have places of their own, as do greys fewer than 61 levels apart.
  static constexpr std::uint32_t kPen_Texts = 61;
  Pen_Text pen_texts_[kPen_Texts];
  int font_ = -1;
  int images_ = 0;
};

}  // namespace

std::unique_ptr<Device> Make_Pdf_Device(const Device_Options& options) { return std::make_unique<Pdf_Device>(options); }

}  // namespace gcad_plot
