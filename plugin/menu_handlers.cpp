/*
 * Connects the menu commands to the dialogs and plot routines behind them. The handlers differ
 * mainly in their preparation: several hold a Command_Frame for the whole call, while those that
 * open a dialog class directly hold a Plugin_Resource_Scope. Shared state that a handler swaps,
 * such as the active plot setting or the frame numbering, is put back before it returns.
 */
#include "plugin/menu_handlers.h"

#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "core/folders.h"
#include "core/module_instance.h"
#include "core/neighbour_services.h"
#include "core/plot_setting.h"
#include "foundations/drawing_helper.h"
#include "foundations/ucs_context.h"
#include "frames/tk_definitions.h"
#include "gcad/ads/gcads.h"
#include "gcad/ed/command_line.h"
#include "mfc/extension_module.h"
#include "plot/batch_dialog_link.h"
#include "plot/command_guard.h"
#include "plot/old_batch_plot.h"
#include "plot/old_batch_record.h"
#include "plot/plot_commands.h"
#include "plot/plot_preparation.h"
#include "plugin/dlg_about.h"
#include "plugin/dlg_shortcut.h"
#include "win/message_box.h"
#include "win/shell.h"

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

void Run_Frame_Library() {
  G_Ucs_Context.Reset();
  G_Ucs_Context.Leave_View_Ucs();
  G_Drawing_Helper.Snapshot_Hidden_Layers();
  // The numbering belongs to the frame-type batch dialog: whatever this dialog did, memory keeps its own.
  const TK_Numbering_Setting kept = G_TK_Library.Numbering_Setting;
  (void)Load_TK_File(G_TK_Library, false);
  Show_Frame_Library_Dialog();
  G_TK_Library.Numbering_Setting = kept;
}

void Run_Batch_To_File_By_Frame() { Run_Batch_To_File_With(Show_Batch_To_File_By_Frame_Dialog); }

void Run_Sign_Library() {
  Command_Frame frame;
  Manage_Sign_Library();
}

void Run_Insert_Sign() {
  Command_Frame frame;
  Insert_Library_Sign();
}

void Run_Sign_Authorisation() {
  Command_Frame frame;
  Authorise_Signatures();
}

void Run_Shortcut_Settings() {
  // Declared before the dialog, so that it is destroyed after it and covers its construction, its
  // modal run and its destruction.
  Plugin_Resource_Scope resources;
  Dlg_ShortCut dialog(gdsw_gcadMainWnd());
  dialog.DoModal();
}

void Run_Help() {
  CString path;
  path.Format(L"%s\\BPHelp.pdf", G_Plugin_Folder.GetString());
  // The open verb leaves the choice of viewer to the program the system has registered for PDF
  // files.
  ShellExecuteW(nullptr, L"open", path, nullptr, nullptr, SW_SHOWNORMAL);
}

void Run_About() {
  Plugin_Resource_Scope resources;
  Dlg_About dialog(gdsw_gcadMainWnd());
  dialog.DoModal();
}

// Only tells the user which folder to delete. The module is loaded while the host runs, so the
// folder can go only after the host is closed.
void Run_Uninstall_Note() {
  CString text;
  text.Format(L"本软件为绿色软件，关闭CAD后将以下安装文件夹删除即可：\n\n%s", G_Plugin_Folder.GetString());
  MessageBoxW(Main_Window_Handle(), text, L"Kovrin打印", MB_OK | MB_ICONQUESTION);
}

void Run_Stamp_Library() {
  Command_Frame frame;
  Show_Stamp_Library_Dialog();
}

void Run_Plot_Settings() { Show_Plot_Settings_Dialog(); }

void Run_Old_Batch_To_Paper() {
  Command_Frame frame;
  // A batch dialog left open keeps its own settings: its OK must still find them in place after this command.
  DWG_PLOT_SETTING* const previous = G_Dwg_Plot_Setting;
  G_Default_Plot_Setting.Load_From_Drawing();
  G_Dwg_Plot_Setting = &G_Default_Plot_Setting;
  Prepare_Plotting({.Time_Tag = false, .Shx_Off = false, .Printer_Folders = false, .Style_Tables = false});
  KPLOT_SETTING2 record;
  // Filled in by the dialog together with the record; the same value must then reach both
  // Find_Areas and Write.
  int mode = 0;
  if (Show_Old_Batch_Dialog(record, mode)) {
    Set_Host_Plot_Stamp();
    record.Find_Areas(mode);
    // The record is written only after a plot that reports success, so a cancelled dialog or a
    // failed plot leaves the stored one as it was.
    if (Run_Old_Batch_Plot(record)) (void)record.Write(mode);
  }
  // Reached whether the dialog was accepted or cancelled. An early return added above would leave
  // the pointer on the default setting.
  G_Dwg_Plot_Setting = previous;
}
