/*
 * Stores and draws two surface entities, the 3DFACE and the MESH. A face maps each corner to a
 * field of its own, while a mesh passes its whole run of groups through Mesh_Fields, because the
 * same code means different things at different places. Read splits that run into vertices, faces,
 * edges and a remainder kept as read; Write puts the pieces back in the same order with fresh
 * counts. Both entities draw as wireframe lines from their stored points.
 */
#include "gcad/db/gcdb_mesh.h"

#include <algorithm>

#include "gcad/db/gcdb_fields.h"
#include "gcad/gi/gcgi.h"

GCDB_DEFINE_MEMBERS(GcDbFace, GcDbEntity, L"3DFACE")
GCDB_DEFINE_MEMBERS(GcDbSubDMesh, GcDbEntity, L"MESH")

// ---- 3DFACE

const GcDbFieldTable& GcDbFace::fieldTable() const {
  using gcdb_field::Make;
  // Built once and then shared; the corners and the edge flags are appended to a copy of the
  // entity's table.
  static const GcDbFieldTable t = [] {
    GcDbFieldTable table = GcDbEntity().GcDbEntity::fieldTable();
    GcDbSubclass own{L"AcDbFace",
                     {Make(10, &GcDbFace::corner0_), Make(11, &GcDbFace::corner1_), Make(12, &GcDbFace::corner2_),
                      Make(13, &GcDbFace::corner3_)}};
    own.fields.push_back(Make(70, &GcDbFace::hidden_));
    table.push_back(std::move(own));
    return table;
  }();
  return t;
}

// The index is unsigned, so one upper test covers the whole range 0 to 3. On a bad index p is left
// untouched.
Gcad::ErrorStatus GcDbFace::getVertexAt(Gc::UInt16 i, GcGePoint3d& p) const {
  if (i > 3) return Gcad::eInvalidIndex;
  p = Corner(i);
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbFace::getGeomExtents(GcDbExtents& e) const {
  e = GcDbExtents();
  for (int i = 0; i < 4; ++i) e.addPoint(Corner(i));
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbFace::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  for (int i = 0; i < 4; ++i) Corner(i) = m * Corner(i);
  return Gcad::eOk;
}

bool GcDbFace::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  // A triangle repeats its third corner as the fourth.
  const int corners = Corner(2) == Corner(3) ? 3 : 4;
  // Bit i hides the edge that leaves corner i. With flags 5, bits 0 and 2, a four-cornered face
  // draws only edges 1 and 3. The modulo closes the outline, so a triangle's edge 2 runs back to
  // corner 0.
  for (int i = 0; i < corners; ++i) {
    if ((hidden_ & (1 << i)) != 0) continue;
    const GcGePoint3d edge[2] = {Corner(i), Corner((i + 1) % corners)};
    wd->geometry().polyline(2, edge);
  }
  return true;
}

// ---- MESH

namespace {
// Every code of the mesh's subclass: its counts, vertices, faces, edges and creases hold one another's
// places, so they are read and written as one run.
const std::vector<int> kMeshCodes = {71, 72, 91, 92, 10, 20, 30, 93, 90, 94, 95, 140};
}  // namespace

struct Mesh_Fields {
  static void Read(GcDbSubDMesh* m, const GcDbGroupList& groups) {
    m->vertices_.clear();
    m->faces_.clear();
    m->edges_.clear();
    m->rest_.clear();
    // The part tells what a 90 means: a face size or corner, an edge end, or something to keep as
    // it is. It moves on with 92, 93 and 94.
    enum class Part { Head, Vertices, Faces, Edges, Tail } part = Part::Head;
    std::int64_t left = 0;       // numbers still to come in the current list
    std::int64_t face_left = 0;  // corners still to come of the face being read
    std::vector<std::uint32_t> pair;
    for (const GcDbGroup& g : groups) {
      // Once the tail begins, everything is kept in order without being interpreted, since the
      // codes there are reused for other data.
      if (part == Part::Tail) {
        m->rest_.push_back(g);
        continue;
      }
      switch (g.code) {
        case 92:
          part = Part::Vertices;
          continue;
        case 10:
          m->vertices_.emplace_back();
          m->vertices_.back().x = g.asReal();
          continue;
        case 20:
          if (!m->vertices_.empty()) m->vertices_.back().y = g.asReal();
          continue;
        case 30:
          if (!m->vertices_.empty()) m->vertices_.back().z = g.asReal();
          continue;
        case 93:
          part = Part::Faces;
          // The 93 counts numbers, not faces: each face's size is included with its corners.
          left = g.asInt();
          face_left = 0;
          continue;
        case 94:
          part = Part::Edges;
          // The 94 counts edges, and each takes two numbers, so 3 edges mean 6 groups to come.
          left = 2 * g.asInt();
          continue;
        case 90:
          if (part == Part::Faces && left > 0) {
            --left;
            // With 93=5 and the 90s 4, 0, 1, 2, 3, the first 90 opens a face of four corners and
            // the next four fill it, bringing both counters to zero.
            if (face_left == 0) {
              face_left = std::max<std::int64_t>(0, g.asInt());
              m->faces_.emplace_back();
            } else {
              m->faces_.back().push_back(static_cast<std::uint32_t>(g.asInt()));
              --face_left;
            }
            continue;
          }
          if (part == Part::Edges && left > 0) {
            --left;
            pair.push_back(static_cast<std::uint32_t>(g.asInt()));
            if (pair.size() == 2) {
              m->edges_.emplace_back(pair[0], pair[1]);
              pair.clear();
            }
            continue;
          }
          break;
        default:
          break;
      }
      // Before the vertex count a group belongs to the head. After it, the first group that no
      // list claims starts the tail.
      if (part == Part::Head)
        m->rest_.push_back(g);
      else {
        part = Part::Tail;
        m->rest_.push_back(g);
      }
    }
  }

  static void Write(const GcDbSubDMesh* m, GcDbGroups& out) {
    // The head (version, blend crease, level) is what came before the vertex count.
    std::size_t tail = 0;
    // The leading 71, 72 and 91 groups in rest_ go out ahead of the vertices; the index then marks
    // where the tail starts.
    while (tail < m->rest_.size() &&
           (m->rest_[tail].code == 71 || m->rest_[tail].code == 72 || m->rest_[tail].code == 91))
      out.push_back(m->rest_[tail++]);
    out.push_back(GcDbGroup::Int(92, static_cast<std::int64_t>(m->vertices_.size())));
    for (const GcGePoint3d& p : m->vertices_) {
      out.push_back(GcDbGroup::Real(10, p.x));
      out.push_back(GcDbGroup::Real(20, p.y));
      out.push_back(GcDbGroup::Real(30, p.z));
    }
    // Each face adds one for its size, so a triangle and a quad make 4 + 5 = 9, matching how Read
    // counts down.
    std::size_t face_numbers = 0;
    for (const auto& f : m->faces_) face_numbers += f.size() + 1;
    out.push_back(GcDbGroup::Int(93, static_cast<std::int64_t>(face_numbers)));
    for (const auto& f : m->faces_) {
      out.push_back(GcDbGroup::Int(90, static_cast<std::int64_t>(f.size())));
      for (std::uint32_t v : f) out.push_back(GcDbGroup::Int(90, v));
    }
    // Edges are counted as pairs here, and Read doubles the number again.
    out.push_back(GcDbGroup::Int(94, static_cast<std::int64_t>(m->edges_.size())));
    for (const auto& [a, b] : m->edges_) {
      out.push_back(GcDbGroup::Int(90, a));
      out.push_back(GcDbGroup::Int(90, b));
    }
    out.insert(out.end(), m->rest_.begin() + static_cast<std::ptrdiff_t>(tail), m->rest_.end());
  }
};

const GcDbFieldTable& GcDbSubDMesh::fieldTable() const {
  // The mesh is one list field covering all of kMeshCodes, so that Read sees the groups in one
  // sequence.
  static const GcDbFieldTable t = [] {
    GcDbFieldTable table = GcDbEntity().GcDbEntity::fieldTable();
    table.push_back(
        {L"AcDbSubDMesh",
         {gcdb_field::List(
             kMeshCodes,
             [](GcDbObject* o, const GcDbGroupList& g) { Mesh_Fields::Read(static_cast<GcDbSubDMesh*>(o), g); },
             [](const GcDbObject* o, GcDbGroups& out) {
               Mesh_Fields::Write(static_cast<const GcDbSubDMesh*>(o), out);
             })}});
    return table;
  }();
  return t;
}

Gcad::ErrorStatus GcDbSubDMesh::getGeomExtents(GcDbExtents& e) const {
  e = GcDbExtents();
  for (const auto& p : vertices_) e.addPoint(p);
  return vertices_.empty() ? Gcad::eInvalidExtents : Gcad::eOk;
}

Gcad::ErrorStatus GcDbSubDMesh::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  // Faces and edges refer to vertices by number, so moving the vertices moves them as well.
  for (auto& p : vertices_) p = m * p;
  return Gcad::eOk;
}

bool GcDbSubDMesh::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  const std::size_t n = vertices_.size();
  // The control cage as a wireframe plot shows it: its edges, or each face's outline when the record
  // lists no edges. A number outside the vertices is passed over.
  if (!edges_.empty()) {
    for (const auto& [a, b] : edges_) {
      if (a >= n || b >= n) continue;
      const GcGePoint3d edge[2] = {vertices_[a], vertices_[b]};
      wd->geometry().polyline(2, edge);
    }
    return true;
  }
  for (const auto& face : faces_) {
    std::vector<GcGePoint3d> outline;
    // Numbers out of range are dropped and the rest still drawn: with four vertices, a face 0, 1,
    // 2, 99 is outlined through 0, 1 and 2.
    for (std::uint32_t v : face)
      if (v < n) outline.push_back(vertices_[v]);
    if (outline.size() >= 2) wd->geometry().polygon(static_cast<std::uint32_t>(outline.size()), outline.data());
  }
  return true;
}
