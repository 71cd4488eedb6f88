// The box and line tests by which a DWG extract chooses the entities of a window.
#pragma once

#include "gcad/db/gcdb_types.h"
#include "gcad/ge/gcge.h"

// Boxes are two opposite corners in any order; only x and y count. Touching boxes overlap with no width.
// True when the overlap is not empty and covers the fraction of A's width and height, or of B's.
bool Boxes_Overlap_Either(const GcGePoint3d& a1, const GcGePoint3d& a2, const GcGePoint3d& b1, const GcGePoint3d& b2,
                          double fraction);
// True when box B lies inside box A, within 1e-6.
bool Box_Inside_Box(const GcGePoint3d& a1, const GcGePoint3d& a2, const GcGePoint3d& b1, const GcGePoint3d& b2);
// True when the rectangle of corners c1 and c2 has a corner strictly on each side of the infinite line through
// p and q; a corner within 1e-8 of the line is on it.
bool Line_Cuts_Rectangle(const GcGePoint3d& p, const GcGePoint3d& q, const GcGePoint3d& c1, const GcGePoint3d& c2);
// A line, or a segment of a lightweight polyline (the closing one included), in view-aligned coordinates whose
// line cuts the window; false for any other entity, a polyline of fewer than two vertices, or no entity.
bool Curve_Crosses_Window(GcDbObjectId entity, const GcGePoint3d& w1, const GcGePoint3d& w2);
