/*
 * Draws one arrowhead, either by placing a temporary reference to a block or as a filled triangle.
 * Both forms share the checks and the normalised direction at the top, so a size that is not
 * positive and finite, or a zero direction, draws nothing.
 */
#include "gcad/db/gcdb_arrowheads.h"

#include <cmath>

#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/gi/gcgi.h"

namespace gcdb_arrow {

void Draw(GcGiWorldDraw* wd, const GcDbEntity* owner, const GcGePoint3d& tip, const GcGeVector3d& back, double size,
          GcDbObjectId block, const GcGeVector3d& normal, int colour) {
  if (!(size > 0) || !std::isfinite(size) || back.isZeroLength()) return;
  const GcGeVector3d along = back.normal();
  if (GcDbBlockTableRecord::cast(block.stub() ? block.stub()->object : nullptr) != nullptr) {
    // Arrowhead blocks are drawn one unit long with their tip at the origin, pointing along x.
    GcDbBlockReference arrow(tip, block);
    arrow.Set_Source_Database(gcdbResolveDatabase(owner));
    (void)arrow.setNormal(normal);
    (void)arrow.setScaleFactors(GcGeVector3d(size, size, size));
    const GcGeMatrix3d to_plane = GcGeMatrix3d::worldToPlane(normal);
    // The block points along x and the arrow points against its body, hence the minus. Rotation is
    // measured in the normal's plane, so the direction is taken there first.
    const GcGeVector3d pointing = to_plane.apply(-along);
    (void)arrow.setRotation(std::atan2(pointing.y, pointing.x));
    arrow.setPropertiesFrom(owner);
    if (colour != 0) (void)arrow.setColorIndex(static_cast<Gc::UInt16>(colour));
    arrow.worldDraw(wd);
    return;
  }
  // This is half the width: size 3 gives 0.5 to each side of the base.
  const GcGeVector3d across = normal.crossProduct(along).normal() * (size / 6);
  const GcGePoint3d base = tip + along * size;
  const GcGePoint3d triangle[3] = {tip, base + across, base - across};
  wd->subEntityTraits().setFillType(true);
  wd->geometry().polygon(3, triangle);
  wd->subEntityTraits().setFillType(false);
}

}  // namespace gcdb_arrow
