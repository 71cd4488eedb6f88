/*
 * Brings the host's process-wide state to a known start for a unit test and takes the registered
 * commands away when the session ends. The constructor makes its own folder the prefix before any
 * other step, then empties the script and transcript, sets variables and version, and connects the
 * services. Group and Knows only ask the command stack.
 */
#include "support/host_session.h"

#include "gcad/db/gcdb_database.h"
#include "gcad/ed/command_stack.h"
#include "gcad/ed/document_databases.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/draw_order.h"
#include "gcad/ed/editor.h"
#include "gcad/ed/sysvars.h"
#include "gcad/host_services.h"
#include "gcad/installation.h"
#include "gcad/rx/gcrx_registry.h"
#include "win/script_input.h"
#include "win/transcript.h"

namespace test_support {

Host_Session::Host_Session(int year, const std::wstring& vernum) {
  Use_As_Prefix(prefix_);
  win::Script_Reset();
  win::Transcript_Clear();
  gcad_host::Define_Standard_Vars();
  gcad_host::Set_Host_Version(year, vernum.empty() ? gcad_host::Default_Vernum(year) : vernum);
  std::wstring failed;
  (void)gcad_host::Prepare_Installation(failed);
  gcrxSysRegistry();
  gcedRegCmds();
  gcedEditor();
  gcad_host::Connect_Databases();
  gcad_host::Register_Draw_Order_Command();
  // The destructor removes command groups but no documents, so a later session in the same process
  // may find one here and then adds no second.
  if (gcDocManagerPtr()->curDocument() == nullptr)
    gcDocManagerPtr()->Add_Document(L"Drawing1.dwg", std::make_shared<GcDbDatabase>(true));
}

Host_Session::~Host_Session() {
  for (const auto& group : gcedRegCmds()->groupNames()) gcedRegCmds()->removeGroup(group.c_str());
  win::Script_Reset();
}

std::vector<std::wstring> Host_Session::Group(const std::wstring& group) const {
  std::vector<std::wstring> names;
  for (const auto* c : gcedRegCmds()->groupCommands(group.c_str())) names.push_back(c->globalName());
  return names;
}

bool Host_Session::Knows(const std::wstring& command) const {
  return gcedRegCmds()->lookupGlobalCmd(command.c_str()) != nullptr;
}

}  // namespace test_support
