// IMAGE and WIPEOUT: their fields, the picture's place and clip boundary, extents, transform and drawing.
#include <algorithm>
#include <vector>

#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_entity_geometry.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/gi/gcgi.h"

using namespace gcdb_geometry;
using gcad_host::Object_Of;

std::vector<GcGePoint3d> GcDbRasterImage::World_Boundary() const {
  std::vector<GcGePoint2d> c = clip_;
  if (!clipping_ || c.size() < 2) c = {{-0.5, -0.5}, {size_.x - 0.5, size_.y - 0.5}};
  if (c.size() == 2) c = {c[0], {c[1].x, c[0].y}, c[1], {c[0].x, c[1].y}};
  // Clip points are pixel centres counted from the picture's top-left corner, rows downwards; the origin is the
  // picture's lower-left corner.
  std::vector<GcGePoint3d> out;
  for (const auto& p : c) out.push_back(origin_ + u_ * (p.x + 0.5) + v_ * (size_.y - 0.5 - p.y));
  if (out.size() > 2 && out.front().isEqualTo(out.back())) out.pop_back();
  return out;
}

bool GcDbRasterImage::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  auto* def = GcDbRasterImageDef::cast(Object_Of(def_));
  if (def == nullptr) {
    // Without its picture the frame shows where it would be.
    auto pts = World_Boundary();
    if (!pts.empty()) pts.push_back(pts.front());
    Draw_Points(wd, pts);
    return true;
  }
  GcGePoint3d o;
  GcGeVector3d u, v;
  getOrientation(o, u, v);
  // The clip boundary cuts the picture, and its frame runs along it.
  return wd->geometry().image(def->activeFileName(), o, u, v, World_Boundary());
}

bool GcDbWipeout::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  wd->subEntityTraits().setFillType(true);
  const auto pts = World_Boundary();
  if (pts.size() >= 3) wd->geometry().polygon(static_cast<std::uint32_t>(pts.size()), pts.data());
  wd->subEntityTraits().setFillType(false);
  return true;
}
