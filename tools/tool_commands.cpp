// The drawing tools' commands and their outline entity class.
#include "core/command_table.h"
#include "core/menu_handlers.h"
#include "core/neighbour_services.h"
#include "gcad/rx/gcrx_object.h"

namespace {
GcRxClass* g_my_pline = nullptr;
}  // namespace

void Register_Outline_Class() {
  g_my_pline = newGcRxClass(L"My_PLine", L"AcDbEntity", 0, nullptr, L"MY_PLINE", kClassAppName);
}

void Delete_Outline_Class() {
  deleteGcRxClass(g_my_pline);
  g_my_pline = nullptr;
}

void Run_Insert_Frame() {
  Command_Frame frame;
  Say_Not_Built(L"插入图框");
}
