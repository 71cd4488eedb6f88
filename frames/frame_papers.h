// Papers for the frames of the batch jobs: each frame's paper at the scale, the job's paper list, and the
// plug-in's devices that offer those papers.
#pragma once

#include "frames/frame_records.h"
#include "frames/paper_model.h"
#include "gcad/db/gcdb_types.h"
#include "mfc/cstring.h"

class Plot_Drawing2;
class Plot_Job;
class Plot_Job2;
class TK_Customization;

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

// The paper sides of a dynamic frame block's reference: the definition's sides grown in proportion to the
// reference's stretched plot range. Sides stay when the reference cannot be read.
void Dynamic_Frame_Paper(const TK_Customization& definition, GcDbObjectId reference, int& long_side, int& short_side);
