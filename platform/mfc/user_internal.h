// Records behind window handles; shared by the files of the window manager only.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mfc/resources.h"
#include "mfc/winuser.h"
#include "win/script_input.h"

namespace ui {

// Whether a message pump of a running command hands this action to the dialog: only an action on a control
// the dialog has (a stop button pressed between two sheets), so a progress window shown meanwhile takes none.
bool Pump_Takes_Action(HWND dialog, const win::Script_Line& action);

struct Control_State {
  virtual ~Control_State() = default;
};

struct Window {
  HWND handle = nullptr;  // a number of its own, never the record's address (see Get)
  std::wstring window_class;
  std::wstring text;
  DWORD style = 0;
  DWORD ex_style = 0;
  int id = 0;
  HWND parent = nullptr;  // children: the parent; pop-ups: the owner
  RECT rect;              // children: in the parent's client coordinates; pop-ups: on the screen
  WNDPROC proc = nullptr;
  LONG_PTR user_data = 0;
  LONG_PTR dialog_result_slot = 0;
  HFONT font = nullptr;
  HICON small_icon = nullptr;
  std::vector<HWND> children;
  std::unique_ptr<Control_State> state;
  // Dialogs
  const Dialog_Template* dialog = nullptr;
  bool modal = false;
  bool ended = false;
  std::intptr_t result = 0;
  HFONT own_font = nullptr;
  // Painting
  bool invalid = true;
  bool erase = true;
  HDC paint_dc = nullptr;
  HBITMAP surface = nullptr;  // top-level windows only
  // A vertical scroll bar shown in the non-client area at the right (children only): it narrows the client
  // area; position, page and range count the control's own units (a list's rows).
  bool v_scroll = false;
  int scroll_pos = 0, scroll_page = 0, scroll_range = 0;
};

// Width of a vertical scroll bar, as Windows draws it at 96 dpi.
constexpr int kScroll_Bar_Width = 17;

Window* Get(HWND window);
inline HWND Handle(Window* w) { return w ? w->handle : nullptr; }
HWND Top_Level(HWND window);
// The activation passes from a hiding or dying pop-up to its owner, if that is visible and enabled.
void Activate_Owner(HWND window);
// Client-area origin of a window on its top-level window's surface.
POINT Surface_Origin(HWND window);
// Height of the caption and width of the frame that a top-level style gives.
int Caption_Height(DWORD style);
int Frame_Width(DWORD style);
void Notify_Command(HWND control, int code);
LRESULT Notify(HWND control, NMHDR& header);
HBRUSH Control_Colour(HWND control, HDC dc, UINT message);
HFONT Font_Of(HWND window);
void Register_Controls();
bool Is_Dialog(HWND window);
std::vector<HWND>& Top_Windows();
int Modal_Depth();
void Save_Snapshot_If_Asked(HWND dialog);

// State of the mouse buttons and modifier keys as the scripted user holds them.
struct Input_State {
  bool left = false, right = false, shift = false, control = false;
  POINT cursor{960, 540};
};
Input_State& Input();

// Mouse tracking (TrackMouseEvent): the mouse now goes to target; a window tracked for leaving that is not
// the target gets WM_MOUSELEAVE. Forget_Mouse_Tracking drops a window's request (destroyed, cancelled).
void Mouse_Entering(HWND target);
void Forget_Mouse_Tracking(HWND window);

}  // namespace ui
