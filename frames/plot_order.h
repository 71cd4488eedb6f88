// Plot order of the selected frames and their numbers on the markers.
#pragma once

#include <cstddef>
#include <vector>

#include "gcad/ge/gcge.h"

class Plot_Job;

// Reorders the job's selected frames (modes 1 to 8 spatially per space, 9 by selection index) and numbers
// their markers 1..n.
void Order_And_Number_Frames(Plot_Job& job, int mode);
// The input position of the first frame of the order among the frames.
int Pick_Next_Frame(std::vector<GcGePoint3d> mins, std::vector<GcGePoint3d> maxs, int mode);
// The input positions of all the frames in the order that picking the first of the remaining frames one at a
// time gives (Pick_Next_Frame, then taking that frame out), without looking at every remaining frame at each
// pick: a pick costs what the band of its first step holds (a row or a column of sheets).
std::vector<std::size_t> Pick_Order(const std::vector<GcGePoint3d>& mins, const std::vector<GcGePoint3d>& maxs,
                                    int mode);
// The frames of the band of a direction (1 top row, 2 bottom row, 3 right column, other left column),
// with their corners and input positions in the given order; their count.
int Pick_Direction_Set(const std::vector<GcGePoint3d>& mins, const std::vector<GcGePoint3d>& maxs,
                       const std::vector<int>& positions, int direction, std::vector<GcGePoint3d>& out_mins,
                       std::vector<GcGePoint3d>& out_maxs, std::vector<int>& out_positions);
// The frame reaching furthest in the direction; 0 for fewer than two frames.
int Extreme_Frame(const std::vector<GcGePoint3d>& mins, const std::vector<GcGePoint3d>& maxs, int direction);
