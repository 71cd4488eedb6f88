/*
 * Draws and measures a table entity either through its block or, when that block is absent or
 * empty, from the groups kept with the record. Has_Block makes that choice for both getGeomExtents
 * and worldDraw, so the two agree on which source they use. On the fallback path Cells parses the
 * groups into a Grid afresh on each call, in block coordinates, and blockTransform then carries
 * the result into the drawing.
 */
#include "gcad/db/gcdb_table.h"

#include <algorithm>
#include <numeric>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/gi/gcgi.h"

GCDB_DEFINE_MEMBERS(GcDbTable, GcDbBlockReference, L"ACAD_TABLE")

namespace {
using gcad_host::Object_Of;
}  // namespace

// Single pass over the kept groups that depends on their order: 171 opens a cell, and the cell
// codes after it apply to the cell opened last. Those arriving before the first 171 are dropped.
GcDbTable::Grid GcDbTable::Cells() const {
  Grid grid;
  bool in_table = false, direction_read = false;
  for (const GcDbGroup& g : keptGroups()) {
    if (g.code == 100) {
      // Each subclass marker switches reading on or off, since the same codes carry other meanings
      // in the base classes' sections.
      in_table = g.text == L"AcDbTable";
      continue;
    }
    if (!in_table) continue;
    switch (g.code) {
      case 11:
        grid.direction.x = g.asReal();
        direction_read = true;
        break;
      case 21:
        grid.direction.y = g.asReal();
        break;
      case 141:
        grid.row_heights.push_back(g.asReal());
        break;
      case 142:
        grid.column_widths.push_back(g.asReal());
        break;
      case 171:
        grid.cells.emplace_back();
        break;
      default:
        if (grid.cells.empty()) break;
        // A cell's first text (code 1; long texts continue in 2 and 3 before it) is what it shows.
        if (g.code == 173)
          grid.cells.back().merged = g.asInt() != 0;
        else if (g.code == 175)
          grid.cells.back().columns = std::max<int>(1, static_cast<int>(g.asInt()));
        else if (g.code == 176)
          grid.cells.back().rows = std::max<int>(1, static_cast<int>(g.asInt()));
        else if (g.code == 140)
          grid.cells.back().text_height = g.asReal();
        else if ((g.code == 2 || g.code == 3) && grid.cells.back().text.empty())
          grid.cells.back().text += g.text;
        else if (g.code == 1 && grid.cells.back().text.find(L'\x1') == std::wstring::npos) {
          // The \x1 mark closes the text even when this group is empty, so a later copy cannot
          // fill a cell meant to be blank.
          grid.cells.back().text += g.text;
          grid.cells.back().text += L'\x1';  // the first text is the cell's; later ones are its value's copies
        }
        break;
    }
  }
  // The closing mark must come off before callers test for empty text or draw it.
  for (Cell& c : grid.cells)
    if (!c.text.empty() && c.text.back() == L'\x1') c.text.pop_back();
  // Callers normalise the direction, so a missing or zero one becomes the X axis.
  if (!direction_read || grid.direction.isZeroLength()) grid.direction = GcGeVector3d(1, 0, 0);
  return grid;
}

bool GcDbTable::Has_Block() const {
  auto* btr = GcDbBlockTableRecord::cast(Object_Of(blockTableRecord()));
  return btr != nullptr && !btr->Entity_List().empty();
}

Gcad::ErrorStatus GcDbTable::getGeomExtents(GcDbExtents& e) const {
  if (Has_Block()) return GcDbBlockReference::getGeomExtents(e);
  const Grid grid = Cells();
  const double width = std::accumulate(grid.column_widths.begin(), grid.column_widths.end(), 0.0);
  const double height = std::accumulate(grid.row_heights.begin(), grid.row_heights.end(), 0.0);
  // Written as negations so that a NaN sum is refused too.
  if (!(width > 0) || !(height > 0)) return Gcad::eInvalidExtents;
  const GcGeMatrix3d m = blockTransform();
  // y is x turned a quarter counter-clockwise; rows run along -y.
  const GcGeVector3d x = grid.direction.normal(), y = GcGeVector3d(-x.y, x.x, 0);
  e = GcDbExtents();
  // All four corners are transformed because a rotated table's box is not given by two of them.
  // Widths 30 and 20 with heights 10 and 10 give (50, -20) as the far corner.
  for (const GcGePoint3d& p : {GcGePoint3d::kOrigin, GcGePoint3d::kOrigin + x * width,
                               GcGePoint3d::kOrigin - y * height, GcGePoint3d::kOrigin + x * width - y * height})
    e.addPoint(m * p);
  return Gcad::eOk;
}

bool GcDbTable::worldDraw(GcGiWorldDraw* wd) const {
  if (Has_Block()) return GcDbBlockReference::worldDraw(wd);
  // Without its block the table is drawn as the host rebuilds it: each cell's frame, and its text in the
  // middle of the cell.
  const Grid grid = Cells();
  const std::size_t rows = grid.row_heights.size(), columns = grid.column_widths.size();
  if (rows == 0 || columns == 0) return true;
  Set_Traits(wd);
  const GcGeMatrix3d m = blockTransform();
  const GcGeVector3d x = grid.direction.normal(), y = GcGeVector3d(-x.y, x.x, 0);
  // Running edge offsets, one more than the tracks: widths 30 and 20 give left = 0, 30, 50.
  std::vector<double> left(columns + 1, 0.0), top(rows + 1, 0.0);
  for (std::size_t c = 0; c < columns; ++c) left[c + 1] = left[c] + grid.column_widths[c];
  for (std::size_t r = 0; r < rows; ++r) top[r + 1] = top[r] + grid.row_heights[r];
  auto at = [&](double along, double down) { return m * (GcGePoint3d::kOrigin + x * along - y * down); };
  GcDbDatabase* db = gcdbResolveDatabase(this);
  // Merged cells still use up an index, so position alone gives the place: with 3 columns, cell 4
  // is row 1, column 1.
  for (std::size_t i = 0; i < grid.cells.size() && i < rows * columns; ++i) {
    const Cell& cell = grid.cells[i];
    if (cell.merged) continue;
    const std::size_t r = i / columns, c = i % columns;
    // Spans are cut at the table's edge, keeping r2 and c2 valid indexes into top and left.
    const std::size_t r2 = std::min(rows, r + static_cast<std::size_t>(cell.rows));
    const std::size_t c2 = std::min(columns, c + static_cast<std::size_t>(cell.columns));
    const GcGePoint3d frame[4] = {at(left[c], top[r]), at(left[c2], top[r]), at(left[c2], top[r2]),
                                  at(left[c], top[r2])};
    wd->geometry().polygon(4, frame);
    if (cell.text.empty()) continue;
    // A temporary text placed in transformed coordinates, so its direction and height must take
    // the transform as well.
    GcDbMText text;
    text.Set_Source_Database(db);
    (void)text.setContents(cell.text.c_str());
    (void)text.setAttachment(GcDbMText::kMiddleCenter);
    (void)text.setLocation(at((left[c] + left[c2]) / 2, (top[r] + top[r2]) / 2));
    (void)text.setDirection(m.apply(x).normal());
    // A cell without a height of its own takes the table style's usual share of its row.
    const double height = cell.text_height > 0 ? cell.text_height : (top[r2] - top[r]) * 0.4;
    (void)text.setTextHeight(height * m.scale());
    text.setPropertiesFrom(this);
    text.worldDraw(wd);
  }
  return true;
}
