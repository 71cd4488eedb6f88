// The curves LINE, CIRCLE, ARC, ELLIPSE and SPLINE, and POINT: fields, parameters, extents, transforms, drawing.
#include <algorithm>
#include <cmath>
#include <vector>

#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_entity_fields.h"
#include "gcad/db/gcdb_entity_geometry.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/ge/gcge_curves.h"
#include "gcad/gi/gcgi.h"

using namespace gcdb_field;
using namespace gcdb_geometry;
using gcge::kPi;
using gcge::kTwoPi;

// Gives each curve type its saved fields and the geometry behind extents, transforms, parameters
// and drawing. The common curve class builds end points and length from the parameter queries of
// the derived types, so those queries must agree on where the parameter starts and what it
// measures. A line's parameter is a distance, while a circle's, arc's and ellipse's is an angle in
// radians. Circles and arcs keep their centre in the coordinates of their own plane and go through
// World_Center, while lines, ellipses, splines and points are stored in world coordinates. Splines
// go through Nurbs for parameters and through Polyline_Approximation for extents, exploding and
// drawing.
GCDB_DEFINE_MEMBERS(GcDbCurve, GcDbEntity, L"")
GCDB_DEFINE_MEMBERS(GcDbLine, GcDbCurve, L"LINE")
GCDB_DEFINE_MEMBERS(GcDbCircle, GcDbCurve, L"CIRCLE")
GCDB_DEFINE_MEMBERS(GcDbArc, GcDbCircle, L"ARC")
GCDB_DEFINE_MEMBERS(GcDbEllipse, GcDbCurve, L"ELLIPSE")
GCDB_DEFINE_MEMBERS(GcDbSpline, GcDbCurve, L"SPLINE")
GCDB_DEFINE_MEMBERS(GcDbPoint, GcDbEntity, L"POINT")

namespace {

// Both lambdas capture the code and the member pointer by value, because the field is kept in a
// static table and outlives this call. With code 10 the groups are 10, 20 and 30; with code 11
// they are 11, 21 and 31.
GcDbField Points_Of(int code, std::vector<GcGePoint3d> GcDbSpline::*member) {
  return List(
      {code, code + 10, code + 20},
      [member, code](GcDbObject* o, const GcDbGroupList& g) {
        auto& v = static_cast<GcDbSpline*>(o)->*member;
        for (const auto& x : g) {
          // The X group opens a new point with Y and Z at zero, and the groups after it fill in
          // that last point. A point without a Z group therefore stays at Z 0, and a Y or Z that
          // comes before the first X is passed over.
          if (x.code == code)
            v.emplace_back(x.asReal(), 0, 0);
          else if (!v.empty() && x.code == code + 10)
            v.back().y = x.asReal();
          else if (!v.empty() && x.code == code + 20)
            v.back().z = x.asReal();
        }
      },
      [member, code](const GcDbObject* o, GcDbGroups& out) {
        // The groups go out point by point, X before Y and Z, which is the order the reader above
        // relies on to tell where a point begins.
        for (const auto& p : static_cast<const GcDbSpline*>(o)->*member) {
          out.push_back(GcDbGroup::Real(code, p.x));
          out.push_back(GcDbGroup::Real(code + 10, p.y));
          out.push_back(GcDbGroup::Real(code + 20, p.z));
        }
      });
}

GcDbField Reals_Of(int code, std::vector<double> GcDbSpline::*member) {
  return List(
      {code},
      [member](GcDbObject* o, const GcDbGroupList& g) {
        for (const auto& x : g) (static_cast<GcDbSpline*>(o)->*member).push_back(x.asReal());
      },
      [member, code](const GcDbObject* o, GcDbGroups& out) {
        for (double v : static_cast<const GcDbSpline*>(o)->*member) out.push_back(GcDbGroup::Real(code, v));
      });
}

}  // namespace

// ---- curve

Gcad::ErrorStatus GcDbCurve::getStartPoint(GcGePoint3d& p) const {
  // Works for a derived curve through its own getStartParam and getPointAtParam. If the parameter
  // cannot be had, its error is returned and p is left as it was.
  double t = 0;
  const Gcad::ErrorStatus es = getStartParam(t);
  return es != Gcad::eOk ? es : getPointAtParam(t, p);
}
Gcad::ErrorStatus GcDbCurve::getEndPoint(GcGePoint3d& p) const {
  double t = 0;
  const Gcad::ErrorStatus es = getEndParam(t);
  return es != Gcad::eOk ? es : getPointAtParam(t, p);
}
// The distance at the end parameter is the whole length because getDistAtParam measures from the
// curve's start. An arc of radius 2 with a sweep of 90 degrees gives 2 * pi / 2 = pi.
Gcad::ErrorStatus GcDbCurve::Length(double& length) const {
  double t = 0;
  const Gcad::ErrorStatus es = getEndParam(t);
  return es != Gcad::eOk ? es : getDistAtParam(t, length);
}

// ---- line

const GcDbFieldTable& GcDbLine::fieldTable() const {
  static const GcDbFieldTable t = With_Entity({{L"AcDbLine",
                                                {GcDbEntity::Thickness_Field(L"AcDbLine"), Make(10, &GcDbLine::start_),
                                                 Make(11, &GcDbLine::end_), GcDbEntity::Normal_Field(L"AcDbLine")}}});
  return t;
}

Gcad::ErrorStatus GcDbLine::getGeomExtents(GcDbExtents& e) const {
  e = GcDbExtents(start_, end_);
  return Gcad::eOk;
}
// Both ends are world points, so they take the matrix directly. The normal is read and written
// through the entity's accessors, not through a member of the line.
Gcad::ErrorStatus GcDbLine::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  start_ = m * start_;
  end_ = m * end_;
  Set_Rare_Normal(Moved_Normal(m, normal()));
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbLine::getStartParam(double& t) const {
  t = 0;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbLine::getEndParam(double& t) const {
  t = start_.distanceTo(end_);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbLine::getPointAtParam(double t, GcGePoint3d& p) const {
  const double l = start_.distanceTo(end_);
  // The small tolerance admits an end parameter that rounding has pushed just outside the line.
  if (t < -1e-10 || t > l + 1e-10) return Gcad::eInvalidInput;
  // The parameter is a distance, so it is turned into a fraction of the length: on a line from
  // (0,0,0) to (10,0,0), t = 4 gives (4,0,0). A line of no length returns its start, as the
  // division would otherwise be by zero.
  p = l == 0 ? start_ : start_ + (end_ - start_) * (t / l);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbLine::getDistAtParam(double t, double& d) const {
  d = t;
  return Gcad::eOk;
}
bool GcDbLine::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  const GcGePoint3d pts[2] = {start_, end_};
  return wd->geometry().polyline(2, pts);
}

// ---- circle and arc

const GcDbFieldTable& GcDbCircle::fieldTable() const {
  static const GcDbFieldTable t = With_Entity({{L"AcDbCircle",
                                                {Make(39, &GcDbCircle::thickness_), Make(10, &GcDbCircle::center_),
                                                 Make(40, &GcDbCircle::radius_), Make(210, &GcDbCircle::normal_)}}});
  return t;
}

// Angles come in as radians and are kept in degrees, the unit in which groups 50 and 51 are saved.
// startAngle and endAngle turn them back.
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
    // Takes a copy of the circle's table, so adding the arc's part leaves the circle's own table
    // alone. The temporary circle is there because fieldTable needs an object, and the qualified
    // name picks the circle's version.
    GcDbFieldTable c = GcDbCircle().GcDbCircle::fieldTable();
    c.push_back({L"AcDbArc", {Make(50, &GcDbArc::start_deg_), Make(51, &GcDbArc::end_deg_)}});
    return c;
  }();
  return t;
}

// Depends on normal_, as center_ is measured in the plane that the normal defines. Code that
// changes the normal must read the world centre first and compute center_ anew afterwards.
GcGePoint3d GcDbCircle::World_Center() const { return To_World(normal_) * center_; }

Gcad::ErrorStatus GcDbCircle::getGeomExtents(GcDbExtents& e) const {
  GcGeVector3d x, y;
  Plane_Axes(normal_, x, y);
  e = GcDbExtents();
  // A circle is an elliptic arc with two axes of equal length over a full turn, which also gives
  // the box of a circle in a tilted plane.
  gcge::Add_Elliptic_Arc(e, World_Center(), x * radius_, y * radius_, 0, kTwoPi);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbCircle::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  GcGeVector3d x, y;
  Plane_Axes(normal_, x, y);
  // The world centre is taken before normal_ changes, since the old normal is needed to interpret
  // center_.
  const GcGePoint3d c = m * World_Center();
  // The radius grows by the stretch of the plane's x axis: a uniform scale of 2 turns radius 3
  // into 6.
  radius_ *= m.apply(x).length();
  normal_ = Moved_Normal(m, normal_);
  // A circle has no turning sense: a mirrored one keeps facing up.
  if (Is_Minus_Z(normal_)) normal_ = GcGeVector3d::kZAxis;
  // Must come after the last change to normal_, so that the centre is stored in the plane finally
  // chosen.
  center_ = To_Plane(normal_) * c;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbCircle::getStartParam(double& t) const {
  t = 0;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbCircle::getEndParam(double& t) const {
  t = kTwoPi;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbCircle::getPointAtParam(double t, GcGePoint3d& p) const {
  GcGeVector3d x, y;
  Plane_Axes(normal_, x, y);
  // The angle runs from the plane's x axis towards its y axis, and t is not limited to one turn.
  p = World_Center() + x * (radius_ * std::cos(t)) + y * (radius_ * std::sin(t));
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbCircle::getDistAtParam(double t, double& d) const {
  d = radius_ * t;
  return Gcad::eOk;
}
bool GcDbCircle::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  return wd->geometry().circle(World_Center(), radius_, normal_.normal());
}

Gcad::ErrorStatus GcDbArc::getGeomExtents(GcDbExtents& e) const {
  GcGeVector3d x, y;
  Plane_Axes(normal_, x, y);
  e = GcDbExtents();
  gcge::Add_Elliptic_Arc(e, World_Center(), x * radius_, y * radius_, startAngle(),
                         gcge::Sweep(startAngle(), endAngle()));
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbArc::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  // The end points are worked out while the radius, normal and angles are still the old ones. The
  // new angles are then measured from the moved points, which takes in rotation and mirroring
  // alike.
  GcGePoint3d s, e;
  (void)getStartPoint(s);
  (void)getEndPoint(e);
  GcGeVector3d x, y;
  Plane_Axes(normal_, x, y);
  const GcGePoint3d c = m * World_Center();
  s = m * s;
  e = m * e;
  radius_ *= m.apply(x).length();
  normal_ = Moved_Normal(m, normal_);
  if (Is_Minus_Z(normal_)) {
    // Mirrored: the same arc runs counter-clockwise about +Z from the other end.
    normal_ = GcGeVector3d::kZAxis;
    // For example, mirroring x to -x takes a unit arc from 0 to 90 degrees to points at 180 and
    // 90. Swapped, they give an arc from 90 to 180 degrees, still counter-clockwise.
    std::swap(s, e);
  }
  const GcGeMatrix3d toPlane = To_Plane(normal_);
  center_ = toPlane * c;
  // Differences from the moved centre are used, so only directions matter and the translation
  // drops out. Both points and the centre are in world coordinates here, before being turned into
  // the plane.
  const GcGeVector3d ds = toPlane.apply(s - c), de = toPlane.apply(e - c);
  start_deg_ = gcge::Normalize_Angle(std::atan2(ds.y, ds.x)) / kDeg;
  end_deg_ = gcge::Normalize_Angle(std::atan2(de.y, de.x)) / kDeg;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbArc::getStartParam(double& t) const {
  t = startAngle();
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbArc::getEndParam(double& t) const {
  // The end is the start plus the sweep rather than endAngle(), so that t - startAngle() is the
  // angle travelled and getDistAtParam yields the arc's length there.
  t = startAngle() + gcge::Sweep(startAngle(), endAngle());
  return Gcad::eOk;
}
// An arc's parameter is the same plane angle as a circle's. Angles outside the arc are not refused
// and give points on the full circle.
Gcad::ErrorStatus GcDbArc::getPointAtParam(double t, GcGePoint3d& p) const { return GcDbCircle::getPointAtParam(t, p); }
Gcad::ErrorStatus GcDbArc::getDistAtParam(double t, double& d) const {
  d = radius_ * (t - startAngle());
  return Gcad::eOk;
}
bool GcDbArc::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  GcGeVector3d x, y;
  Plane_Axes(normal_, x, y);
  const double a = startAngle();
  // The reference vector points from the centre to the arc's start, and the sweep is counted from
  // it.
  return wd->geometry().circularArc(World_Center(), radius_, normal_.normal(), x * std::cos(a) + y * std::sin(a),
                                    gcge::Sweep(a, endAngle()));
}

// ---- ellipse (world coordinates)

const GcDbFieldTable& GcDbEllipse::fieldTable() const {
  static const GcDbFieldTable t = With_Entity(
      {{L"AcDbEllipse",
        {Make(10, &GcDbEllipse::center_), Make(11, &GcDbEllipse::major_), Make(210, &GcDbEllipse::normal_),
         Make(40, &GcDbEllipse::ratio_, 1.0), Make(41, &GcDbEllipse::start_), Make(42, &GcDbEllipse::end_, 2 * kPi)}}});
  return t;
}
// The minor axis is not stored but derived from the normal, the major axis and the ratio: normal
// +Z, major (4,0,0) and ratio 0.5 give minor (0,2,0). The normal is brought to unit length first,
// so its own length cannot scale the minor axis. The parameter is the angle in this formula, not
// the direction seen from the centre, unless the ratio is 1.
GcGePoint3d GcDbEllipse::Point_At(double p) const {
  const GcGeVector3d minor = normal_.normal().crossProduct(major_) * ratio_;
  return center_ + major_ * std::cos(p) + minor * std::sin(p);
}
bool GcDbEllipse::isClosed() const { return std::fabs(end_ - start_ - 2 * kPi) < 1e-9; }

namespace {
// A difference above zero and up to one turn is used as it stands, so 0 to 2 pi stays a full
// ellipse; the tiny margin lets a rounded full turn through. Other pairs, such as an end below the
// start, are left to gcge::Sweep.
double Ellipse_Sweep(double a, double b) {
  const double s = b - a;
  return (s > 0 && s <= kTwoPi + 1e-12) ? s : gcge::Sweep(a, b);
}
}  // namespace

Gcad::ErrorStatus GcDbEllipse::getGeomExtents(GcDbExtents& e) const {
  const GcGeVector3d minor = normal_.normal().crossProduct(major_) * ratio_;
  e = GcDbExtents();
  gcge::Add_Elliptic_Arc(e, center_, major_, minor, start_, Ellipse_Sweep(start_, end_));
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbEllipse::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  // The minor axis must be derived and moved before major_ and normal_ are overwritten, as it is
  // computed from both.
  const GcGeVector3d minor = m.apply(normal_.normal().crossProduct(major_) * ratio_);
  center_ = m * center_;
  major_ = m.apply(major_);
  // The ratio is taken again from the moved axes: major 4 and minor 2, stretched by 2 along the
  // major axis, become 8 and 2, so 0.5 turns into 0.25. A major axis of no length keeps the old
  // ratio instead of dividing by zero.
  ratio_ = major_.length() > 0 ? minor.length() / major_.length() : ratio_;
  normal_ = major_.crossProduct(minor).normal();
  if (Is_Minus_Z(normal_)) {
    // Facing up again runs the parameter the other way.
    normal_ = GcGeVector3d::kZAxis;
    // Turning the normal over reverses the derived minor axis, so the point once at p is now at
    // -p. A range from 0 to pi/2 becomes -pi/2 to 0; both old values are saved first, as each new
    // one needs the other.
    const double s = start_, t = end_;
    start_ = -t;
    end_ = -s;
  }
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbEllipse::getStartParam(double& t) const {
  t = start_;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbEllipse::getEndParam(double& t) const {
  t = start_ + Ellipse_Sweep(start_, end_);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbEllipse::getPointAtParam(double t, GcGePoint3d& p) const {
  p = Point_At(t);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbEllipse::getDistAtParam(double t, double& d) const {
  // Measured from start_, so that Length gets the whole curve when it passes the end parameter.
  d = gcge::Elliptic_Arc_Length(major_, normal_.normal().crossProduct(major_) * ratio_, start_, t);
  return Gcad::eOk;
}
bool GcDbEllipse::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  const GcGeVector3d minor = normal_.normal().crossProduct(major_) * ratio_;
  const double sweep = Ellipse_Sweep(start_, end_);
  Draw_Points(wd,
              gcge::Sample_Elliptic_Arc(center_, major_, minor, start_, sweep, Segments_For(major_.length(), sweep)));
  return true;
}

// ---- spline

const GcDbFieldTable& GcDbSpline::fieldTable() const {
  // The counts under 72, 73 and 74 are taken from the vectors and have no members of their own, so
  // code that changes knots, control points or fit points has no count to keep in step.
  static const GcDbFieldTable t = With_Entity(
      {{L"AcDbSpline",
        {Make(70, &GcDbSpline::flags_), Make(71, &GcDbSpline::degree_, 3.0),
         Count_Of(72, [](const GcDbObject* o) { return static_cast<const GcDbSpline*>(o)->knots_.size(); }),
         Count_Of(73, [](const GcDbObject* o) { return static_cast<const GcDbSpline*>(o)->control_.size(); }),
         Count_Of(74, [](const GcDbObject* o) { return static_cast<const GcDbSpline*>(o)->fit_.size(); }),
         Reals_Of(40, &GcDbSpline::knots_), Reals_Of(41, &GcDbSpline::weights_), Points_Of(10, &GcDbSpline::control_),
         Points_Of(11, &GcDbSpline::fit_)}}});
  return t;
}
Gcad::ErrorStatus GcDbSpline::getControlPointAt(int i, GcGePoint3d& p) const {
  // The test for a negative index must come before the cast, which would turn it into a huge
  // unsigned number.
  if (i < 0 || i >= numControlPoints()) return Gcad::eInvalidIndex;
  p = control_[static_cast<std::size_t>(i)];
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbSpline::getFitPointAt(int i, GcGePoint3d& p) const {
  if (i < 0 || i >= numFitPoints()) return Gcad::eInvalidIndex;
  p = fit_[static_cast<std::size_t>(i)];
  return Gcad::eOk;
}

// Builds a separate curve object with copies of the vectors. Weights are passed on only when there
// is one for each control point; otherwise the curve is treated as unweighted.
gcge::Nurbs GcDbSpline::Nurbs() const {
  gcge::Nurbs s;
  s.degree = degree_;
  s.knots = knots_;
  s.control = control_;
  if (weights_.size() == control_.size()) s.weights = weights_;
  return s;
}

Gcad::ErrorStatus GcDbSpline::setNurbsData(int degree, bool rational, bool closed, bool periodic,
                                           const std::vector<GcGePoint3d>& controlPoints,
                                           const std::vector<double>& knots, const std::vector<double>& weights) {
  // The new data is checked in a temporary curve before anything is written, so refused input
  // leaves the spline unchanged. Weights given with rational false are ignored.
  gcge::Nurbs s{degree, knots, rational ? weights : std::vector<double>(), controlPoints};
  if (!s.Valid()) return Gcad::eInvalidInput;
  assertWriteEnabled();
  degree_ = degree;
  control_ = controlPoints;
  knots_ = knots;
  weights_ = rational ? weights : std::vector<double>();
  // Old fit points describe the former curve, so they go when control data takes over.
  fit_.clear();
  // The three options become bits 1, 2 and 4, and 8 is set in each case: closed and rational
  // without periodic gives 1 + 4 + 8 = 13.
  flags_ = (closed ? 1 : 0) | (periodic ? 2 : 0) | (rational ? 4 : 0) | 8;
  return Gcad::eOk;
}

// The counterpart of setNurbsData: control points, knots and weights are dropped, so the spline is
// held by its fit points. Fewer than two points are refused before anything changes.
Gcad::ErrorStatus GcDbSpline::setFitData(const std::vector<GcGePoint3d>& fitPoints) {
  if (fitPoints.size() < 2) return Gcad::eInvalidInput;
  assertWriteEnabled();
  fit_ = fitPoints;
  control_.clear();
  knots_.clear();
  weights_.clear();
  return Gcad::eOk;
}

// Tries the control data first and falls back on the fit points when no polyline can be made of
// it. Extents, exploding and drawing share this path, so they agree on the spline's shape.
Gcad::ErrorStatus GcDbSpline::Polyline_Approximation(int precision, int limit, std::vector<GcGePoint3d>& points) const {
  if (gcge::Nurbs_To_Polyline(Nurbs(), precision, limit, points)) return Gcad::eOk;
  // A spline kept by its fit points only runs through them.
  if (fit_.size() < 2) return Gcad::eInvalidInput;
  // The fallback keeps to the limit by cutting off the tail: 12 fit points with a limit of 10 give
  // the first 10.
  points.assign(fit_.begin(), fit_.begin() + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(fit_.size()), limit));
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbSpline::getGeomExtents(GcDbExtents& e) const {
  e = GcDbExtents();
  std::vector<GcGePoint3d> pts;
  if (Polyline_Approximation(20, 10000, pts) == Gcad::eOk) {
    for (const auto& p : pts) e.addPoint(p);
  } else {
    // When there is no approximation, the control points still give a box. With no control points
    // either, the box stays empty and eInvalidExtents is returned.
    for (const auto& p : control_) e.addPoint(p);
  }
  return e.isEmpty() ? Gcad::eInvalidExtents : Gcad::eOk;
}
Gcad::ErrorStatus GcDbSpline::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  // Moving the control points moves the curve with them, so knots and weights stay as they are and
  // a parameter keeps its meaning.
  for (auto& p : control_) p = m * p;
  for (auto& p : fit_) p = m * p;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbSpline::explode(GcDbVoidPtrArray& pieces) const {
  std::vector<GcGePoint3d> pts;
  if (Polyline_Approximation(20, 10000, pts) != Gcad::eOk) return Gcad::eInvalidInput;
  // Consecutive points are joined, so 5 points give 4 lines. Each is a new object handed over as a
  // bare pointer in pieces, and nothing here frees it.
  for (std::size_t i = 1; i < pts.size(); ++i) {
    auto* l = new GcDbLine(pts[i - 1], pts[i]);
    // The pieces take the spline's properties and its database as their source, since they are not
    // added to a database here.
    l->setPropertiesFrom(this);
    l->Set_Source_Database(gcdbResolveDatabase(this));
    pieces.push_back(l);
  }
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbSpline::getStartParam(double& t) const {
  const gcge::Nurbs s = Nurbs();
  // Parameters exist only for valid control data. A spline that can be drawn through its fit
  // points alone may still fail here, and getStartPoint and Length then pass that error on.
  if (!s.Valid()) return Gcad::eInvalidInput;
  t = s.Start_Param();
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbSpline::getEndParam(double& t) const {
  const gcge::Nurbs s = Nurbs();
  if (!s.Valid()) return Gcad::eInvalidInput;
  t = s.End_Param();
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbSpline::getPointAtParam(double t, GcGePoint3d& p) const {
  const gcge::Nurbs s = Nurbs();
  if (!s.Valid() || t < s.Start_Param() - 1e-10 || t > s.End_Param() + 1e-10) return Gcad::eInvalidInput;
  p = s.Point_At(t);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbSpline::getDistAtParam(double t, double& d) const {
  const gcge::Nurbs s = Nurbs();
  if (!s.Valid()) return Gcad::eInvalidInput;
  // The length is summed over 1000 chords at equal parameter steps from the start to t, so it
  // comes out slightly short on curved parts. At t equal to the start each chord is zero and d is
  // 0.
  const int n = 1000;
  d = 0;
  GcGePoint3d prev = s.Point_At(s.Start_Param());
  for (int i = 1; i <= n; ++i) {
    const GcGePoint3d p = s.Point_At(s.Start_Param() + (t - s.Start_Param()) * i / n);
    d += p.distanceTo(prev);
    prev = p;
  }
  return Gcad::eOk;
}
bool GcDbSpline::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  std::vector<GcGePoint3d> pts;
  // A spline without a usable approximation draws nothing, yet the call still returns true.
  if (Polyline_Approximation(20, 10000, pts) == Gcad::eOk) Draw_Points(wd, pts);
  return true;
}

// ---- point

const GcDbFieldTable& GcDbPoint::fieldTable() const {
  static const GcDbFieldTable t = With_Entity({{L"AcDbPoint",
                                                {Make(10, &GcDbPoint::position_), Make(39, &GcDbPoint::thickness_),
                                                 Make(210, &GcDbPoint::normal_), Make(50, &GcDbPoint::angle_)}}});
  return t;
}
Gcad::ErrorStatus GcDbPoint::getGeomExtents(GcDbExtents& e) const {
  // Both corners are the same point, giving a box of no size that still marks the position.
  e = GcDbExtents(position_, position_);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbPoint::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  position_ = m * position_;
  return Gcad::eOk;
}

// A point has extents but hands the drawing context no geometry, and it does not set traits
// either.
bool GcDbPoint::worldDraw(GcGiWorldDraw*) const { return true; }
