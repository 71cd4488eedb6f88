/*
 * Reads, writes, transforms and draws a leader. The field table ties group codes to members, and
 * Leader_Fields handles the repeating vertex groups that a single field cannot hold. Drawing
 * resolves the dimension style first, then draws the path and lastly the arrowhead at its start.
 */
#include "gcad/db/gcdb_leader.h"

#include "gcad/db/gcdb_arrowheads.h"
#include "gcad/db/gcdb_dimension_style_values.h"
#include "gcad/db/gcdb_fields.h"
#include "gcad/db/gcdb_fit_curve.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/gi/gcgi.h"

GCDB_DEFINE_MEMBERS(GcDbLeader, GcDbEntity, L"LEADER")

struct Leader_Fields {
  // A 10 opens a vertex with y and z at zero, and 20 or 30 fills in the latest one. So 10=1, 20=2,
  // 10=5 gives (1,2,0) and (5,0,0). A 20 or 30 before the first 10 is dropped.
  static void Read(GcDbLeader* l, const GcDbGroupList& groups) {
    l->vertices_.clear();
    for (const GcDbGroup& g : groups) {
      if (g.code == 10)
        l->vertices_.emplace_back(g.asReal(), 0, 0);
      else if (!l->vertices_.empty())
        (g.code == 20 ? l->vertices_.back().y : l->vertices_.back().z) = g.asReal();
    }
    // The count held for group 76 is set from the vertices actually found.
    l->vertex_count_ = static_cast<int>(l->vertices_.size());
  }
  static void Write(const GcDbLeader* l, GcDbGroups& out) {
    for (const GcGePoint3d& p : l->vertices_) {
      out.push_back(GcDbGroup::Real(10, p.x));
      out.push_back(GcDbGroup::Real(20, p.y));
      out.push_back(GcDbGroup::Real(30, p.z));
    }
  }
};

const GcDbFieldTable& GcDbLeader::fieldTable() const {
  using gcdb_field::Make;
  // Built once, on the first call. The entity's table is copied, so adding the leader's subclass
  // leaves the base table unchanged.
  static const GcDbFieldTable t = [] {
    GcDbFieldTable table = GcDbEntity().GcDbEntity::fieldTable();
    table.push_back(
        {L"AcDbLeader",
         {Make(3, &GcDbLeader::style_), Make(71, &GcDbLeader::arrowhead_, 1.0), Make(72, &GcDbLeader::path_type_),
          Make(73, &GcDbLeader::creation_, 3.0), Make(74, &GcDbLeader::hook_direction_), Make(75, &GcDbLeader::hook_),
          Make(40, &GcDbLeader::text_height_), Make(41, &GcDbLeader::text_width_), Make(76, &GcDbLeader::vertex_count_),
          gcdb_field::List(
              {10, 20, 30},
              [](GcDbObject* o, const GcDbGroupList& g) { Leader_Fields::Read(static_cast<GcDbLeader*>(o), g); },
              [](const GcDbObject* o, GcDbGroups& out) {
                Leader_Fields::Write(static_cast<const GcDbLeader*>(o), out);
              }),
          Make(77, &GcDbLeader::colour_), Make(340, &GcDbLeader::annotation_), Make(210, &GcDbLeader::normal_),
          Make(211, &GcDbLeader::horizontal_), Make(212, &GcDbLeader::block_offset_),
          Make(213, &GcDbLeader::annotation_offset_)}});
    return table;
  }();
  return t;
}

// The box is cleared first, so a leader without vertices leaves it empty and reports
// eInvalidExtents.
Gcad::ErrorStatus GcDbLeader::getGeomExtents(GcDbExtents& e) const {
  e = GcDbExtents();
  for (const GcGePoint3d& p : vertices_) e.addPoint(p);
  return vertices_.empty() ? Gcad::eInvalidExtents : Gcad::eOk;
}

Gcad::ErrorStatus GcDbLeader::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  // Lengths held as plain numbers do not pass through the matrix, so they are multiplied by its
  // scale: at scale 2 a text height of 2.5 becomes 5.
  const double s = m.scale();
  for (GcGePoint3d& p : vertices_) p = m * p;
  normal_ = m.apply(normal_).normal();
  // A zero vector means the record gave no horizontal direction, and it must stay zero rather than
  // be normalised.
  if (!horizontal_.isZeroLength()) horizontal_ = m.apply(horizontal_).normal();
  block_offset_ = m.apply(block_offset_);
  annotation_offset_ = m.apply(annotation_offset_);
  text_height_ *= s;
  text_width_ *= s;
  return Gcad::eOk;
}

bool GcDbLeader::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  if (vertices_.size() < 2) return true;
  GcDbDatabase* db = gcdbResolveDatabase(this);
  const gcdb_dimstyle::Values style = gcdb_dimstyle::Values_Of(db, style_, xDataGroups());
  // The style's dimension-line colour, unless it leaves the colour to the entity (by block).
  if (style.line_colour != 0) wd->subEntityTraits().setColor(static_cast<Gc::UInt16>(style.line_colour));
  // A spline leader runs smoothly through its vertices; its arrowhead follows the curve's start.
  const std::vector<GcGePoint3d> path = Is_Spline() ? gcdb_curve::Through(vertices_) : vertices_;
  // The arrowhead below reads path[0] and path[1], so the fitted curve must also have two points.
  if (path.size() < 2) return true;
  wd->geometry().polyline(static_cast<std::uint32_t>(path.size()), path.data());
  if (Has_Arrowhead())
    gcdb_arrow::Draw(wd, this, path[0], path[1] - path[0], style.arrow_size * style.scale, style.leader_arrow_block,
                     normal_, style.line_colour);
  return true;
}
