/*
 * Turns a frame's line work into the data used to insert it: a centred outline to draw, four
 * corners, and the polygon of the drawing area inside. Segments come either from picked entities
 * or from the base block of a template file, with nested blocks walked and brought into the outer
 * coordinates. Analyse_Frame_Segments sorts them into horizontals and verticals, snaps their
 * coordinates to shared values, merges and splits them, and traces the face around the centre.
 * Results go into G_Insert_Frame, where attribute block names are appended, so it has to be
 * cleared before another frame is analysed.
 */
#include "tools/frame_templates.h"

#include <algorithm>
#include <cmath>

#include "core/file_utils.h"
#include "foundations/drawing_helper.h"
#include "foundations/sorting.h"
#include "foundations/ucs_context.h"
#include "frames/frame_search.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"

Insert_Frame_State G_Insert_Frame;

namespace {

constexpr double kSame_Point = 1e-5;

// Starts and Ends run in parallel by index. The analysis keeps a horizontal's start at its left
// end and a vertical's at its lower end, and the merging, splitting and tracing below rely on
// that.
struct Segment_Lists {
  std::vector<GcGePoint2d> Starts, Ends;
  std::size_t Size() const { return Starts.size(); }
  void Add(const GcGePoint2d& s, const GcGePoint2d& e) {
    Starts.push_back(s);
    Ends.push_back(e);
  }
  void Remove(std::size_t i) {
    Starts.erase(Starts.begin() + static_cast<std::ptrdiff_t>(i));
    Ends.erase(Ends.begin() + static_cast<std::ptrdiff_t>(i));
  }
  void Clear() {
    Starts.clear();
    Ends.clear();
  }
};

bool Layer_Listed(const GcDbObjectIdArray& layers, GcDbObjectId layer) {
  return std::find(layers.begin(), layers.end(), layer) != layers.end();
}

// Joins consecutive vertices with straight segments and drops z. Nothing is added when no vertices
// can be collected.
void Add_Pline_Segments(const GcDbEntity* entity, std::vector<Frame_Segment>& segments) {
  std::vector<GcGePoint3d> vertices;
  const auto* p3d = GcDb3dPolyline::cast(entity);
  const auto* p2d = p3d == nullptr ? GcDb2dPolyline::cast(entity) : nullptr;
  if (!Collect_Pline_Vertices(vertices, GcDbPolyline::cast(entity), p2d, p3d)) return;
  for (std::size_t i = 0; i + 1 < vertices.size(); ++i)
    segments.push_back({{vertices[i].x, vertices[i].y}, {vertices[i + 1].x, vertices[i + 1].y}});
}

// A line too short to matter is left out but still answers true, because the result says whether
// the entity was a line, not whether a segment was added.
bool Add_Line_Segment(const GcDbEntity* entity, std::vector<Frame_Segment>& segments) {
  const auto* line = GcDbLine::cast(entity);
  if (line == nullptr) return false;
  const GcGePoint3d a = line->startPoint(), b = line->endPoint();
  if (a.distanceTo(b) > kSame_Point) segments.push_back({{a.x, a.y}, {b.x, b.y}});
  return true;
}

void Walk_Block(const GcDbBlockReference* reference, std::vector<Frame_Segment>& segments,
                std::vector<GcDbObjectId>& path) {
  const GcDbObjectId block_id = reference->blockTableRecord();
  // A block that contains itself would never end.
  if (block_id.isNull() || std::find(path.begin(), path.end(), block_id) != path.end()) return;
  GcDbBlockTableRecord* block = nullptr;
  if (gcdbOpenObject(block, block_id, GcDb::kForRead) != Gcad::eOk) return;
  const GcDbObjectIdArray ids = block->Entities();
  block->close();
  path.push_back(block_id);
  // Segments are gathered in this block's coordinates first, so that the transform below is
  // applied once per nesting level.
  std::vector<Frame_Segment> mine;
  for (const GcDbObjectId& id : ids) {
    GcDbEntity* entity = nullptr;
    if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) continue;
    const GcDbObjectId layer = entity->layerId();
    const auto* nested = GcDbBlockReference::cast(entity);
    // A reference on a layer that is off is still walked, since its contents are judged by their
    // own layers; a frozen layer or an invisible reference hides the contents as well.
    const bool hidden = entity->visibility() == GcDb::kInvisible ||
                        Layer_Listed(G_Drawing_Helper.Frozen_Layer_Ids, layer) ||
                        (nested == nullptr && Layer_Listed(G_Drawing_Helper.Off_Layer_Ids, layer));
    if (!hidden) {
      if (nested != nullptr)
        Walk_Block(nested, mine, path);
      else if (!Add_Line_Segment(entity, mine))
        Add_Pline_Segments(entity, mine);
    }
    entity->close();
  }
  path.pop_back();
  const GcGeMatrix3d transform = reference->blockTransform();
  for (Frame_Segment& s : mine) {
    const GcGePoint3d a = transform * GcGePoint3d(s.Start.x, s.Start.y, 0);
    const GcGePoint3d b = transform * GcGePoint3d(s.End.x, s.End.y, 0);
    segments.push_back({{a.x, a.y}, {b.x, b.y}});
  }
}

// Returns the first known value within t, or records v as a new one. Coordinates that nearly agree
// thus become identical, which the exact comparisons in merging and in Strips_Of_Area depend on.
double Snap(double v, std::vector<double>& known, double t) {
  for (double e : known)
    if (std::fabs(e - v) <= t) return e;
  known.push_back(v);
  return v;
}

// Collinear pieces that overlap or touch become one; axis 0 for horizontal lists (same y), 1 for vertical.
void Merge_Collinear(Segment_Lists& list, int axis) {
  auto line_of = [axis](const GcGePoint2d& p) { return axis == 0 ? p.y : p.x; };
  auto along = [axis](const GcGePoint2d& p) { return axis == 0 ? p.x : p.y; };
  for (std::size_t i = 0; i < list.Size(); ++i) {
    for (std::size_t j = i + 1; j < list.Size();) {
      if (line_of(list.Starts[i]) != line_of(list.Starts[j])) {
        ++j;
        continue;
      }
      // Two pieces on one line touch or overlap when the widest distance among their four ends is
      // no more than their lengths together. Pieces 0-4 and 3-10 span 10 against 11 and become
      // 0-10; pieces 0-4 and 6-10 span 10 against 8 and stay apart.
      const GcGePoint2d p[4] = {list.Starts[i], list.Ends[i], list.Starts[j], list.Ends[j]};
      double widest = -1;
      int a = 0, b = 1;
      for (int m = 0; m < 4; ++m)
        for (int n = m + 1; n < 4; ++n)
          if (p[m].distanceTo(p[n]) > widest) {
            widest = p[m].distanceTo(p[n]);
            a = m;
            b = n;
          }
      const double lengths = p[0].distanceTo(p[1]) + p[2].distanceTo(p[3]);
      if (widest > lengths + kSame_Point) {
        ++j;
        continue;
      }
      // Keeps the start at the smaller coordinate, as the splitting and tracing expect.
      if (along(p[a]) > along(p[b])) std::swap(a, b);
      list.Starts[i] = p[a];
      list.Ends[i] = p[b];
      list.Remove(j);
      // The grown piece may now reach one that was passed over before, so the comparison starts
      // again right after i.
      j = i + 1;
    }
  }
}

// Cuts each segment of cut at the crossing lines of by; axis 0 cuts horizontals at verticals' x.
void Split_At_Junctions(Segment_Lists& cut, const Segment_Lists& by, int axis) {
  auto along = [axis](const GcGePoint2d& p) { return axis == 0 ? p.x : p.y; };
  auto across = [axis](const GcGePoint2d& p) { return axis == 0 ? p.y : p.x; };
  // The list grows while it is walked: the rest of a cut segment is appended and takes its own
  // turn later. A piece 0-10 crossed at 4 and 7 becomes 0-4 and 4-10, and the latter is cut at 7
  // when k reaches it.
  for (std::size_t k = 0; k < cut.Size(); ++k) {
    for (std::size_t v = 0; v < by.Size(); ++v) {
      const double at = along(by.Starts[v]);
      const double level = across(cut.Starts[k]);
      // The cut must lie clearly inside the segment, or pieces of no length would arise. The
      // crossing line's own range is widened instead, so a line that merely ends on the segment,
      // as in a T, cuts it too.
      if (at > along(cut.Starts[k]) + kSame_Point && at < along(cut.Ends[k]) - kSame_Point &&
          level >= across(by.Starts[v]) - kSame_Point && level <= across(by.Ends[v]) + kSame_Point) {
        const GcGePoint2d point = axis == 0 ? GcGePoint2d(at, level) : GcGePoint2d(level, at);
        const GcGePoint2d rest_end = cut.Ends[k];
        cut.Ends[k] = point;
        cut.Add(point, rest_end);
      }
    }
  }
}

void Sort_By(Segment_Lists& list, int key) {
  if (list.Size() < 2) return;
  GcDbObjectIdArray none;
  // The ends travel along as tags, which keeps each one at the index of its start; there are no
  // ids to carry.
  Sort_Points_With_Tags(list.Starts, 0, static_cast<std::ptrdiff_t>(list.Size()) - 1, key, list.Ends, none);
}

enum class Dir { Right, Left, Up, Down };

// Takes from list the first segment whose end (at_end) or start equals p; appends its other end.
bool Take(Segment_Lists& list, bool at_end, std::vector<GcGePoint2d>& polygon) {
  const GcGePoint2d p = polygon.back();
  for (std::size_t i = 0; i < list.Size(); ++i) {
    const GcGePoint2d& here = at_end ? list.Ends[i] : list.Starts[i];
    if (!here.isEqualTo(p)) continue;
    polygon.push_back(at_end ? list.Starts[i] : list.Ends[i]);
    // A used segment is removed, so the trace cannot run along it twice and must come to an end.
    list.Remove(i);
    return true;
  }
  return false;
}

// The clockwise boundary of the smallest face around the centre, turning right first.
std::vector<GcGePoint2d> Trace_Drawing_Area(Segment_Lists h, Segment_Lists v) {
  std::vector<GcGePoint2d> polygon;
  // Starts on a horizontal that lies above the centre and spans x = 0, and follows it from left to
  // right. The first match is taken, so the order of the list decides which one that is.
  for (std::size_t i = 0; i < h.Size(); ++i)
    if (h.Starts[i].y > 0 && h.Starts[i].x <= 0 && h.Ends[i].x >= 0) {
      polygon = {h.Starts[i], h.Ends[i]};
      h.Remove(i);
      break;
    }
  if (polygon.empty()) return {};
  while (!polygon.back().isEqualTo(polygon.front())) {
    // The last two points give the direction of travel, which decides what counts as a right turn.
    const GcGeVector2d d = polygon.back() - polygon[polygon.size() - 2];
    Dir dir = Dir::Right;
    if (d.x < 0)
      dir = Dir::Left;
    else if (d.y > 0 && d.x == 0)
      dir = Dir::Up;
    else if (d.y < 0 && d.x == 0)
      dir = Dir::Down;
    bool taken = false;
    // Each case tries the right turn, then straight on, then the left turn. Moving right, a right
    // turn goes down, so it looks for a vertical whose upper end is here and continues to its
    // lower end.
    switch (dir) {
      case Dir::Right:
        taken = Take(v, true, polygon) || Take(h, false, polygon) || Take(v, false, polygon);
        break;
      case Dir::Left:
        taken = Take(v, false, polygon) || Take(h, true, polygon) || Take(v, true, polygon);
        break;
      case Dir::Up:
        taken = Take(h, false, polygon) || Take(v, false, polygon) || Take(h, true, polygon);
        break;
      case Dir::Down:
        taken = Take(h, true, polygon) || Take(v, true, polygon) || Take(h, false, polygon);
        break;
    }
    // An open chain encloses nothing, so it yields no area rather than part of one.
    if (!taken) return {};
  }
  auto same_way = [](const GcGePoint2d& a, const GcGePoint2d& b, const GcGePoint2d& c) {
    const GcGeVector2d u = b - a, w = c - b;
    const GcGeVector2d d = u.normal() - w.normal();
    return u.length() > 0 && w.length() > 0 && d.length() <= 1e-10;
  };
  // Splitting leaves joints in the middle of straight sides; points where the direction does not
  // change are dropped so that only real corners remain.
  for (std::size_t i = 1; i + 1 < polygon.size();) {
    if (same_way(polygon[i - 1], polygon[i], polygon[i + 1]))
      polygon.erase(polygon.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
  const std::size_t n = polygon.size();
  // The loop above cannot test the starting point, which may also lie within a straight side.
  // Removing it means the repeated last point must be set to the new first one to keep the polygon
  // closed: A B C D E A becomes B C D E B.
  if (n >= 5 && same_way(polygon[n - 2], polygon[0], polygon[1])) {
    polygon.erase(polygon.begin());
    polygon.back() = polygon.front();
  }
  return polygon;
}

// Compares x first and uses y to break ties, so on a stepped area the bottom-left corner is the
// lowest point of the leftmost side. The list must not be empty.
GcGePoint2d Extreme(const std::vector<GcGePoint2d>& points, bool largest_x, bool larger_y) {
  GcGePoint2d best = points.front();
  for (const GcGePoint2d& p : points) {
    const bool better_x = largest_x ? p.x > best.x : p.x < best.x;
    const bool better_y = larger_y ? p.y > best.y : p.y < best.y;
    if (better_x || (p.x == best.x && better_y)) best = p;
  }
  return best;
}

}  // namespace

void Insert_Frame_State::Clear() {
  Picked_Ids.clear();
  Template_Path.Empty();
  Attribute_Blocks.clear();
  Drawing_Area.clear();
  Outline.clear();
  for (GcGePoint2d& c : Corners) c = GcGePoint2d(0, 0);
}

// The name is filled in before the extension is tested, so it means something to the caller only
// when the result is true.
bool Is_Dwg_File_Name(const CString& path, CString& name) {
  const int slash = path.ReverseFind(L'\\');
  if (slash <= 0 || slash + 1 >= path.GetLength()) return false;
  name = path.Mid(slash + 1);
  CString upper = name;
  return upper.MakeUpper().Find(L".DWG") >= 0;
}

bool Is_Frame_Base_Block_Name(const CString& name) { return name.Find(kFrame_Base_Prefix) == 0; }

// Returns the first matching record, or a null id when the database is null, its block table
// cannot be opened or no name matches.
GcDbObjectId Find_Frame_Base_Block(GcDbDatabase* db) {
  GcDbBlockTable* table = nullptr;
  if (db == nullptr || gcdbOpenObject(table, db->blockTableId(), GcDb::kForRead) != Gcad::eOk) return {};
  const GcDbObjectIdArray records = table->Records();
  table->close();
  for (const GcDbObjectId& id : records) {
    GcDbBlockTableRecord* record = nullptr;
    if (gcdbOpenObject(record, id, GcDb::kForRead) != Gcad::eOk) continue;
    const bool base = Is_Frame_Base_Block_Name(record->Name().c_str());
    record->close();
    if (base) return id;
  }
  return {};
}

bool Has_Frame_Base_Block(const CString& path) {
  // The arguments ask for a database without default contents and without a document, as needed
  // for reading a file into it. Ids found in it end with it, so a plain yes or no is returned.
  GcDbDatabase db(false, true);
  if (db.readDwgFile(path.GetString()) != Gcad::eOk) return false;
  return !Find_Frame_Base_Block(&db).isNull();
}

void List_Frame_Templates(const CString& folder, Template_List& list) {
  list.clear();
  std::vector<CString> files;
  List_Files_Recursive(folder, files, false);
  for (const CString& path : files) {
    CString name;
    // The name is tested first because the second test reads the entire drawing file.
    if (!Is_Dwg_File_Name(path, name) || !Has_Frame_Base_Block(path)) continue;
    auto tk = std::make_unique<Single_TK>();
    tk->Path = path;
    tk->File_Name = name;
    list.push_back(std::move(tk));
  }
}

void Collect_Block_Segments(const GcDbBlockReference* reference, std::vector<Frame_Segment>& segments) {
  std::vector<GcDbObjectId> path;
  Walk_Block(reference, segments, path);
}

// Attribute blocks are noted for directly given references, not for those nested deeper. A
// reference counts once an attribute that is not erased turns up, and its block name is added for
// each such reference, so names can repeat.
void Collect_Entity_Segments(const GcDbEntity* entity, std::vector<Frame_Segment>& segments,
                             std::vector<CString>* attribute_blocks) {
  if (Add_Line_Segment(entity, segments)) return;
  if (const auto* reference = GcDbBlockReference::cast(entity)) {
    Collect_Block_Segments(reference, segments);
    GcDbObjectIterator* attributes = reference->attributeIterator();
    attributes->start();
    bool any = false;
    for (; !attributes->done() && !any; attributes->step()) any = !attributes->objectId().isErased();
    // The iterator belongs to the caller and has to be deleted here.
    delete attributes;
    CString name;
    if (any && attribute_blocks != nullptr && G_Drawing_Helper.Block_Name(name, reference->blockTableRecord()))
      attribute_blocks->push_back(name);
    return;
  }
  Add_Pline_Segments(entity, segments);
}

namespace {

// The database lives for this call alone; coordinates and names are copied out, and no ids leave
// it. A base block without usable entities still gives true, and the analysis then refuses the
// empty list.
bool Collect_From_Template(const CString& path, std::vector<Frame_Segment>& segments,
                           std::vector<CString>* attribute_blocks) {
  GcDbDatabase db(false, true);
  if (db.readDwgFile(path.GetString()) != Gcad::eOk) return false;
  const GcDbObjectId base = Find_Frame_Base_Block(&db);
  GcDbBlockTableRecord* block = nullptr;
  if (base.isNull() || gcdbOpenObject(block, base, GcDb::kForRead) != Gcad::eOk) return false;
  const GcDbObjectIdArray ids = block->Entities();
  block->close();
  for (const GcDbObjectId& id : ids) {
    GcDbEntity* entity = nullptr;
    if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) continue;
    Collect_Entity_Segments(entity, segments, attribute_blocks);
    entity->close();
  }
  return true;
}

}  // namespace

bool Collect_Template_Segments(const CString& path, std::vector<Frame_Segment>& segments) {
  return Collect_From_Template(path, segments, nullptr);
}

// Returns false for an empty list alone. A true result can still come with an empty Drawing_Area,
// so callers must check that separately.
bool Analyse_Frame_Segments(const std::vector<Frame_Segment>& segments, Insert_Frame_State& state) {
  if (segments.empty()) return false;
  Segment_Lists h, v;
  std::vector<double> xs, ys;
  bool boxed = false;
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  auto grow = [&](const GcGePoint2d& p) {
    if (!boxed) {
      x0 = x1 = p.x;
      y0 = y1 = p.y;
      boxed = true;
    }
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  };
  for (const Frame_Segment& s : segments) {
    GcGePoint2d a = s.Start, b = s.End;
    // The tolerance is a thousandth of the segment's own size. A segment 420 long that rises by
    // 0.3 has t of about 0.42 and counts as horizontal; with a rise of 0.5 it counts as oblique.
    // One of no length has t = 0 and fails both tests.
    const double dx = b.x - a.x, dy = b.y - a.y, t = (std::fabs(dx) + std::fabs(dy)) / 1000;
    if (std::fabs(dy) < t) {
      if (a.x > b.x) std::swap(a, b);
      // Horizontals and verticals share the same xs and ys, so ends that meet at a corner get
      // identical coordinates and the trace can link them.
      a.y = b.y = Snap((a.y + b.y) / 2, ys, t);
      a.x = Snap(a.x, xs, t);
      b.x = Snap(b.x, xs, t);
      h.Add(a, b);
    } else if (std::fabs(dx) < t) {
      if (a.y > b.y) std::swap(a, b);
      a.x = b.x = Snap((a.x + b.x) / 2, xs, t);
      a.y = Snap(a.y, ys, t);
      b.y = Snap(b.y, ys, t);
      v.Add(a, b);
    } else {
      continue;
    }
    grow(a);
    grow(b);
  }
  const bool both = h.Size() > 0 && v.Size() > 0;
  if (!both) {
    // The box of every end, oblique ones included, stands in for the frame.
    boxed = false;
    for (const Frame_Segment& s : segments) {
      grow(s.Start);
      grow(s.End);
    }
    // The four sides of the box replace whatever was found, giving an outline to drag but no
    // drawing area.
    h.Clear();
    v.Clear();
    h.Add({x0, y0}, {x1, y0});
    h.Add({x0, y1}, {x1, y1});
    v.Add({x0, y0}, {x0, y1});
    v.Add({x1, y0}, {x1, y1});
  }
  // Moves the frame's centre to the origin, which the trace and placing by the centre both assume.
  // Everything shifts by the same vector, so equal coordinates stay equal.
  const GcGeVector2d to_centre((x0 + x1) / 2, (y0 + y1) / 2);
  for (Segment_Lists* list : {&h, &v})
    for (std::size_t i = 0; i < list->Size(); ++i) {
      list->Starts[i] = list->Starts[i] - to_centre;
      list->Ends[i] = list->Ends[i] - to_centre;
    }
  // Merging has to come before splitting: pieces that touch are merged, so the other order would
  // join the cuts again.
  Merge_Collinear(h, 0);
  Merge_Collinear(v, 1);
  Split_At_Junctions(h, v, 0);
  Split_At_Junctions(v, h, 1);
  // The order matters to Trace_Drawing_Area, which starts from the first suitable horizontal in
  // the list.
  Sort_By(h, 1);
  Sort_By(v, 0);
  state.Drawing_Area = both ? Trace_Drawing_Area(h, v) : std::vector<GcGePoint2d>();
  const double w = x1 - x0, ht = y1 - y0;
  // The box gives the corners, counted from bottom-left round to top-left; a traced drawing area
  // overrides them with its own extremes.
  state.Corners[0] = {-w / 2, -ht / 2};
  state.Corners[1] = {w / 2, -ht / 2};
  state.Corners[2] = {w / 2, ht / 2};
  state.Corners[3] = {-w / 2, ht / 2};
  if (!state.Drawing_Area.empty()) {
    state.Corners[0] = Extreme(state.Drawing_Area, false, false);
    state.Corners[1] = Extreme(state.Drawing_Area, true, false);
    state.Corners[2] = Extreme(state.Drawing_Area, true, true);
    state.Corners[3] = Extreme(state.Drawing_Area, false, true);
  }
  state.Outline.clear();
  for (const Segment_Lists* list : {&h, &v})
    for (std::size_t i = 0; i < list->Size(); ++i) {
      state.Outline.push_back(list->Starts[i]);
      state.Outline.push_back(list->Ends[i]);
    }
  return true;
}

bool Analyse_Frame_Template() {
  Insert_Frame_State& state = G_Insert_Frame;
  std::vector<Frame_Segment> segments;
  // Picked entities take precedence over the template path. They are in world coordinates and are
  // converted to the UCS below, while template segments are used as they stand in the file.
  if (state.Picked_Ids.empty()) {
    if (!Collect_From_Template(state.Template_Path, segments, &state.Attribute_Blocks)) return false;
  } else {
    for (const GcDbObjectId& id : state.Picked_Ids) {
      GcDbEntity* entity = nullptr;
      if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) continue;
      Collect_Entity_Segments(entity, segments, &state.Attribute_Blocks);
      entity->close();
    }
    for (Frame_Segment& s : segments) {
      G_Ucs_Context.To_Ucs_2d(s.Start);
      G_Ucs_Context.To_Ucs_2d(s.End);
    }
  }
  return Analyse_Frame_Segments(segments, state);
}
