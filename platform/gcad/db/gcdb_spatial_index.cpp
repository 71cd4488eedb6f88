#include "gcad/db/gcdb_spatial_index.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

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

}  // namespace

Spatial_Index::Spatial_Index(GcDbObjectId block) {
  auto* record = GcDbBlockTableRecord::cast(Object_Of(block));
  if (record == nullptr) return;
  for (const GcDbObjectId& id : record->Entities()) {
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
  cells_.assign(static_cast<std::size_t>(columns_) * rows_ + 1, {});  // the last cell holds the large ones
  std::vector<std::uint32_t> unplaced_sorted = unplaced_;
  std::size_t next_unplaced = 0;
  for (std::uint32_t n = 0; n < ids_.size(); ++n) {
    if (next_unplaced < unplaced_sorted.size() && unplaced_sorted[next_unplaced] == n) {
      ++next_unplaced;
      continue;
    }
    const Box& b = boxes_[n];
    const int c1 = std::clamp(static_cast<int>((b.x1 - bounds_.x1) / cell_w_), 0, columns_ - 1);
    const int c2 = std::clamp(static_cast<int>((b.x2 - bounds_.x1) / cell_w_), 0, columns_ - 1);
    const int r1 = std::clamp(static_cast<int>((b.y1 - bounds_.y1) / cell_h_), 0, rows_ - 1);
    const int r2 = std::clamp(static_cast<int>((b.y2 - bounds_.y1) / cell_h_), 0, rows_ - 1);
    if (static_cast<long long>(c2 - c1 + 1) * (r2 - r1 + 1) > kLargeCells) {
      cells_.back().push_back(n);
      continue;
    }
    for (int r = r1; r <= r2; ++r)
      for (int c = c1; c <= c2; ++c) cells_[static_cast<std::size_t>(r) * columns_ + c].push_back(n);
  }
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
// definition changed (references elsewhere draw it).
class Index_Keeper : public GcDbDatabaseReactor {
 public:
  std::map<GcDbStub*, std::unique_ptr<Spatial_Index>> indexes;
  std::vector<GcDbDatabase*> watched;

  void Changed(const GcDbObject* object) {
    const auto* entity = GcDbEntity::cast(object);
    if (entity == nullptr) {
      if (GcDbBlockTableRecord::cast(object) != nullptr) indexes.erase(object->objectId().stub());
      return;
    }
    auto* owner = GcDbBlockTableRecord::cast(Object_Of(entity->ownerId()));
    if (owner != nullptr && !owner->isLayout()) {
      Drop(entity->database());
      return;
    }
    indexes.erase(entity->ownerId().stub());
  }
  void Drop(const GcDbDatabase* db) {
    for (auto it = indexes.begin(); it != indexes.end();)
      it = it->first->database == db ? indexes.erase(it) : std::next(it);
  }
  void objectAppended(const GcDbDatabase*, const GcDbObject* object) override { Changed(object); }
  void objectModified(const GcDbDatabase*, const GcDbObject* object) override { Changed(object); }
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
  auto it = keeper.indexes.find(block.stub());
  if (it != keeper.indexes.end()) return *it->second;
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
