/*
 * Parses a feature control frame's text into rows of fields, lays the fields out as boxes in the
 * frame's own two axes, and measures or draws the result in the world. Rows and Field_Of do the
 * parsing, Lay_Out the measuring, and Axes gives the directions that carry a box's offsets from
 * the insertion into space. Extents and drawing both take the text height from the dimension style
 * and go through Lay_Out, so they agree on where the boxes lie. No layout is kept between calls.
 */
#include "gcad/db/gcdb_tolerance.h"

#include <cmath>
#include <cwctype>

#include "gcad/db/gcdb_dimension_style_values.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_fields.h"
#include "gcad/db/gcdb_gdt_symbols.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/db/gcdb_text_metrics.h"
#include "gcad/gi/gcgi.h"
#include "win/unicode.h"

GCDB_DEFINE_MEMBERS(GcDbFcf, GcDbEntity, L"TOLERANCE")

struct Fcf_Fields {
  static const GcDbFieldTable& Table() {
    using gcdb_field::Make;
    // Built once, on the first call, and then shared by all frames. The base entity's groups come
    // first and this class's own are appended after them.
    static const GcDbFieldTable t = [] {
      GcDbFieldTable table = GcDbEntity().GcDbEntity::fieldTable();
      table.push_back({L"AcDbFcf",
                       {Make(3, &GcDbFcf::style_), Make(10, &GcDbFcf::location_), Make(1, &GcDbFcf::text_),
                        Make(210, &GcDbFcf::normal_), Make(11, &GcDbFcf::direction_)}});
      return table;
    }();
    return t;
  }
};

const GcDbFieldTable& GcDbFcf::fieldTable() const { return Fcf_Fields::Table(); }

namespace {

// Position at may equal text.size() but not pass it, as substr throws beyond the end. Field_Of may
// ask at i + 2 because it has checked that i + 1 is inside the text.
bool Starts_No_Case(std::wstring_view text, std::size_t at, std::wstring_view head) {
  return win::Equal_No_Case(text.substr(at, head.size()), head);
}

// A field's text as runs and symbols: braces group, "\F" and "\f" switch the font up to ";" (the GDT font's
// letters are symbols), other format codes with a value are passed over.
GcDbFcf::Field Field_Of(std::wstring_view text) {
  GcDbFcf::Field field;
  std::vector<bool> gdt_stack;
  bool gdt = false;
  auto add_text = [&field](wchar_t c) {
    // Characters gather in the last piece until a symbol ends it, so a piece holds either text or
    // one symbol, not both.
    if (field.empty() || field.back().symbol != 0) field.emplace_back();
    field.back().text.push_back(c);
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'{') {
      // A brace saves only the font state: in "{\Fgdt;j}k" the j is looked up as a symbol and the
      // k is text again. A closing brace without an opening one is dropped.
      gdt_stack.push_back(gdt);
    } else if (c == L'}') {
      if (!gdt_stack.empty()) {
        gdt = gdt_stack.back();
        gdt_stack.pop_back();
      }
    } else if (c == L'\\' && i + 1 < text.size()) {
      const wchar_t code = text[i + 1];
      // An escaped backslash or brace is plain text even under the GDT font.
      if (code == L'\\' || code == L'{' || code == L'}') {
        add_text(code);
        ++i;
        continue;
      }
      const std::size_t end = text.find(L';', i);
      if (code == L'F' || code == L'f') gdt = Starts_No_Case(text, i + 2, L"gdt");
      // A code without its ";" swallows the rest of the field; the pieces found so far are kept.
      if (end == std::wstring_view::npos) break;
      i = end;
    } else if (gdt) {
      // Looked up in lower case, so "J" and "j" give the same symbol. A character without a symbol
      // stays as text, but a space is dropped.
      const wchar_t symbol = gcdb_gdt::Symbol_Of(static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))));
      if (symbol != 0)
        field.push_back({L"", symbol});
      else if (c != L' ')
        add_text(c);
    } else {
      add_text(c);
    }
  }
  return field;
}

// True also for a field without pieces, which is what two separators in a row leave.
bool Blank(const GcDbFcf::Field& field) {
  for (const GcDbFcf::Piece& p : field) {
    if (p.symbol != 0) return false;
    for (wchar_t c : p.text)
      if (c != L' ') return false;
  }
  return true;
}

}  // namespace

// Separators split rather than end: empty text gives one row with one empty field, and a trailing
// "%%v" or "^J" adds an empty field or row. Each field is parsed by itself, so a font switch does
// not carry over into the next one.
std::vector<std::vector<GcDbFcf::Field>> GcDbFcf::Rows() const {
  std::vector<std::vector<Field>> rows;
  std::wstring_view rest(text_);
  while (true) {
    const std::size_t caret = rest.find(L"^J");
    const std::wstring_view row = rest.substr(0, caret);
    rows.emplace_back();
    std::size_t from = 0;
    while (true) {
      std::size_t bar = from;
      while (bar < row.size() && !Starts_No_Case(row, bar, L"%%v")) ++bar;
      rows.back().push_back(Field_Of(row.substr(from, bar - from)));
      if (bar >= row.size()) break;
      from = bar + 3;
    }
    if (caret == std::wstring_view::npos) break;
    rest.remove_prefix(caret + 2);
  }
  return rows;
}

// Gives unit axes in the frame's plane: the direction loses its part along the normal, and y
// completes a right-handed set. A zero normal counts as world z, and a direction that is missing
// or parallel to the normal falls back to the plane's own x axis.
void GcDbFcf::Axes(GcGeVector3d& x, GcGeVector3d& y) const {
  const GcGeVector3d n = normal_.isZeroLength() ? GcGeVector3d(0, 0, 1) : normal_.normal();
  x = direction_ - n * direction_.dotProduct(n);
  x = x.isZeroLength() ? GcGeMatrix3d::planeToWorld(n).apply(GcGeVector3d(1, 0, 0)).normal() : x.normal();
  y = n.crossProduct(x).normal();
}

namespace {

// The width of a piece at text height h: a symbol takes a square.
double Piece_Width(const GcDbFcf::Piece& p, const gcdb_text::Font& font, double h, double widthFactor) {
  return p.symbol != 0 ? h : gcdb_text::Coded_Advance(font, p.text) * h * widthFactor;
}

}  // namespace

// Boxes are measured from the insertion, x to the right and y up. With h = 2.5 a row is 5 high, so
// row 0 spans 2.5 to -2.5 and row 1 starts at -2.5.
GcDbFcf::Frame GcDbFcf::Lay_Out(double h, const std::wstring& styleName) const {
  // Our reading of the host's frame: rows twice the text height, a box holding one symbol square, any other
  // box its contents with half the text height either side; empty fields take no box.
  Frame frame;
  frame.rows = Rows();
  frame.text_height = h;
  frame.row_height = 2 * h;
  GcDbDatabase* db = gcdbResolveDatabase(this);
  frame.font = gcdb_text::Font_Of_Style(db, styleName);
  double oblique = 0;
  gcdb_text::Style_Shape(db, styleName, frame.width_factor, oblique);
  for (std::size_t r = 0; r < frame.rows.size(); ++r) {
    double x = 0;
    const double top = frame.row_height / 2 - static_cast<double>(r) * frame.row_height;
    for (std::size_t f = 0; f < frame.rows[r].size(); ++f) {
      const Field& field = frame.rows[r][f];
      // A skipped field does not move x, so the next box closes up to the one before. Its index is
      // still counted, which lets box.field find the right entry in frame.rows.
      if (Blank(field)) continue;
      Box box;
      box.row = r;
      box.field = f;
      box.top = top;
      box.left = x;
      for (const Piece& p : field) box.content += Piece_Width(p, frame.font, h, frame.width_factor);
      const bool one_symbol = field.size() == 1 && field[0].symbol != 0;
      // With h = 2.5 a lone symbol gets a box 5 wide, and contents 6 wide get 8.5.
      box.right = x + (one_symbol ? frame.row_height : box.content + h);
      x = box.right;
      frame.boxes.push_back(box);
    }
  }
  return frame;
}

Gcad::ErrorStatus GcDbFcf::getGeomExtents(GcDbExtents& e) const {
  GcDbDatabase* db = gcdbResolveDatabase(this);
  const gcdb_dimstyle::Values style = gcdb_dimstyle::Values_Of(db, style_, xDataGroups());
  const Frame frame = Lay_Out(style.text_height * style.scale, style.Text_Style_Name());
  // Nothing visible means no extents, and e is left as the caller passed it.
  if (frame.boxes.empty()) return Gcad::eInvalidExtents;
  GcGeVector3d x, y;
  Axes(x, y);
  e = GcDbExtents();
  for (const Box& b : frame.boxes)
    for (double along : {b.left, b.right})
      for (double up : {b.top, b.top - frame.row_height}) e.addPoint(location_ + x * along + y * up);
  return Gcad::eOk;
}

// The axes are taken before normal_ changes, since Axes reads it. Storing the transformed x rather
// than the raw direction also gives a record that had no direction an explicit one.
Gcad::ErrorStatus GcDbFcf::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  location_ = m * location_;
  GcGeVector3d x, y;
  Axes(x, y);
  direction_ = m.apply(x).normal();
  normal_ = m.apply(normal_).normal();
  return Gcad::eOk;
}

bool GcDbFcf::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  GcDbDatabase* db = gcdbResolveDatabase(this);
  const gcdb_dimstyle::Values style = gcdb_dimstyle::Values_Of(db, style_, xDataGroups());
  const double h = style.text_height * style.scale;
  // Written as a negation so that NaN is refused too. Such a frame draws nothing but still counts
  // as drawn.
  if (!(h > 0) || !std::isfinite(h)) return true;
  const Frame frame = Lay_Out(h, style.Text_Style_Name());
  const gcdb_text::Font& font = frame.font;
  const double width_factor = frame.width_factor;
  GcGeVector3d x, y;
  Axes(x, y);
  // Taken from the axes rather than from normal_, which may be zero or not of unit length.
  const GcGeVector3d n = x.crossProduct(y);
  auto at = [&](double along, double up) { return location_ + x * along + y * up; };
  GcGiSubEntityTraits& traits = wd->subEntityTraits();
  // Called again before each symbol drawn in strokes, because a text drawn in between sends its
  // own worldDraw through the same wd. A line colour of 0 keeps the entity's own.
  auto frame_traits = [&] {
    Set_Traits(wd);
    if (style.line_colour != 0) traits.setColor(static_cast<Gc::UInt16>(style.line_colour));
  };
  frame_traits();
  for (const Box& b : frame.boxes) {
    const double bottom = b.top - frame.row_height;
    const GcGePoint3d corners[4] = {at(b.left, bottom), at(b.right, bottom), at(b.right, b.top), at(b.left, b.top)};
    wd->geometry().polygon(4, corners);
  }
  // The text is given its position and rotation in the coordinates of its plane, so both the start
  // point and the x axis go through this matrix.
  const GcGeMatrix3d to_plane = GcGeMatrix3d::worldToPlane(n);
  const GcGeVector3d x_in_plane = to_plane.apply(x);
  const double rotation = std::atan2(x_in_plane.y, x_in_plane.x);
  // Texts go through the text path in the style's font, in the style's text colour.
  auto draw_text = [&](const std::wstring& text, const GcGePoint3d& start, double height) {
    GcDbText t;
    t.Set_Source_Database(db);
    // Copied before the colour is set, or the frame's own colour would replace the style's.
    t.setPropertiesFrom(this);
    if (style.text_colour != 0) (void)t.setColorIndex(static_cast<Gc::UInt16>(style.text_colour));
    (void)t.setNormal(n);
    (void)t.setPosition(to_plane * start);
    (void)t.setHeight(height);
    (void)t.setRotation(rotation);
    (void)t.setTextString(text.c_str());
    (void)t.setTextStyle(style.text_style);
    t.worldDraw(wd);
  };
  for (const Box& b : frame.boxes) {
    const Field& field = frame.rows[b.row][b.field];
    // Centres the contents: a box from 0 to 8.5 holding 6 starts them at 1.25, half the text
    // height.
    double along = (b.left + b.right - b.content) / 2;
    const double baseline = b.top - frame.row_height + (frame.row_height - h) / 2;
    for (const Piece& p : field) {
      if (p.symbol == 0) {
        draw_text(p.text, at(along, baseline), h);
        // Must advance by the same widths that Lay_Out summed into content, or the pieces drift
        // off centre.
        along += Piece_Width(p, font, h, width_factor);
        continue;
      }
      if (gcdb_text::Has_Character(font, p.symbol)) {
        draw_text(std::wstring(1, p.symbol), at(along, baseline), h);
        // A symbol moves on by its full square, whatever the glyph's own advance, as Piece_Width
        // counted it.
        along += h;
        continue;
      }
      // A symbol the font lacks is drawn in strokes in its square.
      const gcdb_gdt::Strokes strokes = gcdb_gdt::Strokes_Of(p.symbol);
      frame_traits();
      for (const auto& figure : strokes.lines) {
        std::vector<GcGePoint3d> points;
        // Stroke coordinates are fractions of the symbol's square, scaled by h from its lower left
        // corner.
        for (const GcGePoint2d& q : figure) points.push_back(at(along + q.x * h, baseline + q.y * h));
        wd->geometry().polyline(static_cast<std::uint32_t>(points.size()), points.data());
      }
      for (const gcdb_gdt::Strokes::Arc& a : strokes.arcs)
        wd->geometry().circularArc(at(along + a.centre.x * h, baseline + a.centre.y * h), a.radius * h, n,
                                   x * std::cos(a.start) + y * std::sin(a.start), a.sweep);
      if (strokes.letter != 0) {
        // The letter inside a symbol is centred in the square: with h = 2.5 it is 1.5 high and
        // sits 0.5 above the baseline.
        const double small = h * 0.6;
        const double width = gcdb_text::Char_Advance(font, strokes.letter) * small * width_factor;
        draw_text(std::wstring(1, strokes.letter), at(along + (h - width) / 2, baseline + (h - small) / 2), small);
      }
      along += h;
    }
  }
  return true;
}
