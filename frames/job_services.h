// What frame recognition uses of the batch jobs of the generic and frame-type batch dialogs, which own them.
#pragma once

#include "frames/frame_records.h"
#include "frames/library_frames.h"
#include "frames/paper_model.h"

class Plot_Job;
class Plot_Job2;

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

// The frame-type job's fields: its frames in plot order and its papers.
Frame_List2& Job_Frames(Plot_Job2& job);
Paper_List& Job_Papers(Plot_Job2& job);

// The job of the open frame-type batch dialog; kept by the dialog.
extern Plot_Job2* G_Plot_Job2;
