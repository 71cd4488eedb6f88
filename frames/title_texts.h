// The title-block texts of a frame-library frame: what stands in a field's range, and the entities it came from.
#pragma once

#include <vector>

#include "gcad/db/gcdb_types.h"
#include "gcad/ge/gcge.h"
#include "mfc/cstring.h"

class TK_Customization;

// Positions of boxes in reading order (order 1 of the plot order) after turning them by minus angle.
std::vector<std::size_t> Reading_Order(const std::vector<GcDbExtents>& boxes, double angle);

// Texts of the text entities of every kind that the range's fence crosses, in reading order joined by the
// line-break marker; ids gets the entities in that order. With the field's centring flag (kind 1 to 6) set, the
// entities move so that the centre of their common box lies on the range's centre.
CString Read_Fence_Texts(const GcDbExtents& range, double angle, int kind, GcDbObjectIdArray& ids);

// Attributes of the block reference whose centre lies in the range: for the title (kind 3) all of them in reading
// order joined by the marker, for other kinds the one nearest the range's centre (the first on equal distance).
// Hidden attributes and empty ones are passed over. ids gets the attributes taken; with the field's centring
// flag set they move onto the range's centre.
CString Read_Own_Attributes(GcDbObjectId reference, const GcDbExtents& range, int kind, GcDbObjectIdArray& ids,
                            double angle);
// The tag of the attribute definition, crossed by the range's fence, whose centre lies in the range nearest its
// centre; ids gets it.
CString Read_Nearest_Attdef_Tag(const GcDbExtents& range, double angle, int kind, GcDbObjectIdArray& ids);
// Read_Own_Attributes of each other block reference the range's fence crosses, in selection order; the first
// text found, with its ids.
CString Read_Other_Block_Attributes(GcDbObjectId frame_reference, const GcDbExtents& range, int kind,
                                    GcDbObjectIdArray& ids, double angle);
// Texts inside the block references the range's fence crosses, one level deep: the plottable text pieces that
// overlap the range by a tenth of their own size, in reading order; the first reference's text that is not empty.
// The pieces are no entities of the drawing, so nothing is moved and no ids come back.
CString Read_Exploded_Block_Texts(const GcDbExtents& range, double angle);

// The field's text in a range already mapped onto the frame: the frame's own attributes, then free texts, then
// the nearest attribute definition, then other blocks' attributes, then texts inside blocks; the first that is
// not empty. Drawing number, revision and date (kinds 1, 2, 4) lose the line-break markers and run together.
CString Read_Range_Text(GcDbObjectId frame_reference, const GcDbExtents& range, double angle, int kind,
                        GcDbObjectIdArray& ids);

// The field of kind 1 to 6 of the definition on the frame's reference, read by Read_Range_Text in the range
// mapped onto it; empty, ids empty, without a definition or when the range was never picked.
CString Read_Region_Text(const TK_Customization* definition, GcDbObjectId reference, int kind, GcDbObjectIdArray& ids);
