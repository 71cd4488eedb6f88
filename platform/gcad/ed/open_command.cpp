#include "gcad/ed/open_command.h"

#include <string>

#include "gcad/ed/command_stack.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/file_dialogs.h"

namespace gcad_host {
namespace {

// The drawing is read now, with the classes the loaded modules have registered; a file that cannot be read
// opens nothing and says so in one line.
void Run_Open() {
  std::wstring path;
  if (!Ask_Command_File(L"选择文件", L"dwg;dxf", L"输入要打开的图形文件名: ", path)) return;
  (void)gcDocManagerPtr()->Open_Document(path);
}

}  // namespace

void Register_Open_Command() {
  (void)gcedRegCmds()->addCommand(L"GCAD_HOST", L"OPEN", L"OPEN", GCRX_CMD_MODAL, Run_Open);
}

}  // namespace gcad_host
