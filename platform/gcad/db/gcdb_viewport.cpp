// VIEWPORT: its fields, frozen layers and clip entity, its extents and transform, and its frame on paper.
#include "gcad/db/gcdb_entities.h"
#include "gcad/gi/gcgi.h"

bool GcDbViewport::worldDraw(GcGiWorldDraw* wd) const {
  // The overall paper-space viewport has no frame on paper.
  if (number_ == 1) return true;
  Set_Traits(wd);
  const GcGeVector3d dx(width_ / 2, 0, 0), dy(0, height_ / 2, 0);
  const GcGePoint3d pts[5] = {center_ - dx - dy, center_ + dx - dy, center_ + dx + dy, center_ - dx + dy, center_ - dx - dy};
  return wd->geometry().polyline(5, pts);
}
