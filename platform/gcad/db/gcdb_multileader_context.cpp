/*
 * Turns the flat group list of a MULTILEADER into a description for drawing, and moves that list
 * in place under a transform. What a group code means depends on where it stands: 40 is the
 * overall scale in the context data but the dogleg length inside a leader. Walk therefore tracks
 * the current part and hands it to a visitor with the group's index; Describe and Transform each
 * supply such a visitor. The ids given to Describe run parallel to the groups, so one index serves
 * both.
 */
#include "gcad/db/gcdb_multileader_context.h"

#include <cmath>

namespace gcdb_mleader {
namespace {

// Where a group stands in the record: the properties after the context data, the context's own groups, its
// text or block content, a leader, a leader's line.
enum class Part { Top, Context, Text, Block, Leader, Line };

// Calls visit(part, index) for every group, following the braces: the group that opens a leader or a line is
// visited as its part's first, the groups that close a part are not visited.
template <class Visit>
void Walk(const GcDbGroups& groups, Visit&& visit) {
  // The nesting is fixed, so one value serves instead of a stack: each closing group implies the
  // part to return to. For the codes 300, 302, 304, 305, 303, 301 the part runs Context, Leader,
  // Line, Leader, Context, Top.
  Part part = Part::Top;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const GcDbGroup& g = groups[i];
    const bool in_context = part == Part::Context || part == Part::Text || part == Part::Block;
    if (g.code == 300 && part == Part::Top && g.text == L"CONTEXT_DATA{") {
      part = Part::Context;
      continue;
    }
    if (in_context) {
      if (g.code == 301) {
        part = Part::Top;
        continue;
      }
      // Text and block content have no closing group of their own, so a leader may open straight
      // from either. At the top level 302 is an attribute's text, which is why this test stands
      // inside the context branch.
      if (g.code == 302) {
        part = Part::Leader;
        visit(part, i);
        continue;
      }
      // The content's flags open its groups; the plane that follows them belongs to the context again.
      if (g.code == 290 && part == Part::Context) {
        visit(part, i);
        if (g.asInt() != 0) part = Part::Text;
        continue;
      }
      // The part returns to Context before the visit, so this flag ends any text content and
      // reaches the visitor as a context group, just as 290 does.
      if (g.code == 296) {
        part = Part::Context;
        visit(part, i);
        if (g.asInt() != 0) part = Part::Block;
        continue;
      }
      if (g.code == 110) part = Part::Context;
    } else if (part == Part::Leader) {
      if (g.code == 303) {
        part = Part::Context;
        continue;
      }
      if (g.code == 304) {
        part = Part::Line;
        visit(part, i);
        continue;
      }
    } else if (part == Part::Line && g.code == 305) {
      part = Part::Leader;
      continue;
    }
    visit(part, i);
  }
}

// The point whose x is group i, with its y and z where the groups after it hold them.
GcGePoint3d Point_At(const GcDbGroups& g, std::size_t i) {
  // A coordinate counts only at its exact place and code: for x in 10, y must be the next group
  // with 20 and z the one after with 30. Missing ones stay 0.
  GcGePoint3d p(g[i].asReal(), 0, 0);
  if (i + 1 < g.size() && g[i + 1].code == g[i].code + 10) p.y = g[i + 1].asReal();
  if (i + 2 < g.size() && g[i + 2].code == g[i].code + 20) p.z = g[i + 2].asReal();
  return p;
}
GcGeVector3d Vector_At(const GcDbGroups& g, std::size_t i) { return Point_At(g, i) - GcGePoint3d::kOrigin; }

// Writes only the coordinates the record already has, so a point stored with x and y alone stays
// that way. No group is added or removed, which keeps the indices in step with the ids.
void Set_Point(GcDbGroups& g, std::size_t i, const GcGePoint3d& p) {
  g[i].real = p.x;
  if (i + 1 < g.size() && g[i + 1].code == g[i].code + 10) g[i + 1].real = p.y;
  if (i + 2 < g.size() && g[i + 2].code == g[i].code + 20) g[i + 2].real = p.z;
}

}  // namespace

Description Describe(const GcDbGroups& groups, const std::vector<GcDbObjectId>& ids) {
  // Whatever the record leaves out keeps the default of its Description member, such as a landing
  // gap of 2.
  Description d;
  auto id = [&ids](std::size_t i) { return i < ids.size() ? ids[i] : GcDbObjectId(); };
  // An arrowhead comes as two groups, the line's index (94) and then its block (345). The index
  // waits here; a 345 with no 94 before it is passed over.
  int pending_arrow = -1;
  Walk(groups, [&](Part part, std::size_t i) {
    const GcDbGroup& g = groups[i];
    switch (part) {
      case Part::Context:
        if (g.code == 40)
          d.scale = g.asReal();
        else if (g.code == 41)
          d.text_height = g.asReal();
        else if (g.code == 140)
          d.arrow_size = g.asReal();
        else if (g.code == 145)
          d.landing_gap = g.asReal();
        else if (g.code == 290)
          d.has_text = g.asInt() != 0;
        else if (g.code == 296)
          d.has_block = g.asInt() != 0;
        break;
      case Part::Text:
        if (g.code == 304)
          d.text = g.text;
        else if (g.code == 340)
          d.text_style = id(i);
        else if (g.code == 11)
          d.text_normal = Vector_At(groups, i);
        else if (g.code == 12)
          d.text_location = Point_At(groups, i);
        else if (g.code == 13)
          d.text_direction = Vector_At(groups, i);
        else if (g.code == 43)
          d.text_width = g.asReal();
        else if (g.code == 171)
          d.text_attachment = static_cast<int>(g.asInt());
        else if (g.code == 90)
          d.text_colour.value = g.asInt();
        break;
      case Part::Block:
        if (g.code == 341)
          d.block = id(i);
        else if (g.code == 14)
          d.block_normal = Vector_At(groups, i);
        else if (g.code == 15)
          d.block_location = Point_At(groups, i);
        else if (g.code == 16)
          d.block_scale = Vector_At(groups, i);
        else if (g.code == 46)
          d.block_rotation = g.asReal();
        else if (g.code == 93)
          d.block_colour.value = g.asInt();
        break;
      case Part::Leader:
        // 302 starts a new leader, and the groups after it fill the last one in the list. The test
        // for an empty list keeps back() valid.
        if (g.code == 302 || d.leaders.empty()) d.leaders.emplace_back();
        if (g.code == 10)
          d.leaders.back().last_point = Point_At(groups, i);
        else if (g.code == 11)
          d.leaders.back().dogleg = Vector_At(groups, i);
        else if (g.code == 40)
          d.leaders.back().dogleg_length = g.asReal();
        else if (g.code == 291)
          d.leaders.back().has_dogleg_vector = g.asInt() != 0;
        break;
      case Part::Line: {
        if (d.leaders.empty()) d.leaders.emplace_back();
        auto& lines = d.leaders.back().lines;
        if (g.code == 304 || lines.empty()) lines.emplace_back();
        if (g.code == 10)
          lines.back().vertices.push_back(Point_At(groups, i));
        else if (g.code == 91)
          lines.back().index = static_cast<int>(g.asInt());
        else if (g.code == 92)
          lines.back().colour.value = g.asInt();
        break;
      }
      // An attribute is a pair too: 330 adds its definition with an empty value, and the 302 after
      // it fills that value in. A 302 before the first 330 is ignored.
      case Part::Top:
        if (g.code == 170)
          d.leader_type = static_cast<int>(g.asInt());
        else if (g.code == 91)
          d.leader_colour.value = g.asInt();
        else if (g.code == 341)
          d.leader_linetype = id(i);
        else if (g.code == 171)
          d.leader_lineweight = static_cast<int>(g.asInt());
        else if (g.code == 290)
          d.has_landing = g.asInt() != 0;
        else if (g.code == 291)
          d.has_dogleg = g.asInt() != 0;
        else if (g.code == 342)
          d.arrow_block = id(i);
        else if (g.code == 94)
          pending_arrow = static_cast<int>(g.asInt());
        else if (g.code == 345 && pending_arrow >= 0)
          d.line_arrows.emplace_back(pending_arrow, id(i));
        else if (g.code == 330)
          d.attributes.emplace_back(id(i), L"");
        else if (g.code == 302 && !d.attributes.empty())
          d.attributes.back().second = g.text;
        break;
    }
  });
  return d;
}

void Transform(GcDbGroups& groups, const GcGeMatrix3d& m) {
  const double s = m.scale();
  const GcGeVector3d x_axis = m.apply(GcGeVector3d(1, 0, 0));
  // The turn is the angle of the transformed x axis, added to stored rotations: a quarter turn
  // takes (1,0,0) to (0,1,0), and atan2(1, 0) gives pi/2.
  const double turn = std::atan2(x_axis.y, x_axis.x);
  auto point = [&](std::size_t i) { Set_Point(groups, i, m * Point_At(groups, i)); };
  // Directions are brought back to unit length so that a scaling transform does not stretch them.
  // A zero vector has no direction to normalise and is written back as it is.
  auto direction = [&](std::size_t i) {
    const GcGeVector3d v = m.apply(Vector_At(groups, i));
    Set_Point(groups, i, GcGePoint3d::kOrigin + (v.isZeroLength() ? v : v.normal()));
  };
  auto length = [&](std::size_t i) { groups[i].real *= s; };
  // Only real values are written during the walk. The codes, flags and marker text that Walk
  // steers by stay untouched, so changing the list while walking it does not alter the path. The y
  // and z groups are visited as well but match no case below, so each point moves once, through
  // its x.
  Walk(groups, [&](Part part, std::size_t i) {
    const int c = groups[i].code;
    switch (part) {
      case Part::Context:
        if (c == 10 || c == 110)
          point(i);
        else if (c == 111 || c == 112)
          direction(i);
        else if (c == 40 || c == 41 || c == 140 || c == 145)
          length(i);
        break;
      case Part::Text:
        if (c == 12)
          point(i);
        else if (c == 11 || c == 13)
          direction(i);
        else if (c == 43 || c == 44)
          length(i);
        else if (c == 42)
          groups[i].real += turn;
        break;
      // The block's scale factors (16) are multiplied, not turned like a direction: (1,1,1) under
      // a scale of 2 becomes (2,2,2).
      case Part::Block:
        if (c == 15)
          point(i);
        else if (c == 14)
          direction(i);
        else if (c == 16)
          Set_Point(groups, i, GcGePoint3d::kOrigin + Vector_At(groups, i) * s);
        else if (c == 46)
          groups[i].real += turn;
        break;
      case Part::Leader:
        if (c == 10 || c == 12 || c == 13)
          point(i);
        else if (c == 11)
          direction(i);
        else if (c == 40)
          length(i);
        break;
      case Part::Line:
        if (c == 10 || c == 11 || c == 12) point(i);
        break;
      // Codes change roles here: 42 is a length and 43 an angle, while in the text content 42 is
      // the angle and 43 a length.
      case Part::Top:
        if (c == 41 || c == 42)
          length(i);
        else if (c == 43)
          groups[i].real += turn;
        break;
    }
  });
}

}  // namespace gcdb_mleader
