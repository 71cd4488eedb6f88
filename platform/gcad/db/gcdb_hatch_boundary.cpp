// HATCH boundaries kept typed: loops and seed points read from the record, written back, given out and added.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_entity_fields.h"
#include "gcad/db/gcdb_groups_rb.h"

using namespace gcdb_field;

const GcDbFieldTable& GcDbHatch::fieldTable() const {
  static const GcDbFieldTable t =
      With_Entity({{L"AcDbHatch",
                    {Make(10, &GcDbHatch::elevation_), Make(210, &GcDbHatch::normal_), Make(2, &GcDbHatch::pattern_),
                     Make(70, &GcDbHatch::solid_), Make(71, &GcDbHatch::associative_),
                     // The boundary and the seed points are read by the hatch itself (dxfInGroups); their first group
                     // marks where they are written.
                     List(
                         {91}, [](GcDbObject*, const GcDbGroupList&) {},
                         [](const GcDbObject* o, GcDbGroups& out) {
                           auto* h = static_cast<const GcDbHatch*>(o);
                           // A record that had a 91 gets one back even with no loops left, as 91 =
                           // 0; a hatch that never had one and has no loops writes nothing.
                           if (h->file_loops_ || !h->loops_.empty()) Write_Hatch_Boundary(h->loops_, out);
                         }),
                     List(
                         {98}, [](GcDbObject*, const GcDbGroupList&) {},
                         [](const GcDbObject* o, GcDbGroups& out) {
                           auto* h = static_cast<const GcDbHatch*>(o);
                           // Same rule as for the loops: a 98 with count 0 is written back as 98 =
                           // 0, and a record without a 98 gains one only once there are seed
                           // points.
                           if (!h->file_seeds_ && h->seeds_.empty()) return;
                           out.push_back(GcDbGroup::Int(98, static_cast<std::int64_t>(h->seeds_.size())));
                           for (const auto& p : h->seeds_) {
                             out.push_back(GcDbGroup::Real(10, p.x));
                             out.push_back(GcDbGroup::Real(20, p.y));
                           }
                         })}}});
  return t;
}

// ---- hatch: the boundary loops and seed points as typed data, read from and written to the record

GcDbHatchEdge GcDbHatchEdge::Line(const GcGePoint2d& a, const GcGePoint2d& b) {
  GcDbHatchEdge e;
  e.type = kLine;
  e.start = a;
  e.end = b;
  return e;
}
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
  // An ellipse shares center, angles and direction with an arc, so it starts as one with radius 0;
  // its size is held by majorAxis and ratio instead, and the type must be set after Arc has put
  // kCirArc there.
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
  // Giving any weights is what makes the spline rational; without them no 42 groups follow its
  // control points when it is written.
  e.rational = !weights.empty();
  return e;
}

namespace {

// Marks an index as not found, since 0 is a valid position in a record.
constexpr std::size_t npos = static_cast<std::size_t>(-1);

// Reads groups in order from a record; each take succeeds only on the code asked for.
struct Group_Reader {
  const GcDbGroup* g;
  // k is the next group to read and n the index where reading stops. n may lie below the record's
  // length: dxfInGroups passes the position of the extended data, so no take runs into it.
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
    // A point is two neighbouring groups, such as 10 and 20 or 11 and 21. Both must be there
    // before either is taken, so a lone x leaves the reader in place.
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
  std::int64_t Int_Or(int code, std::int64_t otherwise) {
    std::int64_t v = otherwise;
    // A failed Take leaves v alone, so an absent optional group yields the default and the reader
    // stays on the following group.
    Take(code, v);
    return v;
  }
};

// One edge after its type group; false (the reader where it was) when a group the edge needs is missing.
bool Read_Edge(Group_Reader& r, std::int64_t type, bool lastEdge, GcDbHatchEdge& e) {
  // Starts from a fresh edge so that fields this type doesn't read keep their defaults. The takes
  // run in the fixed order of the groups, and a failure midway leaves the reader past those
  // already taken; Read_Boundary puts it back.
  e = GcDbHatchEdge();
  e.type = static_cast<int>(type);
  std::int64_t sense = 1;
  switch (type) {
    case GcDbHatchEdge::kLine:
      return r.Take_Point(10, e.start) && r.Take_Point(11, e.end);
    case GcDbHatchEdge::kCirArc:
      if (!r.Take_Point(10, e.center) || !r.Take(40, e.radius) || !r.Take(50, e.startAngle) || !r.Take(51, e.endAngle))
        return false;
      // The direction is optional: without a 73, sense stays 1 and the arc counts as
      // counterclockwise.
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
      // The count is tested before the take, so a group beyond the count is not swallowed. With 95
      // = 8 but only six 40 groups, six knots are kept and reading goes on after them.
      for (std::int64_t i = 0; i < nk && r.Take(40, v); ++i) e.knots.push_back(v);
      GcGePoint2d p;
      for (std::int64_t i = 0; i < nc && r.Take_Point(10, p); ++i) {
        e.controlPoints.push_back(p);
        if (r.Take(42, v)) e.weights.push_back(v);
      }
      // Newer files give the fit data a count of its own; older ones go on with the next edge or the loop's
      // source count, which a last edge's 97 may be.
      if (r.At(97)) {
        const std::int64_t nf = r.g[r.k].asInt();
        const int next = r.k + 1 < r.n ? r.g[r.k + 1].code : 0;
        const bool sources =
            lastEdge && (nf > 0 ? next == 330 : (next != 97 && next != 11 && next != 12 && next != 13 && next != 72));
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
  Group_Reader r{g, n, k};
  // The reader stands on the 91, so this takes it and the returned index is always past it. The
  // loop below also needs a 92 at each turn, so a count larger than the loops present ends the
  // reading early.
  const std::int64_t count = r.Int_Or(91, 0);
  bool broken = false;
  for (std::int64_t l = 0; l < count && !broken && r.At(92); ++l) {
    GcDbHatchLoop loop;
    loop.type = static_cast<std::int32_t>(r.Int_Or(92, 0));
    // This flag picks between two layouts: vertices with optional bulges, or a list of typed
    // edges. Write_Hatch_Boundary tests the same flag, and the two must stay in step.
    if (loop.type & GcDbHatch::kPolyline) {
      loop.hasBulges = r.Int_Or(72, 0) != 0;
      loop.closed = r.Int_Or(73, 1) != 0;
      const std::int64_t nv = r.Int_Or(93, 0);
      GcGePoint2d p;
      for (std::int64_t i = 0; i < nv && r.Take_Point(10, p); ++i) {
        double b = 0;
        if (loop.hasBulges) r.Take(42, b);
        loop.vertices.push_back(p);
        // One bulge is stored for every vertex, 0 where none was given, so the two lists keep
        // equal length and can be read by one index.
        loop.bulges.push_back(b);
      }
    } else {
      const std::int64_t ne = r.Int_Or(93, 0);
      for (std::int64_t i = 0; i < ne && r.At(72); ++i) {
        const std::size_t at = r.k;
        const std::int64_t type = r.Int_Or(72, 0);
        GcDbHatchEdge e;
        if (!Read_Edge(r, type, i + 1 == ne, e)) {
          // Some of the edge's groups may be taken by now. Going back to its 72 lets the whole
          // edge stay in the record, from the index returned here on.
          r.k = at;
          broken = true;
          break;
        }
        loop.edges.push_back(std::move(e));
      }
    }
    // After a broken edge the reader stands on that edge's 72, so there is no source list to read.
    // The loop is still kept below with the edges read before it.
    if (!broken) {
      const std::int64_t ns = r.Int_Or(97, 0);
      for (std::int64_t i = 0; i < ns && r.At(330); ++i) loop.sources.push_back(id_of(g[r.k++]));
    }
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
  auto count = [](std::size_t n) { return static_cast<std::int64_t>(n); };
  // The counts come from the lists themselves, not from what a file once said, so they fit the
  // groups that follow even after loops were added.
  out.push_back(G::Int(91, count(loops.size())));
  for (const GcDbHatchLoop& loop : loops) {
    out.push_back(G::Int(92, loop.type));
    if (loop.type & GcDbHatch::kPolyline) {
      out.push_back(G::Int(72, loop.hasBulges ? 1 : 0));
      out.push_back(G::Int(73, loop.closed ? 1 : 0));
      out.push_back(G::Int(93, count(loop.vertices.size())));
      for (std::size_t i = 0; i < loop.vertices.size(); ++i) {
        Write_Point(out, 10, loop.vertices[i].x, loop.vertices[i].y);
        // A missing bulge is written as 0, so that each vertex has its 42 whenever hasBulges is
        // set.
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
            // Group 40 means the axis ratio for an ellipse and the radius for an arc; the reader
            // tells them apart by the 72 written before.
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
            // A 97 is written even for no fit points. The loop's own 97 comes right after a last
            // edge without tangents, and a 97 followed by a 97 is how Read_Edge knows the first
            // one for fit data.
            if (e.hasFitData) {
              out.push_back(G::Int(97, count(e.fitPoints.size())));
              for (const auto& p : e.fitPoints) Write_Point(out, 11, p.x, p.y);
              if (e.hasStartTangent) Write_Point(out, 12, e.startTangent.x, e.startTangent.y);
              if (e.hasEndTangent) Write_Point(out, 13, e.endTangent.x, e.endTangent.y);
            }
            break;
          default:
            break;
        }
      }
    }
    // Written for every loop, with 0 when there are no sources.
    out.push_back(G::Int(97, count(loop.sources.size())));
    for (const GcDbObjectId& id : loop.sources) out.push_back(G::Handle(330, id.handle()));
  }
}

// Reads loops and seed points straight from the record, then passes a shortened copy to
// GcDbObject::dxfInGroups for the remaining fields. Old loops and seeds are dropped first, so
// reading twice doesn't add up.
void GcDbHatch::dxfInGroups(const GcDbGroup* record, std::size_t count) {
  loops_.clear();
  seeds_.clear();
  // Extended data starts at the first 1001. The searches below end there, while the copies run on
  // to count so that it still reaches the base class.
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
    // Each 100 group opens a new subclass, so a 91 counts only between the AcDbHatch marker and
    // the next one. from remembers the first group in that part, where the seed search starts if
    // there is no 91.
    if (record[i].code == 100)
      inHatch = record[i].text == L"AcDbHatch";
    else if (inHatch && from == npos)
      from = i;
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
    // The next subclass marker ends the search, as a 98 behind it is not this hatch's seed count.
    if (record[i].code == 100) break;
    if (record[i].code == 98) {
      seeds = i;
      Group_Reader r{record, xdata, i + 1};
      const std::int64_t n = record[i].asInt();
      GcGePoint2d p;
      for (std::int64_t s = 0; s < n && r.Take_Point(10, p); ++s) seeds_.push_back(p);
      // Stops after the points really taken, so groups beyond the count, or an incomplete point,
      // go on to the base class.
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
  auto copy = [&](std::size_t a, std::size_t b) { rest.insert(rest.end(), record + a, record + b); };
  if (boundary == npos) {
    if (seeds == npos) return GcDbObject::dxfInGroups(record, count);
    copy(0, seeds + 1);
  } else {
    // Keeps the 91 itself and skips the loops after it. With the 91 at 12, loops up to 39, a 98 at
    // 44 with one point and 50 groups in all, the ranges 0-12, 40-44 and 47-49 are copied, 21
    // groups.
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

// Source ids live in loops_ and not in the field table, so they have to be replaced here besides
// what the base class does.
void GcDbHatch::Repoint_Read(GcDbObjectId from, GcDbObjectId to) {
  GcDbEntity::Repoint_Read(from, to);
  for (auto& loop : loops_)
    for (auto& id : loop.sources)
      if (id == from) id = to;
}

std::int32_t GcDbHatch::loopTypeAt(int index) const {
  // 0 can also be the type of a real loop, so a caller that must tell them apart checks the index
  // against numLoops first.
  if (index < 0 || index >= numLoops()) return 0;
  return loops_[static_cast<std::size_t>(index)].type;
}

Gcad::ErrorStatus GcDbHatch::getLoopAt(int index, std::int32_t& loopType, std::vector<GcDbHatchEdge>& edges) const {
  if (index < 0 || index >= numLoops()) return Gcad::eInvalidIndex;
  const GcDbHatchLoop& loop = loops_[static_cast<std::size_t>(index)];
  // A polyline loop has no edges to give; the overload with vertices serves it. The outputs are
  // set only after both checks, so a failed call leaves them as they were.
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
  // Callers can index bulges by vertex, whether or not the loop has any.
  bulges.resize(vertices.size(), 0.0);
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbHatch::getAssocObjIdsAt(int index, GcDbObjectIdArray& ids) const {
  if (index < 0 || index >= numLoops()) return Gcad::eInvalidIndex;
  ids = loops_[static_cast<std::size_t>(index)].sources;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbHatch::appendLoop(std::int32_t loopType, const std::vector<GcDbHatchEdge>& edges) {
  if (edges.empty()) return Gcad::eInvalidInput;
  // All edges are checked before anything changes, so one bad type leaves the hatch untouched. The
  // test relies on kLine to kSpline being consecutive values.
  for (const GcDbHatchEdge& e : edges)
    if (e.type < kLine || e.type > kSpline) return Gcad::eInvalidInput;
  assertWriteEnabled();
  GcDbHatchLoop loop;
  // The polyline bit must match the data held, since writing and getLoopAt choose by it; it is
  // cleared here and set in the overload for vertices, whatever the caller passed.
  loop.type = loopType & ~kPolyline;
  loop.edges = edges;
  loops_.push_back(std::move(loop));
  file_loops_ = true;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbHatch::appendLoop(std::int32_t loopType, const std::vector<GcGePoint2d>& vertices,
                                        const std::vector<double>& bulges) {
  // Bulges are given for every vertex or not at all; three vertices with two bulges are refused.
  if (vertices.size() < 2 || (!bulges.empty() && bulges.size() != vertices.size())) return Gcad::eInvalidInput;
  assertWriteEnabled();
  GcDbHatchLoop loop;
  loop.type = loopType | kPolyline;
  loop.vertices = vertices;
  loop.bulges = bulges;
  loop.bulges.resize(vertices.size(), 0.0);
  // Decided by the values: {0, 0.5, 0} sets it, while all zeros leave it off and no 42 groups are
  // written.
  loop.hasBulges = std::any_of(loop.bulges.begin(), loop.bulges.end(), [](double b) { return b != 0; });
  loops_.push_back(std::move(loop));
  file_loops_ = true;
  return Gcad::eOk;
}
