// The modeless batch dialogs as the core and the plot loops reach them.
#include "core/neighbour_services.h"
#include "plot/batch_services.h"

void Destroy_Batch_Dialogs() {}
void Show_Batch_To_File_Dialog() {}
void Remove_Batch_Dialog_Row(int) {}
int Batch_Dialog_Row_Count(int) { return 0; }

bool Batch_File_Dialog_Owns_Job() { return false; }
void Batch_File_Dialog_Begin_Progress(int, int) {}
void Batch_File_Dialog_Step_Progress() {}
void Batch_File_Dialog_End_Progress() {}
bool Batch_File_Dialog_Abort_Requested() { return false; }
void Batch_File_Dialog_Clear_Abort() {}
void Batch_File_Dialog_Close_After_Plot() {}
