// The scale each frame implies, the default-scale proposal and the size filter.
#pragma once

#include "frames/frame_records.h"
#include "mfc/cstring.h"

class Plot_Job;

// A size or count cut to a whole number towards zero, kept within int as settings read from files are;
// 0 for a value that is no number.
int Whole_Units(double value);
// "1:100", "10:1"; empty for a scale of 1e-5 or less.
CString Scale_Text(double scale);
// The power-of-ten multiple of the default scale at which the frame's sheet has a sensible size; with ask,
// may replace the default scale (silently the first time).
double Propose_Scale(const Plot_Drawing1& frame, bool ask);
// The scale most selected frames imply; the default wins ties.
double Propose_Majority_Scale(Plot_Job& job, bool ask);
// Refills selected with the frames whose area reaches the filter percentage of the largest frame's and
// gives every marker its state; the number selected.
int Filter_Small_Frames_Of(const Frame_List& frames, Frame_Refs& selected, int largest_width, int largest_height,
                           double percent);
