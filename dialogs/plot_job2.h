// The batch job of the frame-type batch dialog: the frame-library frames found, in plot order, and their papers.
#pragma once

#include "frames/job_services.h"
#include "frames/library_frames.h"
#include "frames/paper_model.h"

class Plot_Job2 {
 public:
  Frame_List2 Frames;
  Paper_List Papers;

  Plot_Job2() = default;
  Plot_Job2(const Plot_Job2&) = delete;
  Plot_Job2& operator=(const Plot_Job2&) = delete;
  // Deleting the frames erases their markers.
  ~Plot_Job2();

  // Erases every marker with the reactor's list link off; the caller holds the document lock.
  void Erase_Markers();
};

// The paper a frame's row shows: the job's paper of the frame's paper name, else the frame's own paper, else
// 297 x 210. By name first, since a paper made again from a fitted scale can come out a millimetre short.
MyPaper Row_Paper(const Plot_Job2& job, Plot_Drawing2& frame);
