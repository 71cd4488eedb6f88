// Keeping windows on the monitor under the mouse cursor.
#pragma once

#include "win/win_types.h"

// Moves the rectangle (size kept) onto the monitor under the cursor, 40 pixels above its bottom edge;
// a rectangle larger than the monitor keeps its top-left corner on it.
void Clamp_To_Cursor_Monitor(LONG& left, LONG& top, LONG& right, LONG& bottom);
