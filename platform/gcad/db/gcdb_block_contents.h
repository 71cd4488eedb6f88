// Block contents measured and drawn under a transform, for the entities whose picture is a block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "gcad/db/gcdb_entities.h"

class GcDbBlockTableRecord;

namespace gcdb_block {

// Counts of visits add and multiply up to the largest count rather than wrapping round.
inline std::uint64_t Add_Capped(std::uint64_t a, std::uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }
inline std::uint64_t Times_Capped(std::uint64_t a, std::uint64_t b) {
  return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

// The contents of a block record under a transform; attribute definitions show only when constant.
void Block_Extents(const GcDbBlockTableRecord* btr, const GcGeMatrix3d& m, GcDbExtents& box);

// Block_Extents through what is kept: a fan-out of references measures each block once per linear part.
void Kept_Block_Extents(const GcDbBlockTableRecord* btr, const GcGeMatrix3d& m, GcDbExtents& box);

// A reference's block under its transform and `outer`, cut to its clip, over all its cells, with its attributes.
void Reference_Extents(const GcDbBlockReference* ref, const GcGeMatrix3d& outer, GcDbExtents& box);

// The steps from one cell of an array to the next column and the next row, in the reference's space.
void Array_Steps(const GcDbMInsertBlock* mi, GcGeVector3d& column, GcGeVector3d& row);

// Draws a block's visible contents; attribute definitions show only when constant.
void Draw_Block(const GcDbBlockTableRecord* btr, GcGiWorldDraw* wd);

// What one drawing of the block costs a context in visits, as Draw_Block and an array's cells count them
// (an entity one, an array cell one), nested blocks at all their cells; counted to just past `bound`. A block
// already on the way down counts nothing, as the drawing does not enter it again.
std::uint64_t Block_Visits(const GcDbBlockTableRecord* btr, std::uint64_t bound,
                           std::unordered_map<const GcDbBlockTableRecord*, std::uint64_t>& known, std::size_t depth);

// A reference tells a bounded context what its block will cost before drawing it, as an array does: a fan-out
// of a billion leaves is given up at its count, not after drawing the bound's worth of lines first.
bool Costs_Past_Bound(const GcDbBlockTableRecord* btr, GcGiWorldDraw* wd);

// Set while a reference drawn for a bounded context draws its block: its whole cost was claimed before, so the
// references inside need not count their part again (a chain of nested blocks would count square).
class Cost_Claimed {
 public:
  Cost_Claimed();
  ~Cost_Claimed();
  Cost_Claimed(const Cost_Claimed&) = delete;
  Cost_Claimed& operator=(const Cost_Claimed&) = delete;

 private:
  bool outer_;
};

}  // namespace gcdb_block
