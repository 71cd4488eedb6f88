// Mouse tracking: the one window that asked for WM_MOUSELEAVE gets it when the mouse moves onto another.
#include "mfc/afx_window.h"
#include "mfc/user_internal.h"

namespace ui {
namespace {

HWND g_leave_tracked = nullptr;

}  // namespace

void Mouse_Entering(HWND target) {
  HWND tracked = g_leave_tracked;
  if (tracked == nullptr || tracked == target) return;
  // Cleared first: the leave handler may ask for tracking again.
  g_leave_tracked = nullptr;
  if (IsWindow(tracked)) SendMessageW(tracked, WM_MOUSELEAVE, 0, 0);
}

void Forget_Mouse_Tracking(HWND window) {
  if (g_leave_tracked == window) g_leave_tracked = nullptr;
}

}  // namespace ui

// Hover notices are not emulated: the scripted user never rests the mouse.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
  if (track == nullptr || track->cbSize != sizeof(TRACKMOUSEEVENT)) return FALSE;
  if (track->dwFlags & TME_CANCEL) {
    if (track->dwFlags & TME_LEAVE) ui::Forget_Mouse_Tracking(track->hwndTrack);
    return TRUE;
  }
  if (!IsWindow(track->hwndTrack)) return FALSE;
  if (track->dwFlags & TME_LEAVE) {
    // The mouse is over the asking window now: one tracked before it has been left.
    ui::Mouse_Entering(track->hwndTrack);
    ui::g_leave_tracked = track->hwndTrack;
  }
  return TRUE;
}
