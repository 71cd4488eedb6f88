// TEXT and the attributes that are texts (ATTDEF, ATTRIB): fields, placement, extents, transform, drawing.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_entity_geometry.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/gi/gcgi.h"

using namespace gcdb_geometry;

gcdb_text::Placed_Text GcDbText::Placement() const {
  const GcDbDatabase* db = gcdbResolveDatabase(this);
  const gcdb_text::Font font = gcdb_text::Font_Of_Style(db, style_);
  const double unit = gcdb_text::Coded_Advance(font, text_);
  gcdb_text::Placed_Text p;
  p.height = height_;
  p.width = unit * height_ * width_;
  p.oblique = oblique();
  const GcGeMatrix3d w = To_World(normal());
  double r = rotation();
  GcGePoint3d base = position_;
  double x0 = 0, y0 = 0;
  if (halign_ == GcDb::kTextAlign || halign_ == GcDb::kTextFit) {
    // Between the two points: aligned text keeps its proportions, fitted text keeps its height.
    const double l = GcGePoint2d(position_.x, position_.y).distanceTo({align_.x, align_.y});
    if (l > 0) {
      r = std::atan2(align_.y - position_.y, align_.x - position_.x);
      if (halign_ == GcDb::kTextAlign && p.width > 0) p.height = height_ * l / p.width;
      p.width = l;
    }
  } else if (!isDefaultAlignment()) {
    base = align_;
    if (halign_ == GcDb::kTextCenter || halign_ == GcDb::kTextMid) x0 = -p.width / 2;
    else if (halign_ == GcDb::kTextRight) x0 = -p.width;
    if (halign_ == GcDb::kTextMid || valign_ == GcDb::kTextVertMid) y0 = -p.height / 2;
    else if (valign_ == GcDb::kTextTop) y0 = -p.height;
  }
  p.x_axis = w.apply({std::cos(r), std::sin(r), 0});
  p.y_axis = w.apply({-std::sin(r), std::cos(r), 0});
  p.start = w * base + p.x_axis * x0 + p.y_axis * y0;
  return p;
}

Gcad::ErrorStatus GcDbText::getGeomExtents(GcDbExtents& e) const {
  const gcdb_text::Placed_Text p = Placement();
  GcGePoint3d c[4];
  p.Corners(c);
  e = GcDbExtents();
  for (const auto& q : c) e.addPoint(q);
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbText::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  const GcGeMatrix3d w = To_World(normal());
  const double r = rotation();
  const GcGeVector3d x = m.apply(w.apply({std::cos(r), std::sin(r), 0}));
  const GcGeVector3d y = m.apply(w.apply({-std::sin(r), std::cos(r), 0}));
  const GcGePoint3d pos = m * (w * position_), al = m * (w * align_);
  const GcGeVector3d n = x.crossProduct(y);
  if (!n.isZeroLength(1e-300)) Set_Rare_Normal(n.normal());
  const GcGeMatrix3d back = To_Plane(normal());
  position_ = back * pos;
  align_ = back * al;
  const GcGeVector3d xp = back.apply(x);
  rotation_deg_ = gcge::Normalize_Angle(std::atan2(xp.y, xp.x)) / kDeg;
  if (y.length() > 0) {
    width_ *= x.length() / y.length();
    height_ *= y.length();
  }
  return Gcad::eOk;
}

bool GcDbText::worldDraw(GcGiWorldDraw* wd) const {
  if (auto* a = GcDbAttribute::cast(this); a && a->isInvisible()) return true;
  Set_Traits(wd);
  const gcdb_text::Placed_Text p = Placement();
  const GcDbDatabase* db = gcdbResolveDatabase(this);
  const gcdb_text::Font font = gcdb_text::Font_Of_Style(db, style_);
  GcGiTextStyle s;
  s.font_file = font.file;
  s.big_font_file = font.big_font;
  s.truetype = font.truetype;
  s.height = p.height;
  const gcdb_text::Coded_Text coded = gcdb_text::Decode_Control_Codes(text_);
  const double unit = gcdb_text::Advance(font, coded.text);
  s.width_factor = unit > 0 && p.height > 0 ? p.width / (unit * p.height) : width_;
  s.oblique = p.oblique;
  s.advance = p.width;
  const bool ok = wd->geometry().text(p.start, p.x_axis.crossProduct(p.y_axis).normal(), p.x_axis, coded.text.c_str(), s);
  // Underlines run 0.2 of the height below the baseline, overlines as far above the top; in the text's pen.
  if (unit > 0 && (!coded.underlines.empty() || !coded.overlines.empty())) {
    wd->subEntityTraits().setLineType(GcDbObjectId());
    // Along the glyphs as they are drawn, so a line ends where its last letter does.
    const std::vector<double> starts = gcdb_text::Glyph_Starts(font, coded.text);
    auto x_at = [&](std::size_t i) { return starts[std::min(i, starts.size() - 1)] / unit * p.width; };
    auto rule = [&](const std::pair<std::size_t, std::size_t>& r, double y) {
      const GcGePoint3d ends[2] = {p.start + p.x_axis * x_at(r.first) + p.y_axis * y,
                                   p.start + p.x_axis * x_at(r.second) + p.y_axis * y};
      wd->geometry().polyline(2, ends);
    };
    for (const auto& r : coded.underlines) rule(r, -0.2 * p.height);
    for (const auto& r : coded.overlines) rule(r, 1.2 * p.height);
  }
  return ok;
}
