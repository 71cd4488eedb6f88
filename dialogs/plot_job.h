// The batch job of the generic batch dialogs: the frames found, those to plot in plot order, their papers.
#pragma once

#include "frames/frame_records.h"
#include "frames/job_services.h"
#include "frames/paper_model.h"

class Plot_Job {
 public:
  int Largest_Width = 0;
  int Largest_Height = 0;
  Frame_List Frames;
  Frame_Refs Selected;
  Paper_List Papers;
  GcDbObjectId Start_Space;
  GcDbObjectIdArray Frame_Blocks;
  GcDbObjectIdArray Non_Frame_Blocks;

  Plot_Job() = default;
  Plot_Job(const Plot_Job&) = delete;
  Plot_Job& operator=(const Plot_Job&) = delete;
  // Deleting the frames erases their markers.
  ~Plot_Job();

  // Deletes the frame when it is in the list; the selected list is the caller's.
  void Delete_Frame(const Plot_Drawing1* frame);
  // Erases every marker with the reactor's list link off; the caller holds the document lock.
  void Erase_Markers();
  // Refills the selected list with the frames that pass the size filter; the number selected.
  int Filter_Small_Frames();
};
