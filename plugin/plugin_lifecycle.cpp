/*
 * Brings the plug-in up inside the host and takes it down again, in both cases only when the build
 * date in VERNUM is late enough. Start-up reads settings and libraries before it registers
 * commands, builds the menu and hooks into host events. Unload closes the windows and saves state,
 * then removes commands, reactors and the message hook, and deletes the entity classes last. The
 * two reactor globals double as flags: non-null means installed.
 */
#include "plugin/plugin_lifecycle.h"

#include <cstdlib>

#include "core/bplot_cfg.h"
#include "core/folders.h"
#include "core/module_instance.h"
#include "core/neighbour_services.h"
#include "core/text_helper.h"
#include "foundations/drawing_helper.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/command_stack.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/editor.h"
#include "gcad/rx/gcrx_registry.h"
#include "mfc/cstring.h"
#include "mfc/extension_module.h"
#include "plugin/command_table.h"
#include "plugin/input_monitor.h"
#include "plugin/load_message.h"
#include "plugin/menu.h"
#include "plugin/reactors.h"
#include "plugin/window_watcher.h"
#include "win/message_box.h"

namespace {

constexpr int kVernumBufferSize = 780;

// The integer of the build date at characters 14 to 19 of VERNUM; a shorter text gives fewer digits.
int Build_Date_Of(const CString& vernum) { return G_Text_Helper.Parse_Int(vernum.Mid(13, 6)); }

// The four texts of the refused-host message, in the order the dialog shows them.
void Refusal_Texts(const CString& vernum, CString texts[4]) {
  // Characters 2 to 5 are read as a decimal and cut to an integer: "25.1" gives 25, which the
  // texts show as CAD2025.
  const int n = static_cast<int>(std::wcstod(vernum.Mid(1, 4).GetString(), nullptr));
  const CString date = vernum.Mid(13, 6);
  texts[0].Format(L"当前的浩辰CAD20%d版本号为 %s", n, vernum.GetString());
  // The six digits are split in pairs, so 241116 shows as 2024.11.16.
  texts[1].Format(L"该浩辰CAD版本编译时间为20%s.%s.%s, 不支持K-批打印软件!", date.Mid(0, 2).GetString(),
                  date.Mid(2, 2).GetString(), date.Mid(4, 2).GetString());
  texts[2] = L"编译时间晚于2024.12.15的浩辰CAD才能支持K-批打印软件!";
  texts[3].Format(L"请到浩辰官网更新为CAD20%d的最新版本!", n);
}

void Show_Load_Message(const CString texts[4]) {
  Plugin_Resource_Scope resources;
  Show_Load_Message_Dialog(texts);
}

void Register_Entity_Classes() {
  Register_Sign_Classes();
  Register_Frame_Marker_Classes();
  Register_Outline_Class();
}

// Deleted in the order of registration.
void Delete_Entity_Classes() {
  Delete_Sign_Classes();
  Delete_Frame_Marker_Classes();
  Delete_Outline_Class();
}

void Destroy_Modeless_Windows() {
  Destroy_Batch_Dialogs();
  Destroy_Progress_Window();
}

}  // namespace

// Dates written yymmdd compare correctly as integers: 241215 is refused and 241216 accepted. Five
// digits or fewer can never exceed the limit, so a cut-off date is refused.
bool Is_Supported_Build(const wchar_t* vernum) { return Build_Date_Of(CString(vernum)) > 241215; }

bool Check_Host_Version(bool show_message) {
  // Zeroed so that a variable that cannot be read leaves an empty text instead of stray
  // characters.
  wchar_t buffer[kVernumBufferSize] = {};
  G_Drawing_Helper.Get_String_Var(L"VERNUM", buffer, kVernumBufferSize);
  const CString vernum(buffer);
  if (Is_Supported_Build(vernum)) return true;
  if (show_message) {
    CString texts[4];
    Refusal_Texts(vernum, texts);
    Show_Load_Message(texts);
  }
  return false;
}

void Init_Plugin() {
  Init_Paths();
  // Nothing below runs on a refused host. Unload_Plugin repeats the test, so it does not try to
  // remove what was never installed.
  if (!Check_Host_Version(true)) return;
  // The readers report their own failures; start-up goes on whatever they leave.
  G_BPlot_Cfg.Load();
  (void)Load_TK_File(G_TK_Library, false);
  (void)Sign_Library_Load(G_Sign_Library, G_BPlot_Cfg.Sign_Library_Path, false);
  (void)Stamp_Library_Load(G_Stamp_Library, G_BPlot_Cfg.Stamp_Library_Path, false);
  Register_Commands();
  // Comes after G_BPlot_Cfg.Load, because the item texts carry the aliases read there.
  Build_Menu(false);
  Attach_Point_Monitor();
  if (G_Editor_Reactor == nullptr) {
    G_Editor_Reactor = new MyAcEditorReactor;
    if (auto* editor = GcEditor::cast(gcrxSysRegistry()->at(L"GcEditor"))) editor->addReactor(G_Editor_Reactor);
  }
  gcedRegisterWatchWinMsg(Watch_Window_Message);
  if (G_Doc_Reactor_Manager == nullptr) {
    G_Doc_Reactor_Manager = new Doc_Reactor_Manager;
    // The document open at this moment was created before the reactor existed, so no creation
    // event will come for it. Other open documents get their node when they are activated.
    G_Doc_Reactor_Manager->Attach_Database(gcDocManagerPtr()->curDocument());
  }
  Register_Entity_Classes();
  // With FILEDIA at 1 the host's file commands show dialogs instead of prompting on the command
  // line.
  G_Drawing_Helper.Set_Int_Var(L"FILEDIA", 1);
  gcutPrintf(L"\n******* K-批打印软件已成功加载，若K-批打印菜单未显示，可输入kovrin命令调出菜单 *******");
}

void Unload_Plugin() {
  if (!Check_Host_Version(false)) return;
  Destroy_Modeless_Windows();
  (void)G_BPlot_Cfg.Save(false);
  TK_Library_Save_On_Unload(G_TK_Library);
  if (auto* stack = GcEdCommandStack::cast(gcrxSysRegistry()->at(L"ACRX_REGISTERED_COMMANDS")))
    stack->removeGroup(kCommandGroup);
  Detach_Point_Monitor();
  if (G_Editor_Reactor != nullptr) {
    // Taken off the editor before it is deleted, or the host would go on calling a freed object.
    if (auto* editor = GcEditor::cast(gcrxSysRegistry()->at(L"GcEditor"))) editor->removeReactor(G_Editor_Reactor);
    delete G_Editor_Reactor;
    G_Editor_Reactor = nullptr;
  }
  gcedRemoveWatchWinMsg(Watch_Window_Message);
  if (G_Doc_Reactor_Manager != nullptr) {
    // The destructor makes the same call again, which then finds nothing left to detach.
    G_Doc_Reactor_Manager->Detach_All();
    delete G_Doc_Reactor_Manager;
    G_Doc_Reactor_Manager = nullptr;
  }
  Delete_Entity_Classes();
}
