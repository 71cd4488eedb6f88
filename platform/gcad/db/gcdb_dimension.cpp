// DIMENSION: its fields and style, and the anonymous block that is its picture measured, moved and drawn.
#include <string>

#include "gcad/db/gcdb_block_contents.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_entity_geometry.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/gi/gcgi.h"

using namespace gcdb_block;
using gcad_host::Object_Of;
using gcdb_geometry::With_Write;

// ---- dimensions: their picture is their block

Gcad::ErrorStatus GcDbDimension::getGeomExtents(GcDbExtents& e) const {
  e = GcDbExtents();
  auto* btr = GcDbBlockTableRecord::cast(Object_Of(dimBlockId()));
  if (btr == nullptr) return Gcad::eInvalidExtents;
  Block_Extents(btr, block_move_, e);
  return e.isEmpty() ? Gcad::eInvalidExtents : Gcad::eOk;
}

Gcad::ErrorStatus GcDbDimension::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  def_point_ = m * def_point_;
  text_mid_ = m * text_mid_;
  auto* btr = GcDbBlockTableRecord::cast(Object_Of(dimBlockId()));
  if (database() != nullptr && btr != nullptr) {
    // Its own anonymous block moves with it.
    for (const auto& id : btr->Entities())
      if (auto* e = GcDbEntity::cast(Object_Of(id))) With_Write(e, [&] { (void)e->transformBy(m); });
  } else {
    block_move_ = m * block_move_;
  }
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbDimension::explode(GcDbVoidPtrArray& pieces) const {
  auto* btr = GcDbBlockTableRecord::cast(Object_Of(dimBlockId()));
  if (btr == nullptr) return Gcad::eNotApplicable;
  for (const auto& id : btr->Entities())
    if (auto* ent = GcDbEntity::cast(Object_Of(id))) {
      GcDbEntity* copy = nullptr;
      if (ent->getTransformedCopy(block_move_, copy) == Gcad::eOk && copy != nullptr) pieces.push_back(copy);
    }
  return Gcad::eOk;
}

bool GcDbDimension::worldDraw(GcGiWorldDraw* wd) const {
  auto* btr = GcDbBlockTableRecord::cast(Object_Of(dimBlockId()));
  if (btr == nullptr) return true;
  Set_Traits(wd);
  wd->geometry().pushModelTransform(block_move_);
  Draw_Block(btr, wd);
  wd->geometry().popModelTransform();
  return true;
}
