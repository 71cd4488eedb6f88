// The frame-library file: BPlot_TK.tk of the data folder, read and written whole.
#pragma once

#include "frames/tk_definitions.h"
#include "mfc/cstring.h"

// BPlot_TK.tk of the data folder.
CString TK_File_Path();
