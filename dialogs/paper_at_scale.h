// The paper a batch dialog gives a frame at a scale the user typed, and the scale that fits a frame on its
// paper, for either batch job.
#pragma once

#include <algorithm>
#include <utility>

#include "plot/job_papers.h"

// The scale of a frame that fits it on the paper in both directions: the paper's long side goes along the
// frame's width unless the frame is upright. A paper without sides leaves the frame's scale.
template <class Frame>
double Fitted_Scale(const Frame& frame, const MyPaper& paper) {
  double along = paper.Long_Side;
  double across = paper.Short_Side;
  if (frame.Upright) std::swap(along, across);
  if (!(along > 0) || !(across > 0)) return frame.Scale;
  return std::max(frame.Width / along, frame.Height / across);
}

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
