// The plug-in's command group: fixed commands, the numbered menu commands and the user's aliases.
#pragma once

#include "gcad/rx/gcrx_object.h"
#include "mfc/cstring.h"

inline constexpr const wchar_t* kCommandGroup = L"KV_Soft_BatchPlot";
// The application name under which the plug-in's entity classes are registered.
inline constexpr const wchar_t* kClassAppName = L"\"KV_Soft_BatchPlot\"";
inline constexpr int kFirstMenuCommand = 1;
inline constexpr int kLastMenuCommand = 22;

using Command_Handler = void (*)();

void Add_Command(int flags, const CString& name, Command_Handler handler);
// Rebuilds the whole group: fixed commands, then each numbered command followed by its alias.
void Register_Commands();
// The handler of a numbered command; false for a number outside 1 to 22, leaving handler as it was.
[[nodiscard]] bool Get_Menu_Command(int number, Command_Handler& handler);
// In a layout whose floating viewport is active, switches to paper space.
void Switch_To_Paper_Space();
// Gives the host's drawing view the keyboard focus, when the host has one.
void Focus_Drawing_View();
// With G_Timing_Flag set, prints "\n\n<step>--耗时 0.012 秒 !": the seconds since the step printed before, or
// since Start_Step_Time when none was.
void Start_Step_Time();
void Print_Step_Time(const wchar_t* step);
extern bool G_Timing_Flag;
// Sets G_Time_Tag to the local time "%d%H%M%S" followed by a counter that runs 1 to 1001.
void Make_Time_Tag();

extern CString G_Time_Tag;
extern int G_Time_Tag_Counter;

// Fixed commands.
void Run_Menu_Hint();
void Run_Menu_Reload();

// Handlers of the plot engine's commands, defined with the engine.
void Run_Plot_Temp1();
void Run_Plot_Temp2();
void Run_Plot_Temp3();
void Run_SinglePlot_SelectP();
void Run_SinglePlot_SelectW();
void Run_SinglePlot_Plot_Standby();
void Run_Plot_BaseFun1_Standby();
void Run_Plot_BaseFun2_Standby();
