/*
 * Joins local day and clock time with a running counter, so tags made within the same second still
 * differ.
 */
#include "plot/time_tag.h"

#include <ctime>
#include <cwchar>

#include "win/clock.h"

CString G_Time_Tag;
int G_Time_Tag_Counter = 0;

void Make_Time_Tag() {
  const std::time_t now = win::Now();
  std::tm local{};
  wchar_t text[32] = {};
  // On failure the tag is the counter alone.
  if (localtime_r(&now, &local) == nullptr || std::wcsftime(text, 32, L"%d%H%M%S", &local) == 0) text[0] = 0;
  ++G_Time_Tag_Counter;
  G_Time_Tag.Format(L"%s%d", text, G_Time_Tag_Counter);
  if (G_Time_Tag_Counter > 1000) G_Time_Tag_Counter = 0;
}
