/*
 * Registers a modal command that runs over the selection with each entity opened for write, as
 * erasing needs, and drops each erase's status.
 */
#include "gcad/ed/erase_command.h"

#include "gcad/ads/gcads.h"
#include "gcad/db/gcdb_entity.h"
#include "gcad/ed/command_stack.h"
#include "gcad/ed/selection.h"

namespace gcad_host {
namespace {

void Run_Erase() {
  For_Each_Selected_Entity(GcDb::kForWrite, [](GcDbEntity& entity) { (void)entity.erase(); });
}

}  // namespace

void Register_Erase_Command() {
  (void)gcedRegCmds()->addCommand(L"GCAD_HOST", L"ERASE", L"ERASE", GCRX_CMD_MODAL, Run_Erase);
}

}  // namespace gcad_host
