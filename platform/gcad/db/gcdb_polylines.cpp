// LWPOLYLINE, and POLYLINE with its VERTEX and SEQEND records: fields, parameters, extents, explode, drawing.
#include <algorithm>
#include <cmath>
#include <vector>

#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_entity_fields.h"
#include "gcad/db/gcdb_entity_geometry.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_wide_polyline.h"
#include "gcad/ge/gcge_curves.h"
#include "gcad/gi/gcgi.h"

using namespace gcdb_field;
using namespace gcdb_geometry;
using gcad_host::Object_Of;
using gcdb_wide::Wide_Vertex;

// Polylines are kept here in two storage forms that answer the same questions: extents, transform,
// explode, parameter and distance, drawing. The lightweight form holds its vertices inline as 2D
// plane points with one elevation, while the old style reads separate vertex objects through
// Vertices, which hands back world points and a parallel list of bulges. A bulge belongs to the
// segment leaving its vertex, so the last vertex's bulge matters only when the polyline is closed.
// Parameters are a segment index plus a fraction, and both forms evaluate them through
// Polyline_Point. Curved pieces are worked out in the plane of the normal and then taken to world,
// so plane and world coordinates must not be mixed.
GCDB_DEFINE_MEMBERS(GcDbPolyline, GcDbCurve, L"LWPOLYLINE")
GCDB_DEFINE_MEMBERS(GcDbVertex, GcDbEntity, L"VERTEX")
GCDB_DEFINE_MEMBERS(GcDb2dVertex, GcDbVertex, L"VERTEX")
GCDB_DEFINE_MEMBERS(GcDb3dPolylineVertex, GcDbVertex, L"VERTEX")
GCDB_DEFINE_MEMBERS(GcDbSequenceEnd, GcDbEntity, L"SEQEND")
GCDB_DEFINE_MEMBERS(GcDb2dPolyline, GcDbCurve, L"POLYLINE")
GCDB_DEFINE_MEMBERS(GcDb3dPolyline, GcDb2dPolyline, L"POLYLINE")
GCDB_DEFINE_MEMBERS(GcDbPolygonMesh, GcDb2dPolyline, L"POLYLINE")

namespace {

// Parameter of a polyline: segment index and the fraction along it.
void Polyline_Point(const GcGeMatrix3d& toWorld, const GcGePoint2d& a, const GcGePoint2d& b, double bulge, double z,
                    double f, GcGePoint3d& p, double& segLength, double& partLength) {
  gcge::Bulge_Arc arc;
  // A false result means there is no arc to follow, so the point is interpolated linearly between
  // a and b.
  if (!gcge::Arc_Of_Bulge(a, b, bulge, arc)) {
    p = toWorld * GcGePoint3d(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, z);
    // Lengths are measured in the plane and multiplied by the matrix scale, so callers can add
    // them up as world distances.
    segLength = a.distanceTo(b) * toWorld.scale();
    partLength = segLength * f;
    return;
  }
  const double sweep = gcge::Sweep(arc.start, arc.end);
  // The arc's angles run from start to end whichever way the polyline travels, so a negative bulge
  // begins at arc.end and walks backwards. With a sweep of 2 radians and f = 0.25, a positive
  // bulge gives start + 0.5 and a negative one end - 0.5.
  const double t = bulge > 0 ? arc.start + sweep * f : arc.end - sweep * f;
  p = toWorld * GcGePoint3d(arc.centre.x + arc.radius * std::cos(t), arc.centre.y + arc.radius * std::sin(t), z);
  segLength = arc.radius * sweep * toWorld.scale();
  // The angle advances evenly with f, so the part of the arc covered is the same fraction of its
  // length.
  partLength = segLength * f;
}

}  // namespace

// ---- lightweight polyline (plane coordinates)

const GcDbFieldTable& GcDbPolyline::fieldTable() const {
  // The table is a function-local static, built on the first call and shared by later ones, so its
  // entries reach the object through member pointers or the o argument and capture nothing.
  static const GcDbFieldTable t = With_Entity(
      {{L"AcDbPolyline",
        {Count_Of(90, [](const GcDbObject* o) { return static_cast<const GcDbPolyline*>(o)->vertices_.size(); }),
         Make(70, &GcDbPolyline::flags_), Make(43, &GcDbPolyline::const_width_), Make(38, &GcDbPolyline::elevation_),
         GcDbEntity::Thickness_Field(L"AcDbPolyline"),
         List(
             {10, 20, 40, 41, 42, 91},
             [](GcDbObject* o, const GcDbGroupList& g) {
               // Vertices are rebuilt from a flat run of groups: code 10 opens a new vertex and
               // the codes after it fill in the latest one. The run 10, 20, 42, 10, 20 therefore
               // gives two vertices, with the bulge on the first.
               auto& v = static_cast<GcDbPolyline*>(o)->vertices_;
               for (const auto& x : g) {
                 if (x.code == 10) {
                   v.emplace_back();
                   v.back().point.x = x.asReal();
                 } else if (v.empty()) {
                   // A group that arrives before the first code 10 has no vertex to belong to and
                   // is dropped; v.back() on an empty vector would be undefined.
                   continue;
                 } else if (x.code == 20) {
                   v.back().point.y = x.asReal();
                 } else if (x.code == 40) {
                   v.back().start_width = x.asReal();
                   // The flag records that widths were present, even when they are zero, so that
                   // the writer puts them out again.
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
                 // Code 10 has to come first for each vertex, because the reader starts a new
                 // vertex on it.
                 out.push_back(GcDbGroup::Real(10, v.point.x));
                 out.push_back(GcDbGroup::Real(20, v.point.y));
                 if (v.widths) {
                   out.push_back(GcDbGroup::Real(40, v.start_width));
                   out.push_back(GcDbGroup::Real(41, v.end_width));
                 }
                 // A zero bulge or id is left out, and reading then leaves that member at its
                 // initial value.
                 if (v.bulge != 0) out.push_back(GcDbGroup::Real(42, v.bulge));
                 if (v.id != 0) out.push_back(GcDbGroup::Int(91, v.id));
               }
             }),
         GcDbEntity::Normal_Field(L"AcDbPolyline")}}});
  return t;
}
Gcad::ErrorStatus GcDbPolyline::addVertexAt(unsigned int i, const GcGePoint2d& p, double bulge, double sw, double ew) {
  // An index equal to the vertex count is accepted and appends; only larger ones are refused. The
  // test comes before assertWriteEnabled, so a refused call changes nothing.
  if (i > vertices_.size()) return Gcad::eInvalidIndex;
  assertWriteEnabled();
  Vertex v;
  v.point = p;
  v.bulge = bulge;
  // A negative width means not given. If only one is given the other becomes 0: sw = -1 with ew =
  // 2 stores 0 and 2. If both are negative the vertex is not marked as having widths.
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
  p = {vertices_[i].point.x, vertices_[i].point.y, elevation_};
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbPolyline::getBulgeAt(unsigned int i, double& b) const {
  if (i >= vertices_.size()) return Gcad::eInvalidIndex;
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
  // These are the vertex's own widths; a constant width on the polyline is not consulted here,
  // although drawing lets it take precedence.
  s = vertices_[i].start_width;
  e = vertices_[i].end_width;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbPolyline::setWidthsAt(unsigned int i, double s, double e) {
  if (i >= vertices_.size()) return Gcad::eInvalidIndex;
  assertWriteEnabled();
  vertices_[i].start_width = s;
  vertices_[i].end_width = e;
  // Marking the vertex makes the field writer emit both widths, even if they are zero.
  vertices_[i].widths = true;
  return Gcad::eOk;
}
void GcDbPolyline::setClosed(bool closed) {
  assertWriteEnabled();
  // Closedness is bit 1 of the flags, and the other bits must survive: closing a polyline with
  // flags 128 gives 129, and opening it again gives 128.
  flags_ = closed ? (flags_ | 1) : (flags_ & ~1);
}
Gcad::ErrorStatus GcDbPolyline::setConstantWidth(double w) {
  assertWriteEnabled();
  // The vertices' own widths stay stored; worldDraw overrides them only while this value is above
  // zero.
  const_width_ = w;
  return Gcad::eOk;
}

GcGeMatrix3d GcDbPolyline::Plane_To_World() const { return To_World(normal()); }

Gcad::ErrorStatus GcDbPolyline::getGeomExtents(GcDbExtents& e) const {
  e = GcDbExtents();
  if (vertices_.empty()) return Gcad::eInvalidExtents;
  const GcGeMatrix3d w = Plane_To_World();
  const std::size_t n = vertices_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto& v = vertices_[i];
    e.addPoint(w * GcGePoint3d(v.point.x, v.point.y, elevation_));
    // The vertex itself is already counted, so a straight segment adds nothing more. The last
    // vertex of an open polyline starts no segment, and its bulge is ignored.
    if (v.bulge == 0 || (i + 1 == n && !isClosed())) continue;
    // An arc can reach beyond both its end points, so its extents are gathered separately. The
    // modulo joins the last vertex to the first when closed.
    Bulge_Segment(w, v.point, vertices_[(i + 1) % n].point, v.bulge, elevation_, &e, nullptr);
  }
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbPolyline::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  // This matrix must come from the old normal, because the stored points are still expressed in
  // that plane.
  const GcGeMatrix3d w = Plane_To_World();
  GcGeVector3d n = Moved_Normal(m, normal());
  // A normal along minus Z is replaced by plus Z, and the reversal is carried by inPlane instead,
  // where it shows up in the coordinates, the elevation and the sign of the bulges.
  if (Is_Minus_Z(n)) n = GcGeVector3d::kZAxis;
  // Read from right to left: old plane to world, the requested transform, then world to the new
  // plane. Stored plane coordinates can go through it directly.
  const GcGeMatrix3d inPlane = To_Plane(n) * m * w;
  for (auto& v : vertices_) {
    const GcGePoint3d p = inPlane * GcGePoint3d(v.point.x, v.point.y, elevation_);
    v.point = {p.x, p.y};
  }
  // The elevation is updated only after the vertex loop, since that loop needs the old value to
  // place each point.
  elevation_ = (inPlane * GcGePoint3d(0, 0, elevation_)).z;
  // Widths follow the stretch of the plane's X axis: a uniform scale by 2 turns a constant width
  // of 0.5 into 1.
  const double s = inPlane.apply(GcGeVector3d::kXAxis).length();
  const_width_ *= s;
  for (auto& v : vertices_) {
    v.start_width *= s;
    v.end_width *= s;
  }
  // A mirror turns every arc the other way.
  const GcGeVector3d ix = inPlane.apply(GcGeVector3d::kXAxis), iy = inPlane.apply(GcGeVector3d::kYAxis);
  // This is the 2D determinant of the moved axes, negative when the plane's handedness is
  // reversed. With ix = (-1, 0) and iy = (0, 1) it is -1, so a bulge of 0.5 becomes -0.5.
  if (ix.x * iy.y - ix.y * iy.x < 0)
    for (auto& v : vertices_) v.bulge = -v.bulge;
  Set_Rare_Normal(n);
  return Gcad::eOk;
}

// One segment of an exploded polyline: an arc in the plane of the normal where it bulges, else a line between the
// given world points; it takes the polyline's properties.
static GcDbEntity* Segment_Piece(const GcDbEntity* owner, const GcGePoint2d& a, const GcGePoint2d& b, double bulge,
                                 double elevation, const GcGeVector3d& normal, const GcGePoint3d& world_a,
                                 const GcGePoint3d& world_b) {
  gcge::Bulge_Arc arc;
  GcDbEntity* piece;
  if (!gcge::Arc_Of_Bulge(a, b, bulge, arc)) {
    piece = new GcDbLine(world_a, world_b);
  } else {
    // The arc takes its centre in plane coordinates and receives the normal afterwards, whereas
    // the line above takes world points. Its angles are the same for either sign of bulge, so the
    // piece does not record the polyline's direction of travel.
    auto* arc_piece = new GcDbArc({arc.centre.x, arc.centre.y, elevation}, arc.radius, arc.start, arc.end);
    (void)arc_piece->setNormal(normal);
    piece = arc_piece;
  }
  piece->setPropertiesFrom(owner);
  piece->Set_Source_Database(gcdbResolveDatabase(owner));
  // The piece is newly allocated and returned as a raw pointer; nothing here deletes it, so it is
  // left to whoever receives the array.
  return piece;
}

Gcad::ErrorStatus GcDbPolyline::explode(GcDbVoidPtrArray& pieces) const {
  const std::size_t n = vertices_.size();
  // Four vertices give 4 segments when closed and 3 when open. The zero case is handled apart
  // because n is unsigned and n - 1 would wrap to a huge count.
  const std::size_t segments = isClosed() ? n : (n == 0 ? 0 : n - 1);
  const GcGeMatrix3d w = Plane_To_World();
  for (std::size_t i = 0; i < segments; ++i) {
    const auto& a = vertices_[i];
    const auto& b = vertices_[(i + 1) % n];
    // Pieces are appended, so entries already in the caller's array remain. An empty polyline adds
    // none and still returns eOk.
    pieces.push_back(Segment_Piece(this, a.point, b.point, a.bulge, elevation_, normal(),
                                   w * GcGePoint3d(a.point.x, a.point.y, elevation_),
                                   w * GcGePoint3d(b.point.x, b.point.y, elevation_)));
  }
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbPolyline::getStartParam(double& t) const {
  t = 0;
  return vertices_.empty() ? Gcad::eInvalidInput : Gcad::eOk;
}
Gcad::ErrorStatus GcDbPolyline::getEndParam(double& t) const {
  if (vertices_.empty()) return Gcad::eInvalidInput;
  // The end parameter equals the number of segments: 4 for a closed polyline of four vertices, 3
  // for an open one, 0 for a single open vertex.
  t = static_cast<double>(isClosed() ? vertices_.size() : vertices_.size() - 1);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbPolyline::getPointAtParam(double t, GcGePoint3d& p) const {
  double end = 0;
  // The range check allows 1e-10 at both ends, so rounding in a caller's parameter does not reject
  // an end point.
  if (getEndParam(end) != Gcad::eOk || t < -1e-10 || t > end + 1e-10) return Gcad::eInvalidInput;
  const std::size_t n = vertices_.size();
  // The index is held to the last segment, so the end parameter becomes that segment with fraction
  // 1. With four open vertices, t = 1.25 gives i = 1 and f = 0.25, while t = 3 gives i = 2 and f =
  // 1 and not a segment past the end.
  const std::size_t i = std::min(static_cast<std::size_t>(std::max(t, 0.0)),
                                 n == 1 ? 0 : static_cast<std::size_t>(end) - (end > 0 ? 1 : 0));
  const double f = n == 1 ? 0 : t - static_cast<double>(i);
  double seg, part;
  Polyline_Point(Plane_To_World(), vertices_[i].point, vertices_[(i + 1) % n].point, vertices_[i].bulge, elevation_, f,
                 p, seg, part);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbPolyline::getDistAtParam(double t, double& d) const {
  double end = 0;
  if (getEndParam(end) != Gcad::eOk || t < -1e-10 || t > end + 1e-10) return Gcad::eInvalidInput;
  const std::size_t n = vertices_.size();
  d = 0;
  // Segments before t count in full and the one containing t in part: t = 2.5 adds segments 0 and
  // 1 and half of segment 2. The second condition stops a t slightly above the end, admitted by
  // the tolerance, from adding another segment.
  for (std::size_t i = 0; static_cast<double>(i) < t && i + 1 <= static_cast<std::size_t>(std::ceil(end)); ++i) {
    GcGePoint3d p;
    double seg, part;
    const double f = std::min(1.0, t - static_cast<double>(i));
    Polyline_Point(Plane_To_World(), vertices_[i].point, vertices_[(i + 1) % n].point, vertices_[i].bulge, elevation_,
                   f, p, seg, part);
    d += part;
  }
  return Gcad::eOk;
}

bool GcDbPolyline::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  const std::size_t n = vertices_.size();
  if (n == 0) return true;
  const GcGeMatrix3d w = Plane_To_World();
  if (n > 1) {
    // A constant width stands for every segment's own widths.
    std::vector<Wide_Vertex> wide;
    for (const Vertex& v : vertices_)
      wide.push_back({v.point, v.bulge, const_width_ > 0 ? const_width_ : v.start_width,
                      const_width_ > 0 ? const_width_ : v.end_width});
    // Wide drawing replaces the thin outline entirely, so this branch returns before any points
    // are collected.
    if (gcdb_wide::Any_Width(wide)) {
      gcdb_wide::Draw_Wide(wd, w, elevation_, wide, isClosed());
      return true;
    }
  }
  auto at = [&](std::size_t i) { return w * GcGePoint3d(vertices_[i].point.x, vertices_[i].point.y, elevation_); };
  // The list must already hold a segment's start point when Bulge_Segment extends it, hence the
  // seed here and the reset inside the loop.
  std::vector<GcGePoint3d> pts{at(0)};
  const std::size_t segments = isClosed() ? n : n - 1;
  // Without linetype generation each segment starts its linetype pattern afresh.
  const bool generated = (flags_ & 128) != 0;
  for (std::size_t i = 0; i < segments; ++i) {
    if (!generated && i > 0) pts = {at(i)};
    Bulge_Segment(w, vertices_[i].point, vertices_[(i + 1) % n].point, vertices_[i].bulge, elevation_, nullptr, &pts);
    if (!generated) Draw_Points(wd, pts);
  }
  // A lone vertex has no second point to draw to, so its point is repeated.
  if (n == 1) pts.push_back(pts.front());
  if (generated || n == 1) Draw_Points(wd, pts);
  return true;
}

// ---- old-style polylines

const GcDbFieldTable& GcDbVertex::fieldTable() const {
  // One table serves the several vertex kinds joined by bars in the second name, so a field that a
  // kind does not use still has its place in the shared class.
  static const GcDbFieldTable t = With_Entity(
      {{L"AcDbVertex", {}},
       {L"AcDb2dVertex|AcDb3dPolylineVertex|AcDbPolyFaceMeshVertex|AcDbPolygonMeshVertex|AcDbFaceRecord",
        {Make(10, &GcDbVertex::position_), Make(40, &GcDbVertex::start_width_), Make(41, &GcDbVertex::end_width_),
         Make(42, &GcDbVertex::bulge_), Make(70, &GcDbVertex::flags_), Make(50, &GcDbVertex::tangent_)}}});
  return t;
}
Gcad::ErrorStatus GcDbVertex::getGeomExtents(GcDbExtents& e) const {
  // A vertex alone covers just its position; the arc that its bulge describes needs the next
  // vertex and is measured by the polyline.
  e = GcDbExtents(position_, position_);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbVertex::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  // This moves the position only. The owning polyline's transformBy does not come through here,
  // because it has to map plane coordinates and adjust bulges as well.
  position_ = m * position_;
  return Gcad::eOk;
}

const GcDbFieldTable& GcDb2dPolyline::fieldTable() const {
  // The 2D, 3D and mesh kinds share these fields, and flags_ tells the methods below which kind
  // they are handling.
  static const GcDbFieldTable t = With_Entity(
      {{L"AcDb2dPolyline|AcDb3dPolyline|AcDbPolyFaceMesh|AcDbPolygonMesh",
        {Follow_Flag(), Make(10, &GcDb2dPolyline::elevation_), Make(39, &GcDb2dPolyline::thickness_),
         Make(70, &GcDb2dPolyline::flags_), Make(40, &GcDb2dPolyline::start_width_),
         Make(41, &GcDb2dPolyline::end_width_), Make(71, &GcDb2dPolyline::m_), Make(72, &GcDb2dPolyline::n_),
         Make(73, &GcDb2dPolyline::m_density_), Make(74, &GcDb2dPolyline::n_density_),
         Make(75, &GcDb2dPolyline::curve_type_), Make(210, &GcDb2dPolyline::normal_)}}});
  return t;
}

// Appends the drawable vertices in world coordinates, with bulges index for index; callers pass
// empty vectors. Any of the bits 8, 16 or 64 means positions are already world points and bulges
// are reported as 0. Otherwise positions lie in the plane of the normal.
void GcDb2dPolyline::Vertices(std::vector<GcGePoint3d>& points, std::vector<double>& bulges) const {
  const bool threeD = (flags_ & (8 | 16 | 64)) != 0;
  const GcGeMatrix3d w = threeD ? GcGeMatrix3d() : To_World(normal_);
  for (const auto& id : Sub_Entities()) {
    auto* v = GcDbVertex::cast(Object_Of(id));
    // Skipped vertices take no index, so parameters and segment numbers count only those kept:
    // five vertices with one carrying bit 16 yield four points.
    if (v == nullptr || id.isErased() || (v->Flags() & 16) != 0) continue;  // spline frame points are not drawn
    GcGePoint3d p = v->position();
    // A planar polyline has one height, so the vertex's own z is replaced by the elevation before
    // going to world.
    if (!threeD) p.z = elevation_.z;
    points.push_back(w * p);
    bulges.push_back(threeD ? 0.0 : v->bulge());
  }
}

Gcad::ErrorStatus GcDb2dPolyline::getGeomExtents(GcDbExtents& e) const {
  e = GcDbExtents();
  const bool threeD = (flags_ & (8 | 16 | 64)) != 0;
  const GcGeMatrix3d w = threeD ? GcGeMatrix3d() : To_World(normal_);
  const GcGeMatrix3d back = w.inverse();
  std::vector<GcGePoint3d> pts;
  std::vector<double> bulges;
  Vertices(pts, bulges);
  for (std::size_t i = 0; i < pts.size(); ++i) {
    e.addPoint(pts[i]);
    if (bulges[i] == 0 || (i + 1 == pts.size() && !isClosed())) continue;
    // Vertices returned world points, but arcs are computed in the plane, so both ends are taken
    // back first.
    const GcGePoint3d a = back * pts[i], b = back * pts[(i + 1) % pts.size()];
    Bulge_Segment(w, {a.x, a.y}, {b.x, b.y}, bulges[i], a.z, &e, nullptr);
  }
  // Having sub-entities is not enough: if none of them passed the filter in Vertices, the box is
  // still empty and the call fails.
  return e.isEmpty() ? Gcad::eInvalidExtents : Gcad::eOk;
}

Gcad::ErrorStatus GcDb2dPolyline::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  const bool threeD = (flags_ & (8 | 16 | 64)) != 0;
  GcGeMatrix3d inPlane = m;
  GcGeVector3d n = normal_;
  // Planar vertices need the old-plane to new-plane matrix; world-coordinate kinds take m as it is
  // and keep their normal.
  if (!threeD) {
    n = Moved_Normal(m, normal_);
    if (Is_Minus_Z(n)) n = GcGeVector3d::kZAxis;
    inPlane = To_Plane(n) * m * To_World(normal_);
  }
  const GcGeVector3d ix = inPlane.apply(GcGeVector3d::kXAxis), iy = inPlane.apply(GcGeVector3d::kYAxis);
  const bool mirror = ix.x * iy.y - ix.y * iy.x < 0;
  const double s = ix.length();
  // Frame vertices with bit 16 are moved as well, although Vertices skips them, so they stay in
  // step with the curve.
  for (const auto& id : Sub_Entities())
    if (auto* v = GcDbVertex::cast(Object_Of(id)))
      With_Write(v, [&] {
        GcGePoint3d p = v->position();
        if (!threeD) p.z = elevation_.z;
        (void)v->setPosition(inPlane * p);
        if (mirror) (void)v->setBulge(-v->bulge());
      });
  // This follows the vertex loop, which still reads the old elevation. A uniform scale by 2 about
  // the origin takes an elevation of 3 to 6.
  if (!threeD) elevation_ = {0, 0, (inPlane * GcGePoint3d(0, 0, elevation_.z)).z};
  start_width_ *= s;
  end_width_ *= s;
  normal_ = n;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDb2dPolyline::explode(GcDbVoidPtrArray& pieces) const {
  // Kinds with bit 16 or 64 are refused before anything is added; bit 8 goes on and, having no
  // bulges, yields lines.
  if ((flags_ & (16 | 64)) != 0) return Gcad::eNotApplicable;
  std::vector<GcGePoint3d> pts;
  std::vector<double> bulges;
  Vertices(pts, bulges);
  const std::size_t n = pts.size();
  const std::size_t segments = isClosed() ? n : (n == 0 ? 0 : n - 1);
  const GcGeMatrix3d back = To_Plane(normal_);
  for (std::size_t i = 0; i < segments; ++i) {
    const GcGePoint3d a = pts[i], b = pts[(i + 1) % n];
    const GcGePoint3d pa = back * a, pb = back * b;
    // Both coordinate sets are passed on: plane points and pa.z for a possible arc, world points
    // for a line, which keeps the differing heights of a 3D polyline.
    pieces.push_back(Segment_Piece(this, {pa.x, pa.y}, {pb.x, pb.y}, bulges[i], pa.z, normal_, a, b));
  }
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDb2dPolyline::getStartParam(double& t) const {
  t = 0;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDb2dPolyline::getEndParam(double& t) const {
  std::vector<GcGePoint3d> pts;
  std::vector<double> bulges;
  Vertices(pts, bulges);
  // The count comes from the filtered list, so a polyline whose vertices are all skipped has no
  // end parameter.
  if (pts.empty()) return Gcad::eInvalidInput;
  t = static_cast<double>(isClosed() ? pts.size() : pts.size() - 1);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDb2dPolyline::getPointAtParam(double t, GcGePoint3d& p) const {
  std::vector<GcGePoint3d> pts;
  std::vector<double> bulges;
  Vertices(pts, bulges);
  double end = 0;
  // getEndParam fails when the filtered list is empty, so beyond this check n is at least 1 and
  // the modulo is valid.
  if (getEndParam(end) != Gcad::eOk || t < -1e-10 || t > end + 1e-10) return Gcad::eInvalidInput;
  const std::size_t n = pts.size();
  // The end parameter again falls on the last segment. For four closed vertices, t = 4 gives i = 3
  // and f = 1, and the modulo brings the point back to vertex 0.
  const std::size_t i = std::min(static_cast<std::size_t>(std::max(t, 0.0)),
                                 n == 1 ? 0 : static_cast<std::size_t>(end) - (end > 0 ? 1 : 0));
  const double f = n == 1 ? 0 : t - static_cast<double>(i);
  const GcGeMatrix3d back = To_Plane(normal_);
  const GcGePoint3d a = back * pts[i], b = back * pts[(i + 1) % n];
  double seg, part;
  Polyline_Point(To_World(normal_), {a.x, a.y}, {b.x, b.y}, bulges[i], a.z, f, p, seg, part);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDb2dPolyline::getDistAtParam(double t, double& d) const {
  std::vector<GcGePoint3d> pts;
  std::vector<double> bulges;
  Vertices(pts, bulges);
  double end = 0;
  if (getEndParam(end) != Gcad::eOk || t < -1e-10 || t > end + 1e-10) return Gcad::eInvalidInput;
  const GcGeMatrix3d back = To_Plane(normal_);
  d = 0;
  for (std::size_t i = 0; static_cast<double>(i) < t; ++i) {
    const GcGePoint3d a = back * pts[i], b = back * pts[(i + 1) % pts.size()];
    GcGePoint3d p;
    double seg, part;
    // The fraction is capped at 1 so that passed segments count once in full: for t = 1.5, segment
    // 0 gets 1 and segment 1 gets 0.5.
    Polyline_Point(To_World(normal_), {a.x, a.y}, {b.x, b.y}, bulges[i], a.z, std::min(1.0, t - static_cast<double>(i)),
                   p, seg, part);
    d += part;
  }
  return Gcad::eOk;
}

bool GcDb2dPolyline::worldDraw(GcGiWorldDraw* wd) const {
  // Kinds with bit 16 or 64 draw nothing here, and the call still reports success.
  if ((flags_ & (16 | 64)) != 0) return true;
  Set_Traits(wd);
  std::vector<GcGePoint3d> pts, out;
  std::vector<double> bulges;
  Vertices(pts, bulges);
  if (pts.empty()) return true;
  const GcGeMatrix3d w = To_World(normal_), back = w.inverse();
  if ((flags_ & 8) == 0 && pts.size() > 1) {
    // Vertices without widths of their own take the polyline's default widths.
    std::vector<Wide_Vertex> wide;
    for (const auto& id : Sub_Entities()) {
      auto* v = GcDbVertex::cast(Object_Of(id));
      // This is the same filter as in Vertices, which keeps wide in step with pts; the size
      // comparison below checks that before wide drawing is chosen.
      if (v == nullptr || id.isErased() || (v->Flags() & 16) != 0) continue;
      const GcGePoint3d p = back * (w * GcGePoint3d(v->position().x, v->position().y, elevation_.z));
      // One positive width makes both of the vertex's values its own, which preserves a taper from
      // zero. With a default of 1, a vertex holding 0 and 2 is drawn from 0 to 2, not from 1 to 2.
      const bool own = v->startWidth() > 0 || v->endWidth() > 0;
      wide.push_back({{p.x, p.y}, v->bulge(), own ? v->startWidth() : start_width_, own ? v->endWidth() : end_width_});
    }
    if (wide.size() == pts.size() && gcdb_wide::Any_Width(wide)) {
      gcdb_wide::Draw_Wide(wd, w, elevation_.z, wide, isClosed());
      return true;
    }
  }
  out.push_back(pts[0]);
  const std::size_t segments = isClosed() ? pts.size() : pts.size() - 1;
  // Without linetype generation each segment starts its linetype pattern afresh (3D polylines always do).
  const bool generated = (flags_ & (8 | 128)) == 128;
  for (std::size_t i = 0; i < segments; ++i) {
    if (!generated && i > 0) out = {pts[i]};
    const GcGePoint3d a = back * pts[i], b = back * pts[(i + 1) % pts.size()];
    // A straight segment goes directly to the next world point, so a 3D polyline keeps each end's
    // height; the arc branch works at the single height a.z.
    if (bulges[i] == 0)
      out.push_back(pts[(i + 1) % pts.size()]);
    else
      Bulge_Segment(w, {a.x, a.y}, {b.x, b.y}, bulges[i], a.z, nullptr, &out);
    if (!generated) Draw_Points(wd, out);
  }
  // With generation on, the whole outline has been collected into one list and is drawn once,
  // letting the pattern run on through the vertices.
  if (generated) Draw_Points(wd, out);
  return true;
}
