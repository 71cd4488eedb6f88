// Regions of a frame-library frame: a definition's plot range, text ranges and stamp places carried onto any
// reference of its block, moved, turned, scaled or stretched.
#pragma once

#include "gcad/db/gcdb_types.h"
#include "gcad/ge/gcge.h"

class GcDbEntity;
class TK_Customization;

// Region kinds: 0 plot range, 1 to 6 fields A to F, 11 to 14 the registration, plotting, project and completion
// stamp places; any other kind is the plot range.
inline constexpr int kFirst_Stamp_Kind = 11;
inline constexpr int kLast_Stamp_Kind = 14;

// A block reference opened for reading and its copy in the view-aligned system (the entity itself when no copy
// was made). The opener closes the entity.
struct Ucs_Entity {
  GcDbEntity* Entity = nullptr;
  GcDbEntity* Copy = nullptr;

  // Deletes the copy when it is not the entity, and clears both.
  void Release();
};

// The definition's region of the kind on the reference: text and stamp ranges shrunk by 5 % per side, in the
// view-aligned system; stamp places in world coordinates while that system is active. angle gets the reference's
// rotation (its world rotation for a stamp place). False, region and angle untouched, without a definition, for
// a region never picked, or when the reference cannot be read.
[[nodiscard]] bool Map_Frame_Region(const TK_Customization* definition, GcDbObjectId reference, int kind,
                                    GcDbExtents& region, double& angle);
// For a stretched dynamic frame: a text or stamp range moves by half the stretch, the plot range (kind 0) takes the
// reference's size. block_extents is the definition's block extents turned by minus its rotation; the offsets are
// those of its plot range from its block extents.
void Adjust_Dynamic_Region(GcDbExtents& region, double defined_scale, const GcDbExtents& block_extents,
                           GcDbObjectId reference, const GcGeVector3d& offset_min, const GcGeVector3d& offset_max,
                           int kind);
