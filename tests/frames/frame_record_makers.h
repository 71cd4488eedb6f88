// Frame records made in memory for the paper tests: a frame by its corners, and a frame-library frame.
#pragma once

#include <memory>

#include "frames/frame_records.h"
#include "frames/tk_definitions.h"

namespace frames_test {

inline std::unique_ptr<Plot_Drawing1> Frame(double x, double y, double w, double h, double unit_factor = 1.0) {
  auto frame = std::make_unique<Plot_Drawing1>();
  frame->Min_Corner = GcGePoint2d(x, y);
  frame->Max_Corner = GcGePoint2d(x + w, y + h);
  frame->Unit_Factor = unit_factor;
  return frame;
}

inline std::unique_ptr<Plot_Drawing2> Library_Frame(double w, double h, double scale,
                                                    TK_Customization* definition = nullptr) {
  auto frame = std::make_unique<Plot_Drawing2>();
  frame->Min_Corner = GcGePoint2d(-3, 4);
  frame->Max_Corner = GcGePoint2d(-3 + w, 4 + h);
  frame->Width = w;
  frame->Height = h;
  frame->Upright = w < h;
  frame->Scale = scale;
  frame->Definition = definition;
  return frame;
}

}  // namespace frames_test
