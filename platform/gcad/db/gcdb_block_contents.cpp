// Block contents under a transform: the path down nested blocks, extents kept per block, the cost of a drawing.
#include "gcad/db/gcdb_block_contents.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entity_geometry.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/gi/gcgi.h"
#include "win/transcript.h"

using gcad_host::Object_Of;
using gcdb_geometry::Plane_Axes;

namespace gcdb_block {

namespace {

// ---- blocks on the way down

// Deeper nesting than any drawing needs; a chain beyond it is cut there rather than run out of stack.
constexpr std::size_t kMaxNesting = 500;

// The blocks entered while one reference is measured or drawn, outermost first. A block met again on the way
// down (one that inserts itself, directly or through others) is not entered a second time.
struct Block_Path {
  std::vector<const GcDbBlockTableRecord*> blocks;
  std::uint64_t cuts = 0;  // blocks not entered so far: what was measured past one depends on the path
  bool Enter(const GcDbBlockTableRecord* btr) {
    if (std::find(blocks.begin(), blocks.end(), btr) != blocks.end()) {
      ++cuts;
      return false;
    }
    if (blocks.size() >= kMaxNesting) {
      ++cuts;
      Too_Deep(btr);
      return false;
    }
    blocks.push_back(btr);
    return true;
  }
  // Said once per block, where the nesting was cut.
  static void Too_Deep(const GcDbBlockTableRecord* btr) {
    static std::vector<GcDbStub*> said;
    GcDbStub* stub = btr->objectId().stub();
    if (std::find(said.begin(), said.end(), stub) != said.end()) return;
    said.push_back(stub);
    win::Transcript_Write(L"块\"" + btr->Name() + L"\"嵌套超过 " + std::to_wstring(kMaxNesting) +
                          L" 层，更深的内容略去。\n");
  }
};

// Measuring and drawing keep separate paths: a draw may measure on its way.
Block_Path& Measure_Path() {
  static thread_local Block_Path path;
  return path;
}
Block_Path& Draw_Path() {
  static thread_local Block_Path path;
  return path;
}

// Holds a block on a path for a scope; `entered` is false when the block may not be entered here.
class Entered {
 public:
  Entered(Block_Path& path, const GcDbBlockTableRecord* btr) : path_(path), entered(path.Enter(btr)) {}
  ~Entered() {
    if (entered) path_.blocks.pop_back();
  }
  Entered(const Entered&) = delete;
  Entered& operator=(const Entered&) = delete;

 private:
  Block_Path& path_;

 public:
  const bool entered;
};

// ---- extents of a block's contents under a transform

Gcad::ErrorStatus Extents_Under(const GcDbEntity* e, const GcGeMatrix3d& m, GcDbExtents& box);

void Clip_To(const GcDbBlockReference* ref, const GcGeMatrix3d& blockTransform, GcDbExtents& box) {
  std::vector<GcGePoint2d> boundary;
  bool enabled = false;
  if (box.isEmpty() || !ref->Spatial_Clip(boundary, enabled) || !enabled || boundary.empty()) return;
  GcDbExtents clip;
  if (boundary.size() == 2) {
    const GcGePoint2d a = boundary[0], b = boundary[1];
    boundary = {a, {b.x, a.y}, b, {a.x, b.y}};
  }
  for (const auto& p : boundary) clip.addPoint(blockTransform * GcGePoint3d(p.x, p.y, 0));
  const GcGePoint3d lo = box.minPoint(), hi = box.maxPoint();
  box.set({std::max(lo.x, clip.minPoint().x), std::max(lo.y, clip.minPoint().y), lo.z},
          {std::min(hi.x, clip.maxPoint().x), std::min(hi.y, clip.maxPoint().y), hi.z});
}

}  // namespace

void Block_Extents(const GcDbBlockTableRecord* btr, const GcGeMatrix3d& m, GcDbExtents& box) {
  const Entered here(Measure_Path(), btr);
  if (!here.entered) return;
  for (const auto& id : btr->Entities()) {
    auto* e = GcDbEntity::cast(Object_Of(id));
    if (e == nullptr) continue;
    if (auto* def = GcDbAttributeDefinition::cast(e); def && !def->isConstant()) continue;
    GcDbExtents x;
    if (Extents_Under(e, m, x) == Gcad::eOk) box.addExt(x);
  }
}

void Array_Steps(const GcDbMInsertBlock* mi, GcGeVector3d& column, GcGeVector3d& row) {
  GcGeVector3d x, y;
  Plane_Axes(mi->normal(), x, y);
  const double r = mi->rotation();
  column = (x * std::cos(r) + y * std::sin(r)) * mi->columnSpacing();
  row = (y * std::cos(r) - x * std::sin(r)) * mi->rowSpacing();
}

namespace {

// ---- block extents kept per block definition

// A block's extents under a transform depend on its linear part only; the translation moves the box. They
// are kept per block and linear part, for every reference to use, until the database reports a change to
// anything but a layout's own entities (a block's entity, a block, a style, a clip).
class Extents_Keeper : public GcDbDatabaseReactor {
 public:
  struct Kept {
    GcGeMatrix3d linear;
    GcDbExtents box;
  };
  static constexpr std::size_t kPerBlock = 8;  // linear parts kept per block; others are measured each time
  std::unordered_map<GcDbStub*, std::vector<Kept>> blocks;
  std::vector<GcDbDatabase*> watched;

  void Watch(GcDbDatabase* db) {
    if (db == nullptr || std::find(watched.begin(), watched.end(), db) != watched.end()) return;
    db->addReactor(this);
    watched.push_back(db);
  }
  void Drop(const GcDbDatabase* db) {
    for (auto it = blocks.begin(); it != blocks.end();)
      it = it->first->Database() == db ? blocks.erase(it) : std::next(it);
  }
  void Changed(const GcDbDatabase* db, const GcDbObject* object) {
    if (blocks.empty()) return;
    if (auto* e = GcDbEntity::cast(object)) {
      auto* owner = GcDbBlockTableRecord::cast(Object_Of(e->ownerId()));
      if (owner != nullptr && owner->isLayout()) return;
    }
    Drop(db);
  }
  void objectAppended(const GcDbDatabase* db, const GcDbObject* o) override { Changed(db, o); }
  void objectUnAppended(const GcDbDatabase* db, const GcDbObject* o) override { Changed(db, o); }
  void objectReAppended(const GcDbDatabase* db, const GcDbObject* o) override { Changed(db, o); }
  void objectOpenedForModify(const GcDbDatabase* db, const GcDbObject* o) override { Changed(db, o); }
  void objectModified(const GcDbDatabase* db, const GcDbObject* o) override { Changed(db, o); }
  void objectErased(const GcDbDatabase* db, const GcDbObject* o, bool) override { Changed(db, o); }
  void goodbye(const GcDbDatabase* db) override {
    Drop(db);
    watched.erase(std::remove(watched.begin(), watched.end(), db), watched.end());
  }
};

// Never destroyed: databases closed at exit still say goodbye to it.
Extents_Keeper& Keeper() {
  static auto* keeper = new Extents_Keeper;
  return *keeper;
}

bool Same_Linear(const GcGeMatrix3d& a, const GcGeMatrix3d& b) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (a.entry[i][j] != b.entry[i][j]) return false;
  return true;
}

}  // namespace

void Kept_Block_Extents(const GcDbBlockTableRecord* btr, const GcGeMatrix3d& m, GcDbExtents& box) {
  GcDbStub* stub = btr->objectId().stub();
  if (stub == nullptr || stub->Database() == nullptr || btr->isLayout()) return Block_Extents(btr, m, box);
  GcGeMatrix3d linear = m;
  const GcGeVector3d move(m.entry[0][3], m.entry[1][3], m.entry[2][3]);
  linear.entry[0][3] = linear.entry[1][3] = linear.entry[2][3] = 0;
  Extents_Keeper& keeper = Keeper();
  GcDbExtents inner;
  bool found = false;
  if (auto it = keeper.blocks.find(stub); it != keeper.blocks.end())
    for (const auto& kept : it->second)
      if (Same_Linear(kept.linear, linear)) {
        inner = kept.box;
        found = true;
        break;
      }
  if (!found) {
    keeper.Watch(stub->Database());
    const std::uint64_t cuts = Measure_Path().cuts;
    Block_Extents(btr, linear, inner);
    // What was measured past a block not entered holds only on this path.
    auto& kept = keeper.blocks[stub];
    if (Measure_Path().cuts == cuts && kept.size() < Extents_Keeper::kPerBlock) kept.push_back({linear, inner});
  }
  if (!inner.isEmpty()) inner.transformBy(GcGeMatrix3d::translation(move));
  box.addExt(inner);
}

void Reference_Extents(const GcDbBlockReference* ref, const GcGeMatrix3d& outer, GcDbExtents& box) {
  auto* btr = GcDbBlockTableRecord::cast(Object_Of(ref->blockTableRecord()));
  const GcGeMatrix3d m = outer * ref->blockTransform();
  GcDbExtents cell;
  if (btr != nullptr) Kept_Block_Extents(btr, m, cell);
  Clip_To(ref, m, cell);
  if (auto* mi = GcDbMInsertBlock::cast(ref); mi != nullptr && !cell.isEmpty()) {
    // Every cell is the first one moved along the grid, so the corner cells bound them all.
    GcGeVector3d column, row;
    Array_Steps(mi, column, row);
    const GcGeVector3d across = outer.apply(column * (std::max(mi->Columns(), 1) - 1.0));
    const GcGeVector3d up = outer.apply(row * (std::max(mi->Rows(), 1) - 1.0));
    GcDbExtents all = cell;
    for (const GcGeVector3d& move : {across, up, across + up}) {
      GcDbExtents moved = cell;
      moved.transformBy(GcGeMatrix3d::translation(move));
      all.addExt(moved);
    }
    cell = all;
  }
  box.addExt(cell);
  for (const auto& id : ref->Sub_Entities()) {
    auto* a = GcDbAttribute::cast(Object_Of(id));
    GcDbExtents x;
    if (a != nullptr && !id.isErased() && !a->isInvisible() && Extents_Under(a, outer, x) == Gcad::eOk) box.addExt(x);
  }
}

namespace {

Gcad::ErrorStatus Extents_Under(const GcDbEntity* e, const GcGeMatrix3d& m, GcDbExtents& box) {
  box = GcDbExtents();
  if (auto* ref = GcDbBlockReference::cast(e)) {
    Reference_Extents(ref, m, box);
    return box.isEmpty() ? Gcad::eInvalidExtents : Gcad::eOk;
  }
  if (m.isIdentity()) return e->getGeomExtents(box);
  GcDbEntity* copy = nullptr;
  if (e->getTransformedCopy(m, copy) == Gcad::eOk && copy != nullptr) {
    const Gcad::ErrorStatus es = copy->getGeomExtents(box);
    delete copy;
    return es;
  }
  const Gcad::ErrorStatus es = e->getGeomExtents(box);
  box.transformBy(m);
  return es;
}

}  // namespace

void Draw_Block(const GcDbBlockTableRecord* btr, GcGiWorldDraw* wd) {
  const Entered here(Draw_Path(), btr);
  if (!here.entered) return;
  for (const auto& id : btr->Entities()) {
    auto* e = GcDbEntity::cast(Object_Of(id));
    if (e == nullptr || e->visibility() == GcDb::kInvisible) continue;
    if (auto* def = GcDbAttributeDefinition::cast(e); def && !def->isConstant()) continue;
    e->worldDraw(wd);
    if (wd->regenAbort()) return;
  }
}

std::uint64_t Block_Visits(const GcDbBlockTableRecord* btr, std::uint64_t bound,
                           std::unordered_map<const GcDbBlockTableRecord*, std::uint64_t>& known, std::size_t depth) {
  if (auto it = known.find(btr); it != known.end()) return it->second;
  if (depth >= kMaxNesting) return 0;
  known[btr] = 0;
  std::uint64_t n = 0;
  for (const auto& id : btr->Entities()) {
    if (n > bound) break;
    auto* e = GcDbEntity::cast(Object_Of(id));
    if (e == nullptr || e->visibility() == GcDb::kInvisible) continue;
    if (auto* def = GcDbAttributeDefinition::cast(e); def && !def->isConstant()) continue;
    n = Add_Capped(n, 1);
    auto* ref = GcDbBlockReference::cast(e);
    if (ref == nullptr) continue;
    auto* inner = GcDbBlockTableRecord::cast(Object_Of(ref->blockTableRecord()));
    if (inner == nullptr) continue;
    const std::uint64_t each = Block_Visits(inner, bound, known, depth + 1);
    if (auto* mi = GcDbMInsertBlock::cast(ref)) {
      const std::uint64_t cells = Times_Capped(static_cast<std::uint64_t>(std::max(mi->Columns(), 1)),
                                               static_cast<std::uint64_t>(std::max(mi->Rows(), 1)));
      n = Add_Capped(n, Times_Capped(cells, Add_Capped(each, 1)));
    } else {
      n = Add_Capped(n, each);
    }
  }
  if (n > bound) n = Add_Capped(bound, 1);
  known[btr] = n;
  return n;
}

namespace {

bool& Cost_Claimed_Flag() {
  static thread_local bool claimed = false;
  return claimed;
}

}  // namespace

Cost_Claimed::Cost_Claimed() : outer_(Cost_Claimed_Flag()) { Cost_Claimed_Flag() = true; }
Cost_Claimed::~Cost_Claimed() { Cost_Claimed_Flag() = outer_; }

bool Costs_Past_Bound(const GcDbBlockTableRecord* btr, GcGiWorldDraw* wd) {
  if (Cost_Claimed_Flag()) return false;
  const std::uint64_t left = wd->Visits_Left();
  if (left == UINT64_MAX) return false;
  std::unordered_map<const GcDbBlockTableRecord*, std::uint64_t> known;
  return wd->Expect_Visits(Block_Visits(btr, left, known, 0));
}

}  // namespace gcdb_block
