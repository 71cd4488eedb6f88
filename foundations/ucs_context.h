// The view-aligned coordinate system of a command and the true extents of entities measured in it.
#pragma once

#include "gcad/db/gcdb_types.h"
#include "gcad/ge/gcge.h"

class GcDbAttribute;
class GcDbBlockReference;
class GcDbEntity;
class GcDbSpline;

class Ucs_Context {
 public:
  // While a command runs in a non-world UCS; every transformation is the identity otherwise.
  bool Active = false;
  GcGeMatrix3d Ucs_To_World;
  GcGeMatrix3d World_To_Ucs;

  void Reset();
  // Takes the current UCS; with align_view the view turns to the plan view of it (of the world when the
  // world is current and the view twisted). In paper space it leaves the system instead.
  void Enter_View_Ucs(bool align_view);
  // Makes the world current again with an untwisted plan view, unless that is what the user has.
  void Leave_View_Ucs();

  void To_Ucs(GcGePoint3d& point) const;
  void To_Ucs_2d(GcGePoint2d& point) const;
  void To_Wcs(GcGePoint3d& point) const;
  void To_Wcs_2d(GcGePoint2d& point) const;
  void Vector_To_Wcs(GcGeVector3d& vector) const;

  // True extents, in UCS coordinates while active: visible contents of block references cut by their clip,
  // text boxes of multi-line texts, splines by their approximation. An entity that cannot be opened
  // measures as an empty box.
  void Entity_Extents(GcDbExtents& extents, const GcDbEntity* entity) const;
  // Without texts, texts measure as the origin and are left out of blocks; without splines, splines are
  // left out of blocks.
  void Entity_Extents_Ex(GcDbExtents& extents, const GcDbEntity* entity, bool texts, bool splines) const;
  void Id_Extents(GcDbExtents& extents, GcDbObjectId id) const;
  void Ids_Extents(GcDbExtents& extents, GcDbObjectIdArray ids) const;
  bool Attribute_Extents(const GcDbAttribute* attribute, GcDbExtents& extents) const;
  bool Extents_Of_Entity_Plain(const GcDbEntity* entity, GcDbExtents& extents) const;
  GcGePoint3d Box_Centre(const GcDbExtents& extents) const;
  // Adds the box of the words: the entity's extents cut to the union of its exploded TEXT pieces.
  bool Text_Extents(const GcDbEntity* entity, GcDbExtents& extents) const;
  void Spline_Extents(const GcDbSpline* spline, GcDbExtents& extents) const;
  // Adds what the reference shows of its block, moved by its transform and cut by its clip; false when no
  // entity of the block contributed.
  bool Clip_Block_Extents(const GcDbBlockReference* reference, GcDbExtents& extents, bool texts, bool splines) const;
  bool Apply_Spatial_Clip(const GcDbBlockReference* reference, GcDbExtents& extents) const;
};

extern Ucs_Context G_Ucs_Context;
