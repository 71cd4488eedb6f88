// The frame-type job's two spreadsheet reports: the list of output files with their papers, scales and
// title-block texts, and the catalogue laid out by the frame library's catalogue columns.
#pragma once

class CWnd;
class Plot_Job2;

// Sheet "文件清单" of a new workbook, one row per frame in list order, handed to the user. The owner (the host's
// main window when null) owns the messages.
void Write_File_List(Plot_Job2& job, CWnd* owner);
// Sheet "目 录", one column per catalogue column; no workbook, after the message, when the library has none.
void Write_Catalogue_List(Plot_Job2& job, CWnd* owner);
