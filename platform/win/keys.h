// Virtual-key codes and the window messages of key presses, with the names scripts use for them.
#pragma once

#include <string>

#include "win/win_types.h"

#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102

#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_DELETE 0x2E
#define VK_F1 0x70

namespace win {

// "PageUp", "Tab", "S", "F1", "Esc"... as a virtual-key code; 0 when the name is unknown.
int Key_Code(const std::wstring& name);
// Keys the scripted user holds down (for GetKeyState) while the next key is delivered.
void Set_Key_Held(int virtualKey, bool held);
// Whether the scripted user holds the key now; GetKeyState (the window system's) adds the mouse buttons.
bool Is_Key_Held(int virtualKey);
// A key the scripted user presses ("@keydown") and keeps down across prompts until "@keyup" releases it.
void Set_Key_Down(int virtualKey, bool down);
void Release_All_Keys();

}  // namespace win
