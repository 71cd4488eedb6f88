// What a dimension style gives the annotations drawn from their own data (leaders, tolerances, arc
// dimensions without their block): sizes, text style, arrowhead blocks and colours, with the entity's own
// overrides (its ACAD "DSTYLE" xdata) applied.
#pragma once

#include <string>

#include "gcad/db/gcdb_types.h"

namespace gcdb_dimstyle {

// Values in drawing units before DIMSCALE; the defaults are the host's for a style that does not say.
struct Values {
  double scale = 1;                  // DIMSCALE (0, "fit to the viewport", is taken as 1)
  double arrow_size = 0.18;          // DIMASZ
  double text_height = 0.18;         // DIMTXT
  double gap = 0.09;                 // DIMGAP
  double extension_offset = 0.0625;  // DIMEXO
  double extension_beyond = 0.18;    // DIMEXE
  int decimals = 4;                  // DIMDEC
  int arc_symbol = 0;                // DIMARCSYM: 0 before the text, 1 above it, 2 none
  int line_colour = 0;               // DIMCLRD (0: by block, the entity's)
  int text_colour = 0;               // DIMCLRT
  GcDbObjectId text_style;           // DIMTXSTY (null: Standard)
  GcDbObjectId arrow_block;          // DIMBLK (null: closed filled)
  GcDbObjectId leader_arrow_block;   // DIMLDRBLK (null: closed filled)
  // The name of the text style, Standard when it names no text style.
  std::wstring Text_Style_Name() const;
};

// The values of the dimension style record `style` (none: the defaults), with the overrides of `xdata` (an
// entity's extended data, groups 1001 and on) applied over them; handles resolve in `db`.
Values Values_Of(GcDbDatabase* db, GcDbObjectId style, const GcDbGroups& xdata);
// The same for the style of that name in the database.
Values Values_Of(GcDbDatabase* db, const std::wstring& style, const GcDbGroups& xdata);

}  // namespace gcdb_dimstyle
