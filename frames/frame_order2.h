// Order of the frames found by frame type: by the plot-order mode, then by drawing number and priority.
#pragma once

#include "mfc/cstring.h"

// Whether drawing number a comes after b: by the values of their trailing digits when the texts before
// those digits are equal, otherwise by character codes.
bool Drawing_Number_After(const CString& a, const CString& b);
