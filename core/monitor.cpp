#include "core/monitor.h"

#include "mfc/winuser.h"

void Clamp_To_Cursor_Monitor(LONG& left, LONG& top, LONG& right, LONG& bottom) {
  POINT cursor;
  GetCursorPos(&cursor);
  MONITORINFO info;
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &info)) return;
  // The monitor's full rectangle, not its work area: the margin stands for the task bar.
  const RECT m = info.rcMonitor;
  const LONG width = right - left, height = bottom - top;
  if (m.right < right) left = m.right - width, right = m.right;
  if (m.bottom - 40 < bottom) top = m.bottom - 40 - height, bottom = m.bottom - 40;
  if (left < m.left) left = m.left, right = m.left + width;
  if (top < m.top) top = m.top, bottom = m.top + height;
}
