/*
 * Frees the frames and papers of the frame-type batch job, erases its markers and finds the paper
 * to show for a frame. The overloads at the end give access to its lists by job type.
 */
#include "dialogs/plot_job2.h"

#include "foundations/drawing_helper.h"
#include "frames/frame_markers.h"
#include "frames/frame_records.h"

Plot_Job2* G_Plot_Job2 = nullptr;

Plot_Job2::~Plot_Job2() {
  Clear_Owned_List(Frames);
  Clear_Paper_List(Papers);
}

void Plot_Job2::Erase_Markers() {
  G_Marker_List_Link = false;
  for (const auto& frame : Frames) {
    if (frame->Marker.isNull()) continue;
    (void)G_Drawing_Helper.Erase_Entity(frame->Marker);
    frame->Marker = GcDbObjectId();
  }
  G_Marker_List_Link = true;
}

MyPaper Row_Paper(const Plot_Job2& job, Plot_Drawing2& frame) {
  MyPaper paper(297, 210, false);
  if (const MyPaper* named = Find_Paper_By_Name(job.Papers, frame.Paper_Name))
    paper = *named;
  else if (!frame.Get_Paper_Size(paper))
    paper = MyPaper(297, 210, false);
  return paper;
}

Frame_List2& Job_Frames(Plot_Job2& job) { return job.Frames; }
Paper_List& Job_Papers(Plot_Job2& job) { return job.Papers; }
