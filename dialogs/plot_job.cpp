/*
 * Manages the lifetime of a batch job and gives other code access to its parts. The job owns its
 * frames and papers, while the selected list only refers to frames, so it has to be refilled or
 * cleared when frames go. The free functions reach the members by overload on the job type.
 */
#include "dialogs/plot_job.h"

#include "core/plot_setting.h"
#include "foundations/drawing_helper.h"
#include "frames/frame_filters.h"
#include "frames/frame_markers.h"
#include "frames/job_services.h"

Plot_Job* G_Plot_Job = nullptr;

Plot_Job::~Plot_Job() {
  Largest_Width = Largest_Height = 0;
  Clear_Owned_List(Frames);
  Selected.clear();
  Frame_Blocks.clear();
  Non_Frame_Blocks.clear();
  Clear_Paper_List(Papers);
}

void Plot_Job::Delete_Frame(const Plot_Drawing1* frame) { Delete_Frame_From(Frames, frame); }

void Plot_Job::Erase_Markers() {
  // The link must be switched on again on every way out of this function.
  G_Marker_List_Link = false;
  for (const auto& frame : Frames) {
    if (frame->Marker.isNull()) continue;
    (void)G_Drawing_Helper.Erase_Entity(frame->Marker);
    // A null id makes a second call skip this frame.
    frame->Marker = GcDbObjectId();
  }
  G_Marker_List_Link = true;
}

int Plot_Job::Filter_Small_Frames() {
  // Without settings the filter percentage is 0.
  const double percent = G_Dwg_Plot_Setting != nullptr ? G_Dwg_Plot_Setting->Filter_Percent : 0.0;
  return Filter_Small_Frames_Of(Frames, Selected, Largest_Width, Largest_Height, percent);
}

int& Job_Largest_Width(Plot_Job& job) { return job.Largest_Width; }
int& Job_Largest_Height(Plot_Job& job) { return job.Largest_Height; }
Frame_List& Job_Frames(Plot_Job& job) { return job.Frames; }
Frame_Refs& Job_Selected(Plot_Job& job) { return job.Selected; }
Paper_List& Job_Papers(Plot_Job& job) { return job.Papers; }
GcDbObjectId& Job_Start_Space(Plot_Job& job) { return job.Start_Space; }
GcDbObjectIdArray& Job_Frame_Blocks(Plot_Job& job) { return job.Frame_Blocks; }
GcDbObjectIdArray& Job_Non_Frame_Blocks(Plot_Job& job) { return job.Non_Frame_Blocks; }

Plot_Job* New_Plot_Job() { return new Plot_Job; }
void Delete_Plot_Job(Plot_Job* job) { delete job; }
