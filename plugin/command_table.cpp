/*
 * Keeps the plug-in's command group on the host's command stack in step with the configuration.
 * Register_Commands empties the group, adds the fixed commands, then walks the menu numbers,
 * taking each handler from Get_Menu_Command and adding it under a generated name and, where
 * G_BPlot_Cfg holds one, under the user's alias too. It has to run again whenever the aliases
 * change.
 */
#include "plugin/command_table.h"

#include <algorithm>

#include "core/bplot_cfg.h"
#include "foundations/drawing_helper.h"
#include "gcad/ads/gcads.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/command_stack.h"
#include "gcad/rx/gcrx_registry.h"
#include "plot/plot_commands.h"
#include "plugin/menu.h"
#include "plugin/menu_handlers.h"
#include "tools/tool_commands.h"

namespace {

// Every command is modal and takes the pick-first selection.
constexpr int kCommandFlags = GCRX_CMD_USEPICKSET;
constexpr int kNameBufferSize = 256;

struct Fixed_Command {
  const wchar_t* name;
  Command_Handler handler;
};

const Fixed_Command kFixedCommands[] = {
    {L"Kovrin", Run_Menu_Hint},
    {L"Kovrin_Load", Run_Menu_Reload},
    {L"Plot_Temp1", Run_Plot_Temp1},
    {L"Plot_Temp2", Run_Plot_Temp2},
    {L"Plot_Temp3", Run_Plot_Temp3},
    {L"SinglePlot_SelectP", Run_SinglePlot_SelectP},
    {L"SinglePlot_SelectW", Run_SinglePlot_SelectW},
    {L"SinglePlot_Plot_Standby", Run_SinglePlot_Plot_Standby},
    {L"Plot_BaseFun1_Standby", Run_Plot_BaseFun1_Standby},
    {L"Plot_BaseFun2_Standby", Run_Plot_BaseFun2_Standby},
};

// Indexed by command number minus 1, so the order is the numbering: number 5 finds
// Run_Batch_To_Paper at index 4. The alias lists store these numbers, so a handler inserted in the
// middle would move existing aliases to other commands.
const Command_Handler kMenuCommands[kLastMenuCommand] = {
    Run_Single_Sheet_To_File,
    Run_Batch_To_File,
    Run_Frame_Library,
    Run_Batch_To_File_By_Frame,
    Run_Batch_To_Paper,
    Run_Sign_Library,
    Run_Insert_Sign,
    Run_Sign_Authorisation,
    Run_Shortcut_Settings,
    Run_Help,
    Run_About,
    Run_Uninstall_Note,
    Run_Stamp_Library,
    Run_Plot_Settings,
    Run_Copy_Text,
    Run_Old_Batch_To_Paper,
    Run_Outer_Frame,
    Run_True_Colour_To_Index,
    Run_Attribute_Brush,
    Run_Font_Check,
    Run_Font_Export,
    Run_Insert_Frame,
};

GcEdCommandStack* Command_Stack() { return GcEdCommandStack::cast(gcrxSysRegistry()->at(L"ACRX_REGISTERED_COMMANDS")); }

}  // namespace

void Add_Command(int flags, const CString& name, Command_Handler handler) {
  // Names pass through a buffer of 256 characters, so at most 255 of them reach the host.
  wchar_t buffer[kNameBufferSize] = {};
  // The buffer's last element stays zero and so ends even a name that was cut.
  const int n = std::min(name.GetLength(), kNameBufferSize - 1);
  std::copy_n(name.GetString(), n, buffer);
  if (GcEdCommandStack* stack = Command_Stack())
    (void)stack->addCommand(kCommandGroup, buffer, buffer, flags, handler, nullptr, -1, nullptr);
}

bool Get_Menu_Command(int number, Command_Handler& handler) {
  if (number < kFirstMenuCommand || number > kLastMenuCommand) return false;
  handler = kMenuCommands[number - 1];
  return true;
}

void Register_Commands() {
  // Emptied first, so an alias since renamed or cleared does not stay behind as a command.
  if (GcEdCommandStack* stack = Command_Stack()) stack->removeGroup(kCommandGroup);
  for (const auto& command : kFixedCommands) Add_Command(kCommandFlags, command.name, command.handler);
  const auto& numbers = G_BPlot_Cfg.Alias_Numbers;
  const auto& names = G_BPlot_Cfg.Alias_Names;
  for (int n = kFirstMenuCommand; n <= kLastMenuCommand; ++n) {
    Command_Handler handler = nullptr;
    if (!Get_Menu_Command(n, handler)) continue;
    CString name;
    name.Format(L"KV_BatchPlot_%d", n);
    Add_Command(kCommandFlags, name, handler);
    // The two lists are parallel: the position of n in numbers picks its name. The first entry for
    // a number wins, and a position beyond the end of names adds no alias.
    const auto first = std::find(numbers.begin(), numbers.end(), n);
    const auto index = static_cast<std::size_t>(first - numbers.begin());
    if (first != numbers.end() && index < names.size()) Add_Command(kCommandFlags, names[index], handler);
  }
}

void Run_Menu_Hint() {}

void Run_Menu_Reload() {
  const int echo = G_Drawing_Helper.Get_Int_Var(L"CMDECHO");
  // With FILEDIA at 0 the menu commands take the file from their arguments instead of opening a
  // file dialog.
  G_Drawing_Helper.Set_Int_Var(L"CMDECHO", 0);
  G_Drawing_Helper.Set_Int_Var(L"FILEDIA", 0);
  gcedCommandS(RTSTR, L"_MenuUnload", RTSTR, L"KBatchPlot", RTNONE);
  const CString path = Write_Menu_File();
  gcedCommandS(RTSTR, L"_MenuLoad", RTSTR, path.GetString(), RTNONE);
  G_Drawing_Helper.Set_Int_Var(L"CMDECHO", echo);
  G_Drawing_Helper.Set_Int_Var(L"FILEDIA", 1);
}
