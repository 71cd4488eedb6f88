#include "gcad/ed/regen_command.h"

#include "gcad/ads/gcads.h"
#include "gcad/ed/command_stack.h"

namespace gcad_host {
namespace {

// Without a screen there is no display list to rebuild: what is drawn or plotted is read from the database
// each time, so the regeneration is the host's line.
void Run_Regen() { gcutPrintf(L"\n正在重生成模型。"); }

}  // namespace

void Register_Regen_Command() {
  (void)gcedRegCmds()->addCommand(L"GCAD_HOST", L"REGEN", L"REGEN", GCRX_CMD_MODAL, Run_Regen);
}

}  // namespace gcad_host
