#include "gcad/ed/list_command.h"

#include "gcad/ads/gcads.h"
#include "gcad/db/gcdb_entity.h"
#include "gcad/ed/command_stack.h"
#include "gcad/ed/selection.h"

namespace gcad_host {
namespace {

// Each picked entity lists itself through its class's subList, opened for read as a host does.
void Run_List() {
  gds_name ss = {0, 0};
  if (gcedSSGet(nullptr, nullptr, nullptr, nullptr, ss) != RTNORM) return;
  Gc::Int32 length = 0;
  if (gcedSSLength(ss, &length) == RTNORM) {
    for (Gc::Int32 i = 0; i < length; ++i) {
      gds_name name = {0, 0};
      GcDbObjectId id;
      if (gcedSSName(ss, i, name) != RTNORM || gcdbGetObjectId(id, name) != Gcad::eOk) continue;
      GcDbEntity* entity = nullptr;
      if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) continue;
      entity->list();
      entity->close();
    }
  }
  gcedSSFree(ss);
}

}  // namespace

void Register_List_Command() {
  (void)gcedRegCmds()->addCommand(L"GCAD_HOST", L"LIST", L"LIST", GCRX_CMD_MODAL, Run_List);
}

}  // namespace gcad_host
