/*
 * Carries out the plug-in's menu commands by starting plot runs, dialogs, the help document or a
 * message. Several handlers hold a Command_Frame, which brackets their work between Begin_Command
 * and End_Command. The shortcut and about dialogs instead hold a Plugin_Resource_Scope while they
 * are open.
 */
#include "core/menu_handlers.h"

#include "core/bplot_cfg.h"
#include "core/command_table.h"
#include "core/dlg_about.h"
#include "core/dlg_shortcut.h"
#include "core/file_utils.h"
#include "core/folders.h"
#include "core/neighbour_services.h"
#include "core/plot_preparation.h"
#include "core/plugin_lifecycle.h"
#include "gcad/ads/gcads.h"
#include "mfc/extension_module.h"
#include "plot/batch_dialog_link.h"
#include "win/message_box.h"
#include "win/shell.h"

Command_Frame::Command_Frame() { Begin_Command(guard_); }
// Ending the command in the destructor covers every way out of a handler, so the frame has to be
// its first local.
Command_Frame::~Command_Frame() { End_Command(guard_); }

void Say_Not_Built(const wchar_t* label) { gcutPrintf(L"\n%s: 此功能尚未提供。", label); }

void Run_Single_Sheet_To_File() {
  Command_Frame frame;
  // An open batch dialog's device files carry the time tag: a new one would leave its device unfound.
  Prepare_Plotting({.Time_Tag = !File_Dialog_Link().Holds_Device() && !Frame_Dialog_Link().Holds_Device()});
  Focus_Drawing_View();
  if (G_BPlot_Cfg.Single_Pick_Mode == 0)
    Run_SinglePlot_SelectP();
  else
    Run_SinglePlot_SelectW();
}

void Run_Frame_Library() { Say_Not_Built(L"图框信息库管理"); }

void Run_Batch_To_File_By_Frame() { Run_Batch_To_File_With(Show_Batch_To_File_By_Frame_Dialog); }

void Run_Sign_Library() {
  Command_Frame frame;
  Say_Not_Built(L"签名库管理");
}

void Run_Insert_Sign() {
  Command_Frame frame;
  Say_Not_Built(L"签名插入");
}

void Run_Sign_Authorisation() {
  Command_Frame frame;
  Say_Not_Built(L"签名授权");
}

void Run_Shortcut_Settings() {
  // Declared before the dialog because locals are destroyed in reverse order: the scope then lasts
  // until the dialog is gone.
  Plugin_Resource_Scope resources;
  Dlg_ShortCut dialog(gdsw_gcadMainWnd());
  dialog.DoModal();
}

void Run_Help() {
  CString path;
  path.Format(L"%s\\BPHelp.pdf", G_Plugin_Folder.GetString());
  // Opens the document in the program registered for PDF files; the folder must already have been
  // set by Init_Paths.
  ShellExecuteW(nullptr, L"open", path, nullptr, nullptr, SW_SHOWNORMAL);
}

void Run_About() {
  Plugin_Resource_Scope resources;
  Dlg_About dialog(gdsw_gcadMainWnd());
  dialog.DoModal();
}

void Run_Uninstall_Note() {
  CString text;
  // Only names the folder for the user to delete after closing the host; nothing is removed here.
  text.Format(L"本软件为绿色软件，关闭CAD后将以下安装文件夹删除即可：\n\n%s", G_Plugin_Folder.GetString());
  MessageBoxW(Main_Window_Handle(), text, L"Kovrin打印", MB_OK | MB_ICONQUESTION);
}

void Run_Stamp_Library() {
  Command_Frame frame;
  Say_Not_Built(L"印章库管理");
}

void Run_Plot_Settings() { Show_Plot_Settings_Dialog(); }

void Run_Old_Batch_To_Paper() {
  Command_Frame frame;
  Say_Not_Built(L"批打到纸张(旧版)");
}
