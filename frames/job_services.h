// What frame recognition uses of the batch job of the generic batch dialogs, which own it.
#pragma once

#include "frames/frame_records.h"
#include "frames/paper_model.h"

class Plot_Job;

// The job's fields, in the job's order.
int& Job_Largest_Width(Plot_Job& job);
int& Job_Largest_Height(Plot_Job& job);
Frame_List& Job_Frames(Plot_Job& job);
Frame_Refs& Job_Selected(Plot_Job& job);
Paper_List& Job_Papers(Plot_Job& job);
GcDbObjectId& Job_Start_Space(Plot_Job& job);
GcDbObjectIdArray& Job_Frame_Blocks(Plot_Job& job);
GcDbObjectIdArray& Job_Non_Frame_Blocks(Plot_Job& job);

// The job of the open batch dialog to files or to paper; kept by the dialogs.
extern Plot_Job* G_Plot_Job;

// A job of its own for a caller below the dialogs (a single sheet), made and freed by the dialogs, which own the
// job's type; freeing it deletes its frames and papers.
Plot_Job* New_Plot_Job();
void Delete_Plot_Job(Plot_Job* job);
