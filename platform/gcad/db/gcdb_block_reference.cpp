// INSERT and MINSERT, and the SPATIAL_FILTER that clips them: fields, attributes, transform, extents, drawing.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "gcad/db/gcdb_block_contents.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_entity_fields.h"
#include "gcad/db/gcdb_entity_geometry.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/gi/gcgi.h"

using namespace gcdb_field;
using namespace gcdb_block;
using namespace gcdb_geometry;
using gcad_host::Object_Of;

GCDB_DEFINE_MEMBERS(GcDbBlockReference, GcDbEntity, L"INSERT")
GCDB_DEFINE_MEMBERS(GcDbMInsertBlock, GcDbBlockReference, L"INSERT")
GCDB_DEFINE_MEMBERS(GcDbSpatialFilter, GcDbObject, L"SPATIAL_FILTER")

namespace {

// The points an array may give a bounded context to draw: as many as the pieces a plotted sheet may hold.
constexpr std::uint64_t kMostArrayPoints = 2'000'000;

// Passes a drawing on and counts the points of what it draws: what one cell of an array costs a device.
class Point_Counter : public GcGiWorldDraw, private GcGiWorldGeometry {
 public:
  explicit Point_Counter(GcGiWorldDraw& inner) : inner_(inner) {}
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
  bool pushModelTransform(const GcGeMatrix3d& matrix) override { return out().pushModelTransform(matrix); }
  bool popModelTransform() override { return out().popModelTransform(); }

  GcGiWorldDraw& inner_;
};

}  // namespace

// ---- block references

const GcDbFieldTable& GcDbBlockReference::fieldTable() const {
  static const GcDbFieldTable t =
      With_Entity({{L"AcDbBlockReference|AcDbMInsertBlock",
                    {Follow_Flag(), Make(2, &GcDbBlockReference::block_), Make(10, &GcDbBlockReference::position_),
                     Make(41, &GcDbBlockReference::sx_, 1.0), Make(42, &GcDbBlockReference::sy_, 1.0),
                     Make(43, &GcDbBlockReference::sz_, 1.0), Make(50, &GcDbBlockReference::rotation_deg_),
                     Make(70, &GcDbBlockReference::columns_, 1.0), Make(71, &GcDbBlockReference::rows_, 1.0),
                     Make(44, &GcDbBlockReference::column_spacing_), Make(45, &GcDbBlockReference::row_spacing_),
                     Make(210, &GcDbBlockReference::normal_)}}});
  return t;
}
const GcDbFieldTable& GcDbMInsertBlock::fieldTable() const { return GcDbBlockReference::fieldTable(); }

GcDbBlockReference::GcDbBlockReference(const GcGePoint3d& position, GcDbObjectId btr) : position_(position) {
  if (auto* r = GcDbBlockTableRecord::cast(Object_Of(btr))) block_ = r->Name();
  // Before it is added anywhere, the reference finds its block in the database of the record it was made for.
  if (!btr.isNull()) Set_Source_Database(btr.database());
}
GcDbObjectId GcDbBlockReference::blockTableRecord() const {
  GcDbDatabase* db = gcdbResolveDatabase(this);
  return db ? Named(db, db->blockTableId(), block_) : GcDbObjectId();
}
Gcad::ErrorStatus GcDbBlockReference::setBlockTableRecord(GcDbObjectId id) {
  auto* r = GcDbBlockTableRecord::cast(Object_Of(id));
  if (r == nullptr) return Gcad::eWrongObjectType;
  assertWriteEnabled();
  block_ = r->Name();
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbBlockReference::setScaleFactors(const GcGeVector3d& s) {
  if (s.x == 0 || s.y == 0 || s.z == 0) return Gcad::eInvalidInput;
  assertWriteEnabled();
  sx_ = s.x;
  sy_ = s.y;
  sz_ = s.z;
  return Gcad::eOk;
}
double GcDbBlockReference::rotation() const { return rotation_deg_ * kDeg; }
Gcad::ErrorStatus GcDbBlockReference::setRotation(double r) {
  assertWriteEnabled();
  rotation_deg_ = r / kDeg;
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbBlockReference::appendAttribute(GcDbObjectId& id, GcDbAttribute* attribute) {
  if (attribute == nullptr || database() != nullptr) return Append_Sub(id, attribute);
  // A reference in no database holds its attributes until it is added to one; they have no id before.
  if (attribute->database() != nullptr) return Gcad::eAlreadyInDb;
  id = GcDbObjectId();
  held_attributes_.emplace_back(attribute);
  return Gcad::eOk;
}

void GcDbBlockReference::Add_Held_Attributes() {
  std::vector<std::unique_ptr<GcDbAttribute>> held = std::move(held_attributes_);
  held_attributes_.clear();
  for (auto& attribute : held) {
    GcDbObjectId id;
    if (Append_Sub(id, attribute.get()) != Gcad::eOk) continue;
    attribute.release()->close();
  }
}
GcDbObjectId GcDbBlockReference::Dynamic_Block_Record() const {
  const GcDbObjectId own = blockTableRecord();
  auto* r = GcDbBlockTableRecord::cast(Object_Of(own));
  if (r == nullptr) return own;
  const GcDbObjectId def = r->Dynamic_Definition();
  return def.isNull() || Object_Of(def) == nullptr ? own : def;
}
bool GcDbBlockReference::Is_Dynamic() const { return Dynamic_Block_Record() != blockTableRecord(); }

bool GcDbBlockReference::Spatial_Clip(std::vector<GcGePoint2d>& boundary, bool& enabled) const {
  auto* xdict = GcDbDictionary::cast(Object_Of(extensionDictionary()));
  GcDbObjectId filterDict, spatial;
  if (xdict == nullptr || xdict->getAt(L"ACAD_FILTER", filterDict) != Gcad::eOk) return false;
  auto* fd = GcDbDictionary::cast(Object_Of(filterDict));
  if (fd == nullptr || fd->getAt(L"SPATIAL", spatial) != Gcad::eOk) return false;
  auto* f = GcDbSpatialFilter::cast(Object_Of(spatial));
  if (f == nullptr) return false;
  boundary = f->Boundary();
  enabled = f->isEnabled();
  return true;
}

GcGeMatrix3d GcDbBlockReference::blockTransform() const {
  GcGePoint3d base;
  if (auto* r = GcDbBlockTableRecord::cast(Object_Of(blockTableRecord()))) base = r->origin();
  return gcgeBlockTransform(base, {sx_, sy_, sz_}, rotation(), normal_, position_);
}

Gcad::ErrorStatus GcDbBlockReference::setBlockTransform(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  GcGePoint3d base;
  if (auto* r = GcDbBlockTableRecord::cast(Object_Of(blockTableRecord()))) base = r->origin();
  GcGeVector3d n = m.apply(GcGeVector3d::kZAxis);
  if (n.isZeroLength(1e-300)) return Gcad::eInvalidInput;
  n = n.normal();
  const GcGeMatrix3d local = To_Plane(n) * m;
  position_ = local * base;
  const GcGeVector3d x = local.apply(GcGeVector3d::kXAxis), y = local.apply(GcGeVector3d::kYAxis);
  sx_ = x.length();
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
  Reference_Extents(this, GcGeMatrix3d(), e);
  return e.isEmpty() ? Gcad::eInvalidExtents : Gcad::eOk;
}

Gcad::ErrorStatus GcDbBlockReference::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  const GcGeMatrix3d now = blockTransform();
  const Gcad::ErrorStatus es = setBlockTransform(m * now);
  if (es != Gcad::eOk) return es;
  for (const auto& id : Sub_Entities())
    if (auto* a = GcDbEntity::cast(Object_Of(id))) With_Write(a, [&] { (void)a->transformBy(m); });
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
  wd->geometry().pushModelTransform(blockTransform());
  // A spatial filter cuts the block's contents to its boundary (block coordinates, as the extents take it).
  std::vector<GcGePoint2d> boundary;
  bool enabled = false;
  bool clipped = Spatial_Clip(boundary, enabled) && enabled && boundary.size() >= 2;
  if (clipped) {
    if (boundary.size() == 2)
      boundary = {boundary[0], {boundary[1].x, boundary[0].y}, boundary[1], {boundary[0].x, boundary[1].y}};
    clipped = wd->geometry().pushClipBoundary(boundary, false);
  }
  if (Costs_Past_Bound(btr, wd)) {
    if (clipped) wd->geometry().popClipBoundary();
    wd->geometry().popModelTransform();
    return true;
  }
  {
    const Cost_Claimed claimed;
    Draw_Block(btr, wd);
  }
  if (clipped) wd->geometry().popClipBoundary();
  wd->geometry().popModelTransform();
  for (const auto& id : Sub_Entities()) {
    auto* a = GcDbAttribute::cast(Object_Of(id));
    if (a != nullptr && !id.isErased() && !a->isInvisible()) a->worldDraw(wd);
  }
  return true;
}

Gcad::ErrorStatus GcDbMInsertBlock::getGeomExtents(GcDbExtents& e) const {
  return GcDbBlockReference::getGeomExtents(e);
}

Gcad::ErrorStatus GcDbMInsertBlock::explode(GcDbVoidPtrArray& pieces) const {
  GcGeVector3d x, y;
  Plane_Axes(normal_, x, y);
  const double r = rotation();
  const GcGeVector3d dx = x * std::cos(r) + y * std::sin(r), dy = y * std::cos(r) - x * std::sin(r);
  for (int row = 0; row < std::max(rows_, 1); ++row)
    for (int col = 0; col < std::max(columns_, 1); ++col) {
      GcDbVoidPtrArray cell;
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
  if (step == 0) {
    from = 0;
    to = last;
    return base >= lo && base <= hi;
  }
  double a = (lo - base) / step, b = (hi - base) / step;
  if (a > b) std::swap(a, b);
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
    lo = {low.x - cell.maxPoint().x, low.y - cell.maxPoint().y};
    hi = {high.x - cell.minPoint().x, high.y - cell.minPoint().y};
    u = toDevice.apply(column);
    v = toDevice.apply(row);
    u.z = v.z = 0;
    // Cells that land on the same place on the device draw the same picture: one of them does.
    if (u.x == 0 && u.y == 0) lastColumn = 0;
    if (v.x == 0 && v.y == 0) lastRow = 0;
    const double det = u.x * v.y - u.y * v.x;
    if (std::fabs(det) > 1e-12 * std::max(u.length() * v.length(), 1e-300)) {
      // The rows that cross the window's image in the grid: a parallelogram, bounded at its corners.
      double r0 = std::numeric_limits<double>::infinity(), r1 = -r0;
      for (const GcGePoint2d& p : {lo, hi, GcGePoint2d(lo.x, hi.y), GcGePoint2d(hi.x, lo.y)}) {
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
    const std::uint64_t each = Add_Capped(Block_Visits(btr, left, known, 0), 1);
    std::uint64_t coming = 0;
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
  std::optional<Cost_Claimed> claimed;
  if (bounded) claimed.emplace();
  bool first = true;
  for (double r = firstRow; r <= lastRow; ++r) {
    double c0, c1;
    if (!columns_of(r, c0, c1)) continue;
    for (double c = c0; c <= c1; ++c) {
      const GcGeMatrix3d at = GcGeMatrix3d::translation(column * c + row * r) * own;
      if (first && bounded) {
        // The cells draw alike: the first one tells what the others will cost the device. An array whose
        // cells would draw more points than a sheet's pieces may hold is claimed whole, past the bound.
        first = false;
        Point_Counter counter(*wd);
        counter.geometry().pushModelTransform(at);
        Draw_Block(btr, &counter);
        counter.geometry().popModelTransform();
        if (Times_Capped(cells - 1, counter.points) > kMostArrayPoints) {
          (void)wd->Expect_Visits(UINT64_MAX);
          return true;
        }
      } else {
        wd->geometry().pushModelTransform(at);
        Draw_Block(btr, wd);
        wd->geometry().popModelTransform();
      }
      if (wd->regenAbort()) return true;
    }
  }
  return true;
}

// ---- spatial filters

const GcDbFieldTable& GcDbSpatialFilter::fieldTable() const {
  static const GcDbFieldTable t = {{L"AcDbFilter", {}},
                                   {L"AcDbSpatialFilter",
                                    {List(
                                         {70, 10, 20},
                                         [](GcDbObject* o, const GcDbGroupList& g) {
                                           auto& p = static_cast<GcDbSpatialFilter*>(o)->points_;
                                           for (const auto& x : g) {
                                             if (x.code == 10)
                                               p.emplace_back(x.asReal(), 0);
                                             else if (x.code == 20 && !p.empty())
                                               p.back().y = x.asReal();
                                           }
                                         },
                                         [](const GcDbObject* o, GcDbGroups& out) {
                                           const auto& p = static_cast<const GcDbSpatialFilter*>(o)->points_;
                                           out.push_back(GcDbGroup::Int(70, static_cast<std::int64_t>(p.size())));
                                           for (const auto& q : p) {
                                             out.push_back(GcDbGroup::Real(10, q.x));
                                             out.push_back(GcDbGroup::Real(20, q.y));
                                           }
                                         }),
                                     Make(210, &GcDbSpatialFilter::normal_), Make(11, &GcDbSpatialFilter::origin_),
                                     Make(71, &GcDbSpatialFilter::enabled_, 1.0)}}};
  return t;
}
Gcad::ErrorStatus GcDbSpatialFilter::Set_Boundary(std::vector<GcGePoint2d> points, bool enabled) {
  assertWriteEnabled();
  points_ = std::move(points);
  enabled_ = enabled ? 1 : 0;
  return Gcad::eOk;
}

void GcDbSpatialFilter::queryBounds(GcDbExtents& bounds, const GcGeMatrix3d& blockTransform) const {
  bounds = GcDbExtents();
  std::vector<GcGePoint2d> p = points_;
  if (p.size() == 2) p = {p[0], {p[1].x, p[0].y}, p[1], {p[0].x, p[1].y}};
  for (const auto& q : p) bounds.addPoint(blockTransform * GcGePoint3d(q.x, q.y, 0));
}
