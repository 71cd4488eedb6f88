// Handlers of the numbered menu commands KV_BatchPlot_1 to KV_BatchPlot_22.
#pragma once

void Run_Single_Sheet_To_File();
void Run_Batch_To_File();
// The batch commands to files, generic and by frame type: the host prepared for plotting as for any plot to files,
// then the dialog shown.
void Run_Batch_To_File_With(void (*show_dialog)());
void Run_Frame_Library();
void Run_Batch_To_File_By_Frame();
void Run_Batch_To_Paper();
void Run_Sign_Library();
void Run_Insert_Sign();
void Run_Sign_Authorisation();
void Run_Shortcut_Settings();
void Run_Help();
void Run_About();
void Run_Uninstall_Note();
void Run_Stamp_Library();
void Run_Plot_Settings();
void Run_Old_Batch_To_Paper();
