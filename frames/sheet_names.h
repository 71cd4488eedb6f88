// Sheet names of frame-library frames from their definitions' naming rules, and new texts written back into
// the title block.
#pragma once

#include "mfc/cstring.h"

class Plot_Drawing2;

// Sets the frame's rule name from its definition's naming rule, its texts and its paper (which fixes the
// frame's scale when it had none). A frame without a definition keeps its rule name.
void Make_File_Name(Plot_Drawing2& frame);

// Writes text into the first entity field kind 1 to 6 was read from, kept centred where it stood when the library
// centres that field. False for another kind, a field without entities, or an entity that cannot be written.
[[nodiscard]] bool Write_Frame_Text(Plot_Drawing2& frame, int kind, const CString& text);
