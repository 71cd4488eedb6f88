// Arrowheads of annotations drawn from their own data: the host's closed filled arrow, or the arrowhead
// block a dimension style or the entity names, at the arrow's size and turned along its line.
#pragma once

#include "gcad/db/gcdb_types.h"
#include "gcad/ge/gcge.h"

class GcDbEntity;
class GcGiWorldDraw;

namespace gcdb_arrow {

// Draws the arrowhead pointing at `tip`, its body along `back` (a unit vector from the tip into the line), of
// length `size`, in the traits the owner has set. A null block, or a block that is not in the drawing, draws
// the closed filled arrow (a triangle a third as wide as it is long). A block drawn takes the owner's
// properties, and the colour index `colour` when it is not 0.
void Draw(GcGiWorldDraw* wd, const GcDbEntity* owner, const GcGePoint3d& tip, const GcGeVector3d& back, double size,
          GcDbObjectId block, const GcGeVector3d& normal = GcGeVector3d(0, 0, 1), int colour = 0);

}  // namespace gcdb_arrow
