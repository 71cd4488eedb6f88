/*
 * Keeps a multileader as the raw run of groups from its part of the file, beside a list of object
 * ids with one slot per group, and works out their meaning only when asked. Reading copies the
 * groups and resolves their handles; writing puts them back in order, with handles taken from the
 * ids. Extents and drawing work from the description made of both, using temporary texts and block
 * references for the content, while a transform rewrites the groups themselves. The two lists must
 * stay in step, as an id belongs to the group at the same index.
 */
#include "gcad/db/gcdb_multileader.h"

#include "gcad/db/gcdb_arrowheads.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_fields.h"
#include "gcad/db/gcdb_fit_curve.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/gi/gcgi.h"

GCDB_DEFINE_MEMBERS(GcDbMLeader, GcDbEntity, L"MULTILEADER")

namespace {

using gcad_host::Object_Of;

// In DXF these codes hold handles of other objects, as soft and hard pointers and owners.
bool Is_Handle(int code) { return code >= 330 && code <= 369; }

// The objects the part's handle groups name, in the slots of `ids` still empty (one slot a group).
void Resolve_Handles(GcDbDatabase* db, const GcDbGroups& groups, std::vector<GcDbObjectId>& ids) {
  // The caller must have sized ids to at least the number of groups. Slots already filled are
  // passed over, so an id that was repointed is not replaced by the one its old handle text names.
  if (db == nullptr) return;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    std::uint64_t handle = 0;
    if (ids[i].isNull() && Is_Handle(groups[i].code) && gcdbParseHandle(groups[i].text, handle) && handle != 0)
      ids[i] = db->Id_Of_Handle(handle);
  }
}

// Every code the part may hold: it is read and written as one run, in file order.
std::vector<int> Part_Codes() {
  // Codes 100 and 102 are left out because in DXF they mark subclasses and bracketed control
  // groups, the structure around the data rather than the data.
  std::vector<int> codes;
  for (int c = 1; c < 1000; ++c)
    if (c != 100 && c != 102) codes.push_back(c);
  return codes;
}

// A raw colour on an entity drawn for the multileader: by block keeps the multileader's own.
void Apply(GcDbEntity& e, const gcdb_mleader::Raw_Colour& colour) {
  // A by-block colour matches no branch and changes nothing, so the entity must already carry the
  // multileader's properties when this is called.
  if (colour.By_Layer())
    (void)e.setColorIndex(256);
  else if (colour.True_Colour())
    e.Set_True_Color(colour.Rgb());
  else if (!colour.By_Block() && colour.Index() > 0)
    (void)e.setColorIndex(static_cast<Gc::UInt16>(colour.Index()));
}

// The same choice made on the drawing traits: by block leaves whatever colour is set at the time.
void Apply(GcGiSubEntityTraits& traits, const gcdb_mleader::Raw_Colour& colour) {
  if (colour.By_Layer())
    traits.setColor(256);
  else if (colour.True_Colour())
    traits.setTrueColor(colour.Rgb());
  else if (!colour.By_Block() && colour.Index() > 0)
    traits.setColor(static_cast<Gc::UInt16>(colour.Index()));
}

}  // namespace

struct Mleader_Fields {
  static void Read(GcDbMLeader* m, const GcDbGroupList& groups) {
    m->groups_ = groups.Copy();
    // The ids start afresh with one empty slot per group. Those that can't be resolved yet stay
    // null, and Description() tries them again.
    m->ids_.assign(m->groups_.size(), GcDbObjectId());
    Resolve_Handles(gcdbResolveDatabase(m), m->groups_, m->ids_);
  }
  static void Write(const GcDbMLeader* m, GcDbGroups& out) {
    // A resolved id is written by its present handle, because Repoint_Read may have changed it
    // since the group was read; the other groups go out unchanged.
    for (std::size_t i = 0; i < m->groups_.size(); ++i) {
      if (i < m->ids_.size() && !m->ids_[i].isNull())
        out.push_back(GcDbGroup::Handle(m->groups_[i].code, m->ids_[i].handle()));
      else
        out.push_back(m->groups_[i]);
    }
  }
};

const GcDbFieldTable& GcDbMLeader::fieldTable() const {
  static const GcDbFieldTable t = [] {
    // Starts from a copy of the plain entity's table and adds the multileader's part behind it, as
    // a single entry that takes the whole run of groups.
    GcDbFieldTable table = GcDbEntity().GcDbEntity::fieldTable();
    table.push_back(
        {L"AcDbMLeader",
         {gcdb_field::List(
             Part_Codes(),
             [](GcDbObject* o, const GcDbGroupList& g) { Mleader_Fields::Read(static_cast<GcDbMLeader*>(o), g); },
             [](const GcDbObject* o, GcDbGroups& out) {
               Mleader_Fields::Write(static_cast<const GcDbMLeader*>(o), out);
             })}});
    return table;
  }();
  return t;
}

gcdb_mleader::Description GcDbMLeader::Description() const {
  // Works on a copy, since the method is const: handles still open after reading are looked up
  // now, without being stored in the object.
  std::vector<GcDbObjectId> ids = ids_;
  ids.resize(groups_.size());
  Resolve_Handles(gcdbResolveDatabase(this), groups_, ids);
  return gcdb_mleader::Describe(groups_, ids);
}

void GcDbMLeader::Repoint_Read(GcDbObjectId from, GcDbObjectId to) {
  // Only the ids change and the handle text in the groups stays. That is enough, because Write and
  // the lookup both prefer a filled slot.
  GcDbEntity::Repoint_Read(from, to);
  for (GcDbObjectId& id : ids_)
    if (id == from) id = to;
}

Gcad::ErrorStatus GcDbMLeader::getGeomExtents(GcDbExtents& e) const {
  const gcdb_mleader::Description d = Description();
  e = GcDbExtents();
  for (const auto& leader : d.leaders) {
    // The landing point counts even for a leader without lines.
    e.addPoint(leader.last_point);
    for (const auto& line : leader.lines)
      for (const GcGePoint3d& p : line.vertices) e.addPoint(p);
  }
  if (d.has_text) {
    // The text is measured through a temporary MTEXT, which needs the database set to find its
    // style and fonts. If that gives no box, the text's location alone is added.
    GcDbMText text;
    text.Set_Source_Database(gcdbResolveDatabase(this));
    (void)text.setContents(d.text.c_str());
    (void)text.setLocation(d.text_location);
    (void)text.setDirection(d.text_direction);
    (void)text.setTextHeight(d.text_height);
    GcDbExtents box;
    if (text.getGeomExtents(box) == Gcad::eOk)
      e.addExt(box);
    else
      e.addPoint(d.text_location);
  }
  if (d.has_block) e.addPoint(d.block_location);
  // A multileader with no leaders, text or block has nothing to measure and reports invalid
  // extents.
  return e.isEmpty() ? Gcad::eInvalidExtents : Gcad::eOk;
}

Gcad::ErrorStatus GcDbMLeader::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  // The groups are the only place the geometry is kept, so they are changed directly, and the next
  // Description() gives the moved shape.
  gcdb_mleader::Transform(groups_, m);
  return Gcad::eOk;
}

bool GcDbMLeader::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  const gcdb_mleader::Description d = Description();
  GcDbDatabase* db = gcdbResolveDatabase(this);
  GcGiSubEntityTraits& traits = wd->subEntityTraits();
  // Leader lines in the leader colour (a line's own unless by block), linetype and lineweight, each from its
  // arrowhead through its vertices to the landing point, then along the dogleg.
  auto line_traits = [&](const gcdb_mleader::Raw_Colour& own) {
    Set_Traits(wd);
    Apply(traits, d.leader_colour);
    if (!own.By_Block()) Apply(traits, own);
    if (GcDbLinetypeTableRecord::cast(Object_Of(d.leader_linetype)) != nullptr) traits.setLineType(d.leader_linetype);
    if (d.leader_lineweight >= 0) traits.setLineWeight(d.leader_lineweight);
  };
  if (d.leader_type != 0) {
    for (const auto& leader : d.leaders) {
      for (const auto& line : leader.lines) {
        std::vector<GcGePoint3d> points = line.vertices;
        points.push_back(leader.last_point);
        // Type 2 is a spline and gets no dogleg. For the others the direction is normalised so
        // that only the length counts: 8 along (2, 0, 0) adds a point 8 units on, not 16.
        const bool spline = d.leader_type == 2;
        if (d.has_dogleg && d.has_landing && !spline && leader.dogleg_length > 0 && !leader.dogleg.isZeroLength())
          points.push_back(leader.last_point + leader.dogleg.normal() * leader.dogleg_length);
        if (points.size() < 2) continue;
        line_traits(line.colour);
        if (spline) points = gcdb_curve::Through(points);
        // Checked again because the points were replaced by the fitted curve, and the arrowhead
        // below reads the first two.
        if (points.size() < 2) continue;
        wd->geometry().polyline(static_cast<std::uint32_t>(points.size()), points.data());
        // The common arrowhead applies unless an entry for this line's index names another; if
        // several do, the last one holds.
        GcDbObjectId arrow = d.arrow_block;
        for (const auto& [index, id] : d.line_arrows)
          if (index == line.index) arrow = id;
        // The head sits at the first point and is aligned with the first piece of what was drawn,
        // so on a spline it follows the curve and not the straight line to the next vertex.
        gcdb_arrow::Draw(wd, this, points[0], points[1] - points[0], d.arrow_size, arrow, d.text_normal);
      }
    }
  }
  if (d.has_text && !d.text.empty()) {
    GcDbMText text;
    text.Set_Source_Database(db);
    // The properties must be copied before the text colour is applied, as a by-block colour relies
    // on the one inherited here.
    text.setPropertiesFrom(this);
    Apply(text, d.text_colour);
    (void)text.setContents(d.text.c_str());
    (void)text.setNormal(d.text_normal.isZeroLength() ? GcGeVector3d(0, 0, 1) : d.text_normal.normal());
    (void)text.setLocation(d.text_location);
    (void)text.setDirection(d.text_direction);
    (void)text.setTextHeight(d.text_height);
    (void)text.setWidth(d.text_width);
    // A value outside 1 to 9 is no attachment point, so the temporary text keeps the one it was
    // created with.
    if (d.text_attachment >= 1 && d.text_attachment <= 9)
      (void)text.setAttachment(static_cast<GcDbMText::AttachmentPoint>(d.text_attachment));
    (void)text.setTextStyle(d.text_style);
    text.worldDraw(wd);
  }
  if (d.has_block && GcDbBlockTableRecord::cast(Object_Of(d.block)) != nullptr) {
    GcDbBlockReference block(d.block_location, d.block);
    block.Set_Source_Database(db);
    block.setPropertiesFrom(this);
    Apply(block, d.block_colour);
    (void)block.setNormal(d.block_normal.isZeroLength() ? GcGeVector3d(0, 0, 1) : d.block_normal.normal());
    (void)block.setScaleFactors(d.block_scale);
    (void)block.setRotation(d.block_rotation);
    block.worldDraw(wd);
    // The block's attributes show the values the multileader keeps for them.
    const GcGeMatrix3d placed = block.blockTransform();
    for (const auto& [definition, value] : d.attributes) {
      auto* def = GcDbAttributeDefinition::cast(Object_Of(definition));
      // An attribute whose definition is gone, or whose value is empty, is not drawn.
      if (def == nullptr || value.empty()) continue;
      GcDbText shown;
      shown.Set_Source_Database(db);
      shown.setPropertiesFrom(this);
      Apply(shown, d.block_colour);
      // The definition is moved as a copy, so the one in the block stays untouched. The copy
      // serves only to supply the placement and style for the text shown.
      GcDbEntity* moved = nullptr;
      if (def->getTransformedCopy(placed, moved) != Gcad::eOk || moved == nullptr) continue;
      auto* moved_text = GcDbText::cast(moved);
      if (moved_text != nullptr) {
        (void)shown.setPosition(moved_text->position());
        (void)shown.setAlignmentPoint(moved_text->alignmentPoint());
        (void)shown.setNormal(moved_text->normal());
        (void)shown.setHeight(moved_text->height());
        (void)shown.setWidthFactor(moved_text->widthFactor());
        (void)shown.setRotation(moved_text->rotation());
        (void)shown.setHorizontalMode(moved_text->horizontalMode());
        (void)shown.setVerticalMode(moved_text->verticalMode());
        (void)shown.setTextStyle(moved_text->textStyle());
        (void)shown.setTextString(value.c_str());
        shown.worldDraw(wd);
      }
      // The copy belongs to this loop and is deleted whether or not it turned out to be a text.
      delete moved;
    }
  }
  return true;
}
