/*
 * Keeps a batch job's paper list and the plot device in step, with one set of templates for both
 * kinds of job; the overloads at the end only bind the job type and the way a frame chooses its
 * paper. A rebuild fills the list and names the frames' papers first, because the device files are
 * written from the finished list and the layout takes its device last.
 */
#include "plot/job_papers.h"

#include <cmath>
#include <memory>

#include "core/plot_setting.h"
#include "frames/job_services.h"
#include "plot/device_files.h"
#include "plot/output_types.h"
#include "plot/page_setup.h"

// Initialised with a function's address, a constant, so it is valid before any start-up code runs.
void (*G_Set_Layout_Device)(const CString& pc3_name) = &Set_Layout_Device;

namespace {

// With rebuild, the standard papers and then each paper a frame chooses, once, naming the frame's paper;
// then, unless the output is DWG, the device files and the layout's device.
template <class Job, class Choose>
void Assign_Job_Papers(Job& job, bool rebuild, Choose&& choose) {
  Paper_List& papers = Job_Papers(job);
  if (rebuild) {
    Clear_Owned_List(papers);
    Fill_Standard_Papers(papers);
    for (const auto& frame : Job_Frames(job)) {
      // 297 by 210 is only what choose starts from; the paper is dropped again when choose returns
      // false.
      auto paper = std::make_unique<MyPaper>(297, 210, false);
      if (!choose(*frame, *paper)) continue;  // the frame keeps its former paper
      const MyPaper* added = Add_Paper(papers, std::move(paper));
      // The name is read through the returned pointer, since paper is empty after the move.
      frame->Paper_Name = added->Get_Name();
    }
    // The loop stored names in the frames, not pointers, so those stay usable when a duplicate
    // entry goes.
    Remove_Duplicate_Papers(papers);
  }
  const auto output_type = Current_Output_Type();
  if (output_type == gcad_plot::Output_Type::Dwg) return;
  // A failed write was reported by the writer; the device is set all the same.
  (void)Write_Device_Files(papers);
  if (G_Set_Layout_Device != nullptr) G_Set_Layout_Device(Make_Pc3_Name(output_type));
}

template <class Job>
MyPaper* Add_Job_Paper_Size(Job& job, int side1, int side2, bool& is_new, bool write_devices) {
  Paper_List& papers = Job_Papers(job);
  MyPaper* paper = Find_Or_Add_Paper(papers, side1, side2, is_new);
  // A size already in the list leaves the device files alone, and the layout's device is not set
  // here in either case.
  if (is_new && write_devices) (void)Write_Device_Files(papers);
  return paper;
}

template <class Job, class Frame>
MyPaper* Add_Job_Paper_For_Frame(Job& job, int paper_class, const Frame* frame, bool write_devices, bool& is_new) {
  // Set before the null test so that the caller also gets a defined answer without a frame.
  is_new = false;
  if (frame == nullptr) return nullptr;
  int long_side = 0;
  int short_side = 0;
  // The corners may come in either order: x values of 520 and 100 give a width of 420, as 100 and
  // 520 do.
  Paper_Of_Class(paper_class, std::fabs(frame->Max_Corner.x - frame->Min_Corner.x),
                 std::fabs(frame->Max_Corner.y - frame->Min_Corner.y), long_side, short_side);
  return Add_Job_Paper_Size(job, long_side, short_side, is_new, write_devices);
}

}  // namespace

// scale and search reach only the frame's choice of paper, so they have no effect without rebuild.
void Assign_Papers(Plot_Job& job, double scale, bool rebuild, bool search) {
  Assign_Job_Papers(job, rebuild, [&](const Plot_Drawing1& frame, MyPaper& paper) {
    return frame.Choose_Paper(paper, scale, search);
  });
}

MyPaper* Add_Paper_Size(Plot_Job& job, int side1, int side2, bool& is_new, bool write_devices) {
  return Add_Job_Paper_Size(job, side1, side2, is_new, write_devices);
}

MyPaper* Add_Paper_For_Frame(Plot_Job& job, int paper_class, const Plot_Drawing1* frame, bool write_devices,
                             bool& is_new) {
  return Add_Job_Paper_For_Frame(job, paper_class, frame, write_devices, is_new);
}

void Assign_Papers(Plot_Job2& job, bool rebuild) {
  Assign_Job_Papers(job, rebuild, [](Plot_Drawing2& frame, MyPaper& paper) { return frame.Get_Paper_Size(paper); });
}

MyPaper* Add_Paper_Size(Plot_Job2& job, int side1, int side2, bool& is_new, bool write_devices) {
  return Add_Job_Paper_Size(job, side1, side2, is_new, write_devices);
}

MyPaper* Add_Paper_For_Frame(Plot_Job2& job, int paper_class, const Plot_Drawing2* frame, bool write_devices,
                             bool& is_new) {
  return Add_Job_Paper_For_Frame(job, paper_class, frame, write_devices, is_new);
}
