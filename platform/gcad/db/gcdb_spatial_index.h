// Where each entity of a block lies: a uniform grid per block table record, kept beside the database, built
// when first asked and dropped when an entity of that record (or any block definition) changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "gcad/db/gcdb_types.h"
#include "gcad/ge/gcge.h"

class GcDbEntity;

namespace gcad_host {

// Memory for the index's large arrays: a drawing's index is tens of megabytes made at once; backed by large
// pages where the system allows, it costs a page fault per 2 MB instead of one per 4 KB.
void* Take_Pages(std::size_t bytes);
void Give_Pages(void* memory, std::size_t bytes) noexcept;

template <typename T>
struct Page_Allocator {
  using value_type = T;
  Page_Allocator() = default;
  template <typename U>
  Page_Allocator(const Page_Allocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(Take_Pages(n * sizeof(T))); }
  // Grown by resize, an element is left as its type leaves it: the index fills what it grows at once.
  template <typename U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  void deallocate(T* p, std::size_t n) noexcept { Give_Pages(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const Page_Allocator<U>&) const {
    return true;
  }
};
template <typename T>
using Large_Vector = std::vector<T, Page_Allocator<T>>;

struct Box {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool Overlaps(const Box& o) const { return x1 <= o.x2 && o.x1 <= x2 && y1 <= o.y2 && o.y1 <= y2; }
};

class Spatial_Index {
 public:
  using Points = std::vector<std::pair<double, double>>;

  // The entities of the record in drawing order; those without extents are kept aside and always returned.
  explicit Spatial_Index(GcDbObjectId block);
  // Entities in drawing order placed by the boxes given (one per entity); those numbered in `unplaced`
  // (ascending) have none.
  Spatial_Index(std::vector<GcDbObjectId> ids, std::vector<Box> boxes, std::vector<std::uint32_t> unplaced);
  // Entities whose extents meet the box, in drawing order.
  std::vector<GcDbObjectId> Query(const Box& box) const { return Ids_Of(Numbers_In(box, true)); }
  // Entities whose extents a segment of the polyline crosses or touches, in drawing order (with those
  // without extents): a fence across a sheet costs the entities along it, not all under its box.
  std::vector<GcDbObjectId> Query_Along(const Points& points) const { return Ids_Of(Numbers_Along(points, true)); }
  // The same as numbers into Ids(), ascending, those without extents only when asked: a layer above that
  // places those its own way merges its own finds with these.
  std::vector<std::uint32_t> Numbers_In(const Box& box, bool with_unplaced) const;
  std::vector<std::uint32_t> Numbers_Along(const Points& points, bool with_unplaced) const;
  std::vector<GcDbObjectId> Ids_Of(const std::vector<std::uint32_t>& numbers) const;
  std::size_t Size() const { return count_; }
  // Entity n, in drawing order.
  GcDbObjectId Id(std::uint32_t n) const { return list_ != nullptr ? (*list_)[n] : ids_[n]; }
  bool Has_Extents() const { return has_bounds_; }
  const Box& Bounds() const { return bounds_; }
  // Numbers of the live entities without extents (ascending until one is changed after the build).
  const std::vector<std::uint32_t>& Unplaced() const { return unplaced_; }

  // What a layer above derives from the index; it is dropped with the index, and when the index catches up.
  struct Derived {
    virtual ~Derived() = default;
  };
  Derived* Derived_Data() const { return derived_.get(); }
  void Set_Derived_Data(std::unique_ptr<Derived> data) const { derived_ = std::move(data); }

  // The record changed (appending entities does that): when the index is next asked for, entities that came
  // after those indexed are placed (their geometry is set by then). False when the record holds anything else
  // (entities in another order, say) or one reaches past the grid: the index is to be built again.
  void Note_Record_Changed() { record_changed_ = true; }
  // An indexed entity changed: filed again by its new box when the index is next asked for.
  void Note_Modified(GcDbObjectId id) { modified_.push_back(id); }
  // An indexed entity erased: left out of every query from the next time the index is asked for.
  void Note_Erased(GcDbObjectId id) { erased_.push_back(id); }
  bool Catch_Up();

  // The extents of the record's entities as GcDbDatabase::updateExt measures them (z, the layout's own viewport
  // and boxes the grid cannot place included), while nothing in the database has changed since the build.
  bool Measured_Extents(GcDbExtents& extents) const;

 private:
  // The cells a box covers, clamped to the grid.
  struct Span {
    int c1, r1, c2, r2;
    long long Cells() const { return static_cast<long long>(c2 - c1 + 1) * (r2 - r1 + 1); }
  };
  // An entity's extents rounded outwards to floats: half the memory of the exact box, and the cells are
  // chosen by it. Where it cannot tell whether an entity meets what is asked, the exact box decides.
  struct Float_Box {
    float x1, y1, x2, y2;
  };
  // Defined in the source alone, inline there (as Box_Of): the build calls them a million times.
  static inline Float_Box Outward(const Box& box);
  Span Span_Of(const Box& box) const;
  Span Span_Of(const Float_Box& box) const { return Span_Of(Box{box.x1, box.y1, box.x2, box.y2}); }
  // The exact extents of entity n: as given, or the entity's own.
  Box Exact_Box(std::uint32_t n) const;
  bool Meets(std::uint32_t n, const Box& box) const;
  bool Meets_Segment(std::uint32_t n, double ax, double ay, double bx, double by) const;
  void Build_Grid();
  // Places one entity after those indexed; false when its box reaches past the grid's bounds.
  bool Place_Last(GcDbObjectId id);
  // The entity's box, and whether it has one that can be placed.
  static inline bool Box_Of(const GcDbEntity* entity, Box& box);
  static inline bool Box_From(const GcDbExtents& extents, Box& box);
  // Files entity n, changed or appended after the build, in the cells of box b (or the large list).
  void File(std::uint32_t n, const Box& b);
  // Takes entity n out of the cells of its box b (or the large list), wherever it was filed.
  void Unfile(std::uint32_t n, const Float_Box& b);
  // Keeps a list of the entities indexed in place of the record's.
  void Own_Ids();
  // Numbers of the entities in the index, kNone for those not indexed.
  std::vector<std::uint32_t> Numbers_Of(const std::vector<GcDbObjectId>& wanted) const;
  // Calls take once with every entity number filed in the cells of the span (and the large ones): an
  // entity over several cells is taken in the first of them the span holds.
  template <typename Take>
  void Visit_Cells(const Span& span, Take take) const;
  // How many entries the build filed in the span's cells (and the large ones): what visiting it costs.
  std::size_t Filed_In(const Span& span) const;

  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  // The entities indexed, in drawing order. While the index holds every entry of the record's list and the
  // list has only grown since, they are the list's first count_ (a drawing's million ids are not copied);
  // else the index keeps its own.
  const GcDbObjectIdArray* list_ = nullptr;
  std::uint64_t list_generation_ = 0;
  Large_Vector<GcDbObjectId> ids_;
  std::size_t count_ = 0;
  Large_Vector<Float_Box> boxes_;
  std::vector<Box> exact_;               // the boxes given, for an index not built from a record
  std::vector<std::uint32_t> unplaced_;  // entities without extents
  // The grid, rows from the bottom. What the build filed lies in one array, cell k's from first_[k] to
  // first_[k + 1] (kNone where one was taken out since); what is filed later goes in a list per cell,
  // later_head_ being made on the first such filing.
  Large_Vector<std::uint32_t> first_;
  Large_Vector<std::uint32_t> filed_;
  struct Later {
    std::uint32_t n, next;
  };
  std::vector<std::uint32_t> later_head_;
  std::vector<Later> later_;
  std::vector<std::uint32_t> large_;  // entities over too many cells to be filed in each
  int columns_ = 0, rows_ = 0;
  double per_x_ = 1, per_y_ = 1;  // cells per drawing unit
  Box bounds_;
  bool has_bounds_ = false;
  mutable std::unique_ptr<Derived> derived_;
  GcDbObjectId block_;  // the record indexed, when built from one
  std::vector<GcDbObjectId> modified_;
  std::vector<GcDbObjectId> erased_;
  std::vector<std::uint8_t> gone_;  // entities erased since the index was built, no longer filed
  bool record_changed_ = false;
  // What the build measured for updateExt, and the database's change count then.
  GcDbExtents measured_;
  std::uint64_t measured_at_ = 0;
  bool has_measured_ = false;
};

// The index of a block table record, built on first use and kept until its database reports a change.
const Spatial_Index& Index_Of(GcDbObjectId block);
// How many indexes were built so far (tests see that a second plot reuses the first one's).
std::uint64_t Indexes_Built();

}  // namespace gcad_host
