// The paper lists of the batch jobs and the plug-in's devices that offer those papers: each frame's paper
// added once, the device files written again for a new paper, and the layout given the device.
#pragma once

#include "frames/frame_records.h"
#include "frames/paper_model.h"
#include "mfc/cstring.h"

class Plot_Drawing2;
class Plot_Job;
class Plot_Job2;

// Gives the current layout the device of this configuration name, under the document lock; set by the
// page setup, and nothing is done while it is null.
extern void (*G_Set_Layout_Device)(const CString& pc3_name);

// With rebuild, makes the job's paper list afresh (the standard papers, then each frame's paper once) and
// names every frame's paper; then, unless the output is DWG, rewrites the device files and the device.
void Assign_Papers(Plot_Job& job, double scale, bool rebuild, bool search);
// The job's paper of these sides, found or appended; the device files are rewritten for a new one when asked.
MyPaper* Add_Paper_Size(Plot_Job& job, int side1, int side2, bool& is_new, bool write_devices = true);
// Add_Paper_Size with the sides of the paper class for the frame; null for no frame.
MyPaper* Add_Paper_For_Frame(Plot_Job& job, int paper_class, const Plot_Drawing1* frame, bool write_devices,
                             bool& is_new);

// The same over the frame-type job, each frame choosing its paper by Plot_Drawing2::Get_Paper_Size.
void Assign_Papers(Plot_Job2& job, bool rebuild);
MyPaper* Add_Paper_Size(Plot_Job2& job, int side1, int side2, bool& is_new, bool write_devices = true);
MyPaper* Add_Paper_For_Frame(Plot_Job2& job, int paper_class, const Plot_Drawing2* frame, bool write_devices,
                             bool& is_new);
