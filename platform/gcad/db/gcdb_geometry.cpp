// Geometry of the entity kinds: extents, transforms, explode, curve parameters and world draw.
// Points kept in a plane (circles, arcs, texts, lightweight polylines, solids, hatches, block positions) are
// in the object coordinates of their normal, as drawing files keep them; everything given out is world.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/db/gcdb_wide_polyline.h"
#include "gcad/gi/gcgi.h"
#include "gcad/hatch_pattern_files.h"
#include "win/transcript.h"

using gcge::kPi;
using gcge::kTwoPi;
using gcdb_wide::Wide_Vertex;

namespace {

// Angles in members whose names end in _deg_ are degrees, while trigonometry and curve parameters
// use radians. Multiply by this to get radians, divide by it to store.
constexpr double kDeg = kPi / 180.0;

using gcad_host::Object_Of;

// This and To_Plane undo each other for the same normal. Code that changes a normal must go to
// world with the old one and come back with the new one, in that order.
GcGeMatrix3d To_World(const GcGeVector3d& n) { return GcGeMatrix3d::planeToWorld(n); }
GcGeMatrix3d To_Plane(const GcGeVector3d& n) { return GcGeMatrix3d::worldToPlane(n); }

// Gives a right-handed frame of unit axes in the plane of the normal. Circles and arcs measure
// their angles in this frame, while an arc's transform works its angles out through To_Plane, so
// both must agree on where angle zero points.
void Plane_Axes(const GcGeVector3d& n, GcGeVector3d& x, GcGeVector3d& y) {
  const GcGeVector3d z = n.normal();
  x = z.perpVector();
  y = z.crossProduct(x);
}

// The normal after the transform: that of the moved plane axes.
GcGeVector3d Moved_Normal(const GcGeMatrix3d& m, const GcGeVector3d& n) {
  // The cross product of the moved axes is used instead of the moved normal, because an uneven
  // scale would leave the latter out of square with the plane. It also shows a mirror: with n =
  // +Z, turning x into -x gives -Z. When the plane collapses to a line the cross product is zero
  // and the old normal stays.
  GcGeVector3d x, y;
  Plane_Axes(n, x, y);
  const GcGeVector3d r = m.apply(x).crossProduct(m.apply(y));
  return r.isZeroLength(1e-300) ? n : r.normal();
}

// Tells that a transform has turned a flat object face down. Callers then put the normal back to
// +Z and reverse whatever has a turning sense, such as bulges or arc ends. Only a normal straight
// down counts; a tilted one is left as it is.
bool Is_Minus_Z(const GcGeVector3d& n) { return std::fabs(n.x) < 1e-12 && std::fabs(n.y) < 1e-12 && n.z < 0; }

// Entities owned by another (attributes, vertices) change with their owner, open or not.
template <class F>
void With_Write(GcDbEntity* e, F&& f) {
  // The reader count is passed through unchanged and only the write state is switched, then put
  // back to what it was. The switch is needed because the transforms run inside assert that the
  // entity is open for writing. The entity must not be null; callers cast it first.
  const bool was = e->isWriteEnabled();
  e->Set_Open(e->Readers(), true);
  f();
  e->Set_Open(e->Readers(), was);
}

// Lists of none or one point are dropped, so callers need not test what their sampling gave them.
void Draw_Points(GcGiWorldDraw* wd, const std::vector<GcGePoint3d>& pts) {
  if (pts.size() >= 2) wd->geometry().polyline(static_cast<std::uint32_t>(pts.size()), pts.data());
}

// Arcs drawn as chords stray at most a thousandth of the radius.
int Segments_For(double radius, double sweep) { return gcge::Arc_Segments(radius, sweep, radius * 1e-3); }

// Adds a bulged segment's arc (plane coordinates, elevation z) to a box or to a point list.
void Bulge_Segment(const GcGeMatrix3d& toWorld, const GcGePoint2d& a, const GcGePoint2d& b, double bulge, double z,
                   GcDbExtents* box, std::vector<GcGePoint3d>* pts) {
  // Callers that want points must have put the segment's start into the list already: only what
  // follows it is added here, so a chain of segments shares its joints instead of doubling them.
  // Either output may be null. A segment that makes no arc counts as a straight line, with both
  // ends added to the box but only the end to the list.
  gcge::Bulge_Arc arc;
  const GcGePoint3d wa = toWorld * GcGePoint3d(a.x, a.y, z), wb = toWorld * GcGePoint3d(b.x, b.y, z);
  if (!gcge::Arc_Of_Bulge(a, b, bulge, arc)) {
    if (box) {
      box->addPoint(wa);
      box->addPoint(wb);
    }
    if (pts) pts->push_back(wb);
    return;
  }
  const GcGePoint3d c = toWorld * GcGePoint3d(arc.centre.x, arc.centre.y, z);
  // The arc becomes centre + u cos t + v sin t in world space, which lets one routine bound and
  // sample it in any plane. The box gets the arc itself, not its chords, so a bulge reaching past
  // both ends is covered.
  const GcGeVector3d u = toWorld.apply({arc.radius, 0, 0}), v = toWorld.apply({0, arc.radius, 0});
  const double sweep = gcge::Sweep(arc.start, arc.end);
  if (box) gcge::Add_Elliptic_Arc(*box, c, u, v, arc.start, sweep);
  if (pts) {
    auto s = gcge::Sample_Elliptic_Arc(c, u, v, arc.start, sweep, Segments_For(arc.radius, sweep));
    // The arc is described counter-clockwise whatever the bulge's sign, so for a negative bulge
    // the samples run from b to a. They are turned round before the first one, now point a, is
    // skipped.
    if (bulge < 0) std::reverse(s.begin(), s.end());
    pts->insert(pts->end(), s.begin() + 1, s.end());
  }
}

// Parameter of a polyline: segment index and the fraction along it.
void Polyline_Point(const GcGeMatrix3d& toWorld, const GcGePoint2d& a, const GcGePoint2d& b, double bulge, double z,
                    double f, GcGePoint3d& p, double& segLength, double& partLength) {
  // Gives the point at fraction f from a to b, the length of the whole segment and the length up
  // to f. Callers keep f between 0 and 1, give or take their parameter tolerance.
  gcge::Bulge_Arc arc;
  if (!gcge::Arc_Of_Bulge(a, b, bulge, arc)) {
    p = toWorld * GcGePoint3d(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, z);
    segLength = a.distanceTo(b) * toWorld.scale();
    partLength = segLength * f;
    return;
  }
  const double sweep = gcge::Sweep(arc.start, arc.end);
  // A negative bulge runs down from the arc's end. With an arc from 0 to 90 degrees and f = 0.25,
  // a positive bulge gives 22.5 degrees and a negative one 67.5.
  const double t = bulge > 0 ? arc.start + sweep * f : arc.end - sweep * f;
  p = toWorld * GcGePoint3d(arc.centre.x + arc.radius * std::cos(t), arc.centre.y + arc.radius * std::sin(t), z);
  // Radius times sweep is the length in the plane; the matrix's scale makes it a world length, as
  // in the straight case above.
  segLength = arc.radius * sweep * toWorld.scale();
  partLength = segLength * f;
}

// ---- blocks on the way down

// Deeper nesting than any drawing needs; a chain beyond it is cut there rather than run out of stack.
constexpr std::size_t kMaxNesting = 500;

// The blocks entered while one reference is measured or drawn, outermost first. A block met again on the way
// down (one that inserts itself, directly or through others) is not entered a second time.
struct Block_Path {
  std::vector<const GcDbBlockTableRecord*> blocks;
  // Grows only, so a caller that notes it before measuring and finds it unchanged afterwards knows
  // that nothing was left out in between. Kept_Block_Extents relies on this before it keeps a box.
  std::uint64_t cuts = 0;  // blocks not entered so far: what was measured past one depends on the path
  bool Enter(const GcDbBlockTableRecord* btr) {
    // The test for a block met again comes before the depth test, so a block that inserts itself
    // ends quietly and only truly deep nesting is reported.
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
    // This list lasts as long as the program, so drawing or measuring the same deep block again
    // does not repeat the message. Both paths share it.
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
  // One path per thread, kept between calls. It is empty again once the outermost Entered has gone
  // out of scope, so each measuring from the top starts with no blocks entered.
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
  // Scopes nest, so the block pushed last is the first to leave and pop_back takes off the right
  // one. When entering was refused nothing was pushed, and nothing may be popped. Users must test
  // `entered` before they go into the block.
  Entered(Block_Path& path, const GcDbBlockTableRecord* btr) : path_(path), entered(path.Enter(btr)) {}
  ~Entered() {
    if (entered) path_.blocks.pop_back();
  }
  // A copy would take the same block off the path a second time.
  Entered(const Entered&) = delete;
  Entered& operator=(const Entered&) = delete;

 private:
  Block_Path& path_;

 public:
  const bool entered;
};

// ---- extents of a block's contents under a transform

Gcad::ErrorStatus Extents_Under(const GcDbEntity* e, const GcGeMatrix3d& m, GcDbExtents& box);

// Narrows the box to the reference's spatial filter. The boundary is in block coordinates, so it
// goes through the same transform as the contents. Only the bounding box of the moved boundary is
// used: for a slanted or many-sided boundary the result may be larger than what is seen. Heights
// along z are left alone. A disabled or missing filter changes nothing.
void Clip_To(const GcDbBlockReference* ref, const GcGeMatrix3d& blockTransform, GcDbExtents& box) {
  std::vector<GcGePoint2d> boundary;
  bool enabled = false;
  if (box.isEmpty() || !ref->Spatial_Clip(boundary, enabled) || !enabled || boundary.empty()) return;
  GcDbExtents clip;
  // Two points are opposite corners of a rectangle: (0,0) and (4,3) become (0,0), (4,0), (4,3),
  // (0,3). All four are needed because the transform may turn the rectangle, and two corners alone
  // would then bound too little.
  if (boundary.size() == 2) {
    const GcGePoint2d a = boundary[0], b = boundary[1];
    boundary = {a, {b.x, a.y}, b, {a.x, b.y}};
  }
  for (const auto& p : boundary) clip.addPoint(blockTransform * GcGePoint3d(p.x, p.y, 0));
  const GcGePoint3d lo = box.minPoint(), hi = box.maxPoint();
  box.set({std::max(lo.x, clip.minPoint().x), std::max(lo.y, clip.minPoint().y), lo.z},
          {std::min(hi.x, clip.maxPoint().x), std::min(hi.y, clip.maxPoint().y), hi.z});
}

// The contents of a block record under a transform; attribute definitions show only when constant.
void Block_Extents(const GcDbBlockTableRecord* btr, const GcGeMatrix3d& m, GcDbExtents& box) {
  // Adds to the box without clearing it, so it can gather several blocks. The block stays on the
  // measuring path until the return, which is what stops a block that contains itself. An entity
  // without extents is passed over and the others still count.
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

// The steps from one cell of an array to the next column and the next row, in the reference's space.
void Array_Steps(const GcDbMInsertBlock* mi, GcGeVector3d& column, GcGeVector3d& row) {
  // The grid turns with the reference: columns run along the rotated x axis and rows along the
  // rotated y axis. With a rotation of 90 degrees and column spacing 10, the next column lies 10
  // along the plane's y axis and the rows go towards its negative x. The steps are plain vectors,
  // so a cell is the first one moved by column * c + row * r.
  GcGeVector3d x, y;
  Plane_Axes(mi->normal(), x, y);
  const double r = mi->rotation();
  column = (x * std::cos(r) + y * std::sin(r)) * mi->columnSpacing();
  row = (y * std::cos(r) - x * std::sin(r)) * mi->rowSpacing();
}

// ---- block extents kept per block definition

// A block's extents under a transform depend on its linear part only; the translation moves the box. They
// are kept per block and linear part, for every reference to use, until the database reports a change to
// anything but a layout's own entities (a block's entity, a block, a style, a clip).
class Extents_Keeper : public GcDbDatabaseReactor {
 public:
  struct Kept {
    // Holds the transform with its translation set to zero; the box beside it was measured under
    // exactly this matrix, so a user of it still has to move the box.
    GcGeMatrix3d linear;
    GcDbExtents box;
  };
  // Keeps the search short and the memory bounded when a block is inserted under very many scales
  // or rotations.
  static constexpr std::size_t kPerBlock = 8;  // linear parts kept per block; others are measured each time
  // Keyed by the block's stub, through which Drop also finds the database. Entries must therefore
  // be gone before their database is, which goodbye sees to.
  std::unordered_map<GcDbStub*, std::vector<Kept>> blocks;
  std::vector<GcDbDatabase*> watched;

  // Registers the keeper once per database. Without this the kept boxes would not hear of changes,
  // so it has to come before anything of that database is kept.
  void Watch(GcDbDatabase* db) {
    if (db == nullptr || std::find(watched.begin(), watched.end(), db) != watched.end()) return;
    db->addReactor(this);
    watched.push_back(db);
  }
  // Takes away all that is kept for one database and leaves the others. Going on from the iterator
  // that erase returns is what makes removing inside the loop valid.
  void Drop(const GcDbDatabase* db) {
    for (auto it = blocks.begin(); it != blocks.end();)
      it = it->first->database == db ? blocks.erase(it) : std::next(it);
  }
  // An entity lying directly on a layout is in no kept block, since layouts themselves are not
  // kept, so moving it costs nothing here. Any other change drops every box of the database: a
  // block's box also depends on the blocks nested in it, and no record is held of which uses
  // which.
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
  // Both the opening and the modification drop the boxes. The first removes those measured before
  // the change, the second any that were measured while the object stood open.
  void objectOpenedForModify(const GcDbDatabase* db, const GcDbObject* o) override { Changed(db, o); }
  void objectModified(const GcDbDatabase* db, const GcDbObject* o) override { Changed(db, o); }
  void objectErased(const GcDbDatabase* db, const GcDbObject* o, bool) override { Changed(db, o); }
  // Also forgets the database itself, so that another one later created at the same address is
  // watched anew instead of being taken for the old one.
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

// Compares exactly, without tolerance. Matrices that differ by rounding count as different, which
// costs one more measuring but cannot return a box that belongs to another scale.
bool Same_Linear(const GcGeMatrix3d& a, const GcGeMatrix3d& b) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (a.entry[i][j] != b.entry[i][j]) return false;
  return true;
}

// Block_Extents through what is kept: a fan-out of references measures each block once per linear part.
void Kept_Block_Extents(const GcDbBlockTableRecord* btr, const GcGeMatrix3d& m, GcDbExtents& box) {
  // Adds the block's box under m to `box`. Layouts and blocks that have no stub in a database are
  // measured directly, because the keeper could not tell when they change.
  GcDbStub* stub = btr->objectId().stub();
  if (stub == nullptr || stub->database == nullptr || btr->isLayout()) return Block_Extents(btr, m, box);
  GcGeMatrix3d linear = m;
  // Splits m into a linear part, used as the key, and a translation applied at the end. A block
  // with contents from 0 to 1, inserted at scale 2 and x = 100, is measured as 0 to 2 and then
  // moved to 100 to 102; a second reference at x = 500 with the same scale takes the kept 0 to 2.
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
    keeper.Watch(stub->database);
    // Noted before measuring and compared afterwards: if a nested block was refused because it was
    // already on the path, the box lacks that block's contents and would be too small for a
    // reference met on another path.
    const std::uint64_t cuts = Measure_Path().cuts;
    Block_Extents(btr, linear, inner);
    // What was measured past a block not entered holds only on this path.
    auto& kept = keeper.blocks[stub];
    // Either way the measured box is used for this call; the test only decides whether it is kept.
    // The list is fetched after the measuring, since nested blocks add entries of their own to the
    // same map in the meantime.
    if (Measure_Path().cuts == cuts && kept.size() < Extents_Keeper::kPerBlock) kept.push_back({linear, inner});
  }
  if (!inner.isEmpty()) inner.transformBy(GcGeMatrix3d::translation(move));
  box.addExt(inner);
}

// Gathers what a reference covers in four steps: the block's contents under the combined
// transform, the clip, the spread over the grid for an array, and then the attributes. `outer` is
// what lies above the reference, the identity when it is measured by itself. A reference whose
// block is missing still adds its attributes.
void Reference_Extents(const GcDbBlockReference* ref, const GcGeMatrix3d& outer, GcDbExtents& box) {
  auto* btr = GcDbBlockTableRecord::cast(Object_Of(ref->blockTableRecord()));
  const GcGeMatrix3d m = outer * ref->blockTransform();
  GcDbExtents cell;
  if (btr != nullptr) Kept_Block_Extents(btr, m, cell);
  // The clip comes before the grid is spread, so the box that is copied to the other cells is the
  // clipped one.
  Clip_To(ref, m, cell);
  if (auto* mi = GcDbMInsertBlock::cast(ref); mi != nullptr && !cell.isEmpty()) {
    // Every cell is the first one moved along the grid, so the corner cells bound them all.
    GcGeVector3d column, row;
    Array_Steps(mi, column, row);
    // The last column is one step less than the count away: 3 columns at spacing 10 move by 20,
    // and a count of 0 or 1 moves by nothing. The steps are in the reference's space, so they
    // still have to go through `outer`.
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
  // Attributes stand in the space the reference stands in, not in the block's, so they are
  // measured under `outer` alone. For the same reason the clip and the grid do not apply to them.
  for (const auto& id : ref->Sub_Entities()) {
    auto* a = GcDbAttribute::cast(Object_Of(id));
    GcDbExtents x;
    if (a != nullptr && !id.isErased() && !a->isInvisible() && Extents_Under(a, outer, x) == Gcad::eOk) box.addExt(x);
  }
}

// Clears the box first, unlike the block functions above, which add to theirs. References are sent
// to Reference_Extents instead of being copied and transformed, which lets nested blocks use the
// kept boxes and stay on the measuring path.
Gcad::ErrorStatus Extents_Under(const GcDbEntity* e, const GcGeMatrix3d& m, GcDbExtents& box) {
  box = GcDbExtents();
  if (auto* ref = GcDbBlockReference::cast(e)) {
    Reference_Extents(ref, m, box);
    return box.isEmpty() ? Gcad::eInvalidExtents : Gcad::eOk;
  }
  // Measuring the entity where it stands saves a copy when there is nothing to move.
  if (m.isIdentity()) return e->getGeomExtents(box);
  GcDbEntity* copy = nullptr;
  // Measuring a transformed copy gives a tighter box than transforming the box: a circle of radius
  // 1 turned by 45 degrees stays 2 wide, while its turned box would be about 2.83 wide. The copy
  // belongs to this function and is deleted before it returns.
  if (e->getTransformedCopy(m, copy) == Gcad::eOk && copy != nullptr) {
    const Gcad::ErrorStatus es = copy->getGeomExtents(box);
    delete copy;
    return es;
  }
  // Entities that cannot be copied under this transform fall back to their moved box, which holds
  // the entity but may be larger than it needs to be.
  const Gcad::ErrorStatus es = e->getGeomExtents(box);
  box.transformBy(m);
  return es;
}

// Draws a block's entities in their stored order, in block coordinates: the caller must have
// pushed the model transform and pops it afterwards. Attribute definitions that are not constant
// are left out, as the reference draws its attributes in their place. Block_Visits passes over the
// same entities and has to be kept in step with any change to the tests here.
void Draw_Block(const GcDbBlockTableRecord* btr, GcGiWorldDraw* wd) {
  const Entered here(Draw_Path(), btr);
  if (!here.entered) return;
  for (const auto& id : btr->Entities()) {
    auto* e = GcDbEntity::cast(Object_Of(id));
    if (e == nullptr || e->visibility() == GcDb::kInvisible) continue;
    if (auto* def = GcDbAttributeDefinition::cast(e); def && !def->isConstant()) continue;
    e->worldDraw(wd);
    // Asked after each entity, so a cancelled drawing ends within one entity even in a large
    // block. Each nested level asks again on its way out.
    if (wd->regenAbort()) return;
  }
}

// The points an array may give a bounded context to draw: as many as the pieces a plotted sheet may hold.
constexpr std::uint64_t kMostArrayPoints = 2'000'000;

// Tests against the room left before adding, so the sum cannot wrap round to a small number and
// make a huge drawing look cheap. Once at the top, a count stays there.
std::uint64_t Add_Capped(std::uint64_t a, std::uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }
// Dividing the limit by b finds an overflow without causing one; a b of zero is let through first,
// because it could not be divided by.
std::uint64_t Times_Capped(std::uint64_t a, std::uint64_t b) {
  return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

// What one drawing of the block costs a context in visits, as Draw_Block and an array's cells count them
// (an entity one, an array cell one), nested blocks at all their cells; counted to just past `bound`. A block
// already on the way down counts nothing, as the drawing does not enter it again.
std::uint64_t Block_Visits(const GcDbBlockTableRecord* btr, std::uint64_t bound,
                           std::unordered_map<const GcDbBlockTableRecord*, std::uint64_t>& known, std::size_t depth) {
  // A block used many times is counted once and then looked up, so the time goes with the number
  // of different blocks and their entities, not with the size of the drawing they unfold to.
  if (auto it = known.find(btr); it != known.end()) return it->second;
  if (depth >= kMaxNesting) return 0;
  // Entered as zero before going down: a block that reaches itself again finds this entry and adds
  // nothing, which ends the recursion.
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
    // As an example, a block of three lines and a 2 by 4 array of a block with five lines comes to
    // 3 for the lines, 1 for the array entity and 8 * (5 + 1) = 48 for its cells, 52 in all. A
    // plain reference would count 1 for itself and 5 for its block.
    const std::uint64_t each = Block_Visits(inner, bound, known, depth + 1);
    if (auto* mi = GcDbMInsertBlock::cast(ref)) {
      const std::uint64_t cells = Times_Capped(static_cast<std::uint64_t>(std::max(mi->Columns(), 1)),
                                               static_cast<std::uint64_t>(std::max(mi->Rows(), 1)));
      n = Add_Capped(n, Times_Capped(cells, Add_Capped(each, 1)));
    } else {
      n = Add_Capped(n, each);
    }
  }
  // Anything past the bound is brought down to bound + 1: enough for the caller to see that the
  // bound is broken, and small enough to keep sums of many such blocks in range.
  if (n > bound) n = Add_Capped(bound, 1);
  known[btr] = n;
  return n;
}

// Set while a reference drawn for a bounded context draws its block: its whole cost was claimed before, so the
// references inside need not count their part again (a chain of nested blocks would count square).
bool& Cost_Claimed_Flag() {
  // One flag per thread, so a drawing on one thread does not silence the count on another.
  static thread_local bool claimed = false;
  return claimed;
}

class Cost_Claimed {
 public:
  // Remembers the state it found and puts that back, so an inner scope that ends does not clear
  // the claim of the scope around it.
  Cost_Claimed() : outer_(Cost_Claimed_Flag()) { Cost_Claimed_Flag() = true; }
  ~Cost_Claimed() { Cost_Claimed_Flag() = outer_; }
  Cost_Claimed(const Cost_Claimed&) = delete;
  Cost_Claimed& operator=(const Cost_Claimed&) = delete;

 private:
  bool outer_;
};

// A reference tells a bounded context what its block will cost before drawing it, as an array does: a fan-out
// of a billion leaves is given up at its count, not after drawing the bound's worth of lines first.
bool Costs_Past_Bound(const GcDbBlockTableRecord* btr, GcGiWorldDraw* wd) {
  // Returns true when the drawing should be given up. Inside a block whose cost was already
  // announced it answers false at once. A context that reports UINT64_MAX visits left has no
  // bound, so the counting is skipped for it. Otherwise the count is handed to the context and its
  // answer decides.
  if (Cost_Claimed_Flag()) return false;
  const std::uint64_t left = wd->Visits_Left();
  if (left == UINT64_MAX) return false;
  std::unordered_map<const GcDbBlockTableRecord*, std::uint64_t> known;
  return wd->Expect_Visits(Block_Visits(btr, left, known, 0));
}

// Passes a drawing on and counts the points of what it draws: what one cell of an array costs a device.
class Point_Counter : public GcGiWorldDraw, private GcGiWorldGeometry {
 public:
  // Entities ask the context for its geometry and get this object, so each call below is counted
  // and then sent on to the real one. Traits, the abort flag and the visit count go straight to
  // the inner context, so drawing through the counter leaves it in the same state as drawing
  // without. The inner context must outlive the counter.
  explicit Point_Counter(GcGiWorldDraw& inner) : inner_(inner) {}
  // Read by the array's drawing after its first cell to work out what the remaining cells would
  // add.
  std::uint64_t points = 0;

  GcGiSubEntityTraits& subEntityTraits() override { return inner_.subEntityTraits(); }
  GcGiWorldGeometry& geometry() override { return *this; }
  bool isPlotGeneration() const override { return inner_.isPlotGeneration(); }
  bool regenAbort() const override { return inner_.regenAbort(); }
  std::uint64_t Visits_Left() const override { return inner_.Visits_Left(); }
  bool Expect_Visits(std::uint64_t coming) override { return inner_.Expect_Visits(coming); }
  bool Visible_Window(GcGeMatrix3d& toDevice, GcGePoint2d& low, GcGePoint2d& high) const override {
    return inner_.Visible_Window(toDevice, low, high);
  }

 private:
  GcGiWorldGeometry& out() { return inner_.geometry(); }
  bool polyline(std::uint32_t count, const GcGePoint3d* points_) override {
    points += count;
    return out().polyline(count, points_);
  }
  bool polygon(std::uint32_t count, const GcGePoint3d* points_) override {
    points += count;
    return out().polygon(count, points_);
  }
  bool circle(const GcGePoint3d& centre, double radius, const GcGeVector3d& normal) override {
    // A circle goes out as one call with a centre and a radius, so it counts as one, however
    // finely a device may draw it. Arcs and texts are counted the same way.
    ++points;
    return out().circle(centre, radius, normal);
  }
  bool circularArc(const GcGePoint3d& centre, double radius, const GcGeVector3d& normal, const GcGeVector3d& refVector,
                   double sweepAngle) override {
    ++points;
    return out().circularArc(centre, radius, normal, refVector, sweepAngle);
  }
  bool text(const GcGePoint3d& position, const GcGeVector3d& normal, const GcGeVector3d& direction, const wchar_t* text,
            const GcGiTextStyle& style) override {
    ++points;
    return out().text(position, normal, direction, text, style);
  }
  bool image(const std::wstring& file, const GcGePoint3d& origin, const GcGeVector3d& u, const GcGeVector3d& v,
             const std::vector<GcGePoint3d>& boundary) override {
    points += boundary.size();
    return out().image(file, origin, u, v, boundary);
  }
  bool pline(const GcDbPolyline& polyline, Gc::UInt32 fromIndex, Gc::UInt32 numSegs) override {
    points += polyline.numVerts();
    return out().pline(polyline, fromIndex, numSegs);
  }
  // Transforms are passed on but count nothing, as they draw nothing.
  bool pushModelTransform(const GcGeMatrix3d& matrix) override { return out().pushModelTransform(matrix); }
  bool popModelTransform() override { return out().popModelTransform(); }

  GcGiWorldDraw& inner_;
};

}  // namespace

// ---- entity and curve

bool GcDbEntity::worldDraw(GcGiWorldDraw*) const { return true; }

// Called first in the worldDraw methods that draw something of their own. It sets each trait from
// the entity, so one entity's changes, such as a solid linetype for pattern lines, do not reach
// the next. A negative true colour means that the entity has none, and its index holds.
void GcDbEntity::Set_Traits(GcGiWorldDraw* wd) const {
  GcGiSubEntityTraits& t = wd->subEntityTraits();
  t.setColor(colorIndex());
  if (True_Color() >= 0) t.setTrueColor(static_cast<std::uint32_t>(True_Color()));
  // An entity outside any database (one built to be drawn by another) draws on the caller's layer.
  if (database() != nullptr) t.setLayer(layerId());
  t.setLineWeight(lineWeight());
  t.setLineType(linetypeId());
  t.setLineTypeScale(linetypeScale());
  // Filling is off unless the entity asks for it: solids, wipeouts and solid hatches turn it on
  // after this call and off again when they are done.
  t.setFillType(false);
}

// Start and end points come from the parameter methods of the actual curve kind, so a kind only
// has to supply those. When there is no valid parameter, its error is returned and the point is
// left alone.
Gcad::ErrorStatus GcDbCurve::getStartPoint(GcGePoint3d& p) const {
  double t = 0;
  const Gcad::ErrorStatus es = getStartParam(t);
  return es != Gcad::eOk ? es : getPointAtParam(t, p);
}
Gcad::ErrorStatus GcDbCurve::getEndPoint(GcGePoint3d& p) const {
  double t = 0;
  const Gcad::ErrorStatus es = getEndParam(t);
  return es != Gcad::eOk ? es : getPointAtParam(t, p);
}
// The distance at the end parameter is the whole length, since the curve kinds below measure
// distance from their start.
Gcad::ErrorStatus GcDbCurve::Length(double& length) const {
  double t = 0;
  const Gcad::ErrorStatus es = getEndParam(t);
  return es != Gcad::eOk ? es : getDistAtParam(t, length);
}

// ---- line

Gcad::ErrorStatus GcDbLine::getGeomExtents(GcDbExtents& e) const {
  e = GcDbExtents(start_, end_);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbLine::transformBy(const GcGeMatrix3d& m) {
  // The ends are world points and move directly. Only the normal needs the plane axes, which keep
  // it square to its plane under uneven scales.
  assertWriteEnabled();
  start_ = m * start_;
  end_ = m * end_;
  Set_Rare_Normal(Moved_Normal(m, normal()));
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbLine::getStartParam(double& t) const {
  t = 0;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbLine::getEndParam(double& t) const {
  // A line's parameter is the distance from its start, which is why getDistAtParam can hand the
  // parameter straight back.
  t = start_.distanceTo(end_);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbLine::getPointAtParam(double t, GcGePoint3d& p) const {
  const double l = start_.distanceTo(end_);
  // A little slack lets through a parameter that rounding has put just outside the line.
  if (t < -1e-10 || t > l + 1e-10) return Gcad::eInvalidInput;
  p = l == 0 ? start_ : start_ + (end_ - start_) * (t / l);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbLine::getDistAtParam(double t, double& d) const {
  d = t;
  return Gcad::eOk;
}
bool GcDbLine::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  const GcGePoint3d pts[2] = {start_, end_};
  return wd->geometry().polyline(2, pts);
}

// ---- circle and arc

GcGePoint3d GcDbCircle::World_Center() const { return To_World(normal_) * center_; }

Gcad::ErrorStatus GcDbCircle::getGeomExtents(GcDbExtents& e) const {
  GcGeVector3d x, y;
  Plane_Axes(normal_, x, y);
  e = GcDbExtents();
  // Bounding the full turn of the two radius vectors gives a tight box for a tilted circle as
  // well, where adding the radius on every side of the centre would give too much.
  gcge::Add_Elliptic_Arc(e, World_Center(), x * radius_, y * radius_, 0, kTwoPi);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbCircle::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  GcGeVector3d x, y;
  Plane_Axes(normal_, x, y);
  // The centre goes to world with the old normal here, before the normal is replaced, and back
  // into the plane of the new one at the end. Changing that order would put the centre in the
  // wrong place for any circle off the world plane.
  const GcGePoint3d c = m * World_Center();
  // The radius follows the scale along one plane axis, so a circle stays a circle even under a
  // matrix that scales its axes differently.
  radius_ *= m.apply(x).length();
  normal_ = Moved_Normal(m, normal_);
  // A circle has no turning sense: a mirrored one keeps facing up.
  if (Is_Minus_Z(normal_)) normal_ = GcGeVector3d::kZAxis;
  center_ = To_Plane(normal_) * c;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbCircle::getStartParam(double& t) const {
  t = 0;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbCircle::getEndParam(double& t) const {
  t = kTwoPi;
  return Gcad::eOk;
}
// The parameter is the angle in radians from the plane's x axis. It is not limited to one turn,
// which arcs rely on: they use this method with angles past 2 pi.
Gcad::ErrorStatus GcDbCircle::getPointAtParam(double t, GcGePoint3d& p) const {
  GcGeVector3d x, y;
  Plane_Axes(normal_, x, y);
  p = World_Center() + x * (radius_ * std::cos(t)) + y * (radius_ * std::sin(t));
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbCircle::getDistAtParam(double t, double& d) const {
  d = radius_ * t;
  return Gcad::eOk;
}
bool GcDbCircle::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  return wd->geometry().circle(World_Center(), radius_, normal_.normal());
}

Gcad::ErrorStatus GcDbArc::getGeomExtents(GcDbExtents& e) const {
  GcGeVector3d x, y;
  Plane_Axes(normal_, x, y);
  e = GcDbExtents();
  // Only the swept part is bounded, so a short arc gets a small box and not the box of its whole
  // circle.
  gcge::Add_Elliptic_Arc(e, World_Center(), x * radius_, y * radius_, startAngle(),
                         gcge::Sweep(startAngle(), endAngle()));
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbArc::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  // The ends are computed before any member changes and are then moved as points. The new angles
  // are read back from them, which covers turns and mirrors without separate rules for each.
  GcGePoint3d s, e;
  (void)getStartPoint(s);
  (void)getEndPoint(e);
  GcGeVector3d x, y;
  Plane_Axes(normal_, x, y);
  const GcGePoint3d c = m * World_Center();
  s = m * s;
  e = m * e;
  radius_ *= m.apply(x).length();
  normal_ = Moved_Normal(m, normal_);
  if (Is_Minus_Z(normal_)) {
    // Mirrored: the same arc runs counter-clockwise about +Z from the other end.
    normal_ = GcGeVector3d::kZAxis;
    // Take an arc from 0 to 90 degrees mirrored in the y axis: its ends (1,0) and (0,1) become
    // (-1,0) and (0,1). Swapped, the arc starts at 90 degrees and ends at 180, counter-clockwise
    // once more. Without the swap it would be the other three quarters of the circle.
    std::swap(s, e);
  }
  const GcGeMatrix3d toPlane = To_Plane(normal_);
  center_ = toPlane * c;
  // Measured from the moved centre as directions, so only the linear part of the matrix applies.
  // Angles are stored in degrees, normalised to one turn.
  const GcGeVector3d ds = toPlane.apply(s - c), de = toPlane.apply(e - c);
  start_deg_ = gcge::Normalize_Angle(std::atan2(ds.y, ds.x)) / kDeg;
  end_deg_ = gcge::Normalize_Angle(std::atan2(de.y, de.x)) / kDeg;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbArc::getStartParam(double& t) const {
  t = startAngle();
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbArc::getEndParam(double& t) const {
  // The end is the start plus the sweep, so it does not fall below the start where the arc crosses
  // angle zero: an arc from 350 to 10 degrees has an end parameter of 370 degrees, in radians.
  t = startAngle() + gcge::Sweep(startAngle(), endAngle());
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbArc::getPointAtParam(double t, GcGePoint3d& p) const { return GcDbCircle::getPointAtParam(t, p); }
Gcad::ErrorStatus GcDbArc::getDistAtParam(double t, double& d) const {
  // Counted from the arc's own start angle, unlike the circle's, which counts from angle zero.
  d = radius_ * (t - startAngle());
  return Gcad::eOk;
}
bool GcDbArc::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  GcGeVector3d x, y;
  Plane_Axes(normal_, x, y);
  // The device takes the direction from the centre to the arc's start and the sweep from there, so
  // the start angle is turned into a vector in the plane.
  const double a = startAngle();
  return wd->geometry().circularArc(World_Center(), radius_, normal_.normal(), x * std::cos(a) + y * std::sin(a),
                                    gcge::Sweep(a, endAngle()));
}

// ---- ellipse (world coordinates)

namespace {
// Keeps the plain difference when it lies between zero and one full turn, so that a whole ellipse
// stored as 0 to 2 pi keeps its sweep of 2 pi whatever Sweep makes of two equal directions. The
// slack allows for rounding in the stored end. Other pairs, such as an end below the start, go to
// Sweep.
double Ellipse_Sweep(double a, double b) {
  const double s = b - a;
  return (s > 0 && s <= kTwoPi + 1e-12) ? s : gcge::Sweep(a, b);
}
}  // namespace

Gcad::ErrorStatus GcDbEllipse::getGeomExtents(GcDbExtents& e) const {
  // The minor axis is not stored: it is the major axis turned a quarter about the normal and
  // shortened by the ratio. Centre and major axis are world values, so no plane transform comes
  // in.
  const GcGeVector3d minor = normal_.normal().crossProduct(major_) * ratio_;
  e = GcDbExtents();
  gcge::Add_Elliptic_Arc(e, center_, major_, minor, start_, Ellipse_Sweep(start_, end_));
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbEllipse::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  // The minor axis is worked out and moved first, while the old normal, major axis and ratio still
  // belong together. The new ratio and normal are then read from the two moved axes. A major axis
  // that has shrunk to nothing keeps the old ratio, as there is nothing to divide by.
  const GcGeVector3d minor = m.apply(normal_.normal().crossProduct(major_) * ratio_);
  center_ = m * center_;
  major_ = m.apply(major_);
  ratio_ = major_.length() > 0 ? minor.length() / major_.length() : ratio_;
  normal_ = major_.crossProduct(minor).normal();
  if (Is_Minus_Z(normal_)) {
    // Facing up again runs the parameter the other way.
    normal_ = GcGeVector3d::kZAxis;
    const double s = start_, t = end_;
    // With the normal turned back to +Z the minor axis points the other way, so the point once at
    // parameter p is now at -p. A range of 0 to 90 degrees becomes -90 to 0: the same piece, with
    // its ends exchanged.
    start_ = -t;
    end_ = -s;
  }
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbEllipse::getStartParam(double& t) const {
  t = start_;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbEllipse::getEndParam(double& t) const {
  t = start_ + Ellipse_Sweep(start_, end_);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbEllipse::getPointAtParam(double t, GcGePoint3d& p) const {
  p = Point_At(t);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbEllipse::getDistAtParam(double t, double& d) const {
  // Measured along the curve from the start parameter to t, since equal steps of the parameter are
  // not equal lengths on an ellipse.
  d = gcge::Elliptic_Arc_Length(major_, normal_.normal().crossProduct(major_) * ratio_, start_, t);
  return Gcad::eOk;
}
bool GcDbEllipse::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  const GcGeVector3d minor = normal_.normal().crossProduct(major_) * ratio_;
  const double sweep = Ellipse_Sweep(start_, end_);
  // Sent out as a polyline. The number of chords goes by the length of the major axis, so the
  // fineness suits the larger of the two radii.
  Draw_Points(wd, gcge::Sample_Elliptic_Arc(center_, major_, minor, start_, sweep, Segments_For(major_.length(), sweep)));
  return true;
}

// ---- point and solid

bool GcDbPoint::worldDraw(GcGiWorldDraw*) const { return true; }

Gcad::ErrorStatus GcDbSolid::getGeomExtents(GcDbExtents& e) const {
  const GcGeMatrix3d w = To_World(normal_);
  e = GcDbExtents();
  for (const auto& p : corner_) e.addPoint(w * p);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbSolid::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  // Taken with the old normal before it is replaced; each corner then goes plane to world, through
  // m, and back into the new plane.
  const GcGeMatrix3d w = To_World(normal_);
  normal_ = Moved_Normal(m, normal_);
  if (Is_Minus_Z(normal_)) normal_ = GcGeVector3d::kZAxis;
  const GcGeMatrix3d back = To_Plane(normal_);
  for (auto& p : corner_) p = back * (m * (w * p));
  return Gcad::eOk;
}
bool GcDbSolid::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  wd->subEntityTraits().setFillType(true);
  const GcGeMatrix3d w = To_World(normal_);
  // The file keeps the third and fourth corners in zigzag order.
  const GcGePoint3d pts[4] = {w * corner_[0], w * corner_[1], w * corner_[3], w * corner_[2]};
  // Equal third and fourth corners mean a triangle. The two equal points are the last in the order
  // used here, so passing three leaves out just the duplicate.
  const bool ok = wd->geometry().polygon(corner_[2] == corner_[3] ? 3 : 4, pts);
  wd->subEntityTraits().setFillType(false);
  return ok;
}

// ---- text

gcdb_text::Placed_Text GcDbText::Placement() const {
  // Works out where the text stands and how large it is, in world coordinates. The unit advance is
  // the width of the text at height 1 and width factor 1, so 4 units at height 2.5 and factor 0.8
  // come to a width of 8. Extents and drawing both use this placement, so they agree.
  const GcDbDatabase* db = gcdbResolveDatabase(this);
  const gcdb_text::Font font = gcdb_text::Font_Of_Style(db, style_);
  const double unit = gcdb_text::Coded_Advance(font, text_);
  gcdb_text::Placed_Text p;
  p.height = height_;
  p.width = unit * height_ * width_;
  p.oblique = oblique();
  const GcGeMatrix3d w = To_World(normal());
  double r = rotation();
  GcGePoint3d base = position_;
  double x0 = 0, y0 = 0;
  if (halign_ == GcDb::kTextAlign || halign_ == GcDb::kTextFit) {
    // Between the two points: aligned text keeps its proportions, fitted text keeps its height.
    const double l = GcGePoint2d(position_.x, position_.y).distanceTo({align_.x, align_.y});
    // With both points in the same place there is no direction or length to fit, so the text keeps
    // its own rotation and size.
    if (l > 0) {
      r = std::atan2(align_.y - position_.y, align_.x - position_.x);
      // Must come before the width is overwritten, as it needs the natural one: a text 10 wide and
      // 2.5 high between points 20 apart becomes 5 high. Fitted text skips this, stays 2.5 high
      // and is only stretched.
      if (halign_ == GcDb::kTextAlign && p.width > 0) p.height = height_ * l / p.width;
      p.width = l;
    }
  } else if (!isDefaultAlignment()) {
    // Any alignment but the default hangs the text on its alignment point. The offsets are along
    // the text's own axes: half or all of the width back, half or all of the height down, so that
    // the start below ends up at the left of the baseline.
    base = align_;
    if (halign_ == GcDb::kTextCenter || halign_ == GcDb::kTextMid) x0 = -p.width / 2;
    else if (halign_ == GcDb::kTextRight) x0 = -p.width;
    if (halign_ == GcDb::kTextMid || valign_ == GcDb::kTextVertMid) y0 = -p.height / 2;
    else if (valign_ == GcDb::kTextTop) y0 = -p.height;
  }
  p.x_axis = w.apply({std::cos(r), std::sin(r), 0});
  p.y_axis = w.apply({-std::sin(r), std::cos(r), 0});
  // The base point goes from the plane to world, then moves along the text's axes, so the offsets
  // turn with the text.
  p.start = w * base + p.x_axis * x0 + p.y_axis * y0;
  return p;
}

Gcad::ErrorStatus GcDbText::getGeomExtents(GcDbExtents& e) const {
  const gcdb_text::Placed_Text p = Placement();
  GcGePoint3d c[4];
  p.Corners(c);
  e = GcDbExtents();
  for (const auto& q : c) e.addPoint(q);
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbText::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  const GcGeMatrix3d w = To_World(normal());
  const double r = rotation();
  // The text's own axes are moved and everything else is read from them. No step turns the normal
  // back to +Z, as is done for circles: a mirrored text keeps a downward normal, and it is this
  // that makes it read mirrored.
  const GcGeVector3d x = m.apply(w.apply({std::cos(r), std::sin(r), 0}));
  const GcGeVector3d y = m.apply(w.apply({-std::sin(r), std::cos(r), 0}));
  // Both points go to world while the old normal still holds; the new normal is set only after
  // this.
  const GcGePoint3d pos = m * (w * position_), al = m * (w * align_);
  const GcGeVector3d n = x.crossProduct(y);
  if (!n.isZeroLength(1e-300)) Set_Rare_Normal(n.normal());
  const GcGeMatrix3d back = To_Plane(normal());
  position_ = back * pos;
  align_ = back * al;
  const GcGeVector3d xp = back.apply(x);
  rotation_deg_ = gcge::Normalize_Angle(std::atan2(xp.y, xp.x)) / kDeg;
  if (y.length() > 0) {
    // The stretch across the letters goes into the height, and what the width gains beyond that
    // into the width factor. Doubling x alone leaves the height as it was and doubles the factor;
    // doubling both doubles the height and leaves the factor.
    width_ *= x.length() / y.length();
    height_ *= y.length();
  }
  return Gcad::eOk;
}

bool GcDbText::worldDraw(GcGiWorldDraw* wd) const {
  // An invisible attribute counts as drawn, so callers do not take it for a failure.
  if (auto* a = GcDbAttribute::cast(this); a && a->isInvisible()) return true;
  Set_Traits(wd);
  const gcdb_text::Placed_Text p = Placement();
  const GcDbDatabase* db = gcdbResolveDatabase(this);
  const gcdb_text::Font font = gcdb_text::Font_Of_Style(db, style_);
  GcGiTextStyle s;
  s.font_file = font.file;
  s.big_font_file = font.big_font;
  s.truetype = font.truetype;
  s.height = p.height;
  const gcdb_text::Coded_Text coded = gcdb_text::Decode_Control_Codes(text_);
  const double unit = gcdb_text::Advance(font, coded.text);
  // Finds the factor that makes the glyphs fill the placed width, since aligned and fitted texts
  // no longer follow their own. With a unit advance of 4 and a width of 20, a height of 2.5 gives
  // a factor of 2 and a height of 5 gives 1. A text without advance keeps its stored factor.
  s.width_factor = unit > 0 && p.height > 0 ? p.width / (unit * p.height) : width_;
  s.oblique = p.oblique;
  s.advance = p.width;
  const bool ok = wd->geometry().text(p.start, p.x_axis.crossProduct(p.y_axis).normal(), p.x_axis, coded.text.c_str(), s);
  // Underlines run 0.2 of the height below the baseline, overlines as far above the top; in the text's pen.
  if (unit > 0 && (!coded.underlines.empty() || !coded.overlines.empty())) {
    // The null linetype keeps a dashed entity from breaking up its rules. The letters have already
    // gone out by now.
    wd->subEntityTraits().setLineType(GcDbObjectId());
    // Along the glyphs as they are drawn, so a line ends where its last letter does.
    const std::vector<double> starts = gcdb_text::Glyph_Starts(font, coded.text);
    // Turns a character index into a distance along the text as it is placed. Indices past the
    // list are held at its last entry, so a rule that runs to the end of the text stops there.
    auto x_at = [&](std::size_t i) { return starts[std::min(i, starts.size() - 1)] / unit * p.width; };
    auto rule = [&](const std::pair<std::size_t, std::size_t>& r, double y) {
      const GcGePoint3d ends[2] = {p.start + p.x_axis * x_at(r.first) + p.y_axis * y,
                                   p.start + p.x_axis * x_at(r.second) + p.y_axis * y};
      wd->geometry().polyline(2, ends);
    };
    for (const auto& r : coded.underlines) rule(r, -0.2 * p.height);
    for (const auto& r : coded.overlines) rule(r, 1.2 * p.height);
  }
  return ok;
}

// ---- mtext (world coordinates)

gcdb_text::Layout GcDbMText::Lay_Out() const {
  // Laid out afresh on each call; extents, exploding and drawing all come here, so they break
  // lines in the same places.
  const GcDbDatabase* db = gcdbResolveDatabase(this);
  double wf = 1, obl = 0;
  gcdb_text::Style_Shape(db, style_, wf, obl);
  return gcdb_text::Lay_Out(contents_, gcdb_text::Font_Of_Style(db, style_), height_, wf, width_, spacing_factor_);
}

void GcDbMText::Axes(GcGeVector3d& x, GcGeVector3d& y) const {
  const GcGeVector3d n = normal_.normal();
  // A direction of exactly (1,0,0) is read as not given, and the rotation then decides. Any other
  // direction wins over the rotation; the part of it along the normal is removed first, so that
  // the x axis lies in the text's plane.
  if (direction_.x != 1 || direction_.y != 0 || direction_.z != 0) {
    x = (direction_ - n * direction_.dotProduct(n)).normal();
  } else {
    const double r = rotation_deg_ * kDeg;
    x = To_World(n).apply({std::cos(r), std::sin(r), 0});
  }
  y = n.crossProduct(x);
}

GcGePoint3d GcDbMText::Box_Origin(const gcdb_text::Layout& layout, double boxWidth) const {
  GcGeVector3d x, y;
  Axes(x, y);
  // Attachments 1 to 9 go by rows from the top left: 5 gives column 1 and row 1, 6 gives column 2
  // and row 1. The result is the box's top-left corner, reached from the location by going left 0,
  // 1/2 or 1 width and up 0, 1/2 or 1 height.
  const int col = (attachment_ - 1) % 3, row = (attachment_ - 1) / 3;
  return location_ - x * (boxWidth * col / 2.0) + y * (layout.height * row / 2.0);
}

Gcad::ErrorStatus GcDbMText::getGeomExtents(GcDbExtents& e) const {
  // The box: the defined width (or the widest line) by the laid-out height, placed by the attachment.
  const gcdb_text::Layout layout = Lay_Out();
  const double w = width_ > 0 ? width_ : layout.width;
  GcGeVector3d x, y;
  Axes(x, y);
  const GcGePoint3d tl = Box_Origin(layout, w);
  e = GcDbExtents();
  e.addPoint(tl);
  e.addPoint(tl + x * w);
  e.addPoint(tl - y * layout.height);
  e.addPoint(tl + x * w - y * layout.height);
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbMText::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  // The axes are read before anything changes, because they depend on the normal, direction and
  // rotation that are replaced below.
  GcGeVector3d x, y;
  Axes(x, y);
  location_ = m * location_;
  // One scale, taken across the lines, serves height, wrapping width and defined height alike. The
  // letters keep their proportions even where the matrix scales unevenly.
  const double s = m.apply(y).length();
  height_ *= s;
  width_ *= s;
  defined_height_ *= s;
  const GcGeVector3d mx = m.apply(x);
  normal_ = mx.crossProduct(m.apply(y)).normal();
  direction_ = mx.normal();
  // The rotation is kept in step with the direction, both describing the same x axis, in the plane
  // of the new normal.
  const GcGeVector3d xp = To_Plane(normal_).apply(direction_);
  rotation_deg_ = gcge::Normalize_Angle(std::atan2(xp.y, xp.x)) / kDeg;
  // Keep the direction explicit so that a turn to the x axis is still read as one.
  if (direction_.x == 1 && direction_.y == 0 && direction_.z == 0) rotation_deg_ = 0;
  return Gcad::eOk;
}

// Makes one single-line text for each run that has characters. The new texts belong to the caller.
// They use the same layout, box origin and line shifts as worldDraw, so the pieces land where the
// text was drawn.
Gcad::ErrorStatus GcDbMText::explode(GcDbVoidPtrArray& pieces) const {
  const gcdb_text::Layout layout = Lay_Out();
  const double w = width_ > 0 ? width_ : layout.width;
  GcGeVector3d x, y;
  Axes(x, y);
  const GcGePoint3d tl = Box_Origin(layout, w);
  const int col = (attachment_ - 1) % 3;
  const GcGeMatrix3d toPlane = To_Plane(normal_);
  const GcGeVector3d xp = toPlane.apply(x);
  for (const auto& line : layout.lines) {
    const double shift = (w - line.width) * col / 2.0;
    for (const auto& run : line.runs) {
      if (run.text.empty()) continue;
      auto* t = new GcDbText();
      t->setPropertiesFrom(this);
      t->text_ = run.text;
      t->style_ = style_;
      t->Set_Rare_Normal(normal_.normal());
      // Baselines are measured downwards from the top of the box, and a raised run lies higher by
      // its rise. The point is worked out in world and then taken into the plane, where
      // single-line texts keep their position.
      t->position_ = toPlane * (tl + x * (shift + run.x) - y * (line.baseline - run.rise));
      t->align_ = t->position_;
      // A run without a colour switch keeps the colour copied from the whole text just before.
      if (run.colour.kind == gcdb_text::Run_Colour::Kind::Index) (void)t->setColorIndex(run.colour.index);
      if (run.colour.kind == gcdb_text::Run_Colour::Kind::True) t->Set_True_Color(run.colour.rgb);
      t->height_ = run.height;
      t->width_ = run.width_factor;
      t->oblique_deg_ = run.oblique / kDeg;
      t->rotation_deg_ = gcge::Normalize_Angle(std::atan2(xp.y, xp.x)) / kDeg;
      // The piece is in no database yet; this lets it still find its text style when it is
      // measured or drawn.
      t->Set_Source_Database(gcdbResolveDatabase(this));
      pieces.push_back(t);
    }
  }
  return Gcad::eOk;
}

bool GcDbMText::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  const gcdb_text::Layout layout = Lay_Out();
  const double w = width_ > 0 ? width_ : layout.width;
  GcGeVector3d x, y;
  Axes(x, y);
  const GcGePoint3d tl = Box_Origin(layout, w);
  const int col = (attachment_ - 1) % 3;
  const GcGeVector3d n = normal_.normal();
  GcGiSubEntityTraits& traits = wd->subEntityTraits();
  // A colour switch holds for its runs and rules; the others keep the entity's colour.
  gcdb_text::Run_Colour painted;
  // Sets the colour only when it differs from the last one painted, so runs of one colour share a
  // setting. It starts from the entity's colour, which Set_Traits has just set. Going back to that
  // colour takes both steps: the index first, then the true colour if the entity has one.
  auto paint = [&](const gcdb_text::Run_Colour& colour) {
    if (colour == painted) return;
    painted = colour;
    if (colour.kind == gcdb_text::Run_Colour::Kind::True) {
      traits.setTrueColor(colour.rgb);
      return;
    }
    traits.setColor(colour.kind == gcdb_text::Run_Colour::Kind::Index ? colour.index : colorIndex());
    if (colour.kind == gcdb_text::Run_Colour::Kind::Entity && True_Color() >= 0)
      traits.setTrueColor(static_cast<std::uint32_t>(True_Color()));
  };
  // The linetype is switched off once, before the first rule, and stays off for the rest of this
  // text.
  bool continuous = false;
  for (const auto& line : layout.lines) {
    const double shift = (w - line.width) * col / 2.0;
    // Start of the line's baseline, from which its rules and runs are both measured.
    const GcGePoint3d start = tl + x * shift - y * line.baseline;
    for (const auto& rule : line.rules) {
      // Rules are solid whatever the entity's linetype, as its letters are.
      if (!continuous) traits.setLineType(GcDbObjectId());
      continuous = true;
      paint(rule.colour);
      const GcGePoint3d ends[2] = {start + x * rule.x1 + y * rule.y1, start + x * rule.x2 + y * rule.y2};
      wd->geometry().polyline(2, ends);
    }
    for (const auto& run : line.runs) {
      if (run.text.empty()) continue;
      paint(run.colour);
      GcGiTextStyle s;
      s.font_file = run.font.file;
      s.big_font_file = run.font.big_font;
      s.truetype = run.font.truetype;
      s.bold = run.font.bold;
      s.italic = run.font.italic;
      s.height = run.height;
      s.width_factor = run.width_factor;
      s.oblique = run.oblique;
      s.advance = run.width;
      wd->geometry().text(start + x * run.x + y * run.rise, n, x, run.text.c_str(), s);
    }
  }
  // Puts the entity's own colour back, so that no colour switch outlasts the text.
  paint({});
  return true;
}

// ---- lightweight polyline (plane coordinates)

GcGeMatrix3d GcDbPolyline::Plane_To_World() const { return To_World(normal()); }

Gcad::ErrorStatus GcDbPolyline::getGeomExtents(GcDbExtents& e) const {
  e = GcDbExtents();
  if (vertices_.empty()) return Gcad::eInvalidExtents;
  const GcGeMatrix3d w = Plane_To_World();
  const std::size_t n = vertices_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto& v = vertices_[i];
    e.addPoint(w * GcGePoint3d(v.point.x, v.point.y, elevation_));
    // Each vertex holds the bulge of the segment leaving it. An open polyline has no segment after
    // its last vertex, so a bulge left there must not widen the box. Straight segments need
    // nothing more than their vertices.
    if (v.bulge == 0 || (i + 1 == n && !isClosed())) continue;
    Bulge_Segment(w, v.point, vertices_[(i + 1) % n].point, v.bulge, elevation_, &e, nullptr);
  }
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbPolyline::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  const GcGeMatrix3d w = Plane_To_World();
  GcGeVector3d n = Moved_Normal(m, normal());
  if (Is_Minus_Z(n)) n = GcGeVector3d::kZAxis;
  // Goes from the old plane coordinates straight to the new ones, which lets vertices, widths and
  // turning sense all be handled in two dimensions. The old frame has to be taken before the
  // normal is set at the end.
  const GcGeMatrix3d inPlane = To_Plane(n) * m * w;
  for (auto& v : vertices_) {
    const GcGePoint3d p = inPlane * GcGePoint3d(v.point.x, v.point.y, elevation_);
    v.point = {p.x, p.y};
  }
  // Elevation is one value for all vertices, so moving a single point at the old height gives the
  // new one. The vertices above needed the old value, hence the order.
  elevation_ = (inPlane * GcGePoint3d(0, 0, elevation_)).z;
  // Widths take one scale, that of the plane's x axis, as a segment's width has no direction to
  // scale by.
  const double s = inPlane.apply(GcGeVector3d::kXAxis).length();
  const_width_ *= s;
  for (auto& v : vertices_) {
    v.start_width *= s;
    v.end_width *= s;
  }
  // A mirror turns every arc the other way.
  const GcGeVector3d ix = inPlane.apply(GcGeVector3d::kXAxis), iy = inPlane.apply(GcGeVector3d::kYAxis);
  // A negative determinant appears when the normal was put back to +Z after a mirror. Where the
  // mirrored normal was kept, the new plane is turned with it, the determinant stays positive and
  // the bulges already run the right way.
  if (ix.x * iy.y - ix.y * iy.x < 0)
    for (auto& v : vertices_) v.bulge = -v.bulge;
  Set_Rare_Normal(n);
  return Gcad::eOk;
}

// One segment of an exploded polyline: an arc in the plane of the normal where it bulges, else a line between the
// given world points; it takes the polyline's properties.
static GcDbEntity* Segment_Piece(const GcDbEntity* owner, const GcGePoint2d& a, const GcGePoint2d& b, double bulge,
                          double elevation, const GcGeVector3d& normal, const GcGePoint3d& world_a,
                          const GcGePoint3d& world_b) {
  // The returned entity is new and belongs to the caller. An arc is built in plane coordinates and
  // then given the normal, while a line takes world points. Arcs run counter-clockwise about the
  // normal, so for a negative bulge the piece starts at b and ends at a: the same curve, run the
  // other way.
  gcge::Bulge_Arc arc;
  GcDbEntity* piece;
  if (!gcge::Arc_Of_Bulge(a, b, bulge, arc)) {
    piece = new GcDbLine(world_a, world_b);
  } else {
    auto* arc_piece = new GcDbArc({arc.centre.x, arc.centre.y, elevation}, arc.radius, arc.start, arc.end);
    (void)arc_piece->setNormal(normal);
    piece = arc_piece;
  }
  piece->setPropertiesFrom(owner);
  piece->Set_Source_Database(gcdbResolveDatabase(owner));
  return piece;
}

Gcad::ErrorStatus GcDbPolyline::explode(GcDbVoidPtrArray& pieces) const {
  const std::size_t n = vertices_.size();
  // A closed polyline of 4 vertices has 4 segments, an open one 3. The test for none comes first
  // because n - 1 would wrap round to a huge unsigned number.
  const std::size_t segments = isClosed() ? n : (n == 0 ? 0 : n - 1);
  const GcGeMatrix3d w = Plane_To_World();
  for (std::size_t i = 0; i < segments; ++i) {
    const auto& a = vertices_[i];
    // The remainder takes the closing segment from the last vertex back to the first.
    const auto& b = vertices_[(i + 1) % n];
    pieces.push_back(Segment_Piece(this, a.point, b.point, a.bulge, elevation_, normal(),
                                   w * GcGePoint3d(a.point.x, a.point.y, elevation_),
                                   w * GcGePoint3d(b.point.x, b.point.y, elevation_)));
  }
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbPolyline::getStartParam(double& t) const {
  t = 0;
  return vertices_.empty() ? Gcad::eInvalidInput : Gcad::eOk;
}
Gcad::ErrorStatus GcDbPolyline::getEndParam(double& t) const {
  if (vertices_.empty()) return Gcad::eInvalidInput;
  // Whole parameters are vertices and the fraction is the way along a segment, so the end equals
  // the number of segments: 3 for an open polyline of 4 vertices, 4 when it is closed.
  t = static_cast<double>(isClosed() ? vertices_.size() : vertices_.size() - 1);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbPolyline::getPointAtParam(double t, GcGePoint3d& p) const {
  double end = 0;
  if (getEndParam(end) != Gcad::eOk || t < -1e-10 || t > end + 1e-10) return Gcad::eInvalidInput;
  const std::size_t n = vertices_.size();
  // The end belongs to the last segment at fraction 1, not to a segment after it: with 4 open
  // vertices, t = 3 gives index 2 and f = 1. A slightly negative t, let through by the tolerance,
  // is raised to 0 before the cast, since a negative value cannot be cast to an unsigned index. A
  // single vertex uses index 0.
  const std::size_t i = std::min(static_cast<std::size_t>(std::max(t, 0.0)), n == 1 ? 0 : static_cast<std::size_t>(end) - (end > 0 ? 1 : 0));
  const double f = n == 1 ? 0 : t - static_cast<double>(i);
  double seg, part;
  Polyline_Point(Plane_To_World(), vertices_[i].point, vertices_[(i + 1) % n].point, vertices_[i].bulge, elevation_, f,
                 p, seg, part);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbPolyline::getDistAtParam(double t, double& d) const {
  double end = 0;
  if (getEndParam(end) != Gcad::eOk || t < -1e-10 || t > end + 1e-10) return Gcad::eInvalidInput;
  const std::size_t n = vertices_.size();
  d = 0;
  // Adds up whole segments and then part of the last: t = 2.5 takes all of segments 0 and 1 and
  // half of segment 2 along its arc or line. The fraction is held at 1, so a t just past the end
  // adds no more than the last segment.
  for (std::size_t i = 0; static_cast<double>(i) < t && i + 1 <= static_cast<std::size_t>(std::ceil(end)); ++i) {
    GcGePoint3d p;
    double seg, part;
    const double f = std::min(1.0, t - static_cast<double>(i));
    Polyline_Point(Plane_To_World(), vertices_[i].point, vertices_[(i + 1) % n].point, vertices_[i].bulge, elevation_, f,
                   p, seg, part);
    d += part;
  }
  return Gcad::eOk;
}

bool GcDbPolyline::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  const std::size_t n = vertices_.size();
  if (n == 0) return true;
  const GcGeMatrix3d w = Plane_To_World();
  if (n > 1) {
    // A constant width stands for every segment's own widths.
    std::vector<Wide_Vertex> wide;
    for (const Vertex& v : vertices_)
      wide.push_back({v.point, v.bulge, const_width_ > 0 ? const_width_ : v.start_width,
                      const_width_ > 0 ? const_width_ : v.end_width});
    // Polylines with width are drawn elsewhere as a whole, and the thin line below is then left
    // out.
    if (gcdb_wide::Any_Width(wide)) {
      gcdb_wide::Draw_Wide(wd, w, elevation_, wide, isClosed());
      return true;
    }
  }
  auto at = [&](std::size_t i) { return w * GcGePoint3d(vertices_[i].point.x, vertices_[i].point.y, elevation_); };
  // The list begins with a segment's start because Bulge_Segment only adds what comes after it.
  // The same holds where the list is begun again in the loop.
  std::vector<GcGePoint3d> pts{at(0)};
  const std::size_t segments = isClosed() ? n : n - 1;
  // Without linetype generation each segment starts its linetype pattern afresh.
  const bool generated = (flags_ & 128) != 0;
  for (std::size_t i = 0; i < segments; ++i) {
    if (!generated && i > 0) pts = {at(i)};
    Bulge_Segment(w, vertices_[i].point, vertices_[(i + 1) % n].point, vertices_[i].bulge, elevation_, nullptr, &pts);
    if (!generated) Draw_Points(wd, pts);
  }
  // A lone vertex is doubled, since Draw_Points leaves out lists with fewer than two points.
  if (n == 1) pts.push_back(pts.front());
  if (generated || n == 1) Draw_Points(wd, pts);
  return true;
}

// ---- old-style polylines

void GcDb2dPolyline::Vertices(std::vector<GcGePoint3d>& points, std::vector<double>& bulges) const {
  // With any of these bits set the vertices are world points: they keep their own z, have no
  // bulge, and the matrix is the identity. Otherwise they lie in the plane of the normal and take
  // the polyline's elevation in place of their own z. Points come out in world either way, with a
  // bulge for each.
  const bool threeD = (flags_ & (8 | 16 | 64)) != 0;
  const GcGeMatrix3d w = threeD ? GcGeMatrix3d() : To_World(normal_);
  for (const auto& id : Sub_Entities()) {
    auto* v = GcDbVertex::cast(Object_Of(id));
    if (v == nullptr || id.isErased() || (v->Flags() & 16) != 0) continue;  // spline frame points are not drawn
    GcGePoint3d p = v->position();
    if (!threeD) p.z = elevation_.z;
    points.push_back(w * p);
    bulges.push_back(threeD ? 0.0 : v->bulge());
  }
}

Gcad::ErrorStatus GcDb2dPolyline::getGeomExtents(GcDbExtents& e) const {
  e = GcDbExtents();
  const bool threeD = (flags_ & (8 | 16 | 64)) != 0;
  const GcGeMatrix3d w = threeD ? GcGeMatrix3d() : To_World(normal_);
  // Vertices returns world points, but a bulge is defined in the plane, so both ends go back there
  // to find the arc.
  const GcGeMatrix3d back = w.inverse();
  std::vector<GcGePoint3d> pts;
  std::vector<double> bulges;
  Vertices(pts, bulges);
  for (std::size_t i = 0; i < pts.size(); ++i) {
    e.addPoint(pts[i]);
    if (bulges[i] == 0 || (i + 1 == pts.size() && !isClosed())) continue;
    const GcGePoint3d a = back * pts[i], b = back * pts[(i + 1) % pts.size()];
    Bulge_Segment(w, {a.x, a.y}, {b.x, b.y}, bulges[i], a.z, &e, nullptr);
  }
  return e.isEmpty() ? Gcad::eInvalidExtents : Gcad::eOk;
}

Gcad::ErrorStatus GcDb2dPolyline::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  const bool threeD = (flags_ & (8 | 16 | 64)) != 0;
  GcGeMatrix3d inPlane = m;
  GcGeVector3d n = normal_;
  if (!threeD) {
    n = Moved_Normal(m, normal_);
    if (Is_Minus_Z(n)) n = GcGeVector3d::kZAxis;
    // For a flat polyline this leads from the old plane to the new one; otherwise the vertices are
    // world points and m applies as it is.
    inPlane = To_Plane(n) * m * To_World(normal_);
  }
  const GcGeVector3d ix = inPlane.apply(GcGeVector3d::kXAxis), iy = inPlane.apply(GcGeVector3d::kYAxis);
  const bool mirror = ix.x * iy.y - ix.y * iy.x < 0;
  const double s = ix.length();
  // Unlike Vertices, this passes over no vertex, so spline frame points move along with the curve
  // they belong to. Each vertex is an object of its own and has to be opened for writing.
  for (const auto& id : Sub_Entities())
    if (auto* v = GcDbVertex::cast(Object_Of(id)))
      With_Write(v, [&] {
        GcGePoint3d p = v->position();
        if (!threeD) p.z = elevation_.z;
        (void)v->setPosition(inPlane * p);
        if (mirror) (void)v->setBulge(-v->bulge());
      });
  // Only after the loop, which still needs the old elevation for each vertex.
  if (!threeD) elevation_ = {0, 0, (inPlane * GcGePoint3d(0, 0, elevation_.z)).z};
  start_width_ *= s;
  end_width_ *= s;
  normal_ = n;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDb2dPolyline::explode(GcDbVoidPtrArray& pieces) const {
  if ((flags_ & (16 | 64)) != 0) return Gcad::eNotApplicable;
  std::vector<GcGePoint3d> pts;
  std::vector<double> bulges;
  Vertices(pts, bulges);
  const std::size_t n = pts.size();
  const std::size_t segments = isClosed() ? n : (n == 0 ? 0 : n - 1);
  const GcGeMatrix3d back = To_Plane(normal_);
  for (std::size_t i = 0; i < segments; ++i) {
    const GcGePoint3d a = pts[i], b = pts[(i + 1) % n];
    // Both forms are needed: an arc is found from plane coordinates, while a straight piece takes
    // the world points unchanged.
    const GcGePoint3d pa = back * a, pb = back * b;
    pieces.push_back(Segment_Piece(this, {pa.x, pa.y}, {pb.x, pb.y}, bulges[i], pa.z, normal_, a, b));
  }
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDb2dPolyline::getStartParam(double& t) const {
  t = 0;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDb2dPolyline::getEndParam(double& t) const {
  // The vertices are collected to count those that really take part; erased ones and frame points
  // would make the end too large.
  std::vector<GcGePoint3d> pts;
  std::vector<double> bulges;
  Vertices(pts, bulges);
  if (pts.empty()) return Gcad::eInvalidInput;
  t = static_cast<double>(isClosed() ? pts.size() : pts.size() - 1);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDb2dPolyline::getPointAtParam(double t, GcGePoint3d& p) const {
  std::vector<GcGePoint3d> pts;
  std::vector<double> bulges;
  Vertices(pts, bulges);
  double end = 0;
  if (getEndParam(end) != Gcad::eOk || t < -1e-10 || t > end + 1e-10) return Gcad::eInvalidInput;
  const std::size_t n = pts.size();
  // The same numbering as the lightweight polyline: the end parameter falls in the last segment at
  // fraction 1.
  const std::size_t i = std::min(static_cast<std::size_t>(std::max(t, 0.0)), n == 1 ? 0 : static_cast<std::size_t>(end) - (end > 0 ? 1 : 0));
  const double f = n == 1 ? 0 : t - static_cast<double>(i);
  const GcGeMatrix3d back = To_Plane(normal_);
  const GcGePoint3d a = back * pts[i], b = back * pts[(i + 1) % n];
  double seg, part;
  Polyline_Point(To_World(normal_), {a.x, a.y}, {b.x, b.y}, bulges[i], a.z, f, p, seg, part);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDb2dPolyline::getDistAtParam(double t, double& d) const {
  std::vector<GcGePoint3d> pts;
  std::vector<double> bulges;
  Vertices(pts, bulges);
  double end = 0;
  if (getEndParam(end) != Gcad::eOk || t < -1e-10 || t > end + 1e-10) return Gcad::eInvalidInput;
  const GcGeMatrix3d back = To_Plane(normal_);
  d = 0;
  // Sums segments as the lightweight polyline does. The range test above keeps t from passing the
  // end by more than the tolerance.
  for (std::size_t i = 0; static_cast<double>(i) < t; ++i) {
    const GcGePoint3d a = back * pts[i], b = back * pts[(i + 1) % pts.size()];
    GcGePoint3d p;
    double seg, part;
    Polyline_Point(To_World(normal_), {a.x, a.y}, {b.x, b.y}, bulges[i], a.z, std::min(1.0, t - static_cast<double>(i)), p,
                   seg, part);
    d += part;
  }
  return Gcad::eOk;
}

bool GcDb2dPolyline::worldDraw(GcGiWorldDraw* wd) const {
  if ((flags_ & (16 | 64)) != 0) return true;
  Set_Traits(wd);
  std::vector<GcGePoint3d> pts, out;
  std::vector<double> bulges;
  Vertices(pts, bulges);
  if (pts.empty()) return true;
  const GcGeMatrix3d w = To_World(normal_), back = w.inverse();
  if ((flags_ & 8) == 0 && pts.size() > 1) {
    // Vertices without widths of their own take the polyline's default widths.
    std::vector<Wide_Vertex> wide;
    // Widths are not among what Vertices returns, so the sub-entities are walked again. The tests
    // for skipping must stay the same as in Vertices, or widths and points would no longer match
    // one to one; the size check below guards that.
    for (const auto& id : Sub_Entities()) {
      auto* v = GcDbVertex::cast(Object_Of(id));
      if (v == nullptr || id.isErased() || (v->Flags() & 16) != 0) continue;
      const GcGePoint3d p = back * (w * GcGePoint3d(v->position().x, v->position().y, elevation_.z));
      // One width above zero is enough for the vertex's own pair to count, so a segment that
      // tapers to a point at one end stays as it is.
      const bool own = v->startWidth() > 0 || v->endWidth() > 0;
      wide.push_back({{p.x, p.y}, v->bulge(), own ? v->startWidth() : start_width_, own ? v->endWidth() : end_width_});
    }
    if (wide.size() == pts.size() && gcdb_wide::Any_Width(wide)) {
      gcdb_wide::Draw_Wide(wd, w, elevation_.z, wide, isClosed());
      return true;
    }
  }
  out.push_back(pts[0]);
  const std::size_t segments = isClosed() ? pts.size() : pts.size() - 1;
  // Without linetype generation each segment starts its linetype pattern afresh (3D polylines always do).
  const bool generated = (flags_ & (8 | 128)) == 128;
  for (std::size_t i = 0; i < segments; ++i) {
    if (!generated && i > 0) out = {pts[i]};
    const GcGePoint3d a = back * pts[i], b = back * pts[(i + 1) % pts.size()];
    // Straight segments take the world points as they are; only a bulge needs the way back into
    // the plane.
    if (bulges[i] == 0) out.push_back(pts[(i + 1) % pts.size()]);
    else Bulge_Segment(w, {a.x, a.y}, {b.x, b.y}, bulges[i], a.z, nullptr, &out);
    if (!generated) Draw_Points(wd, out);
  }
  if (generated) Draw_Points(wd, out);
  return true;
}

// ---- spline

gcge::Nurbs GcDbSpline::Nurbs() const {
  gcge::Nurbs s;
  s.degree = degree_;
  s.knots = knots_;
  s.control = control_;
  // Weights are passed on only when there is one for each control point; otherwise the curve is
  // taken as not rational.
  if (weights_.size() == control_.size()) s.weights = weights_;
  return s;
}

Gcad::ErrorStatus GcDbSpline::setNurbsData(int degree, bool rational, bool closed, bool periodic,
                                           const std::vector<GcGePoint3d>& controlPoints,
                                           const std::vector<double>& knots, const std::vector<double>& weights) {
  // The data is checked as a whole curve before the spline is touched, so a refused call leaves
  // the old one in place. Weights count only when `rational` is set.
  gcge::Nurbs s{degree, knots, rational ? weights : std::vector<double>(), controlPoints};
  if (!s.Valid()) return Gcad::eInvalidInput;
  assertWriteEnabled();
  degree_ = degree;
  control_ = controlPoints;
  knots_ = knots;
  weights_ = rational ? weights : std::vector<double>();
  // Fit points from before would describe another curve than the new control points, so they go.
  fit_.clear();
  flags_ = (closed ? 1 : 0) | (periodic ? 2 : 0) | (rational ? 4 : 0) | 8;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbSpline::setFitData(const std::vector<GcGePoint3d>& fitPoints) {
  if (fitPoints.size() < 2) return Gcad::eInvalidInput;
  assertWriteEnabled();
  // The reverse of setNurbsData: with the control data cleared, the spline has no valid curve
  // data, and Polyline_Approximation falls back to the fit points.
  fit_ = fitPoints;
  control_.clear();
  knots_.clear();
  weights_.clear();
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbSpline::Polyline_Approximation(int precision, int limit, std::vector<GcGePoint3d>& points) const {
  if (gcge::Nurbs_To_Polyline(Nurbs(), precision, limit, points)) return Gcad::eOk;
  // A spline kept by its fit points only runs through them.
  if (fit_.size() < 2) return Gcad::eInvalidInput;
  // Joined by straight lines, and cut at the caller's limit like the sampled curve.
  points.assign(fit_.begin(), fit_.begin() + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(fit_.size()), limit));
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbSpline::getGeomExtents(GcDbExtents& e) const {
  e = GcDbExtents();
  std::vector<GcGePoint3d> pts;
  // Uses the same sampling as drawing and exploding, so the box fits what is shown. Control points
  // can lie well off the curve and serve only when no points could be made.
  if (Polyline_Approximation(20, 10000, pts) == Gcad::eOk) {
    for (const auto& p : pts) e.addPoint(p);
  } else {
    for (const auto& p : control_) e.addPoint(p);
  }
  return e.isEmpty() ? Gcad::eInvalidExtents : Gcad::eOk;
}
Gcad::ErrorStatus GcDbSpline::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  // Moving the control points moves the whole curve, since an affine map leaves knots and weights
  // as they are. Fit points go along so that both descriptions stay in the same place.
  for (auto& p : control_) p = m * p;
  for (auto& p : fit_) p = m * p;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbSpline::explode(GcDbVoidPtrArray& pieces) const {
  std::vector<GcGePoint3d> pts;
  if (Polyline_Approximation(20, 10000, pts) != Gcad::eOk) return Gcad::eInvalidInput;
  // The curve comes apart into lines along its approximation, one fewer than there are points.
  // They belong to the caller.
  for (std::size_t i = 1; i < pts.size(); ++i) {
    auto* l = new GcDbLine(pts[i - 1], pts[i]);
    l->setPropertiesFrom(this);
    l->Set_Source_Database(gcdbResolveDatabase(this));
    pieces.push_back(l);
  }
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbSpline::getStartParam(double& t) const {
  const gcge::Nurbs s = Nurbs();
  // A spline held by fit points only has no knots and so no parameters: this and the other
  // parameter methods refuse it, though it can still be drawn and exploded.
  if (!s.Valid()) return Gcad::eInvalidInput;
  t = s.Start_Param();
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbSpline::getEndParam(double& t) const {
  const gcge::Nurbs s = Nurbs();
  if (!s.Valid()) return Gcad::eInvalidInput;
  t = s.End_Param();
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbSpline::getPointAtParam(double t, GcGePoint3d& p) const {
  const gcge::Nurbs s = Nurbs();
  if (!s.Valid() || t < s.Start_Param() - 1e-10 || t > s.End_Param() + 1e-10) return Gcad::eInvalidInput;
  p = s.Point_At(t);
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbSpline::getDistAtParam(double t, double& d) const {
  const gcge::Nurbs s = Nurbs();
  if (!s.Valid()) return Gcad::eInvalidInput;
  // The length is a sum of 1000 chords from the start to t, a close value slightly under the true
  // one on a bent curve. The steps are spread over the asked range, so a short stretch is measured
  // more finely.
  const int n = 1000;
  d = 0;
  GcGePoint3d prev = s.Point_At(s.Start_Param());
  for (int i = 1; i <= n; ++i) {
    const GcGePoint3d p = s.Point_At(s.Start_Param() + (t - s.Start_Param()) * i / n);
    d += p.distanceTo(prev);
    prev = p;
  }
  return Gcad::eOk;
}
bool GcDbSpline::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  std::vector<GcGePoint3d> pts;
  if (Polyline_Approximation(20, 10000, pts) == Gcad::eOk) Draw_Points(wd, pts);
  return true;
}

// ---- hatch: the boundary loops and seed points as typed data, read from and written to the record

GcDbHatchEdge GcDbHatchEdge::Line(const GcGePoint2d& a, const GcGePoint2d& b) {
  GcDbHatchEdge e;
  e.type = kLine;
  e.start = a;
  e.end = b;
  return e;
}
// Angles are in degrees, as in the record. For a clockwise edge they are held negated: 0 to 90
// with ccw false runs from 0 down to -90.
GcDbHatchEdge GcDbHatchEdge::Arc(const GcGePoint2d& c, double r, double startDeg, double endDeg, bool ccw) {
  GcDbHatchEdge e;
  e.type = kCirArc;
  e.center = c;
  e.radius = r;
  e.startAngle = startDeg;
  e.endAngle = endDeg;
  e.counterClockwise = ccw;
  return e;
}
GcDbHatchEdge GcDbHatchEdge::Ellipse(const GcGePoint2d& c, const GcGeVector2d& major, double ratio, double startDeg,
                                     double endDeg, bool ccw) {
  // Borrows centre, angles and sense from the arc form. The radius stays 0, because the size comes
  // from the major axis and the ratio.
  GcDbHatchEdge e = Arc(c, 0, startDeg, endDeg, ccw);
  e.type = kEllArc;
  e.majorAxis = major;
  e.ratio = ratio;
  return e;
}
GcDbHatchEdge GcDbHatchEdge::Spline(int degree, const std::vector<double>& knots,
                                    const std::vector<GcGePoint2d>& control, const std::vector<double>& weights) {
  GcDbHatchEdge e;
  e.type = kSpline;
  e.degree = degree;
  e.knots = knots;
  e.controlPoints = control;
  e.weights = weights;
  // Giving weights is what makes the edge rational; there is no separate argument for it.
  e.rational = !weights.empty();
  return e;
}

namespace {

constexpr std::size_t npos = static_cast<std::size_t>(-1);

// Reads groups in order from a record; each take succeeds only on the code asked for.
struct Group_Reader {
  // g and n bound the groups and k is the next one to read. k moves only when a take succeeds, so
  // a failed take can be followed by a try for another code.
  const GcDbGroup* g;
  std::size_t n, k;
  bool At(int code) const { return k < n && g[k].code == code; }
  bool Take(int code, double& v) {
    if (!At(code)) return false;
    v = g[k++].asReal();
    return true;
  }
  bool Take(int code, std::int64_t& v) {
    if (!At(code)) return false;
    v = g[k++].asInt();
    return true;
  }
  bool Take_Point(int code, GcGePoint2d& p) {
    // A point is two groups, x under the code and y under the code plus ten, one right after the
    // other. If the y is missing nothing is taken, not even the x.
    if (!At(code) || k + 1 >= n || g[k + 1].code != code + 10) return false;
    p = {g[k].asReal(), g[k + 1].asReal()};
    k += 2;
    return true;
  }
  bool Take_Vector(int code, GcGeVector2d& v) {
    GcGePoint2d p;
    if (!Take_Point(code, p)) return false;
    v = {p.x, p.y};
    return true;
  }
  // For groups that may be left out: the default comes back and the reader stays where it was.
  std::int64_t Int_Or(int code, std::int64_t otherwise) {
    std::int64_t v = otherwise;
    Take(code, v);
    return v;
  }
};

// One edge after its type group; false (the reader where it was) when a group the edge needs is missing.
bool Read_Edge(Group_Reader& r, std::int64_t type, bool lastEdge, GcDbHatchEdge& e) {
  e = GcDbHatchEdge();
  e.type = static_cast<int>(type);
  // Edges that carry no 73 group are taken as counter-clockwise.
  std::int64_t sense = 1;
  switch (type) {
    case GcDbHatchEdge::kLine:
      return r.Take_Point(10, e.start) && r.Take_Point(11, e.end);
    case GcDbHatchEdge::kCirArc:
      if (!r.Take_Point(10, e.center) || !r.Take(40, e.radius) || !r.Take(50, e.startAngle) ||
          !r.Take(51, e.endAngle))
        return false;
      r.Take(73, sense);
      e.counterClockwise = sense != 0;
      return true;
    case GcDbHatchEdge::kEllArc:
      if (!r.Take_Point(10, e.center) || !r.Take_Vector(11, e.majorAxis) || !r.Take(40, e.ratio) ||
          !r.Take(50, e.startAngle) || !r.Take(51, e.endAngle))
        return false;
      r.Take(73, sense);
      e.counterClockwise = sense != 0;
      return true;
    case GcDbHatchEdge::kSpline: {
      e.degree = static_cast<int>(r.Int_Or(94, 3));
      e.rational = r.Int_Or(73, 0) != 0;
      e.periodic = r.Int_Or(74, 0) != 0;
      // Counts come from the file: each list also ends where its groups end.
      const std::int64_t nk = r.Int_Or(95, 0), nc = r.Int_Or(96, 0);
      double v = 0;
      // The count is tested before the take, so a list shorter than its count ends at the first
      // other group, and a longer one is not read past its count.
      for (std::int64_t i = 0; i < nk && r.Take(40, v); ++i) e.knots.push_back(v);
      GcGePoint2d p;
      for (std::int64_t i = 0; i < nc && r.Take_Point(10, p); ++i) {
        e.controlPoints.push_back(p);
        // A weight follows its own control point and may be missing, so there can be fewer weights
        // than points.
        if (r.Take(42, v)) e.weights.push_back(v);
      }
      // Newer files give the fit data a count of its own; older ones go on with the next edge or the loop's
      // source count, which a last edge's 97 may be.
      if (r.At(97)) {
        // Looks at the count without taking it: if it proves to be the loop's source count,
        // Read_Boundary still has to find it there.
        const std::int64_t nf = r.g[r.k].asInt();
        const int next = r.k + 1 < r.n ? r.g[r.k + 1].code : 0;
        // What follows decides. On a last edge a count above zero followed by a 330 counts
        // sources. A zero followed by another 97 is an empty fit list, and that second 97 counts
        // the sources; a zero followed by, say, a 75 is the source count itself. On an earlier
        // edge a 97 belongs to the fit data.
        const bool sources = lastEdge && (nf > 0 ? next == 330 : (next != 97 && next != 11 && next != 12 &&
                                                                   next != 13 && next != 72));
        if (!sources) {
          ++r.k;
          e.hasFitData = true;
          for (std::int64_t i = 0; i < nf && r.Take_Point(11, p); ++i) e.fitPoints.push_back(p);
          e.hasStartTangent = r.Take_Vector(12, e.startTangent);
          e.hasEndTangent = r.Take_Vector(13, e.endTangent);
        }
      }
      return true;
    }
    default:
      return false;
  }
}

// The boundary from the 91 group at `k` on; returns the index after its last group. An incomplete edge or vertex
// ends the boundary before it, so its groups stay in the record as read.
std::size_t Read_Boundary(const GcDbGroup* g, std::size_t n, std::size_t k, std::vector<GcDbHatchLoop>& loops,
                          const std::function<GcDbObjectId(const GcDbGroup&)>& id_of) {
  // Loops are read while their 92 groups follow one another, at most as many as the 91 group
  // announces. The index returned tells dxfInGroups where the untyped rest of the record goes on.
  Group_Reader r{g, n, k};
  const std::int64_t count = r.Int_Or(91, 0);
  bool broken = false;
  for (std::int64_t l = 0; l < count && !broken && r.At(92); ++l) {
    GcDbHatchLoop loop;
    loop.type = static_cast<std::int32_t>(r.Int_Or(92, 0));
    if (loop.type & GcDbHatch::kPolyline) {
      loop.hasBulges = r.Int_Or(72, 0) != 0;
      loop.closed = r.Int_Or(73, 1) != 0;
      const std::int64_t nv = r.Int_Or(93, 0);
      GcGePoint2d p;
      for (std::int64_t i = 0; i < nv && r.Take_Point(10, p); ++i) {
        double b = 0;
        if (loop.hasBulges) r.Take(42, b);
        // Point and bulge are added together, a missing bulge as 0, so the two lists keep the same
        // length.
        loop.vertices.push_back(p);
        loop.bulges.push_back(b);
      }
    } else {
      const std::int64_t ne = r.Int_Or(93, 0);
      for (std::int64_t i = 0; i < ne && r.At(72); ++i) {
        const std::size_t at = r.k;
        const std::int64_t type = r.Int_Or(72, 0);
        GcDbHatchEdge e;
        if (!Read_Edge(r, type, i + 1 == ne, e)) {
          // Read_Edge may have taken some groups before it failed. Going back to the edge's 72
          // group keeps all of them in the rest of the record.
          r.k = at;
          broken = true;
          break;
        }
        loop.edges.push_back(std::move(e));
      }
    }
    if (!broken) {
      const std::int64_t ns = r.Int_Or(97, 0);
      for (std::int64_t i = 0; i < ns && r.At(330); ++i) loop.sources.push_back(id_of(g[r.k++]));
    }
    // A loop that broke off is still kept, with the edges read before the break and without
    // sources.
    loops.push_back(std::move(loop));
  }
  return r.k;
}

void Write_Point(GcDbGroups& out, int code, double x, double y) {
  out.push_back(GcDbGroup::Real(code, x));
  out.push_back(GcDbGroup::Real(code + 10, y));
}

}  // namespace

void Write_Hatch_Boundary(const std::vector<GcDbHatchLoop>& loops, GcDbGroups& out) {
  using G = GcDbGroup;
  // Group values are signed 64-bit integers, so sizes are converted in one place.
  auto count = [](std::size_t n) { return static_cast<std::int64_t>(n); };
  // The order of the groups here and below is the one Read_Boundary and Read_Edge take them in.
  // Since each take looks only at the next group, a group moved here would no longer be read back.
  out.push_back(G::Int(91, count(loops.size())));
  for (const GcDbHatchLoop& loop : loops) {
    out.push_back(G::Int(92, loop.type));
    if (loop.type & GcDbHatch::kPolyline) {
      out.push_back(G::Int(72, loop.hasBulges ? 1 : 0));
      out.push_back(G::Int(73, loop.closed ? 1 : 0));
      out.push_back(G::Int(93, count(loop.vertices.size())));
      for (std::size_t i = 0; i < loop.vertices.size(); ++i) {
        Write_Point(out, 10, loop.vertices[i].x, loop.vertices[i].y);
        // Bulges are written for all vertices or for none, as the loop's flag says; a list too
        // short is filled up with 0.
        if (loop.hasBulges) out.push_back(G::Real(42, i < loop.bulges.size() ? loop.bulges[i] : 0.0));
      }
    } else {
      out.push_back(G::Int(93, count(loop.edges.size())));
      for (const GcDbHatchEdge& e : loop.edges) {
        out.push_back(G::Int(72, e.type));
        switch (e.type) {
          case GcDbHatchEdge::kLine:
            Write_Point(out, 10, e.start.x, e.start.y);
            Write_Point(out, 11, e.end.x, e.end.y);
            break;
          case GcDbHatchEdge::kCirArc:
          case GcDbHatchEdge::kEllArc:
            Write_Point(out, 10, e.center.x, e.center.y);
            if (e.type == GcDbHatchEdge::kEllArc) {
              Write_Point(out, 11, e.majorAxis.x, e.majorAxis.y);
              out.push_back(G::Real(40, e.ratio));
            } else {
              out.push_back(G::Real(40, e.radius));
            }
            out.push_back(G::Real(50, e.startAngle));
            out.push_back(G::Real(51, e.endAngle));
            out.push_back(G::Int(73, e.counterClockwise ? 1 : 0));
            break;
          case GcDbHatchEdge::kSpline:
            out.push_back(G::Int(94, e.degree));
            out.push_back(G::Int(73, e.rational ? 1 : 0));
            out.push_back(G::Int(74, e.periodic ? 1 : 0));
            out.push_back(G::Int(95, count(e.knots.size())));
            out.push_back(G::Int(96, count(e.controlPoints.size())));
            for (double k : e.knots) out.push_back(G::Real(40, k));
            for (std::size_t i = 0; i < e.controlPoints.size(); ++i) {
              Write_Point(out, 10, e.controlPoints[i].x, e.controlPoints[i].y);
              if (i < e.weights.size()) out.push_back(G::Real(42, e.weights[i]));
            }
            // An edge read without a fit count is written without one, so older records keep their
            // form. With fit data the count is written even when it is 0.
            if (e.hasFitData) {
              out.push_back(G::Int(97, count(e.fitPoints.size())));
              for (const auto& p : e.fitPoints) Write_Point(out, 11, p.x, p.y);
              if (e.hasStartTangent) Write_Point(out, 12, e.startTangent.x, e.startTangent.y);
              if (e.hasEndTangent) Write_Point(out, 13, e.endTangent.x, e.endTangent.y);
            }
            break;
          default: break;
        }
      }
    }
    // Written for each loop, also when there are no sources, so the group after the last edge is
    // this count.
    out.push_back(G::Int(97, count(loop.sources.size())));
    for (const GcDbObjectId& id : loop.sources) out.push_back(G::Handle(330, id.handle()));
  }
}

namespace {

// Builds the boundary in world coordinates: point loops, the exact box, and explode pieces.
struct Hatch_Shape {
  // Plane to world for the hatch's normal; z is its elevation. Together they take the plane points
  // of the loops to world.
  GcGeMatrix3d w;
  GcGeVector3d normal;
  double z;
  std::vector<std::vector<GcGePoint3d>> loops;
  GcDbExtents box;
  // Null when only loops or the box are wanted. explode sets it before Build, and the entities
  // made then belong to whoever owns the array.
  GcDbVoidPtrArray* pieces = nullptr;

  Hatch_Shape(const GcGeVector3d& n, double elevation) : w(To_World(n)), normal(n), z(elevation) {}
  GcGePoint3d P(const GcGePoint2d& p) const { return w * GcGePoint3d(p.x, p.y, z); }
  void Add(const std::vector<GcGePoint3d>& pts) {
    // Leaves out a point equal to the last one, so edges that meet end to start do not double
    // their joint. It adds to the newest loop, which Build must have opened first.
    for (const auto& p : pts) {
      if (loops.back().empty() || !loops.back().back().isEqualTo(p)) loops.back().push_back(p);
    }
  }
  void Build(const std::vector<GcDbHatchLoop>& all) {
    for (const GcDbHatchLoop& loop : all) {
      loops.emplace_back();
      if (loop.type & GcDbHatch::kPolyline) Polyline(loop);
      else
        for (const GcDbHatchEdge& e : loop.edges) Edge(e);
    }
  }
  // Drawn closed whatever its flag says: a hatch fills an area.
  void Polyline(const GcDbHatchLoop& loop) {
    const std::size_t n = loop.vertices.size();
    if (n == 0) return;
    auto bulge = [&](std::size_t i) { return i < loop.bulges.size() ? loop.bulges[i] : 0.0; };
    for (std::size_t i = 0; i < n; ++i) {
      // Starts with the vertex itself, as Bulge_Segment adds only the points after it, and widens
      // the box along the way.
      std::vector<GcGePoint3d> pts{P(loop.vertices[i])};
      Bulge_Segment(w, loop.vertices[i], loop.vertices[(i + 1) % n], bulge(i), z, &box, &pts);
      Add(pts);
    }
    if (pieces) {
      // A polyline loop comes out of exploding as one closed polyline with its bulges, not as
      // separate segments.
      auto* pl = new GcDbPolyline(static_cast<unsigned>(n));
      for (std::size_t i = 0; i < n; ++i) (void)pl->addVertexAt(static_cast<unsigned>(i), loop.vertices[i], bulge(i));
      pl->setClosed(true);
      pl->setElevation(z);
      (void)pl->setNormal(normal);
      pieces->push_back(pl);
    }
  }
  // Directed angles of an edge: ccw edges keep theirs, clockwise ones are stored negated.
  void Curve(const GcGePoint3d& c, const GcGeVector3d& u, const GcGeVector3d& v, double a0, double a1, bool ccw,
             double radius) {
    // For a clockwise edge stored as 0 to 90, the true angles are 0 and -90. The arc is swept
    // counter-clockwise from -90 to 0, and its samples are reversed afterwards so that they still
    // run from the edge's start to its end. Without that the loop's outline would jump across at
    // this edge.
    const double b0 = ccw ? a0 : -a0, b1 = ccw ? a1 : -a1;
    const double sweep = ccw ? gcge::Sweep(b0, b1) : gcge::Sweep(b1, b0);
    gcge::Add_Elliptic_Arc(box, c, u, v, ccw ? b0 : b1, sweep);
    auto pts = gcge::Sample_Elliptic_Arc(c, u, v, ccw ? b0 : b1, sweep, Segments_For(radius, sweep));
    if (!ccw) std::reverse(pts.begin(), pts.end());
    Add(pts);
  }
  void Edge(const GcDbHatchEdge& e) {
    const bool up = e.counterClockwise;
    const double a0 = e.startAngle * kDeg, a1 = e.endAngle * kDeg;
    switch (e.type) {
      case GcDbHatchEdge::kLine: {
        const GcGePoint3d a = P(e.start), b = P(e.end);
        box.addPoint(a);
        box.addPoint(b);
        Add({a, b});
        if (pieces) pieces->push_back(new GcDbLine(a, b));
        break;
      }
      case GcDbHatchEdge::kCirArc: {
        const double rad = e.radius;
        Curve(P(e.center), w.apply({rad, 0, 0}), w.apply({0, rad, 0}), a0, a1, up, rad);
        if (pieces) {
          // Arc entities run counter-clockwise, so a clockwise edge gives its angles negated and
          // exchanged: 0 to 90 becomes -90 to 0.
          auto* arc = new GcDbArc({e.center.x, e.center.y, z}, rad, up ? a0 : -a1, up ? a1 : -a0);
          (void)arc->setNormal(normal);
          pieces->push_back(arc);
        }
        break;
      }
      case GcDbHatchEdge::kEllArc: {
        const GcGeVector3d major = w.apply({e.majorAxis.x, e.majorAxis.y, 0});
        // The minor axis is the major one turned a quarter to the left and scaled by the ratio:
        // (2, 0) with ratio 0.5 gives (0, 1). It is turned in the plane before going to world.
        const GcGeVector3d minor = w.apply({-e.majorAxis.y * e.ratio, e.majorAxis.x * e.ratio, 0});
        Curve(P(e.center), major, minor, a0, a1, up, major.length());
        if (pieces) {
          auto* el = new GcDbEllipse();
          (void)el->setCenter(P(e.center));
          (void)el->setMajorAxis(major);
          (void)el->setNormal(normal);
          (void)el->setRadiusRatio(e.ratio);
          (void)el->setStartParam(up ? a0 : -a1);
          (void)el->setEndParam(up ? a1 : -a0);
          pieces->push_back(el);
        }
        break;
      }
      case GcDbHatchEdge::kSpline: {
        gcge::Nurbs s;
        s.degree = e.degree;
        s.knots = e.knots;
        for (const auto& p : e.controlPoints) s.control.push_back(P(p));
        s.weights = e.weights;
        std::vector<GcGePoint3d> pts;
        // An edge whose data makes no curve adds nothing to the loop, the box or the pieces.
        if (!gcge::Nurbs_To_Polyline(s, 20, 10000, pts)) return;
        for (const auto& p : pts) box.addPoint(p);
        Add(pts);
        if (pieces)
          for (std::size_t i = 1; i < pts.size(); ++i) pieces->push_back(new GcDbLine(pts[i - 1], pts[i]));
        break;
      }
      default: break;
    }
  }
};

// Moves the loops by a matrix in the hatch's plane (a similarity; a mirror reverses turning senses).
struct Hatch_Mover {
  GcGeMatrix3d m;
  double scale, turn;
  bool mirror;
  explicit Hatch_Mover(const GcGeMatrix3d& inPlane) : m(inPlane) {
    // All three values are read from where the matrix takes the plane's axes: the scale is the
    // length of the moved x axis, the turn is its angle, and a negative determinant means a
    // mirror.
    const GcGeVector3d x = m.apply(GcGeVector3d::kXAxis), y = m.apply(GcGeVector3d::kYAxis);
    scale = x.length();
    turn = std::atan2(x.y, x.x);
    mirror = x.x * y.y - x.y * y.x < 0;
  }
  void Point(GcGePoint2d& p) const {
    const GcGePoint3d q = m * GcGePoint3d(p.x, p.y, 0);
    p = {q.x, q.y};
  }
  void Vector(GcGeVector2d& v) const {
    // Directions such as axes and tangents take only the linear part; the translation would bend
    // them.
    const GcGeVector3d q = m.apply({v.x, v.y, 0});
    v = {q.x, q.y};
  }
  // Directed angles move with the turn; a mirror reflects them and reverses the sense.
  void Angles(GcDbHatchEdge& e, double reflectAbout) const {
    // Works on the true directed angles and stores them again by the new sense. Mirrored in the y
    // axis the turn is 180 degrees, so a counter-clockwise arc from 0 to 90 becomes one from 180
    // to 90, which runs clockwise and is stored as -180 to -90.
    const bool up = e.counterClockwise;
    double b0 = up ? e.startAngle : -e.startAngle, b1 = up ? e.endAngle : -e.endAngle;
    bool newUp = up;
    if (mirror) {
      b0 = reflectAbout - b0;
      b1 = reflectAbout - b1;
      newUp = !up;
    } else {
      b0 += turn / kDeg;
      b1 += turn / kDeg;
    }
    e.startAngle = newUp ? b0 : -b0;
    e.endAngle = newUp ? b1 : -b1;
    e.counterClockwise = newUp;
  }
  void Edge(GcDbHatchEdge& e) const {
    switch (e.type) {
      case GcDbHatchEdge::kLine:
        Point(e.start);
        Point(e.end);
        break;
      case GcDbHatchEdge::kCirArc:
        Point(e.center);
        e.radius *= scale;
        Angles(e, turn / kDeg);
        break;
      case GcDbHatchEdge::kEllArc: {
        Point(e.center);
        Vector(e.majorAxis);
        // The parameter is measured from the moved major axis; a mirror only reverses it.
        const bool up = e.counterClockwise;
        // The moved major axis already carries the turn. Angles has added it to the parameters as
        // well, so the lines below take it off again, with the sign that fits the stored form. A
        // mirror reflects about 0, because the axis itself has been reflected.
        Angles(e, 0);
        if (!mirror) {
          e.startAngle -= (up ? 1 : -1) * turn / kDeg;
          e.endAngle -= (up ? 1 : -1) * turn / kDeg;
        }
        break;
      }
      case GcDbHatchEdge::kSpline:
        for (auto& p : e.controlPoints) Point(p);
        for (auto& p : e.fitPoints) Point(p);
        if (e.hasStartTangent) Vector(e.startTangent);
        if (e.hasEndTangent) Vector(e.endTangent);
        break;
      default: break;
    }
  }
  // A bulge gives its arc by sign and size alone, so a mirror changes only the sign and a scale
  // changes nothing.
  void Loop(GcDbHatchLoop& loop) const {
    for (auto& p : loop.vertices) Point(p);
    if (mirror)
      for (auto& b : loop.bulges) b = -b;
    for (auto& e : loop.edges) Edge(e);
  }
};

}  // namespace

void GcDbHatch::dxfInGroups(const GcDbGroup* record, std::size_t count) {
  loops_.clear();
  seeds_.clear();
  // Extended data starts at the first 1001 group and may use any codes, so the searches below stop
  // there and the part after it is copied through unchanged.
  std::size_t xdata = count;
  for (std::size_t i = 0; i < count; ++i)
    if (record[i].code == 1001) {
      xdata = i;
      break;
    }
  // The boundary starts at the subclass's 91; the seed points at its first 98 after the boundary.
  std::size_t boundary = npos, from = npos;
  bool inHatch = false;
  for (std::size_t i = 0; i < xdata; ++i) {
    // Codes mean different things in different subclasses, so only groups after the hatch's own
    // marker count. The first of them is noted as the place to look for seed points from when
    // there is no boundary.
    if (record[i].code == 100) inHatch = record[i].text == L"AcDbHatch";
    else if (inHatch && from == npos) from = i;
    if (inHatch && record[i].code == 91) {
      boundary = i;
      break;
    }
  }
  std::size_t after = boundary;
  if (boundary != npos)
    after = Read_Boundary(record, xdata, boundary, loops_, [this](const GcDbGroup& g) { return Id_Of(g); });
  else
    after = from == npos ? xdata : from;
  std::size_t seeds = npos, seedsEnd = npos;
  for (std::size_t i = after; i < xdata; ++i) {
    if (record[i].code == 100) break;
    if (record[i].code == 98) {
      seeds = i;
      // Starts at the group after the count and is bounded by the extended data. Where fewer
      // points follow than were announced, the end noted below is after those really taken.
      Group_Reader r{record, xdata, i + 1};
      const std::int64_t n = record[i].asInt();
      GcGePoint2d p;
      for (std::int64_t s = 0; s < n && r.Take_Point(10, p); ++s) seeds_.push_back(p);
      seedsEnd = r.k;
      break;
    }
  }
  file_loops_ = boundary != npos;
  file_seeds_ = seeds != npos;
  // The rest of the record goes through the field table: the typed parts leave their first group only, where
  // they are written back.
  GcDbGroups rest;
  rest.reserve(count);
  // Appends the groups from a up to, but not including, b.
  auto copy = [&](std::size_t a, std::size_t b) { rest.insert(rest.end(), record + a, record + b); };
  if (boundary == npos) {
    // With neither part found there is nothing to take out, and the record goes on whole.
    if (seeds == npos) return GcDbObject::dxfInGroups(record, count);
    copy(0, seeds + 1);
  } else {
    // Suppose the 91 is at index 10, the boundary ends before 40, the 98 is at 45 with one point
    // at 46 and 47, and there are 50 groups. Then 0 to 10, 40 to 45 and 48 to 49 go on: 19 groups,
    // with the 91 and the 98 still marking their places.
    copy(0, boundary + 1);
    if (seeds == npos) {
      copy(after, count);
    } else {
      copy(after, seeds + 1);
    }
  }
  if (seeds != npos) copy(seedsEnd, count);
  GcDbObject::dxfInGroups(rest.data(), rest.size());
}

void GcDbHatch::Repoint_Read(GcDbObjectId from, GcDbObjectId to) {
  // The source ids lie in the typed loops, outside what the base class handles, so they have to be
  // replaced here as well.
  GcDbEntity::Repoint_Read(from, to);
  for (auto& loop : loops_)
    for (auto& id : loop.sources)
      if (id == from) id = to;
}

std::int32_t GcDbHatch::loopTypeAt(int index) const {
  // An index out of range gives 0 instead of an error; use getLoopAt where the difference matters.
  if (index < 0 || index >= numLoops()) return 0;
  return loops_[static_cast<std::size_t>(index)].type;
}

Gcad::ErrorStatus GcDbHatch::getLoopAt(int index, std::int32_t& loopType, std::vector<GcDbHatchEdge>& edges) const {
  if (index < 0 || index >= numLoops()) return Gcad::eInvalidIndex;
  const GcDbHatchLoop& loop = loops_[static_cast<std::size_t>(index)];
  // A polyline loop holds vertices and not edges, so it is refused here and has to be asked for
  // through the other overload. The outputs are left alone on failure.
  if (loop.type & kPolyline) return Gcad::eInvalidInput;
  loopType = loop.type;
  edges = loop.edges;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbHatch::getLoopAt(int index, std::int32_t& loopType, std::vector<GcGePoint2d>& vertices,
                                       std::vector<double>& bulges) const {
  if (index < 0 || index >= numLoops()) return Gcad::eInvalidIndex;
  const GcDbHatchLoop& loop = loops_[static_cast<std::size_t>(index)];
  if (!(loop.type & kPolyline)) return Gcad::eInvalidInput;
  loopType = loop.type;
  vertices = loop.vertices;
  bulges = loop.bulges;
  // The caller gets one bulge per vertex, with 0 for any that is missing.
  bulges.resize(vertices.size(), 0.0);
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbHatch::getAssocObjIdsAt(int index, GcDbObjectIdArray& ids) const {
  if (index < 0 || index >= numLoops()) return Gcad::eInvalidIndex;
  ids = loops_[static_cast<std::size_t>(index)].sources;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbHatch::appendLoop(std::int32_t loopType, const std::vector<GcDbHatchEdge>& edges) {
  // All edges are checked before the hatch changes: a loop goes in whole or not at all.
  if (edges.empty()) return Gcad::eInvalidInput;
  for (const GcDbHatchEdge& e : edges)
    if (e.type < kLine || e.type > kSpline) return Gcad::eInvalidInput;
  assertWriteEnabled();
  GcDbHatchLoop loop;
  // The polyline bit decides which of a loop's lists is read, drawn and written, so it is cleared
  // here and set in the other overload, whatever the caller passed.
  loop.type = loopType & ~kPolyline;
  loop.edges = edges;
  loops_.push_back(std::move(loop));
  file_loops_ = true;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbHatch::appendLoop(std::int32_t loopType, const std::vector<GcGePoint2d>& vertices,
                                        const std::vector<double>& bulges) {
  // Bulges may be left out altogether, but when given there must be one per vertex. Two vertices
  // are enough, since two bulged segments can enclose an area.
  if (vertices.size() < 2 || (!bulges.empty() && bulges.size() != vertices.size())) return Gcad::eInvalidInput;
  assertWriteEnabled();
  GcDbHatchLoop loop;
  loop.type = loopType | kPolyline;
  loop.vertices = vertices;
  loop.bulges = bulges;
  loop.bulges.resize(vertices.size(), 0.0);
  // Written as 42 groups only when at least one segment bends.
  loop.hasBulges = std::any_of(loop.bulges.begin(), loop.bulges.end(), [](double b) { return b != 0; });
  loops_.push_back(std::move(loop));
  file_loops_ = true;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbHatch::setPattern(HatchPatternType, const GCHAR* name) {
  if (name == nullptr) return Gcad::eInvalidInput;
  assertWriteEnabled();
  // The name alone decides between solid and pattern: SOLID in any case makes a solid fill. The
  // pattern type is not looked at.
  pattern_ = name;
  solid_ = gcdbCompareNoCase(pattern_, L"SOLID") == 0 ? 1 : 0;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbHatch::setNormal(const GcGeVector3d& normal) {
  if (normal.length() <= 0) return Gcad::eInvalidInput;
  assertWriteEnabled();
  normal_ = normal.normal();
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbHatch::setElevation(double elevation) {
  assertWriteEnabled();
  elevation_.z = elevation;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbHatch::setAssociative(bool associative) {
  assertWriteEnabled();
  associative_ = associative ? 1 : 0;
  return Gcad::eOk;
}

// The fill and pattern are worked out from the loops each time the hatch is drawn; nothing is kept.
Gcad::ErrorStatus GcDbHatch::evaluateHatch(bool) { return loops_.empty() ? Gcad::eInvalidInput : Gcad::eOk; }

std::vector<std::vector<GcGePoint3d>> GcDbHatch::Loops() const {
  // Rebuilt from the typed loops on each call, so it follows each change to them without anything
  // to keep up to date.
  Hatch_Shape shape(normal_, elevation_.z);
  shape.Build(loops_);
  return shape.loops;
}

Gcad::ErrorStatus GcDbHatch::getGeomExtents(GcDbExtents& e) const {
  Hatch_Shape shape(normal_, elevation_.z);
  shape.Build(loops_);
  // The box was gathered from the arcs themselves, so it is not cut short by the chords that the
  // loops are sampled with.
  e = shape.box;
  return e.isEmpty() ? Gcad::eInvalidExtents : Gcad::eOk;
}

Gcad::ErrorStatus GcDbHatch::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  GcGeVector3d n = Moved_Normal(m, normal_);
  if (Is_Minus_Z(n)) n = GcGeVector3d::kZAxis;
  // Takes plane points of the old normal to plane points of the new one. The mover needs this
  // form, because edge angles and bulges have a meaning only in the plane.
  const GcGeMatrix3d inPlane = To_Plane(n) * m * To_World(normal_);
  const Hatch_Mover mover(inPlane);
  for (auto& loop : loops_) mover.Loop(loop);
  for (auto& p : seeds_) mover.Point(p);
  elevation_.z = (inPlane * GcGePoint3d(0, 0, elevation_.z)).z;
  normal_ = n;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbHatch::explode(GcDbVoidPtrArray& pieces) const {
  Hatch_Shape shape(normal_, elevation_.z);
  // Pieces are collected apart, so that only the new ones get the hatch's properties and not what
  // the caller's array held before. They then pass to the caller.
  GcDbVoidPtrArray made;
  shape.pieces = &made;
  shape.Build(loops_);
  for (void* p : made) {
    auto* e = static_cast<GcDbEntity*>(p);
    e->setPropertiesFrom(this);
    e->Set_Source_Database(gcdbResolveDatabase(this));
    pieces.push_back(e);
  }
  return made.empty() ? Gcad::eNotApplicable : Gcad::eOk;
}

namespace {

// The groups of the hatch's own subclass up to its extended data: where the pattern data lies.
template <class F>
void For_Hatch_Groups(const GcDbGroups& g, F&& f) {
  // Passes each group after the hatch's marker to f and stops listening at the next subclass. The
  // marker groups themselves are not passed on. It has no early end, so users that look for one
  // code get the last one found.
  bool inHatch = false;
  for (const GcDbGroup& x : g) {
    if (x.code == 1001) break;
    if (x.code == 100) inHatch = x.text == L"AcDbHatch";
    else if (inHatch) f(x);
  }
}

// More pieces than a sheet could show apart: such a pattern draws its boundary instead.
constexpr std::size_t kMostPatternPieces = 500'000;

}  // namespace

GcDbHatch::HatchStyle GcDbHatch::style() const {
  std::int64_t style = 0;
  For_Hatch_Groups(keptGroups(), [&](const GcDbGroup& x) {
    if (x.code == 75) style = x.asInt();
  });
  // Values other than 1 and 2, a missing one included, count as the normal style.
  return style == 1 ? kOuter : style == 2 ? kIgnore : kNormal;
}
double GcDbHatch::patternAngle() const {
  double a = 0;
  For_Hatch_Groups(keptGroups(), [&](const GcDbGroup& x) {
    // Stored in degrees, given out in radians like the other angles of the interface.
    if (x.code == 52) a = x.asReal() * kDeg;
  });
  return a;
}
double GcDbHatch::patternScale() const {
  double v = 1;
  For_Hatch_Groups(keptGroups(), [&](const GcDbGroup& x) {
    if (x.code == 41) v = x.asReal();
  });
  return v;
}
bool GcDbHatch::patternDouble() const {
  bool v = false;
  For_Hatch_Groups(keptGroups(), [&](const GcDbGroup& x) {
    if (x.code == 77) v = x.asInt() != 0;
  });
  return v;
}

std::vector<gcdb_hatch::Pattern_Line> GcDbHatch::Pattern_Lines() const {
  // 78 counts the families; each is 53 angle, 43/44 base, 45/46 offset, 79 dash count, then 49 per dash.
  std::vector<gcdb_hatch::Pattern_Line> lines;
  // Opened by the 78 group and closed by the first group that belongs to what comes after the
  // pattern. Between them each 53 begins a new family of lines and the groups after it fill in the
  // newest one; those that come before any 53 are ignored, as there is no family to put them in.
  bool in_pattern = false;
  For_Hatch_Groups(keptGroups(), [&](const GcDbGroup& x) {
    if (x.code == 78) in_pattern = true;
    if (!in_pattern) return;
    switch (x.code) {
      case 53: lines.emplace_back(); lines.back().angle = x.asReal() * kDeg; break;
      case 43: if (!lines.empty()) lines.back().base.x = x.asReal(); break;
      case 44: if (!lines.empty()) lines.back().base.y = x.asReal(); break;
      case 45: if (!lines.empty()) lines.back().offset.x = x.asReal(); break;
      case 46: if (!lines.empty()) lines.back().offset.y = x.asReal(); break;
      case 49: if (!lines.empty()) lines.back().dashes.push_back(x.asReal()); break;
      case 47: case 98: case 450: in_pattern = false; break;
      default: break;
    }
  });
  return lines;
}

std::vector<gcdb_hatch::Pattern_Line> GcDbHatch::Own_Or_Named_Pattern() const {
  // Pattern data in the record comes first, as it is already scaled and turned. Only without it
  // are the lines made from angle and scale, or looked up by the pattern's name.
  std::vector<gcdb_hatch::Pattern_Line> lines = Pattern_Lines();
  if (!lines.empty()) return lines;
  std::int64_t type = 1;
  For_Hatch_Groups(keptGroups(), [&](const GcDbGroup& x) {
    if (x.code == 76) type = x.asInt();
  });
  const double angle = patternAngle(), scale = patternScale();
  if (type == 0) {
    // User-defined: lines at the angle, the scale their spacing, crossed at a right angle when double.
    if (!(scale > 0) || !std::isfinite(scale)) return lines;
    for (int k = 0; k < (patternDouble() ? 2 : 1); ++k) {
      gcdb_hatch::Pattern_Line family;
      family.angle = angle + k * kPi / 2;
      // The offset to the next line is square to the lines and as long as the spacing: angle 0
      // with scale 2 gives (0, 2), and the crossing family at 90 degrees gives (-2, 0).
      family.offset = {-std::sin(family.angle) * scale, std::cos(family.angle) * scale};
      lines.push_back(family);
    }
    return lines;
  }
  const GcDbDatabase* db = gcdbResolveDatabase(this);
  // Metric holds unless the drawing's header says otherwise, also for a hatch that has no
  // database.
  const bool metric = db == nullptr || db->Header_Int(L"$MEASUREMENT", 1) != 0;
  return gcad_host::Pattern_From_File(pattern_, angle, scale, metric);
}

bool GcDbHatch::Gradient_First_Colour(int& index, std::int64_t& true_colour) const {
  bool gradient = false, first = false, done = false;
  index = 0;
  true_colour = -1;
  For_Hatch_Groups(keptGroups(), [&](const GcDbGroup& x) {
    if (done) return;
    if (x.code == 450) gradient = x.asInt() != 0;
    else if (x.code == 463) {
      // The first 463 opens a colour and the second closes it, so only groups between the two are
      // read. `done` must take the old value of `first` before that is set, or the search would
      // end at the first 463.
      done = first;
      first = true;
    } else if (first && x.code == 63) index = static_cast<int>(x.asInt());
    else if (first && x.code == 421) true_colour = x.asInt() & 0xFFFFFF;
  });
  // Without a gradient flag, or with neither an index nor a true colour found, the caller keeps
  // the hatch's own colour.
  return gradient && (index > 0 || true_colour >= 0);
}

bool GcDbHatch::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  // Loops come in world coordinates, already flattened, and serve the solid fill, the pattern and
  // the plain outline alike.
  const auto loops = Loops();
  GcGiSubEntityTraits& traits = wd->subEntityTraits();
  if (isSolidFill()) {
    // A gradient plots in its first colour.
    int index = 0;
    std::int64_t rgb = -1;
    if (Gradient_First_Colour(index, rgb)) {
      // The index goes first and the true colour after it, the order Set_Traits uses too.
      if (index > 0) traits.setColor(static_cast<Gc::UInt16>(index));
      if (rgb >= 0) traits.setTrueColor(static_cast<std::uint32_t>(rgb));
    }
    traits.setFillType(true);
    // The normal style fills by odd parity, so a loop inside another is a hole whatever type it carries.
    if (style() == kIgnore) {
      // With islands ignored each loop is filled by itself, so an inner loop is painted over
      // instead of left open.
      for (const auto& loop : loops)
        if (loop.size() >= 2) wd->geometry().polygon(static_cast<std::uint32_t>(loop.size()), loop.data());
    } else {
      // All loops go out together, since holes can only be told when they are seen as one area.
      wd->geometry().polyPolygon(loops);
    }
    traits.setFillType(false);
    return true;
  }
  // Pattern lines carry their own dashes; the entity's linetype does not apply to them.
  traits.setLineType(GcDbObjectId());
  // The pattern is cut in the hatch's plane, where its lines and the loops are two-dimensional;
  // the pieces then go back to world at the hatch's elevation.
  const GcGeMatrix3d toPlane = To_Plane(normal_), toWorld = To_World(normal_);
  std::vector<std::vector<GcGePoint2d>> plane;
  for (const auto& loop : loops) {
    plane.emplace_back();
    for (const auto& p : loop) {
      const GcGePoint3d q = toPlane * p;
      plane.back().emplace_back(q.x, q.y);
    }
  }
  std::vector<gcdb_hatch::Segment> pieces;
  const auto lines = Own_Or_Named_Pattern();
  if (!lines.empty() && gcdb_hatch::Pattern_Segments(plane, static_cast<gcdb_hatch::Island_Style>(style()), lines,
                                                     kMostPatternPieces, pieces)) {
    for (const auto& piece : pieces) {
      const GcGePoint3d ends[2] = {toWorld * GcGePoint3d(piece.first.x, piece.first.y, elevation_.z),
                                   toWorld * GcGePoint3d(piece.second.x, piece.second.y, elevation_.z)};
      wd->geometry().polyline(2, ends);
    }
    return true;
  }
  // Without pattern data (or with one too dense to draw) the boundary shows where the hatch lies.
  for (const auto& loop : loops) {
    if (loop.size() < 2) continue;
    std::vector<GcGePoint3d> closed = loop;
    // The outline must return to its start, as a polyline does not close itself.
    closed.push_back(loop.front());
    Draw_Points(wd, closed);
  }
  return true;
}

// ---- images and wipeouts

std::vector<GcGePoint3d> GcDbRasterImage::World_Boundary() const {
  std::vector<GcGePoint2d> c = clip_;
  // Without a usable clip the whole picture is the boundary. Pixel centres have whole numbers, so
  // the picture's edges lie half a pixel outside the first and last ones.
  if (!clipping_ || c.size() < 2) c = {{-0.5, -0.5}, {size_.x - 0.5, size_.y - 0.5}};
  // Two points are opposite corners of a rectangle, as in a block's clip.
  if (c.size() == 2) c = {c[0], {c[1].x, c[0].y}, c[1], {c[0].x, c[1].y}};
  // Clip points are pixel centres counted from the picture's top-left corner, rows downwards; the origin is the
  // picture's lower-left corner.
  std::vector<GcGePoint3d> out;
  // For a picture of 100 by 50 pixels, the corner (-0.5, -0.5) gives 0 steps along u and 50 along
  // v, the top left; (99.5, 49.5) gives 100 along u and 0 along v, the lower right. Rows count
  // downwards while v points up, hence the subtraction.
  for (const auto& p : c) out.push_back(origin_ + u_ * (p.x + 0.5) + v_ * (size_.y - 0.5 - p.y));
  // A clip that repeats its first point loses the duplicate, so users close the outline themselves
  // where they need to.
  if (out.size() > 2 && out.front().isEqualTo(out.back())) out.pop_back();
  return out;
}

bool GcDbRasterImage::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  auto* def = GcDbRasterImageDef::cast(Object_Of(def_));
  if (def == nullptr) {
    // Without its picture the frame shows where it would be.
    auto pts = World_Boundary();
    if (!pts.empty()) pts.push_back(pts.front());
    Draw_Points(wd, pts);
    return true;
  }
  GcGePoint3d o;
  GcGeVector3d u, v;
  getOrientation(o, u, v);
  // The clip boundary cuts the picture, and its frame runs along it.
  return wd->geometry().image(def->activeFileName(), o, u, v, World_Boundary());
}

bool GcDbWipeout::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  wd->subEntityTraits().setFillType(true);
  const auto pts = World_Boundary();
  // Drawn as a filled polygon over the clip area; fewer than three points enclose nothing. The
  // fill is turned off again afterwards.
  if (pts.size() >= 3) wd->geometry().polygon(static_cast<std::uint32_t>(pts.size()), pts.data());
  wd->subEntityTraits().setFillType(false);
  return true;
}

// ---- dimensions: their picture is their block

Gcad::ErrorStatus GcDbDimension::getGeomExtents(GcDbExtents& e) const {
  e = GcDbExtents();
  auto* btr = GcDbBlockTableRecord::cast(Object_Of(dimBlockId()));
  if (btr == nullptr) return Gcad::eInvalidExtents;
  // Measured under the dimension's pending move and straight from the block, not through the kept
  // boxes.
  Block_Extents(btr, block_move_, e);
  return e.isEmpty() ? Gcad::eInvalidExtents : Gcad::eOk;
}

Gcad::ErrorStatus GcDbDimension::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  def_point_ = m * def_point_;
  text_mid_ = m * text_mid_;
  auto* btr = GcDbBlockTableRecord::cast(Object_Of(dimBlockId()));
  // Either the entities in the block move or the move is noted for drawing, not both: drawing puts
  // the block under block_move_, so doing both would shift the picture twice. A dimension outside
  // a database leaves the block as it is and only gathers the move.
  if (database() != nullptr && btr != nullptr) {
    // Its own anonymous block moves with it.
    for (const auto& id : btr->Entities())
      if (auto* e = GcDbEntity::cast(Object_Of(id))) With_Write(e, [&] { (void)e->transformBy(m); });
  } else {
    block_move_ = m * block_move_;
  }
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbDimension::explode(GcDbVoidPtrArray& pieces) const {
  auto* btr = GcDbBlockTableRecord::cast(Object_Of(dimBlockId()));
  if (btr == nullptr) return Gcad::eNotApplicable;
  for (const auto& id : btr->Entities())
    if (auto* ent = GcDbEntity::cast(Object_Of(id))) {
      GcDbEntity* copy = nullptr;
      // Copies are made under the pending move, so they land where the dimension is drawn. They
      // belong to the caller, and entities that cannot be copied so are left out.
      if (ent->getTransformedCopy(block_move_, copy) == Gcad::eOk && copy != nullptr) pieces.push_back(copy);
    }
  return Gcad::eOk;
}

bool GcDbDimension::worldDraw(GcGiWorldDraw* wd) const {
  auto* btr = GcDbBlockTableRecord::cast(Object_Of(dimBlockId()));
  if (btr == nullptr) return true;
  Set_Traits(wd);
  // The pending move is the only transform needed, since the block's entities stand where the
  // dimension is.
  wd->geometry().pushModelTransform(block_move_);
  Draw_Block(btr, wd);
  wd->geometry().popModelTransform();
  return true;
}

// ---- block references

GcGeMatrix3d GcDbBlockReference::blockTransform() const {
  // The base point is what ends up on the insertion position. A missing block leaves it at its
  // default, so the transform can still be worked out.
  GcGePoint3d base;
  if (auto* r = GcDbBlockTableRecord::cast(Object_Of(blockTableRecord()))) base = r->origin();
  return gcgeBlockTransform(base, {sx_, sy_, sz_}, rotation(), normal_, position_);
}

Gcad::ErrorStatus GcDbBlockReference::setBlockTransform(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  GcGePoint3d base;
  if (auto* r = GcDbBlockTableRecord::cast(Object_Of(blockTableRecord()))) base = r->origin();
  // Takes a matrix apart into position, scales, rotation and normal, the values blockTransform
  // puts together. A matrix that flattens z has no normal and is refused before any member
  // changes.
  GcGeVector3d n = m.apply(GcGeVector3d::kZAxis);
  if (n.isZeroLength(1e-300)) return Gcad::eInvalidInput;
  n = n.normal();
  const GcGeMatrix3d local = To_Plane(n) * m;
  // The position is where the block's base point goes, not the matrix's translation; the two
  // differ when the base is not at the origin.
  position_ = local * base;
  const GcGeVector3d x = local.apply(GcGeVector3d::kXAxis), y = local.apply(GcGeVector3d::kYAxis);
  sx_ = x.length();
  // A mirror is kept as a negative y scale, with x positive. Turning x into -x gives the x axis at
  // 180 degrees, so rotation 180, sx = 1 and sy = -1, which together make the same matrix.
  sy_ = (x.x * y.y - x.y * y.x) < 0 ? -y.length() : y.length();
  sz_ = local.apply(GcGeVector3d::kZAxis).length();
  rotation_deg_ = gcge::Normalize_Angle(std::atan2(x.y, x.x)) / kDeg;
  normal_ = n;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbBlockReference::Unclipped_Extents(GcDbExtents& e) const {
  e = GcDbExtents();
  auto* btr = GcDbBlockTableRecord::cast(Object_Of(blockTableRecord()));
  if (btr == nullptr) return Gcad::eInvalidExtents;
  // Takes the block's contents without the spatial filter, along with the visible attributes,
  // which stand in the reference's own space.
  Kept_Block_Extents(btr, blockTransform(), e);
  for (const auto& id : Sub_Entities()) {
    auto* a = GcDbAttribute::cast(Object_Of(id));
    GcDbExtents x;
    if (a != nullptr && !id.isErased() && !a->isInvisible() && a->getGeomExtents(x) == Gcad::eOk) e.addExt(x);
  }
  return e.isEmpty() ? Gcad::eInvalidExtents : Gcad::eOk;
}

Gcad::ErrorStatus GcDbBlockReference::getGeomExtents(GcDbExtents& e) const {
  e = GcDbExtents();
  if (GcDbBlockTableRecord::cast(Object_Of(blockTableRecord())) == nullptr) return Gcad::eInvalidExtents;
  // Nothing lies above the reference here, so the identity stands for the outer transform. A
  // missing block is refused first, even if there are attributes.
  Reference_Extents(this, GcGeMatrix3d(), e);
  return e.isEmpty() ? Gcad::eInvalidExtents : Gcad::eOk;
}

Gcad::ErrorStatus GcDbBlockReference::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  const GcGeMatrix3d now = blockTransform();
  // The new move comes after the present transform, hence its place on the left. If the result
  // cannot be taken apart, the call ends before the attributes are touched, so reference and
  // attributes stay together.
  const Gcad::ErrorStatus es = setBlockTransform(m * now);
  if (es != Gcad::eOk) return es;
  for (const auto& id : Sub_Entities())
    if (auto* a = GcDbEntity::cast(Object_Of(id))) With_Write(a, [&] { (void)a->transformBy(m); });
  // Attributes held by the reference itself are not among its sub-entities and have to move along
  // too.
  for (const auto& held : held_attributes_) (void)held->transformBy(m);
  return Gcad::eOk;
}

namespace {

// The attributes of a reference inside the exploded block go with its copy, under the same transform.
void Copy_Attributes(const GcDbBlockReference* nested, const GcGeMatrix3d& m, GcDbBlockReference* copy) {
  for (const auto& id : nested->Sub_Entities()) {
    auto* a = GcDbAttribute::cast(Object_Of(id));
    if (a == nullptr || id.isErased()) continue;
    auto* attribute = GcDbAttribute::cast(a->clone());
    if (attribute == nullptr) continue;
    // Once appended, the attribute belongs to the copy. If it could not be moved or appended it
    // still belongs to this function and is deleted.
    if (attribute->transformBy(m) != Gcad::eOk || copy->appendAttribute(attribute) != Gcad::eOk) delete attribute;
  }
}

}  // namespace

Gcad::ErrorStatus GcDbBlockReference::explode(GcDbVoidPtrArray& pieces) const {
  auto* btr = GcDbBlockTableRecord::cast(Object_Of(blockTableRecord()));
  if (btr == nullptr) return Gcad::eNotApplicable;
  const GcGeMatrix3d m = blockTransform();
  // The reference's own attributes go, as on the host: its block's attribute definitions come back in their
  // place, among the block's other contents.
  for (const auto& id : btr->Entities()) {
    auto* ent = GcDbEntity::cast(Object_Of(id));
    if (ent == nullptr) continue;
    GcDbEntity* copy = nullptr;
    // Each piece is a transformed copy and the block stays unchanged. Entities that cannot take
    // this transform are left out without failing the whole.
    if (ent->getTransformedCopy(m, copy) == Gcad::eOk && copy != nullptr) {
      // Pieces on layer 0 take the reference's layer, as the host explodes.
      if (std::wstring(copy->layer()) == L"0") (void)copy->setLayer(layer());
      if (auto* nested = GcDbBlockReference::cast(ent)) Copy_Attributes(nested, m, GcDbBlockReference::cast(copy));
      pieces.push_back(copy);
    }
  }
  return Gcad::eOk;
}

bool GcDbBlockReference::worldDraw(GcGiWorldDraw* wd) const {
  auto* btr = GcDbBlockTableRecord::cast(Object_Of(blockTableRecord()));
  if (btr == nullptr) return true;
  Set_Traits(wd);
  // From here until the pop, coordinates are the block's own. Every way out has to pop what was
  // pushed, in reverse order.
  wd->geometry().pushModelTransform(blockTransform());
  // A spatial filter cuts the block's contents to its boundary (block coordinates, as the extents take it).
  std::vector<GcGePoint2d> boundary;
  bool enabled = false;
  bool clipped = Spatial_Clip(boundary, enabled) && enabled && boundary.size() >= 2;
  if (clipped) {
    if (boundary.size() == 2) boundary = {boundary[0], {boundary[1].x, boundary[0].y}, boundary[1], {boundary[0].x, boundary[1].y}};
    // The answer replaces the flag, so a clip that the device did not take is not popped either.
    clipped = wd->geometry().pushClipBoundary(boundary, false);
  }
  // Asked before any line of the block is drawn. Giving up still returns true and skips the
  // attributes.
  if (Costs_Past_Bound(btr, wd)) {
    if (clipped) wd->geometry().popClipBoundary();
    wd->geometry().popModelTransform();
    return true;
  }
  {
    // Nested references see the claim and do not announce their part again. The braces end it
    // before the attributes are drawn.
    const Cost_Claimed claimed;
    Draw_Block(btr, wd);
  }
  if (clipped) wd->geometry().popClipBoundary();
  wd->geometry().popModelTransform();
  // Attributes are in the reference's space and outside the filter, so they follow after both the
  // clip and the transform are popped.
  for (const auto& id : Sub_Entities()) {
    auto* a = GcDbAttribute::cast(Object_Of(id));
    if (a != nullptr && !id.isErased() && !a->isInvisible()) a->worldDraw(wd);
  }
  return true;
}

Gcad::ErrorStatus GcDbMInsertBlock::getGeomExtents(GcDbExtents& e) const { return GcDbBlockReference::getGeomExtents(e); }

Gcad::ErrorStatus GcDbMInsertBlock::explode(GcDbVoidPtrArray& pieces) const {
  GcGeVector3d x, y;
  Plane_Axes(normal_, x, y);
  const double r = rotation();
  const GcGeVector3d dx = x * std::cos(r) + y * std::sin(r), dy = y * std::cos(r) - x * std::sin(r);
  for (int row = 0; row < std::max(rows_, 1); ++row)
    for (int col = 0; col < std::max(columns_, 1); ++col) {
      GcDbVoidPtrArray cell;
      // Exploded anew for each cell, because every cell needs entities of its own: a block of 4
      // entities in 2 rows of 3 columns gives 24 pieces. Each set is then moved by its cell's
      // step.
      const Gcad::ErrorStatus es = GcDbBlockReference::explode(cell);
      if (es != Gcad::eOk) return es;
      const GcGeMatrix3d move = GcGeMatrix3d::translation(dx * (col * column_spacing_) + dy * (row * row_spacing_));
      for (void* p : cell) {
        auto* e = static_cast<GcDbEntity*>(p);
        (void)e->transformBy(move);
        pieces.push_back(e);
      }
    }
  return Gcad::eOk;
}

namespace {

// The whole numbers n of [0, last] with lo <= base + n * step <= hi (cells touching the edge count); false
// when there are none.
bool Steps_Within(double step, double base, double lo, double hi, double last, double& from, double& to) {
  // Without a step all cells lie at the base, so either the whole range counts or none of it.
  if (step == 0) {
    from = 0;
    to = last;
    return base >= lo && base <= hi;
  }
  double a = (lo - base) / step, b = (hi - base) / step;
  // A negative step turns the interval round. With step 10, base 0 and limits 15 to 42 the
  // quotients are 1.5 and 4.2, which gives cells 2 to 4.
  if (a > b) std::swap(a, b);
  // Slack grows with the quotients, so a cell that touches the edge is not lost to rounding even
  // far along a large array.
  const double slack = 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
  from = std::max(std::ceil(a - slack), 0.0);
  to = std::min(std::floor(b + slack), last);
  return from <= to;  // false for NaN too
}

}  // namespace

bool GcDbMInsertBlock::worldDraw(GcGiWorldDraw* wd) const {
  auto* btr = GcDbBlockTableRecord::cast(Object_Of(blockTableRecord()));
  if (btr == nullptr) return true;
  Set_Traits(wd);
  GcGeVector3d column, row;
  Array_Steps(this, column, row);
  const GcGeMatrix3d own = blockTransform();
  // Indices are held as doubles, which lets the window's limits be computed and compared without
  // integer overflow.
  double lastRow = std::max(rows_, 1) - 1.0, lastColumn = std::max(columns_, 1) - 1.0;
  // Where the context shows only a window, only the cells that can meet it are visited: one cell's box on
  // the device, moved by the grid's steps there, must meet the window.
  GcGeMatrix3d toDevice;
  GcGePoint2d low, high;
  const bool windowed = wd->Visible_Window(toDevice, low, high);
  GcGePoint2d lo, hi;  // where the first cell may be moved to and still meet the window
  GcGeVector3d u, v;   // a column's and a row's step on the device
  double firstRow = 0;
  if (windowed) {
    GcDbExtents cell;
    Kept_Block_Extents(btr, toDevice * own, cell);
    if (cell.isEmpty()) return true;
    // In one direction: with a window from 0 to 100 and a first cell from 5 to 15, a cell may be
    // moved by -15 to 95 and still touch the window.
    lo = {low.x - cell.maxPoint().x, low.y - cell.maxPoint().y};
    hi = {high.x - cell.minPoint().x, high.y - cell.minPoint().y};
    u = toDevice.apply(column);
    v = toDevice.apply(row);
    // Only the place on the device counts here, so depth is dropped before the lengths below are
    // taken.
    u.z = v.z = 0;
    // Cells that land on the same place on the device draw the same picture: one of them does.
    if (u.x == 0 && u.y == 0) lastColumn = 0;
    if (v.x == 0 && v.y == 0) lastRow = 0;
    const double det = u.x * v.y - u.y * v.x;
    // The limit is relative to the steps' lengths, so it works at any zoom. When columns and rows
    // run nearly parallel the rows cannot be narrowed this way, and all of them are tried;
    // columns_of still drops those that miss the window.
    if (std::fabs(det) > 1e-12 * std::max(u.length() * v.length(), 1e-300)) {
      // The rows that cross the window's image in the grid: a parallelogram, bounded at its corners.
      double r0 = std::numeric_limits<double>::infinity(), r1 = -r0;
      for (const GcGePoint2d& p : {lo, hi, GcGePoint2d(lo.x, hi.y), GcGePoint2d(hi.x, lo.y)}) {
        // Solves p = c * u + r * v for r by determinants. The extremes of r over a rectangle lie
        // at its corners, so four points are enough.
        const double r = (u.x * p.y - u.y * p.x) / det;
        r0 = std::min(r0, r);
        r1 = std::max(r1, r);
      }
      if (!Steps_Within(1, 0, r0, r1, lastRow, firstRow, lastRow)) return true;
    }
  }
  // The columns of a row that can meet the window; false when none can.
  const auto columns_of = [&](double r, double& c0, double& c1) {
    c0 = 0;
    c1 = lastColumn;
    if (!windowed) return true;
    double a0, a1, b0, b1;
    // A row starts at r * v, and its cells must meet the window in x and in y; the columns that do
    // both are the overlap of the two ranges.
    if (!Steps_Within(u.x, r * v.x, lo.x, hi.x, lastColumn, a0, a1) ||
        !Steps_Within(u.y, r * v.y, lo.y, hi.y, lastColumn, b0, b1))
      return false;
    c0 = std::max(a0, b0);
    c1 = std::min(a1, b1);
    return c0 <= c1;
  };
  // A context with a bound hears of the whole array (each row walked, each cell and what it draws) before
  // any cell is drawn: an array past the bound costs its count, not the bound's worth of drawing.
  std::uint64_t cells = 0;  // in the window
  bool bounded = false;
  if (const std::uint64_t left = wd->Visits_Left(); left != UINT64_MAX) {
    std::unordered_map<const GcDbBlockTableRecord*, std::uint64_t> known;
    // One more than the block's own cost, for the cell itself: 3 rows of 4 cells with a block
    // costing 5 come to 3 + 12 * 6 = 75. This has to match the way Block_Visits counts a nested
    // array.
    const std::uint64_t each = Add_Capped(Block_Visits(btr, left, known, 0), 1);
    std::uint64_t coming = 0;
    // Stops as soon as the bound is passed, so an array with a vast number of rows does not cost a
    // vast loop just to be counted.
    for (double r = firstRow; r <= lastRow && coming <= left; ++r) {
      double c0, c1;
      coming = Add_Capped(coming, 1);
      if (!columns_of(r, c0, c1)) continue;
      const auto n = static_cast<std::uint64_t>(c1 - c0 + 1);
      cells = Add_Capped(cells, n);
      coming = Add_Capped(coming, Times_Capped(n, each));
    }
    if (wd->Expect_Visits(coming)) return true;
    bounded = true;
  }
  // Claimed until the function ends, so references inside the cells do not announce their cost
  // again. Without a bound nothing was announced, and nothing is claimed.
  std::optional<Cost_Claimed> claimed;
  if (bounded) claimed.emplace();
  bool first = true;
  for (double r = firstRow; r <= lastRow; ++r) {
    double c0, c1;
    if (!columns_of(r, c0, c1)) continue;
    for (double c = c0; c <= c1; ++c) {
      // The block is first placed as in a single reference and then moved along the grid, since
      // the steps are in the reference's space.
      const GcGeMatrix3d at = GcGeMatrix3d::translation(column * c + row * r) * own;
      if (first && bounded) {
        // The cells draw alike: the first one tells what the others will cost the device. An array whose
        // cells would draw more points than a sheet's pieces may hold is claimed whole, past the bound.
        first = false;
        Point_Counter counter(*wd);
        counter.geometry().pushModelTransform(at);
        Draw_Block(btr, &counter);
        counter.geometry().popModelTransform();
        // The first cell is already drawn, so the others are what counts: at 1000 points a cell,
        // 3000 cells would add 2,999,000 points, past the limit. Announcing the largest possible
        // cost then puts the context past its bound.
        if (Times_Capped(cells - 1, counter.points) > kMostArrayPoints) {
          (void)wd->Expect_Visits(UINT64_MAX);
          return true;
        }
      } else {
        wd->geometry().pushModelTransform(at);
        Draw_Block(btr, wd);
        wd->geometry().popModelTransform();
      }
      // Asked after every cell, so a cancelled drawing does not run on through the rest of the
      // array.
      if (wd->regenAbort()) return true;
    }
  }
  return true;
}

// ---- viewports and spatial filters

bool GcDbViewport::worldDraw(GcGiWorldDraw* wd) const {
  // The overall paper-space viewport has no frame on paper.
  if (number_ == 1) return true;
  Set_Traits(wd);
  // Half the sides are taken off and added to the centre; the fifth point repeats the first to
  // close the frame.
  const GcGeVector3d dx(width_ / 2, 0, 0), dy(0, height_ / 2, 0);
  const GcGePoint3d pts[5] = {center_ - dx - dy, center_ + dx - dy, center_ + dx + dy, center_ - dx + dy, center_ - dx - dy};
  return wd->geometry().polyline(5, pts);
}

void GcDbSpatialFilter::queryBounds(GcDbExtents& bounds, const GcGeMatrix3d& blockTransform) const {
  bounds = GcDbExtents();
  std::vector<GcGePoint2d> p = points_;
  // As elsewhere, two points are opposite corners. All four are moved, so that the box still holds
  // the boundary when the transform turns it.
  if (p.size() == 2) p = {p[0], {p[1].x, p[0].y}, p[1], {p[0].x, p[1].y}};
  for (const auto& q : p) bounds.addPoint(blockTransform * GcGePoint3d(q.x, q.y, 0));
}
