// The frame-library frame search: block references of the library's frame blocks, picked or in the spaces chosen.
#pragma once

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
