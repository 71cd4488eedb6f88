/*
 * Keeps the last error code separately for each thread, starting at 0.
 */
#include "win/win_types.h"

namespace {
thread_local DWORD g_last_error = 0;
}

DWORD GetLastError() { return g_last_error; }
void SetLastError(DWORD error) { g_last_error = error; }
