// Field tables of the entity kinds and their geometry: extents, transform and explode.
#include "gcad/db/gcdb_entities.h"

#include <algorithm>

#include <cmath>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ge/gcge_curves.h"

using namespace gcdb_field;

// Several classes share one record name here (VERTEX, POLYLINE and INSERT), so the name alone does
// not tell which class a record belongs to.
GCDB_DEFINE_MEMBERS(GcDbCurve, GcDbEntity, L"")
GCDB_DEFINE_MEMBERS(GcDbLine, GcDbCurve, L"LINE")
GCDB_DEFINE_MEMBERS(GcDbCircle, GcDbCurve, L"CIRCLE")
GCDB_DEFINE_MEMBERS(GcDbArc, GcDbCircle, L"ARC")
GCDB_DEFINE_MEMBERS(GcDbEllipse, GcDbCurve, L"ELLIPSE")
GCDB_DEFINE_MEMBERS(GcDbPoint, GcDbEntity, L"POINT")
GCDB_DEFINE_MEMBERS(GcDbSolid, GcDbEntity, L"SOLID")
GCDB_DEFINE_MEMBERS(GcDbText, GcDbEntity, L"TEXT")
GCDB_DEFINE_MEMBERS(GcDbAttributeDefinition, GcDbText, L"ATTDEF")
GCDB_DEFINE_MEMBERS(GcDbAttribute, GcDbText, L"ATTRIB")
GCDB_DEFINE_MEMBERS(GcDbMText, GcDbEntity, L"MTEXT")
GCDB_DEFINE_MEMBERS(GcDbPolyline, GcDbCurve, L"LWPOLYLINE")
GCDB_DEFINE_MEMBERS(GcDbVertex, GcDbEntity, L"VERTEX")
GCDB_DEFINE_MEMBERS(GcDb2dVertex, GcDbVertex, L"VERTEX")
GCDB_DEFINE_MEMBERS(GcDb3dPolylineVertex, GcDbVertex, L"VERTEX")
GCDB_DEFINE_MEMBERS(GcDbSequenceEnd, GcDbEntity, L"SEQEND")
GCDB_DEFINE_MEMBERS(GcDb2dPolyline, GcDbCurve, L"POLYLINE")
GCDB_DEFINE_MEMBERS(GcDb3dPolyline, GcDb2dPolyline, L"POLYLINE")
GCDB_DEFINE_MEMBERS(GcDbPolygonMesh, GcDb2dPolyline, L"POLYLINE")
GCDB_DEFINE_MEMBERS(GcDbSpline, GcDbCurve, L"SPLINE")
GCDB_DEFINE_MEMBERS(GcDbHatch, GcDbEntity, L"HATCH")
GCDB_DEFINE_MEMBERS(GcDbRasterImage, GcDbEntity, L"IMAGE")
GCDB_DEFINE_MEMBERS(GcDbWipeout, GcDbRasterImage, L"WIPEOUT")
GCDB_DEFINE_MEMBERS(GcDbDimension, GcDbEntity, L"DIMENSION")
GCDB_DEFINE_MEMBERS(GcDbBlockReference, GcDbEntity, L"INSERT")
GCDB_DEFINE_MEMBERS(GcDbMInsertBlock, GcDbBlockReference, L"INSERT")
GCDB_DEFINE_MEMBERS(GcDbViewport, GcDbEntity, L"VIEWPORT")
GCDB_DEFINE_MEMBERS(GcDbProxyEntity, GcDbEntity, L"ACAD_PROXY_ENTITY")
GCDB_DEFINE_MEMBERS(GcDbBlockBegin, GcDbEntity, L"BLOCK")
GCDB_DEFINE_MEMBERS(GcDbBlockEnd, GcDbEntity, L"ENDBLK")
GCDB_DEFINE_MEMBERS(GcDbSpatialFilter, GcDbObject, L"SPATIAL_FILTER")

namespace {

using gcge::kPi;
// Angles set through methods are in radians while the members ending in _deg_ hold degrees, as the
// records do. Multiply by kDeg on the way out and divide on the way in: 90 * kDeg is pi / 2.
constexpr double kDeg = kPi / 180.0;

using gcad_host::Object_Of;

// The entity table followed by the class's own subclasses.
GcDbFieldTable With_Entity(GcDbFieldTable own) {
  // Works on a copy, so the entity's own table is not changed by the insert. The entity's
  // subclasses stay in front of the class's own.
  GcDbFieldTable t = GcDbEntity().GcDbEntity::fieldTable();
  t.insert(t.end(), own.begin(), own.end());
  return t;
}



GcDbObjectId Named(GcDbDatabase* db, GcDbObjectId table, const std::wstring& name) {
  auto* t = GcDbSymbolTable::cast(Object_Of(table));
  GcDbObjectId id;
  // When there is no database, no such table or no entry of that name, the id stays null; callers
  // get no other sign of the failure.
  if (db && t) (void)t->getAt(name.c_str(), id);
  return id;
}

// Makes a field that is only written. The number comes from the container's present size, and a
// count found in a file is ignored because the lists are read from their own groups. The function
// is captured by value, since the field lives on in a static table after this call returns.
GcDbField Count_Of(int code, std::function<std::size_t(const GcDbObject*)> count) {
  return List({code}, [](GcDbObject*, const GcDbGroupList&) {},
              [code, count](const GcDbObject* o, GcDbGroups& out) {
                out.push_back(GcDbGroup::Int(code, static_cast<std::int64_t>(count(o))));
              });
}

// Reads and writes a list of points as flat groups: code for x, code + 10 for y, code + 20 for z.
// With code 11 these are 11, 21 and 31. The reader adds to the member without clearing it, so it
// expects an empty list.
GcDbField Points_Of(int code, std::vector<GcGePoint3d> GcDbSpline::*member) {
  return List({code, code + 10, code + 20},
              [member, code](GcDbObject* o, const GcDbGroupList& g) {
                auto& v = static_cast<GcDbSpline*>(o)->*member;
                for (const auto& x : g) {
                  // An x group opens a new point and the y and z groups fill the latest one: 10=1,
                  // 20=2, 10=5, 20=6 gives (1, 2, 0) and (5, 6, 0). A y or z before the first x
                  // has no point to go to and is dropped.
                  if (x.code == code) v.emplace_back(x.asReal(), 0, 0);
                  else if (!v.empty() && x.code == code + 10) v.back().y = x.asReal();
                  else if (!v.empty() && x.code == code + 20) v.back().z = x.asReal();
                }
              },
              [member, code](const GcDbObject* o, GcDbGroups& out) {
                for (const auto& p : static_cast<const GcDbSpline*>(o)->*member) {
                  out.push_back(GcDbGroup::Real(code, p.x));
                  out.push_back(GcDbGroup::Real(code + 10, p.y));
                  out.push_back(GcDbGroup::Real(code + 20, p.z));
                }
              });
}

// One number per group, kept in the order read. Like Points_Of, the reader adds to what the member
// already holds.
GcDbField Reals_Of(int code, std::vector<double> GcDbSpline::*member) {
  return List({code},
              [member](GcDbObject* o, const GcDbGroupList& g) {
                for (const auto& x : g) (static_cast<GcDbSpline*>(o)->*member).push_back(x.asReal());
              },
              [member, code](const GcDbObject* o, GcDbGroups& out) {
                for (double v : static_cast<const GcDbSpline*>(o)->*member) out.push_back(GcDbGroup::Real(code, v));
              });
}

// Group 66: attributes or vertices follow.
GcDbField Follow_Flag() {
  return List({66}, [](GcDbObject*, const GcDbGroupList&) {},
              [](const GcDbObject* o, GcDbGroups& out) {
                // Worked out from the sub-entities at the time of writing, so adding or removing
                // one needs no flag kept in step. Without sub-entities no group is written, rather
                // than a 0.
                if (!static_cast<const GcDbEntity*>(o)->Sub_Entities().empty()) out.push_back(GcDbGroup::Int(66, 1));
              });
}

}  // namespace

// ---- curves

const GcDbFieldTable& GcDbLine::fieldTable() const {
  // Built once, on the first call, and handed out by reference, as are the other static tables
  // below. It holds pointers to members and not values, so one table serves all lines.
  static const GcDbFieldTable t = With_Entity({{L"AcDbLine",
                                                {GcDbEntity::Thickness_Field(L"AcDbLine"), Make(10, &GcDbLine::start_),
                                                 Make(11, &GcDbLine::end_), GcDbEntity::Normal_Field(L"AcDbLine")}}});
  return t;
}

const GcDbFieldTable& GcDbCircle::fieldTable() const {
  static const GcDbFieldTable t = With_Entity({{L"AcDbCircle",
                                                {Make(39, &GcDbCircle::thickness_), Make(10, &GcDbCircle::center_),
                                                 Make(40, &GcDbCircle::radius_), Make(210, &GcDbCircle::normal_)}}});
  return t;
}

// Takes the angles in radians and stores degrees: an arc from 0 to pi / 2 is kept as 0 and 90.
GcDbArc::GcDbArc(const GcGePoint3d& c, double r, double start, double end) {
  center_ = c;
  radius_ = r;
  start_deg_ = start / kDeg;
  end_deg_ = end / kDeg;
}
double GcDbArc::startAngle() const { return start_deg_ * kDeg; }
double GcDbArc::endAngle() const { return end_deg_ * kDeg; }
Gcad::ErrorStatus GcDbArc::setStartAngle(double r) {
  assertWriteEnabled();
  start_deg_ = r / kDeg;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbArc::setEndAngle(double r) {
  assertWriteEnabled();
  end_deg_ = r / kDeg;
  return Gcad::eOk;
}
const GcDbFieldTable& GcDbArc::fieldTable() const {
  static const GcDbFieldTable t = [] {
    // Starts from a copy of the circle's table and adds the arc's section, so centre, radius,
    // thickness and normal are read and written as the circle's. A field added to the circle
    // reaches the arc through this line.
    GcDbFieldTable c = GcDbCircle().GcDbCircle::fieldTable();
    c.push_back({L"AcDbArc", {Make(50, &GcDbArc::start_deg_), Make(51, &GcDbArc::end_deg_)}});
    return c;
  }();
  return t;
}

const GcDbFieldTable& GcDbEllipse::fieldTable() const {
  static const GcDbFieldTable t = With_Entity(
      {{L"AcDbEllipse",
        {Make(10, &GcDbEllipse::center_), Make(11, &GcDbEllipse::major_), Make(210, &GcDbEllipse::normal_),
         Make(40, &GcDbEllipse::ratio_, 1.0), Make(41, &GcDbEllipse::start_), Make(42, &GcDbEllipse::end_, 2 * kPi)}}});
  return t;
}
// p is the ellipse's parameter, not the angle seen from the centre; the two agree only at the axes
// unless the ratio is 1. major_ is relative to the centre, and the minor axis is the normal
// crossed with it, scaled by the ratio. With normal (0, 0, 1), major (2, 0, 0) and ratio 0.5 the
// minor axis is (0, 1, 0), so p = pi / 2 gives the centre plus (0, 1, 0).
GcGePoint3d GcDbEllipse::Point_At(double p) const {
  const GcGeVector3d minor = normal_.normal().crossProduct(major_) * ratio_;
  return center_ + major_ * std::cos(p) + minor * std::sin(p);
}
// Closed means a sweep of one full turn within 1e-9, wherever it starts: 1 to 1 + 2 pi is closed.
// Equal start and end parameters are not.
bool GcDbEllipse::isClosed() const { return std::fabs(end_ - start_ - 2 * kPi) < 1e-9; }

const GcDbFieldTable& GcDbPoint::fieldTable() const {
  static const GcDbFieldTable t =
      With_Entity({{L"AcDbPoint", {Make(10, &GcDbPoint::position_), Make(39, &GcDbPoint::thickness_),
                                   Make(210, &GcDbPoint::normal_), Make(50, &GcDbPoint::angle_)}}});
  return t;
}
Gcad::ErrorStatus GcDbPoint::getGeomExtents(GcDbExtents& e) const {
  // A box of no size; the thickness does not count.
  e = GcDbExtents(position_, position_);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbPoint::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  position_ = m * position_;
  return Gcad::eOk;
}

const GcDbFieldTable& GcDbSolid::fieldTable() const {
  static const GcDbFieldTable t = [] {
    GcDbFieldTable own = {{L"AcDbTrace", {}}};
    // Corner i has the codes 10 + i, 20 + i and 30 + i, so corner 2 is 12, 22, 32. The index is
    // captured by value because the functions run long after the loop has ended.
    for (int i = 0; i < 4; ++i)
      own[0].fields.push_back(List({10 + i, 20 + i, 30 + i},
                                   [i](GcDbObject* o, const GcDbGroupList& g) {
                                     auto& p = static_cast<GcDbSolid*>(o)->corner_[i];
                                     // The tens of the code choose the coordinate: for corner 3,
                                     // 13 is x, 23 is y and 33 is z. The order in which the groups
                                     // come does not matter.
                                     for (const auto& x : g) (x.code < 20 ? p.x : x.code < 30 ? p.y : p.z) = x.asReal();
                                   },
                                   [i](const GcDbObject* o, GcDbGroups& out) {
                                     const auto& p = static_cast<const GcDbSolid*>(o)->corner_[i];
                                     out.push_back(GcDbGroup::Real(10 + i, p.x));
                                     out.push_back(GcDbGroup::Real(20 + i, p.y));
                                     out.push_back(GcDbGroup::Real(30 + i, p.z));
                                   }));
    own[0].fields.push_back(Make(39, &GcDbSolid::thickness_));
    own[0].fields.push_back(Make(210, &GcDbSolid::normal_));
    return With_Entity(own);
  }();
  return t;
}
Gcad::ErrorStatus GcDbSolid::getPointAt(Gc::UInt16 i, GcGePoint3d& p) const {
  // The index is unsigned, so the upper bound is the only one to check.
  if (i > 3) return Gcad::eInvalidIndex;
  p = corner_[i];
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbSolid::setPointAt(Gc::UInt16 i, const GcGePoint3d& p) {
  if (i > 3) return Gcad::eInvalidIndex;
  assertWriteEnabled();
  corner_[i] = p;
  return Gcad::eOk;
}

// ---- texts

namespace {
// The fields of the first AcDbText section, shared by texts, attribute definitions and attributes.
// The local struct is never created: its using-declarations only give this free function access to
// protected members of GcDbText, and the member pointers still belong to GcDbText. A field added
// here therefore appears in all three kinds.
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

GcDbText::GcDbText(const GcGePoint3d& position, const GCHAR* text, GcDbObjectId style, double height, double rotation)
    : text_(text ? text : L""), position_(position), height_(height), rotation_deg_(rotation / kDeg) {
  // The style is kept by name. An id that leads to no text style leaves style_ at its default and
  // raises no error.
  if (auto* s = GcDbTextStyleTableRecord::cast(Object_Of(style))) style_ = s->Name();
}

const GcDbFieldTable& GcDbText::fieldTable() const {
  // The AcDbText marker stands twice on purpose, with the vertical alignment alone in the second
  // section as group 73. Attributes use 73 for the field length and carry the alignment as 74 in
  // their own section.
  static const GcDbFieldTable t =
      With_Entity({{L"AcDbText", Text_Main()}, {L"AcDbText", {Make(73, &GcDbText::valign_)}}});
  return t;
}

// What attributes have beyond a text lives in a base of its own, so its fields name the attribute class.
const GcDbFieldTable& GcDbAttributeDefinition::fieldTable() const {
  using D = GcDbAttributeDefinition;
  // Group 280 occurs twice in the attribute section, first for the version and later for the
  // position lock, so the order of these fields matters. The last arguments of Make differ between
  // the two.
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
  // Follows the definition's layout except for group 3: the prompt belongs to the definition
  // alone, and setAttributeFromBlock does not copy it either.
  static const GcDbFieldTable t = With_Entity(
      {{L"AcDbText", Text_Main()},
       {L"AcDbAttribute",
        {Make<A, int>(280, &A::attr_version_, 0.0, 1024), Make<A, std::wstring>(2, &A::tag_),
         Make<A, int>(70, &A::attr_flags_), Make<A, int>(73, &A::field_length_), Make(74, &GcDbAttribute::valign_),
         Make<A, int>(280, &A::lock_position_, 0.0, 1018), Make<A, int>(71, &A::mtext_flag_, 0.0, 1032)}}});
  return t;
}

Gcad::ErrorStatus GcDbText::setTextString(const GCHAR* text) {
  // Null is refused before the write check and leaves the old text; to clear the text, pass an
  // empty string.
  if (text == nullptr) return Gcad::eInvalidInput;
  assertWriteEnabled();
  text_ = text;
  return Gcad::eOk;
}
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
Gcad::ErrorStatus GcDbText::setHorizontalMode(GcDb::TextHorzMode m) {
  // Sets the mode only. The position and the alignment point stay as they are, so a caller
  // changing the mode has to set the matching point as well.
  assertWriteEnabled();
  halign_ = m;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbText::setVerticalMode(GcDb::TextVertMode m) {
  assertWriteEnabled();
  valign_ = m;
  return Gcad::eOk;
}
// Found by name on each call; null when no database can be resolved or no style there has that
// name.
GcDbObjectId GcDbText::textStyle() const {
  GcDbDatabase* db = gcdbResolveDatabase(this);
  return db ? Named(db, db->textStyleTableId(), style_) : GcDbObjectId();
}
Gcad::ErrorStatus GcDbText::setTextStyle(GcDbObjectId id) {
  auto* s = GcDbTextStyleTableRecord::cast(Object_Of(id));
  if (s == nullptr) return Gcad::eWrongObjectType;
  assertWriteEnabled();
  // Only the name the record has now is kept, not its id. The record may be in another database,
  // and textStyle then looks for a style of the same name in this text's own.
  style_ = s->Name();
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbAttributeDefinition::setTag(const GCHAR* tag) {
  if (tag == nullptr) return Gcad::eInvalidInput;
  assertWriteEnabled();
  tag_ = tag;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbAttributeDefinition::setPrompt(const GCHAR* prompt) {
  assertWriteEnabled();
  // Null is taken as an empty prompt, unlike the tag, where it is an error.
  prompt_ = prompt ? prompt : L"";
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbAttribute::setTag(const GCHAR* tag) {
  if (tag == nullptr) return Gcad::eInvalidInput;
  assertWriteEnabled();
  tag_ = tag;
  return Gcad::eOk;
}
// Fills the attribute from its definition in block coordinates and then moves it with m, the
// placing of the reference. The definition's text becomes the attribute's starting value; a caller
// with a value of its own sets it afterwards.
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
  // Clears bit 8 and keeps the other flags: 9 becomes 1.
  attr_flags_ = def->attr_flags_ & ~8;
  // Has to come last, since it changes the geometry copied above; copying afterwards would put the
  // attribute back at the definition's place. Its status is the result of the whole call.
  return transformBy(m);
}

const GcDbFieldTable& GcDbMText::fieldTable() const {
  static const GcDbFieldTable t = With_Entity(
      {{L"AcDbMText",
        {Make(10, &GcDbMText::location_), Make(40, &GcDbMText::height_, 2.5), Make(41, &GcDbMText::width_),
         Make(46, &GcDbMText::defined_height_), Make(71, &GcDbMText::attachment_, 1.0),
         Make(72, &GcDbMText::drawing_direction_, 1.0),
         List({3, 1},
              [](GcDbObject* o, const GcDbGroupList& g) {
                auto* m = static_cast<GcDbMText*>(o);
                // Group 1 holds the end of the text, so it is kept aside and added after the loop,
                // even if a group 3 comes later. Should there be several groups 1, the last one
                // counts.
                std::wstring tail;
                for (const auto& x : g) {
                  if (x.code == 3) m->contents_ += x.text;
                  else tail = x.text;
                }
                m->contents_ += tail;
              },
              [](const GcDbObject* o, GcDbGroups& out) {
                const std::wstring& c = static_cast<const GcDbMText*>(o)->contents_;
                // Pieces of 250 characters in groups 3, the rest in group 1.
                std::size_t at = 0;
                // 600 characters become two groups 3 of 250 and a group 1 of 100. Exactly 250 go
                // into group 1 alone, and an empty text still writes its group 1. The position
                // cannot pass the end, as it moves on only while more than 250 characters are
                // left.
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
  // The direction vector wins over the angle unless it is the plain x axis: (0, 1) gives pi / 2
  // whatever rotation_deg_ holds. The result of atan2 lies between -pi and pi, so an angle set as
  // 3 pi / 2 comes back as -pi / 2.
  if (direction_.x != 1 || direction_.y != 0) return std::atan2(direction_.y, direction_.x);
  return rotation_deg_ * kDeg;
}
Gcad::ErrorStatus GcDbMText::setRotation(double r) {
  assertWriteEnabled();
  rotation_deg_ = r / kDeg;
  // Both forms are set together because rotation() looks at the direction first; setting the angle
  // alone would have no effect on a text with a turned direction.
  direction_ = {std::cos(r), std::sin(r), 0};
  return Gcad::eOk;
}
// As for single-line texts, the id is looked up from the stored name at the time of the call.
GcDbObjectId GcDbMText::textStyle() const {
  GcDbDatabase* db = gcdbResolveDatabase(this);
  return db ? Named(db, db->textStyleTableId(), style_) : GcDbObjectId();
}
Gcad::ErrorStatus GcDbMText::setTextStyle(GcDbObjectId id) {
  auto* s = GcDbTextStyleTableRecord::cast(Object_Of(id));
  if (s == nullptr) return Gcad::eWrongObjectType;
  assertWriteEnabled();
  style_ = s->Name();
  return Gcad::eOk;
}

// ---- polylines

const GcDbFieldTable& GcDbPolyline::fieldTable() const {
  static const GcDbFieldTable t = With_Entity(
      {{L"AcDbPolyline",
        {Count_Of(90, [](const GcDbObject* o) { return static_cast<const GcDbPolyline*>(o)->vertices_.size(); }),
         Make(70, &GcDbPolyline::flags_), Make(43, &GcDbPolyline::const_width_), Make(38, &GcDbPolyline::elevation_),
         GcDbEntity::Thickness_Field(L"AcDbPolyline"),
         List(
             {10, 20, 40, 41, 42, 91},
             [](GcDbObject* o, const GcDbGroupList& g) {
               // The vertices come as one flat run in which group 10 starts the next vertex and
               // the other codes belong to the latest one. 10=0, 20=0, 42=1, 10=5, 20=0 gives (0,
               // 0) with bulge 1 and then (5, 0).
               auto& v = static_cast<GcDbPolyline*>(o)->vertices_;
               for (const auto& x : g) {
                 if (x.code == 10) {
                   v.emplace_back();
                   v.back().point.x = x.asReal();
                 } else if (v.empty()) {
                   // Before the first group 10 there is no vertex to fill, and back() on an empty
                   // vector would be undefined.
                   continue;
                 } else if (x.code == 20) {
                   v.back().point.y = x.asReal();
                 } else if (x.code == 40) {
                   v.back().start_width = x.asReal();
                   // Remembers that the vertex has widths of its own, so they are written again
                   // even when both are zero.
                   v.back().widths = true;
                 } else if (x.code == 41) {
                   v.back().end_width = x.asReal();
                   v.back().widths = true;
                 } else if (x.code == 42) {
                   v.back().bulge = x.asReal();
                 } else if (x.code == 91) {
                   v.back().id = x.asInt();
                 }
               }
             },
             [](const GcDbObject* o, GcDbGroups& out) {
               for (const auto& v : static_cast<const GcDbPolyline*>(o)->vertices_) {
                 out.push_back(GcDbGroup::Real(10, v.point.x));
                 out.push_back(GcDbGroup::Real(20, v.point.y));
                 // A vertex without widths of its own leaves both groups out instead of writing
                 // zeros.
                 if (v.widths) {
                   out.push_back(GcDbGroup::Real(40, v.start_width));
                   out.push_back(GcDbGroup::Real(41, v.end_width));
                 }
                 // Zero is left out: a straight segment needs no bulge group.
                 if (v.bulge != 0) out.push_back(GcDbGroup::Real(42, v.bulge));
                 if (v.id != 0) out.push_back(GcDbGroup::Int(91, v.id));
               }
             }),
         GcDbEntity::Normal_Field(L"AcDbPolyline")}}});
  return t;
}
Gcad::ErrorStatus GcDbPolyline::addVertexAt(unsigned int i, const GcGePoint2d& p, double bulge, double sw, double ew) {
  // An index equal to the size is allowed and adds the vertex at the end; the other methods taking
  // an index need an existing vertex.
  if (i > vertices_.size()) return Gcad::eInvalidIndex;
  assertWriteEnabled();
  Vertex v;
  v.point = p;
  v.bulge = bulge;
  // A negative width means "not given". If either one is given the vertex gets its own widths and
  // the missing one becomes 0: start 2 and end -1 are kept as 2 and 0. With both negative the flag
  // is not set here.
  if (sw >= 0 || ew >= 0) {
    v.widths = true;
    v.start_width = std::max(sw, 0.0);
    v.end_width = std::max(ew, 0.0);
  }
  vertices_.insert(vertices_.begin() + i, v);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbPolyline::removeVertexAt(unsigned int i) {
  if (i >= vertices_.size()) return Gcad::eInvalidIndex;
  assertWriteEnabled();
  // The vertices behind it move down by one, so a caller removing several should work from the
  // last to the first.
  vertices_.erase(vertices_.begin() + i);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbPolyline::getPointAt(unsigned int i, GcGePoint2d& p) const {
  if (i >= vertices_.size()) return Gcad::eInvalidIndex;
  p = vertices_[i].point;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbPolyline::getPointAt(unsigned int i, GcGePoint3d& p) const {
  if (i >= vertices_.size()) return Gcad::eInvalidIndex;
  // The elevation serves as z and the normal is not applied, so the point is in the polyline's own
  // plane coordinates.
  p = {vertices_[i].point.x, vertices_[i].point.y, elevation_};
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbPolyline::getBulgeAt(unsigned int i, double& b) const {
  if (i >= vertices_.size()) return Gcad::eInvalidIndex;
  // The bulge belongs to the segment that starts at this vertex and is the tangent of a quarter of
  // its arc's angle: 0 is straight, 1 a half circle, and the sign gives the side.
  b = vertices_[i].bulge;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbPolyline::setPointAt(unsigned int i, const GcGePoint2d& p) {
  if (i >= vertices_.size()) return Gcad::eInvalidIndex;
  assertWriteEnabled();
  vertices_[i].point = p;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbPolyline::setBulgeAt(unsigned int i, double b) {
  if (i >= vertices_.size()) return Gcad::eInvalidIndex;
  assertWriteEnabled();
  vertices_[i].bulge = b;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbPolyline::getWidthsAt(unsigned int i, double& s, double& e) const {
  if (i >= vertices_.size()) return Gcad::eInvalidIndex;
  // Returns the stored numbers without saying whether the vertex has widths of its own or the
  // constant width is in use.
  s = vertices_[i].start_width;
  e = vertices_[i].end_width;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbPolyline::setWidthsAt(unsigned int i, double s, double e) {
  if (i >= vertices_.size()) return Gcad::eInvalidIndex;
  assertWriteEnabled();
  vertices_[i].start_width = s;
  vertices_[i].end_width = e;
  // Needed for the widths to be written at all; with it even 0 and 0 are saved as the vertex's
  // own.
  vertices_[i].widths = true;
  return Gcad::eOk;
}
void GcDbPolyline::setClosed(bool closed) {
  assertWriteEnabled();
  // Bit 1 marks a closed polyline. The other bits are kept, and no vertex is added or removed.
  flags_ = closed ? (flags_ | 1) : (flags_ & ~1);
}
Gcad::ErrorStatus GcDbPolyline::setConstantWidth(double w) {
  assertWriteEnabled();
  // Widths set at single vertices are left as they are.
  const_width_ = w;
  return Gcad::eOk;
}



const GcDbFieldTable& GcDbVertex::fieldTable() const {
  // The names joined by | let one set of fields serve 2D, 3D, mesh and face vertices, whose
  // records differ in the marker. Sections and vertices without a value for a field use the same
  // member all the same.
  static const GcDbFieldTable t = With_Entity(
      {{L"AcDbVertex", {}},
       {L"AcDb2dVertex|AcDb3dPolylineVertex|AcDbPolyFaceMeshVertex|AcDbPolygonMeshVertex|AcDbFaceRecord",
        {Make(10, &GcDbVertex::position_), Make(40, &GcDbVertex::start_width_), Make(41, &GcDbVertex::end_width_),
         Make(42, &GcDbVertex::bulge_), Make(70, &GcDbVertex::flags_), Make(50, &GcDbVertex::tangent_)}}});
  return t;
}
Gcad::ErrorStatus GcDbVertex::getGeomExtents(GcDbExtents& e) const {
  e = GcDbExtents(position_, position_);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbVertex::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  position_ = m * position_;
  return Gcad::eOk;
}

const GcDbFieldTable& GcDb2dPolyline::fieldTable() const {
  // The vertices are not fields of this record: they are sub-entities, and group 66, written when
  // there are any, announces them. As with the vertices, one section stands for all the markers
  // named.
  static const GcDbFieldTable t = With_Entity(
      {{L"AcDb2dPolyline|AcDb3dPolyline|AcDbPolyFaceMesh|AcDbPolygonMesh",
        {Follow_Flag(), Make(10, &GcDb2dPolyline::elevation_), Make(39, &GcDb2dPolyline::thickness_),
         Make(70, &GcDb2dPolyline::flags_), Make(40, &GcDb2dPolyline::start_width_),
         Make(41, &GcDb2dPolyline::end_width_), Make(71, &GcDb2dPolyline::m_), Make(72, &GcDb2dPolyline::n_),
         Make(73, &GcDb2dPolyline::m_density_), Make(74, &GcDb2dPolyline::n_density_),
         Make(75, &GcDb2dPolyline::curve_type_), Make(210, &GcDb2dPolyline::normal_)}}});
  return t;
}

const GcDbFieldTable& GcDbSpline::fieldTable() const {
  // The counts 72, 73 and 74 are taken from the knots, control points and fit points when writing,
  // so code that changes a list has no counter to update.
  static const GcDbFieldTable t = With_Entity(
      {{L"AcDbSpline",
        {Make(70, &GcDbSpline::flags_), Make(71, &GcDbSpline::degree_, 3.0),
         Count_Of(72, [](const GcDbObject* o) { return static_cast<const GcDbSpline*>(o)->knots_.size(); }),
         Count_Of(73, [](const GcDbObject* o) { return static_cast<const GcDbSpline*>(o)->control_.size(); }),
         Count_Of(74, [](const GcDbObject* o) { return static_cast<const GcDbSpline*>(o)->fit_.size(); }),
         Reals_Of(40, &GcDbSpline::knots_), Reals_Of(41, &GcDbSpline::weights_),
         Points_Of(10, &GcDbSpline::control_), Points_Of(11, &GcDbSpline::fit_)}}});
  return t;
}
Gcad::ErrorStatus GcDbSpline::getControlPointAt(int i, GcGePoint3d& p) const {
  // The index is signed, so a negative one must be caught before the cast, which would make it a
  // huge number.
  if (i < 0 || i >= numControlPoints()) return Gcad::eInvalidIndex;
  p = control_[static_cast<std::size_t>(i)];
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbSpline::getFitPointAt(int i, GcGePoint3d& p) const {
  // The same check against the fit points, of which a spline given by control points may have
  // none.
  if (i < 0 || i >= numFitPoints()) return Gcad::eInvalidIndex;
  p = fit_[static_cast<std::size_t>(i)];
  return Gcad::eOk;
}

const GcDbFieldTable& GcDbHatch::fieldTable() const {
  static const GcDbFieldTable t = With_Entity(
      {{L"AcDbHatch",
        {Make(10, &GcDbHatch::elevation_), Make(210, &GcDbHatch::normal_), Make(2, &GcDbHatch::pattern_),
         Make(70, &GcDbHatch::solid_), Make(71, &GcDbHatch::associative_),
         // The boundary and the seed points are read by the hatch itself (dxfInGroups); their first group marks
         // where they are written.
         List({91}, [](GcDbObject*, const GcDbGroupList&) {},
              [](const GcDbObject* o, GcDbGroups& out) {
                auto* h = static_cast<const GcDbHatch*>(o);
                // file_loops_ forces the boundary out even with an empty loop list; without it an
                // empty list writes nothing, not even a count.
                if (h->file_loops_ || !h->loops_.empty()) Write_Hatch_Boundary(h->loops_, out);
              }),
         List({98}, [](GcDbObject*, const GcDbGroupList&) {},
              [](const GcDbObject* o, GcDbGroups& out) {
                auto* h = static_cast<const GcDbHatch*>(o);
                // The seed points follow the same rule. Two seeds are written as 98=2 and then two
                // pairs of groups 10 and 20.
                if (!h->file_seeds_ && h->seeds_.empty()) return;
                out.push_back(GcDbGroup::Int(98, static_cast<std::int64_t>(h->seeds_.size())));
                for (const auto& p : h->seeds_) {
                  out.push_back(GcDbGroup::Real(10, p.x));
                  out.push_back(GcDbGroup::Real(20, p.y));
                }
              })}}});
  return t;
}

// ---- images

const GcDbFieldTable& GcDbRasterImage::fieldTable() const {
  static const GcDbFieldTable t = With_Entity(
      {{L"AcDbRasterImage|AcDbWipeout",
        {Make(90, &GcDbRasterImage::class_version_), Make(10, &GcDbRasterImage::origin_),
         Make(11, &GcDbRasterImage::u_), Make(12, &GcDbRasterImage::v_), Make(13, &GcDbRasterImage::size_),
         Make(340, &GcDbRasterImage::def_), Make(70, &GcDbRasterImage::display_, 7.0),
         Make(280, &GcDbRasterImage::clipping_), Make(281, &GcDbRasterImage::brightness_, 50.0),
         Make(282, &GcDbRasterImage::contrast_, 50.0), Make(283, &GcDbRasterImage::fade_),
         Make(360, &GcDbRasterImage::def_reactor_), Make(71, &GcDbRasterImage::clip_type_, 1.0),
         List({91, 14, 24},
              [](GcDbObject* o, const GcDbGroupList& g) {
                // The count in group 91 is not used for reading: each group 14 opens a corner and
                // group 24 completes the latest one.
                auto& c = static_cast<GcDbRasterImage*>(o)->clip_;
                for (const auto& x : g) {
                  if (x.code == 14) c.emplace_back(x.asReal(), 0);
                  else if (x.code == 24 && !c.empty()) c.back().y = x.asReal();
                }
              },
              [](const GcDbObject* o, GcDbGroups& out) {
                const auto& c = static_cast<const GcDbRasterImage*>(o)->clip_;
                // The count is written even when it is 0, unlike the hatch's, which may be left
                // out.
                out.push_back(GcDbGroup::Int(91, static_cast<std::int64_t>(c.size())));
                for (const auto& p : c) {
                  out.push_back(GcDbGroup::Real(14, p.x));
                  out.push_back(GcDbGroup::Real(24, p.y));
                }
              }),
         Make(290, &GcDbRasterImage::clip_mode_, 0.0, 1021)}}});
  return t;
}
// The image's section names the AcDbWipeout marker as well, so the table can be shared as it
// stands.
const GcDbFieldTable& GcDbWipeout::fieldTable() const { return GcDbRasterImage::fieldTable(); }

Gcad::ErrorStatus GcDbRasterImage::setImageDefId(GcDbObjectId id) {
  auto* def = GcDbRasterImageDef::cast(Object_Of(id));
  if (def == nullptr) return Gcad::eWrongObjectType;
  assertWriteEnabled();
  def_ = id;
  // The size in pixels is copied now and does not follow later changes of the definition. It must
  // be known before setOrientation, which divides by it. A picture of 640 by 480 gets the clip
  // corners (-0.5, -0.5) and (639.5, 479.5).
  size_ = def->size();
  // The clip boundary defaults to the whole picture, in pixel corners.
  clip_ = {{-0.5, -0.5}, {size_.x - 0.5, size_.y - 0.5}};
  return Gcad::eOk;
}
bool GcDbRasterImage::setOrientation(const GcGePoint3d& origin, const GcGeVector3d& u, const GcGeVector3d& v) {
  // u and v are the edges of the whole picture. Edges without length or parallel to each other
  // span no area and are refused, leaving the old placing.
  if (u.length() == 0 || v.length() == 0 || u.crossProduct(v).length() == 0) return false;
  assertWriteEnabled();
  origin_ = origin;
  // The record keeps one pixel's vectors.
  u_ = u * (1.0 / std::max(size_.x, 1.0));
  // With 640 pixels across, an edge u 64 long is kept as 0.1 per pixel. The lower limit of 1
  // prevents a division by zero when the size is not known.
  v_ = v * (1.0 / std::max(size_.y, 1.0));
  return true;
}
void GcDbRasterImage::getOrientation(GcGePoint3d& origin, GcGeVector3d& u, GcGeVector3d& v) const {
  origin = origin_;
  // The reverse of setOrientation: 0.1 per pixel times 640 gives the edge of 64 again. The vectors
  // returned are thus whole edges, not the stored ones.
  u = u_ * size_.x;
  v = v_ * size_.y;
}
void GcDbRasterImage::setDisplayOpt(ImageDisplayOpt option, bool on) {
  assertWriteEnabled();
  // Only the bits of this option change, so several options can be switched one after another.
  display_ = on ? (display_ | option) : (display_ & ~option);
}
Gcad::ErrorStatus GcDbRasterImage::getGeomExtents(GcDbExtents& e) const {
  GcGePoint3d o;
  GcGeVector3d u, v;
  getOrientation(o, u, v);
  // All four corners are added because a turned or skewed picture may reach furthest at any of
  // them. The clip boundary is not taken into account, so a clipped image reports its full frame.
  e = GcDbExtents();
  e.addPoint(o);
  e.addPoint(o + u);
  e.addPoint(o + v);
  e.addPoint(o + u + v);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbRasterImage::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  origin_ = m * origin_;
  // The edges are directions and go through apply, while the origin is moved as a point. The size
  // in pixels stays, so any scaling ends up in the vectors per pixel.
  u_ = m.apply(u_);
  v_ = m.apply(v_);
  return Gcad::eOk;
}

// ---- dimensions

const GcDbFieldTable& GcDbDimension::fieldTable() const {
  static const GcDbFieldTable t = With_Entity(
      {{L"AcDbDimension",
        {Make(280, &GcDbDimension::version_, 0.0, 1015), Make(2, &GcDbDimension::block_),
         Make(10, &GcDbDimension::def_point_), Make(11, &GcDbDimension::text_mid_), Make(70, &GcDbDimension::type_),
         Make(71, &GcDbDimension::attachment_, 5.0), Make(72, &GcDbDimension::spacing_style_, 1.0),
         Make(41, &GcDbDimension::spacing_, 1.0), Make(42, &GcDbDimension::measurement_),
         Make(1, &GcDbDimension::text_), Make(53, &GcDbDimension::rotation_), Make(210, &GcDbDimension::normal_),
         List({3},
              [](GcDbObject* o, const GcDbGroupList& g) {
                auto* d = static_cast<GcDbDimension*>(o);
                // A record without group 3 leaves the style as it was.
                if (g.empty()) return;
                d->style_ = g.front().text;
                GcDbDatabase* db = gcdbResolveDatabase(o);
                d->style_id_ = db ? Named(db, db->dimStyleTableId(), d->style_) : GcDbObjectId();
              },
              [](const GcDbObject* o, GcDbGroups& out) {
                // Asks Style_Name() for the name, which prefers that of the live record to the
                // stored text.
                out.push_back(GcDbGroup::Text(3, static_cast<const GcDbDimension*>(o)->Style_Name()));
              })}}});
  return t;
}
GcDbObjectId GcDbDimension::dimensionStyle() const {
  // A null, erased or wrong id falls through to the search by name below.
  if (auto* r = GcDbDimStyleTableRecord::cast(Object_Of(style_id_)); r != nullptr && !style_id_.isErased())
    return style_id_;
  GcDbDatabase* db = gcdbResolveDatabase(this);
  return db ? Named(db, db->dimStyleTableId(), style_) : GcDbObjectId();
}
Gcad::ErrorStatus GcDbDimension::setDimensionStyle(GcDbObjectId style) {
  auto* r = GcDbDimStyleTableRecord::cast(Object_Of(style));
  if (r == nullptr) return Gcad::eWrongObjectType;
  assertWriteEnabled();
  // Id and name are set together: the id follows a rename, and the name still finds the style when
  // the id no longer leads anywhere.
  style_id_ = style;
  style_ = r->Name();
  return Gcad::eOk;
}
std::wstring GcDbDimension::Style_Name() const {
  if (auto* r = GcDbDimStyleTableRecord::cast(Object_Of(style_id_)); r != nullptr && !style_id_.isErased())
    return r->Name();
  return style_;
}
void GcDbDimension::Resolve_Style(GcDbDatabase* db) {
  // Has to run before the id is replaced, as it reads the present name through the old id.
  style_ = Style_Name();
  style_id_ = db ? Named(db, db->dimStyleTableId(), style_) : GcDbObjectId();
}
GcDbObjectId GcDbDimension::dimBlockId() const {
  GcDbDatabase* db = gcdbResolveDatabase(this);
  // Null when the named block is not in the database; the callers that need the picture must be
  // ready for that.
  return db ? Named(db, db->blockTableId(), block_) : GcDbObjectId();
}
Gcad::ErrorStatus GcDbDimension::setDimensionText(const GCHAR* text) {
  assertWriteEnabled();
  text_ = text ? text : L"";
  return Gcad::eOk;
}

// ---- block references

const GcDbFieldTable& GcDbBlockReference::fieldTable() const {
  // One table serves single and multiple inserts: with 1 column and 1 row as defaults, a plain
  // reference is an array of one. Attributes are sub-entities announced by group 66.
  static const GcDbFieldTable t = With_Entity(
      {{L"AcDbBlockReference|AcDbMInsertBlock",
        {Follow_Flag(), Make(2, &GcDbBlockReference::block_), Make(10, &GcDbBlockReference::position_),
         Make(41, &GcDbBlockReference::sx_, 1.0), Make(42, &GcDbBlockReference::sy_, 1.0),
         Make(43, &GcDbBlockReference::sz_, 1.0), Make(50, &GcDbBlockReference::rotation_deg_),
         Make(70, &GcDbBlockReference::columns_, 1.0), Make(71, &GcDbBlockReference::rows_, 1.0),
         Make(44, &GcDbBlockReference::column_spacing_), Make(45, &GcDbBlockReference::row_spacing_),
         Make(210, &GcDbBlockReference::normal_)}}});
  return t;
}
const GcDbFieldTable& GcDbMInsertBlock::fieldTable() const { return GcDbBlockReference::fieldTable(); }

GcDbBlockReference::GcDbBlockReference(const GcGePoint3d& position, GcDbObjectId btr) : position_(position) {
  // Only the record's name is kept. An id that is no block record leaves block_ at its default,
  // and the constructor has no way to report it.
  if (auto* r = GcDbBlockTableRecord::cast(Object_Of(btr))) block_ = r->Name();
  // Before it is added anywhere, the reference finds its block in the database of the record it was made for.
  if (!btr.isNull()) Set_Source_Database(btr.database());
}
// Resolved from the name on each call, so the answer depends on the database the reference belongs
// to and is null if that has no such block.
GcDbObjectId GcDbBlockReference::blockTableRecord() const {
  GcDbDatabase* db = gcdbResolveDatabase(this);
  return db ? Named(db, db->blockTableId(), block_) : GcDbObjectId();
}
Gcad::ErrorStatus GcDbBlockReference::setBlockTableRecord(GcDbObjectId id) {
  auto* r = GcDbBlockTableRecord::cast(Object_Of(id));
  if (r == nullptr) return Gcad::eWrongObjectType;
  assertWriteEnabled();
  // The position, scale and attributes stay as they were for the former block; a caller changing
  // blocks has to see to the attributes itself.
  block_ = r->Name();
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbBlockReference::setScaleFactors(const GcGeVector3d& s) {
  // A factor of 0 would flatten the block into a plane and leave a placing that cannot be
  // inverted. Negative factors are accepted and mirror the block.
  if (s.x == 0 || s.y == 0 || s.z == 0) return Gcad::eInvalidInput;
  assertWriteEnabled();
  sx_ = s.x;
  sy_ = s.y;
  sz_ = s.z;
  return Gcad::eOk;
}
double GcDbBlockReference::rotation() const { return rotation_deg_ * kDeg; }
Gcad::ErrorStatus GcDbBlockReference::setRotation(double r) {
  assertWriteEnabled();
  rotation_deg_ = r / kDeg;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbBlockReference::appendAttribute(GcDbObjectId& id, GcDbAttribute* attribute) {
  // A null attribute takes this way too, so the lines below can rely on the pointer.
  if (attribute == nullptr || database() != nullptr) return Append_Sub(id, attribute);
  // A reference in no database holds its attributes until it is added to one; they have no id before.
  if (attribute->database() != nullptr) return Gcad::eAlreadyInDb;
  id = GcDbObjectId();
  // From here on the reference owns the attribute, and the caller must not delete it. The null id
  // returned with eOk shows that it is held and not yet stored in a database.
  held_attributes_.emplace_back(attribute);
  return Gcad::eOk;
}

void GcDbBlockReference::Add_Held_Attributes() {
  // The list is moved out first, so the member is already empty while Append_Sub runs and no
  // attribute can be added twice.
  std::vector<std::unique_ptr<GcDbAttribute>> held = std::move(held_attributes_);
  held_attributes_.clear();
  for (auto& attribute : held) {
    GcDbObjectId id;
    // A refused attribute is still owned by its unique_ptr and is deleted with the local list; the
    // others are still tried.
    if (Append_Sub(id, attribute.get()) != Gcad::eOk) continue;
    // Once appended, the attribute must no longer be deleted here: release gives up the ownership,
    // and close ends the access that appending left open. Doing this before the check would leak a
    // refused one.
    attribute.release()->close();
  }
}
GcDbObjectId GcDbBlockReference::Dynamic_Block_Record() const {
  const GcDbObjectId own = blockTableRecord();
  auto* r = GcDbBlockTableRecord::cast(Object_Of(own));
  if (r == nullptr) return own;
  const GcDbObjectId def = r->Dynamic_Definition();
  // Falls back to the reference's own block when the record names no definition or the definition
  // can no longer be reached. The result is therefore null only when the own block cannot be
  // found.
  return def.isNull() || Object_Of(def) == nullptr ? own : def;
}
// True only when a definition other than the reference's own block was found, so a lost definition
// makes the reference count as an ordinary one.
bool GcDbBlockReference::Is_Dynamic() const { return Dynamic_Block_Record() != blockTableRecord(); }

// Follows the chain from the extension dictionary through ACAD_FILTER and SPATIAL to the filter.
// If any link is missing it returns false and leaves both outputs untouched. True means that a
// clip exists, not that it is in use: the caller has to look at enabled as well.
bool GcDbBlockReference::Spatial_Clip(std::vector<GcGePoint2d>& boundary, bool& enabled) const {
  auto* xdict = GcDbDictionary::cast(Object_Of(extensionDictionary()));
  GcDbObjectId filterDict, spatial;
  if (xdict == nullptr || xdict->getAt(L"ACAD_FILTER", filterDict) != Gcad::eOk) return false;
  auto* fd = GcDbDictionary::cast(Object_Of(filterDict));
  if (fd == nullptr || fd->getAt(L"SPATIAL", spatial) != Gcad::eOk) return false;
  auto* f = GcDbSpatialFilter::cast(Object_Of(spatial));
  if (f == nullptr) return false;
  boundary = f->Boundary();
  enabled = f->isEnabled();
  return true;
}



// ---- viewports, blocks, filters

const GcDbFieldTable& GcDbViewport::fieldTable() const {
  static const GcDbFieldTable t = With_Entity(
      {{L"AcDbViewport",
        {Make(10, &GcDbViewport::center_), Make(40, &GcDbViewport::width_), Make(41, &GcDbViewport::height_),
         Make(68, &GcDbViewport::status_, 1.0), Make(69, &GcDbViewport::number_, 2.0),
         Make(12, &GcDbViewport::view_center_), Make(16, &GcDbViewport::view_dir_),
         Make(17, &GcDbViewport::view_target_), Make(45, &GcDbViewport::view_height_, 1.0),
         Make(51, &GcDbViewport::twist_), Make(90, &GcDbViewport::flags_), Make(340, &GcDbViewport::clip_entity_),
         List({331},
              [](GcDbObject* o, const GcDbGroupList& g) {
                auto* vp = static_cast<GcDbViewport*>(o);
                // Frozen layers are stored as handles, which mean something only within a
                // database; without one the list stays as it was. Handles that cannot be parsed,
                // and handle 0, are skipped.
                GcDbDatabase* db = gcdbResolveDatabase(o);
                std::uint64_t h = 0;
                for (const auto& x : g)
                  if (db && gcdbParseHandle(x.text, h) && h) vp->frozen_.push_back(db->Id_Of_Handle(h));
              },
              [](const GcDbObject* o, GcDbGroups& out) {
                for (const auto& id : static_cast<const GcDbViewport*>(o)->frozen_)
                  out.push_back(GcDbGroup::Handle(331, id.handle()));
              })}}});
  return t;
}
void GcDbViewport::setNonRectClipOn() {
  assertWriteEnabled();
  // The flag and the clip entity are kept apart: switching the clip on or off does not touch
  // clip_entity_, and setting the entity does not switch the clip on.
  flags_ |= 65536;
}
void GcDbViewport::setNonRectClipOff() {
  assertWriteEnabled();
  flags_ &= ~65536;
}
Gcad::ErrorStatus GcDbViewport::setNonRectClipEntityId(GcDbObjectId id) {
  // A null id is allowed and takes the clip entity away; any other id must lead to an entity.
  if (!id.isNull() && GcDbEntity::cast(Object_Of(id)) == nullptr) return Gcad::eNotAnEntity;
  assertWriteEnabled();
  clip_entity_ = id;
  return Gcad::eOk;
}
bool GcDbViewport::isLayerFrozenInViewport(GcDbObjectId layer) const {
  // A plain search through the list; a null or unknown id is simply not frozen.
  return std::find(frozen_.begin(), frozen_.end(), layer) != frozen_.end();
}
Gcad::ErrorStatus GcDbViewport::freezeLayersInViewport(const GcDbObjectIdArray& layers) {
  // All ids are checked before the first one is added, so one wrong id in the array means that no
  // layer is frozen.
  for (const auto& id : layers)
    if (GcDbLayerTableRecord::cast(Object_Of(id)) == nullptr) return Gcad::eWrongObjectType;
  assertWriteEnabled();
  // The test sees the ids added just before, so a layer given twice is stored once.
  for (const auto& id : layers)
    if (!isLayerFrozenInViewport(id)) frozen_.push_back(id);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbViewport::thawLayersInViewport(const GcDbObjectIdArray& layers) {
  assertWriteEnabled();
  // Layers that are not frozen are passed over without an error. The ids are not checked for being
  // layers, so one whose record is gone can still be taken out.
  for (const auto& id : layers) frozen_.erase(std::remove(frozen_.begin(), frozen_.end(), id), frozen_.end());
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbViewport::thawAllLayersInViewport() {
  assertWriteEnabled();
  frozen_.clear();
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbViewport::getGeomExtents(GcDbExtents& e) const {
  // The frame on the paper, half the size to either side of the centre: centre (10, 5), width 8
  // and height 4 give (6, 3) to (14, 7). The view shown inside plays no part.
  e = GcDbExtents(center_ - GcGeVector3d(width_ / 2, height_ / 2, 0), center_ + GcGeVector3d(width_ / 2, height_ / 2, 0));
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbViewport::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  center_ = m * center_;
  // Only the scale reaches the sides, so a rotation moves the centre but leaves the frame upright.
  // View centre, target and view height are not changed.
  width_ *= m.scale();
  height_ *= m.scale();
  return Gcad::eOk;
}

const GcDbFieldTable& GcDbBlockBegin::fieldTable() const {
  // Groups 2 and 3 both carry a name and have a member each, so code renaming a block has to set
  // the two.
  static const GcDbFieldTable t = With_Entity(
      {{L"AcDbBlockBegin",
        {Make(2, &GcDbBlockBegin::name), Make(70, &GcDbBlockBegin::flags), Make(10, &GcDbBlockBegin::base),
         Make(3, &GcDbBlockBegin::name3), Make(1, &GcDbBlockBegin::xref_path), Make(4, &GcDbBlockBegin::description)}}});
  return t;
}

const GcDbFieldTable& GcDbSpatialFilter::fieldTable() const {
  // A filter is a plain object and not an entity, so the table is built without With_Entity. The
  // empty AcDbFilter section keeps its marker in front of the filter's own section.
  static const GcDbFieldTable t = {
      {L"AcDbFilter", {}},
      {L"AcDbSpatialFilter",
       {List({70, 10, 20},
             [](GcDbObject* o, const GcDbGroupList& g) {
               auto& p = static_cast<GcDbSpatialFilter*>(o)->points_;
               // The count in group 70 is skipped, and each group 10 opens a new point that group
               // 20 completes.
               for (const auto& x : g) {
                 if (x.code == 10) p.emplace_back(x.asReal(), 0);
                 else if (x.code == 20 && !p.empty()) p.back().y = x.asReal();
               }
             },
             [](const GcDbObject* o, GcDbGroups& out) {
               const auto& p = static_cast<const GcDbSpatialFilter*>(o)->points_;
               // Taken from the list, so it agrees with the pairs written after it.
               out.push_back(GcDbGroup::Int(70, static_cast<std::int64_t>(p.size())));
               for (const auto& q : p) {
                 out.push_back(GcDbGroup::Real(10, q.x));
                 out.push_back(GcDbGroup::Real(20, q.y));
               }
             }),
        Make(210, &GcDbSpatialFilter::normal_), Make(11, &GcDbSpatialFilter::origin_),
        Make(71, &GcDbSpatialFilter::enabled_, 1.0)}}};
  return t;
}
Gcad::ErrorStatus GcDbSpatialFilter::Set_Boundary(std::vector<GcGePoint2d> points, bool enabled) {
  assertWriteEnabled();
  // Replaces the whole boundary rather than adding to it; the normal and the origin stay. The
  // number of points is not checked, and an empty list is accepted.
  points_ = std::move(points);
  enabled_ = enabled ? 1 : 0;
  return Gcad::eOk;
}
