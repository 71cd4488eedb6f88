// Where each entity of a block lies: a uniform grid per block table record, kept beside the database, built
// when first asked and dropped when an entity of that record (or any block definition) changes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gcad/db/gcdb_types.h"

namespace gcad_host {

struct Box {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool Overlaps(const Box& o) const { return x1 <= o.x2 && o.x1 <= x2 && y1 <= o.y2 && o.y1 <= y2; }
};

class Spatial_Index {
 public:
  // The entities of the record in drawing order; those without extents are kept aside and always returned.
  explicit Spatial_Index(GcDbObjectId block);
  // Entities in drawing order placed by the boxes given (one per entity); those numbered in `unplaced`
  // (ascending) have none. A layer above places entities its own way with it.
  Spatial_Index(std::vector<GcDbObjectId> ids, std::vector<Box> boxes, std::vector<std::uint32_t> unplaced);
  // Entities whose extents meet the box, in drawing order.
  std::vector<GcDbObjectId> Query(const Box& box) const;
  // Entities whose extents a segment of the polyline crosses or touches, in drawing order (with those
  // without extents): a fence across a sheet costs the entities along it, not all under its box.
  std::vector<GcDbObjectId> Query_Along(const std::vector<std::pair<double, double>>& points) const;
  std::size_t Size() const { return ids_.size(); }
  bool Has_Extents() const { return has_bounds_; }
  const Box& Bounds() const { return bounds_; }
  const std::vector<GcDbObjectId>& Ids() const { return ids_; }
  const std::vector<Box>& Boxes() const { return boxes_; }
  const std::vector<std::uint32_t>& Unplaced() const { return unplaced_; }

  // What a layer above derives from the index; it is dropped with the index, when the block changes.
  struct Derived {
    virtual ~Derived() = default;
  };
  Derived* Derived_Data() const { return derived_.get(); }
  void Set_Derived_Data(std::unique_ptr<Derived> data) const { derived_ = std::move(data); }

 private:
  void Build_Grid();

  // Calls take with every entity number filed in the cells the box covers (and the large ones).
  template <typename Take>
  void Visit_Cells(const Box& box, Take take) const;

  std::vector<GcDbObjectId> ids_;
  std::vector<Box> boxes_;
  std::vector<std::uint32_t> unplaced_;           // entities without extents
  std::vector<std::vector<std::uint32_t>> cells_; // entity numbers per cell, rows from the bottom
  int columns_ = 0, rows_ = 0;
  double cell_w_ = 1, cell_h_ = 1;
  Box bounds_;
  bool has_bounds_ = false;
  mutable std::vector<std::uint32_t> seen_;       // the query number that last returned each entity
  mutable std::uint32_t query_ = 0;
  mutable std::unique_ptr<Derived> derived_;
};

// The index of a block table record, built on first use and kept until its database reports a change.
const Spatial_Index& Index_Of(GcDbObjectId block);
// How many indexes were built so far (tests see that a second plot reuses the first one's).
std::uint64_t Indexes_Built();

}  // namespace gcad_host
