// How the core's database reactor and key watcher and the page setup's preview reach the open batch dialogs.
// They go through the dialogs' own services (Remove_Batch_Dialog_Row, Batch_Dialog_Row_Count); a test puts
// functions of its own in place to see what reaches the dialogs without opening one, and puts these back.
#pragma once

struct Batch_Dialog_Seam {
  // A frame marker numbered row + 1 was erased by the user.
  void (*Remove_Row)(int row);
  // Rows of the open batch dialog of a kind (1 to files, 2 by frame type, 3 to paper); 0 when not open.
  int (*Row_Count)(int kind);
};

extern Batch_Dialog_Seam G_Batch_Dialog_Seam;
// The dialogs' own services.
Batch_Dialog_Seam Batch_Dialog_Services();
