// The older batch's plot areas: the five finders, then normalising and ordering what they found.
#include <algorithm>

#include "foundations/drawing_helper.h"
#include "foundations/ucs_context.h"
#include "frames/frame_search.h"
#include "frames/plot_order.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/ed/prompts.h"
#include "plot/old_batch_record.h"

namespace {

// Slack, in drawing units, by which an area may stick out of another and still count as inside it.
constexpr double kInside_Tolerance = 1e-5;
constexpr int kGuide_Colour = 1;

GcGePoint3d Centre_Of(const GcGePoint3d& a, const GcGePoint3d& b) {
  return GcGePoint3d(a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2, a.z + (b.z - a.z) / 2);
}

// The three lists run in parallel: one index means the same area in each of them.
void Compute_Centres(KPLOT_SETTING2& record) {
  record.Centres.clear();
  for (std::size_t i = 0; i < record.First_Corners.size() && i < record.Second_Corners.size(); ++i)
    record.Centres.push_back(Centre_Of(record.First_Corners[i], record.Second_Corners[i]));
}

void Clear_Areas(KPLOT_SETTING2& record) {
  record.First_Corners.clear();
  record.Second_Corners.clear();
  record.Centres.clear();
}

// The window's two diagonals as red lines in the current space; their ids appended.
void Draw_Guides(const GcGePoint3d& a, const GcGePoint3d& b, GcDbObjectIdArray& guides) {
  // The second diagonal mixes the x of one corner with the y of the other, which gives the
  // window's other two corners only in user coordinates. So the ends are built first and converted
  // to world coordinates afterwards. Corners (0,0) and (10,5) give the lines (0,0)-(10,5) and
  // (0,5)-(10,0).
  const GcGePoint3d ends[2][2] = {{GcGePoint3d(a.x, a.y, 0), GcGePoint3d(b.x, b.y, 0)},
                                  {GcGePoint3d(a.x, b.y, 0), GcGePoint3d(b.x, a.y, 0)}};
  for (const auto& end : ends) {
    GcGePoint3d p = end[0], q = end[1];
    G_Ucs_Context.To_Wcs(p);
    G_Ucs_Context.To_Wcs(q);
    auto* line = new GcDbLine(p, q);
    const GcDbObjectId id = G_Drawing_Helper.Append_Entity(line, kGuide_Colour, true);
    // A null id means the drawing did not take the line over, so it still belongs to this function
    // and must be freed here.
    if (id.isNull())
      delete line;
    else
      guides.push_back(id);
  }
}

void Erase_Guides(GcDbObjectIdArray& guides) {
  if (!guides.empty()) (void)G_Drawing_Helper.Erase_Entities(guides);
  guides.clear();
}

GcGePoint3d To_Point(const gds_point p) { return GcGePoint3d(p[X], p[Y], p[Z]); }

// Selected entities of a type kept when the test says so; empty when nothing was selected.
template <class Keep>
GcDbObjectIdArray Kept_Selection(const wchar_t* prompt, const wchar_t* type, bool allow_all, Keep keep) {
  // keep gets the entity open for read and must leave it open, as the loop closes it. An entity
  // that cannot be opened is left out.
  GcDbObjectIdArray ids, kept;
  if (!G_Drawing_Helper.Select_Typed(prompt, type, ids, allow_all, false)) return kept;
  for (const GcDbObjectId& id : ids) {
    GcDbEntity* entity = nullptr;
    if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) continue;
    if (keep(entity)) kept.push_back(id);
    entity->close();
  }
  return kept;
}

}  // namespace

void KPLOT_SETTING2::Remove_Area(int index) {
  if (index < 0 || index >= static_cast<int>(First_Corners.size())) return;
  First_Corners.erase(First_Corners.begin() + index);
  Second_Corners.erase(Second_Corners.begin() + index);
  // Centres may be shorter than the corner lists: while windows are being picked it stays empty
  // until the end, and an undo comes through here in the meantime.
  if (index < static_cast<int>(Centres.size())) Centres.erase(Centres.begin() + index);
}

// Replaces all former areas with one per entity that can be opened, and empties the caller's list.
void KPLOT_SETTING2::Areas_From_Entities(GcDbObjectIdArray& ids) {
  Clear_Areas(*this);
  for (const GcDbObjectId& id : ids) {
    GcDbEntity* entity = nullptr;
    if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) continue;
    GcDbExtents extents;
    G_Ucs_Context.Entity_Extents(extents, entity);
    entity->close();
    First_Corners.push_back(extents.minPoint());
    Second_Corners.push_back(extents.maxPoint());
    Centres.push_back(Centre_Of(extents.minPoint(), extents.maxPoint()));
  }
  ids.clear();
}

void KPLOT_SETTING2::Find_Areas_By_Block() {
  if (Chosen_Blocks.empty()) {
    (void)gcedAlert(L"请先选择指定图块名 !");
    return;
  }
  GcDbObjectIdArray ids = Kept_Selection(L"\n选择打印范围<全部>：", L"insert", true, [&](GcDbEntity* entity) {
    // The block's id is looked up among the candidates, and the same index then gives its name,
    // which must be one of the chosen ones. This needs the id and name lists in the same order.
    // The && chain keeps index from being used while it is still -1.
    const auto* reference = GcDbBlockReference::cast(entity);
    int index = -1;
    return reference != nullptr && Find_Id_Index(Candidate_Block_Ids, reference->blockTableRecord(), index) &&
           Find_Block(Candidate_Blocks[index]) >= 0;
  });
  // When nothing suitable is selected, the areas of the former search stay; the window and
  // drawing-set finders clear them at the start instead.
  if (!ids.empty()) Areas_From_Entities(ids);
}

void KPLOT_SETTING2::Find_Areas_By_Layer() {
  if (Chosen_Layers.empty()) {
    (void)gcedAlert(L"请先选择指定图层名 !");
    return;
  }
  GcDbObjectIdArray ids = Kept_Selection(L"\n选择打印范围<全部>：", L"LWPOLYLINE", true, [&](GcDbEntity* entity) {
    // The outline test comes first, then the same id-to-name lookup as for blocks, here with the
    // entity's layer.
    int index = -1;
    return Is_Rectangle_Outline(entity) && Find_Id_Index(Candidate_Layer_Ids, entity->layerId(), index) &&
           Find_Layer(Candidate_Layers[index]) >= 0;
  });
  if (!ids.empty()) Areas_From_Entities(ids);
}

void KPLOT_SETTING2::Find_Areas_By_Rectangles() {
  GcDbObjectIdArray ids = Kept_Selection(L"\n选择代表打印范围的矩形：", L"LWPOLYLINE", false,
                                         [](GcDbEntity* entity) { return Is_Rectangle_Outline(entity); });
  if (!ids.empty()) Areas_From_Entities(ids);
}

void KPLOT_SETTING2::Pick_Areas_By_Windows() {
  Clear_Areas(*this);
  GcDbObjectIdArray guides;
  for (;;) {
    gds_point first{}, second{};
    // Undo is offered only while there is a window to take back. After the last one is undone, the
    // loop returns to the plain prompt below.
    if (!First_Corners.empty()) {
      (void)gcedInitGet(0, L"u U");
      const int got = gcedGetPoint(nullptr, L"\n选择打印范围第一点[U-Undo]:", first);
      if (got == RTKWORD) {
        GCHAR keyword[16] = {};
        (void)gcedGetInput(keyword, 16);
        if (keyword[0] == L'u' || keyword[0] == L'U') {
          Remove_Area(static_cast<int>(First_Corners.size()) - 1);
          // The last two guide lines are the last window's.
          for (int k = 0; k < 2 && !guides.empty(); ++k) {
            (void)G_Drawing_Helper.Erase_Entity(guides.back());
            guides.pop_back();
          }
        }
        continue;
      }
      // Any other answer, such as Enter or a cancel, ends the picking and keeps the windows
      // completed so far.
      if (got != RTNORM) break;
      if (gcedGetCorner(first, L"\n选择打印范围第二点[回车完成选择]:", second) != RTNORM) break;
    } else {
      if (gcedGetPoint(nullptr, L"\n选择打印范围第一点:", first) != RTNORM) break;
      if (gcedGetCorner(first, L"\n选择打印范围第二点:", second) != RTNORM) break;
    }
    // Both corners are stored only once both have been given, so a window broken off halfway
    // leaves the lists equally long.
    First_Corners.push_back(To_Point(first));
    Second_Corners.push_back(To_Point(second));
    Draw_Guides(First_Corners.back(), Second_Corners.back(), guides);
  }
  // The ways out of the loop are all breaks, so the guide lines are erased however the picking
  // ends.
  Erase_Guides(guides);
  Compute_Centres(*this);
}

void KPLOT_SETTING2::Find_Areas_By_Drawing_Set() {
  Clear_Areas(*this);
  GcDbObjectIdArray guides;
  GcDbObjectIdArray ids;
  // Each selection makes one area around all its entities, and the first prompt that selects
  // nothing ends the loop.
  while (G_Drawing_Helper.Select(L"\n选择打印图集:", ids, false, false)) {
    GcDbExtents extents;
    G_Ucs_Context.Ids_Extents(extents, ids);
    if (extents.isEmpty()) continue;
    const GcGePoint3d& lo = extents.minPoint();
    const GcGePoint3d& hi = extents.maxPoint();
    // The margin is added on all four sides: extents from 0 to 100 with a margin of 5 become -5 to
    // 105.
    First_Corners.emplace_back(lo.x - Margin, lo.y - Margin, 0);
    Second_Corners.emplace_back(hi.x + Margin, hi.y + Margin, 0);
    Draw_Guides(First_Corners.back(), Second_Corners.back(), guides);
  }
  Erase_Guides(guides);
  Compute_Centres(*this);
}

// A mode outside 0 to 4 leaves the present areas as they are.
void KPLOT_SETTING2::Find_Areas(int mode) {
  switch (mode) {
    case 0:
      Find_Areas_By_Block();
      break;
    case 1:
      Find_Areas_By_Layer();
      break;
    case 2:
      Find_Areas_By_Rectangles();
      break;
    case 3:
      Pick_Areas_By_Windows();
      break;
    case 4:
      Find_Areas_By_Drawing_Set();
      break;
    default:
      break;
  }
}

void KPLOT_SETTING2::Normalise_Areas() {
  const std::size_t n = std::min(First_Corners.size(), Second_Corners.size());
  for (std::size_t k = 0; k < n; ++k) {
    GcGePoint3d& a = First_Corners[k];
    GcGePoint3d& b = Second_Corners[k];
    // Both corners are worked out before either is stored, because a and b refer to the list
    // entries and writing a first would change what b is computed from.
    const GcGePoint3d lo(std::min(a.x, b.x), std::min(a.y, b.y), 0), hi(std::max(a.x, b.x), std::max(a.y, b.y), 0);
    a = lo;
    b = hi;
  }
  // Each area against every other one as it stands then: of two equal areas the earlier one goes.
  for (std::size_t k = 0; k < n; ++k)
    for (std::size_t l = 0; l < n; ++l) {
      if (l == k) continue;
      const GcGePoint3d &a = First_Corners[k], &b = Second_Corners[k];
      const GcGePoint3d &c = First_Corners[l], &d = Second_Corners[l];
      // An area lying inside another is marked by collapsing it to a point; erasing it here would
      // shift the indexes of both loops. With (0,0)-(10,10) and (0,0)-(20,20) the first one
      // collapses. Of two equal areas the first collapses, and the second then no longer has
      // anything around it and stays.
      if (a.x >= c.x - kInside_Tolerance && a.y >= c.y - kInside_Tolerance && b.x <= d.x + kInside_Tolerance &&
          b.y <= d.y + kInside_Tolerance) {
        First_Corners[k] = GcGePoint3d(0, 0, 0);
        Second_Corners[k] = GcGePoint3d(0, 0, 0);
      }
    }
  // The centres need no new calculation, as swapping corners does not move the middle in x and y;
  // the list only has to match the corners in length.
  Centres.resize(n);
  // Runs from the back so that a removal does not shift the areas still to be tested. It drops the
  // collapsed areas and also those found with no width or height; the negated comparison catches a
  // NaN as well.
  for (int k = static_cast<int>(n) - 1; k >= 0; --k)
    if (!(Second_Corners[k].x - First_Corners[k].x > 0) || !(Second_Corners[k].y - First_Corners[k].y > 0))
      Remove_Area(k);
}

// Normalising comes first because it also makes the three lists equally long, which the shared
// index below relies on. With a Plot_Order outside 1 to 8 the areas keep the order they were found
// in.
void KPLOT_SETTING2::Order_Areas() {
  Normalise_Areas();
  if (Plot_Order < 1 || Plot_Order > 8) return;
  // Pick_Order's indexes refer to these copies, as the members are emptied and filled again in the
  // new order.
  std::vector<GcGePoint3d> firsts = First_Corners, seconds = Second_Corners, centres = Centres;
  Clear_Areas(*this);
  for (const std::size_t i : Pick_Order(firsts, seconds, Plot_Order)) {
    First_Corners.push_back(firsts[i]);
    Second_Corners.push_back(seconds[i]);
    Centres.push_back(centres[i]);
  }
}
