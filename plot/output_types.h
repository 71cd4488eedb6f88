// The output types of the plot settings: each type's file extension, folder and device details, in one table.
#pragma once

#include "gcad/plot/output_type.h"

struct Output_Type_Names {
  gcad_plot::Output_Type Type;
  const wchar_t* Extension;   // of the sheets' files, without the dot: "pdf"
  const wchar_t* Folder;      // the type's folder beside the drawing, which also names its device files: "PDF"
  const wchar_t* Pmp_Driver;  // the driver its paper description names; empty for DWG, which needs no device
  // What its device file tells of the printer (empty for DWG).
  const wchar_t* Printer_Description;
  const wchar_t* Driver_String;
  const wchar_t* Driver_Version;
  const wchar_t* Port;
  int Devmode_Column;  // of the device file's base devmode values: PDF, DWF, JPG and PNG, PLT, EPS
};

// The type's entry; null for a code of no type.
const Output_Type_Names* Find_Output_Type(gcad_plot::Output_Type type);
// Every type plots through a device of the plug-in's own but DWG, whose sheets are drawing extracts.
bool Has_Plot_Device(gcad_plot::Output_Type type);
// A code of no type counts as the nearest type.
gcad_plot::Output_Type Nearest_Output_Type(gcad_plot::Output_Type type);
// The output type of the plot settings in use; PDF while there are none.
gcad_plot::Output_Type Current_Output_Type();
