/*
 * Gives a library frame its geometry, marker, texts and stamp places, and takes the marker out of
 * the drawing when the frame is destroyed. Set_Up comes first and fixes the corners and size;
 * Read_Fields then reads the regions its definition describes on the same block reference. The two
 * are separate so that a search can place the markers of all its frames before reading any texts.
 */
#include "frames/library_frames.h"

#include <cmath>

#include "foundations/drawing_helper.h"
#include "foundations/ucs_context.h"
#include "frames/frame_markers.h"
#include "frames/frame_regions.h"
#include "frames/job_services.h"
#include "frames/sheet_names.h"
#include "frames/title_texts.h"
#include "gcad/db/gcdb_entity.h"

namespace {

// A mapped plot range must be larger than this in both directions to replace the reference's own
// extents.
constexpr double kSmallest_Region = 1e-5;

}  // namespace

Plot_Drawing2::~Plot_Drawing2() {
  if (Marker.isNull()) return;
  // The dialog removes its own rows; the reactor must not remove one for this erase.
  G_Marker_List_Link = false;
  (void)G_Drawing_Helper.Erase_Entity(Marker);
  Marker = GcDbObjectId();
  G_Marker_List_Link = true;
}

bool Plot_Drawing2::Set_Up(GcDbObjectId layer, GcDbObjectId space) {
  GcDbEntity* entity = nullptr;
  if (gcdbOpenObject(entity, Reference, GcDb::kForRead) != Gcad::eOk) return false;
  GcDbExtents extents;
  G_Ucs_Context.Entity_Extents_Ex(extents, entity, false, false);
  entity->close();
  // Empty extents leave the corners as they were, which for a new frame is a box of no size.
  if (!extents.isEmpty()) {
    Min_Corner = GcGePoint2d(extents.minPoint().x, extents.minPoint().y);
    Max_Corner = GcGePoint2d(extents.maxPoint().x, extents.maxPoint().y);
  }
  GcDbExtents region;
  double angle = 0.0;
  if (Map_Frame_Region(Definition, Reference, 0, region, angle) &&
      region.maxPoint().x - region.minPoint().x > kSmallest_Region &&
      region.maxPoint().y - region.minPoint().y > kSmallest_Region) {
    Min_Corner = GcGePoint2d(region.minPoint().x, region.minPoint().y);
    Max_Corner = GcGePoint2d(region.maxPoint().x, region.maxPoint().y);
  }
  Width = std::fabs(Max_Corner.x - Min_Corner.x);
  Height = std::fabs(Max_Corner.y - Min_Corner.y);
  // A square counts as not upright, as does 841 wide by 594 high.
  Upright = Width < Height;

  const GcDbObjectId marker = Add_Frame_Marker(Min_Corner, Max_Corner, layer, space);
  if (!marker.isNull()) Marker = marker;
  return true;
}

bool Plot_Drawing2::Read_Fields() {
  // Text k comes from region kind k + 1, so the six texts use kinds 1 to 6.
  for (std::size_t k = 0; k < Texts.size(); ++k)
    Texts[k] = Read_Region_Text(Definition, Reference, static_cast<int>(k) + 1, Text_Entities[k]);
  if (Definition == nullptr) return false;
  Make_File_Name(*this);
  // Reset on each read, so a place the present definition lacks does not keep the point of an
  // earlier one.
  Placement_Points.fill(kUnset_Placement);
  Stamp_Angle = 0.0;
  for (int kind = kFirst_Stamp_Kind; kind <= kLast_Stamp_Kind; ++kind) {
    GcDbExtents region;
    if (!Map_Frame_Region(Definition, Reference, kind, region, Stamp_Angle)) continue;
    Placement_Points[static_cast<std::size_t>(kind - kFirst_Stamp_Kind)] =
        GcGePoint2d((region.minPoint().x + region.maxPoint().x) / 2, (region.minPoint().y + region.maxPoint().y) / 2);
  }
  return true;
}

void Plot_Drawing2::Set_Marker(int number, int state) const { Set_Frame_Marker(Marker, number, state); }

void Plot_Drawing2::Redraw_Marker() const { Redraw_Frame_Marker(Marker); }

void Get_Placement_Flags(Plot_Job2& job, std::array<bool, 4>& flags) {
  // One frame with a stamp place is enough to set its flag; a job without frames leaves all four
  // false.
  flags = {false, false, false, false};
  for (const auto& frame : Job_Frames(job))
    for (std::size_t k = 0; k < flags.size(); ++k)
      if (!frame->Placement_Points[k].isEqualTo(kUnset_Placement)) flags[k] = true;
}
