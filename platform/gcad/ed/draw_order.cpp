/*
 * Registers a modal command that takes one selection and one keyword, then moves the selected
 * objects to the front or the back of the drawing order. The objects are grouped by owner first,
 * because the order is changed through the block table record that holds them. Once a selection
 * was made, every way out frees the selection set.
 */
#include "gcad/ed/draw_order.h"

#include <map>

#include "gcad/ads/gcads.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entity.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/command_stack.h"
#include "gcad/ed/prompts.h"
#include "gcad/ed/selection.h"

namespace gcad_host {
namespace {

// The objects of a selection, grouped by the space or block that owns them.
std::map<GcDbObjectId, GcDbObjectIdArray> Owners_Of(const gds_name ss) {
  std::map<GcDbObjectId, GcDbObjectIdArray> owners;
  Gc::Int32 length = 0;
  if (gcedSSLength(ss, &length) != RTNORM) return owners;
  for (Gc::Int32 i = 0; i < length; ++i) {
    gds_name name = {0, 0};
    GcDbObjectId id;
    // An entry whose name or object can't be resolved is passed over, so it does not stop the
    // rest.
    if (gcedSSName(ss, i, name) != RTNORM || gcdbGetObjectId(id, name) != Gcad::eOk) continue;
    GcDbEntity* entity = nullptr;
    if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) continue;
    owners[entity->ownerId()].push_back(id);
    entity->close();
  }
  return owners;
}

void Run_Draw_Order() {
  gds_name ss = {0, 0};
  if (gcedSSGet(nullptr, nullptr, nullptr, nullptr, ss) != RTNORM) return;
  // The words from "_A" on are the global names: typing Front hands back "F", so the test below
  // needs one letter only.
  gcedInitGet(0, L"Above Under Front Back _A U F B");
  wchar_t option[32] = L"";
  const int got = gcedGetKword(L"输入对象排序选项 [对象上(A)/对象下(U)/最前(F)/最后(B)] <最后>: ", option, 32);
  // Enter (RTNONE) goes on with to_front false, which is the prompt's default of last.
  if (got == RTCAN || got == RTERROR) {
    gcedSSFree(ss);
    return;
  }
  // Above and under another object take the others' whole range here: in front of or behind everything.
  const bool to_front = got == RTNORM && (option[0] == L'F' || option[0] == L'A');
  for (const auto& [owner, ids] : Owners_Of(ss)) {
    GcDbBlockTableRecord* record = nullptr;
    if (gcdbOpenObject(record, owner, GcDb::kForWrite) != Gcad::eOk) continue;
    (void)record->Move_In_Draw_Order(ids, to_front);
    record->close();
  }
  gcedSSFree(ss);
}

}  // namespace

void Register_Draw_Order_Command() {
  (void)gcedRegCmds()->addCommand(L"GCAD_HOST", L"draworder", L"draworder", GCRX_CMD_MODAL, Run_Draw_Order);
}

}  // namespace gcad_host
