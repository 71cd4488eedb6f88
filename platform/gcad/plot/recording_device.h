// A plot device that keeps each call as a line of text, for tests of what reaches a driver.
#pragma once

#include <string>
#include <vector>

#include "gcad/plot/plot_device.h"

namespace gcad_plot {

// Lines: "page 420x297 portrait", "pen ff0000 0.35", "stroke M0,0 L10,0 A5,0r5s0w3.1416 Z",
// "fill evenodd M...", "text 10,20 h2.5 r0 w1 face|text", "image 4x3 at 0,0", "end page". Numbers in mm,
// two decimals (angles four); Finish writes no file. Strokes are kept one line per call, not gathered, so a test
// sees each entity's own path.
class Recording_Device final : public Device {
 public:
  // Pictures are recorded at most at picture_dpi pixels an inch of paper; 0: at their own size.
  explicit Recording_Device(double picture_dpi = 0) : picture_dpi_(picture_dpi) {}
  const std::vector<std::string>& Lines() const { return lines_; }
  double Picture_Dpi() const override { return picture_dpi_; }

 private:
  void Do_Begin_Page(const Page& page) override;
  void Do_End_Page() override;
  void Do_Set_Pen(const Pen& pen) override;
  void Do_Stroke(const Path& path) override;
  void Do_Fill(const Path& path, Fill_Rule rule) override;
  void Do_Text(const Text_Item& text) override;
  void Do_Image(const Image_Item& image) override;
  Status Do_Finish() override;
  bool Gathers_Strokes() const override { return false; }

  std::vector<std::string> lines_;
  double picture_dpi_;
};

}  // namespace gcad_plot
