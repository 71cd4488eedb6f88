// Curve helpers shared by the entities, their drawing and their tests: angles, arcs by bulge, exact boxes of
// circular and elliptical arcs, NURBS points and polyline approximations, lengths.
#pragma once

#include <vector>

#include "gcad/ge/gcge_basic.h"
#include "gcad/ge/gcge_matrix.h"

class GcDbExtents;

namespace gcge {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

// An angle brought into [0, 2 pi).
double Normalize_Angle(double a);
// Counter-clockwise sweep from a0 to a1, in (0, 2 pi]; equal angles make a full turn.
double Sweep(double a0, double a1);

// The exact box of c + u cos t + v sin t for t from t0 over the sweep: the ends and every axis extreme inside.
void Add_Elliptic_Arc(GcDbExtents& box, const GcGePoint3d& c, const GcGeVector3d& u, const GcGeVector3d& v, double t0,
                      double sweep);
// Points of the same arc: segments + 1 of them, equally spaced in the parameter.
std::vector<GcGePoint3d> Sample_Elliptic_Arc(const GcGePoint3d& c, const GcGeVector3d& u, const GcGeVector3d& v,
                                             double t0, double sweep, int segments);
// Segments for an arc so that no chord strays more than the deviation from it (4 to 720).
int Arc_Segments(double radius, double sweep, double deviation);
// Length of c + u cos t + v sin t from t0 to t1 (numerical, for ellipses).
double Elliptic_Arc_Length(const GcGeVector3d& u, const GcGeVector3d& v, double t0, double t1);

// The circular arc of a bulged polyline segment from a to b: counter-clockwise from start to end angle.
struct Bulge_Arc {
  GcGePoint2d centre;
  double radius = 0, start = 0, end = 0;
};
// False for a straight segment (bulge 0 or coincident ends).
bool Arc_Of_Bulge(const GcGePoint2d& a, const GcGePoint2d& b, double bulge, Bulge_Arc& arc);

// A non-uniform rational B-spline: degree, knots, control points and weights (empty weights: all 1).
struct Nurbs {
  int degree = 3;
  std::vector<double> knots, weights;
  std::vector<GcGePoint3d> control;
  bool Valid() const;
  double Start_Param() const { return knots[static_cast<std::size_t>(degree)]; }
  double End_Param() const { return knots[control.size()]; }
  GcGePoint3d Point_At(double t) const;
};
// The polyline approximation: every knot span cut into `precision` equal pieces, at most `limit` points in
// all (the pieces per span shrink to fit). False when the spline is not valid.
bool Nurbs_To_Polyline(const Nurbs& spline, int precision, int limit, std::vector<GcGePoint3d>& points);

double Polyline_Length(const std::vector<GcGePoint3d>& points);

}  // namespace gcge
