#include "gcad/db/gcdb_spatial_index.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_entity.h"
#include "gcad/db/gcdb_symtab.h"

namespace gcad_host {
namespace {

// An entity this many cells wide is kept in one list of large ones rather than in every cell it covers.
constexpr long long kLargeCells = 4096;

GcDbObject* Object_Of(GcDbObjectId id) { return id.stub() ? id.stub()->object : nullptr; }

bool Finite(double v) { return std::isfinite(v); }

// A space draws only itself; a block definition is drawn by every reference to it.
bool Is_Space(const GcDbBlockTableRecord* record) {
  if (record->isLayout()) return true;
  GcDbDatabase* db = record->database();
  return db != nullptr && (record->objectId() == db->modelSpaceId() || record->objectId() == db->paperSpaceId());
}

}  // namespace

Spatial_Index::Spatial_Index(GcDbObjectId block) : block_(block) {
  auto* record = GcDbBlockTableRecord::cast(Object_Of(block));
  if (record == nullptr) return;
  const GcDbObjectIdArray entities = record->Entities();
  ids_.reserve(entities.size());
  boxes_.reserve(entities.size());
  for (const GcDbObjectId& id : entities) {
    auto* entity = GcDbEntity::cast(Object_Of(id));
    if (entity == nullptr) continue;
    // A layout's own viewport is its view, not part of the sheet: it neither draws nor counts in extents.
    if (auto* vp = GcDbViewport::cast(entity); vp != nullptr && vp->number() == 1) continue;
    const auto n = static_cast<std::uint32_t>(ids_.size());
    ids_.push_back(id);
    GcDbExtents e;
    Box b;
    if (entity->getGeomExtents(e) == Gcad::eOk) {
      b = {e.minPoint().x, e.minPoint().y, e.maxPoint().x, e.maxPoint().y};
      if (!Finite(b.x1) || !Finite(b.y1) || !Finite(b.x2) || !Finite(b.y2) || b.x1 > b.x2 || b.y1 > b.y2) {
        unplaced_.push_back(n);
        boxes_.push_back(b);
        continue;
      }
      if (!has_bounds_) bounds_ = b;
      bounds_ = {std::min(bounds_.x1, b.x1), std::min(bounds_.y1, b.y1), std::max(bounds_.x2, b.x2),
                 std::max(bounds_.y2, b.y2)};
      has_bounds_ = true;
    } else {
      unplaced_.push_back(n);
    }
    boxes_.push_back(b);
  }
  Build_Grid();
}

Spatial_Index::Spatial_Index(std::vector<GcDbObjectId> ids, std::vector<Box> boxes, std::vector<std::uint32_t> unplaced)
    : ids_(std::move(ids)), boxes_(std::move(boxes)), unplaced_(std::move(unplaced)) {
  boxes_.resize(ids_.size());
  std::size_t next_unplaced = 0;
  for (std::uint32_t n = 0; n < ids_.size(); ++n) {
    if (next_unplaced < unplaced_.size() && unplaced_[next_unplaced] == n) {
      ++next_unplaced;
      continue;
    }
    const Box& b = boxes_[n];
    if (!has_bounds_) bounds_ = b;
    bounds_ = {std::min(bounds_.x1, b.x1), std::min(bounds_.y1, b.y1), std::max(bounds_.x2, b.x2),
               std::max(bounds_.y2, b.y2)};
    has_bounds_ = true;
  }
  Build_Grid();
}

void Spatial_Index::Build_Grid() {
  seen_.assign(ids_.size(), 0);
  if (!has_bounds_) return;
  // About two entities per cell, at most 2048 cells a side.
  const double placed = static_cast<double>(ids_.size() - unplaced_.size());
  const int side = static_cast<int>(std::clamp(std::sqrt(placed / 2.0), 1.0, 2048.0));
  const double w = std::max(bounds_.x2 - bounds_.x1, 1e-9);
  const double h = std::max(bounds_.y2 - bounds_.y1, 1e-9);
  const double aspect = w / h;
  columns_ = std::clamp(static_cast<int>(side * std::sqrt(aspect)), 1, 2048);
  rows_ = std::clamp(static_cast<int>(side / std::sqrt(aspect)), 1, 2048);
  cell_w_ = w / columns_;
  cell_h_ = h / rows_;
  const std::size_t large = static_cast<std::size_t>(columns_) * rows_;  // the last cell holds the large ones
  cells_.assign(large + 1, {});
  // Two passes: the cells are counted first so each takes its memory once, not by doubling as it fills.
  std::vector<std::uint32_t> counts(large + 1, 0);
  for (int pass = 0; pass < 2; ++pass) {
    std::size_t next_unplaced = 0;
    for (std::uint32_t n = 0; n < ids_.size(); ++n) {
      if (next_unplaced < unplaced_.size() && unplaced_[next_unplaced] == n) {
        ++next_unplaced;
        continue;
      }
      const Box& b = boxes_[n];
      const int c1 = std::clamp(static_cast<int>((b.x1 - bounds_.x1) / cell_w_), 0, columns_ - 1);
      const int c2 = std::clamp(static_cast<int>((b.x2 - bounds_.x1) / cell_w_), 0, columns_ - 1);
      const int r1 = std::clamp(static_cast<int>((b.y1 - bounds_.y1) / cell_h_), 0, rows_ - 1);
      const int r2 = std::clamp(static_cast<int>((b.y2 - bounds_.y1) / cell_h_), 0, rows_ - 1);
      if (static_cast<long long>(c2 - c1 + 1) * (r2 - r1 + 1) > kLargeCells) {
        if (pass == 0) ++counts[large];
        else cells_[large].push_back(n);
        continue;
      }
      for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) {
          const std::size_t cell = static_cast<std::size_t>(r) * columns_ + c;
          if (pass == 0) ++counts[cell];
          else cells_[cell].push_back(n);
        }
    }
    if (pass == 0)
      for (std::size_t cell = 0; cell <= large; ++cell)
        if (counts[cell] != 0) cells_[cell].reserve(counts[cell]);
  }
}

bool Spatial_Index::Box_Of(const GcDbEntity* entity, Box& b) {
  GcDbExtents e;
  if (entity->getGeomExtents(e) != Gcad::eOk) return false;
  b = {e.minPoint().x, e.minPoint().y, e.maxPoint().x, e.maxPoint().y};
  return Finite(b.x1) && Finite(b.y1) && Finite(b.x2) && Finite(b.y2) && b.x1 <= b.x2 && b.y1 <= b.y2;
}

void Spatial_Index::File(std::uint32_t n, const Box& b, bool remove) {
  const int c1 = std::clamp(static_cast<int>((b.x1 - bounds_.x1) / cell_w_), 0, columns_ - 1);
  const int c2 = std::clamp(static_cast<int>((b.x2 - bounds_.x1) / cell_w_), 0, columns_ - 1);
  const int r1 = std::clamp(static_cast<int>((b.y1 - bounds_.y1) / cell_h_), 0, rows_ - 1);
  const int r2 = std::clamp(static_cast<int>((b.y2 - bounds_.y1) / cell_h_), 0, rows_ - 1);
  auto put = [&](std::vector<std::uint32_t>& cell) {
    if (remove) std::erase(cell, n);
    else cell.push_back(n);
  };
  if (static_cast<long long>(c2 - c1 + 1) * (r2 - r1 + 1) > kLargeCells) {
    put(cells_.back());
    return;
  }
  for (int r = r1; r <= r2; ++r)
    for (int c = c1; c <= c2; ++c) put(cells_[static_cast<std::size_t>(r) * columns_ + c]);
}

bool Spatial_Index::Place_Last(GcDbObjectId id) {
  auto* entity = GcDbEntity::cast(Object_Of(id));
  if (entity == nullptr || id.isErased()) return false;
  if (auto* vp = GcDbViewport::cast(entity); vp != nullptr && vp->number() == 1) return true;
  const auto n = static_cast<std::uint32_t>(ids_.size());
  Box b;
  if (Box_Of(entity, b)) {
    // Past the bounds a query would not look for it: the grid is built again around it.
    if (!has_bounds_ || b.x1 < bounds_.x1 || b.y1 < bounds_.y1 || b.x2 > bounds_.x2 || b.y2 > bounds_.y2) return false;
    File(n, b, false);
  } else {
    unplaced_.push_back(n);
  }
  ids_.push_back(id);
  boxes_.push_back(b);
  seen_.push_back(0);
  gone_.push_back(0);
  return true;
}

bool Spatial_Index::Catch_Up() {
  if (!record_changed_ && modified_.empty() && erased_.empty()) return true;
  derived_.reset();  // what a layer above derived no longer holds every entity
  gone_.resize(ids_.size(), 0);
  if (!modified_.empty() || !erased_.empty()) {
    std::vector<GcDbObjectId> modified, erased;
    modified.swap(modified_);
    erased.swap(erased_);
    std::unordered_map<GcDbStub*, std::uint32_t> number;
    number.reserve(ids_.size());
    for (std::uint32_t n = 0; n < ids_.size(); ++n) number.emplace(ids_[n].stub(), n);
    // Takes entity n out of the cells (or the list without extents) it is filed in.
    auto unfile = [&](std::uint32_t n) {
      const auto unplaced = std::find(unplaced_.begin(), unplaced_.end(), n);
      if (unplaced != unplaced_.end()) unplaced_.erase(unplaced);
      else File(n, boxes_[n], true);
    };
    for (const GcDbObjectId& id : erased) {
      const auto it = number.find(id.stub());
      if (it == number.end()) return false;
      if (gone_[it->second] != 0 || !id.isErased()) continue;  // already out, or brought back since
      unfile(it->second);
      gone_[it->second] = 1;
    }
    for (const GcDbObjectId& id : modified) {
      auto* entity = GcDbEntity::cast(Object_Of(id));
      const auto it = number.find(id.stub());
      if (entity == nullptr || it == number.end()) return false;
      const std::uint32_t n = it->second;
      if (gone_[n] != 0) continue;
      unfile(n);
      Box b;
      if (Box_Of(entity, b)) {
        if (!has_bounds_ || b.x1 < bounds_.x1 || b.y1 < bounds_.y1 || b.x2 > bounds_.x2 || b.y2 > bounds_.y2)
          return false;
        File(n, b, false);
      } else {
        unplaced_.push_back(n);
      }
      boxes_[n] = b;
    }
  }
  if (!record_changed_) return true;
  record_changed_ = false;
  auto* record = GcDbBlockTableRecord::cast(Object_Of(block_));
  if (record == nullptr) return false;
  std::size_t at = 0;
  std::vector<GcDbObjectId> added;
  for (const GcDbObjectId& id : record->Entities()) {
    if (auto* vp = GcDbViewport::cast(Object_Of(id)); vp != nullptr && vp->number() == 1) continue;
    while (at < ids_.size() && gone_[at] != 0) ++at;
    if (at < ids_.size()) {
      if (!(id == ids_[at])) return false;
      ++at;
    } else {
      added.push_back(id);
    }
  }
  while (at < ids_.size() && gone_[at] != 0) ++at;
  if (at != ids_.size()) return false;
  for (const GcDbObjectId& id : added)
    if (!Place_Last(id)) return false;
  return true;
}

template <typename Take>
void Spatial_Index::Visit_Cells(const Box& box, Take take) const {
  const int c1 = std::clamp(static_cast<int>(std::floor((box.x1 - bounds_.x1) / cell_w_)), 0, columns_ - 1);
  const int c2 = std::clamp(static_cast<int>(std::floor((box.x2 - bounds_.x1) / cell_w_)), 0, columns_ - 1);
  const int r1 = std::clamp(static_cast<int>(std::floor((box.y1 - bounds_.y1) / cell_h_)), 0, rows_ - 1);
  const int r2 = std::clamp(static_cast<int>(std::floor((box.y2 - bounds_.y1) / cell_h_)), 0, rows_ - 1);
  for (int r = r1; r <= r2; ++r)
    for (int c = c1; c <= c2; ++c)
      for (std::uint32_t n : cells_[static_cast<std::size_t>(r) * columns_ + c]) take(n);
  for (std::uint32_t n : cells_.back()) take(n);
}

namespace {

// Whether the segment meets the box: clipped against each slab in turn.
bool Segment_Meets_Box(double ax, double ay, double bx, double by, const Box& box) {
  double t0 = 0, t1 = 1;
  const double d[2] = {bx - ax, by - ay};
  const double start[2] = {ax, ay};
  const double low[2] = {box.x1, box.y1};
  const double high[2] = {box.x2, box.y2};
  for (int k = 0; k < 2; ++k) {
    if (d[k] == 0) {
      if (start[k] < low[k] || start[k] > high[k]) return false;
      continue;
    }
    double ta = (low[k] - start[k]) / d[k];
    double tb = (high[k] - start[k]) / d[k];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

std::vector<GcDbObjectId> Spatial_Index::Query_Along(const std::vector<std::pair<double, double>>& points) const {
  if (points.size() < 2) return Query(Box{points.empty() ? 0 : points[0].first, points.empty() ? 0 : points[0].second,
                                          points.empty() ? 0 : points[0].first, points.empty() ? 0 : points[0].second});
  std::vector<std::uint32_t> hits = unplaced_;
  if (has_bounds_) {
    if (++query_ == 0) {
      std::fill(seen_.begin(), seen_.end(), 0);
      query_ = 1;
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
      const auto [ax, ay] = points[i - 1];
      const auto [bx, by] = points[i];
      const Box span{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
      if (!span.Overlaps(bounds_)) continue;
      auto take = [&](std::uint32_t n) {
        if (seen_[n] == query_) return;
        if (!boxes_[n].Overlaps(span) || !Segment_Meets_Box(ax, ay, bx, by, boxes_[n])) return;
        seen_[n] = query_;
        hits.push_back(n);
      };
      Visit_Cells(span, take);
    }
  }
  std::sort(hits.begin(), hits.end());
  std::vector<GcDbObjectId> out;
  out.reserve(hits.size());
  for (std::uint32_t n : hits) out.push_back(ids_[n]);
  return out;
}

std::vector<GcDbObjectId> Spatial_Index::Query(const Box& box) const {
  std::vector<std::uint32_t> hits = unplaced_;
  if (has_bounds_ && box.Overlaps(bounds_)) {
    if (++query_ == 0) {
      std::fill(seen_.begin(), seen_.end(), 0);
      query_ = 1;
    }
    auto take = [&](std::uint32_t n) {
      if (seen_[n] == query_) return;
      seen_[n] = query_;
      if (boxes_[n].Overlaps(box)) hits.push_back(n);
    };
    Visit_Cells(box, take);
  }
  std::sort(hits.begin(), hits.end());
  std::vector<GcDbObjectId> out;
  out.reserve(hits.size());
  for (std::uint32_t n : hits) out.push_back(ids_[n]);
  return out;
}

namespace {

std::uint64_t g_built = 0;

// Drops the indexes a change makes stale: the changed entity's record, or all of them when a block
// definition changed (references elsewhere draw it) or a text style did (its texts are measured by it).
class Index_Keeper : public GcDbDatabaseReactor {
 public:
  std::map<GcDbStub*, std::unique_ptr<Spatial_Index>> indexes;
  std::unordered_set<GcDbStub*> fresh;  // appended to a space since the indexes last caught up
  std::vector<GcDbDatabase*> watched;

  void Changed(const GcDbObject* object, bool erased = true) {
    const auto* entity = GcDbEntity::cast(object);
    if (entity == nullptr) {
      if (GcDbTextStyleTableRecord::cast(object) != nullptr) return Drop(object->database());
      if (auto* record = GcDbBlockTableRecord::cast(object)) {
        auto it = indexes.find(object->objectId().stub());
        if (it == indexes.end()) return;
        // A space that gained entities is checked against its index rather than indexed again.
        if (Is_Space(record)) it->second->Note_Record_Changed();
        else indexes.erase(it);
      }
      return;
    }
    auto* owner = GcDbBlockTableRecord::cast(Object_Of(entity->ownerId()));
    if (owner != nullptr && !Is_Space(owner)) {
      Drop(entity->database());
      return;
    }
    // One appended to a space and not yet placed is placed as it is when the index is next asked for.
    if (fresh.count(object->objectId().stub()) != 0) return;
    auto it = indexes.find(entity->ownerId().stub());
    if (it == indexes.end()) return;
    // One changed is filed again by its new box, one erased is left out; one brought back costs the index.
    if (!erased) it->second->Note_Modified(object->objectId());
    else if (object->isErased()) it->second->Note_Erased(object->objectId());
    else indexes.erase(it);
  }
  // An entity appended to a space joins its index when next asked for (a batch appends its own records
  // between the frame search and the sheets; building a million-entity index again cost a second). Its
  // owner may not be set yet: the space's own change follows.
  void Appended(const GcDbObject* object) {
    const auto* entity = GcDbEntity::cast(object);
    auto* owner = entity == nullptr ? nullptr : GcDbBlockTableRecord::cast(Object_Of(entity->ownerId()));
    if (entity == nullptr || (owner != nullptr && !Is_Space(owner))) return Changed(object);
    fresh.insert(object->objectId().stub());
  }
  void Drop(const GcDbDatabase* db) {
    for (auto it = indexes.begin(); it != indexes.end();)
      it = it->first->database == db ? indexes.erase(it) : std::next(it);
  }
  void objectAppended(const GcDbDatabase*, const GcDbObject* object) override { Appended(object); }
  void objectModified(const GcDbDatabase*, const GcDbObject* object) override { Changed(object, false); }
  void objectErased(const GcDbDatabase*, const GcDbObject* object, bool) override { Changed(object); }
  void objectUnAppended(const GcDbDatabase*, const GcDbObject* object) override { Changed(object); }
  void objectReAppended(const GcDbDatabase*, const GcDbObject* object) override { Changed(object); }
  void goodbye(const GcDbDatabase* db) override {
    Drop(db);
    watched.erase(std::remove(watched.begin(), watched.end(), db), watched.end());
  }
};

// Never destroyed: databases closed at exit still report their goodbye to it.
Index_Keeper& Keeper() {
  static Index_Keeper* keeper = new Index_Keeper;
  return *keeper;
}

}  // namespace

const Spatial_Index& Index_Of(GcDbObjectId block) {
  Index_Keeper& keeper = Keeper();
  // From here an index holds what was appended (or is dropped by its next change, which is safe for any).
  keeper.fresh.clear();
  auto it = keeper.indexes.find(block.stub());
  if (it != keeper.indexes.end()) {
    if (it->second->Catch_Up()) return *it->second;
    keeper.indexes.erase(it);
  }
  GcDbDatabase* db = block.database();
  if (db != nullptr && std::find(keeper.watched.begin(), keeper.watched.end(), db) == keeper.watched.end()) {
    db->addReactor(&keeper);
    keeper.watched.push_back(db);
  }
  ++g_built;
  auto& slot = keeper.indexes[block.stub()];
  slot = std::make_unique<Spatial_Index>(block);
  return *slot;
}

std::uint64_t Indexes_Built() { return g_built; }

}  // namespace gcad_host
