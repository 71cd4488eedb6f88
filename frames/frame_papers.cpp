#include "frames/frame_papers.h"

#include <algorithm>
#include <cmath>

#include "core/plot_setting.h"
#include "core/text_helper.h"
#include "foundations/ucs_context.h"
#include "frames/frame_regions.h"
#include "frames/job_services.h"
#include "frames/library_frames.h"
#include "frames/tk_definitions.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_entity.h"
#include "plot/device_files.h"
#include "plot/page_setup.h"

void (*G_Set_Layout_Device)(const CString& pc3_name) = &Set_Layout_Device;

namespace {

// Output type of the active plot settings record that needs no device.
constexpr int kDwg_Output = 6;

bool Is_Whole(double value) { return value - std::floor(value) < 0.001; }

// A positive value rounded to whole millimetres, kept within int.
int Round_Side(double value) { return static_cast<int>(std::min(value + 0.5, 2.0e9)); }

// Paper sides of a frame of w by h drawing units at scale drawing units per millimetre, at least 1 mm each.
MyPaper Paper_At_Scale(double w, double h, double scale) {
  const double longer = std::max(w, h);
  const double shorter = std::min(w, h);
  return MyPaper(Round_Side(std::max(longer / scale, 1.0)), Round_Side(std::max(shorter / scale, 1.0)), false);
}

// With rebuild, the standard papers and then each paper a frame chooses, once, naming the frame's paper;
// then, unless the output is DWG, the device files and the layout's device.
template <class Job, class Choose>
void Assign_Job_Papers(Job& job, bool rebuild, Choose&& choose) {
  Paper_List& papers = Job_Papers(job);
  if (rebuild) {
    Clear_Owned_List(papers);
    Fill_Standard_Papers(papers);
    for (const auto& frame : Job_Frames(job)) {
      auto paper = std::make_unique<MyPaper>(297, 210, false);
      if (!choose(*frame, *paper)) continue;  // the frame keeps its former paper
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

template <class Job>
MyPaper* Add_Job_Paper_Size(Job& job, int side1, int side2, bool& is_new, bool write_devices) {
  Paper_List& papers = Job_Papers(job);
  MyPaper* paper = Find_Or_Add_Paper(papers, side1, side2, is_new);
  if (is_new && write_devices) (void)Write_Device_Files(papers);
  return paper;
}

template <class Job, class Frame>
MyPaper* Add_Job_Paper_For_Frame(Job& job, int paper_class, const Frame* frame, bool write_devices, bool& is_new) {
  is_new = false;
  if (frame == nullptr) return nullptr;
  int long_side = 0;
  int short_side = 0;
  Paper_Of_Class(paper_class, std::fabs(frame->Max_Corner.x - frame->Min_Corner.x),
                 std::fabs(frame->Max_Corner.y - frame->Min_Corner.y), long_side, short_side);
  return Add_Job_Paper_Size(job, long_side, short_side, is_new, write_devices);
}

// The |x scale| of a block reference as the view-aligned system sees it, and its extents there; false when it
// is not a block reference that can be read.
bool Read_Reference_In_View(GcDbObjectId id, double& scale, GcDbExtents& extents) {
  GcDbEntity* entity = nullptr;
  if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) return false;
  Ucs_Entity holder{entity, entity};
  GcDbEntity* copy = nullptr;
  if (G_Ucs_Context.Active && entity->getTransformedCopy(G_Ucs_Context.World_To_Ucs, copy) == Gcad::eOk &&
      copy != nullptr)
    holder.Copy = copy;
  const auto* reference = GcDbBlockReference::cast(entity);
  const auto* in_view = GcDbBlockReference::cast(holder.Copy);
  const bool found = reference != nullptr && in_view != nullptr;
  if (found) {
    scale = std::fabs(in_view->Scale().x);
    G_Ucs_Context.Entity_Extents_Ex(extents, reference, false, false);
  }
  holder.Release();
  entity->close();
  return found && !extents.isEmpty();
}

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

bool Plot_Drawing2::Get_Paper_Size(MyPaper& paper) {
  const double w = std::fabs(Max_Corner.x - Min_Corner.x);
  const double h = std::fabs(Max_Corner.y - Min_Corner.y);
  if (Scale > 0) {
    paper = Paper_At_Scale(w, h, Scale);
    Normalise_Paper(paper);
    return true;
  }
  if (Definition == nullptr) return false;
  int long_side = Definition->Paper.Long_Side;
  int short_side = Definition->Paper.Short_Side;
  if (Definition->Dynamic != 0)
    Dynamic_Frame_Paper(*Definition, Reference, long_side, short_side);
  else
    paper.Standard = Definition->Paper.Standard;
  paper.Long_Side = long_side;
  paper.Short_Side = short_side;
  // A damaged definition without sides fixes no scale: an infinite one would name no usable paper later.
  if (long_side <= 0 || short_side <= 0) return true;
  const double scale = Upright ? std::max(w / short_side, h / long_side) : std::max(w / long_side, h / short_side);
  if (std::isfinite(scale)) Scale = scale;
  return true;
}

void Dynamic_Frame_Paper(const TK_Customization& definition, GcDbObjectId reference, int& long_side, int& short_side) {
  const GcDbExtents& e = definition.Block_Extents;
  GcGeVector3d offset_min, offset_max;
  if (Is_Extent_Valid(definition.Plot_Range)) {
    offset_min = definition.Plot_Range.minPoint() - e.minPoint();
    offset_max = definition.Plot_Range.maxPoint() - e.maxPoint();
  }
  const GcGePoint3d defined_min = e.minPoint() + offset_min;
  const GcGePoint3d defined_max = e.maxPoint() + offset_max;
  const double d = std::max(defined_max.x - defined_min.x, defined_max.y - defined_min.y);

  double g = 0.0;
  GcDbExtents x;
  // A reference that cannot be read keeps the definition's sides.
  if (!Read_Reference_In_View(reference, g, x)) return;
  const double a = std::fabs(definition.Scale) > 0 ? std::fabs(definition.Scale) : 1.0;
  const GcGePoint3d actual_min = x.minPoint() + offset_min * (g / a);
  const GcGePoint3d actual_max = x.maxPoint() + offset_max * (g / a);
  double l = actual_max.x - actual_min.x;
  double m = actual_max.y - actual_min.y;
  if (g > 0) {
    l *= a / g;
    m *= a / g;
  }
  if (!(d > 0)) return;
  const double factor = std::max(long_side, short_side) / d;
  long_side = Round_Side(std::max(l, m) * factor);
  short_side = Round_Side(std::min(l, m) * factor);
}
