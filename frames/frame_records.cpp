/*
 * Ties each frame record to its marker entity in the drawing: Set_Up checks the extents and makes
 * the marker last, and the destructor erases it. A frame with an unplottable size leaves its
 * entity's handle in one shared list, which the search empties at its start and reports at its
 * end. Check_Nested only sets flags on the two records it compares; the caller deletes the marked
 * ones.
 */
#include "frames/frame_records.h"

#include <algorithm>
#include <cmath>

#include "core/text_helper.h"
#include "foundations/drawing_helper.h"
#include "foundations/ucs_context.h"
#include "frames/frame_markers.h"
#include "gcad/db/gcdb_object.h"

Plot_Drawing1::~Plot_Drawing1() {
  if (Marker.isNull()) return;
  // The dialog removes its own rows; the reactor must not remove one for this erase.
  G_Marker_List_Link = false;
  (void)G_Drawing_Helper.Erase_Entity(Marker);
  Marker = GcDbObjectId();
  G_Marker_List_Link = true;
}

std::vector<CString>& Frames_Set_Aside() {
  static std::vector<CString> handles;
  return handles;
}

bool Plot_Drawing1::Set_Up(GcDbObjectId layer, const GcDbExtents& extents, double unit_factor) {
  if (Entity.isNull()) return false;
  // Measured before anything else: an infinite size would pass as valid and swallow every frame inside it.
  const double w = std::fabs(extents.maxPoint().x - extents.minPoint().x);
  const double h = std::fabs(extents.maxPoint().y - extents.minPoint().y);
  // A NaN size fails the <= tests, since comparisons with NaN are false. The limit is 1e7 * 1e6 =
  // 1e13, so with a unit factor of 2 a side of up to 2e13 drawing units passes.
  const bool plottable = std::isfinite(unit_factor) && unit_factor > 0 && w / unit_factor <= kLargest_Frame_Side &&
                         h / unit_factor <= kLargest_Frame_Side && std::isfinite(extents.minPoint().x) &&
                         std::isfinite(extents.minPoint().y);
  if (!plottable) {
    // One entity can be tried as a frame more than once in a search; it is named once.
    const CString handle(Entity.handle().text().c_str());
    std::vector<CString>& aside = Frames_Set_Aside();
    if (std::find(aside.begin(), aside.end(), handle) == aside.end()) aside.push_back(handle);
    return false;
  }
  if (!Is_Extent_Valid(extents)) return false;
  Unit_Factor = unit_factor;
  Min_Corner = GcGePoint2d(extents.minPoint().x, extents.minPoint().y);
  Max_Corner = GcGePoint2d(extents.maxPoint().x, extents.maxPoint().y);
  Width = std::fabs(Max_Corner.x - Min_Corner.x);
  Height = std::fabs(Max_Corner.y - Min_Corner.y);
  if (Width <= 0 || Height <= 0) return false;
  Upright = Height > Width;
  const GcDbObjectId marker = Add_Frame_Marker(Min_Corner, Max_Corner, layer, GcDbObjectId());
  if (!marker.isNull()) Marker = marker;
  return true;
}

// The margin is a fiftieth of each side: a frame from 0 to 100 gets 2 to 98. The result is kept,
// so corners changed later need Inner_Box_Done reset.
void Plot_Drawing1::Compute_Inner_Box() {
  if (Inner_Box_Done) return;
  const double ex = (Max_Corner.x - Min_Corner.x) / 50, ey = (Max_Corner.y - Min_Corner.y) / 50;
  Inner_Min_X = Min_Corner.x + ex;
  Inner_Max_X = Max_Corner.x - ex;
  Inner_Min_Y = Min_Corner.y + ey;
  Inner_Max_Y = Max_Corner.y - ey;
  Inner_Box_Done = true;
}

namespace {
double Area_Of(Plot_Drawing1& f) {
  if (f.Area <= 0) f.Area = (f.Max_Corner.x - f.Min_Corner.x) * (f.Max_Corner.y - f.Min_Corner.y);
  return f.Area;
}
// A negative t lets inner stick out by that much: with outer from 0 to 100, t = 1 accepts 1 to 99
// and t = -1 accepts -1 to 101.
bool Inside_By(const Plot_Drawing1& inner, const Plot_Drawing1& outer, double t) {
  return inner.Min_Corner.x >= outer.Min_Corner.x + t && inner.Min_Corner.y >= outer.Min_Corner.y + t &&
         inner.Max_Corner.x <= outer.Max_Corner.x - t && inner.Max_Corner.y <= outer.Max_Corner.y - t;
}
}  // namespace

// q.Tolerance must be computed before. As p may stick out by the tolerance, it can be the larger
// one, and then q goes; of two equal areas p goes. The survivor gets Has_Content only when the
// other lies inside by the full tolerance, so a near duplicate does not count as content.
void Plot_Drawing1::Check_Nested(Plot_Drawing1& p, Plot_Drawing1& q) {
  const double t = q.Tolerance;
  if (!Inside_By(p, q, -t)) return;
  const double ap = Area_Of(p), aq = Area_Of(q);
  if (aq >= ap) {
    p.Remove = true;
    if (!q.Has_Content && Inside_By(p, q, t)) q.Has_Content = true;
  } else {
    q.Remove = true;
    if (!p.Has_Content && Inside_By(q, p, t)) p.Has_Content = true;
  }
}

void Plot_Drawing1::Set_Marker(int number, int state) const { Set_Frame_Marker(Marker, number, state); }

void Plot_Drawing1::Redraw_Marker() const { Redraw_Frame_Marker(Marker); }

// Erasing the element runs the frame's destructor, so its marker goes too and pointers to it in a
// Frame_Refs list dangle.
void Delete_Frame_From(Frame_List& frames, const Plot_Drawing1* frame) {
  const auto it = std::find_if(frames.begin(), frames.end(), [frame](const auto& f) { return f.get() == frame; });
  if (it != frames.end()) frames.erase(it);
}
