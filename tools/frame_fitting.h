// Fitting a frame around drawn objects when its drawing area is no plain rectangle: the objects' outline
// sampled as points, the area cut into rectangles, and the search for the smallest scale and shift at which
// every point lies in one of them.
#pragma once

#include <vector>

#include "gcad/db/gcdb_types.h"
#include "gcad/ge/gcge.h"

class GcDbBlockReference;
class GcDbEntity;

// The drawing area (closed orthogonal polygon, frame coordinates) as rectangles, turned by the frame's turn.
struct Strip_Rectangles {
  std::vector<GcGePoint2d> Lower, Upper;
};
Strip_Rectangles Strips_Of_Area(const std::vector<GcGePoint2d>& area, int turn);

void Sample_Entity_Outline(const GcDbEntity* entity, std::vector<GcGePoint2d>& points);
void Sample_Block_Outline(const GcDbBlockReference* reference, std::vector<GcGePoint2d>& points);
// Lists of 3000 points or more keep only the points of the grid cells not enclosed by occupied cells.
void Thin_Outline_Points(std::vector<GcGePoint2d>& points);
// Scales the strips about target from scale until every point is covered; false past limit or 501 passes.
bool Search_Fit_Scale(double& scale, double limit, const Strip_Rectangles& strips,
                      const std::vector<GcGePoint2d>& points, const GcGePoint2d& centre, const GcGePoint2d& target);
bool Try_Fit_At_Offset(double& scale, double limit, const Strip_Rectangles& strips,
                       const std::vector<GcGePoint2d>& points, const GcGePoint2d& centre, const GcGePoint2d& target);
// The offset search: estimate and target replaced by the best fit found within 1000 times the estimate.
void Fit_Frame_Around_Points(double& estimate, const Strip_Rectangles& strips, const std::vector<GcGePoint2d>& points,
                             const GcGePoint2d& centre, GcGePoint2d& target);
// The whole fitting over the selection (emptied): estimate and target in and out.
void Sample_Selection_Outline(double& estimate, GcDbObjectIdArray& ids, const GcGePoint2d& centre, GcGePoint2d& target);
