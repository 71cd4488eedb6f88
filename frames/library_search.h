// The frame-library frame search: block references of the library's frame blocks, picked or in the spaces chosen.
#pragma once

#include "frames/library_frames.h"
#include "gcad/db/gcdb_types.h"
#include "mfc/cstring.h"

class Plot_Job2;

// Replaces the job's frames by those found, numbered 1..n; true when there is one.
[[nodiscard]] bool Find_Frames(Plot_Job2& job);
// 1 entities picked (ids filled), 2 Enter without a pick, 0 nothing picked or cancelled.
int Select_Frame_Blocks(const CString& prompt, const wchar_t* types, GcDbObjectIdArray& ids);
// Appends the library frames among the ids to the job, set up and read, those inside others dropped; the ids
// are emptied.
void Collect_Library_Frames(Plot_Job2& job, GcDbObjectIdArray& ids, GcDbObjectId space);
// The library block name of a block reference (a dynamic block's own name for its anonymous copies); empty
// when the id is no block reference that can be opened.
CString Frame_Block_Name(GcDbObjectId reference);
// After the library's definitions were replaced or removed: each frame takes the definition of its block
// again, none when the library has no longer one, so that no frame keeps a pointer to a deleted definition.
void Rebind_Library_Frames(Frame_List2& frames);
