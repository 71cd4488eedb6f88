#include "gcad/ed/erase_command.h"

#include "gcad/ads/gcads.h"
#include "gcad/db/gcdb_entity.h"
#include "gcad/ed/command_stack.h"
#include "gcad/ed/selection.h"

namespace gcad_host {
namespace {

void Run_Erase() {
  gds_name ss = {0, 0};
  if (gcedSSGet(nullptr, nullptr, nullptr, nullptr, ss) != RTNORM) return;
  Gc::Int32 length = 0;
  if (gcedSSLength(ss, &length) == RTNORM) {
    for (Gc::Int32 i = 0; i < length; ++i) {
      gds_name name = {0, 0};
      GcDbObjectId id;
      if (gcedSSName(ss, i, name) != RTNORM || gcdbGetObjectId(id, name) != Gcad::eOk) continue;
      GcDbEntity* entity = nullptr;
      if (gcdbOpenObject(entity, id, GcDb::kForWrite) != Gcad::eOk) continue;
      (void)entity->erase();
      entity->close();
    }
  }
  gcedSSFree(ss);
}

}  // namespace

void Register_Erase_Command() {
  (void)gcedRegCmds()->addCommand(L"GCAD_HOST", L"ERASE", L"ERASE", GCRX_CMD_MODAL, Run_Erase);
}

}  // namespace gcad_host
