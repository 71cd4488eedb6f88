// TEXT and the attributes that are texts (ATTDEF, ATTRIB): fields, placement, extents, transform, drawing.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_entity_fields.h"
#include "gcad/db/gcdb_entity_geometry.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/gi/gcgi.h"

using namespace gcdb_field;
using namespace gcdb_geometry;
using gcad_host::Object_Of;

// The three classes share GcDbText's stored state: angles are kept in degrees, the style by name,
// and both points in the text's own plane. Attributes reuse its placement, transform and drawing
// and add only their tag, prompt and flag fields. Placement turns this state into a world-space
// box, which getGeomExtents and worldDraw both use, so what is measured and what is drawn agree.
GCDB_DEFINE_MEMBERS(GcDbText, GcDbEntity, L"TEXT")
GCDB_DEFINE_MEMBERS(GcDbAttributeDefinition, GcDbText, L"ATTDEF")
GCDB_DEFINE_MEMBERS(GcDbAttribute, GcDbText, L"ATTRIB")

namespace {
// The fields that a text and both attribute classes write first. The local struct derives from
// GcDbText only so that its using-declarations make the members nameable here; no A is ever
// created. The vertical mode is left out because its group code differs between a text and an
// attribute.
std::vector<GcDbField> Text_Main() {
  struct A : GcDbText {
    using GcDbText::align_;
    using GcDbText::generation_;
    using GcDbText::halign_;
    using GcDbText::height_;
    using GcDbText::Normal_Field;
    using GcDbText::oblique_deg_;
    using GcDbText::position_;
    using GcDbText::rotation_deg_;
    using GcDbText::style_;
    using GcDbText::text_;
    using GcDbText::Thickness_Field;
    using GcDbText::width_;
  };
  return {A::Thickness_Field(L"AcDbText"),
          Make(10, &A::position_),
          Make(40, &A::height_),
          Make(1, &A::text_),
          Make(50, &A::rotation_deg_),
          Make(41, &A::width_, 1.0),
          Make(51, &A::oblique_deg_),
          Make(7, &A::style_),
          Make(71, &A::generation_),
          Make(72, &A::halign_),
          Make(11, &A::align_),
          A::Normal_Field(L"AcDbText")};
}
}  // namespace

// The rotation comes in radians and is stored in degrees, so pi/2 is kept as 90. A null text
// becomes an empty one.
GcDbText::GcDbText(const GcGePoint3d& position, const GCHAR* text, GcDbObjectId style, double height, double rotation)
    : text_(text ? text : L""), position_(position), height_(height), rotation_deg_(rotation / kDeg) {
  // The style is kept by name, not by id. An id that doesn't lead to a text style record leaves
  // the style at its default.
  if (auto* s = GcDbTextStyleTableRecord::cast(Object_Of(style))) style_ = s->Name();
}

// The table is built on the first call and shared by every text. The second AcDbText section holds
// just the vertical mode, under code 73.
const GcDbFieldTable& GcDbText::fieldTable() const {
  static const GcDbFieldTable t =
      With_Entity({{L"AcDbText", Text_Main()}, {L"AcDbText", {Make(73, &GcDbText::valign_)}}});
  return t;
}

// What attributes have beyond a text lives in a base of its own, so its fields name the attribute class.
const GcDbFieldTable& GcDbAttributeDefinition::fieldTable() const {
  using D = GcDbAttributeDefinition;
  // Code 73 is the field length in an attribute, so the vertical mode moves to 74. Code 280 stands
  // twice, for the attribute version and for the position lock, so the code alone doesn't identify
  // the field.
  static const GcDbFieldTable t =
      With_Entity({{L"AcDbText", Text_Main()},
                   {L"AcDbAttributeDefinition",
                    {Make<D, int>(280, &D::attr_version_, 0.0, 1024), Make<D, std::wstring>(3, &D::prompt_),
                     Make<D, std::wstring>(2, &D::tag_), Make<D, int>(70, &D::attr_flags_),
                     Make<D, int>(73, &D::field_length_), Make(74, &GcDbAttributeDefinition::valign_),
                     Make<D, int>(280, &D::lock_position_, 0.0, 1018), Make<D, int>(71, &D::mtext_flag_, 0.0, 1032)}}});
  return t;
}

const GcDbFieldTable& GcDbAttribute::fieldTable() const {
  using A = GcDbAttribute;
  static const GcDbFieldTable t = With_Entity(
      {{L"AcDbText", Text_Main()},
       {L"AcDbAttribute",
        {Make<A, int>(280, &A::attr_version_, 0.0, 1024), Make<A, std::wstring>(2, &A::tag_),
         Make<A, int>(70, &A::attr_flags_), Make<A, int>(73, &A::field_length_), Make(74, &GcDbAttribute::valign_),
         Make<A, int>(280, &A::lock_position_, 0.0, 1018), Make<A, int>(71, &A::mtext_flag_, 0.0, 1032)}}});
  return t;
}

// Null is refused before the write check, so a failed call leaves the text as it was. An empty
// string is accepted.
Gcad::ErrorStatus GcDbText::setTextString(const GCHAR* text) {
  if (text == nullptr) return Gcad::eInvalidInput;
  assertWriteEnabled();
  text_ = text;
  return Gcad::eOk;
}
// Callers see radians, the stored field is in degrees; kDeg is the number of radians in a degree.
// The oblique angle follows the same rule.
double GcDbText::rotation() const { return rotation_deg_ * kDeg; }
Gcad::ErrorStatus GcDbText::setRotation(double r) {
  assertWriteEnabled();
  rotation_deg_ = r / kDeg;
  return Gcad::eOk;
}
double GcDbText::oblique() const { return oblique_deg_ * kDeg; }
Gcad::ErrorStatus GcDbText::setOblique(double r) {
  assertWriteEnabled();
  oblique_deg_ = r / kDeg;
  return Gcad::eOk;
}
// Only the mode changes; neither point is recomputed. Placement reads the alignment point once the
// alignment is no longer the default, so that point must be set as well for the text to land where
// it is wanted.
Gcad::ErrorStatus GcDbText::setHorizontalMode(GcDb::TextHorzMode m) {
  assertWriteEnabled();
  halign_ = m;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbText::setVerticalMode(GcDb::TextVertMode m) {
  assertWriteEnabled();
  valign_ = m;
  return Gcad::eOk;
}
// The name is looked up again in the table on each call. A text for which no database can be
// resolved gives a null id.
GcDbObjectId GcDbText::textStyle() const {
  GcDbDatabase* db = gcdbResolveDatabase(this);
  return db ? Named(db, db->textStyleTableId(), style_) : GcDbObjectId();
}
// The id is checked before anything is written, so a wrong object leaves the old style in force.
Gcad::ErrorStatus GcDbText::setTextStyle(GcDbObjectId id) {
  auto* s = GcDbTextStyleTableRecord::cast(Object_Of(id));
  if (s == nullptr) return Gcad::eWrongObjectType;
  assertWriteEnabled();
  style_ = s->Name();
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbAttributeDefinition::setTag(const GCHAR* tag) {
  if (tag == nullptr) return Gcad::eInvalidInput;
  assertWriteEnabled();
  tag_ = tag;
  return Gcad::eOk;
}
// Unlike a tag, a null prompt is accepted and stored as empty.
Gcad::ErrorStatus GcDbAttributeDefinition::setPrompt(const GCHAR* prompt) {
  assertWriteEnabled();
  prompt_ = prompt ? prompt : L"";
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbAttribute::setTag(const GCHAR* tag) {
  if (tag == nullptr) return Gcad::eInvalidInput;
  assertWriteEnabled();
  tag_ = tag;
  return Gcad::eOk;
}
// Copies the definition's fields as they stand in the block, then moves the result by the given
// matrix. The copy has to be complete first, because transformBy works from the rotation, points,
// height and width factor it finds in this object.
Gcad::ErrorStatus GcDbAttribute::setAttributeFromBlock(const GcDbAttributeDefinition* def, const GcGeMatrix3d& m) {
  if (def == nullptr) return Gcad::eInvalidInput;
  assertWriteEnabled();
  setPropertiesFrom(def);
  tag_ = def->tag_;
  text_ = def->text_;
  style_ = def->style_;
  position_ = def->position_;
  align_ = def->align_;
  height_ = def->height_;
  width_ = def->width_;
  rotation_deg_ = def->rotation_deg_;
  oblique_deg_ = def->oblique_deg_;
  halign_ = def->halign_;
  valign_ = def->valign_;
  // The bit of value 8 is dropped and the others carried over: flags 9 become 1.
  attr_flags_ = def->attr_flags_ & ~8;
  return transformBy(m);
}

// ---- placement and drawing

gcdb_text::Placed_Text GcDbText::Placement() const {
  // Measures the text with its control codes decoded, as worldDraw does, so the extents fit the
  // characters that are drawn.
  const gcdb_text::Font font = gcdb_text::Font_Of_Style(gcdbResolveDatabase(this), style_);
  return Placement(gcdb_text::Coded_Advance(font, text_));
}

// The unit is the text's advance at height 1 and width factor 1. With unit 3, height 2 and width
// factor 0.5 the placed width is 3 * 2 * 0.5 = 3.
gcdb_text::Placed_Text GcDbText::Placement(double unit) const {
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
    // Two coinciding points give no direction and no length, so the text keeps its own rotation,
    // width and height.
    if (l > 0) {
      r = std::atan2(align_.y - position_.y, align_.x - position_.x);
      // The height grows by the same ratio as the width: a text 6 wide and 2 high between points
      // 12 apart becomes 4 high. The old width is needed here, so it is overwritten only
      // afterwards.
      if (halign_ == GcDb::kTextAlign && p.width > 0) p.height = height_ * l / p.width;
      p.width = l;
    }
  } else if (!isDefaultAlignment()) {
    // Any other alignment hangs the text on the alignment point, and the offsets lead from there
    // back to the left end of the baseline.
    base = align_;
    if (halign_ == GcDb::kTextCenter || halign_ == GcDb::kTextMid)
      x0 = -p.width / 2;
    else if (halign_ == GcDb::kTextRight)
      x0 = -p.width;
    // The horizontal middle mode centres the height too, whatever the vertical mode says. Vertical
    // modes not named here leave the baseline on the point.
    if (halign_ == GcDb::kTextMid || valign_ == GcDb::kTextVertMid)
      y0 = -p.height / 2;
    else if (valign_ == GcDb::kTextTop)
      y0 = -p.height;
  }
  p.x_axis = w.apply({std::cos(r), std::sin(r), 0});
  p.y_axis = w.apply({-std::sin(r), std::cos(r), 0});
  // The offsets run along the turned axes, so they are added after the base point has been taken
  // to the world.
  p.start = w * base + p.x_axis * x0 + p.y_axis * y0;
  return p;
}

// The extents are those of the four box corners, so rotation and slant are covered. They are reset
// first, and nothing of the caller's old box remains.
Gcad::ErrorStatus GcDbText::getGeomExtents(GcDbExtents& e) const {
  const gcdb_text::Placed_Text p = Placement();
  GcGePoint3d c[4];
  p.Corners(c);
  e = GcDbExtents();
  for (const auto& q : c) e.addPoint(q);
  return Gcad::eOk;
}

// Carries the baseline and up directions through the matrix and reads the new normal, rotation,
// height and width factor back from their images.
Gcad::ErrorStatus GcDbText::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  const GcGeMatrix3d w = To_World(normal());
  const double r = rotation();
  const GcGeVector3d x = m.apply(w.apply({std::cos(r), std::sin(r), 0}));
  const GcGeVector3d y = m.apply(w.apply({-std::sin(r), std::cos(r), 0}));
  // Both points go to the world by the old normal. This must happen before the normal is replaced,
  // or they would be read in the wrong plane.
  const GcGePoint3d pos = m * (w * position_), al = m * (w * align_);
  const GcGeVector3d n = x.crossProduct(y);
  // A mirror turns the normal over: with x going to (-1,0,0) and y staying (0,1,0) the product is
  // (0,0,-1). A matrix that flattens the text to a line gives no normal, and the old one stays.
  if (!n.isZeroLength(1e-300)) Set_Rare_Normal(n.normal());
  const GcGeMatrix3d back = To_Plane(normal());
  position_ = back * pos;
  align_ = back * al;
  const GcGeVector3d xp = back.apply(x);
  rotation_deg_ = gcge::Normalize_Angle(std::atan2(xp.y, xp.x)) / kDeg;
  // An unrotated text scaled by 3 along and 2 up gets twice the height and 1.5 times the width
  // factor, which makes it 3 times as wide. If the up direction vanishes, both keep their values
  // and the division by zero is avoided.
  if (y.length() > 0) {
    width_ *= x.length() / y.length();
    height_ *= y.length();
  }
  return Gcad::eOk;
}

// An invisible attribute reports success without drawing anything.
bool GcDbText::worldDraw(GcGiWorldDraw* wd) const {
  if (auto* a = GcDbAttribute::cast(this); a && a->isInvisible()) return true;
  Set_Traits(wd);
  const gcdb_text::Font font = gcdb_text::Font_Of_Style(gcdbResolveDatabase(this), style_);
  // A text without control codes is drawn as written: no decoded copy of it.
  const bool plain = text_.find(L"%%") == std::wstring::npos;
  const gcdb_text::Coded_Text coded = plain ? gcdb_text::Coded_Text() : gcdb_text::Decode_Control_Codes(text_);
  const std::wstring& drawn = plain ? text_ : coded.text;
  const double unit = gcdb_text::Advance(font, drawn);
  const gcdb_text::Placed_Text p = Placement(unit);
  GcGiTextStyle s;
  s.font_file = font.file;
  s.big_font_file = font.big_font;
  s.truetype = font.truetype;
  s.height = p.height;
  // Turns the placed width back into a factor, since aligned and fitted text take their width from
  // the two points. With unit 3, height 2 and a fitted width of 12 the factor is 2.
  s.width_factor = unit > 0 && p.height > 0 ? p.width / (unit * p.height) : width_;
  s.oblique = p.oblique;
  s.advance = p.width;
  const bool ok = wd->geometry().text(p.start, p.x_axis.crossProduct(p.y_axis).normal(), p.x_axis, drawn.c_str(), s);
  // Underlines run 0.2 of the height below the baseline, overlines as far above the top; in the text's pen.
  if (unit > 0 && (!coded.underlines.empty() || !coded.overlines.empty())) {
    wd->subEntityTraits().setLineType(GcDbObjectId());
    // Along the glyphs as they are drawn, so a line ends where its last letter does.
    const std::vector<double> starts = gcdb_text::Glyph_Starts(font, coded.text);
    // Glyph starts are measured at height 1; dividing by the unit and multiplying by the placed
    // width brings them to the drawing. With unit 3 and width 12 a start at 1.5 lands at 6. An
    // index past the end is held to the last entry, the text's end.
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
