// The merged PDF of a batch to files: what is handed to the two merge back-ends outside the plug-in (the
// loader module's command "Kx_PDF_Merge", fed through the drawing record Merge_Infor, and the merge program
// Qmg2, fed through the list files plot2.tm and plot3.tm), the order they are tried in, and the one test of
// success: the target exists afterwards.
#pragma once

#include <vector>

#include "mfc/cstring.h"

// Full path of the merged PDF, set by the batch dialog's OK for a PDF run with merging; "" otherwise.
extern CString G_Merge_Target;
// The loader module's PDF-merge command did start; the merge clears it before and reads it after.
extern bool G_Merge_Command_Started;

// Whose sheets are merged: 1 the selected frames of the batch job to files, 2 the frames of the frame-type job,
// whose titles carry the frame library's separator.
enum class Merge_Type { Frames = 1, Library_Frames = 2 };

// Sheet i (from 1) of a merge: folder\i.pdf.
CString Merge_Sheet_Path(const CString& folder, int i);

// Whether an old merged file can be replaced: one held open by another program (a viewer) cannot, and is named
// in a message, so a run can stop before its sheets are plotted.
[[nodiscard]] bool Check_Merge_Target();
// Merges the numbered sheets of the folder, one per title in list order, into G_Merge_Target: the loader's
// command first, the merge program when that path is not available. Opens the merged file when the settings
// ask; false, with the merge-error message, when no target exists afterwards.
[[nodiscard]] bool Merge_Pdf_Files(Merge_Type type, const CString& folder, const std::vector<CString>& titles);
// 1 done, 0 failed with no fallback, -1 use the merge program.
[[nodiscard]] int Merge_With_Command(Merge_Type type, const CString& folder, const std::vector<CString>& titles);
// Writes plot2.tm and its copy plot3.tm and runs the merge program; one sheet is copied instead. A list that
// cannot be written whole runs nothing.
void Merge_With_Program(const CString& folder, const std::vector<CString>& titles);
// The record Merge_Infor of the working drawing: count, target, then path and title per sheet, unescaped and
// without version. False, with a command-line line, when it cannot be made or a path would not fit in it.
[[nodiscard]] bool Write_Merge_Infor(Merge_Type type, const CString& folder, const std::vector<CString>& titles);
// Runs Qmg2 of the plug-in folder and waits for it; true when the target exists afterwards.
[[nodiscard]] bool Run_Merge_Program();
// The loader module's file name (with its leading "\") and the full path last tried: the host's folder, then
// the plug-in's, whose absence is reported when asked. True when the module file exists.
[[nodiscard]] bool Locate_Loader_Module(CString& file_name, CString& path, bool report);
