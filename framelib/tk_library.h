// The frame-library file: BPlot_TK.tk of the data folder, read and written whole.
#pragma once

#include "frames/tk_definitions.h"
#include "mfc/cstring.h"

// BPlot_TK.tk of the data folder.
CString TK_File_Path();
// The frames of an open frame-type job point at the library's definitions: after the library's definitions
// were replaced or removed they take their blocks' definitions again (none for a block no longer defined).
void Rebind_Open_Job();
