// HATCH as drawn: its loops in world coordinates (extents, transform, explode), its pattern, its fill or lines.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_entity_geometry.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/ge/gcge_curves.h"
#include "gcad/gi/gcgi.h"
#include "gcad/hatch_pattern_files.h"

using namespace gcdb_geometry;
using gcge::kPi;

GCDB_DEFINE_MEMBERS(GcDbHatch, GcDbEntity, L"HATCH")

namespace {

// Builds the boundary in world coordinates: point loops, the exact box, and explode pieces.
struct Hatch_Shape {
  // Takes plane coordinates to world coordinates; built once from the normal and used for both
  // points and directions.
  GcGeMatrix3d w;
  GcGeVector3d normal;
  double z;
  // One entry per hatch loop, in the same order; a loop that yields no points leaves an empty
  // entry, so users must check sizes.
  std::vector<std::vector<GcGePoint3d>> loops;
  GcDbExtents box;
  // While this is null only points and the box are gathered. When set, each edge also allocates
  // entities that belong to whoever owns the array.
  GcDbVoidPtrArray* pieces = nullptr;

  Hatch_Shape(const GcGeVector3d& n, double elevation) : w(To_World(n)), normal(n), z(elevation) {}
  GcGePoint3d P(const GcGePoint2d& p) const { return w * GcGePoint3d(p.x, p.y, z); }
  // Drops a point equal to the one before it, so edges a-b and b-c give a, b, c. It writes to the
  // last loop, so Build must have opened one first. A closing point equal to the first is kept.
  void Add(const std::vector<GcGePoint3d>& pts) {
    for (const auto& p : pts) {
      if (loops.back().empty() || !loops.back().back().isEqualTo(p)) loops.back().push_back(p);
    }
  }
  void Build(const std::vector<GcDbHatchLoop>& all) {
    for (const GcDbHatchLoop& loop : all) {
      loops.emplace_back();
      if (loop.type & GcDbHatch::kPolyline)
        Polyline(loop);
      else
        for (const GcDbHatchEdge& e : loop.edges) Edge(e);
    }
  }
  // Drawn closed whatever its flag says: a hatch fills an area.
  void Polyline(const GcDbHatchLoop& loop) {
    const std::size_t n = loop.vertices.size();
    if (n == 0) return;
    // The bulge list may be shorter than the vertex list; vertices beyond its end start straight
    // segments.
    auto bulge = [&](std::size_t i) { return i < loop.bulges.size() ? loop.bulges[i] : 0.0; };
    for (std::size_t i = 0; i < n; ++i) {
      std::vector<GcGePoint3d> pts{P(loop.vertices[i])};
      // The modulo supplies the closing segment: with 4 vertices, i = 3 runs from vertex 3 back to
      // vertex 0.
      Bulge_Segment(w, loop.vertices[i], loop.vertices[(i + 1) % n], bulge(i), z, &box, &pts);
      Add(pts);
    }
    // The exploded piece keeps the original vertices and bulges, so arcs stay true arcs instead of
    // the chords gathered above.
    if (pieces) {
      auto* pl = new GcDbPolyline(static_cast<unsigned>(n));
      for (std::size_t i = 0; i < n; ++i) (void)pl->addVertexAt(static_cast<unsigned>(i), loop.vertices[i], bulge(i));
      pl->setClosed(true);
      pl->setElevation(z);
      (void)pl->setNormal(normal);
      pieces->push_back(pl);
    }
  }
  // Directed angles of an edge: ccw edges keep theirs, clockwise ones are stored negated.
  void Curve(const GcGePoint3d& c, const GcGeVector3d& u, const GcGeVector3d& v, double a0, double a1, bool ccw,
             double radius) {
    // The arc is always worked out counter-clockwise. A clockwise edge stored as 0 to 90 degrees
    // has directed angles 0 and -90, so it is computed from -90 up to 0 and its points are
    // reversed afterwards.
    const double b0 = ccw ? a0 : -a0, b1 = ccw ? a1 : -a1;
    const double sweep = ccw ? gcge::Sweep(b0, b1) : gcge::Sweep(b1, b0);
    gcge::Add_Elliptic_Arc(box, c, u, v, ccw ? b0 : b1, sweep);
    auto pts = gcge::Sample_Elliptic_Arc(c, u, v, ccw ? b0 : b1, sweep, Segments_For(radius, sweep));
    // Restores the edge's own direction, so its last point meets the next edge's first one;
    // without this the outline would jump back across itself.
    if (!ccw) std::reverse(pts.begin(), pts.end());
    Add(pts);
  }
  void Edge(const GcDbHatchEdge& e) {
    const bool up = e.counterClockwise;
    // Edges store their angles in degrees; everything below works in radians.
    const double a0 = e.startAngle * kDeg, a1 = e.endAngle * kDeg;
    switch (e.type) {
      case GcDbHatchEdge::kLine: {
        const GcGePoint3d a = P(e.start), b = P(e.end);
        box.addPoint(a);
        box.addPoint(b);
        Add({a, b});
        if (pieces) pieces->push_back(new GcDbLine(a, b));
        break;
      }
      case GcDbHatchEdge::kCirArc: {
        const double rad = e.radius;
        Curve(P(e.center), w.apply({rad, 0, 0}), w.apply({0, rad, 0}), a0, a1, up, rad);
        if (pieces) {
          // The arc takes its centre in plane coordinates with the elevation as z, whereas the
          // line and ellipse pieces take world points. A clockwise edge swaps and negates its
          // angles, since the arc entity runs counter-clockwise: 0 to 90 becomes -90 to 0.
          auto* arc = new GcDbArc({e.center.x, e.center.y, z}, rad, up ? a0 : -a1, up ? a1 : -a0);
          (void)arc->setNormal(normal);
          pieces->push_back(arc);
        }
        break;
      }
      case GcDbHatchEdge::kEllArc: {
        const GcGeVector3d major = w.apply({e.majorAxis.x, e.majorAxis.y, 0});
        // The major axis turned a quarter turn and scaled by the ratio: major (4, 0) with ratio
        // 0.5 gives minor (0, 2).
        const GcGeVector3d minor = w.apply({-e.majorAxis.y * e.ratio, e.majorAxis.x * e.ratio, 0});
        Curve(P(e.center), major, minor, a0, a1, up, major.length());
        if (pieces) {
          auto* el = new GcDbEllipse();
          (void)el->setCenter(P(e.center));
          (void)el->setMajorAxis(major);
          (void)el->setNormal(normal);
          (void)el->setRadiusRatio(e.ratio);
          (void)el->setStartParam(up ? a0 : -a1);
          (void)el->setEndParam(up ? a1 : -a0);
          pieces->push_back(el);
        }
        break;
      }
      case GcDbHatchEdge::kSpline: {
        gcge::Nurbs s;
        s.degree = e.degree;
        s.knots = e.knots;
        // Moving the control points is enough to move the curve, so degree, knots and weights are
        // passed on unchanged.
        for (const auto& p : e.controlPoints) s.control.push_back(P(p));
        s.weights = e.weights;
        std::vector<GcGePoint3d> pts;
        // A spline that cannot be evaluated adds no points, no box and no pieces; the other edges
        // of the loop still count.
        if (!gcge::Nurbs_To_Polyline(s, 20, 10000, pts)) return;
        for (const auto& p : pts) box.addPoint(p);
        Add(pts);
        // Unlike arcs, splines explode into the sampled chords: n points give n - 1 lines.
        if (pieces)
          for (std::size_t i = 1; i < pts.size(); ++i) pieces->push_back(new GcDbLine(pts[i - 1], pts[i]));
        break;
      }
      default:
        break;
    }
  }
};

// Moves the loops by a matrix in the hatch's plane (a similarity; a mirror reverses turning senses).
struct Hatch_Mover {
  GcGeMatrix3d m;
  double scale, turn;
  bool mirror;
  explicit Hatch_Mover(const GcGeMatrix3d& inPlane) : m(inPlane) {
    const GcGeVector3d x = m.apply(GcGeVector3d::kXAxis), y = m.apply(GcGeVector3d::kYAxis);
    // One length serves for both axes because the matrix is taken to be a similarity.
    scale = x.length();
    turn = std::atan2(x.y, x.x);
    // A negative determinant means the plane is flipped. Mirroring x gives images (-1, 0) and (0,
    // 1), so -1 * 1 - 0 * 0 = -1 and the turn is 180 degrees.
    mirror = x.x * y.y - x.y * y.x < 0;
  }
  void Point(GcGePoint2d& p) const {
    const GcGePoint3d q = m * GcGePoint3d(p.x, p.y, 0);
    p = {q.x, q.y};
  }
  void Vector(GcGeVector2d& v) const {
    // Applied as a direction, so the matrix's translation is left out, unlike in Point.
    const GcGeVector3d q = m.apply({v.x, v.y, 0});
    v = {q.x, q.y};
  }
  // Directed angles move with the turn; a mirror reflects them and reverses the sense.
  void Angles(GcDbHatchEdge& e, double reflectAbout) const {
    const bool up = e.counterClockwise;
    double b0 = up ? e.startAngle : -e.startAngle, b1 = up ? e.endAngle : -e.endAngle;
    bool newUp = up;
    if (mirror) {
      // A mirrored direction b lands at turn - b. With a turn of 180, a counter-clockwise arc from
      // 30 to 90 gets directed angles 150 and 90, and is stored as clockwise -150 to -90.
      b0 = reflectAbout - b0;
      b1 = reflectAbout - b1;
      newUp = !up;
    } else {
      b0 += turn / kDeg;
      b1 += turn / kDeg;
    }
    // Back to the stored convention under the new sense, which is why newUp decides the sign and
    // not up.
    e.startAngle = newUp ? b0 : -b0;
    e.endAngle = newUp ? b1 : -b1;
    e.counterClockwise = newUp;
  }
  void Edge(GcDbHatchEdge& e) const {
    switch (e.type) {
      case GcDbHatchEdge::kLine:
        Point(e.start);
        Point(e.end);
        break;
      case GcDbHatchEdge::kCirArc:
        Point(e.center);
        e.radius *= scale;
        // Circle angles are measured from the plane's x axis, so the image of that axis is what a
        // mirror reflects about.
        Angles(e, turn / kDeg);
        break;
      case GcDbHatchEdge::kEllArc: {
        Point(e.center);
        Vector(e.majorAxis);
        // The parameter is measured from the moved major axis; a mirror only reverses it.
        const bool up = e.counterClockwise;
        Angles(e, 0);
        if (!mirror) {
          // Takes out the turn that Angles has just added, since the moved major axis already
          // carries it. The stored angles thus end as they began, apart from rounding, and only a
          // mirror changes the sense.
          e.startAngle -= (up ? 1 : -1) * turn / kDeg;
          e.endAngle -= (up ? 1 : -1) * turn / kDeg;
        }
        break;
      }
      case GcDbHatchEdge::kSpline:
        for (auto& p : e.controlPoints) Point(p);
        for (auto& p : e.fitPoints) Point(p);
        // Tangents are moved only when present, and as directions, so a plain shift leaves them
        // alone.
        if (e.hasStartTangent) Vector(e.startTangent);
        if (e.hasEndTangent) Vector(e.endTangent);
        break;
      default:
        break;
    }
  }
  void Loop(GcDbHatchLoop& loop) const {
    for (auto& p : loop.vertices) Point(p);
    // A bulge's sign says on which side of the chord the arc lies, and a mirror swaps the sides:
    // 0.5 becomes -0.5. Its size is a ratio, so scaling leaves it alone.
    if (mirror)
      for (auto& b : loop.bulges) b = -b;
    for (auto& e : loop.edges) Edge(e);
  }
};

}  // namespace

Gcad::ErrorStatus GcDbHatch::setPattern(HatchPatternType, const GCHAR* name) {
  if (name == nullptr) return Gcad::eInvalidInput;
  assertWriteEnabled();
  pattern_ = name;
  // The solid flag follows from the name, whatever its case; the pattern type argument is not
  // used.
  solid_ = gcdbCompareNoCase(pattern_, L"SOLID") == 0 ? 1 : 0;
  return Gcad::eOk;
}

// A zero vector is refused because it has no direction; others are stored at unit length. The
// loops keep their plane coordinates, so the boundary swings with the plane in world space.
Gcad::ErrorStatus GcDbHatch::setNormal(const GcGeVector3d& normal) {
  if (normal.length() <= 0) return Gcad::eInvalidInput;
  assertWriteEnabled();
  normal_ = normal.normal();
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbHatch::setElevation(double elevation) {
  assertWriteEnabled();
  elevation_.z = elevation;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbHatch::setAssociative(bool associative) {
  assertWriteEnabled();
  associative_ = associative ? 1 : 0;
  return Gcad::eOk;
}

// The fill and pattern are worked out from the loops each time the hatch is drawn; nothing is kept.
Gcad::ErrorStatus GcDbHatch::evaluateHatch(bool) { return loops_.empty() ? Gcad::eInvalidInput : Gcad::eOk; }

std::vector<std::vector<GcGePoint3d>> GcDbHatch::Loops() const {
  Hatch_Shape shape(normal_, elevation_.z);
  shape.Build(loops_);
  return shape.loops;
}

Gcad::ErrorStatus GcDbHatch::getGeomExtents(GcDbExtents& e) const {
  Hatch_Shape shape(normal_, elevation_.z);
  shape.Build(loops_);
  // Overwrites the caller's box rather than enlarging it, even when the result is empty and an
  // error is returned.
  e = shape.box;
  return e.isEmpty() ? Gcad::eInvalidExtents : Gcad::eOk;
}

Gcad::ErrorStatus GcDbHatch::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  GcGeVector3d n = Moved_Normal(m, normal_);
  // A half turn about the X axis sends Z to -Z. Keeping +Z instead maps (x, y) to (x, -y) in the
  // plane, which the mover then sees as a mirror.
  if (Is_Minus_Z(n)) n = GcGeVector3d::kZAxis;
  // Read from right to left: old plane to world, the move itself, then world to new plane. It
  // needs the old normal, so normal_ may only be replaced at the end.
  const GcGeMatrix3d inPlane = To_Plane(n) * m * To_World(normal_);
  const Hatch_Mover mover(inPlane);
  for (auto& loop : loops_) mover.Loop(loop);
  for (auto& p : seeds_) mover.Point(p);
  // Follows the plane's origin at the old height: elevation 2 moved by 3 along the normal becomes
  // 5.
  elevation_.z = (inPlane * GcGePoint3d(0, 0, elevation_.z)).z;
  normal_ = n;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbHatch::explode(GcDbVoidPtrArray& pieces) const {
  Hatch_Shape shape(normal_, elevation_.z);
  GcDbVoidPtrArray made;
  // Has to be set before Build, which creates pieces only when it finds an array.
  shape.pieces = &made;
  shape.Build(loops_);
  // The new entities know nothing of the hatch, so each gets its properties and database here
  // before being appended to the caller's array. From then on the caller owns them.
  for (void* p : made) {
    auto* e = static_cast<GcDbEntity*>(p);
    e->setPropertiesFrom(this);
    e->Set_Source_Database(gcdbResolveDatabase(this));
    pieces.push_back(e);
  }
  return made.empty() ? Gcad::eNotApplicable : Gcad::eOk;
}

namespace {

// The groups of the hatch's own subclass up to its extended data: where the pattern data lies.
template <class F>
void For_Hatch_Groups(const GcDbGroups& g, F&& f) {
  // Starts off, so groups ahead of the first subclass marker are skipped, and another marker
  // switches it off again; the same code can mean something else in another subclass.
  bool inHatch = false;
  for (const GcDbGroup& x : g) {
    if (x.code == 1001) break;
    if (x.code == 100)
      inHatch = x.text == L"AcDbHatch";
    else if (inHatch)
      f(x);
  }
}

// More pieces than a sheet could show apart: such a pattern draws its boundary instead.
constexpr std::size_t kMostPatternPieces = 500'000;

}  // namespace

GcDbHatch::HatchStyle GcDbHatch::style() const {
  std::int64_t style = 0;
  For_Hatch_Groups(keptGroups(), [&](const GcDbGroup& x) {
    if (x.code == 75) style = x.asInt();
  });
  // Anything but 1 or 2, a missing group included, counts as the normal style.
  return style == 1 ? kOuter : style == 2 ? kIgnore : kNormal;
}
double GcDbHatch::patternAngle() const {
  double a = 0;
  For_Hatch_Groups(keptGroups(), [&](const GcDbGroup& x) {
    if (x.code == 52) a = x.asReal() * kDeg;
  });
  return a;
}
double GcDbHatch::patternScale() const {
  // A hatch without a scale group is drawn at the pattern's own size.
  double v = 1;
  For_Hatch_Groups(keptGroups(), [&](const GcDbGroup& x) {
    if (x.code == 41) v = x.asReal();
  });
  return v;
}
bool GcDbHatch::patternDouble() const {
  bool v = false;
  For_Hatch_Groups(keptGroups(), [&](const GcDbGroup& x) {
    if (x.code == 77) v = x.asInt() != 0;
  });
  return v;
}

std::vector<gcdb_hatch::Pattern_Line> GcDbHatch::Pattern_Lines() const {
  // 78 counts the families; each is 53 angle, 43/44 base, 45/46 offset, 79 dash count, then 49 per dash.
  std::vector<gcdb_hatch::Pattern_Line> lines;
  bool in_pattern = false;
  For_Hatch_Groups(keptGroups(), [&](const GcDbGroup& x) {
    // Family codes count only after a 78 group. Neither its value nor the dash count in 79 is
    // read: families are counted by their 53 groups and dashes by their 49 groups.
    if (x.code == 78) in_pattern = true;
    if (!in_pattern) return;
    switch (x.code) {
      case 53:
        lines.emplace_back();
        lines.back().angle = x.asReal() * kDeg;
        break;
      case 43:
        // A value arriving before the first 53 has no family to go to and is ignored.
        if (!lines.empty()) lines.back().base.x = x.asReal();
        break;
      case 44:
        if (!lines.empty()) lines.back().base.y = x.asReal();
        break;
      case 45:
        if (!lines.empty()) lines.back().offset.x = x.asReal();
        break;
      case 46:
        if (!lines.empty()) lines.back().offset.y = x.asReal();
        break;
      case 49:
        if (!lines.empty()) lines.back().dashes.push_back(x.asReal());
        break;
      case 47:
      case 98:
      case 450:
        in_pattern = false;
        break;
      default:
        break;
    }
  });
  return lines;
}

// Looks in three places in turn: the lines stored with the hatch, the user-defined rule for type
// 0, then the pattern files by name. An empty result makes worldDraw fall back to the boundary.
std::vector<gcdb_hatch::Pattern_Line> GcDbHatch::Own_Or_Named_Pattern() const {
  std::vector<gcdb_hatch::Pattern_Line> lines = Pattern_Lines();
  if (!lines.empty()) return lines;
  std::int64_t type = 1;
  For_Hatch_Groups(keptGroups(), [&](const GcDbGroup& x) {
    if (x.code == 76) type = x.asInt();
  });
  const double angle = patternAngle(), scale = patternScale();
  if (type == 0) {
    // User-defined: lines at the angle, the scale their spacing, crossed at a right angle when double.
    if (!(scale > 0) || !std::isfinite(scale)) return lines;
    for (int k = 0; k < (patternDouble() ? 2 : 1); ++k) {
      gcdb_hatch::Pattern_Line family;
      family.angle = angle + k * kPi / 2;
      // The step is perpendicular to the line and as long as the scale: angle 0 and scale 3 give
      // (0, 3), and the crossing family at 90 degrees gives (-3, 0).
      family.offset = {-std::sin(family.angle) * scale, std::cos(family.angle) * scale};
      lines.push_back(family);
    }
    return lines;
  }
  const GcDbDatabase* db = gcdbResolveDatabase(this);
  // A hatch with no database is treated as metric.
  const bool metric = db == nullptr || db->Header_Int(L"$MEASUREMENT", 1) != 0;
  return gcad_host::Pattern_From_File(pattern_, angle, scale, metric);
}

bool GcDbHatch::Gradient_First_Colour(int& index, std::int64_t& true_colour) const {
  bool gradient = false, first = false, done = false;
  index = 0;
  // -1 marks an absent true colour, because 0 is a valid one: black.
  true_colour = -1;
  For_Hatch_Groups(keptGroups(), [&](const GcDbGroup& x) {
    if (done) return;
    if (x.code == 450)
      gradient = x.asInt() != 0;
    else if (x.code == 463) {
      // Each 463 opens a colour stop. The first leaves done false and sets first; the second finds
      // first set and ends the search. Swapping these two lines would stop before any colour was
      // read.
      done = first;
      first = true;
    } else if (first && x.code == 63)
      index = static_cast<int>(x.asInt());
    else if (first && x.code == 421)
      true_colour = x.asInt() & 0xFFFFFF;
  });
  return gradient && (index > 0 || true_colour >= 0);
}

bool GcDbHatch::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  // World points, worked out once and shared by the solid fill, the pattern lines and the fallback
  // outline.
  const auto loops = Loops();
  GcGiSubEntityTraits& traits = wd->subEntityTraits();
  if (isSolidFill()) {
    // A gradient plots in its first colour.
    int index = 0;
    std::int64_t rgb = -1;
    // Without a usable gradient colour the traits set from the entity at the top stay in force.
    if (Gradient_First_Colour(index, rgb)) {
      if (index > 0) traits.setColor(static_cast<Gc::UInt16>(index));
      if (rgb >= 0) traits.setTrueColor(static_cast<std::uint32_t>(rgb));
    }
    traits.setFillType(true);
    // The normal style fills by odd parity, so a loop inside another is a hole whatever type it carries.
    if (style() == kIgnore) {
      // Every loop is filled by itself, so inner loops are painted over instead of being cut out
      // as holes.
      for (const auto& loop : loops)
        if (loop.size() >= 2) wd->geometry().polygon(static_cast<std::uint32_t>(loop.size()), loop.data());
    } else {
      wd->geometry().polyPolygon(loops);
    }
    // Switched back so that later drawing through the same traits is not filled.
    traits.setFillType(false);
    return true;
  }
  // Pattern lines carry their own dashes; the entity's linetype does not apply to them.
  traits.setLineType(GcDbObjectId());
  // Pattern lines are cut in two dimensions, so the world loops go back to the plane and lose
  // their z; elevation_.z restores it when the pieces are drawn.
  const GcGeMatrix3d toPlane = To_Plane(normal_), toWorld = To_World(normal_);
  std::vector<std::vector<GcGePoint2d>> plane;
  for (const auto& loop : loops) {
    plane.emplace_back();
    for (const auto& p : loop) {
      const GcGePoint3d q = toPlane * p;
      plane.back().emplace_back(q.x, q.y);
    }
  }
  std::vector<gcdb_hatch::Segment> pieces;
  const auto lines = Own_Or_Named_Pattern();
  // The cast carries the style over by number, so the two enumerations must keep matching values.
  // With no lines the cutting is not attempted, and a false result leads to the outline below.
  if (!lines.empty() && gcdb_hatch::Pattern_Segments(plane, static_cast<gcdb_hatch::Island_Style>(style()), lines,
                                                     kMostPatternPieces, pieces)) {
    for (const auto& piece : pieces) {
      const GcGePoint3d ends[2] = {toWorld * GcGePoint3d(piece.first.x, piece.first.y, elevation_.z),
                                   toWorld * GcGePoint3d(piece.second.x, piece.second.y, elevation_.z)};
      wd->geometry().polyline(2, ends);
    }
    return true;
  }
  // Without pattern data (or with one too dense to draw) the boundary shows where the hatch lies.
  for (const auto& loop : loops) {
    if (loop.size() < 2) continue;
    std::vector<GcGePoint3d> closed = loop;
    // The gathered loops need not end where they began, so the first point is repeated to close
    // the outline.
    closed.push_back(loop.front());
    Draw_Points(wd, closed);
  }
  return true;
}
