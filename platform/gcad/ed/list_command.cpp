#include "gcad/ed/list_command.h"

#include "gcad/ads/gcads.h"
#include "gcad/db/gcdb_entity.h"
#include "gcad/ed/command_stack.h"
#include "gcad/ed/selection.h"

namespace gcad_host {
namespace {

// Each picked entity lists itself through its class's subList, opened for read as a host does.
void Run_List() {
  For_Each_Selected_Entity(GcDb::kForRead, [](GcDbEntity& entity) { entity.list(); });
}

}  // namespace

void Register_List_Command() {
  (void)gcedRegCmds()->addCommand(L"GCAD_HOST", L"LIST", L"LIST", GCRX_CMD_MODAL, Run_List);
}

}  // namespace gcad_host
