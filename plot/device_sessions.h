// The host session a generated device file belongs to: the process id its name carries, so two sessions of one
// installation each plot with their own files and a clean-up removes only files no running session holds.
#pragma once

#include "mfc/cstring.h"

// "_<process id>", put before the extension of every device file this session generates.
CString Session_Mark();
// Whether the generated file's name carries the mark of another host session that is still running; a name
// without a mark (left by an older version) is held by none.
bool Held_By_Running_Session(const CString& name);
