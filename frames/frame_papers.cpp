#include "frames/frame_papers.h"

#include <algorithm>
#include <cmath>

#include "core/plot_setting.h"
#include "frames/job_services.h"
#include "plot/device_files.h"
#include "plot/page_setup.h"

void (*G_Set_Layout_Device)(const CString& pc3_name) = &Set_Layout_Device;

namespace {

// Output type of the active plot settings record that needs no device.
constexpr int kDwg_Output = 6;

bool Is_Whole(double value) { return value - std::floor(value) < 0.001; }

// A positive value rounded to whole millimetres, kept within int.
int Round_Side(double value) { return static_cast<int>(std::min(value + 0.5, 2.0e9)); }

}  // namespace

bool Plot_Drawing1::Choose_Paper(MyPaper& paper, double scale, bool search) const {
  const double u = Unit_Factor;
  if (!(scale > 0) || !(u > 0)) return false;
  const double w = std::fabs(Max_Corner.x - Min_Corner.x);
  const double h = std::fabs(Max_Corner.y - Min_Corner.y);
  const double longer = std::max(w, h);
  const double shorter = std::min(w, h);
  const double lr = std::max(longer / scale / u, 1.0);
  const double sr = std::max(shorter / scale / u, 1.0);
  paper.Long_Side = Round_Side(lr);
  paper.Short_Side = Round_Side(sr);
  Normalise_Paper(paper);
  if (paper.Standard || !search) return true;

  // Among the standard papers of the frame's proportions, the one whose long side takes the frame at a
  // scale nearest the asked one; whole differences win over fractional ones.
  const double ratio = lr / sr;
  // floor rather than a cast to int: a huge scale must not overflow.
  double best = std::floor(1000.0 * scale) + 0.1;
  Paper_List standard;
  Fill_Standard_Papers(standard);
  for (const auto& candidate : standard) {
    const double lc = candidate->Long_Side;
    const double sc = candidate->Short_Side;
    if (std::fabs(ratio - lc / sc) > 0.002) continue;
    const double g = std::fabs(scale - longer / u / lc);
    const bool take = (Is_Whole(g) && !Is_Whole(best)) || (Is_Whole(g) == Is_Whole(best) && g < best);
    if (!take) continue;
    paper.Long_Side = candidate->Long_Side;
    paper.Short_Side = candidate->Short_Side;
    paper.Standard = true;
    best = g;
  }
  return true;
}

void Assign_Papers(Plot_Job& job, double scale, bool rebuild, bool search) {
  Paper_List& papers = Job_Papers(job);
  if (rebuild) {
    Clear_Owned_List(papers);
    Fill_Standard_Papers(papers);
    for (const auto& frame : Job_Frames(job)) {
      auto paper = std::make_unique<MyPaper>();
      if (!frame->Choose_Paper(*paper, scale, search)) continue;  // the frame keeps its former paper
      const MyPaper* added = Add_Paper(papers, std::move(paper));
      frame->Paper_Name = added->Get_Name();
    }
    Remove_Duplicate_Papers(papers);
  }
  const int output_type = G_Dwg_Plot_Setting != nullptr ? G_Dwg_Plot_Setting->Output_Type : 0;
  if (output_type == kDwg_Output) return;
  // A failed write was reported by the writer; the device is set all the same.
  (void)Write_Device_Files(papers);
  if (G_Set_Layout_Device != nullptr) G_Set_Layout_Device(Make_Pc3_Name(output_type));
}

MyPaper* Add_Paper_Size(Plot_Job& job, int side1, int side2, bool& is_new, bool write_devices) {
  Paper_List& papers = Job_Papers(job);
  MyPaper* paper = Find_Or_Add_Paper(papers, side1, side2, is_new);
  if (is_new && write_devices) (void)Write_Device_Files(papers);
  return paper;
}

MyPaper* Add_Paper_For_Frame(Plot_Job& job, int paper_class, const Plot_Drawing1* frame, bool write_devices,
                             bool& is_new) {
  is_new = false;
  if (frame == nullptr) return nullptr;
  int long_side = 0;
  int short_side = 0;
  Paper_Of_Class(paper_class, std::fabs(frame->Max_Corner.x - frame->Min_Corner.x),
                 std::fabs(frame->Max_Corner.y - frame->Min_Corner.y), long_side, short_side);
  return Add_Paper_Size(job, long_side, short_side, is_new, write_devices);
}
