// The switches and data through which the drawing tools ask the input-point monitor for decorations at the
// cursor, and the turn it applies to a frame's outline.
#pragma once

#include <vector>

#include "gcad/ge/gcge.h"
#include "mfc/cstring.h"

// Set by the drawing tools while they want a decoration.
extern bool G_Badge_On;                           // text contents are being copied
extern CString G_Badge_Text;                      // shown beside the badge
extern bool G_Cursor_Text_On;                     // a frame's scale is being dragged
extern CString G_Cursor_Text;                     // the scale in percent
extern bool G_Outline_Preview_On;                 // a frame is being fitted around objects
extern std::vector<GcGePoint2d> G_Frame_Outline;  // segments: points 2i and 2i + 1, view-aligned system

// The point turned about the origin by +90 degrees (turn 1) or -90 degrees (turn 2); any other turn keeps it.
GcGePoint2d Turn_Point(const GcGePoint2d& point, int turn);
