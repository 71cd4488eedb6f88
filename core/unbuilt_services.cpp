// Services of the drawing tools and of single-sheet plotting that the key watcher and the input-point monitor
// call, standing until those subsystems define them (each definition here goes when its own arrives).
#include <vector>

#include "core/neighbour_services.h"
#include "foundations/ucs_context.h"

void Points_To_Wcs_2d(std::vector<GcGePoint2d>& points) {
  for (GcGePoint2d& point : points) G_Ucs_Context.To_Wcs_2d(point);
}

void Point_To_Wcs_2d(GcGePoint2d& point) { G_Ucs_Context.To_Wcs_2d(point); }
