// The pull-down menu "K-批打印" and the partial menu file.
#pragma once

#include "mfc/cstring.h"

// Builds the pull-down menu; reload also reloads the partial menu file.
void Build_Menu(bool reload);
// Writes the partial menu file and returns its path.
CString Write_Menu_File();
