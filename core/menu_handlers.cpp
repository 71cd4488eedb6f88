#include "core/menu_handlers.h"

#include "core/dlg_about.h"
#include "core/plugin_lifecycle.h"
#include "mfc/extension_module.h"

// The batch, library and settings commands open dialogs that are built with their subsystems.
void Run_Single_Sheet_To_File() {}
void Run_Frame_Library() {}
void Run_Batch_To_File_By_Frame() {}
void Run_Batch_To_Paper() {}
void Run_Sign_Library() {}
void Run_Insert_Sign() {}
void Run_Sign_Authorisation() {}
void Run_Shortcut_Settings() {}
void Run_Help() {}
void Run_About() {
  // The About box and its pictures are the plug-in's own resources.
  const HINSTANCE previous = AfxGetResourceHandle();
  AfxSetResourceHandle(Module_Instance());
  {
    Dlg_About dialog(gdsw_gcadMainWnd());
    dialog.DoModal();
  }
  AfxSetResourceHandle(previous);
}
void Run_Uninstall_Note() {}
void Run_Stamp_Library() {}
void Run_Plot_Settings() {}
void Run_Old_Batch_To_Paper() {}
