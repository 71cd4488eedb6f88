/*
 * Lays out a text in its font face and turns its glyphs into polylines on paper. Both public
 * functions go through Lay_Out, which finds the face, the em size and the stretch along the
 * baseline. Text_Outlines then moves one Outline_Pen along the run while HarfBuzz calls back for
 * each move, line, curve and close, and the callbacks write to the pen's path. No shaping takes
 * place: each character gives one glyph, without kerning or ligatures. Loaded faces are shared
 * through a cache behind a mutex.
 */
#include "gcad/plot/text_outlines.h"

#include <hb.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "gcad/plot/font_faces.h"
#include "win/unicode.h"

namespace gcad_plot {

namespace {

// A family's face, read once for the process; an immutable hb font may be read from any thread.
struct Outline_Face {
  hb_blob_t* blob = nullptr;
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  double units_per_em = 1000;

  // The HarfBuzz destroy calls accept null, so a face that Face_For gives up halfway is released
  // here too.
  ~Outline_Face() {
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
  }
};

// The lock is held while the file loads, so two threads never load the same family twice. Only
// successes are kept: a family that failed is looked up again on the next call. The reason is
// written only on failure.
std::shared_ptr<const Outline_Face> Face_For(const std::string& family, std::wstring& reason) {
  static std::mutex lock;
  static std::map<std::string, std::shared_ptr<const Outline_Face>> faces;
  std::lock_guard<std::mutex> guard(lock);
  auto found = faces.find(family);
  if (found != faces.end()) return found->second;
  const Font_File file = Font_File_For_Family(family);
  if (file.path.empty()) {
    reason = L"no font for " + win::Utf8_To_Wide(family);
    return nullptr;
  }
  auto face = std::make_shared<Outline_Face>();
  face->blob = hb_blob_create_from_file_or_fail(file.path.c_str());
  if (!face->blob) {
    reason = L"cannot read the font file " + win::Utf8_To_Wide(file.path);
    return nullptr;
  }
  face->face = hb_face_create(face->blob, static_cast<unsigned>(file.face_index));
  // hb_face_create does not return null for data it cannot use; the face just comes out without
  // glyphs, so the count is the test.
  if (hb_face_get_glyph_count(face->face) == 0) {
    reason = L"the font file " + win::Utf8_To_Wide(file.path) + L" holds no glyphs";
    return nullptr;
  }
  // Font units as they stand: outlines and advances come in the face's own grid.
  const unsigned upem = hb_face_get_upem(face->face);
  face->units_per_em = upem;
  face->font = hb_font_create(face->face);
  // With the scale equal to the em, an advance of 1024 in a face of 2048 units means half an em.
  hb_font_set_scale(face->font, static_cast<int>(upem), static_cast<int>(upem));
  hb_font_make_immutable(face->font);
  faces.emplace(family, face);
  return face;
}

// Glyph of a character as the PDF driver picks it: the face's own, else its missing-glyph box.
hb_codepoint_t Glyph_Of(const Outline_Face& face, wchar_t c) {
  hb_codepoint_t glyph = 0;
  // Glyph 0 is the missing-glyph box, so a character the face lacks still takes its place and
  // width in the run.
  if (!hb_font_get_nominal_glyph(face.font, static_cast<hb_codepoint_t>(c), &glyph) || glyph > 0xFFFF) glyph = 0;
  return glyph;
}

// Takes a glyph's outline from font units to paper, curves cut into lines.
struct Outline_Pen {
  Path* path = nullptr;
  double tolerance_mm = 0.025;
  // Font units to paper: paper = origin + x * along + y * up, the glyph's own origin `pen_x` units along.
  Paper_Point origin, along, up;
  // Counted in unstretched font units, since along already holds the stretch.
  double pen_x = 0;
  Paper_Point last;
  bool open = false;

  Paper_Point Paper(float x, float y) const {
    // With along.x at 0.005 mm per unit, no rotation and pen_x at 600, a point at x = 100 lands
    // 700 * 0.005 = 3.5 mm from the origin.
    const double u = pen_x + x;
    return {origin.x + u * along.x + y * up.x, origin.y + u * along.y + y * up.y};
  }
  // Pieces enough that none strays further than the tolerance, by the curve's largest second difference.
  int Pieces(double second_difference, double weight) const {
    // The gap between curve and chord shrinks with the square of the piece count, hence the root.
    // A quadratic with a second difference of 1.6 mm at 0.025 mm tolerance gives sqrt(0.25 * 1.6 /
    // 0.025) = 4 pieces.
    const double n = std::ceil(std::sqrt(weight * second_difference / tolerance_mm));
    // A curve that is really straight and evenly spaced gives 0 and still needs its one line.
    return std::clamp(static_cast<int>(n), 1, 64);
  }
};

Outline_Pen& Pen_Of(void* data) { return *static_cast<Outline_Pen*>(data); }

double Length(Paper_Point a) { return std::hypot(a.x, a.y); }

// In this and the other callbacks, data is the Outline_Pen handed to the draw call. The last point
// is kept because HarfBuzz passes curves without their start.
void Move_To(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
  Outline_Pen& pen = Pen_Of(data);
  pen.last = pen.Paper(x, y);
  pen.path->Move_To(pen.last);
  pen.open = true;
}

void Line_To(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
  Outline_Pen& pen = Pen_Of(data);
  pen.last = pen.Paper(x, y);
  pen.path->Line_To(pen.last);
}

void Quadratic_To(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float cx, float cy, float x, float y, void*) {
  Outline_Pen& pen = Pen_Of(data);
  const Paper_Point p0 = pen.last, p1 = pen.Paper(cx, cy), p2 = pen.Paper(x, y);
  // Measured after the change to paper, so the tolerance is in plotted millimetres and large texts
  // get more pieces. The weight 0.25 is the chord error of a quadratic per unit of second
  // difference.
  const int n = pen.Pieces(Length({p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y}), 0.25);
  for (int i = 1; i < n; ++i) {
    const double t = static_cast<double>(i) / n, s = 1 - t;
    pen.path->Line_To({s * s * p0.x + 2 * s * t * p1.x + t * t * p2.x, s * s * p0.y + 2 * s * t * p1.y + t * t * p2.y});
  }
  // The end point is used as given rather than computed at t = 1, so the next segment starts
  // exactly there.
  pen.path->Line_To(p2);
  pen.last = p2;
}

void Cubic_To(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y, float x,
              float y, void*) {
  Outline_Pen& pen = Pen_Of(data);
  const Paper_Point p0 = pen.last, p1 = pen.Paper(c1x, c1y), p2 = pen.Paper(c2x, c2y), p3 = pen.Paper(x, y);
  // A cubic's second derivative runs linearly from one of these differences to the other, so the
  // larger bounds the whole curve; 0.75 is the matching chord-error weight.
  const double bend = std::max(Length({p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y}),
                               Length({p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y}));
  const int n = pen.Pieces(bend, 0.75);
  for (int i = 1; i < n; ++i) {
    const double t = static_cast<double>(i) / n, s = 1 - t;
    const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
    pen.path->Line_To({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
  }
  pen.path->Line_To(p3);
  pen.last = p3;
}

void Close_Path(hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*) {
  Outline_Pen& pen = Pen_Of(data);
  // The flag keeps a contour from being closed twice, here and again at the end of Draw_Glyph.
  if (pen.open) pen.path->Close();
  pen.open = false;
}

// Built once on first use and kept for the process. It holds no state of a drawing, since the pen
// travels as draw data, so all texts can share it.
hb_draw_funcs_t* Outline_Funcs() {
  static hb_draw_funcs_t* funcs = [] {
    hb_draw_funcs_t* f = hb_draw_funcs_create();
    hb_draw_funcs_set_move_to_func(f, &Move_To, nullptr, nullptr);
    hb_draw_funcs_set_line_to_func(f, &Line_To, nullptr, nullptr);
    hb_draw_funcs_set_quadratic_to_func(f, &Quadratic_To, nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(f, &Cubic_To, nullptr, nullptr);
    hb_draw_funcs_set_close_path_func(f, &Close_Path, nullptr, nullptr);
    hb_draw_funcs_make_immutable(f);
    return f;
  }();
  return funcs;
}

void Draw_Glyph(const Outline_Face& face, hb_codepoint_t glyph, Outline_Pen& pen) {
#if HB_VERSION_ATLEAST(7, 0, 0)
  hb_font_draw_glyph(face.font, glyph, Outline_Funcs(), &pen);
#else
  hb_font_get_glyph_shape(face.font, glyph, Outline_Funcs(), &pen);
#endif
  // Closes a contour that was still open when the callbacks ended.
  if (pen.open) pen.path->Close();
  pen.open = false;
}

bool Lay_Out(const Text_Item& text, Text_Layout& layout, std::shared_ptr<const Outline_Face>& face,
             std::wstring& reason) {
  layout.family = Family_For_Face(text.face, text.text);
  face = Face_For(layout.family, reason);
  if (!face) return false;
  // Capitals of 3.5 mm in a face whose capitals are 0.7 em high give an em of 5 mm.
  layout.em_mm = text.height_mm / Cap_Height_Per_Em(layout.family);
  layout.across = text.width_factor;
  // A width from the drawing replaces the width factor rather than multiplying it. If the advances
  // add up to 3 em at 5 mm, the natural run is 15 mm, and an advance_mm of 12 gives a stretch of
  // 0.8.
  if (text.advance_mm > 0) {
    double units = 0;
    // Text_Outlines must step by the same clamped advances, or the drawn run would miss this
    // width. An empty text sums to 0 and keeps the width factor.
    for (wchar_t c : text.text) units += std::max(0, hb_font_get_glyph_h_advance(face->font, Glyph_Of(*face, c)));
    // The run is exactly as wide as the drawing laid it out, whatever the face's own advances.
    if (units > 0) layout.across = text.advance_mm / (units / face->units_per_em * layout.em_mm);
  }
  return true;
}

}  // namespace

bool Lay_Out_Text(const Text_Item& text, Text_Layout& layout, std::wstring& reason) {
  std::shared_ptr<const Outline_Face> face;
  return Lay_Out(text, layout, face, reason);
}

// Adds to outlines without clearing it, and leaves it untouched when it returns false.
bool Text_Outlines(const Text_Item& text, double tolerance_mm, Path& outlines, std::wstring& reason) {
  Text_Layout layout;
  std::shared_ptr<const Outline_Face> face;
  if (!Lay_Out(text, layout, face, reason)) return false;
  const double unit = layout.em_mm / face->units_per_em;
  const double c = std::cos(text.rotation), s = std::sin(text.rotation);
  Outline_Pen pen;
  pen.path = &outlines;
  // Pieces divides by the tolerance, so zero or less falls back to the default.
  pen.tolerance_mm = tolerance_mm > 0 ? tolerance_mm : 0.025;
  pen.origin = text.position;
  // The rotation is in radians. Only along carries the stretch; up is the baseline direction
  // turned a quarter turn counter-clockwise, so at a rotation of pi/2 along points to +y and up to
  // -x.
  pen.along = {unit * layout.across * c, unit * layout.across * s};
  pen.up = {-unit * s, unit * c};
  for (wchar_t ch : text.text) {
    const hb_codepoint_t glyph = Glyph_Of(*face, ch);
    Draw_Glyph(*face, glyph, pen);
    // The pen moves on for blank glyphs too, which is how spaces keep their width.
    pen.pen_x += std::max(0, hb_font_get_glyph_h_advance(face->font, glyph));
  }
  return true;
}

}  // namespace gcad_plot
