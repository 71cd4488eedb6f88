// The stand-in's own handles on the UI: the virtual screen, the scripted user and snapshots.
#pragma once

#include <string>
#include <vector>

#include "mfc/winuser.h"
#include "win/script_input.h"

namespace ui {

// The virtual screen: one monitor, 1920 x 1080 by default, the cursor at its centre.
void Set_Screen(int width, int height);
RECT Screen_Rect();
// Every window destroyed, cursor, capture, focus and screen back to their defaults (tests).
void Reset();

// Folder that receives a PNG of every dialog as it opens; empty for none.
void Set_Snapshot_Folder(const std::string& hostFolder);
// The window with its frame and children as the user would see it, painted now.
[[nodiscard]] bool Save_Window_Png(HWND window, const std::string& hostPath);
// A bitmap of the window as painted now (owned by the window; valid until it is next resized).
HBITMAP Window_Bitmap(HWND window);
// Colour at a point of the window's client area, after painting what is pending.
COLORREF Client_Pixel(HWND window, int x, int y);
// Colours of a rectangle of the client area, row by row, painted once (for checks over many pixels).
std::vector<COLORREF> Client_Pixels(HWND window, const RECT& area);

// The dialog actions of the script, in the order they are taken.
const std::vector<std::wstring>& Dialog_Verbs();
// Performs one "@" action on the dialog; false (with a script failure) when it does not fit it.
bool Perform_Action(HWND dialog, const win::Script_Line& action);
// The window that a dialog action addresses now: the innermost modal dialog, else the newest visible dialog.
HWND Action_Target();
// Template number a dialog was made from (0 for none).
int Template_Of(HWND dialog);

// Runs a dialog modally: its own loop takes the script's actions until it ends; answers its result.
std::intptr_t Run_Modal(HWND dialog);

// Files dropped on a window that accepts them (WM_DROPFILES with a drop the receiver finishes); false when it
// does not accept files.
bool Drop_Files(HWND window, const std::vector<std::wstring>& names);

// Every window painted that needs it.
void Paint_Pending();

// Offered each input message of a modal loop before the dialog's own keys (MFC's PreTranslateMessage);
// true consumes it. The pump of modeless windows does not pre-translate.
using Pre_Translate_Hook = bool (*)(MSG* message);
void Set_Pre_Translate_Hook(Pre_Translate_Hook hook);

}  // namespace ui
