// Small text and geometry helpers of the title-block readers, shared with the auxiliary text tools.
#pragma once

#include "gcad/ge/gcge.h"
#include "mfc/cstring.h"

// Removes multiline-text format codes ({ } groups, \L \l \O \o, and codes from "\" through ";"); paragraph
// breaks "\P" stay. A "\" with no ";" after it ends the stripping there.
void Strip_Mtext_Codes(CString& text);

GcGePoint2d Extents_Centre_2d(const GcDbExtents& extents);
// Bounds included.
bool Point_In_Box(const GcGePoint2d& point, const GcDbExtents& extents);
// True when box A (a_min, a_max) and box B overlap by at least fraction of B's width and of B's height.
bool Boxes_Overlap(const GcGePoint2d& a_min, const GcGePoint2d& a_max, const GcGePoint2d& b_min,
                   const GcGePoint2d& b_max, double fraction);
