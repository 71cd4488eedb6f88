// IMAGE and WIPEOUT: their fields, the picture's place and clip boundary, extents, transform and drawing.
#include <algorithm>
#include <vector>

#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_entity_fields.h"
#include "gcad/db/gcdb_entity_geometry.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/gi/gcgi.h"

using namespace gcdb_field;
using namespace gcdb_geometry;
using gcad_host::Object_Of;

GCDB_DEFINE_MEMBERS(GcDbRasterImage, GcDbEntity, L"IMAGE")
GCDB_DEFINE_MEMBERS(GcDbWipeout, GcDbRasterImage, L"WIPEOUT")

const GcDbFieldTable& GcDbRasterImage::fieldTable() const {
  // The table is built on the first call and shared by every later one.
  static const GcDbFieldTable t =
      With_Entity({{L"AcDbRasterImage|AcDbWipeout",
                    {Make(90, &GcDbRasterImage::class_version_), Make(10, &GcDbRasterImage::origin_),
                     Make(11, &GcDbRasterImage::u_), Make(12, &GcDbRasterImage::v_), Make(13, &GcDbRasterImage::size_),
                     Make(340, &GcDbRasterImage::def_), Make(70, &GcDbRasterImage::display_, 7.0),
                     Make(280, &GcDbRasterImage::clipping_), Make(281, &GcDbRasterImage::brightness_, 50.0),
                     Make(282, &GcDbRasterImage::contrast_, 50.0), Make(283, &GcDbRasterImage::fade_),
                     Make(360, &GcDbRasterImage::def_reactor_), Make(71, &GcDbRasterImage::clip_type_, 1.0),
                     List(
                         {91, 14, 24},
                         [](GcDbObject* o, const GcDbGroupList& g) {
                           auto& c = static_cast<GcDbRasterImage*>(o)->clip_;
                           for (const auto& x : g) {
                             // Code 14 opens a new point with y at 0 and the 24 after it fills
                             // that y, so the pair order matters. A 24 before any 14 is dropped,
                             // and the count in 91 is not used.
                             if (x.code == 14)
                               c.emplace_back(x.asReal(), 0);
                             else if (x.code == 24 && !c.empty())
                               c.back().y = x.asReal();
                           }
                         },
                         [](const GcDbObject* o, GcDbGroups& out) {
                           const auto& c = static_cast<const GcDbRasterImage*>(o)->clip_;
                           out.push_back(GcDbGroup::Int(91, static_cast<std::int64_t>(c.size())));
                           for (const auto& p : c) {
                             out.push_back(GcDbGroup::Real(14, p.x));
                             out.push_back(GcDbGroup::Real(24, p.y));
                           }
                         }),
                     Make(290, &GcDbRasterImage::clip_mode_, 0.0, 1021)}}});
  return t;
}
const GcDbFieldTable& GcDbWipeout::fieldTable() const { return GcDbRasterImage::fieldTable(); }

// The new picture's size replaces size_, but u_ and v_ stay one pixel's vectors, so the drawn size
// changes with the pixel count until setOrientation is called. A wrong id returns before anything
// is touched.
Gcad::ErrorStatus GcDbRasterImage::setImageDefId(GcDbObjectId id) {
  auto* def = GcDbRasterImageDef::cast(Object_Of(id));
  if (def == nullptr) return Gcad::eWrongObjectType;
  assertWriteEnabled();
  def_ = id;
  size_ = def->size();
  // The clip boundary defaults to the whole picture, in pixel corners.
  clip_ = {{-0.5, -0.5}, {size_.x - 0.5, size_.y - 0.5}};
  return Gcad::eOk;
}
bool GcDbRasterImage::setOrientation(const GcGePoint3d& origin, const GcGeVector3d& u, const GcGeVector3d& v) {
  // Zero or parallel edges span no area. Set the definition first: the edges are divided by size_,
  // so 64 units over 640 pixels are kept as 0.1 a pixel, and getOrientation multiplies back to 64.
  if (u.length() == 0 || v.length() == 0 || u.crossProduct(v).length() == 0) return false;
  assertWriteEnabled();
  origin_ = origin;
  // The record keeps one pixel's vectors.
  u_ = u * (1.0 / std::max(size_.x, 1.0));
  v_ = v * (1.0 / std::max(size_.y, 1.0));
  return true;
}
void GcDbRasterImage::getOrientation(GcGePoint3d& origin, GcGeVector3d& u, GcGeVector3d& v) const {
  origin = origin_;
  u = u_ * size_.x;
  v = v_ * size_.y;
}
void GcDbRasterImage::setDisplayOpt(ImageDisplayOpt option, bool on) {
  assertWriteEnabled();
  display_ = on ? (display_ | option) : (display_ & ~option);
}
// The box holds the four corners of the whole picture, so it also fits a turned or skewed one. The
// clip boundary plays no part in it.
Gcad::ErrorStatus GcDbRasterImage::getGeomExtents(GcDbExtents& e) const {
  GcGePoint3d o;
  GcGeVector3d u, v;
  getOrientation(o, u, v);
  e = GcDbExtents();
  e.addPoint(o);
  e.addPoint(o + u);
  e.addPoint(o + v);
  e.addPoint(o + u + v);
  return Gcad::eOk;
}
// Only the origin and the pixel vectors move. size_ and clip_ count pixels, so they hold under any
// scale or turn.
Gcad::ErrorStatus GcDbRasterImage::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  origin_ = m * origin_;
  u_ = m.apply(u_);
  v_ = m.apply(v_);
  return Gcad::eOk;
}

// ---- boundary and drawing

std::vector<GcGePoint3d> GcDbRasterImage::World_Boundary() const {
  // Works on a copy, since the steps below may replace or expand the points while the stored
  // boundary must stay as filed.
  std::vector<GcGePoint2d> c = clip_;
  if (!clipping_ || c.size() < 2) c = {{-0.5, -0.5}, {size_.x - 0.5, size_.y - 0.5}};
  // Two points are opposite corners of a rectangle. The other two are put between them so that the
  // outline runs round and does not cross itself.
  if (c.size() == 2) c = {c[0], {c[1].x, c[0].y}, c[1], {c[0].x, c[1].y}};
  // Clip points are pixel centres counted from the picture's top-left corner, rows downwards; the origin is the
  // picture's lower-left corner.
  std::vector<GcGePoint3d> out;
  // For a picture 480 rows high, clip y -0.5 gives 480 pixel heights above the origin, the top
  // edge, and 479.5 gives 0, the bottom edge.
  for (const auto& p : c) out.push_back(origin_ + u_ * (p.x + 0.5) + v_ * (size_.y - 0.5 - p.y));
  // A closing point that repeats the first is dropped, so callers get each outline open and close
  // it themselves where they need to.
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

// Fills the boundary and never looks up a picture definition. Fill is switched off again at the
// end so that it does not carry over to what is drawn next.
bool GcDbWipeout::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  wd->subEntityTraits().setFillType(true);
  const auto pts = World_Boundary();
  if (pts.size() >= 3) wd->geometry().polygon(static_cast<std::uint32_t>(pts.size()), pts.data());
  wd->subEntityTraits().setFillType(false);
  return true;
}
