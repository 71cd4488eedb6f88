// Where entities meet a pick, a window or a fence: their outlines on the display plane and the tests on them.
#pragma once

#include <vector>

#include "gcad/db/gcdb_types.h"
#include "gcad/ge/gcge.h"

class GcDbEntity;

namespace gcad_host {

// An axis-parallel box of world x and y; unbounded takes every entity.
struct Plane_Box {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool unbounded = false;
};

// The live entities of the block whose extents meet the box, in drawing order; entities without extents
// are always candidates. The one place selections look entities up by position.
GcDbObjectIdArray Candidates_In_Box(GcDbObjectId block, const Plane_Box& box);
// The same along a polyline of the plane: entities whose extents one of its segments meets.
GcDbObjectIdArray Candidates_Along(GcDbObjectId block, const std::vector<GcGePoint2d>& points);

// A box of the display plane.
struct Display_Box {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool Contains(const GcGePoint2d& p) const { return p.x >= x1 && p.x <= x2 && p.y >= y1 && p.y <= y2; }
};
Display_Box Box_Of(const GcGePoint2d& a, const GcGePoint2d& b);

// What an entity draws, seen on the display plane: polylines (closed or open) and filled areas.
struct Outline {
  struct Piece {
    std::vector<GcGePoint2d> points;
    bool closed = false;
    bool filled = false;
  };
  std::vector<Piece> pieces;
  Display_Box bounds;
  bool empty = true;
};

// The view selections are made in: world to display, user coordinates to display, and the world box that
// holds what a display box shows (plan views only; other views look at every entity).
struct Selection_View {
  GcGeMatrix3d world_to_display;
  GcGeMatrix3d ucs_to_display;
  bool plan = true;
  double pick_half_size = 0;  // half the side of the pick box, in display units
  Plane_Box World_Box_Of(const Display_Box& box) const;
};
Selection_View Current_Selection_View();

// The entity's outline; false when it shows nothing that can be picked (the overall paper-space viewport).
bool Outline_Of(const GcDbEntity* entity, const GcGeMatrix3d& world_to_display, Outline& outline);

// Entirely inside the window.
bool Inside_Window(const Outline& outline, const Display_Box& window);
// Inside the window or crossing its border (a crossing window, a pick box).
bool Meets_Box(const Outline& outline, const Display_Box& box);
// Crossed by the fence through the points, in order.
bool Crosses_Fence(const Outline& outline, const std::vector<GcGePoint2d>& fence);

}  // namespace gcad_host
