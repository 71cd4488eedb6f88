// Outside programs the plot engine starts and waits for: the plot-style tool and the PDF merge program.
#pragma once

#include "mfc/cstring.h"
#include "win/win_types.h"

// Starts the program through the shell (verb "open", in the working folder, shown as asked) and waits for it
// to end, without a time limit; false when it could not be started.
bool Start_And_Wait(HWND owner, const CString& program, const CString& parameters, const CString& folder, int show);
// Starts the program without parameters, shown, and waits for it; true when the file to test exists afterwards.
[[nodiscard]] bool Run_And_Wait(const CString& program, const CString& folder, const CString& test_file);
