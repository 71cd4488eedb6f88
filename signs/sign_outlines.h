// Signature outlines built from the closed boundary curves a user picks in the drawing.
#pragma once

#include <utility>
#include <vector>

#include "gcad/ge/gcge.h"

class KV_Sign;
class GcDbCurve;
class GcDbLine;
class GcDbPolyline;
class GcDbSpline;

// Lets the user pick the boundary curves of a signature and makes the record's outlines from them, centred on
// the origin and at least 200 in width plus height. False when the record received no outline.
[[nodiscard]] bool Pick_Sign_Outline(KV_Sign& record);

using Sign_Segment = std::pair<GcGePoint3d, GcGePoint3d>;
using Sign_Segment_List = std::vector<Sign_Segment>;
// A closed loop: its last point equals its first.
using Sign_Loop = std::vector<GcGePoint3d>;

// Curves cut into straight segments; pieces not longer than the point tolerance are left out. Step is the
// length of the pieces that splines and other curves are cut into.
void Add_Line_Segment(Sign_Segment_List& list, const GcGeTol& tol, const GcDbLine& line);
void Add_Polyline_Segments(Sign_Segment_List& list, const GcGeTol& tol, double step, const GcDbPolyline& polyline);
void Add_Spline_Segments(Sign_Segment_List& list, const GcGeTol& tol, double step, const GcDbSpline& spline);
void Add_Curve_Segments(Sign_Segment_List& list, const GcGeTol& tol, double step, const GcDbCurve& curve);

// Joins collinear segments that touch or overlap; says on the command line how many it joined.
void Merge_Collinear_Lines(Sign_Segment_List& list, const GcGeTol& tol);

// Moves segments into closed loops, ends closer than the gap taken as one point. Each chain's first segment
// goes to starts and is taken out again when the chain closed; the other segments of an open chain go back
// to the end of the list.
void Chain_Segments(Sign_Segment_List& list, Sign_Segment_List& starts, std::vector<Sign_Loop>& loops, double gap);

// The record's outlines from the loops: each loop that encloses area not already enclosed by a loop before it
// is an outer outline followed by the loops inside it (its holes). Loops that make no region are removed.
// Coordinates end relative to the centre (cx, cy). False, with a message, when no loop made a region or the
// outlines exceed what a signature entity can file (then the record keeps none).
[[nodiscard]] bool Build_Sign_Loops(KV_Sign& record, std::vector<Sign_Loop>& loops, double cx, double cy);
