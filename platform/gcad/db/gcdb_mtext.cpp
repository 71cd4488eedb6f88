// MTEXT: its fields, and its laid-out lines placed, measured, moved, exploded into texts and drawn.
#include <cmath>
#include <string>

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

GCDB_DEFINE_MEMBERS(GcDbMText, GcDbEntity, L"MTEXT")

const GcDbFieldTable& GcDbMText::fieldTable() const {
  // The table is a function-local static, built on the first call and shared by every MTEXT after
  // that. Its entries therefore hold member pointers and lambdas without captures, nothing that
  // belongs to one object.
  static const GcDbFieldTable t =
      With_Entity({{L"AcDbMText",
                    {Make(10, &GcDbMText::location_), Make(40, &GcDbMText::height_, 2.5), Make(41, &GcDbMText::width_),
                     Make(46, &GcDbMText::defined_height_), Make(71, &GcDbMText::attachment_, 1.0),
                     Make(72, &GcDbMText::drawing_direction_, 1.0),
                     List(
                         {3, 1},
                         [](GcDbObject* o, const GcDbGroupList& g) {
                           // Groups 3 are appended in the order they come, while the group 1 is
                           // held back in tail, so it ends the text even when it was read before
                           // them. With several groups 1 the last one wins.
                           auto* m = static_cast<GcDbMText*>(o);
                           std::wstring tail;
                           for (const auto& x : g) {
                             if (x.code == 3)
                               m->contents_ += x.text;
                             else
                               tail = x.text;
                           }
                           m->contents_ += tail;
                         },
                         [](const GcDbObject* o, GcDbGroups& out) {
                           const std::wstring& c = static_cast<const GcDbMText*>(o)->contents_;
                           // Pieces of 250 characters in groups 3, the rest in group 1.
                           std::size_t at = 0;
                           // The test is strict, so 600 characters give two groups 3 and a group 1
                           // of 100, while exactly 250 go into the group 1 alone. Empty contents
                           // still write one empty group 1.
                           while (c.size() - at > 250) {
                             out.push_back(GcDbGroup::Text(3, c.substr(at, 250)));
                             at += 250;
                           }
                           out.push_back(GcDbGroup::Text(1, c.substr(at)));
                         }),
                     Make(7, &GcDbMText::style_), Make(210, &GcDbMText::normal_), Make(11, &GcDbMText::direction_),
                     Make(50, &GcDbMText::rotation_deg_), Make(73, &GcDbMText::spacing_style_, 1.0),
                     Make(44, &GcDbMText::spacing_factor_, 1.0)}}});
  return t;
}
Gcad::ErrorStatus GcDbMText::setContents(const GCHAR* text) {
  // Null is refused before the object is opened to change, so a failed call leaves the contents as
  // they were.
  if (text == nullptr) return Gcad::eInvalidInput;
  assertWriteEnabled();
  contents_ = text;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbMText::setAttachment(AttachmentPoint a) {
  assertWriteEnabled();
  attachment_ = a;
  return Gcad::eOk;
}
double GcDbMText::rotation() const {
  // An explicit direction takes precedence over the stored angle: (0, 1, 0) gives pi/2 whatever
  // rotation_deg_ holds. Only the plain x axis counts as "no direction given", and then the
  // degrees are converted to radians.
  if (direction_.x != 1 || direction_.y != 0) return std::atan2(direction_.y, direction_.x);
  return rotation_deg_ * kDeg;
}
Gcad::ErrorStatus GcDbMText::setRotation(double r) {
  assertWriteEnabled();
  // Both forms of the angle are set together, because rotation() and Axes() read the direction
  // first and fall back to the degrees. For r = 0 the direction is exactly the x axis, and the
  // fallback then yields 0 as well.
  rotation_deg_ = r / kDeg;
  direction_ = {std::cos(r), std::sin(r), 0};
  return Gcad::eOk;
}
GcDbObjectId GcDbMText::textStyle() const {
  GcDbDatabase* db = gcdbResolveDatabase(this);
  return db ? Named(db, db->textStyleTableId(), style_) : GcDbObjectId();
}
Gcad::ErrorStatus GcDbMText::setTextStyle(GcDbObjectId id) {
  auto* s = GcDbTextStyleTableRecord::cast(Object_Of(id));
  // An id that doesn't lead to a text style record is refused before anything changes. Only the
  // style's name is kept, and textStyle() looks it up again on each call.
  if (s == nullptr) return Gcad::eWrongObjectType;
  assertWriteEnabled();
  style_ = s->Name();
  return Gcad::eOk;
}

// ---- layout, placement and drawing

gcdb_text::Layout GcDbMText::Lay_Out() const {
  // Nothing is cached: extents, explode and worldDraw each lay the text out afresh, so a change of
  // contents, height, width or style needs no invalidation.
  const GcDbDatabase* db = gcdbResolveDatabase(this);
  double wf = 1, obl = 0;
  gcdb_text::Style_Shape(db, style_, wf, obl);
  return gcdb_text::Lay_Out(contents_, gcdb_text::Font_Of_Style(db, style_), height_, wf, width_, spacing_factor_);
}

// Gives the unit directions the text runs along (x) and rises along (y), both in the plane of the
// normal. Everything placed from the layout goes through these two.
void GcDbMText::Axes(GcGeVector3d& x, GcGeVector3d& y) const {
  const GcGeVector3d n = normal_.normal();
  if (direction_.x != 1 || direction_.y != 0 || direction_.z != 0) {
    // The part of the direction along the normal is removed first, so a direction leaning out of
    // the plane still gives a baseline within it: with normal (0, 0, 1), (3, 4, 5) becomes (0.6,
    // 0.8, 0).
    x = (direction_ - n * direction_.dotProduct(n)).normal();
  } else {
    const double r = rotation_deg_ * kDeg;
    x = To_World(n).apply({std::cos(r), std::sin(r), 0});
  }
  y = n.crossProduct(x);
}

GcGePoint3d GcDbMText::Box_Origin(const gcdb_text::Layout& layout, double boxWidth) const {
  GcGeVector3d x, y;
  Axes(x, y);
  // Attachments 1 to 9 run row by row from the top left. For 6, col is 2 and row 1, so a box 10
  // wide and 4 high has its top left corner 10 to the left of the location and 2 above it.
  const int col = (attachment_ - 1) % 3, row = (attachment_ - 1) / 3;
  return location_ - x * (boxWidth * col / 2.0) + y * (layout.height * row / 2.0);
}

Gcad::ErrorStatus GcDbMText::getGeomExtents(GcDbExtents& e) const {
  // The box: the defined width (or the widest line) by the laid-out height, placed by the attachment.
  const gcdb_text::Layout layout = Lay_Out();
  const double w = width_ > 0 ? width_ : layout.width;
  GcGeVector3d x, y;
  Axes(x, y);
  const GcGePoint3d tl = Box_Origin(layout, w);
  e = GcDbExtents();
  e.addPoint(tl);
  e.addPoint(tl + x * w);
  e.addPoint(tl - y * layout.height);
  e.addPoint(tl + x * w - y * layout.height);
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbMText::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  // The axes must be taken before any field changes, since they are derived from the normal,
  // direction and angle that are overwritten below.
  GcGeVector3d x, y;
  Axes(x, y);
  location_ = m * location_;
  // One factor, the stretch along the text's y axis, scales the height and both box sizes: at 2, a
  // height of 2.5 and a width of 40 become 5 and 80.
  const double s = m.apply(y).length();
  height_ *= s;
  width_ *= s;
  defined_height_ *= s;
  const GcGeVector3d mx = m.apply(x);
  // Rebuilding the normal from the two moved axes lets it follow a mirror: with x turned to -x and
  // y kept, (0, 0, 1) becomes (0, 0, -1).
  normal_ = mx.crossProduct(m.apply(y)).normal();
  direction_ = mx.normal();
  const GcGeVector3d xp = To_Plane(normal_).apply(direction_);
  rotation_deg_ = gcge::Normalize_Angle(std::atan2(xp.y, xp.x)) / kDeg;
  // Keep the direction explicit so that a turn to the x axis is still read as one.
  if (direction_.x == 1 && direction_.y == 0 && direction_.z == 0) rotation_deg_ = 0;
  return Gcad::eOk;
}

// Each non-empty run becomes a text of its own, appended to pieces and left for the caller to own.
// The layout's rules, meaning under- and overlines and stack bars, yield no piece.
Gcad::ErrorStatus GcDbMText::explode(GcDbVoidPtrArray& pieces) const {
  const gcdb_text::Layout layout = Lay_Out();
  const double w = width_ > 0 ? width_ : layout.width;
  GcGeVector3d x, y;
  Axes(x, y);
  const GcGePoint3d tl = Box_Origin(layout, w);
  const int col = (attachment_ - 1) % 3;
  const GcGeMatrix3d toPlane = To_Plane(normal_);
  const GcGeVector3d xp = toPlane.apply(x);
  for (const auto& line : layout.lines) {
    // The slack of a line is shared out by column: a line of 60 in a box of 100 moves by 0, 20 or
    // 40 for left, centre and right.
    const double shift = (w - line.width) * col / 2.0;
    for (const auto& run : line.runs) {
      if (run.text.empty()) continue;
      auto* t = new GcDbText();
      // The entity's properties come first, so that a run's own colour, set further down, replaces
      // the inherited one; a run without a colour keeps it.
      t->setPropertiesFrom(this);
      t->text_ = run.text;
      t->style_ = style_;
      t->Set_Rare_Normal(normal_.normal());
      // The baseline is measured downwards from the box's top and the rise upwards from the
      // baseline, so 10 and 2 put the run 8 below the top. The point is then turned into the
      // plane's coordinates, in which a text keeps its position.
      t->position_ = toPlane * (tl + x * (shift + run.x) - y * (line.baseline - run.rise));
      t->align_ = t->position_;
      if (run.colour.kind == gcdb_text::Run_Colour::Kind::Index) (void)t->setColorIndex(run.colour.index);
      if (run.colour.kind == gcdb_text::Run_Colour::Kind::True) t->Set_True_Color(run.colour.rgb);
      t->height_ = run.height;
      t->width_ = run.width_factor;
      t->oblique_deg_ = run.oblique / kDeg;
      t->rotation_deg_ = gcge::Normalize_Angle(std::atan2(xp.y, xp.x)) / kDeg;
      t->Set_Source_Database(gcdbResolveDatabase(this));
      pieces.push_back(t);
    }
  }
  return Gcad::eOk;
}

bool GcDbMText::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  const gcdb_text::Layout layout = Lay_Out();
  const double w = width_ > 0 ? width_ : layout.width;
  GcGeVector3d x, y;
  Axes(x, y);
  const GcGePoint3d tl = Box_Origin(layout, w);
  const int col = (attachment_ - 1) % 3;
  const GcGeVector3d n = normal_.normal();
  GcGiSubEntityTraits& traits = wd->subEntityTraits();
  // A colour switch holds for its runs and rules; the others keep the entity's colour.
  gcdb_text::Run_Colour painted;
  // Sets the colour traits only when the colour differs from the last one painted, starting from
  // the state Set_Traits left.
  auto paint = [&](const gcdb_text::Run_Colour& colour) {
    if (colour == painted) return;
    painted = colour;
    if (colour.kind == gcdb_text::Run_Colour::Kind::True) {
      traits.setTrueColor(colour.rgb);
      return;
    }
    // For the entity's own colour the index is set first and its true colour, if it has one, over
    // it.
    traits.setColor(colour.kind == gcdb_text::Run_Colour::Kind::Index ? colour.index : colorIndex());
    if (colour.kind == gcdb_text::Run_Colour::Kind::Entity && True_Color() >= 0)
      traits.setTrueColor(static_cast<std::uint32_t>(True_Color()));
  };
  bool continuous = false;
  for (const auto& line : layout.lines) {
    const double shift = (w - line.width) * col / 2.0;
    // The left end of the line on its baseline; the rules and runs below are given relative to
    // this point.
    const GcGePoint3d start = tl + x * shift - y * line.baseline;
    for (const auto& rule : line.rules) {
      // Rules are solid whatever the entity's linetype, as its letters are.
      if (!continuous) traits.setLineType(GcDbObjectId());
      continuous = true;
      paint(rule.colour);
      const GcGePoint3d ends[2] = {start + x * rule.x1 + y * rule.y1, start + x * rule.x2 + y * rule.y2};
      wd->geometry().polyline(2, ends);
    }
    for (const auto& run : line.runs) {
      if (run.text.empty()) continue;
      paint(run.colour);
      GcGiTextStyle s;
      s.font_file = run.font.file;
      s.big_font_file = run.font.big_font;
      s.truetype = run.font.truetype;
      s.bold = run.font.bold;
      s.italic = run.font.italic;
      s.height = run.height;
      s.width_factor = run.width_factor;
      s.oblique = run.oblique;
      s.advance = run.width;
      wd->geometry().text(start + x * run.x + y * run.rise, n, x, run.text.c_str(), s);
    }
  }
  // Returns the traits to the entity's colour, so the last run's colour doesn't stay set after the
  // text.
  paint({});
  return true;
}
