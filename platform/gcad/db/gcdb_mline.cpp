/*
 * Reads, writes, transforms and draws a multiline: parallel elements that follow one run of
 * vertices. Each vertex carries a direction, a mitre and a list of parameters per element, whose
 * first number is the element's offset along the mitre. Mline_Fields moves that nested data to and
 * from the flat groups. Drawing takes colours, linetypes and cap flags from Resolved_Style but
 * places the elements with Element_Point, from the offsets stored in the vertices. It works in the
 * order fill, elements, caps and mitre joints.
 */
#include "gcad/db/gcdb_mline.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_fields.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_styles.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/gi/gcgi.h"

GCDB_DEFINE_MEMBERS(GcDbMline, GcDbEntity, L"MLINE")

namespace {

using gcad_host::Object_Of;

// The codes of the start point, the normal and the vertices: read and written as one run, in file order.
const std::vector<int> kGeometryCodes = {10, 20, 30, 210, 220, 230, 11, 21, 31, 12, 22, 32, 13, 23, 33, 74, 41, 75, 42};

// The last two digits choose the axis: below 20 is x, 20 to 29 is y and the rest z, so 10 and 210
// both give x. Read shifts the codes of the other points into this pattern first.
double& Component(GcGePoint3d& p, int code) { return code % 100 < 20 ? p.x : code % 100 < 30 ? p.y : p.z; }
double& Component(GcGeVector3d& v, int code) { return code % 100 < 20 ? v.x : code % 100 < 30 ? v.y : v.z; }

}  // namespace

struct Mline_Fields {
  // An 11 opens a vertex, and the following groups belong to it until the next 11. Apart from the
  // start point and the normal, groups that come before the first 11 are skipped.
  static void Read(GcDbMline* m, const GcDbGroupList& groups) {
    m->vertices_.clear();
    // Chosen by the latest 74 or 75, so 41 and 42 values are added to the list that was opened
    // last.
    std::vector<std::vector<double>>* lists = nullptr;  // the element or fill lists of the current vertex
    for (const GcDbGroup& g : groups) {
      const int c = g.code;
      if (c == 10 || c == 20 || c == 30) {
        Component(m->start_, c) = g.asReal();
      } else if (c == 210 || c == 220 || c == 230) {
        Component(m->normal_, c - 200) = g.asReal();
      } else if (c == 11) {
        m->vertices_.emplace_back();
        m->vertices_.back().point.x = g.asReal();
      } else if (m->vertices_.empty()) {
        continue;
      } else if (c == 21 || c == 31) {
        Component(m->vertices_.back().point, c - 1) = g.asReal();
      } else if (c == 12 || c == 22 || c == 32) {
        Component(m->vertices_.back().direction, c - 2) = g.asReal();
      } else if (c == 13 || c == 23 || c == 33) {
        Component(m->vertices_.back().mitre, c - 3) = g.asReal();
      } else if (c == 74) {
        // The count in the 74 is not used; the list grows by the values that follow it. Write
        // works the count out again from the list's size.
        m->vertices_.back().element_params.emplace_back();
        lists = &m->vertices_.back().element_params;
      } else if (c == 75) {
        m->vertices_.back().fill_params.emplace_back();
        lists = &m->vertices_.back().fill_params;
      } else if ((c == 41 || c == 42) && lists != nullptr && !lists->empty()) {
        lists->back().push_back(g.asReal());
      }
    }
  }

  static void Write(const GcDbMline* m, GcDbGroups& out) {
    auto point = [&](int code, double x, double y, double z) {
      out.push_back(GcDbGroup::Real(code, x));
      out.push_back(GcDbGroup::Real(code + 10, y));
      out.push_back(GcDbGroup::Real(code + 20, z));
    };
    point(10, m->start_.x, m->start_.y, m->start_.z);
    point(210, m->normal_.x, m->normal_.y, m->normal_.z);
    for (const GcDbMline::Vertex& v : m->vertices_) {
      point(11, v.point.x, v.point.y, v.point.z);
      point(12, v.direction.x, v.direction.y, v.direction.z);
      point(13, v.mitre.x, v.mitre.y, v.mitre.z);
      // Each element's parameters, then its fill parameters, as the file pairs them.
      const std::size_t n = std::max(v.element_params.size(), v.fill_params.size());
      for (std::size_t e = 0; e < n; ++e) {
        // If a vertex has more element lists than fill lists, or the reverse, the shorter side is
        // written as a count of 0, so each 74 keeps its 75.
        const std::vector<double> none;
        const auto& params = e < v.element_params.size() ? v.element_params[e] : none;
        out.push_back(GcDbGroup::Int(74, static_cast<std::int64_t>(params.size())));
        for (double p : params) out.push_back(GcDbGroup::Real(41, p));
        const auto& fills = e < v.fill_params.size() ? v.fill_params[e] : none;
        out.push_back(GcDbGroup::Int(75, static_cast<std::int64_t>(fills.size())));
        for (double p : fills) out.push_back(GcDbGroup::Real(42, p));
      }
    }
  }
};

const GcDbFieldTable& GcDbMline::fieldTable() const {
  using gcdb_field::Make;
  // The scalar fields come first and the geometry follows as one list field, since its groups only
  // make sense in sequence.
  static const GcDbFieldTable t = [] {
    GcDbFieldTable table = GcDbEntity().GcDbEntity::fieldTable();
    table.push_back(
        {L"AcDbMline",
         {Make(2, &GcDbMline::style_name_), Make(340, &GcDbMline::style_id_), Make(40, &GcDbMline::scale_, 1.0),
          Make(70, &GcDbMline::justification_), Make(71, &GcDbMline::flags_, 1.0), Make(72, &GcDbMline::vertex_count_),
          Make(73, &GcDbMline::element_count_),
          gcdb_field::List(
              kGeometryCodes,
              [](GcDbObject* o, const GcDbGroupList& g) { Mline_Fields::Read(static_cast<GcDbMline*>(o), g); },
              [](const GcDbObject* o, GcDbGroups& out) {
                Mline_Fields::Write(static_cast<const GcDbMline*>(o), out);
              })}});
    return table;
  }();
  return t;
}

// The style id is tried first. If it does not lead to a multiline style, the name is looked up in
// the style dictionary of the drawing. If that fails too, two elements at 0.5 and -0.5 stand in.
GcDbMline::Style GcDbMline::Resolved_Style() const {
  const GcDbObject* record = Object_Of(style_id_);
  if (GcDbMlineStyle::cast(record) == nullptr) {
    record = nullptr;
    GcDbDatabase* db = gcdbResolveDatabase(this);
    auto* nod = db ? GcDbDictionary::cast(Object_Of(db->namedObjectsDictionaryId())) : nullptr;
    GcDbObjectId styles_id, style_id;
    if (nod && nod->getAt(GCDB_MLINESTYLE_DICTIONARY, styles_id) == Gcad::eOk)
      if (auto* styles = GcDbDictionary::cast(Object_Of(styles_id));
          styles && styles->getAt(style_name_.c_str(), style_id) == Gcad::eOk)
        record = GcDbMlineStyle::cast(Object_Of(style_id));
  }
  Style style;
  if (record == nullptr) {
    style.elements = {{0.5, 256, L"BYLAYER"}, {-0.5, 256, L"BYLAYER"}};
    return style;
  }
  // Before the element count come the style's flags and fill colour; after it, each element's offset,
  // colour and linetype.
  bool in_elements = false;
  // Code 62 is the fill colour before the 71 and an element's colour after it, so the groups must
  // be taken in order.
  for (const GcDbGroup& g : record->keptGroups()) {
    if (!in_elements) {
      if (g.code == 70)
        style.flags = static_cast<int>(g.asInt());
      else if (g.code == 62)
        style.fill_colour = static_cast<int>(g.asInt());
      else if (g.code == 71)
        in_elements = true;
      continue;
    }
    // A 49 opens an element coloured and typed by layer; a later 62 or 6 replaces those defaults
    // for the latest element.
    if (g.code == 49)
      style.elements.push_back({g.asReal(), 256, L"BYLAYER"});
    else if (g.code == 62 && !style.elements.empty())
      style.elements.back().colour = static_cast<int>(g.asInt());
    else if (g.code == 6 && !style.elements.empty())
      style.elements.back().linetype = g.text;
  }
  return style;
}

// The mitre is scaled by the offset: with a mitre of length 1.414 at a square corner and an offset
// of 0.5, the point lies 0.707 from the vertex. An element without parameters falls on the vertex
// itself. The vertex index is not checked, so i must be below the vertex count.
GcGePoint3d GcDbMline::Element_Point(std::size_t i, std::size_t e) const {
  const Vertex& v = vertices_[i];
  const double offset = e < v.element_params.size() && !v.element_params[e].empty() ? v.element_params[e][0] : 0.0;
  return v.point + v.mitre * offset;
}

Gcad::ErrorStatus GcDbMline::getGeomExtents(GcDbExtents& e) const {
  e = GcDbExtents();
  for (std::size_t i = 0; i < vertices_.size(); ++i) {
    e.addPoint(vertices_[i].point);
    // The offset points are added as well as the vertices, because the outer elements lie beside
    // the vertex line.
    for (std::size_t k = 0; k < vertices_[i].element_params.size(); ++k) e.addPoint(Element_Point(i, k));
  }
  return vertices_.empty() ? Gcad::eInvalidExtents : Gcad::eOk;
}

Gcad::ErrorStatus GcDbMline::transformBy(const GcGeMatrix3d& m) {
  assertWriteEnabled();
  const double s = m.scale();
  start_ = m * start_;
  normal_ = m.apply(normal_).normal();
  for (Vertex& v : vertices_) {
    v.point = m * v.point;
    // The mitre keeps its length per unit of offset, so the offsets scale with the drawing.
    v.direction = m.apply(v.direction).normal();
    // Mitre times offset has to grow by the scale just once. At scale 2 the matrix doubles the
    // mitre, the division restores it, and the doubled offsets below then move the element points
    // twice as far. The test on s avoids dividing by zero.
    v.mitre = m.apply(v.mitre) / (s > 0 ? s : 1);
    for (auto& params : v.element_params)
      for (double& p : params) p *= s;
    for (auto& params : v.fill_params)
      for (double& p : params) p *= s;
  }
  scale_ *= s;
  return Gcad::eOk;
}

bool GcDbMline::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  const std::size_t n = vertices_.size();
  // This return also keeps n - 1 below from wrapping round, and the one for an empty style keeps
  // the indexing by low and high valid.
  if (n == 0) return true;
  const Style style = Resolved_Style();
  const std::size_t elements = style.elements.size();
  if (elements == 0) return true;
  GcGiSubEntityTraits& traits = wd->subEntityTraits();
  GcDbDatabase* db = gcdbResolveDatabase(this);
  auto* linetypes = db ? GcDbLinetypeTable::cast(Object_Of(db->linetypeTableId())) : nullptr;
  // An element takes its own colour and linetype; by block, the MLINE's.
  auto element_traits = [&](int colour, const std::wstring& linetype) {
    // The entity's own traits are set again before each element, so a by-block colour or an
    // unknown linetype takes the multiline's value and not the previous element's.
    Set_Traits(wd);
    if (colour != 0) traits.setColor(static_cast<Gc::UInt16>(colour));
    GcDbObjectId id;
    if (gcdbUpper(linetype) != L"BYBLOCK" && linetypes && linetypes->getAt(linetype.c_str(), id) == Gcad::eOk)
      traits.setLineType(id);
  };
  // The outermost elements, which caps, mitres and the fill join.
  std::size_t low = 0, high = 0;
  // Elements may come in any order in the style, so the extremes are searched for; on equal
  // offsets the earlier element is kept.
  for (std::size_t e = 1; e < elements; ++e) {
    if (style.elements[e].offset < style.elements[low].offset) low = e;
    if (style.elements[e].offset > style.elements[high].offset) high = e;
  }
  const bool closed = Closed();
  // A closed line has one more segment, from the last vertex back to the first: 4 vertices give 4
  // segments closed and 3 open.
  const std::size_t segments = closed ? n : n - 1;
  if ((style.flags & 1) != 0 && n > 1) {
    element_traits(style.fill_colour, L"BYLAYER");
    std::vector<GcGePoint3d> area;
    // The outline goes forward along the lowest element and back along the highest, which makes a
    // single ring. Two forward passes would make it cross itself.
    for (std::size_t i = 0; i < n; ++i) area.push_back(Element_Point(i, low));
    for (std::size_t i = n; i-- > 0;) area.push_back(Element_Point(i, high));
    traits.setFillType(true);
    wd->geometry().polygon(static_cast<std::uint32_t>(area.size()), area.data());
    traits.setFillType(false);
  }
  for (std::size_t e = 0; e < elements; ++e) {
    element_traits(style.elements[e].colour, style.elements[e].linetype);
    for (std::size_t i = 0; i < segments; ++i) {
      const GcGePoint3d a = Element_Point(i, e), b = Element_Point((i + 1) % n, e);
      const GcGeVector3d d = vertices_[i].direction.normal();
      // Measured along the segment's direction, as the breaks are, so that both share one scale.
      const double length = (b - a).dotProduct(d);
      // After the offset come the element's breaks: the stretches drawn, in pairs from the segment's start;
      // a last one without its end runs to the next vertex.
      const auto& params =
          e < vertices_[i].element_params.size() ? vertices_[i].element_params[e] : std::vector<double>{};
      // A single parameter is just the offset, with no breaks, so the segment is drawn whole.
      if (params.size() <= 1) {
        const GcGePoint3d whole[2] = {a, b};
        wd->geometry().polyline(2, whole);
        continue;
      }
      // Index 0 is the offset, so the pairs start at 1. With parameters 0.5, 0, 2, 3 on a segment
      // of length 10, the pieces are 0 to 2 and 3 to 10.
      for (std::size_t k = 1; k < params.size(); k += 2) {
        const double from = std::clamp(params[k], 0.0, length);
        const double to = k + 1 < params.size() ? std::clamp(params[k + 1], 0.0, length) : length;
        // Pieces with no length left after clamping are not drawn.
        if (!(to > from)) continue;
        const GcGePoint3d piece[2] = {a + d * from, a + d * to};
        wd->geometry().polyline(2, piece);
      }
    }
  }
  // Caps and mitres join the outermost elements, in the colour of the first element.
  element_traits(style.elements[low].colour, style.elements[low].linetype);
  auto across = [&](std::size_t i) {
    const GcGePoint3d ends[2] = {Element_Point(i, low), Element_Point(i, high)};
    wd->geometry().polyline(2, ends);
  };
  // Draws a half circle whose diameter joins the outermost elements at vertex i. When the two
  // points coincide there is no radius and nothing is drawn.
  auto round = [&](std::size_t i, bool at_start) {
    const GcGePoint3d a = Element_Point(i, low), b = Element_Point(i, high);
    const GcGePoint3d centre = a + (b - a) * 0.5;
    const double radius = a.distanceTo(b) / 2;
    if (!(radius > 0)) return;
    // The half circle bulges away from the line: backwards at its start, onwards at its end.
    const GcGeVector3d out = vertices_[i].direction.normal() * (at_start ? -1.0 : 1.0);
    const GcGeVector3d from = (a - centre).normal();
    // The arc's normal is taken from the start and bulge directions, so a half turn from the low
    // element passes through the bulge and ends at the high one. If the two are parallel the cross
    // product is zero and the multiline's normal is used.
    const GcGeVector3d n3 = from.crossProduct(out).normal();
    wd->geometry().circularArc(centre, radius, n3.isZeroLength() ? normal_ : n3, from, gcge::kPi);
  };
  if (!closed && n > 1) {
    // Bits 4 and 8 of the multiline's own flags suppress the caps at its start and end, whatever
    // the style asks for.
    const bool start_caps = (flags_ & 4) == 0, end_caps = (flags_ & 8) == 0;
    // Straight and round caps are tested apart, so a style with both bits set gets both at that
    // end.
    if (start_caps && (style.flags & 16) != 0) across(0);
    if (end_caps && (style.flags & 256) != 0) across(n - 1);
    if (start_caps && (style.flags & 64) != 0) round(0, true);
    if (end_caps && (style.flags & 1024) != 0) round(n - 1, false);
  }
  // A closed line is joined at each vertex, an open one only at its inner vertices, since its ends
  // belong to the caps: with 4 vertices, at 1 and 2.
  if ((style.flags & 2) != 0)
    for (std::size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) across(i);
  return true;
}
