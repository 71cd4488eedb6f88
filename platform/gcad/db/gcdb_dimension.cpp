// DIMENSION: its fields and style, and the anonymous block that is its picture measured, moved and drawn.
#include <string>

#include "gcad/db/gcdb_block_contents.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_entity_fields.h"
#include "gcad/db/gcdb_entity_geometry.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/gi/gcgi.h"

using namespace gcdb_field;
using namespace gcdb_block;
using gcad_host::Object_Of;
using gcdb_geometry::With_Write;

// The dimension keeps its picture by name (block_) and its style both by name and by id (style_,
// style_id_); the methods below turn the names into ids when asked.
GCDB_DEFINE_MEMBERS(GcDbDimension, GcDbEntity, L"DIMENSION")

const GcDbFieldTable& GcDbDimension::fieldTable() const {
  static const GcDbFieldTable t = With_Entity(
      {{L"AcDbDimension",
        {Make(280, &GcDbDimension::version_, 0.0, 1015), Make(2, &GcDbDimension::block_),
         Make(10, &GcDbDimension::def_point_), Make(11, &GcDbDimension::text_mid_), Make(70, &GcDbDimension::type_),
         Make(71, &GcDbDimension::attachment_, 5.0), Make(72, &GcDbDimension::spacing_style_, 1.0),
         Make(41, &GcDbDimension::spacing_, 1.0), Make(42, &GcDbDimension::measurement_),
         Make(1, &GcDbDimension::text_), Make(53, &GcDbDimension::rotation_), Make(210, &GcDbDimension::normal_),
         List(
             {3},
             [](GcDbObject* o, const GcDbGroupList& g) {
               // The name is kept even when no database can be resolved; the id is then null and
               // the name alone carries the style.
               auto* d = static_cast<GcDbDimension*>(o);
               if (g.empty()) return;
               d->style_ = g.front().text;
               GcDbDatabase* db = gcdbResolveDatabase(o);
               d->style_id_ = db ? Named(db, db->dimStyleTableId(), d->style_) : GcDbObjectId();
             },
             [](const GcDbObject* o, GcDbGroups& out) {
               // Written through Style_Name() rather than style_, so a style renamed since it was
               // set goes out under its present name.
               out.push_back(GcDbGroup::Text(3, static_cast<const GcDbDimension*>(o)->Style_Name()));
             })}}});
  return t;
}
GcDbObjectId GcDbDimension::dimensionStyle() const {
  // The kept id counts only while it still leads to a dimension style that is not erased; after
  // that the name is looked up again.
  if (auto* r = GcDbDimStyleTableRecord::cast(Object_Of(style_id_)); r != nullptr && !style_id_.isErased())
    return style_id_;
  GcDbDatabase* db = gcdbResolveDatabase(this);
  return db ? Named(db, db->dimStyleTableId(), style_) : GcDbObjectId();
}
Gcad::ErrorStatus GcDbDimension::setDimensionStyle(GcDbObjectId style) {
  auto* r = GcDbDimStyleTableRecord::cast(Object_Of(style));
  // Checked before anything is changed, so a wrong id leaves the old style in place.
  if (r == nullptr) return Gcad::eWrongObjectType;
  assertWriteEnabled();
  style_id_ = style;
  style_ = r->Name();
  return Gcad::eOk;
}
std::wstring GcDbDimension::Style_Name() const {
  if (auto* r = GcDbDimStyleTableRecord::cast(Object_Of(style_id_)); r != nullptr && !style_id_.isErased())
    return r->Name();
  return style_;
}
void GcDbDimension::Resolve_Style(GcDbDatabase* db) {
  // The name must be refreshed through the old id first: once the id is replaced, a rename of the
  // old record can no longer be seen. The new id is then that of the style with this name in db,
  // or null without one.
  style_ = Style_Name();
  style_id_ = db ? Named(db, db->dimStyleTableId(), style_) : GcDbObjectId();
}
GcDbObjectId GcDbDimension::dimBlockId() const {
  GcDbDatabase* db = gcdbResolveDatabase(this);
  return db ? Named(db, db->blockTableId(), block_) : GcDbObjectId();
}
Gcad::ErrorStatus GcDbDimension::setDimensionText(const GCHAR* text) {
  assertWriteEnabled();
  text_ = text ? text : L"";
  return Gcad::eOk;
}

// ---- dimensions: their picture is their block

Gcad::ErrorStatus GcDbDimension::getGeomExtents(GcDbExtents& e) const {
  // Reset at once, so a dimension without its block hands back an empty box along with the error.
  e = GcDbExtents();
  auto* btr = GcDbBlockTableRecord::cast(Object_Of(dimBlockId()));
  if (btr == nullptr) return Gcad::eInvalidExtents;
  Block_Extents(btr, block_move_, e);
  return e.isEmpty() ? Gcad::eInvalidExtents : Gcad::eOk;
}

// The picture is moved in one of two ways, never both, or it would move twice. In a database the
// entities of the block are transformed in place and block_move_ stays as it was; otherwise the
// matrix is gathered in block_move_, which drawing, extents and explode apply to the block.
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
    // The new matrix goes on the left so that it acts after the earlier ones: moves A then B give
    // B * A.
    block_move_ = m * block_move_;
  }
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbDimension::explode(GcDbVoidPtrArray& pieces) const {
  auto* btr = GcDbBlockTableRecord::cast(Object_Of(dimBlockId()));
  if (btr == nullptr) return Gcad::eNotApplicable;
  for (const auto& id : btr->Entities())
    if (auto* ent = GcDbEntity::cast(Object_Of(id))) {
      // An entity that cannot be copied is passed over, and the call still returns eOk with the
      // pieces that could be made.
      GcDbEntity* copy = nullptr;
      if (ent->getTransformedCopy(block_move_, copy) == Gcad::eOk && copy != nullptr) pieces.push_back(copy);
    }
  return Gcad::eOk;
}

bool GcDbDimension::worldDraw(GcGiWorldDraw* wd) const {
  auto* btr = GcDbBlockTableRecord::cast(Object_Of(dimBlockId()));
  if (btr == nullptr) return true;
  Set_Traits(wd);
  // Must be matched by the pop below, or whatever is drawn next would be moved too.
  wd->geometry().pushModelTransform(block_move_);
  Draw_Block(btr, wd);
  wd->geometry().popModelTransform();
  return true;
}
