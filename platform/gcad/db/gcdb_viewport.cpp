// VIEWPORT: its fields, frozen layers and clip entity, its extents and transform, and its frame on paper.
#include <algorithm>
#include <cstdint>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_entity_fields.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/gi/gcgi.h"

using namespace gcdb_field;
using gcad_host::Object_Of;

GCDB_DEFINE_MEMBERS(GcDbViewport, GcDbEntity, L"VIEWPORT")

const GcDbFieldTable& GcDbViewport::fieldTable() const {
  static const GcDbFieldTable t = With_Entity(
      {{L"AcDbViewport",
        {Make(10, &GcDbViewport::center_), Make(40, &GcDbViewport::width_), Make(41, &GcDbViewport::height_),
         Make(68, &GcDbViewport::status_, 1.0), Make(69, &GcDbViewport::number_, 2.0),
         Make(12, &GcDbViewport::view_center_), Make(16, &GcDbViewport::view_dir_),
         Make(17, &GcDbViewport::view_target_), Make(45, &GcDbViewport::view_height_, 1.0),
         Make(51, &GcDbViewport::twist_), Make(90, &GcDbViewport::flags_), Make(340, &GcDbViewport::clip_entity_),
         List(
             {331},
             [](GcDbObject* o, const GcDbGroupList& g) {
               auto* vp = static_cast<GcDbViewport*>(o);
               GcDbDatabase* db = gcdbResolveDatabase(o);
               std::uint64_t h = 0;
               // A group whose text is no handle, or is handle 0, is skipped; without a database
               // nothing is added, as handles can only be turned into ids there.
               for (const auto& x : g)
                 if (db && gcdbParseHandle(x.text, h) && h) vp->frozen_.push_back(db->Id_Of_Handle(h));
             },
             [](const GcDbObject* o, GcDbGroups& out) {
               for (const auto& id : static_cast<const GcDbViewport*>(o)->frozen_)
                 out.push_back(GcDbGroup::Handle(331, id.handle()));
             })}}});
  return t;
}
void GcDbViewport::setNonRectClipOn() {
  assertWriteEnabled();
  // Sets the one bit and keeps the other flags. The clip entity is held apart in clip_entity_ and
  // is neither checked nor changed here.
  flags_ |= 65536;
}
void GcDbViewport::setNonRectClipOff() {
  assertWriteEnabled();
  // Clears the same bit only: flags of 65537 become 1, and clip_entity_ keeps its value.
  flags_ &= ~65536;
}
Gcad::ErrorStatus GcDbViewport::setNonRectClipEntityId(GcDbObjectId id) {
  // A null id is accepted and removes the clip entity. The check comes before any change, so a
  // refused id leaves the viewport as it was.
  if (!id.isNull() && GcDbEntity::cast(Object_Of(id)) == nullptr) return Gcad::eNotAnEntity;
  assertWriteEnabled();
  clip_entity_ = id;
  return Gcad::eOk;
}
bool GcDbViewport::isLayerFrozenInViewport(GcDbObjectId layer) const {
  return std::find(frozen_.begin(), frozen_.end(), layer) != frozen_.end();
}
Gcad::ErrorStatus GcDbViewport::freezeLayersInViewport(const GcDbObjectIdArray& layers) {
  // Every id is checked before the first is added, so one wrong id leaves the frozen list
  // untouched; merging the two loops would lose that.
  for (const auto& id : layers)
    if (GcDbLayerTableRecord::cast(Object_Of(id)) == nullptr) return Gcad::eWrongObjectType;
  assertWriteEnabled();
  // The test sees ids added earlier in this loop, so a layer given twice is still stored once.
  for (const auto& id : layers)
    if (!isLayerFrozenInViewport(id)) frozen_.push_back(id);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbViewport::thawLayersInViewport(const GcDbObjectIdArray& layers) {
  assertWriteEnabled();
  // Remove moves the kept ids forward and erase cuts off the tail: thawing B in A, B, C leaves A,
  // C. An id that is not frozen changes nothing.
  for (const auto& id : layers) frozen_.erase(std::remove(frozen_.begin(), frozen_.end(), id), frozen_.end());
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbViewport::thawAllLayersInViewport() {
  assertWriteEnabled();
  frozen_.clear();
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbViewport::getGeomExtents(GcDbExtents& e) const {
  // The centre lies in the middle of the frame: centre (100,50) with width 80 and height 40 gives
  // (60,30) to (140,70), both at the centre's z.
  e = GcDbExtents(center_ - GcGeVector3d(width_ / 2, height_ / 2, 0),
                  center_ + GcGeVector3d(width_ / 2, height_ / 2, 0));
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbViewport::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  center_ = m * center_;
  // Only the size follows the matrix's scale. The frame has no angle of its own, so a rotation
  // moves its centre but leaves its sides along the axes; the view fields stay as they were.
  width_ *= m.scale();
  height_ *= m.scale();
  return Gcad::eOk;
}

bool GcDbViewport::worldDraw(GcGiWorldDraw* wd) const {
  // The overall paper-space viewport has no frame on paper.
  if (number_ == 1) return true;
  Set_Traits(wd);
  const GcGeVector3d dx(width_ / 2, 0, 0), dy(0, height_ / 2, 0);
  // The first corner is repeated as the fifth point to close the frame.
  const GcGePoint3d pts[5] = {center_ - dx - dy, center_ + dx - dy, center_ + dx + dy, center_ - dx + dy,
                              center_ - dx - dy};
  return wd->geometry().polyline(5, pts);
}
