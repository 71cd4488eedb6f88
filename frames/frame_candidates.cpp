// Candidates of a frame search and the rectangle tests that turn them into frames.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/bplot_cfg.h"
#include "foundations/drawing_helper.h"
#include "foundations/ucs_context.h"
#include "frames/frame_search.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"

namespace {

bool Listed(const GcDbObjectIdArray& list, GcDbObjectId id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

bool Hidden_Layer(const GcDbEntity* entity) {
  // Looking the layer up costs more than the rest of the test; with no layer hidden it is not needed.
  if (G_Drawing_Helper.Frozen_Layer_Ids.empty() && G_Drawing_Helper.Off_Layer_Ids.empty()) return false;
  const GcDbObjectId layer = entity->layerId();
  return Listed(G_Drawing_Helper.Frozen_Layer_Ids, layer) || Listed(G_Drawing_Helper.Off_Layer_Ids, layer);
}

// Meshes are POLYLINE records too, but no outline.
const GcDb2dPolyline* As_Outline_Polyline(const GcDbEntity* entity) {
  if (GcDbPolygonMesh::cast(entity) != nullptr) return nullptr;
  return GcDb2dPolyline::cast(entity);
}

bool Is_Polyline(const GcDbEntity* entity) {
  return GcDbPolyline::cast(entity) != nullptr || As_Outline_Polyline(entity) != nullptr;
}

// Appends the frame only when Set_Up accepts it, and made tells the caller which way it went. The
// x scale is passed by magnitude, so a block mirrored with scale -2 gives 2.
void Make_Block_Frame(Temp_Id& candidate, const GcDbBlockReference* reference, Frame_List& list, GcDbObjectId space,
                      GcDbObjectId layer, bool& made) {
  auto frame = std::make_unique<Plot_Drawing1>();
  frame->Kind = 2;
  frame->Entity = candidate.Entity;
  frame->Space = space;
  made = frame->Set_Up(layer, candidate.Extents, std::fabs(reference->Scale().x));
  if (made) list.push_back(std::move(frame));
}

}  // namespace

// The stack holds the outermost reference's transform first, so it is applied from the back: a
// point in the innermost block passes through its own reference before those that enclose it. The
// other order would misplace points under nested rotations or scales.
void Apply_Block_Transforms(const Transform_Stack& stack, GcGePoint3d& point) {
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) point.transformBy(*it);
}

void Apply_Block_Transforms_2d(const Transform_Stack& stack, GcGePoint2d& point) {
  GcGePoint3d p(point.x, point.y, 0);
  Apply_Block_Transforms(stack, p);
  point = GcGePoint2d(p.x, p.y);
}

GcDbBlockReference* As_Block_Reference(const GcDbEntity* entity) { return GcDbBlockReference::cast(entity); }
GcDbLine* As_Line(const GcDbEntity* entity) { return GcDbLine::cast(entity); }

namespace {

// A line whose extents, e, run oblique: no side of a frame.
bool Oblique(const GcDbExtents& e) {
  const GcGePoint3d min(e.minPoint().x, e.minPoint().y, 0), max(e.maxPoint().x, e.maxPoint().y, 0);
  const double dx = max.x - min.x, dy = max.y - min.y;
  // The limit is 0.2 percent of the flattened diagonal. For extents of 100 by 0.1 it is about 0.2,
  // so the line still counts as level; at 100 by 1 both sides exceed it and the line is oblique.
  const double d = 0.002 * min.distanceTo(max);
  return dx > d && dy > d;
}

// Adds the entity by its extents in the UCS, e.
void Add_Measured(int kind, GcDbObjectId id, const GcDbExtents& e, Candidate_List& list) {
  const GcGePoint3d min(e.minPoint().x, e.minPoint().y, 0), max(e.maxPoint().x, e.maxPoint().y, 0);
  const double dx = max.x - min.x, dy = max.y - min.y;
  auto candidate = std::make_unique<Temp_Id>();
  candidate->Kind = kind;
  candidate->Entity = id;
  candidate->Extents = e;
  candidate->Min_Corner = min;
  candidate->Max_Corner = max;
  // Each side is scaled by 0.001 first, so 800 by 500 gives 0.4. A loose line (kind 0) has no area
  // worked out.
  if (kind != 0) candidate->Area = (dy * 0.001) * (dx * 0.001);
  list.push_back(std::move(candidate));
}

// As Add_Measured, unless it is a line that runs oblique: most loose lines of a drawing do, and are told so
// without the call that would take them.
inline void Add_Unless_Oblique(int kind, GcDbObjectId id, const GcDbExtents& e, Candidate_List& list) {
  if (kind != 0 || !Oblique(e)) Add_Measured(kind, id, e, list);
}

}  // namespace

// Measures by id, for callers that do not hold the entity open. An oblique line leaves the list
// unchanged.
void Add_Candidate(int kind, GcDbObjectId id, Candidate_List& list) {
  GcDbExtents e;
  G_Ucs_Context.Id_Extents(e, id);
  Add_Unless_Oblique(kind, id, e, list);
}

// Sorts the ids into a, for blocks and outlines, and b, for loose lines, both in the order of ids.
// Ids that do not open and entities of other classes are passed over, and the settings can switch
// off blocks or loose lines.
void Classify_Entities(const GcDbObjectIdArray& ids, Candidate_List& a, Candidate_List& b) {
  // What an entity is for the search follows from its class alone. A drawing holds a few classes: each is
  // asked for its parents once, not each of its entities several times.
  // Whether an object is an entity at all is one of those answers: it is opened untyped, not cast twice.
  enum class Shape { Block, Outline, Line, Other, Not_Entity };
  std::vector<std::pair<const GcRxClass*, Shape>> shapes;
  std::size_t last = 0;  // entities of a class come in runs
  auto shape_of = [&](const GcDbObject* object) {
    const GcRxClass* cls = object->isA();
    // The size test covers the first call, when the table is still empty and last points past its
    // end.
    if (last < shapes.size() && shapes[last].first == cls) return shapes[last].second;
    for (std::size_t k = 0; k < shapes.size(); ++k)
      if (shapes[k].first == cls) {
        last = k;
        return shapes[k].second;
      }
    // This is the index the new entry takes when it is appended below, so the next object of the
    // same class hits the quick test.
    last = shapes.size();
    const GcDbEntity* entity = GcDbEntity::cast(object);
    const Shape shape = entity == nullptr                             ? Shape::Not_Entity
                        : GcDbBlockReference::cast(entity) != nullptr ? Shape::Block
                        : Is_Polyline(entity)                         ? Shape::Outline
                        : GcDbLine::cast(entity) != nullptr           ? Shape::Line
                                                                      : Shape::Other;
    shapes.emplace_back(cls, shape);
    return shape;
  };
  // Whether any layer is hidden, asked once rather than for each entity.
  const bool any_hidden = !G_Drawing_Helper.Frozen_Layer_Ids.empty() || !G_Drawing_Helper.Off_Layer_Ids.empty();
  for (const GcDbObjectId id : ids) {
    GcDbObject* object = nullptr;
    if (gcdbOpenObject(object, id, GcDb::kForRead) != Gcad::eOk) continue;
    const Shape shape = shape_of(object);
    if (shape == Shape::Not_Entity) {
      object->close();
      continue;
    }
    // The unchecked cast holds because objects that are no entities were closed and skipped just
    // above.
    auto* entity = static_cast<GcDbEntity*>(object);
    int kind = -1;
    if (shape == Shape::Block) {
      // Block references are taken without the visibility and layer tests, which apply here to
      // outlines and lines only.
      if (G_BPlot_Cfg.Frames_All_Blocks || G_BPlot_Cfg.Frames_Rect_Blocks) kind = 2;
    } else if (entity->visibility() != GcDb::kInvisible && !(any_hidden && Hidden_Layer(entity))) {
      if (shape == Shape::Outline)
        kind = 1;
      else if (shape == Shape::Line && G_BPlot_Cfg.Frames_Loose_Lines)
        kind = 0;
    }
    // Measured while it is open rather than opened again. A line or an outline is none of the kinds the UCS
    // context walks or measures its own way (block references, splines, multiline texts): with no UCS active
    // its extents are its own, not asked for through three more class tests.
    GcDbExtents e;
    if (kind >= 0 && (shape == Shape::Block || G_Ucs_Context.Active))
      G_Ucs_Context.Entity_Extents(e, entity);
    else if (kind >= 0 && entity->getGeomExtents(e) != Gcad::eOk)
      e = GcDbExtents();
    entity->close();
    if (kind >= 0) Add_Unless_Oblique(kind, id, e, kind == 0 ? b : a);
  }
}

// The ends may match in either direction, since a side can be drawn both ways. The tolerance is
// strict and applies to each axis by itself: with t = 2, ends 1.9 apart in both x and y still
// match, though their distance is about 2.7.
bool Segment_Matches_2d(const GcGePoint2d& p1, const GcGePoint2d& p2, const GcGePoint2d& a, const GcGePoint2d& b,
                        double t) {
  const auto near = [t](const GcGePoint2d& p, const GcGePoint2d& q) {
    return std::fabs(p.x - q.x) < t && std::fabs(p.y - q.y) < t;
  };
  return (near(p1, a) && near(p2, b)) || (near(p2, a) && near(p1, b));
}

bool Segment_Matches_3d(const GcGePoint3d& p1, const GcGePoint3d& p2, const GcGePoint3d& a, const GcGePoint3d& b,
                        double t) {
  return Segment_Matches_2d({p1.x, p1.y}, {p2.x, p2.y}, {a.x, a.y}, {b.x, b.y}, t);
}

// Tells whether a polyline is a rectangle along the UCS axes and gives its corners in min and max,
// which mean something only when it returns true. The stack is used only with transform set, while
// the change to the UCS is made either way. The vertices in out are also filled for outlines that
// fail the test, because Block_Border_Is_Frame goes on to look for single sides among them.
bool Pline_Is_Rectangle(const GcDbEntity* entity, bool transform, const Transform_Stack& stack, GcGePoint3d& min,
                        GcGePoint3d& max, std::vector<GcGePoint2d>& out) {
  min = GcGePoint3d(0, 0, 0);
  out.clear();
  std::vector<GcGePoint2d> v;
  bool closed = true;
  const auto* lw = GcDbPolyline::cast(entity);
  // For an entity that is no outline polyline both pointers are null, so v stays empty and the
  // function returns false with out empty.
  const auto* heavy = lw ? nullptr : As_Outline_Polyline(entity);
  if (lw != nullptr) {
    for (unsigned i = 0; i < lw->numVerts(); ++i) {
      GcGePoint2d p;
      if (lw->getPointAt(i, p) == Gcad::eOk) v.push_back(p);
    }
    closed = lw->isClosed();
  } else if (heavy != nullptr) {
    std::vector<GcGePoint3d> points;
    std::vector<double> bulges;
    heavy->Vertices(points, bulges);
    for (const GcGePoint3d& p : points) v.emplace_back(p.x, p.y);
    closed = heavy->isClosed();
  }
  // Too few points for a rectangle, yet they are handed out: three vertices in an L may still
  // supply two sides of a border drawn in pieces.
  if (v.size() < 4) {
    out = v;
    if (closed && !out.empty()) out.push_back(out.front());
    return false;
  }
  // Of two coinciding neighbours the earlier goes, and j stays put so that the survivor is
  // compared with the next point. The last point is not compared with the first, so a repeated
  // start survives as a fifth vertex.
  for (std::size_t j = 0; j + 1 < v.size();) {
    if (v[j].distanceTo(v[j + 1]) < 1e-5)
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(j));
    else
      ++j;
  }
  // Copied before the transforms below, so out stays in the entity's own coordinates. A caller has
  // to transform these points itself, and must not do so twice.
  out = v;
  if (closed) out.push_back(out.front());
  // Four corners, or five when the start is repeated at the end.
  if (v.size() != 4 && v.size() != 5) return false;
  for (GcGePoint2d& p : v) {
    if (transform) Apply_Block_Transforms_2d(stack, p);
    G_Ucs_Context.To_Ucs_2d(p);
  }
  const GcGePoint2d a = v[0], b = v[1], c = v[2], d = v[3], e = v.size() == 5 ? v[4] : v[0];
  const double dx = std::fabs(c.x - a.x), dy = std::fabs(c.y - a.y);
  // Here a and c are opposite corners, so both differences must be real. Written as a negated
  // test, it also turns away coordinates that are not numbers.
  if (!(dx > 1e-5 && dy > 1e-5)) return false;
  // The tolerance grows with the size: 420 by 297 gives 0.717.
  const double t = (dx + dy) / 1000;
  // A lightweight polyline has to come back to its start, by its closed flag with four vertices or
  // by a fifth vertex within t of the first.
  if (lw != nullptr) {
    if (v.size() == 4 && !lw->isClosed()) return false;
    if (v.size() == 5 && !(a.distanceTo(e) < t)) return false;
  }
  // Every side must keep its x or its y to within t, so a rectangle turned against the UCS fails.
  const GcGePoint2d sides[4][2] = {{a, b}, {b, c}, {c, d}, {d, a}};
  for (const auto& s : sides)
    if (!(t > std::fabs(s[1].x - s[0].x) || t > std::fabs(s[1].y - s[0].y))) return false;
  min = GcGePoint3d(std::min({a.x, b.x, c.x, d.x}), std::min({a.y, b.y, c.y, d.y}), 0);
  max = GcGePoint3d(std::max({a.x, b.x, c.x, d.x}), std::max({a.y, b.y, c.y, d.y}), 0);
  return true;
}

// Tests the outline where it stands, without block transforms; only the verdict is kept.
bool Is_Rectangle_Outline(const GcDbEntity* entity) {
  GcGePoint3d min, max;
  std::vector<GcGePoint2d> vertices;
  return Pline_Is_Rectangle(entity, false, {}, min, max, vertices);
}

// Returns true only when a frame was added. The rectangle test merely admits the outline; the
// frame's size comes from the extents stored in the candidate.
bool Frames_From_Plines(Temp_Id& candidate, Frame_List& list, GcDbObjectId space, GcDbObjectId layer) {
  GcDbEntity* entity = nullptr;
  if (gcdbOpenObject(entity, candidate.Entity, GcDb::kForRead) != Gcad::eOk) return false;
  bool made = false;
  if (Is_Rectangle_Outline(entity)) {
    auto frame = std::make_unique<Plot_Drawing1>();
    frame->Kind = 0;
    frame->Entity = candidate.Entity;
    frame->Space = space;
    made = frame->Set_Up(layer, candidate.Extents, 1.0);
    // Goes to the front, so of several outlines the last one handled comes first, whereas block
    // frames are appended. The order matters later, as Mark_Frame_Content gives content to the
    // first frame that holds it.
    if (made) list.insert(list.begin(), std::move(frame));
  }
  entity->close();
  return made;
}

// Takes any block reference as a frame without looking at its content; only Set_Up can still
// refuse it.
void Frames_From_Blocks(Temp_Id& candidate, Frame_List& list, GcDbObjectId space, GcDbObjectId layer) {
  GcDbEntity* entity = nullptr;
  if (gcdbOpenObject(entity, candidate.Entity, GcDb::kForRead) != Gcad::eOk) return;
  bool made = false;
  if (const GcDbBlockReference* reference = As_Block_Reference(entity))
    Make_Block_Frame(candidate, reference, list, space, layer, made);
  entity->close();
}

// Takes a block reference as a frame when its content draws a border along its extents. The
// verdict is kept per block definition in the two caches, so further references to that definition
// skip the costly walk through its entities. The caches belong to the caller and need to outlive a
// single call to be of use.
void Frames_From_Block_Borders(Temp_Id& candidate, Frame_List& list, GcDbObjectId space, GcDbObjectId layer,
                               GcDbObjectIdArray& frame_cache, GcDbObjectIdArray& non_frame_cache) {
  GcDbEntity* entity = nullptr;
  if (gcdbOpenObject(entity, candidate.Entity, GcDb::kForRead) != Gcad::eOk) return;
  if (const GcDbBlockReference* reference = As_Block_Reference(entity)) {
    const GcDbObjectId definition = reference->blockTableRecord();
    bool made = false;
    if (Listed(frame_cache, definition)) {
      // A cached verdict spares only the border test; Set_Up still judges each reference by its
      // own extents and scale.
      Make_Block_Frame(candidate, reference, list, space, layer, made);
    } else if (!Listed(non_frame_cache, definition)) {
      // Verdicts on dynamic blocks are not cached, so each such reference is examined for itself.
      const bool dynamic = reference->Is_Dynamic();
      GcDbExtents x;
      // The border is compared with these freshly measured extents, while the frame is made from
      // the candidate's own.
      G_Ucs_Context.Entity_Extents_Ex(x, reference, false, false);
      Transform_Stack stack;
      if (Block_Border_Is_Frame(reference, x.minPoint(), x.maxPoint(), stack)) {
        Make_Block_Frame(candidate, reference, list, space, layer, made);
        // A border whose frame Set_Up refused enters neither cache, so the next reference to the
        // definition is tested again.
        if (made && !dynamic) frame_cache.push_back(definition);
      } else if (!dynamic) {
        non_frame_cache.push_back(definition);
      }
    }
  }
  entity->close();
}

namespace {

// The definitions on the way down; a definition that holds itself is not entered again.
thread_local std::vector<GcDbObjectId> g_open_definitions;

}  // namespace

// Tells whether the visible content of a block draws the box between p and q, two opposite UCS
// corners in either order. One rectangle, four sides gathered from separate segments, or a nested
// block that does the same will do. On entry the stack holds the transforms of the enclosing
// references, outermost first; it is returned as it came.
bool Block_Border_Is_Frame(const GcDbBlockReference* reference, const GcGePoint3d& p, const GcGePoint3d& q,
                           Transform_Stack& stack) {
  const GcDbObjectId definition = reference->blockTableRecord();
  // Has to come before the push below, or an early return would leave a transform on the stack. If
  // A holds B and B holds A, the inner A is refused here and the recursion ends.
  if (Listed(g_open_definitions, definition)) return false;
  stack.push_back(reference->blockTransform());
  const double xmin = std::min(p.x, q.x), xmax = std::max(p.x, q.x);
  const double ymin = std::min(p.y, q.y), ymax = std::max(p.y, q.y);
  // The tolerance for sides and corners grows with the box: 900 by 600 gives 1.
  const double f = ((xmax - xmin) + (ymax - ymin)) / 1500;
  const GcGePoint2d ll(xmin, ymin), lr(xmax, ymin), ul(xmin, ymax), ur(xmax, ymax);
  bool result = false;
  GcDbObjectIdArray ids;
  G_Drawing_Helper.Collect_Block_Entities(ids, definition, false);
  {
    // Pushed for the length of the loop and popped after it. The loop must not be left by a
    // return, or this definition would count as open in every later call on the thread.
    g_open_definitions.push_back(definition);
    // These flags gather sides over all entities of this block, so four separate lines can make a
    // border. A nested call has its own set: sides found there do not add to these.
    bool left = false, right = false, top = false, bottom = false;
    const auto test_side = [&](const GcGePoint2d& a, const GcGePoint2d& b) {
      if (Segment_Matches_2d(a, b, ll, ul, f)) left = true;
      if (Segment_Matches_2d(a, b, lr, ur, f)) right = true;
      if (Segment_Matches_2d(a, b, ul, ur, f)) top = true;
      if (Segment_Matches_2d(a, b, ll, lr, f)) bottom = true;
      if (left && right && top && bottom) result = true;
    };
    for (const GcDbObjectId id : ids) {
      if (result) break;
      GcDbEntity* entity = nullptr;
      if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) continue;
      if (GcDbWipeout::cast(entity) != nullptr || entity->visibility() == GcDb::kInvisible || Hidden_Layer(entity)) {
        entity->close();
        continue;
      }
      if (const GcDbBlockReference* nested = As_Block_Reference(entity)) {
        // The nested block is held against the same p and q, so it must draw the whole outer
        // border by itself. It pushes its own transform on top of those already in the stack.
        if (Block_Border_Is_Frame(nested, p, q, stack)) result = true;
      }
      if (!result) {
        GcGePoint3d min, max;
        std::vector<GcGePoint2d> vertices;
        // With transform set, min and max come back in the UCS and compare directly with the box.
        if (Pline_Is_Rectangle(entity, true, stack, min, max, vertices) && std::fabs(min.x - xmin) < f &&
            std::fabs(max.x - xmax) < f && std::fabs(min.y - ymin) < f && std::fabs(max.y - ymax) < f) {
          result = true;
        } else {
          // The vertices are still in the definition's coordinates, so each segment is carried
          // through the stack and then into the UCS. For a closed outline the last pair is the
          // closing side.
          for (std::size_t k = 0; k + 1 < vertices.size() && !result; ++k) {
            GcGePoint2d a = vertices[k], b = vertices[k + 1];
            Apply_Block_Transforms_2d(stack, a);
            Apply_Block_Transforms_2d(stack, b);
            G_Ucs_Context.To_Ucs_2d(a);
            G_Ucs_Context.To_Ucs_2d(b);
            test_side(a, b);
          }
          if (!result) {
            if (const GcDbLine* line = As_Line(entity)) {
              GcGePoint3d a = line->startPoint(), b = line->endPoint();
              Apply_Block_Transforms(stack, a);
              Apply_Block_Transforms(stack, b);
              G_Ucs_Context.To_Ucs(a);
              G_Ucs_Context.To_Ucs(b);
              test_side({a.x, a.y}, {b.x, b.y});
            }
          }
        }
      }
      // Reached on success too: a found border ends the loop only at the top of the next pass,
      // after this entity is closed.
      entity->close();
    }
    g_open_definitions.pop_back();
  }
  if (!stack.empty()) stack.pop_back();
  return result;
}

// Appends the points of the first outline given, in the order lw, p2d, p3d, with z set to 0; with
// none given it returns false and adds nothing. Points already in the list stay as they are.
bool Collect_Pline_Vertices(std::vector<GcGePoint3d>& list, const GcDbPolyline* lw, const GcDb2dPolyline* p2d,
                            const GcDb3dPolyline* p3d) {
  const std::size_t first = list.size();
  if (lw != nullptr) {
    for (unsigned i = 0; i < lw->numVerts(); ++i) {
      GcGePoint2d p;
      if (lw->getPointAt(i, p) == Gcad::eOk) list.emplace_back(p.x, p.y, 0);
    }
    // Closes on the first point of this outline, not of the list, which may begin with points of
    // an earlier one.
    if (lw->isClosed() && list.size() > first) list.push_back(list[first]);
  } else if (const GcDb2dPolyline* heavy = p2d != nullptr ? p2d : p3d) {
    std::vector<GcGePoint3d> points;
    std::vector<double> bulges;
    heavy->Vertices(points, bulges);
    for (const GcGePoint3d& p : points) list.emplace_back(p.x, p.y, 0);
    if (heavy->isClosed() && list.size() > first) list.push_back(list[first]);
  } else {
    return false;
  }
  // Starts at first, so an earlier outline that ends where this one begins loses no point.
  for (std::size_t j = first; j + 1 < list.size();) {
    if (list[j].distanceTo(list[j + 1]) < 1e-5)
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
    else
      ++j;
  }
  return list.size() >= 2;
}
