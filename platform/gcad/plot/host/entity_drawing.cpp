#include "gcad/plot/host/entity_drawing.h"

#include "gcad/db/gcdb_entity.h"

namespace gcad_plot {

// One model of each entity's look: the entity's world draw, which its extents follow too.
void Draw_Entity(const GcDbEntity* e, GcGiWorldDraw* wd) {
  if (e == nullptr || e->visibility() == GcDb::kInvisible) return;
  (void)e->worldDraw(wd);
}

}  // namespace gcad_plot
