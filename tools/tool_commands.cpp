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

void Run_Copy_Text() {
  Command_Frame frame;
  Say_Not_Built(L"刷字符内容");
}

void Run_Outer_Frame() {
  Command_Frame frame;
  Say_Not_Built(L"生成外框");
}

void Run_True_Colour_To_Index() {
  Command_Frame frame;
  Say_Not_Built(L"真彩色-->索引色");
}

void Run_Attribute_Brush() {
  Command_Frame frame;
  Say_Not_Built(L"刷图块属性");
}

void Run_Insert_Frame() {
  Command_Frame frame;
  Say_Not_Built(L"插入图框");
}
