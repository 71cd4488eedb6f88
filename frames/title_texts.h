// The title-block texts of a frame-library frame: what stands in a field's range, and the entities it came from.
#pragma once

#include <vector>

#include "gcad/db/gcdb_types.h"
#include "gcad/ge/gcge.h"
#include "mfc/cstring.h"

// Positions of boxes in reading order (order 1 of the plot order) after turning them by minus angle.
std::vector<std::size_t> Reading_Order(const std::vector<GcDbExtents>& boxes, double angle);

// Texts of the text entities of every kind that the range's fence crosses, in reading order joined by the
// line-break marker; ids gets the entities in that order. With the field's centring flag (kind 1 to 6) set, the
// entities move so that the centre of their common box lies on the range's centre.
CString Read_Fence_Texts(const GcDbExtents& range, double angle, int kind, GcDbObjectIdArray& ids);
