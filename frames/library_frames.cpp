#include "frames/library_frames.h"

#include "core/reactors.h"
#include "foundations/drawing_helper.h"
#include "frames/frame_markers.h"
#include "frames/job_services.h"

Plot_Drawing2::~Plot_Drawing2() {
  if (Marker.isNull()) return;
  // The dialog removes its own rows; the reactor must not remove one for this erase.
  G_Marker_List_Link = false;
  (void)G_Drawing_Helper.Erase_Entity(Marker);
  Marker = GcDbObjectId();
  G_Marker_List_Link = true;
}

void Plot_Drawing2::Set_Marker(int number, int state) const {
  Temp_PlotRec* marker = nullptr;
  if (gcdbOpenObject(marker, Marker, GcDb::kForWrite) != Gcad::eOk) return;
  if ((number >= 0 && number != marker->Number) || (state >= 0 && state != marker->State)) {
    if (number >= 0) marker->Number = number;
    if (state >= 0) marker->State = state;
  }
  marker->close();
}

void Plot_Drawing2::Redraw_Marker() const {
  GcDbObject* marker = nullptr;
  if (gcdbOpenObject(marker, Marker, GcDb::kForWrite) != Gcad::eOk) return;
  marker->close();
}

void Get_Placement_Flags(Plot_Job2& job, std::array<bool, 4>& flags) {
  flags = {false, false, false, false};
  for (const auto& frame : Job_Frames(job))
    for (std::size_t k = 0; k < flags.size(); ++k)
      if (!frame->Placement_Points[k].isEqualTo(kUnset_Placement)) flags[k] = true;
}
