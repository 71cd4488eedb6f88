// The plug-in's own plotter configuration and paper-description files, one pair per file output type.
#pragma once

#include "frames/paper_model.h"
#include "gcad/plot/output_type.h"
#include "mfc/cstring.h"

// Where the last Write_Device_Files put its files; the page setup selects the device from it and deletes
// the files after the batch.
struct Device_Files {
  CString Config_Folder;
  CString Desc_Folder;
  CString Config_Path;  // empty until a configuration was written
  CString Desc_Path;
};
extern Device_Files G_Device_Files;

// "Kx_PDF<time tag>_<process id>.pc3" and "Kx_PDF_<process id>.pmp" by output type (the session's own, see
// plot/device_sessions.h); empty for DWG and unknown types.
CString Make_Pc3_Name(gcad_plot::Output_Type output_type);
CString Make_Pmp_Name(gcad_plot::Output_Type output_type);
// The resolution of a position of the vector resolution slider: 43 gives 1100 dpi.
int Slider_To_Dpi(int position);
// The first folder of each printer list that exists after an attempt to make it, else the list itself.
void Choose_Device_Folders(CString& config_folder, CString& desc_folder);
// Writes both files of the active output type for the papers and records them in G_Device_Files; nothing
// for DWG. True unless the paper description failed (which was reported).
[[nodiscard]] bool Write_Device_Files(const Paper_List& papers);
// The configuration file; a failed write is not reported.
void Write_Pc3_File(const CString& config_path, const CString& desc_path, gcad_plot::Output_Type output_type);
class Text_Writer;
// The driver section of the configuration, with the background colour of the active plot settings.
void Write_Pc3_Devmode(Text_Writer& out, gcad_plot::Output_Type output_type);
