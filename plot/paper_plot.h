// The batch plot to a printer, or to one PLT file per sheet through that printer's driver.
#pragma once

#include <vector>

#include "mfc/cstring.h"

class Batch_Dialog_Link;
class Plot_Job;

// The sheets in printing order, as positions into the frames whose copy counts are given: without collate (or
// to files) each frame its copies in a row, to files once; with collate rounds of one sheet of every frame with
// copies left. A frame with no copies is left out.
std::vector<int> Paper_Sheet_Order(const std::vector<int>& copies, bool collate, bool to_file);
// "folder\drawing.plt" for a run of one sheet, else "folder\drawing_<k + 1>.plt".
CString Plt_Sheet_Path(const CString& folder, const CString& drawing, int sheets, int k);

// Prints the job's selected frames on the settings' printer, or writes their PLT files; false when the user
// stopped the run (the stop button, or the dialog closed). The sheets are positions into the selected frames,
// read again after every pump.
[[nodiscard]] bool Batch_Plot_Paper(Plot_Job& job, Batch_Dialog_Link& dialog);
// The same for G_Plot_Job and the batch dialog to paper.
[[nodiscard]] bool Batch_Plot_Paper();
