// The host's and the plug-in's folders, found at start-up, and the temporary folder.
#pragma once

#include "mfc/cstring.h"

// Folders are kept without their final "\"; folder lists are ";"-separated.
extern CString G_Host_Folder;
extern CString G_Plugin_Folder;
extern CString G_Data_Folder;
extern CString G_Documents_Folder;
extern double G_Host_Version;
extern int G_Host_Year;
extern CString G_Local_Root_Prefix;
extern CString G_Roamable_Root_Prefix;
extern CString G_Drivers_Folder;
extern CString G_Printer_Config_Folders;
extern CString G_Printer_Desc_Folders;
extern CString G_Plot_Style_Folders;
// Which temporary folder passed the write test: 0 documents, 1 plug-in, 2 data, 3 C:\Kovrin_Temp; -1 untested.
extern int G_Temp_Folder_Choice;

// Fills the folder globals; the first step of start-up.
void Init_Paths();
// Reads the host's three printer folder lists again.
void Init_Printer_Folders();
// Lower-cases the list and puts the host's root prefixes for %localrootfolder% and %roamablerootfolder%.
void Expand_Root_Prefix(CString& list);
// Keeps the folders of the list that exist; true when one remains.
[[nodiscard]] bool Check_Folder_List(CString& list);
// Creates the list's first folder and keeps it alone; false (and an empty list) when it cannot be made.
[[nodiscard]] bool Create_Folder_List(CString& list);
// The plug-in's writable temporary folder, chosen on first use.
CString Get_Temp_Folder();
// Writes a random number to test.txt in the candidate's temporary folder and reads it back.
[[nodiscard]] bool Test_Folder_Writable(int candidate);
// Makes a folder and the folders above it; true when it exists afterwards.
bool Make_Folder_Path(const CString& folder);
