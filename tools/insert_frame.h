// The insert-frame command: the frame picker, the three ways of placing, the insertion of the template's
// pieces with the scale text, and the attribute syncs queued when placing ends.
#pragma once

#include <vector>

#include "gcad/db/gcdb_types.h"
#include "mfc/cstring.h"

// Set when the command has queued its own name; the next start only clears it.
extern bool G_Insert_Frame_Skip;

void Insert_Frame_By_Centre();
void Insert_Frame_By_Corner();
void Insert_Frame_Around_Objects();
// The block that holds the frame in the current drawing, brought in (again) from the template or the picked
// entities; null when it could not be.
GcDbObjectId Insert_Block_From_File();
// One frame with the placement the last preview left, and its scale text.
void Insert_Frame_Block();
// The text style "Kovrin" of the current drawing, made when none exists; null when it cannot be made.
GcDbObjectId Ensure_Frame_Text_Style();
// One "_ATTSYNC" per listed block; a name that could end or change a typed answer goes as one argument of a
// synchronous command call, and a name with a control character is skipped with a line naming it.
void Sync_Frame_Attributes(const std::vector<CString>& blocks);
