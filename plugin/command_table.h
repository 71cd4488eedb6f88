// The plug-in's command group: fixed commands, the numbered menu commands and the user's aliases.
#pragma once

#include "foundations/command_group.h"
#include "gcad/rx/gcrx_object.h"
#include "mfc/cstring.h"

inline constexpr int kFirstMenuCommand = 1;
inline constexpr int kLastMenuCommand = 22;

using Command_Handler = void (*)();

void Add_Command(int flags, const CString& name, Command_Handler handler);
// Rebuilds the whole group: fixed commands, then each numbered command followed by its alias.
void Register_Commands();
// The handler of a numbered command; false for a number outside 1 to 22, leaving handler as it was.
[[nodiscard]] bool Get_Menu_Command(int number, Command_Handler& handler);
// Fixed commands.
void Run_Menu_Hint();
void Run_Menu_Reload();
