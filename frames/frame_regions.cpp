/*
 * Carries a region picked on a frame definition onto a placed reference of its block.
 * Map_Frame_Region undoes the definition's rotation, lets Adjust_Dynamic_Region account for a
 * stretch, then turns, scales and finally moves the region to the centre of the reference's
 * extents. Turning and scaling work about the origin, so they must come before the move, and the
 * definition's ranges count as measured from the block's centre. Both functions read the reference
 * through Open_In_View.
 */
#include "frames/frame_regions.h"

#include <algorithm>
#include <cmath>

#include "core/text_helper.h"
#include "foundations/ucs_context.h"
#include "frames/tk_definitions.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_entity.h"

namespace {

constexpr double kShrink = 0.05;

bool Is_Stamp_Kind(int kind) { return kind >= kFirst_Stamp_Kind && kind <= kLast_Stamp_Kind; }

// Kinds 7 to 10, for example, become 0, so they are not shrunk and take the plot range's path in
// Adjust_Dynamic_Region.
int Known_Kind(int kind) { return (kind >= 1 && kind <= 6) || Is_Stamp_Kind(kind) ? kind : 0; }

const GcDbExtents& Region_Of(const TK_Customization& d, int kind) {
  switch (kind) {
    case 1:
      return d.Range_A;
    case 2:
      return d.Range_B;
    case 3:
      return d.Range_C;
    case 4:
      return d.Range_D;
    case 5:
      return d.Range_E;
    case 6:
      return d.Range_F;
    case 11:
      return d.Registration_Stamp_Range;
    case 12:
      return d.Plotting_Stamp_Range;
    case 13:
      return d.Project_Stamp_Range;
    case 14:
      return d.Completion_Stamp_Range;
    default:
      return d.Plot_Range;
  }
}

double Width_Of(const GcDbExtents& e) { return e.maxPoint().x - e.minPoint().x; }
double Height_Of(const GcDbExtents& e) { return e.maxPoint().y - e.minPoint().y; }

// The result is the upright box around the turned one: 10 by 4 becomes 4 by 10 after a quarter
// turn, but about 9.9 by 9.9 after 45 degrees.
void Turn(GcDbExtents& extents, double angle) {
  if (angle != 0.0) extents.transformBy(GcGeMatrix3d::rotation(angle, GcGeVector3d::kZAxis));
}

// The scale the definition's ranges were picked at; 1 when it was not positive.
double Defined_Scale(const TK_Customization& d) {
  // A negative scale counts by its size, so -100 gives 100. Zero, infinity and NaN give 1, because
  // callers divide by the result.
  const double a = std::fabs(d.Scale);
  return a > 0 && std::isfinite(a) ? a : 1.0;
}

// What a reference shows in the view-aligned system.
struct Reference_View {
  double Rotation = 0;        // in the view-aligned system
  double World_Rotation = 0;  // of the reference itself
  double Scale = 0;           // |x scale factor|
  GcDbExtents Extents;
};

// When the view-aligned system is off or the copy fails, holder.Copy stays the entity itself and
// both rotations are the same.
bool Open_In_View(GcDbObjectId id, Reference_View& view) {
  GcDbEntity* entity = nullptr;
  if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) return false;
  Ucs_Entity holder{entity, entity};
  GcDbEntity* copy = nullptr;
  if (G_Ucs_Context.Active && entity->getTransformedCopy(G_Ucs_Context.World_To_Ucs, copy) == Gcad::eOk &&
      copy != nullptr)
    holder.Copy = copy;
  const auto* reference = GcDbBlockReference::cast(entity);
  const auto* in_view = GcDbBlockReference::cast(holder.Copy);
  const bool found = reference != nullptr && in_view != nullptr;
  if (found) {
    view.Rotation = in_view->rotation();
    view.World_Rotation = reference->rotation();
    view.Scale = std::fabs(in_view->Scale().x);
    G_Ucs_Context.Entity_Extents_Ex(view.Extents, reference, false, false);
  }
  // Release clears the holder, so the close goes through the local pointer. reference and in_view
  // must not be used from here on.
  holder.Release();
  entity->close();
  return found;
}

}  // namespace

void Ucs_Entity::Release() {
  if (Copy != nullptr && Copy != Entity) delete Copy;
  Copy = nullptr;
  Entity = nullptr;
}

// Compares the defined plot range, w0 by h0, with the reference's one brought back to the
// definition's units, l by m; the difference is the stretch. An unreadable reference leaves the
// region as it came.
void Adjust_Dynamic_Region(GcDbExtents& region, double defined_scale, const GcDbExtents& block_extents,
                           GcDbObjectId reference, const GcGeVector3d& offset_min, const GcGeVector3d& offset_max,
                           int kind) {
  const double a0 = defined_scale > 0 ? defined_scale : 1.0;
  const GcDbExtents defined(block_extents.minPoint() + offset_min, block_extents.maxPoint() + offset_max);
  const double w0 = Width_Of(defined), h0 = Height_Of(defined);

  Reference_View view;
  if (!Open_In_View(reference, view) || view.Extents.isEmpty()) return;
  GcDbExtents actual = view.Extents;
  Turn(actual, -view.Rotation);
  const double g = view.Scale;
  // The offsets are in the definition's units, so g / a0 brings them to the reference's size
  // before they are added.
  const GcDbExtents stretched(actual.minPoint() + offset_min * (g / a0), actual.maxPoint() + offset_max * (g / a0));
  double l = Width_Of(stretched), m = Height_Of(stretched);
  if (g > 0) {
    l *= a0 / g;
    m *= a0 / g;
  }
  if (Known_Kind(kind) != 0) {
    // The range moves right and down by half the growth. With a0 = 1, g = 2, no offsets, a defined
    // 100 by 50 and a reference of 240 by 120, l and m are 120 and 60, and the move is (10, -5).
    region.transformBy(GcGeMatrix3d::translation(GcGeVector3d((l - w0) / 2, -(m - h0) / 2, 0)));
    return;
  }
  const GcGePoint3d centre((offset_min.x + offset_max.x) / 2, (offset_min.y + offset_max.y) / 2, 0);
  region.set(centre - GcGeVector3d(l / 2, m / 2, 0), centre + GcGeVector3d(l / 2, m / 2, 0));
}

bool Map_Frame_Region(const TK_Customization* definition, GcDbObjectId reference, int kind, GcDbExtents& region,
                      double& angle) {
  if (definition == nullptr) return false;
  kind = Known_Kind(kind);
  GcDbExtents r = Region_Of(*definition, kind);
  if (!Is_Extent_Valid(r)) return false;
  if (kind > 0) {
    const GcGeVector3d inset(Width_Of(r) * kShrink, Height_Of(r) * kShrink, 0);
    r.set(r.minPoint() + inset, r.maxPoint() - inset);
  }
  const double theta0 = definition->Rotation;
  Turn(r, -theta0);
  const double a0 = Defined_Scale(*definition);
  if (definition->Dynamic != 0) {
    // Only a text or stamp kind gets here with an invalid plot range, as kind 0 has returned
    // above. The offsets then stay zero and the block extents stand in for the plot range.
    GcGeVector3d offset_min, offset_max;
    if (Is_Extent_Valid(definition->Plot_Range)) {
      offset_min = definition->Plot_Range.minPoint() - definition->Block_Extents.minPoint();
      offset_max = definition->Plot_Range.maxPoint() - definition->Block_Extents.maxPoint();
    }
    GcDbExtents block = definition->Block_Extents;
    Turn(block, -theta0);
    Adjust_Dynamic_Region(r, a0, block, reference, offset_min, offset_max, kind);
  }

  Reference_View view;
  if (!Open_In_View(reference, view) || view.Extents.isEmpty()) return false;
  const GcDbExtents& x = view.Extents;
  Turn(r, view.Rotation);
  // A stretch changes the sides without changing the scale factor, so a dynamic block goes by its
  // factor. Other blocks go by the ratio of the longer sides, which survives a quarter turn: 420
  // by 297 shown as 29700 by 42000 gives 42000 / 420 = 100.
  if (definition->Dynamic != 0) {
    r.transformBy(GcGeMatrix3d::scaling(view.Scale / a0));
  } else {
    const double s = std::max(Width_Of(x), Height_Of(x));
    const GcDbExtents& e = definition->Block_Extents;
    const double s0 = std::max(Width_Of(e), Height_Of(e));
    if (s0 > 0) r.transformBy(GcGeMatrix3d::scaling(s / s0));
  }
  r.transformBy(GcGeMatrix3d::translation(
      GcGeVector3d((x.minPoint().x + x.maxPoint().x) / 2, (x.minPoint().y + x.maxPoint().y) / 2, 0)));
  angle = view.Rotation;
  // Region and angle change system together; a world region with the view's angle would put the
  // stamp askew.
  if (Is_Stamp_Kind(kind) && G_Ucs_Context.Active) {
    r.transformBy(G_Ucs_Context.Ucs_To_World);
    angle = view.World_Rotation;
  }
  region = r;
  return true;
}
