// gcadhost: a headless CAD host that loads plug-in modules and runs scripted sessions on drawings.
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <exception>

#include "dxf/drawing_files.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/ed/attsync_command.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/command_stack.h"
#include "gcad/ed/document_databases.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/draw_order.h"
#include "gcad/ed/editor.h"
#include "gcad/ed/erase_command.h"
#include "gcad/ed/list_command.h"
#include "gcad/ed/open_command.h"
#include "gcad/ed/regen_command.h"
#include "gcad/ed/setvar_command.h"
#include "gcad/ed/sysvars.h"
#include "gcad/host_services.h"
#include "gcad/menus/host_menus.h"
#include "gcad/plot/host/plot_command.h"
#include "gcad/rx/gcrx_registry.h"
#include "host/module_loader.h"
#include "host/options.h"
#include "host/prefix.h"
#include "mfc/ui_host.h"
#include "office/spreadsheet_server.h"
#include "win/code_page.h"
#include "win/keys.h"
#include "win/modules.h"
#include "win/process_snapshot.h"
#include "win/script_input.h"
#include "win/session.h"
#include "win/transcript.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace {

int Fail(const std::string& message) { return win::Report_Error("gcadhost", message); }

// A path as given on the command line (Linux or Windows form) as the Windows path the host works with.
std::wstring Windows_Path_Of(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return win::Utf8_To_Wide(path);
  std::string full = path;
  if (!path.empty() && path[0] != '/') {
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) != nullptr) full = std::string(cwd) + "/" + path;
  }
  return win::To_Windows_Path(full);
}

// One action read at the command prompt, where no dialog or box is waiting for it.
void Run_Top_Level_Action(const win::Script_Line& line) {
  if (gcad_host::Run_Menu_Action(line)) return;
  if (line.verb == L"key") {
    (void)gcad_host::Deliver_Key_Action(line);
    return;
  }
  // At the command prompt the user works in the newest visible modeless dialog, whose handlers may queue
  // commands; the host's message loop then delivers what the action posted.
  const auto& verbs = ui::Dialog_Verbs();
  const HWND target = ui::Action_Target();
  if (target != nullptr && std::find(verbs.begin(), verbs.end(), line.verb) != verbs.end()) {
    win::Transcript_Write(L"@" + line.text + L"\n");
    ui::Perform_Action(target, line);
    // Only what is posted: the script's next actions wait for their turn after queued commands.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageW(&message);
    return;
  }
  win::Script_Fail(L"script line " + std::to_wstring(line.number) + L": @" + line.text +
                   L" has nothing to act on at the command prompt");
}

// The drawing named on the command line, else a new one, as a host starts with; false with the reason when it
// cannot be read.
bool Open_Start_Drawing(const std::string& drawing, std::string& error) {
  if (drawing.empty()) {
    gcDocManagerPtr()->Add_Document(L"Drawing1.dwg", std::make_shared<GcDbDatabase>(true));
    return true;
  }
  const std::wstring path = Windows_Path_Of(drawing);
  std::wstring why;
  std::shared_ptr<GcDbDatabase> db = gcad_host::Open_Drawing(path, why);
  if (db == nullptr) {
    error = win::Wide_To_Utf8(why);
    return false;
  }
  gcDocManagerPtr()->Add_Document(path, db);
  return true;
}

// Quitting unloads every module, newest first, as the host does when it closes.
void Stop_All_Modules() {
  while (!gcadhost::Modules().empty()) {
    gcadhost::Loaded_Module module = gcadhost::Modules().back();
    gcadhost::Modules().pop_back();
    gcadhost::Stop_Module(module);
  }
  gcadhost::Unload_Managed_Modules();
}

void Run_Script() {
  gcad_host::Run_Pending_Input();
  while (!win::Script_Failed()) {
    const win::Script_Line* line = win::Script_Peek();
    if (line == nullptr) break;
    const win::Script_Line current = *line;
    win::Script_Skip();
    if (current.action)
      Run_Top_Level_Action(current);
    else
      gcad_host::Execute_Command_Line(current.text);
    gcad_host::Run_Pending_Input();
  }
}

// The host's whole run; its exit status.
int Run_Host(int argc, char** argv) {
  gcadhost::Options options;
  std::string error;
  if (!gcadhost::Parse_Options(argc, argv, options, error)) {
    if (error.empty()) {
      std::fputs(gcadhost::Usage(), stdout);
      return 0;
    }
    std::fputs(gcadhost::Usage(), stderr);
    return Fail(error) + 1;
  }

  // Seen by the process snapshot of other programs on this prefix from the start, also while the script is still
  // being typed in (an installer asks to close the host first). Only the list's own folder is made here.
  win::Enter_Process_List(win::Prefix_Folder(options.session.prefix), "gcad.exe");

  // Everything that can be refused is checked before the prefix is touched or a module runs.
  std::vector<win::Script_Line> script;
  if (!win::Prepare_Session(options.session, script, error)) return Fail(error);
  if (!options.session.snapshots.empty()) ui::Set_Snapshot_Folder(options.session.snapshots);

  gcad_host::Define_Standard_Vars();
  gcad_host::Set_Host_Version(options.host_year, options.vernum.empty() ? gcad_host::Default_Vernum(options.host_year)
                                                                        : win::Utf8_To_Wide(options.vernum));
  if (!gcadhost::Open_Prefix(options.session.prefix, options.host_year, error)) return Fail(error);
  // The spreadsheet program runs beside the host, ready for automation.
  office::Start_Servers();
  win::Register_Main_Program(gcad_host::Install_Folder() + L"\\gcad.exe");

  // The host's services exist before any module asks for them.
  gcrxSysRegistry();
  gcedRegCmds();
  gcedEditor();
  gcadhost::Register_Module_Commands();
  gcad_host::Register_Draw_Order_Command();
  gcad_host::Register_Menu_Commands();
  gcad_host::Register_Erase_Command();
  gcad_host::Register_List_Command();
  gcad_host::Register_Regen_Command();
  gcad_host::Register_Open_Command();
  gcad_host::Register_Attsync_Command();
  gcad_host::Register_Setvar_Command();
  gcad_plot::Register_Plot_Commands();
  gcad_host::Connect_Databases();
  // From here the user reads the transcript.
  win::Transcript_Echo(true);

  std::vector<gcadhost::Loaded_Module> mapped;
  std::vector<std::wstring> managed;
  if (options.modules_given) {
    for (const auto& path : options.modules) {
      gcadhost::Loaded_Module module;
      if (!gcadhost::Map_Module(path, module, error)) {
        for (auto& m : mapped) gcadhost::Stop_Module(m);
        return Fail(error);
      }
      mapped.push_back(module);
    }
  } else {
    // A module the registry names that cannot be loaded gets one line, and the host starts without it.
    for (const auto& entry : gcadhost::Autoload_Modules()) {
      if (entry.managed) {
        managed.push_back(entry.loader);
        continue;
      }
      const std::wstring refusal = gcadhost::Autoload_Refusal(entry);
      gcadhost::Loaded_Module module;
      std::string why;
      // Each refusal is a line of its own, whatever a module printed before it.
      if (!refusal.empty())
        win::Transcript_Event(refusal);
      else if (!gcadhost::Map_Module(entry.path, module, why))
        win::Transcript_Event(L"无法加载 \"" + entry.loader + L"\"：" + win::Utf8_To_Wide(why));
      else
        mapped.push_back(module);
    }
  }

  win::Script_Load(std::move(script));
  for (auto& module : mapped) {
    gcadhost::Modules().push_back(module);
    gcadhost::Start_Module(gcadhost::Modules().back());
  }
  for (const auto& loader : managed) gcadhost::Net_Load(loader);
  win::Transcript_End_Line();
  // The start-up modules are loaded before the drawing is opened, as a host starts: objects of the classes they
  // register are read as live objects, not kept as read.
  if (!Open_Start_Drawing(options.drawing, error)) {
    Stop_All_Modules();
    win::Transcript_End_Line();
    return Fail(error);
  }
  if (!win::Script_Failed()) Run_Script();

  // Saved before the modules go: their entity classes file their own fields.
  bool saved = true;
  if (!win::Script_Failed() && !options.save_path.empty()) {
    std::wstring why;
    saved = gcad_host::Save_Drawing(gcdbCurDwg(), Windows_Path_Of(options.save_path), why);
    if (!saved) error = win::Wide_To_Utf8(why);
  }
  if (options.info && !win::Script_Failed()) win::Transcript_Write(gcad_host::Drawing_Info(gcdbCurDwg()));

  Stop_All_Modules();
  win::Transcript_End_Line();
  if (win::Script_Failed()) return Fail(win::Wide_To_Utf8(win::Script_Failure()));
  if (!saved) return Fail(error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  // Whatever goes wrong ends in one error line and an exit status, never an abort.
  try {
    return Run_Host(argc, argv);
  } catch (const std::exception& e) {
    return Fail(std::string("unexpected failure: ") + e.what());
  } catch (...) {
    return Fail("unexpected failure");
  }
}
