// Entities: the common properties (layer, colour, linetype, ...), extents, transform, copy and explode.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "gcad/db/gccm_color.h"
#include "gcad/db/gcdb_object.h"

class GcDbEntity;
class GcGePlane;
class GcGiWorldDraw;
using GcDbVoidPtrArray = std::vector<void*>;

class GcDbEntity : public GcDbObject {
 public:
  GCRX_DECLARE_MEMBERS(GcDbEntity);
  GcDbObjectId blockId() const { return ownerId(); }

  const GCHAR* layer() const { return layer_.c_str(); }
  GcDbObjectId layerId() const;
  Gcad::ErrorStatus setLayer(const GCHAR* name, bool doSubents = true, bool allowHiddenLayer = false);
  Gcad::ErrorStatus setLayer(GcDbObjectId layerId, bool doSubents = true, bool allowHiddenLayer = false);
  Gc::UInt16 colorIndex() const { return static_cast<Gc::UInt16>(color_ < 0 ? -color_ : color_); }
  Gcad::ErrorStatus setColorIndex(Gc::UInt16 index, bool doSubents = true);
  const GCHAR* linetype() const { return linetype_.c_str(); }
  GcDbObjectId linetypeId() const;
  Gcad::ErrorStatus setLinetype(const GCHAR* name, bool doSubents = true);
  Gcad::ErrorStatus setLinetype(GcDbObjectId id, bool doSubents = true);
  double linetypeScale() const { return Rare() ? Rare()->ltscale : 1.0; }
  Gcad::ErrorStatus setLinetypeScale(double scale, bool doSubents = true);
  GcDb::LineWeight lineWeight() const { return static_cast<GcDb::LineWeight>(lineweight_); }
  Gcad::ErrorStatus setLineWeight(GcDb::LineWeight weight, bool doSubents = true);
  GcDb::Visibility visibility() const { return invisible_ ? GcDb::kInvisible : GcDb::kVisible; }
  Gcad::ErrorStatus setVisibility(GcDb::Visibility v, bool doSubents = true);
  // 24-bit true colour (group 420) or -1 when the entity has an index colour only.
  std::int64_t True_Color() const { return Rare() && Rare()->true_color_set ? Rare()->true_color : -1; }
  void Set_True_Color(std::int64_t rgb);
  // The colour as the host's colour object: a true colour when one is set, else the index's kind.
  GcCmColor color() const;
  // A true colour keeps its nearest index beside it (what older readers see); an index clears the true colour.
  Gcad::ErrorStatus setColor(const GcCmColor& colour, bool doSubents = true);
  void setPropertiesFrom(const GcDbEntity* other, bool doSubents = true);
  void setDatabaseDefaults(GcDbDatabase* db = nullptr) {}

  // Geometry. Extents of an entity with nothing to measure fail with eInvalidExtents.
  virtual Gcad::ErrorStatus getGeomExtents(GcDbExtents& extents) const;
  virtual Gcad::ErrorStatus transformBy(const GcGeMatrix3d& matrix);
  virtual Gcad::ErrorStatus getTransformedCopy(const GcGeMatrix3d& matrix, GcDbEntity*& copy) const;
  // Pieces not in any database, owned by the caller.
  virtual Gcad::ErrorStatus explode(GcDbVoidPtrArray& pieces) const;
  // Whether the entity lies in one plane, and that plane; the host's own answer is "no plane" (eNotApplicable).
  virtual bool isPlanar() const { return false; }
  virtual Gcad::ErrorStatus getPlane(GcGePlane& plane, GcDb::Planarity& planarity) const;
  // The LIST command's lines: list() prints subList(); the host's lines are the class, layer, space and handle,
  // and a class that does not call its base's subList prints only its own.
  void list() const { subList(); }
  virtual void subList() const;
  // Draws the entity through the context: traits first, then its geometry in world coordinates.
  virtual bool worldDraw(GcGiWorldDraw* wd) const;
  // Sets colour, layer and lineweight of what follows from this entity's properties.
  void Set_Traits(GcGiWorldDraw* wd) const;
  Gcad::ErrorStatus subGetGeomExtents(GcDbExtents& extents) const { return getGeomExtents(extents); }
  Gcad::ErrorStatus subTransformBy(const GcGeMatrix3d& matrix) { return transformBy(matrix); }

  // Owned sub-entities: attributes of a block reference, vertices of a polyline, then the sequence end.
  const GcDbObjectIdArray& Sub_Entities() const { return Extra() ? Extra()->subs : No_Ids(); }
  GcDbObjectId Sequence_End() const { return Extra() ? Extra()->seqend : GcDbObjectId(); }
  void Append_Sub_Read(GcDbObjectId id) { Extra_Made().subs.push_back(id); }
  void Set_Sequence_End(GcDbObjectId id) {
    if (Extra() || !id.isNull()) Extra_Made().seqend = id;
  }
  Gcad::ErrorStatus Append_Sub(GcDbObjectId& id, GcDbEntity* sub);

  GcDbObject* clone() const override;
  Gcad::ErrorStatus dwgInFields(GcDbDwgFiler* filer) override;
  Gcad::ErrorStatus dwgOutFields(GcDbDwgFiler* filer) const override;
  const GcDbFieldTable& fieldTable() const override;
  void dxfOutGroups(int dxfRelease, GcDbGroups& out) const override;

 protected:
  // Copies the common properties and the class's fields into a fresh object of the same class.
  void Copy_Into(GcDbEntity* target) const;

  // A thickness and a normal, for the classes that have them but seldom set them.
  double Rare_Thickness() const { return Rare() ? Rare()->thickness : 0.0; }
  void Set_Rare_Thickness(double thickness);
  GcGeVector3d Rare_Normal() const { return Rare() ? Rare()->normal : GcGeVector3d(0, 0, 1); }
  void Set_Rare_Normal(const GcGeVector3d& normal);
  // Their fields (39; 210, 220, 230) for a class's table, in its subclass `marker`.
  static GcDbField Thickness_Field(const wchar_t* marker);
  static GcDbField Normal_Field(const wchar_t* marker);

 private:
  friend struct Entity_Fields;
  static const GcDbName& Layer_Zero() {
    static const GcDbName name(L"0");
    return name;
  }
  bool Kept_Holds(int code, const wchar_t* marker) const;
  void Set_Rare_Ltscale(double scale);
  static bool Rare_Written(const GcDbEntity* e, int code, const wchar_t* marker, bool changed);
  static const GcDbName& By_Layer() {
    static const GcDbName name(L"ByLayer");
    return name;
  }
  // Small members first: they fill the end of the object's part. The linetype scale and a true colour are
  // among the rare parts.
  std::int8_t invisible_ = 0;
  std::int8_t paper_space_ = 0;
  std::int16_t color_ = 256;
  std::int16_t lineweight_ = -1;
  GcDbName layer_ = Layer_Zero();
  GcDbName linetype_ = By_Layer();
};

// Walks a block table record's entities or a block reference's attributes.
class GcDbObjectIterator {
 public:
  explicit GcDbObjectIterator(GcDbObjectIdArray ids) : ids_(std::move(ids)) {}
  void start(bool atEnd = false) { index_ = atEnd && !ids_.empty() ? ids_.size() - 1 : 0; }
  bool done() const { return index_ >= ids_.size(); }
  void step(bool backwards = false, bool skipDeleted = true) {
    if (backwards)
      index_ = index_ == 0 ? ids_.size() : index_ - 1;
    else
      ++index_;
  }
  GcDbObjectId objectId() const { return done() ? GcDbObjectId() : ids_[index_]; }

 private:
  GcDbObjectIdArray ids_;
  std::size_t index_ = 0;
};

// An entity of a kind the stand-in does not model (3DFACE, MULTILEADER, 3DSOLID, ...): kept as read.
class GcDbKeptEntity : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(GcDbKeptEntity);
};

// An object of a kind the stand-in does not model: kept as read and written back.
class GcDbKeptObject : public GcDbObject {
 public:
  GCRX_DECLARE_MEMBERS(GcDbKeptObject);
};

// Makes the object for a DXF record name: the stand-in's classes, classes registered at run time by DXF
// name, and otherwise a kept entity or object. Entity-ness follows the section the record is in.
GcDbObject* gcdbCreateForRecord(const std::wstring& recordName, bool entity, bool& runtimeClass);
// What makes the objects of a record name the stand-in's classes model (what gcdbCreateForRecord would make), or
// null for other names; a reader asks once per name rather than once per record.
using GcDbRecordMaker = GcDbObject* (*)();
GcDbRecordMaker gcdbStandInMaker(const std::wstring& recordName, bool entity);
// The class registered at run time for a DXF name, or null.
GcRxClass* gcdbRuntimeClassOfDxfName(const std::wstring& dxfName);
