#include "core/step_time.h"

#include "gcad/ads/gcads.h"
#include "win/clock.h"

bool G_Timing_Flag = false;

namespace {

// When the last step printed its time ended.
DWORD g_step_start = 0;

}  // namespace

void Start_Step_Time() { g_step_start = GetTickCount(); }

void Print_Step_Time(const wchar_t* step) {
  if (!G_Timing_Flag) return;
  const DWORD now = GetTickCount();
  gcutPrintf(L"\n\n%s--耗时 %.3f 秒 !", step, static_cast<double>(now - g_step_start) / 1000.0);
  g_step_start = now;
}
