#include "gcad/plot/font_faces.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace gcad_plot {

namespace {

// Kept past the statics' destruction: they are let go by the exit hook below.
std::mutex& Cairo_Faces_Lock() {
  static auto* lock = new std::mutex;
  return *lock;
}

std::map<int, cairo_font_face_t*>& Cairo_Faces() {
  static auto* faces = new std::map<int, cairo_font_face_t*>;
  return *faces;
}

void Release_Cairo_Caches() {
  {
    std::lock_guard<std::mutex> guard(Cairo_Faces_Lock());
    for (auto& [number, face] : Cairo_Faces()) cairo_font_face_destroy(face);
    Cairo_Faces().clear();
  }
  cairo_debug_reset_static_data();
}

// Cairo's font caches are let go at exit, before fontconfig's, so leak checks see only the program's own memory.
void Hold_Font_Caches() {
  // The faces are looked up first, so fontconfig's own release is registered before and runs after this one.
  static const bool hooked = (gcdb_text::Primary_Face(gcdb_text::Font{}), std::atexit(Release_Cairo_Caches) == 0);
  (void)hooked;
}

}  // namespace

cairo_font_face_t* Cairo_Face(int face) {
  Hold_Font_Caches();
  std::lock_guard<std::mutex> guard(Cairo_Faces_Lock());
  auto& faces = Cairo_Faces();
  if (auto it = faces.find(face); it != faces.end()) return it->second;
  const gcdb_text::Face& f = gcdb_text::Face_Numbered(face);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(f.path.c_str()));
  FcPatternAddInteger(pattern, FC_INDEX, f.index);
  cairo_font_face_t* made = cairo_ft_font_face_create_for_pattern(pattern);
  FcPatternDestroy(pattern);
  faces.emplace(face, made);
  return made;
}

namespace {

// A text shaped at height 1 along the baseline, with what of its faces its runs draw by: all a placing needs that
// the size, turn and place of the text do not change.
struct Shaped_Run {
  gcdb_text::Glyph_Run run;  // its offsets in ems of the run's face
  bool synthetic_bold = false, synthetic_italic = false;
};
struct Shaped_Text {
  gcdb_text::Font font;
  double width = 0;
  std::vector<Shaped_Run> runs;  // those drawn: a face installed
};

void Shape(const Text_Item& text, Shaped_Text& out) {
  gcdb_text::Font& font = out.font;
  font.file = text.face;
  font.truetype = text.truetype;
  font.bold = text.bold;
  font.italic = text.italic;
  const std::vector<gcdb_text::Glyph_Run> runs = gcdb_text::Shape_Text(font, text.text);
  for (const auto& r : runs) out.width += r.width;
  for (const auto& r : runs) {
    if (r.face < 0) continue;
    const gcdb_text::Face& face = gcdb_text::Face_Numbered(r.face);
    Shaped_Run& s = out.runs.emplace_back();
    s.run = r;
    s.synthetic_bold = face.synthetic_bold;
    s.synthetic_italic = face.synthetic_italic;
    for (double& o : s.run.offsets) o = o / (r.em * r.stretch);
  }
}

// Shapes by the text and its font, kept for the thread: faces and their glyphs stay as they are for the process,
// and a batch's sheets hold the same short texts again and again. Let go whole when it grows past its bound.
constexpr std::size_t kKeptShapes = 4096;

const Shaped_Text& Shaped(const Text_Item& text) {
  thread_local std::unordered_map<std::wstring, std::vector<Shaped_Text>> kept;
  auto it = kept.find(text.text);
  if (it != kept.end()) {
    for (const Shaped_Text& s : it->second)
      if (s.font.truetype == text.truetype && s.font.bold == text.bold && s.font.italic == text.italic &&
          s.font.file == text.face)
        return s;
  } else {
    if (kept.size() >= kKeptShapes) kept.clear();
    it = kept.try_emplace(text.text).first;
  }
  Shaped_Text made;
  Shape(text, made);
  return it->second.emplace_back(std::move(made));
}

}  // namespace

void Place_Text(const Text_Item& text, std::vector<Placed_Run>& placed) {
  const Shaped_Text& shaped = Shaped(text);
  const double width = shaped.width;
  const double h = text.height_mm;
  // The text runs exactly as wide as the drawing laid it out: its alignment and extents stay where the drawing
  // put them. The model is the one that measured it, so this stretches only what the drawing itself stretched.
  const double across = text.advance_mm > 0 && width > 0 ? text.advance_mm / (width * h) : text.width_factor;
  // Most texts run level and upright: no sine, cosine or tangent of 0 to work out.
  const bool level = text.rotation == 0;
  const double c = level ? 1 : std::cos(text.rotation), s = level ? text.rotation : std::sin(text.rotation);
  const double slant = text.oblique == 0 ? 0 : std::tan(text.oblique);
  std::size_t used = 0;
  for (const Shaped_Run& shape : shaped.runs) {
    const gcdb_text::Glyph_Run& r = shape.run;
    const double em = r.em * h;
    const double lean = slant + (shape.synthetic_italic ? gcdb_text::kSyntheticSlant : 0);
    if (used == placed.size()) placed.emplace_back();
    Placed_Run& p = placed[used++];
    p.face = r.face;
    p.em_mm = em;
    const double along = em * r.stretch * across;
    p.xx = along * c;
    p.xy = along * s;
    p.yx = em * lean * c - em * s;
    p.yy = em * lean * s + em * c;
    const double at = r.x * h * across, up = r.rise * h;
    p.x0 = text.position.x + at * c - up * s;
    p.y0 = text.position.y + at * s + up * c;
    p.glyphs.assign(r.glyphs.begin(), r.glyphs.end());
    p.text.assign(r.text);
    p.x.assign(r.offsets.begin(), r.offsets.end());
    p.embolden = shape.synthetic_bold;
  }
  placed.resize(used);
}

std::vector<Placed_Run> Place_Text(const Text_Item& text) {
  std::vector<Placed_Run> placed;
  Place_Text(text, placed);
  return placed;
}

Path Text_Outlines(const Text_Item& text, double tolerance_mm) {
  Path out;
  // Unbounded: cairo drops glyphs that lie outside a bounded surface before it makes their paths.
  cairo_surface_t* scratch = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
  cairo_t* cr = cairo_create(scratch);
  cairo_set_tolerance(cr, tolerance_mm > 0 ? tolerance_mm : 0.01);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  for (const Placed_Run& run : Place_Text(text)) {
    cairo_matrix_t m;
    // Glyph space runs y downwards.
    cairo_matrix_init(&m, run.xx, run.xy, -run.yx, -run.yy, run.x0, run.y0);
    cairo_set_matrix(cr, &m);
    cairo_set_font_face(cr, Cairo_Face(run.face));
    cairo_set_font_size(cr, 1);
    std::vector<cairo_glyph_t> glyphs;
    for (std::size_t i = 0; i < run.glyphs.size(); ++i) glyphs.push_back({run.glyphs[i], run.x[i], 0});
    cairo_glyph_path(cr, glyphs.data(), static_cast<int>(glyphs.size()));
  }
  cairo_identity_matrix(cr);
  cairo_path_t* path = cairo_copy_path_flat(cr);
  // Cairo moves to a figure's start after closing it: a move counts only once a line follows it.
  bool pending = false;
  Paper_Point start;
  for (int i = 0; path->status == CAIRO_STATUS_SUCCESS && i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t& d = path->data[i];
    const Paper_Point p = d.header.type == CAIRO_PATH_CLOSE_PATH
                              ? start
                              : Paper_Point{path->data[i + 1].point.x, path->data[i + 1].point.y};
    switch (d.header.type) {
      case CAIRO_PATH_MOVE_TO:
        pending = true;
        start = p;
        break;
      case CAIRO_PATH_LINE_TO:
        if (pending) out.Move_To(start);
        pending = false;
        out.Line_To(p);
        break;
      case CAIRO_PATH_CLOSE_PATH:
        if (!pending) out.Close();
        break;
      case CAIRO_PATH_CURVE_TO:
        break;  // a flat path has none
    }
  }
  cairo_path_destroy(path);
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  return out;
}

}  // namespace gcad_plot
