// Order of the frames found by frame type: by the plot-order mode, then by drawing number and priority.
#pragma once

#include "frames/library_frames.h"
#include "mfc/cstring.h"

// Orders the frames by the plot-order mode (1 to 8 spatially per space, 9 in the order of finding) and then,
// unless no_regroup is set, by drawing number and the definitions' priorities; numbers the markers 1..n.
void Order_Frames2(Frame_List2& frames, bool no_regroup, int mode);
// The first stage: by mode alone.
void Order_Frames2_By_Mode(Frame_List2& frames, int mode);
// The second stage: frames with a drawing number in drawing-number order before those without, then grouped by
// priority 0 to 8, frames of no definition or another priority last.
void Regroup_Frames2(Frame_List2& frames);

// Whether drawing number a comes after b: by the values of their trailing digits when the texts before
// those digits are equal, otherwise by character codes.
bool Drawing_Number_After(const CString& a, const CString& b);
