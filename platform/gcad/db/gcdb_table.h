// ACAD_TABLE: a table drawn from its anonymous block, or from its own rows, columns and cells when the
// drawing lacks that block.
#pragma once

#include <string>
#include <vector>

#include "gcad/db/gcdb_entities.h"

class GcDbTable : public GcDbBlockReference {
 public:
  GCRX_DECLARE_MEMBERS(GcDbTable);
  // One cell as the record lists it, row by row: its text and how many columns and rows it spans; a cell
  // covered by another's span is merged and draws nothing of its own.
  struct Cell {
    std::wstring text;
    int columns = 1, rows = 1;
    bool merged = false;
    double text_height = 0;  // 0: the style's
  };
  struct Grid {
    std::vector<double> row_heights, column_widths;
    std::vector<Cell> cells;
    GcGeVector3d direction{1, 0, 0};
  };
  // The rows, columns and cells as the record holds them (block coordinates: the insertion at the top-left
  // corner, rows downwards).
  Grid Cells() const;

  Gcad::ErrorStatus getGeomExtents(GcDbExtents& extents) const override;
  bool worldDraw(GcGiWorldDraw* wd) const override;
  std::wstring dxfRecordName() const override { return L"ACAD_TABLE"; }

 private:
  // True when the table's block is in the drawing with something in it.
  bool Has_Block() const;
};
