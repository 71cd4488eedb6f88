#include "gcad/db/gcdb_spatial_index.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <unordered_map>
#include <unordered_set>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_entity.h"
#include "gcad/db/gcdb_heap.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/db/gcdb_text_metrics.h"

namespace gcad_host {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPages = false;  // the sanitizer watches heap memory only
#else
constexpr bool kPages = true;
#endif
constexpr std::size_t kPagesFrom = 1 << 20;  // smaller arrays come from the general heap

std::size_t Page_Span(std::size_t bytes) {
  return (bytes + gcdb_heap::kPage - 1) / gcdb_heap::kPage * gcdb_heap::kPage;
}

}  // namespace

void* Take_Pages(std::size_t bytes) {
  if (!kPages || bytes < kPagesFrom) return ::operator new(bytes);
  void* memory = gcdb_heap::Map_Pages(Page_Span(bytes));
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

void Give_Pages(void* memory, std::size_t bytes) noexcept {
  if (memory == nullptr) return;
  if (!kPages || bytes < kPagesFrom) return ::operator delete(memory);
  gcdb_heap::Unmap_Pages(memory, Page_Span(bytes));
}

namespace {

// An entity this many cells wide is kept in one list of large ones rather than in every cell it covers.
constexpr long long kLargeCells = 4096;

using gcad_host::Object_Of;

bool Finite(double v) { return std::isfinite(v); }

// A space draws only itself; a block definition is drawn by every reference to it.
bool Is_Space(const GcDbBlockTableRecord* record) {
  if (record->isLayout()) return true;
  GcDbDatabase* db = record->database();
  return db != nullptr && (record->objectId() == db->modelSpaceId() || record->objectId() == db->paperSpaceId());
}

bool Own_Viewport(const GcDbObject* object) {
  const auto* vp = GcDbViewport::cast(object);
  return vp != nullptr && vp->number() == 1;
}

// What the build makes of an object by its class. A drawing holds a few classes: each is asked for its
// parents once, not each of a million entities twice.
class Kinds {
 public:
  enum class Kind : std::uint8_t { Other, Viewport, Entity };
  Kind Of(const GcRxClass* cls) {
    if (cls == last_ && cls != nullptr) return last_kind_;  // entities of a class come in runs
    Kind kind = Kind::Other;
    bool found = false;
    for (const auto& [known, k] : known_)
      if (known == cls) {
        kind = k;
        found = true;
        break;
      }
    if (!found) {
      if (cls != nullptr && cls->isDerivedFrom(GcDbEntity::desc()))
        kind = cls->isDerivedFrom(GcDbViewport::desc()) ? Kind::Viewport : Kind::Entity;
      if (known_.size() < 32) known_.emplace_back(cls, kind);
    }
    last_ = cls;
    last_kind_ = kind;
    return kind;
  }

 private:
  std::vector<std::pair<const GcRxClass*, Kind>> known_;
  const GcRxClass* last_ = nullptr;
  Kind last_kind_ = Kind::Other;
};

// The cell of an offset from the grid's edge; the build and every query place by these steps (the build
// two at a time, in Build_Grid), so an entity is filed in every cell a query that meets its box looks at.
// Past either edge (or not a number) it is the edge cell.
int Cell(double offset, double per, int count) {
  return static_cast<int>(std::min(std::max(0.0, offset * per), count - 1.0));  // max takes 0 for not a number
}

}  // namespace

Spatial_Index::Spatial_Index(GcDbObjectId block) : block_(block) {
  auto* record = GcDbBlockTableRecord::cast(Object_Of(block));
  if (record == nullptr) return;
  // The record's own list, walked once: erased and unloaded ones are passed over as they come.
  const GcDbObjectIdArray& entities = record->Entity_List();
  list_ = &entities;
  list_generation_ = record->List_Generation();
  // Written through a pointer, the boxes and the extents summed in locals: through the members the build
  // would store and load them again for every entity.
  boxes_.resize(entities.size());
  Float_Box* boxes = boxes_.data();
  GcDbExtents measured;
  Kinds kinds;
  gcdb_text::Style_Font_Memo fonts;  // no style changes while the texts are measured
  GcDbDatabase* db = record->database();
  const std::uint64_t changes = db != nullptr ? db->Change_Count() : 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  for (const GcDbObjectId& id : entities) {
    const GcDbStub* stub = id.stub();
    GcDbObject* object = stub != nullptr && !stub->Erased() ? stub->object : nullptr;
    const Kinds::Kind kind = object != nullptr ? kinds.Of(object->isA()) : Kinds::Kind::Other;
    if (kind == Kinds::Kind::Other) {
      Own_Ids();
      continue;
    }
    const auto* entity = static_cast<const GcDbEntity*>(object);
    // Every entity's extents as updateExt adds them up, in the same order: the drawing's extents come from
    // here while the index is current, not from a second walk that measures every text again.
    GcDbExtents e;
    const bool is_measured = entity->getGeomExtents(e) == Gcad::eOk;
    if (is_measured) measured.addExt(e);
    // A layout's own viewport is its view, not part of the sheet: it does not draw, nor is it indexed.
    if (kind == Kinds::Kind::Viewport && static_cast<const GcDbViewport*>(object)->number() == 1) {
      Own_Ids();
      continue;
    }
    const auto n = static_cast<std::uint32_t>(count_++);
    if (list_ == nullptr) ids_.push_back(id);
    Box b;
    if (!is_measured || !Box_From(e, b)) {
      unplaced_.push_back(n);
      boxes[n] = {};
      continue;
    }
    boxes[n] = Outward(b);
    if (!has_bounds_) {
      x1 = b.x1, y1 = b.y1, x2 = b.x2, y2 = b.y2;
      has_bounds_ = true;
    }
    x1 = std::min(x1, b.x1), y1 = std::min(y1, b.y1), x2 = std::max(x2, b.x2), y2 = std::max(y2, b.y2);
  }
  boxes_.resize(count_);
  measured_ = measured;
  bounds_ = {x1, y1, x2, y2};
  Build_Grid();
  has_measured_ = db != nullptr && db->Change_Count() == changes;
  measured_at_ = changes;
}

Spatial_Index::Spatial_Index(std::vector<GcDbObjectId> ids, std::vector<Box> boxes, std::vector<std::uint32_t> unplaced)
    : ids_(ids.begin(), ids.end()), count_(ids.size()), exact_(std::move(boxes)), unplaced_(std::move(unplaced)) {
  exact_.resize(count_);
  boxes_.reserve(exact_.size());
  for (const Box& b : exact_) boxes_.push_back(Outward(b));
  std::size_t next_unplaced = 0;
  for (std::uint32_t n = 0; n < count_; ++n) {
    if (next_unplaced < unplaced_.size() && unplaced_[next_unplaced] == n) {
      ++next_unplaced;
      continue;
    }
    const Box& b = exact_[n];
    if (!has_bounds_) bounds_ = b;
    bounds_ = {std::min(bounds_.x1, b.x1), std::min(bounds_.y1, b.y1), std::max(bounds_.x2, b.x2),
               std::max(bounds_.y2, b.y2)};
    has_bounds_ = true;
  }
  Build_Grid();
}

Spatial_Index::Span Spatial_Index::Span_Of(const Box& box) const {
  return {Cell(box.x1 - bounds_.x1, per_x_, columns_), Cell(box.y1 - bounds_.y1, per_y_, rows_),
          Cell(box.x2 - bounds_.x1, per_x_, columns_), Cell(box.y2 - bounds_.y1, per_y_, rows_)};
}

namespace {

// Floats as integers in their order, both zeros being one: a step of the integer is a step to the next float.
// Rounding a million boxes each build, this costs no branch that a coin toss decides.
std::int32_t Order_Of(float f) {
  const auto bits = std::bit_cast<std::int32_t>(f);
  const std::int32_t sign = bits >> 31;
  return ((bits & 0x7FFFFFFF) ^ sign) - sign;
}
float Float_Of(std::int32_t order) {
  const std::int32_t sign = order >> 31;
  const auto size = static_cast<std::uint32_t>((order ^ sign) - sign);
  return std::bit_cast<float>(size | (static_cast<std::uint32_t>(sign) & 0x80000000u));
}
// The next float below f, and above it (f no NaN, nor the infinity on the side stepped away from).
float Step_Down(float f) { return Float_Of(Order_Of(f) - 1); }
float Step_Up(float f) { return Float_Of(Order_Of(f) + 1); }

}  // namespace

inline Spatial_Index::Float_Box Spatial_Index::Outward(const Box& box) {
  constexpr float kMax = std::numeric_limits<float>::max();
  constexpr float kInf = std::numeric_limits<float>::infinity();
#if defined(__SSE2__)
  // A build rounds a million boxes: the four sides at once, the same steps as below.
  const __m128d low = _mm_loadu_pd(&box.x1), high = _mm_loadu_pd(&box.x2);
  const __m128d size_mask = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  const __m128d most = _mm_set1_pd(kMax);
  if ((_mm_movemask_pd(_mm_cmple_pd(_mm_and_pd(low, size_mask), most)) &
       _mm_movemask_pd(_mm_cmple_pd(_mm_and_pd(high, size_mask), most))) == 3) {
    const __m128 nearest = _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high));
    // Lanes that fell inside the exact box, as -1: the low sides then step down, the high sides up.
    const __m128i low_in = _mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtps_pd(nearest), low));
    const __m128i high_in = _mm_castpd_si128(_mm_cmplt_pd(_mm_cvtps_pd(_mm_movehl_ps(nearest, nearest)), high));
    const __m128i in = _mm_unpacklo_epi64(_mm_shuffle_epi32(low_in, _MM_SHUFFLE(3, 3, 2, 0)),
                                          _mm_shuffle_epi32(high_in, _MM_SHUFFLE(3, 3, 2, 0)));
    const __m128i upward = _mm_set_epi32(-1, -1, 0, 0);
    const __m128i step = _mm_sub_epi32(_mm_xor_si128(in, upward), upward);
    // Order_Of, the step, and Float_Of, lane by lane.
    const __m128i bits = _mm_castps_si128(nearest);
    __m128i sign = _mm_srai_epi32(bits, 31);
    const __m128i order =
        _mm_add_epi32(_mm_sub_epi32(_mm_xor_si128(_mm_and_si128(bits, _mm_set1_epi32(0x7FFFFFFF)), sign), sign), step);
    sign = _mm_srai_epi32(order, 31);
    const __m128i out = _mm_or_si128(_mm_sub_epi32(_mm_xor_si128(order, sign), sign),
                                     _mm_and_si128(sign, _mm_set1_epi32(static_cast<int>(0x80000000u))));
    Float_Box f;
    _mm_storeu_ps(&f.x1, _mm_castsi128_ps(out));
    return f;
  }
#endif
  // The nearest float, one step out where it fell inside. Past the floats (or not a number) the box reaches
  // as far as the floats go outwards, and inwards no further than the largest float.
  auto down = [&](double v) {
    if (!(std::abs(v) <= kMax)) return v > 0 ? kMax : -kInf;
    const auto f = static_cast<float>(v);
    return Float_Of(Order_Of(f) - (static_cast<double>(f) > v));
  };
  auto up = [&](double v) {
    if (!(std::abs(v) <= kMax)) return v < 0 ? -kMax : kInf;
    const auto f = static_cast<float>(v);
    return Float_Of(Order_Of(f) + (static_cast<double>(f) < v));
  };
  return {down(box.x1), down(box.y1), up(box.x2), up(box.y2)};
}

Box Spatial_Index::Exact_Box(std::uint32_t n) const {
  if (!exact_.empty()) return exact_[n];
  Box b;
  if (const auto* entity = GcDbEntity::cast(Object_Of(Id(n))); entity != nullptr && Box_Of(entity, b)) return b;
  const Float_Box& f = boxes_[n];
  return {f.x1, f.y1, f.x2, f.y2};
}

namespace {

// A float's step inwards from each side of an outward box: inside the exact box whatever it was.
Box Inward(float x1, float y1, float x2, float y2) { return {Step_Up(x1), Step_Up(y1), Step_Down(x2), Step_Down(y2)}; }

}  // namespace

bool Spatial_Index::Meets(std::uint32_t n, const Box& box) const {
  const Float_Box& f = boxes_[n];
  if (!Box{f.x1, f.y1, f.x2, f.y2}.Overlaps(box)) return false;
  if (Inward(f.x1, f.y1, f.x2, f.y2).Overlaps(box)) return true;
  return Exact_Box(n).Overlaps(box);
}

void Spatial_Index::Build_Grid() {
  if (!has_bounds_) return;
  // About four entities per cell, at most 2048 cells a side.
  const double placed = static_cast<double>(count_ - unplaced_.size());
  const int side = static_cast<int>(std::clamp(std::sqrt(placed / 4.0), 1.0, 2048.0));
  const double w = std::max(bounds_.x2 - bounds_.x1, 1e-9);
  const double h = std::max(bounds_.y2 - bounds_.y1, 1e-9);
  const double aspect = w / h;
  columns_ = std::clamp(static_cast<int>(side * std::sqrt(aspect)), 1, 2048);
  rows_ = std::clamp(static_cast<int>(side / std::sqrt(aspect)), 1, 2048);
  per_x_ = columns_ / w;
  per_y_ = rows_ / h;
  const std::size_t cells = static_cast<std::size_t>(columns_) * rows_;
  // Each cell's entities counted, the counts summed into where each cell ends, then the entities filed from
  // the last back, so a cell's list comes out in drawing order within one array.
#if defined(__SSE2__)
  // Span_Of's steps on both corners at once.
  const __m128d origin = _mm_set_pd(bounds_.y1, bounds_.x1), per = _mm_set_pd(per_y_, per_x_);
  const __m128d last = _mm_set_pd(rows_ - 1.0, columns_ - 1.0);
  auto span_of = [&](const Float_Box& b) {
    const __m128 corners = _mm_loadu_ps(&b.x1);
    auto cell = [&](__m128d at) {
      return _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(_mm_mul_pd(_mm_sub_pd(at, origin), per), _mm_setzero_pd()), last));
    };
    Span s;
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(&s),
        _mm_unpacklo_epi64(cell(_mm_cvtps_pd(corners)), cell(_mm_cvtps_pd(_mm_movehl_ps(corners, corners)))));
    return s;
  };
  static_assert(sizeof(Span) == 4 * sizeof(int));
#else
  auto span_of = [&](const Float_Box& b) { return Span_Of(b); };
#endif
  // The arrays through plain pointers: a count written through the vector would have the compiler read the
  // grid's size and the vector again after every cell.
  const std::size_t count = count_, columns = static_cast<std::size_t>(columns_);
  first_.assign(cells + 1, 0);
  std::uint32_t* first = first_.data();
  const Float_Box* box = boxes_.data();
  large_.clear();
  std::size_t next_unplaced = 0;
  for (std::uint32_t n = 0; n < count; ++n) {
    if (next_unplaced < unplaced_.size() && unplaced_[next_unplaced] == n) {
      ++next_unplaced;
      continue;
    }
    const Span s = span_of(box[n]);
    if (s.c1 == s.c2 && s.r1 == s.r2) {
      ++first[s.r1 * columns + s.c1];  // most entities lie in one cell
    } else if (s.Cells() > kLargeCells) {
      large_.push_back(n);
    } else {
      for (std::size_t r = s.r1; r <= static_cast<std::size_t>(s.r2); ++r)
        for (std::size_t c = s.c1; c <= static_cast<std::size_t>(s.c2); ++c) ++first[r * columns + c];
    }
  }
  std::uint64_t total = 0;
  for (std::size_t cell = 0; cell < cells; ++cell) first[cell] = static_cast<std::uint32_t>(total += first[cell]);
  if (total >= kNone) throw std::bad_alloc();  // past what the grid numbers: more than any memory holds
  first[cells] = static_cast<std::uint32_t>(total);
  filed_.resize(total);  // every place is filled below
  std::uint32_t* filed = filed_.data();
  std::size_t unplaced_left = unplaced_.size();
  for (auto n = static_cast<std::uint32_t>(count); n-- > 0;) {
    if (unplaced_left > 0 && unplaced_[unplaced_left - 1] == n) {
      --unplaced_left;
      continue;
    }
    const Span s = span_of(box[n]);
    if (s.c1 == s.c2 && s.r1 == s.r2) {
      filed[--first[s.r1 * columns + s.c1]] = n;
    } else if (s.Cells() <= kLargeCells) {
      for (std::size_t r = s.r1; r <= static_cast<std::size_t>(s.r2); ++r)
        for (std::size_t c = s.c1; c <= static_cast<std::size_t>(s.c2); ++c) filed[--first[r * columns + c]] = n;
    }
  }
}

inline bool Spatial_Index::Box_From(const GcDbExtents& e, Box& b) {
  b = {e.minPoint().x, e.minPoint().y, e.maxPoint().x, e.maxPoint().y};
  return Finite(b.x1) && Finite(b.y1) && Finite(b.x2) && Finite(b.y2) && b.x1 <= b.x2 && b.y1 <= b.y2;
}

inline bool Spatial_Index::Box_Of(const GcDbEntity* entity, Box& b) {
  GcDbExtents e;
  return entity->getGeomExtents(e) == Gcad::eOk && Box_From(e, b);
}

bool Spatial_Index::Measured_Extents(GcDbExtents& extents) const {
  if (!has_measured_) return false;
  auto* record = GcDbBlockTableRecord::cast(Object_Of(block_));
  GcDbDatabase* db = record != nullptr ? record->database() : nullptr;
  if (db == nullptr || db->Change_Count() != measured_at_ || record->List_Generation() != list_generation_)
    return false;
  extents = measured_;
  return true;
}

void Spatial_Index::File(std::uint32_t n, const Box& b) {
  const Span s = Span_Of(Outward(b));
  if (s.Cells() > kLargeCells) {
    large_.push_back(n);
    return;
  }
  if (later_head_.empty()) later_head_.assign(first_.size() - 1, kNone);
  for (int r = s.r1; r <= s.r2; ++r)
    for (int c = s.c1; c <= s.c2; ++c) {
      std::uint32_t& head = later_head_[static_cast<std::size_t>(r) * columns_ + c];
      later_.push_back({n, head});
      head = static_cast<std::uint32_t>(later_.size() - 1);
    }
}

void Spatial_Index::Unfile(std::uint32_t n, const Float_Box& b) {
  const Span s = Span_Of(b);
  if (s.Cells() > kLargeCells) {
    std::erase(large_, n);
    return;
  }
  for (int r = s.r1; r <= s.r2; ++r)
    for (int c = s.c1; c <= s.c2; ++c) {
      const std::size_t cell = static_cast<std::size_t>(r) * columns_ + c;
      for (std::size_t k = first_[cell]; k < first_[cell + 1]; ++k)
        if (filed_[k] == n) filed_[k] = kNone;
      if (later_head_.empty()) continue;
      for (std::uint32_t* at = &later_head_[cell]; *at != kNone;) {
        if (later_[*at].n == n)
          *at = later_[*at].next;
        else
          at = &later_[*at].next;
      }
    }
}

void Spatial_Index::Own_Ids() {
  if (list_ == nullptr) return;
  ids_.reserve(list_->size());
  ids_.assign(list_->begin(), list_->begin() + static_cast<std::ptrdiff_t>(count_));
  list_ = nullptr;
}

bool Spatial_Index::Place_Last(GcDbObjectId id) {
  auto* entity = GcDbEntity::cast(Object_Of(id));
  if (entity == nullptr || id.isErased()) return false;
  if (Own_Viewport(entity)) {
    Own_Ids();
    return true;
  }
  const auto n = static_cast<std::uint32_t>(count_);
  Box b;
  if (Box_Of(entity, b)) {
    // Past the bounds a query would not look for it: the grid is built again around it.
    if (!has_bounds_ || b.x1 < bounds_.x1 || b.y1 < bounds_.y1 || b.x2 > bounds_.x2 || b.y2 > bounds_.y2) return false;
    File(n, b);
  } else {
    unplaced_.push_back(n);
  }
  if (list_ == nullptr) ids_.push_back(id);
  ++count_;
  boxes_.push_back(Outward(b));
  gone_.push_back(0);
  return true;
}

std::vector<std::uint32_t> Spatial_Index::Numbers_Of(const std::vector<GcDbObjectId>& wanted) const {
  std::vector<std::uint32_t> out(wanted.size(), kNone);
  std::unordered_map<const GcDbStub*, std::vector<std::size_t>> where;
  for (std::size_t k = 0; k < wanted.size(); ++k) where[wanted[k].stub()].push_back(k);
  // From the last back: what changes after a build is mostly what was appended last (a batch's markers).
  for (auto n = static_cast<std::uint32_t>(count_); n-- > 0 && !where.empty();) {
    const auto it = where.find(Id(n).stub());
    if (it == where.end()) continue;
    for (const std::size_t k : it->second) out[k] = n;
    where.erase(it);
  }
  return out;
}

bool Spatial_Index::Catch_Up() {
  auto* record = GcDbBlockTableRecord::cast(Object_Of(block_));
  // Numbered by the record's list, which has changed other than at its end.
  if (list_ != nullptr && (record == nullptr || record->List_Generation() != list_generation_)) return false;
  if (!record_changed_ && modified_.empty() && erased_.empty()) return true;
  derived_.reset();  // what a layer above derived no longer holds every entity
  gone_.resize(count_, 0);
  if (!modified_.empty() || !erased_.empty()) {
    std::vector<GcDbObjectId> modified, erased;
    modified.swap(modified_);
    erased.swap(erased_);
    // Takes entity n out of the cells (or the list without extents) it is filed in.
    auto unfile = [&](std::uint32_t n) {
      const auto unplaced = std::find(unplaced_.begin(), unplaced_.end(), n);
      if (unplaced != unplaced_.end())
        unplaced_.erase(unplaced);
      else
        Unfile(n, boxes_[n]);
    };
    const std::vector<std::uint32_t> erased_at = Numbers_Of(erased);
    for (std::size_t k = 0; k < erased.size(); ++k) {
      const std::uint32_t n = erased_at[k];
      if (n == kNone) return false;
      if (gone_[n] != 0 || !erased[k].isErased()) continue;  // already out, or brought back since
      unfile(n);
      gone_[n] = 1;
    }
    const std::vector<std::uint32_t> modified_at = Numbers_Of(modified);
    for (std::size_t k = 0; k < modified.size(); ++k) {
      auto* entity = GcDbEntity::cast(Object_Of(modified[k]));
      const std::uint32_t n = modified_at[k];
      if (entity == nullptr || n == kNone) return false;
      if (gone_[n] != 0) continue;
      unfile(n);
      Box b;
      if (Box_Of(entity, b)) {
        if (!has_bounds_ || b.x1 < bounds_.x1 || b.y1 < bounds_.y1 || b.x2 > bounds_.x2 || b.y2 > bounds_.y2)
          return false;
        File(n, b);
      } else {
        unplaced_.push_back(n);
      }
      boxes_[n] = Outward(b);
    }
  }
  if (!record_changed_) return true;
  record_changed_ = false;
  if (record == nullptr) return false;
  std::vector<GcDbObjectId> added;
  if (list_ != nullptr) {
    // The list only grew: what follows the entities indexed was appended since.
    const GcDbObjectIdArray& list = *list_;
    for (std::size_t k = count_; k < list.size(); ++k) {
      const GcDbObjectId& id = list[k];
      if (Object_Of(id) == nullptr || id.isErased())
        Own_Ids();  // passed over, as below
      else
        added.push_back(id);
    }
  } else {
    std::size_t at = 0;
    for (const GcDbObjectId& id : record->Entity_List()) {
      // The one indexed next, as it mostly is: only those that are not are looked at.
      if (at < count_ && id == ids_[at]) {
        ++at;
        continue;
      }
      if (Object_Of(id) == nullptr || id.isErased() || Own_Viewport(Object_Of(id))) continue;
      while (at < count_ && gone_[at] != 0) ++at;
      if (at < count_) {
        if (!(id == ids_[at])) return false;
        ++at;
      } else {
        added.push_back(id);
      }
    }
    while (at < count_ && gone_[at] != 0) ++at;
    if (at != count_) return false;
  }
  for (const GcDbObjectId& id : added)
    if (!Place_Last(id)) return false;
  return true;
}

template <typename Take>
void Spatial_Index::Visit_Cells(const Span& span, Take take) const {
  // Of the cells an entity covers, the span's first is the one at the larger of its first column and the
  // span's, and the larger of its first row and the span's.
  auto first_met = [&](std::uint32_t n, int c, int r) {
    const Float_Box& b = boxes_[n];
    return (c == span.c1 || c == Cell(b.x1 - bounds_.x1, per_x_, columns_)) &&
           (r == span.r1 || r == Cell(b.y1 - bounds_.y1, per_y_, rows_));
  };
  for (int r = span.r1; r <= span.r2; ++r)
    for (int c = span.c1; c <= span.c2; ++c) {
      const std::size_t cell = static_cast<std::size_t>(r) * columns_ + c;
      for (std::uint32_t k = first_[cell]; k < first_[cell + 1]; ++k)
        if (const std::uint32_t n = filed_[k]; n != kNone && first_met(n, c, r)) take(n);
      if (later_head_.empty()) continue;
      for (std::uint32_t at = later_head_[cell]; at != kNone; at = later_[at].next)
        if (first_met(later_[at].n, c, r)) take(later_[at].n);
    }
  for (const std::uint32_t n : large_) take(n);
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

bool Spatial_Index::Meets_Segment(std::uint32_t n, double ax, double ay, double bx, double by) const {
  const Float_Box& f = boxes_[n];
  if (!Segment_Meets_Box(ax, ay, bx, by, {f.x1, f.y1, f.x2, f.y2})) return false;
  if (const Box in = Inward(f.x1, f.y1, f.x2, f.y2);
      in.x1 <= in.x2 && in.y1 <= in.y2 && Segment_Meets_Box(ax, ay, bx, by, in))
    return true;
  return Segment_Meets_Box(ax, ay, bx, by, Exact_Box(n));
}

std::size_t Spatial_Index::Filed_In(const Span& span) const {
  std::size_t filed = large_.size();
  if (first_.empty()) return filed;
  for (int r = span.r1; r <= span.r2; ++r) {
    const std::size_t row = static_cast<std::size_t>(r) * columns_;
    filed += first_[row + span.c2 + 1] - first_[row + span.c1];
  }
  return filed;
}

std::vector<std::uint32_t> Spatial_Index::Numbers_Along(const Points& points, bool with_unplaced) const {
  if (points.size() < 2) {
    const double x = points.empty() ? 0 : points[0].first, y = points.empty() ? 0 : points[0].second;
    return Numbers_In(Box{x, y, x, y}, with_unplaced);
  }
  std::vector<std::uint32_t> hits;
  if (with_unplaced) hits = unplaced_;
  if (has_bounds_) {
    // The segments that reach the grid, with the boxes the entities' are held against.
    struct Segment {
      double ax, ay, bx, by;
      Box box;
    };
    std::vector<Segment> segments;
    segments.reserve(points.size() - 1);
    Box all{};
    // What walking each segment's cells would visit (as filed by the build; a guide, not a count).
    std::size_t walked = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
      const auto [ax, ay] = points[i - 1];
      const auto [bx, by] = points[i];
      const Box span{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
      if (!span.Overlaps(bounds_)) continue;
      all = segments.empty() ? span
                             : Box{std::min(all.x1, span.x1), std::min(all.y1, span.y1), std::max(all.x2, span.x2),
                                   std::max(all.y2, span.y2)};
      segments.push_back({ax, ay, bx, by, span});
      walked += Filed_In(Span_Of(span));
    }
    // A box apart from the segment's box is apart from the segment: most of a cell's are, and the clipping is
    // not needed to tell.
    const auto apart = [](const Float_Box& f, const Box& b) {
      return f.x1 > b.x2 || f.x2 < b.x1 || f.y1 > b.y2 || f.y2 < b.y1;
    };
    // A fence folded over a small area (the empty-frame check's, up to 181 segments across one frame) whose
    // cells hold few entities under the fence's box: the cells are walked once, and those few try each segment.
    std::vector<std::uint32_t> under;
    bool gathered = false;
    if (segments.size() > 1 && Filed_In(Span_Of(all)) * 8 <= walked) {
      Visit_Cells(Span_Of(all), [&](std::uint32_t n) {
        if (!apart(boxes_[n], all)) under.push_back(n);
      });
      gathered = under.size() * segments.size() <= walked;
    }
    if (gathered) {
      for (const std::uint32_t n : under)
        for (const Segment& s : segments)
          if (!apart(boxes_[n], s.box) && Meets_Segment(n, s.ax, s.ay, s.bx, s.by)) {
            hits.push_back(n);
            break;
          }
    } else {
      // One met is not tried again by the segments after (a frame round a fence meets every one of them): the
      // last met are kept by their number's low bits.
      std::uint32_t met[64];
      std::fill(std::begin(met), std::end(met), kNone);
      for (const Segment& s : segments)
        Visit_Cells(Span_Of(s.box), [&](std::uint32_t n) {
          if (met[n % 64] == n || apart(boxes_[n], s.box)) return;
          if (Meets_Segment(n, s.ax, s.ay, s.bx, s.by)) {
            hits.push_back(n);
            met[n % 64] = n;
          }
        });
    }
  }
  // One met by several segments is taken once.
  std::sort(hits.begin(), hits.end());
  hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
  return hits;
}

namespace {

// Sorts the numbers as std::sort does. A query's hits come cell by cell, each cell's in order, and mostly lie
// close together in drawing order: marked in a bitmap over their range and read back in order, a sheet's
// thousands cost a few instructions each instead of a sort's hundred. A range too wide for its count, or a
// number met twice (which the bitmap would keep once), is sorted.
void Ascending(std::vector<std::uint32_t>& numbers) {
  if (numbers.size() < 32) {
    std::sort(numbers.begin(), numbers.end());
    return;
  }
  const auto [low_at, high_at] = std::minmax_element(numbers.begin(), numbers.end());
  const std::uint32_t low = *low_at;
  const std::size_t words = (*high_at - low) / 64 + 1;
  if (words > 2 * numbers.size()) {
    std::sort(numbers.begin(), numbers.end());
    return;
  }
  std::vector<std::uint64_t> bits(words);
  for (const std::uint32_t n : numbers) {
    std::uint64_t& word = bits[(n - low) / 64];
    const std::uint64_t bit = std::uint64_t{1} << ((n - low) % 64);
    if ((word & bit) != 0) {
      std::sort(numbers.begin(), numbers.end());
      return;
    }
    word |= bit;
  }
  std::size_t k = 0;
  for (std::size_t w = 0; w < words; ++w)
    for (std::uint64_t word = bits[w]; word != 0; word &= word - 1)
      numbers[k++] = low + static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(word)));
}

}  // namespace

std::vector<std::uint32_t> Spatial_Index::Numbers_In(const Box& box, bool with_unplaced) const {
  std::vector<std::uint32_t> hits;
  if (with_unplaced) hits = unplaced_;
  if (has_bounds_ && box.Overlaps(bounds_))
    Visit_Cells(Span_Of(box), [&](std::uint32_t n) {
      // Rounded outwards and still inside the box (as most of a sheet's are): the exact box meets it too.
      const Float_Box& f = boxes_[n];
      if ((f.x1 >= box.x1 && f.y1 >= box.y1 && f.x2 <= box.x2 && f.y2 <= box.y2) || Meets(n, box)) hits.push_back(n);
    });
  Ascending(hits);
  return hits;
}

std::vector<GcDbObjectId> Spatial_Index::Ids_Of(const std::vector<std::uint32_t>& numbers) const {
  std::vector<GcDbObjectId> out;
  out.reserve(numbers.size());
  for (const std::uint32_t n : numbers) out.push_back(Id(n));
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
        if (Is_Space(record))
          it->second->Note_Record_Changed();
        else
          indexes.erase(it);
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
    if (!erased)
      it->second->Note_Modified(object->objectId());
    else if (object->isErased())
      it->second->Note_Erased(object->objectId());
    else
      indexes.erase(it);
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
      it = it->first->Database() == db ? indexes.erase(it) : std::next(it);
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
