// The time tag that names a run's device files: the local time and a counter, made again for each run.
#pragma once

#include "mfc/cstring.h"

extern CString G_Time_Tag;
extern int G_Time_Tag_Counter;
// Sets G_Time_Tag to the local time "%d%H%M%S" followed by a counter that runs 1 to 1001.
void Make_Time_Tag();
