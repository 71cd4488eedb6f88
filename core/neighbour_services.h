// What the core uses of the subsystems built on it: declared here, defined in their own folders.
#pragma once

#include <vector>

class CString;
class TK_Library;
class Sign_Library;
class Stamp_Library;

// Frame library.
extern TK_Library& G_TK_Library;
// Reads BPlot_TK.tk of the data folder (with choose_file, a file the user picks); false when none was read.
[[nodiscard]] bool Load_TK_File(TK_Library& library, bool choose_file);
// Writes BPlot_TK.tk (with choose_file, a file the user picks); with report a failed write is shown.
[[nodiscard]] bool Save_TK_File(TK_Library& library, bool report, bool choose_file);
// Writes the file back with only the sheet-numbering settings of memory; at unload.
void TK_Library_Save_On_Unload(TK_Library& library);
// Clears the six flags that centre the texts of the title-block fields A to F.
void TK_Library_Clear_Centre_Texts(TK_Library& library);
// How lengthened papers are shown (0 to 7) and the user's 47 names of mode 7.
int TK_Library_Long_Paper_Naming(const TK_Library& library);
const std::vector<CString>& TK_Library_Long_Paper_Names(const TK_Library& library);
// The frame-library manager of command 3, run modally over the host's main window.
void Show_Frame_Library_Dialog();

// Signatures and stamps.
extern Sign_Library& G_Sign_Library;
extern Stamp_Library& G_Stamp_Library;
[[nodiscard]] bool Sign_Library_Load(Sign_Library& library, const CString& path, bool merge);
[[nodiscard]] bool Stamp_Library_Load(Stamp_Library& library, const CString& path, bool merge);
// True when a signature of the working drawing lacks its authorisation.
bool Has_Unauthorised_Signatures();
// The body of the signature library command: the library dialog; after its OK the drawing's signatures test
// themselves against the library again.
void Manage_Sign_Library();
// The body of the signature authorisation command: the drawing's signatures per person, granted by code.
void Authorise_Signatures();
// The stamp library manager of command 13, run modally over the host's main window.
void Show_Stamp_Library_Dialog();
// The body of the signature placing command: an enabled library signature chosen and placed between two corners.
void Insert_Library_Sign();

// Batch dialogs and the progress window: destroyed at unload, each only if it exists.
void Destroy_Batch_Dialogs();
// Steps 2 to 12 of the batch command to files: the dialog replaced, the frame search, the dialog filled and shown.
void Show_Batch_To_File_Dialog();
// The frame-type batch command after its preparation: every batch dialog replaced, the frame-library search, the
// frame-type dialog filled and shown; a dialog that found nothing is cancelled.
void Show_Batch_To_File_By_Frame_Dialog();
// The batch command to paper after its preparation: every batch dialog replaced, the frame search, the dialog
// to paper filled and shown.
void Show_Batch_To_Paper_Dialog();
// The older batch dialog to paper of command 16, run modally over the host's main window: true after OK, with
// its record (the drawing's, as the dialog left it) and the frame mode.
class KPLOT_SETTING2;
bool Show_Old_Batch_Dialog(KPLOT_SETTING2& record, int& mode);
// The plot options dialog of command 14, run modally over the host's main window.
void Show_Plot_Settings_Dialog();
// A frame marker numbered row + 1 was erased by the user: the open batch dialog of the job drops that row.
void Remove_Batch_Dialog_Row(int row);
// Rows of the open batch dialog of a kind (1 to files, 2 by frame type, 3 to paper); 0 when it is not open.
int Batch_Dialog_Row_Count(int kind);
void Destroy_Progress_Window();

// The custom entity classes, each registered with the parent "AcDbEntity" and the application name of the
// command group in double quotes: Sign_Base, KV_Sign_Class, Temp_Sign; Temp_PlotRec, Temp_PlotRec2; My_PLine.
void Register_Sign_Classes();
void Delete_Sign_Classes();
void Register_Frame_Marker_Classes();
void Delete_Frame_Marker_Classes();
void Register_Outline_Class();
void Delete_Outline_Class();

// What the key watcher and the input-point monitor use of the drawing tools and of single-sheet plotting.
class GcGePoint2d;
// The outer-frame settings dialog, opened by S while objects are picked for an outer frame.
void Show_Outer_Frame_Setting();
// Points of the view-aligned coordinate system turned into world points, in place.
void Points_To_Wcs_2d(std::vector<GcGePoint2d>& points);
void Point_To_Wcs_2d(GcGePoint2d& point);
// The settings dialog of single-sheet plotting, opened by S while a single-sheet command prompts.
void Show_Single_Plot_Setting();
