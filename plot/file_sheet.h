// One sheet of a batch to files: its output path, and the frame plotted there from its own space.
#pragma once

#include "gcad/plot/output_type.h"
#include "mfc/cstring.h"

class Batch_Sheets;
struct Sheet_Frame;

// ".pdf", ".dwf", ".jpg", ".png", ".plt", ".eps" by output type; nothing for DWG and unknown types.
CString Type_Extension(gcad_plot::Output_Type output_type);
// folder\file name with the extension of the output type.
CString Sheet_Path(const CString& folder, const CString& file_name, gcad_plot::Output_Type output_type);

struct Sheet_Result {
  CString Path;
  bool Written = false;
  // What stood in the way, in the words of the failure report; empty for a sheet written.
  CString Error;

  // The first error stays: what fails after it follows from it and says less.
  void Fail(const CString& error) {
    if (Error.IsEmpty()) Error = error;
  }
};

// Makes the frame's space current (paper space in a layout), sets up the layout for the active output type,
// places the sheet's stamps and runs "-plot" with the answers of that space, to a passing name moved over the
// sheet's file when whole.
// Written only when the file is there and fresh: a layout that does not take the type's device, a sheet that
// fails, or an old file of that name that cannot be replaced, fails the sheet with its first error and leaves
// the old file as it was, never taken for the new one.
// The file is folder\file name with the type's extension: the frame's own name, or its number when merged.
[[nodiscard]] Sheet_Result Plot_File_Sheet(Batch_Sheets& sheets, const Sheet_Frame& frame, const CString& folder,
                                           const CString& file_name);
