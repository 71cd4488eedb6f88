/*
 * Measures, transforms and draws an arc length dimension. When its block has contents, extents and
 * drawing are left to GcDbDimension; otherwise both work from the stored points. The fallback
 * drawing takes its radius from the definition point's distance to the centre, settles the start
 * angle and sweep, and then places extension lines, arc, arrowheads, text and arc symbol from
 * them. The field table ties the same members to their DXF group codes.
 */
#include "gcad/db/gcdb_arc_dimension.h"

#include <cmath>
#include <cstdio>

#include "gcad/db/gcdb_arrowheads.h"
#include "gcad/db/gcdb_dimension_style_values.h"
#include "gcad/db/gcdb_fields.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/db/gcdb_text_metrics.h"
#include "gcad/ge/gcge_curves.h"
#include "gcad/gi/gcgi.h"

GCDB_DEFINE_MEMBERS(GcDbArcDimension, GcDbDimension, L"ARC_DIMENSION")

struct Arc_Dimension_Fields {
  static const GcDbFieldTable& Table() {
    using gcdb_field::Make;
    static const GcDbFieldTable t = [] {
      // The base class's table is copied first, so the dimension's own groups stay ahead of the
      // arc's. The static holding the result is built once and shared by all objects.
      GcDbFieldTable table = GcDbDimension().GcDbDimension::fieldTable();
      table.push_back({L"AcDbArcDimension",
                       {Make(13, &GcDbArcDimension::xline1_), Make(14, &GcDbArcDimension::xline2_),
                        Make(15, &GcDbArcDimension::centre_), Make(70, &GcDbArcDimension::partial_),
                        Make(40, &GcDbArcDimension::start_angle_), Make(41, &GcDbArcDimension::end_angle_),
                        Make(71, &GcDbArcDimension::has_leader_), Make(16, &GcDbArcDimension::leader1_),
                        Make(17, &GcDbArcDimension::leader2_)}});
      return table;
    }();
    return t;
  }
};

const GcDbFieldTable& GcDbArcDimension::fieldTable() const { return Arc_Dimension_Fields::Table(); }

namespace {

using gcad_host::Object_Of;
using gcge::kTwoPi;

// The measurement as the dimension shows it: its own text, "<>" standing for the measured value.
std::wstring Shown_Text(const std::wstring& own, double measurement, int decimals) {
  wchar_t number[64];
  // Decimals are held to 0 through 8. With two decimals and a measurement of 12.5, an own text of
  // "L=<>" gives "L=12.50"; a text without "<>" is shown as it is, and a second "<>" stays.
  std::swprintf(number, 64, L"%.*f", decimals < 0 ? 0 : decimals > 8 ? 8 : decimals, measurement);
  if (own.empty()) return number;
  std::wstring text = own;
  if (const std::size_t at = text.find(L"<>"); at != std::wstring::npos) text.replace(at, 2, number);
  return text;
}

}  // namespace

bool GcDbArcDimension::Has_Block() const {
  auto* btr = GcDbBlockTableRecord::cast(Object_Of(dimBlockId()));
  return btr != nullptr && !btr->Entity_List().empty();
}

Gcad::ErrorStatus GcDbArcDimension::getGeomExtents(GcDbExtents& e) const {
  if (Has_Block()) return GcDbDimension::getGeomExtents(e);
  e = GcDbExtents();
  for (const GcGePoint3d& p : {xline1_, xline2_, Definition_Point(), textPosition()}) e.addPoint(p);
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbArcDimension::transformBy(const GcGeMatrix3d& m) {
  // The base goes first, and if it refuses the matrix the arc's own points and angles are left as
  // they were.
  const Gcad::ErrorStatus es = GcDbDimension::transformBy(m);
  if (es != Gcad::eOk) return es;
  for (GcGePoint3d* p : {&xline1_, &xline2_, &centre_, &leader1_, &leader2_}) *p = m * *p;
  // The arc's angles follow the moved points.
  start_angle_ = std::atan2(xline1_.y - centre_.y, xline1_.x - centre_.x);
  end_angle_ = std::atan2(xline2_.y - centre_.y, xline2_.x - centre_.x);
  return Gcad::eOk;
}

bool GcDbArcDimension::worldDraw(GcGiWorldDraw* wd) const {
  if (Has_Block()) return GcDbDimension::worldDraw(wd);
  Set_Traits(wd);
  GcDbDatabase* db = gcdbResolveDatabase(this);
  const gcdb_dimstyle::Values style = gcdb_dimstyle::Values_Of(db, dimensionStyle(), xDataGroups());
  const double scale = style.scale;
  const GcGePoint3d c = centre_;
  const double radius = Definition_Point().distanceTo(c);
  // Written as a negated test so that a NaN radius is caught too. Nothing is drawn then, and the
  // call still returns true.
  if (!(radius > 0) || !std::isfinite(radius)) return true;
  // Counter-clockwise from the start angle to the end angle, as the measured arc runs.
  double from = start_angle_, sweep = end_angle_ - start_angle_;
  // Equal angles would give a sweep of 0, which the loops below turn into a full circle, so the
  // directions of the extension points are used instead. A point on the centre has no direction.
  // The loops then bring the sweep above 0 and up to a full turn: 350 to 10 degrees gives -340,
  // then 20.
  if (xline1_ != c && xline2_ != c && start_angle_ == end_angle_) {
    from = std::atan2(xline1_.y - c.y, xline1_.x - c.x);
    sweep = std::atan2(xline2_.y - c.y, xline2_.x - c.x) - from;
  }
  while (sweep <= 0) sweep += kTwoPi;
  while (sweep > kTwoPi) sweep -= kTwoPi;
  const GcGeVector3d normal(0, 0, 1);
  auto radial = [](double angle) { return GcGeVector3d(std::cos(angle), std::sin(angle), 0); };
  GcGiSubEntityTraits& traits = wd->subEntityTraits();
  if (style.line_colour != 0) traits.setColor(static_cast<Gc::UInt16>(style.line_colour));
  // Extension lines: from just off the arc's ends out to just beyond the dimension arc.
  for (const GcGePoint3d& p : {xline1_, xline2_}) {
    const double r = p.distanceTo(c);
    if (!(r > 0)) continue;
    const GcGeVector3d out = (p - c).normal();
    // The line runs outward when the dimension arc lies outside the measured point, else inward.
    // With offset 0.5, beyond 1 and scale 1, a point at 6 and an arc at 10 give a line from 6.5 to
    // 11; an arc at 4 gives 5.5 to 3.
    const double sense = radius >= r ? 1.0 : -1.0;
    const GcGePoint3d line[2] = {p + out * (sense * style.extension_offset * scale),
                                 c + out * (radius + sense * style.extension_beyond * scale)};
    wd->geometry().polyline(2, line);
  }
  wd->geometry().circularArc(c, radius, normal, radial(from), sweep);
  const double to = from + sweep;
  const GcGePoint3d start = c + radial(from) * radius, end = c + radial(to) * radius;
  // Both tips sit on the arc's ends, and the bodies follow the tangents into the arc:
  // counter-clockwise from the start, clockwise from the end.
  gcdb_arrow::Draw(wd, this, start, GcGeVector3d(-std::sin(from), std::cos(from), 0), style.arrow_size * scale,
                   style.arrow_block, normal, style.line_colour);
  gcdb_arrow::Draw(wd, this, end, GcGeVector3d(std::sin(to), -std::cos(to), 0), style.arrow_size * scale,
                   style.arrow_block, normal, style.line_colour);
  // The text at its middle point, along the arc there, read from below or from the right.
  const double h = style.text_height * scale;
  const GcGePoint3d mid = textPosition();
  // The tangent is the radial angle less 90 degrees, turned by half turns until it lies above -90
  // and up to 90. Text at the top of the arc gets 0, and text at the right goes from -90 to 90.
  double along = std::atan2(mid.y - c.y, mid.x - c.x) - kTwoPi / 4;
  while (along > kTwoPi / 4) along -= kTwoPi / 2;
  while (along <= -kTwoPi / 4) along += kTwoPi / 2;
  const gcdb_text::Font font = gcdb_text::Font_Of_Style(db, style.Text_Style_Name());
  std::wstring shown = Shown_Text(dimensionText(), Measurement(), style.decimals);
  // The arc symbol before the text, as a character where the font has one, else drawn above the text.
  const bool symbol_before = style.arc_symbol == 0 && gcdb_text::Has_Character(font, L'\u2312');
  if (symbol_before) shown.insert(shown.begin(), L'\u2312');
  GcDbMText text;
  text.Set_Source_Database(db);
  text.setPropertiesFrom(this);
  // This has to follow setPropertiesFrom, so that the style's text colour is the one that stays.
  if (style.text_colour != 0) (void)text.setColorIndex(static_cast<Gc::UInt16>(style.text_colour));
  (void)text.setContents(shown.c_str());
  (void)text.setAttachment(GcDbMText::kMiddleCenter);
  (void)text.setLocation(mid);
  (void)text.setDirection(radial(along));
  (void)text.setTextHeight(h);
  (void)text.setTextStyle(style.text_style);
  text.worldDraw(wd);
  if (style.arc_symbol != 2 && !symbol_before) {
    // The text was drawn through the same wd, so the dimension's traits are set again before the
    // symbol.
    Set_Traits(wd);
    if (style.line_colour != 0) traits.setColor(static_cast<Gc::UInt16>(style.line_colour));
    const GcGeVector3d up = radial(along + kTwoPi / 4);
    // The symbol is a 120 degree arc centred on the text's up direction. With h = 2.5 the radius
    // is 1.5 and the centre 1.3 above the middle, so its ends are 2.05 up and its crown 2.8, clear
    // of the text's half height of 1.25.
    const double r = 0.6 * h;
    wd->geometry().circularArc(mid + up * (0.5 * h + 0.2 * h - r * 0.3), r, normal, radial(along + kTwoPi / 12),
                               kTwoPi / 3);
  }
  return true;
}
