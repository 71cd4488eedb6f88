// What the plot loops use of the batch dialog to files that owns the job; defined with the dialog.
#pragma once

// True while the batch dialog to files exists with its window and G_Plot_Job is its job.
bool Batch_File_Dialog_Owns_Job();
void Batch_File_Dialog_Begin_Progress(int lower, int upper);
// Pumps the pending window messages, then steps the bar.
void Batch_File_Dialog_Step_Progress();
void Batch_File_Dialog_End_Progress();
// The stop button's flag; the loop clears it once it has read it.
bool Batch_File_Dialog_Abort_Requested();
void Batch_File_Dialog_Clear_Abort();
// Closes the dialog when its OK handed the plot off; otherwise nothing.
void Batch_File_Dialog_Close_After_Plot();
