// Each frame's paper: at the job's scale for a frame found by its borders, from its definition (grown with a
// stretched dynamic block) for a frame-library frame.
#pragma once

#include "frames/frame_records.h"
#include "gcad/db/gcdb_types.h"

class TK_Customization;

// The paper sides of a dynamic frame block's reference: the definition's sides grown in proportion to the
// reference's stretched plot range. Sides stay when the reference cannot be read.
void Dynamic_Frame_Paper(const TK_Customization& definition, GcDbObjectId reference, int& long_side, int& short_side);
