// The host's side of its menus: the loaded customization groups, the menu bar, the menu commands and the
// script's menu actions.
#pragma once

#include <string>

#include "gcad/menus/menu_files.h"
#include "win/script_input.h"

namespace gcad_host {

// A fresh host's menus: the main customization group with its pop-ups, all on the menu bar. Hosts name
// their main group differently; "GCAD" is this host's.
void Reset_Menus(const std::wstring& main_group = L"GCAD");
// Adds a loaded partial menu as a group of its own; false with the host's message when a group of that
// name is loaded already. The menu bar is read again from the customization.
bool Add_Menu_Group(const Menu_Source& source, std::wstring& message);
// Takes a partial group away; the main group stays. False with the host's message.
bool Remove_Menu_Group(const std::wstring& name, std::wstring& message);
// The host reads its customization again (a loaded or unloaded menu, a workspace switch): every group gets
// back the pop-ups its source defines, and the menu bar shows the main group's, then each partial group's,
// in load order. Pop-ups that a program added through automation are gone.
void Reload_Customization();

// The menu bar as the user sees it: one "[菜单栏] name" line per pop-up, its entries indented below
// ("label  \"macro\"", "--" for a separator, "label ->" before a submenu's entries).
std::wstring Menu_Bar_Text();
// The macro of the menu bar item at a path of labels ("K-批打印/其余设置/快捷命令设置"); false with why.
bool Find_Menu_Item(const std::wstring& path, std::wstring& macro, std::wstring& why);
// What a menu macro types: "^C" is ESC, a blank or ";" is Enter, and the macro ends with Enter.
std::wstring Macro_Input(const std::wstring& macro);

// MENULOAD, MENUUNLOAD, MENUBAR (asks for the variable's new value), and OPTIONS, CUI and MENU (they open
// nothing) in the host's command group, and the workspace variable WSCURRENT whose change reloads the
// customization.
void Register_Menu_Commands();
// "@menubar" and "@menuitem PATH" at the command prompt; false when the line is no menu action.
bool Run_Menu_Action(const win::Script_Line& line);

}  // namespace gcad_host
