// The geometry the entity kinds share: the plane of a normal, bulged segments as arcs, runs of points drawn.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "gcad/db/gcdb_entity.h"
#include "gcad/ge/gcge_curves.h"
#include "gcad/gi/gcgi.h"

// Points kept in a plane (circles, arcs, texts, lightweight polylines, solids, hatches, block positions) are
// in the object coordinates of their normal, as drawing files keep them; everything given out is world.
namespace gcdb_geometry {

// Records keep angles in degrees, as drawing files do.
inline constexpr double kDeg = gcge::kPi / 180.0;

inline GcGeMatrix3d To_World(const GcGeVector3d& n) {
  // Most entities lie in the world's plane: its matrix is made once, not again for each text measured.
  if (n.x == 0 && n.y == 0 && n.z == 1 && !std::signbit(n.x) && !std::signbit(n.y)) {
    static const GcGeMatrix3d flat = GcGeMatrix3d::planeToWorld(GcGeVector3d(0, 0, 1));
    return flat;
  }
  return GcGeMatrix3d::planeToWorld(n);
}
inline GcGeMatrix3d To_Plane(const GcGeVector3d& n) { return GcGeMatrix3d::worldToPlane(n); }

inline void Plane_Axes(const GcGeVector3d& n, GcGeVector3d& x, GcGeVector3d& y) {
  const GcGeVector3d z = n.normal();
  x = z.perpVector();
  y = z.crossProduct(x);
}

// The normal after the transform: that of the moved plane axes.
inline GcGeVector3d Moved_Normal(const GcGeMatrix3d& m, const GcGeVector3d& n) {
  GcGeVector3d x, y;
  Plane_Axes(n, x, y);
  const GcGeVector3d r = m.apply(x).crossProduct(m.apply(y));
  return r.isZeroLength(1e-300) ? n : r.normal();
}

// A position and rotation (degrees) kept in the plane of normal n, moved by the transform: the position as a
// world point, the rotation as the x axis it turns; the moved normal, that of n's own image, is returned.
inline GcGeVector3d Move_In_Plane(const GcGeMatrix3d& m, const GcGeVector3d& n, GcGePoint3d& position,
                                  double& rotationDeg) {
  const GcGeMatrix3d to_world = GcGeMatrix3d::planeToWorld(n);
  const GcGePoint3d world = to_world * position;
  const GcGeVector3d x_axis =
      m.apply(to_world.apply(GcGeVector3d(std::cos(rotationDeg * kDeg), std::sin(rotationDeg * kDeg), 0)));
  const GcGeVector3d moved_normal = m.apply(n).normal();
  const GcGeMatrix3d to_plane = GcGeMatrix3d::worldToPlane(moved_normal);
  position = to_plane * (m * world);
  const GcGeVector3d in_plane = to_plane.apply(x_axis);
  rotationDeg = std::atan2(in_plane.y, in_plane.x) / kDeg;
  return moved_normal;
}

inline bool Is_Minus_Z(const GcGeVector3d& n) { return std::fabs(n.x) < 1e-12 && std::fabs(n.y) < 1e-12 && n.z < 0; }

// Entities owned by another (attributes, vertices) change with their owner, open or not.
template <class F>
void With_Write(GcDbEntity* e, F&& f) {
  const bool was = e->isWriteEnabled();
  e->Set_Open(e->Readers(), true);
  f();
  e->Set_Open(e->Readers(), was);
}

inline void Draw_Points(GcGiWorldDraw* wd, const std::vector<GcGePoint3d>& pts) {
  if (pts.size() >= 2) wd->geometry().polyline(static_cast<std::uint32_t>(pts.size()), pts.data());
}

// Arcs drawn as chords stray at most a thousandth of the radius.
inline int Segments_For(double radius, double sweep) { return gcge::Arc_Segments(radius, sweep, radius * 1e-3); }

// Adds a bulged segment's arc (plane coordinates, elevation z) to a box or to a point list.
inline void Bulge_Segment(const GcGeMatrix3d& toWorld, const GcGePoint2d& a, const GcGePoint2d& b, double bulge,
                          double z, GcDbExtents* box, std::vector<GcGePoint3d>* pts) {
  gcge::Bulge_Arc arc;
  const GcGePoint3d wa = toWorld * GcGePoint3d(a.x, a.y, z), wb = toWorld * GcGePoint3d(b.x, b.y, z);
  if (!gcge::Arc_Of_Bulge(a, b, bulge, arc)) {
    if (box) {
      box->addPoint(wa);
      box->addPoint(wb);
    }
    if (pts) pts->push_back(wb);
    return;
  }
  const GcGePoint3d c = toWorld * GcGePoint3d(arc.centre.x, arc.centre.y, z);
  const GcGeVector3d u = toWorld.apply({arc.radius, 0, 0}), v = toWorld.apply({0, arc.radius, 0});
  const double sweep = gcge::Sweep(arc.start, arc.end);
  if (box) gcge::Add_Elliptic_Arc(*box, c, u, v, arc.start, sweep);
  if (pts) {
    auto s = gcge::Sample_Elliptic_Arc(c, u, v, arc.start, sweep, Segments_For(arc.radius, sweep));
    if (bulge < 0) std::reverse(s.begin(), s.end());
    pts->insert(pts->end(), s.begin() + 1, s.end());
  }
}

}  // namespace gcdb_geometry
