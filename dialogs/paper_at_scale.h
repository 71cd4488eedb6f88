// The paper a batch dialog gives a frame at a scale the user typed, for either batch job.
#pragma once

#include "frames/frame_papers.h"

// The paper whose sides are the frame's sides at the scale; none when a side would be under one millimetre,
// since a paper side of 0 would make the fitted scale infinite.
template <class Job, class Frame>
MyPaper* Paper_At_Scale(Job& job, const Frame& frame, double scale) {
  if (!(scale > 0)) return nullptr;
  const double side1 = frame.Width / scale;
  const double side2 = frame.Height / scale;
  if (!(side1 >= 1) || !(side2 >= 1) || side1 > 1e7 || side2 > 1e7) return nullptr;
  bool is_new = false;
  return Add_Paper_Size(job, static_cast<int>(side1), static_cast<int>(side2), is_new);
}
