#include "frames/title_texts.h"

#include <cmath>

#include "foundations/drawing_helper.h"
#include "foundations/ucs_context.h"
#include "frames/frame_search.h"
#include "frames/plot_order.h"
#include "frames/title_text_helpers.h"
#include "frames/tk_definitions.h"
#include "gcad/db/gcdb_entity.h"

namespace {

constexpr int kFence_Divisions = 8;

std::vector<GcGePoint3d> Range_Fence(const GcDbExtents& range) {
  std::vector<GcGePoint3d> points;
  Fence_Points(range.minPoint(), range.maxPoint(), kFence_Divisions, points);
  return points;
}

bool Centre_Field(int kind) { return kind >= 1 && kind <= 6 && G_TK_Library.Centre_Texts[kind - 1] != 0; }

// Moves the entities so that the centre of box lands on the centre of range.
void Centre_On(const GcDbObjectIdArray& ids, const GcDbExtents& box, const GcDbExtents& range) {
  const GcGePoint2d from = Extents_Centre_2d(box), to = Extents_Centre_2d(range);
  G_Drawing_Helper.Transform_Entities(ids, GcGeMatrix3d::translation(GcGeVector3d(to.x - from.x, to.y - from.y, 0)));
}

}  // namespace

std::vector<std::size_t> Reading_Order(const std::vector<GcDbExtents>& boxes, double angle) {
  std::vector<GcGePoint3d> mins, maxs;
  std::vector<std::size_t> positions;
  const double c = std::cos(-angle), s = std::sin(-angle);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const GcGePoint3d& lo = boxes[i].minPoint();
    const GcGePoint3d& hi = boxes[i].maxPoint();
    GcDbExtents turned;
    for (const GcGePoint3d& corner : {lo, hi, GcGePoint3d(lo.x, hi.y, 0), GcGePoint3d(hi.x, lo.y, 0)})
      turned.addPoint(GcGePoint3d(corner.x * c - corner.y * s, corner.x * s + corner.y * c, 0));
    mins.push_back(turned.minPoint());
    maxs.push_back(turned.maxPoint());
    positions.push_back(i);
  }
  std::vector<std::size_t> order;
  while (!positions.empty()) {
    const auto next = static_cast<std::size_t>(Pick_Next_Frame(mins, maxs, 1));
    order.push_back(positions[next]);
    const auto at = static_cast<std::ptrdiff_t>(next);
    mins.erase(mins.begin() + at);
    maxs.erase(maxs.begin() + at);
    positions.erase(positions.begin() + at);
  }
  return order;
}

CString Read_Fence_Texts(const GcDbExtents& range, double angle, int kind, GcDbObjectIdArray& ids) {
  ids.clear();
  GcDbObjectIdArray found;
  (void)G_Drawing_Helper.Fence_Select_Typed(L"Text,MText,TCH_TEXT,TCH_MTEXT,IAEC_TEXT,IAEC_MTEXT", found,
                                            Range_Fence(range));
  std::vector<CString> texts;
  std::vector<GcDbExtents> boxes;
  GcDbObjectIdArray opened;
  for (const GcDbObjectId id : found) {
    GcDbEntity* entity = nullptr;
    if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) continue;  // skipped, as the readers do
    GcDbExtents box;
    G_Ucs_Context.Entity_Extents(box, entity);
    texts.push_back(Entity_Field_Text(entity));
    entity->close();
    boxes.push_back(box);
    opened.push_back(id);
  }
  CString text;
  GcDbExtents all;
  bool any = false;
  for (const std::size_t at : Reading_Order(boxes, angle)) {
    ids.push_back(opened[at]);
    all.addExt(boxes[at]);
    // An entity without text adds nothing to the field but stays in its ids.
    if (texts[at].IsEmpty()) continue;
    if (any) text += kLine_Break_Marker;
    text += texts[at];
    any = true;
  }
  if (!ids.empty() && Centre_Field(kind)) Centre_On(ids, all, range);
  return text;
}
