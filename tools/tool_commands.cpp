// The drawing tools' commands.
#include "core/command_table.h"
#include "core/menu_handlers.h"
#include "core/neighbour_services.h"
#include "gcad/rx/gcrx_object.h"

// Each command body holds a Command_Frame until it returns and passes its own caption to
// Say_Not_Built, doing no drawing work itself.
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
