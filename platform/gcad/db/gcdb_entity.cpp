/*
 * Implements the common properties of drawing entities and the choice of an object for each DXF
 * record name. An entity keeps its layer and linetype as shared names and resolves them to records
 * on demand through a memo in the database. Linetype scale, true colour, thickness and normal sit
 * in a separate rare part that exists only once one of them has needed it, so the setters, the
 * field table and the property copy all take care not to create it for default values. The field
 * table ties members and rare parts to DXF groups for reading and writing. At the end,
 * gcdbCreateForRecord tries the built-in makers, then classes registered at run time, and falls
 * back to a kept object that carries the record's name.
 */
#include "gcad/db/gcdb_entity.h"

#include <unordered_map>

#include "gcad/ads/gcads.h"
#include "gcad/db/gcdb_arc_dimension.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_entity_fields.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_leader.h"
#include "gcad/db/gcdb_mesh.h"
#include "gcad/db/gcdb_mline.h"
#include "gcad/db/gcdb_multileader.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_rays.h"
#include "gcad/db/gcdb_shape.h"
#include "gcad/db/gcdb_styles.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/db/gcdb_table.h"
#include "gcad/db/gcdb_tolerance.h"
#include "gcad/db/gcdb_underlay.h"
#include "gcad/gi/gcgi.h"

using namespace gcdb_field;

GCDB_DEFINE_MEMBERS(GcDbEntity, GcDbObject, L"")
GCDB_DEFINE_MEMBERS(GcDbKeptEntity, GcDbEntity, L"")
GCDB_DEFINE_MEMBERS(GcDbKeptObject, GcDbObject, L"")
GCDB_DEFINE_MEMBERS(GcDbProxyEntity, GcDbEntity, L"ACAD_PROXY_ENTITY")

namespace {
using gcad_host::Object_Of;

// A name the database's memo does not hold at its home: looked up and filed there (out of line, so that the
// memo's answer costs a few instructions).
[[gnu::noinline]] GcDbObjectId Look_Up_Record(GcDbDatabase* db, bool linetype, const std::wstring& name) {
  // The slot is taken by reference, so filling it below updates the memo itself. It is current
  // only if it was filed for this very string object, compared by address and not by text, and the
  // database's change count has not moved since; otherwise the symbol table is searched again.
  GcDbDatabase::Name_Record& known = db->Name_Record_Of(linetype, name);
  if (known.name != &name || known.at != db->Change_Count()) {
    // The result is filed even when it is a null id, so a name without a record is not searched
    // for again until the change count moves.
    known.id = Named(db, linetype ? db->linetypeTableId() : db->layerTableId(), name);
    known.name = &name;
    known.at = db->Change_Count();
  }
  return known.id;
}

// An entity's layer or linetype record: `name` is the entity's shared copy of the name.
GcDbObjectId Entity_Record(GcDbDatabase* db, bool linetype, const std::wstring& name) {
  // The memo works by the string's address, so callers must pass the long-lived shared name. A
  // temporary with the same text would miss, and would leave its dead address in the memo.
  if (const GcDbDatabase::Name_Record* known = db->Known_Name(linetype, name)) return known->id;
  return Look_Up_Record(db, linetype, name);
}
}  // namespace

// Whether the kept record (read from a file, or a copy's) holds `code` among its groups for the subclass
// `marker` (or before any marker, as records without markers hold everything).
bool GcDbEntity::Kept_Holds(int code, const wchar_t* marker) const {
  // Starts true so that groups ahead of the first marker count. With the groups 100 AcDbEntity, 8,
  // 100 AcDbLine, 39, a search for 39 under AcDbLine turns this false at the first marker and true
  // at the second, then finds 39; the same search under AcDbEntity ends false.
  bool in = true;
  for (const GcDbGroup& g : keptGroups()) {
    if (g.code == 100)
      in = g.text == marker;
    else if (in && g.code == code)
      return true;
  }
  return false;
}

// Whether a rare part's field is written: when it is not at its default, always for a new object (whose record
// lists every field), and where the record read held it.
bool GcDbEntity::Rare_Written(const GcDbEntity* e, int code, const wchar_t* marker, bool changed) {
  // For a linetype scale of 1.0, a record that was read without group 48 is written without it,
  // one that held 48 gets it again, and an object with no kept groups gets it too. This keeps a
  // record that was read and written back from gaining groups.
  return changed || e->keptGroups().empty() || e->Kept_Holds(code, marker);
}

const GcDbFieldTable& GcDbEntity::fieldTable() const {
  // Built once on first use and shared by all entities, so the readers and writers get the object
  // as an argument and must hold no state of one entity. Plain members are bound by pointer;
  // values in the rare part need a reader and writer of their own because that part may not exist.
  static const GcDbFieldTable t = {
      {L"AcDbEntity",
       {Make(67, &GcDbEntity::paper_space_), Make(8, &GcDbEntity::layer_), Make(6, &GcDbEntity::linetype_),
        Make(62, &GcDbEntity::color_, 256.0), Make(370, &GcDbEntity::lineweight_, -1.0, 1015),
        List(
            {48},
            [](GcDbObject* o, const GcDbGroupList& g) {
              // Goes through the setter so that a scale of 1.0 in a file does not create a rare
              // part.
              static_cast<GcDbEntity*>(o)->Set_Rare_Ltscale(g.front().asReal());
            },
            [](const GcDbObject* o, GcDbGroups& out) {
              auto* e = static_cast<const GcDbEntity*>(o);
              if (Rare_Written(e, 48, L"AcDbEntity", e->linetypeScale() != 1.0))
                out.push_back(GcDbGroup::Real(48, e->linetypeScale()));
            }),
        Make(60, &GcDbEntity::invisible_),
        List(
            {420},
            [](GcDbObject* o, const GcDbGroupList& g) {
              // A group 420 creates the rare part whatever its value. The flag is what marks the
              // colour as present, since 0 is a valid colour (black).
              GcDbRareParts& r = static_cast<GcDbEntity*>(o)->Rare_Made();
              r.true_color = g.front().asInt();
              r.true_color_set = true;
            },
            [](const GcDbObject* o, GcDbGroups& out) {
              // Does not follow Rare_Written: group 420 has no default to write, so it appears
              // only while a true colour is set, even for a new object.
              const GcDbRareParts* r = static_cast<const GcDbEntity*>(o)->Rare();
              if (r != nullptr && r->true_color_set) out.push_back(GcDbGroup::Int(420, r->true_color));
            })}},
  };
  return t;
}

GcDbField GcDbEntity::Thickness_Field(const wchar_t* marker) {
  // The writer captures the marker as a bare pointer, and the field lives as long as the table
  // holding it. Pass a string literal or other storage of static lifetime.
  return List(
      {39},
      [](GcDbObject* o, const GcDbGroupList& g) {
        static_cast<GcDbEntity*>(o)->Set_Rare_Thickness(g.front().asReal());
      },
      [marker](const GcDbObject* o, GcDbGroups& out) {
        auto* e = static_cast<const GcDbEntity*>(o);
        if (Rare_Written(e, 39, marker, e->Rare_Thickness() != 0))
          out.push_back(GcDbGroup::Real(39, e->Rare_Thickness()));
      });
}

GcDbField GcDbEntity::Normal_Field(const wchar_t* marker) {
  return List(
      {210, 220, 230},
      [](GcDbObject* o, const GcDbGroupList& groups) {
        auto* e = static_cast<GcDbEntity*>(o);
        GcGeVector3d n = e->Rare_Normal();
        // Starts from the current normal and replaces only the components that are present. A lone
        // group 230 of -1 on a default entity gives (0, 0, -1). The vector is stored as read,
        // without being scaled to unit length.
        for (const GcDbGroup& g : groups) (g.code == 210 ? n.x : g.code == 220 ? n.y : n.z) = g.asReal();
        e->Set_Rare_Normal(n);
      },
      [marker](const GcDbObject* o, GcDbGroups& out) {
        auto* e = static_cast<const GcDbEntity*>(o);
        const GcGeVector3d n = e->Rare_Normal();
        // Group 210 stands for all three when the kept record is asked, and the components are
        // written together or not at all.
        if (!Rare_Written(e, 210, marker, !(n == GcGeVector3d(0, 0, 1)))) return;
        out.push_back(GcDbGroup::Real(210, n.x));
        out.push_back(GcDbGroup::Real(220, n.y));
        out.push_back(GcDbGroup::Real(230, n.z));
      });
}

void GcDbEntity::Set_Rare_Ltscale(double scale) {
  // A default value is skipped only while there is no rare part. Once there is one it must be
  // stored, or going from 2.0 back to 1.0 would leave 2.0 in place. The thickness and normal
  // setters follow the same rule.
  if (scale != 1.0 || Rare() != nullptr) Rare_Made().ltscale = scale;
}

void GcDbEntity::Set_Rare_Thickness(double thickness) {
  if (thickness != 0 || Rare() != nullptr) Rare_Made().thickness = thickness;
}

void GcDbEntity::Set_Rare_Normal(const GcGeVector3d& normal) {
  if (!(normal == GcGeVector3d(0, 0, 1)) || Rare() != nullptr) Rare_Made().normal = normal;
}

void GcDbEntity::dxfOutGroups(int release, GcDbGroups& out) const {
  // Group 67 follows the owner: 1 in any layout's paper space.
  auto* self = const_cast<GcDbEntity*>(this);
  // The field table reads group 67 straight from this member, so the value to be written is put
  // there for the length of the base call and the stored one is restored afterwards. An entity in
  // a block table record takes that block's space, a sub-entity takes its parent entity's stored
  // flag, and with any other owner its own flag is written.
  const std::int8_t saved = paper_space_;
  if (auto* btr = GcDbBlockTableRecord::cast(Object_Of(ownerId())))
    self->paper_space_ = btr->isPaperSpace() ? 1 : 0;
  else if (auto* parent = GcDbEntity::cast(Object_Of(ownerId())))
    self->paper_space_ = parent->paper_space_;
  GcDbObject::dxfOutGroups(release, out);
  self->paper_space_ = saved;
}

GcDbObjectId GcDbEntity::layerId() const {
  // An entity not yet in a database can still resolve its names if gcdbResolveDatabase finds one
  // for it; with no database at all the id is null.
  GcDbDatabase* db = database() != nullptr ? database() : gcdbResolveDatabase(this);
  return db ? Entity_Record(db, false, layer_) : GcDbObjectId();
}

Gcad::ErrorStatus GcDbEntity::setLayer(const GCHAR* name, bool doSubents, bool) {
  if (name == nullptr || name[0] == 0) return Gcad::eInvalidInput;
  GcDbDatabase* db = database();
  // The layer must already exist, but this can be checked only inside a database; elsewhere any
  // non-empty name is accepted. The checks come before the write so that a refused call changes
  // nothing.
  if (db != nullptr && Named(db, db->layerTableId(), name).isNull()) return Gcad::eKeyNotFound;
  assertWriteEnabled();
  layer_ = name;
  if (doSubents)
    for (const auto& s : Sub_Entities())
      if (auto* e = GcDbEntity::cast(Object_Of(s))) e->layer_ = layer_;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbEntity::setLayer(GcDbObjectId id, bool doSubents, bool allowHidden) {
  auto* layer = GcDbLayerTableRecord::cast(Object_Of(id));
  // A null id or the id of anything other than a layer record ends here. The entity stores a name
  // and not an id, so the rest is left to the overload that takes a name.
  if (layer == nullptr) return Gcad::eWrongObjectType;
  return setLayer(layer->Name().c_str(), doSubents, allowHidden);
}

Gcad::ErrorStatus GcDbEntity::setColorIndex(Gc::UInt16 index, bool doSubents) {
  // The index is unsigned, so only the top needs a check: 257 passes and 258 is refused.
  if (index > 257) return Gcad::eInvalidInput;
  assertWriteEnabled();
  const auto index_only = [index](GcDbEntity* e) {
    e->color_ = static_cast<std::int16_t>(index);
    // An index colour replaces a true colour, which would otherwise still win in color(). Only the
    // flag is cleared, and only where a rare part exists, so setting an index never creates one.
    if (e->Rare() != nullptr) e->Rare_Made().true_color_set = false;
  };
  index_only(this);
  if (doSubents)
    for (const auto& s : Sub_Entities())
      if (auto* e = GcDbEntity::cast(Object_Of(s))) index_only(e);
  return Gcad::eOk;
}

void GcDbEntity::Set_True_Color(std::int64_t rgb) {
  assertWriteEnabled();
  // A negative value means no true colour, and without a rare part there is nothing to clear.
  if (rgb < 0 && Rare() == nullptr) return;
  GcDbRareParts& r = Rare_Made();
  r.true_color = rgb;
  // 0 sets black and -1 clears. The index in color_ is left alone, unlike in setColor, which
  // stores both.
  r.true_color_set = rgb >= 0;
}

GcCmColor GcDbEntity::color() const {
  GcCmColor colour;
  if (const GcDbRareParts* r = Rare(); r != nullptr && r->true_color_set) {
    // The channels are packed red, green, blue from the high byte down: 0xFF8000 gives 255, 128,
    // 0. Bits above the low 24 are masked off.
    const std::int64_t rgb = r->true_color;
    (void)colour.setRGB(static_cast<std::uint8_t>(rgb >> 16 & 0xFF), static_cast<std::uint8_t>(rgb >> 8 & 0xFF),
                        static_cast<std::uint8_t>(rgb & 0xFF));
  } else {
    (void)colour.setColorIndex(colorIndex());
  }
  return colour;
}

Gcad::ErrorStatus GcDbEntity::setColor(const GcCmColor& colour, bool doSubents) {
  // Colours given by index go through setColorIndex, which also clears an earlier true colour and
  // may refuse the index.
  if (!colour.isByColor()) return setColorIndex(colour.colorIndex(), doSubents);
  assertWriteEnabled();
  const auto apply = [&](GcDbEntity* e) {
    // The colour object's index is stored beside the RGB value, so group 62 is still meaningful to
    // a reader that ignores group 420.
    e->color_ = static_cast<std::int16_t>(colour.colorIndex());
    GcDbRareParts& r = e->Rare_Made();
    r.true_color = colour.Rgb();
    r.true_color_set = true;
  };
  apply(this);
  if (doSubents)
    for (const auto& s : Sub_Entities())
      if (auto* e = GcDbEntity::cast(Object_Of(s))) apply(e);
  return Gcad::eOk;
}

GcDbObjectId GcDbEntity::linetypeId() const {
  GcDbDatabase* db = database() != nullptr ? database() : gcdbResolveDatabase(this);
  // An empty name resolves as ByLayer. Both choices are shared names that outlive the call, as the
  // memo's comparison by address requires.
  return db ? Entity_Record(db, true, linetype_.empty() ? By_Layer() : linetype_) : GcDbObjectId();
}

Gcad::ErrorStatus GcDbEntity::setLinetype(const GCHAR* name, bool) {
  if (name == nullptr || name[0] == 0) return Gcad::eInvalidInput;
  assertWriteEnabled();
  // Stored without a search of the linetype table, so whether a record exists for the name shows
  // only when linetypeId resolves it. Sub-entities keep their own linetype.
  linetype_ = name;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbEntity::setLinetype(GcDbObjectId id, bool doSubents) {
  auto* lt = GcDbLinetypeTableRecord::cast(Object_Of(id));
  if (lt == nullptr) return Gcad::eWrongObjectType;
  return setLinetype(lt->Name().c_str(), doSubents);
}

Gcad::ErrorStatus GcDbEntity::setLinetypeScale(double scale, bool) {
  // Zero and negative scales are refused before anything is touched.
  if (scale <= 0) return Gcad::eInvalidInput;
  assertWriteEnabled();
  Set_Rare_Ltscale(scale);
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbEntity::setLineWeight(GcDb::LineWeight weight, bool) {
  assertWriteEnabled();
  lineweight_ = static_cast<std::int16_t>(weight);
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbEntity::setVisibility(GcDb::Visibility v, bool) {
  assertWriteEnabled();
  invisible_ = v == GcDb::kInvisible ? 1 : 0;
  return Gcad::eOk;
}

// Copies layer, linetype, colour, lineweight, visibility, linetype scale and true colour.
// Thickness and normal stay as they are although they share the rare part, because they belong to
// the geometry, and so does the paper space flag. A null source is ignored.
void GcDbEntity::setPropertiesFrom(const GcDbEntity* other, bool) {
  if (other == nullptr) return;
  assertWriteEnabled();
  layer_ = other->layer_;
  linetype_ = other->linetype_;
  color_ = other->color_;
  lineweight_ = other->lineweight_;
  invisible_ = other->invisible_;
  // Entered when either side has a rare part. If only the target has one, the defaults must be
  // written over its old scale and colour; if neither has, none is created.
  if (const GcDbRareParts* from = other->Rare(); from != nullptr || Rare() != nullptr) {
    GcDbRareParts& r = Rare_Made();
    r.ltscale = from ? from->ltscale : 1.0;
    r.true_color = from ? from->true_color : 0;
    r.true_color_set = from && from->true_color_set;
  }
}

// The extents are left untouched, so a caller must test the status before using them.
Gcad::ErrorStatus GcDbEntity::getGeomExtents(GcDbExtents& extents) const { return Gcad::eInvalidExtents; }

Gcad::ErrorStatus GcDbEntity::getPlane(GcGePlane&, GcDb::Planarity& planarity) const {
  planarity = GcDb::kNonPlanar;
  return Gcad::eNotApplicable;
}

void GcDbEntity::subList() const {
  // The labels printed are, in order, layer (图层), space (空间), which is paper space (图纸空间) or model
  // space (模型空间), and handle (句柄).
  gcutPrintf(L"\n                  %s  图层: \"%s\"", dxfRecordName().c_str(), layer());
  gcutPrintf(L"\n                            空间: %s", paper_space_ != 0 ? L"图纸空间" : L"模型空间");
  gcutPrintf(L"\n                   句柄 = %s\n", getDbHandle().text().c_str());
}
Gcad::ErrorStatus GcDbEntity::transformBy(const GcGeMatrix3d&) { return Gcad::eNotApplicable; }

Gcad::ErrorStatus GcDbEntity::getTransformedCopy(const GcGeMatrix3d& matrix, GcDbEntity*& copy) const {
  // The transform is applied to a clone, so this entity is unchanged. On success the caller owns
  // the copy. On failure the copy is deleted and the pointer set to null, which is the result for
  // each class that keeps the base transformBy, since that returns eNotApplicable.
  copy = GcDbEntity::cast(clone());
  if (copy == nullptr) return Gcad::eNotApplicable;
  const Gcad::ErrorStatus es = copy->transformBy(matrix);
  if (es != Gcad::eOk) {
    delete copy;
    copy = nullptr;
  }
  return es;
}

Gcad::ErrorStatus GcDbEntity::explode(GcDbVoidPtrArray&) const { return Gcad::eNotApplicable; }

bool GcDbEntity::worldDraw(GcGiWorldDraw*) const { return true; }

void GcDbEntity::Set_Traits(GcGiWorldDraw* wd) const {
  // An entity outside any database (one built to be drawn by another) draws on the caller's layer.
  const GcDbObjectId layer = database() != nullptr ? layerId() : GcDbObjectId();
  // Unlike the layer, the linetype is resolved even outside a database. The traits receive the
  // addresses of these two local ids, which are valid only until this method returns, so the
  // receiver must copy what it wants to keep.
  const GcDbObjectId linetype = linetypeId();
  wd->subEntityTraits().Set_Entity_Traits({colorIndex(), True_Color(), database() != nullptr ? &layer : nullptr,
                                           static_cast<int>(lineWeight()), &linetype, linetypeScale()});
}

Gcad::ErrorStatus GcDbEntity::Append_Sub(GcDbObjectId& id, GcDbEntity* sub) {
  // The checks run before anything is added, and a failure here or in addGcDbObject leaves the
  // list of sub-entities as it was. The sub-entity is not deleted on failure.
  if (sub == nullptr) return Gcad::eNullEntityPointer;
  GcDbDatabase* db = database();
  if (db == nullptr) return Gcad::eNotApplicable;
  if (!isWriteEnabled()) return Gcad::eNotOpenForWrite;
  const Gcad::ErrorStatus es = db->addGcDbObject(id, sub);
  if (es != Gcad::eOk) return es;
  // The owner must be set because layout space on output is found through it: the sub-entity's
  // group 67 comes from this entity.
  sub->Set_Owner_Raw(objectId());
  Extra_Made().subs.push_back(id);
  // The first sub-entity brings the sequence end with it, and later ones find it in place. If the
  // end cannot be added, the sub-entity still stays and the call succeeds; the next append tries
  // again.
  if (Sequence_End().isNull()) {
    auto* end = new GcDbSequenceEnd();
    GcDbObjectId endId;
    if (db->addGcDbObject(endId, end) == Gcad::eOk) {
      end->Set_Owner_Raw(objectId());
      // The end is written as a record of its own, so it takes this entity's layer and other
      // common properties.
      end->setPropertiesFrom(this);
      end->close();
      Set_Sequence_End(endId);
    } else {
      // The database did not take the end, so it is still owned here.
      delete end;
    }
  }
  assertWriteEnabled();
  return Gcad::eOk;
}

GcDbObject* GcDbEntity::clone() const { return GcDbObject::clone(); }
Gcad::ErrorStatus GcDbEntity::dwgInFields(GcDbDwgFiler* filer) { return GcDbObject::dwgInFields(filer); }
Gcad::ErrorStatus GcDbEntity::dwgOutFields(GcDbDwgFiler* filer) const { return GcDbObject::dwgOutFields(filer); }
// Carries over exactly what setPropertiesFrom does, so thickness, normal and sub-entities are not
// included.
void GcDbEntity::Copy_Into(GcDbEntity* target) const { target->setPropertiesFrom(this); }

// ---- the class of a record

GcRxClass* gcdbRuntimeClassOfDxfName(const std::wstring& dxfName) {
  for (GcRxClass* cls : gcrxClasses()) {
    if (gcdbStandInClasses().count(cls) != 0 || cls->dxfName() == nullptr) continue;
    if (gcdbCompareNoCase(cls->dxfName(), dxfName) == 0 && cls->isDerivedFrom(GcDbObject::desc())) return cls;
  }
  return nullptr;
}

namespace {
// Gives each class a plain function with the same signature, so that a map can hold them as simple
// function pointers.
template <class T>
GcDbObject* Make_New() {
  return new T();
}
using Maker = GcDbRecordMaker;
}  // namespace

// Entities and objects have separate maps, so a name is found only on its own side: LAYER asked
// for as an entity gives null. The name alone decides the class; POLYLINE makes a GcDb2dPolyline
// whatever the record goes on to hold.
GcDbRecordMaker gcdbStandInMaker(const std::wstring& name, bool entity) {
  static const std::unordered_map<std::wstring, Maker> entities = {{L"LINE", &Make_New<GcDbLine>},
                                                                   {L"ARC", &Make_New<GcDbArc>},
                                                                   {L"CIRCLE", &Make_New<GcDbCircle>},
                                                                   {L"ELLIPSE", &Make_New<GcDbEllipse>},
                                                                   {L"POINT", &Make_New<GcDbPoint>},
                                                                   {L"SOLID", &Make_New<GcDbSolid>},
                                                                   {L"TEXT", &Make_New<GcDbText>},
                                                                   {L"ATTDEF", &Make_New<GcDbAttributeDefinition>},
                                                                   {L"ATTRIB", &Make_New<GcDbAttribute>},
                                                                   {L"MTEXT", &Make_New<GcDbMText>},
                                                                   {L"LWPOLYLINE", &Make_New<GcDbPolyline>},
                                                                   {L"POLYLINE", &Make_New<GcDb2dPolyline>},
                                                                   {L"VERTEX", &Make_New<GcDb2dVertex>},
                                                                   {L"SEQEND", &Make_New<GcDbSequenceEnd>},
                                                                   {L"SPLINE", &Make_New<GcDbSpline>},
                                                                   {L"HATCH", &Make_New<GcDbHatch>},
                                                                   {L"IMAGE", &Make_New<GcDbRasterImage>},
                                                                   {L"WIPEOUT", &Make_New<GcDbWipeout>},
                                                                   {L"DIMENSION", &Make_New<GcDbDimension>},
                                                                   {L"INSERT", &Make_New<GcDbBlockReference>},
                                                                   {L"VIEWPORT", &Make_New<GcDbViewport>},
                                                                   {L"ACAD_PROXY_ENTITY", &Make_New<GcDbProxyEntity>},
                                                                   {L"MLINE", &Make_New<GcDbMline>},
                                                                   {L"ACAD_TABLE", &Make_New<GcDbTable>},
                                                                   {L"MESH", &Make_New<GcDbSubDMesh>},
                                                                   {L"3DFACE", &Make_New<GcDbFace>},
                                                                   {L"RAY", &Make_New<GcDbRay>},
                                                                   {L"XLINE", &Make_New<GcDbXline>},
                                                                   {L"LEADER", &Make_New<GcDbLeader>},
                                                                   {L"MULTILEADER", &Make_New<GcDbMLeader>},
                                                                   {L"ARC_DIMENSION", &Make_New<GcDbArcDimension>},
                                                                   {L"TOLERANCE", &Make_New<GcDbFcf>},
                                                                   {L"SHAPE", &Make_New<GcDbShape>},
                                                                   {L"PDFUNDERLAY", &Make_New<GcDbPdfReference>},
                                                                   {L"BLOCK", &Make_New<GcDbBlockBegin>},
                                                                   {L"ENDBLK", &Make_New<GcDbBlockEnd>}};
  static const std::unordered_map<std::wstring, Maker> objects = {
      {L"DICTIONARY", &Make_New<GcDbDictionary>},
      {L"ACDBDICTIONARYWDFLT", &Make_New<GcDbDictionaryWithDefault>},
      {L"XRECORD", &Make_New<GcDbXrecord>},
      {L"LAYOUT", &Make_New<GcDbLayout>},
      {L"PLOTSETTINGS", &Make_New<GcDbPlotSettings>},
      {L"IMAGEDEF", &Make_New<GcDbRasterImageDef>},
      {L"PDFDEFINITION", &Make_New<GcDbPdfDefinition>},
      {L"SPATIAL_FILTER", &Make_New<GcDbSpatialFilter>},
      {L"TABLESTYLE", &Make_New<GcDbTableStyle>},
      {L"MLEADERSTYLE", &Make_New<GcDbMLeaderStyle>},
      {L"MLINESTYLE", &Make_New<GcDbMlineStyle>},
      {L"TABLE", &Make_New<GcDbSymbolTable>},
      {L"LAYER", &Make_New<GcDbLayerTableRecord>},
      {L"LTYPE", &Make_New<GcDbLinetypeTableRecord>},
      {L"STYLE", &Make_New<GcDbTextStyleTableRecord>},
      {L"VPORT", &Make_New<GcDbViewportTableRecord>},
      {L"APPID", &Make_New<GcDbRegAppTableRecord>},
      {L"DIMSTYLE", &Make_New<GcDbDimStyleTableRecord>},
      {L"BLOCK_RECORD", &Make_New<GcDbBlockTableRecord>}};
  // The match is exact, including case, unlike the search among run-time classes. Null tells the
  // caller to go on to the other ways of making an object.
  const auto& makers = entity ? entities : objects;
  const auto it = makers.find(name);
  return it != makers.end() ? it->second : nullptr;
}

GcDbObject* gcdbCreateForRecord(const std::wstring& name, bool entity, bool& runtimeClass) {
  // Cleared first so that each return leaves it defined. It becomes true only when a class
  // registered at run time supplied the object.
  runtimeClass = false;
  if (const GcDbRecordMaker make = gcdbStandInMaker(name, entity)) return make();
  if (!entity) {
    // One generic class serves both tables' records, so the object has to be told which name it
    // stands for.
    if (name == L"VIEW" || name == L"UCS") {
      auto* r = new GcDbGenericTableRecord();
      r->setDxfRecordName(name);
      return r;
    }
  }
  if (GcRxClass* cls = gcdbRuntimeClassOfDxfName(name)) {
    // create() returns the general base type. If what it made is not a GcDbObject it is deleted,
    // and the record falls through to a kept object.
    GcRxObject* made = cls->create();
    if (auto* o = GcDbObject::cast(made)) {
      runtimeClass = true;
      return o;
    }
    delete made;
  }
  // The cast gives the two branches a common pointer type, which the conditional needs because
  // neither kept class derives from the other. The name is set afterwards since these classes
  // stand for many kinds of record, so a record of an unknown kind still gets an object.
  GcDbObject* kept = entity ? static_cast<GcDbObject*>(new GcDbKeptEntity()) : new GcDbKeptObject();
  kept->setDxfRecordName(name);
  return kept;
}
