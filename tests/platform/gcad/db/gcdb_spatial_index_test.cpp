// The spatial index against a scan of every entity's extents: boxes and fences find the same entities in the
// same order after the build, after entities are moved, erased and appended without a new build, and after
// the draw order changes.
#include "gcad/db/gcdb_spatial_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"

namespace {

using gcad_host::Box;
using Points = gcad_host::Spatial_Index::Points;

// Enough lines for a grid of more than 4096 cells, so that a line across the drawing is one of the large ones.
constexpr int kLines = 9000;
constexpr double kSide = 1000;

GcDbObjectId Append_Line(GcDbBlockTableRecord* space, GcGePoint3d a, GcGePoint3d b) {
  GcDbObjectId id;
  auto* line = new GcDbLine(a, b);
  EXPECT_EQ(space->appendGcDbEntity(id, line), Gcad::eOk);
  line->close();
  return id;
}

void Move_Line(GcDbObjectId id, GcGePoint3d a, GcGePoint3d b) {
  GcDbLine* line = nullptr;
  ASSERT_EQ(gcdbOpenObject(line, id, GcDb::kForWrite), Gcad::eOk);
  (void)line->setStartPoint(a);
  (void)line->setEndPoint(b);
  line->close();
}

void Erase(GcDbObjectId id) {
  GcDbEntity* entity = nullptr;
  ASSERT_EQ(gcdbOpenObject(entity, id, GcDb::kForWrite), Gcad::eOk);
  ASSERT_EQ(entity->erase(), Gcad::eOk);
  entity->close();
}

Box Extents_Of(GcDbObjectId id) {
  GcDbExtents e;
  EXPECT_EQ(GcDbEntity::cast(id.stub()->object)->getGeomExtents(e), Gcad::eOk);
  return {e.minPoint().x, e.minPoint().y, e.maxPoint().x, e.maxPoint().y};
}

// Whether segment a-b meets the box: an end inside it, or the segment crossing one of its sides.
bool Meets(std::pair<double, double> a, std::pair<double, double> b, const Box& box) {
  auto inside = [&](std::pair<double, double> p) {
    return p.first >= box.x1 && p.first <= box.x2 && p.second >= box.y1 && p.second <= box.y2;
  };
  if (inside(a) || inside(b)) return true;
  auto side = [](std::pair<double, double> p, std::pair<double, double> q, std::pair<double, double> r) {
    const double d = (q.first - p.first) * (r.second - p.second) - (q.second - p.second) * (r.first - p.first);
    return (d > 0) - (d < 0);
  };
  auto on = [](std::pair<double, double> p, std::pair<double, double> q, std::pair<double, double> r) {
    return std::min(p.first, q.first) <= r.first && r.first <= std::max(p.first, q.first) &&
           std::min(p.second, q.second) <= r.second && r.second <= std::max(p.second, q.second);
  };
  const std::pair<double, double> c[4] = {{box.x1, box.y1}, {box.x2, box.y1}, {box.x2, box.y2}, {box.x1, box.y2}};
  for (int k = 0; k < 4; ++k) {
    const auto p = c[k], q = c[(k + 1) % 4];
    const int d1 = side(p, q, a), d2 = side(p, q, b), d3 = side(a, b, p), d4 = side(a, b, q);
    if (d1 != d2 && d3 != d4) return true;
    if ((d1 == 0 && on(p, q, a)) || (d2 == 0 && on(p, q, b)) || (d3 == 0 && on(a, b, p)) || (d4 == 0 && on(a, b, q)))
      return true;
  }
  return false;
}

class Index_Against_Scan : public ::testing::Test {
 protected:
  void SetUp() override {
    GcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(gcdbOpenObject(space, db_.modelSpaceId(), GcDb::kForWrite), Gcad::eOk);
    // The drawing's corners fix the grid's bounds; everything else lies within them.
    Append_Line(space, {0, 0, 0}, {1, 1, 0});
    Append_Line(space, {kSide - 1, kSide - 1, 0}, {kSide, kSide, 0});
    for (int k = 2; k < kLines; ++k) {
      const GcGePoint3d a = Random_Point();
      // Most are short; some span many cells, and one in a thousand the whole drawing.
      const double reach = k % 1000 == 0 ? kSide : k % 50 == 0 ? 150 : 8;
      Append_Line(space, a, Near(a, reach));
    }
    space->close();
  }

  GcGePoint3d Random_Point() {
    std::uniform_real_distribution<double> along(0, kSide);
    return {along(random_), along(random_), 0};
  }
  GcGePoint3d Near(const GcGePoint3d& p, double reach) {
    std::uniform_real_distribution<double> by(-reach, reach);
    return {std::clamp(p.x + by(random_), 0.0, kSide), std::clamp(p.y + by(random_), 0.0, kSide), 0};
  }

  // What the index answers for each box and fence, against what a scan of the live entities finds.
  void Expect_Same_As_Scan(const std::string& when) {
    SCOPED_TRACE(when);
    const gcad_host::Spatial_Index& index = gcad_host::Index_Of(db_.modelSpaceId());
    GcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(gcdbOpenObject(space, db_.modelSpaceId(), GcDb::kForRead), Gcad::eOk);
    const GcDbObjectIdArray live = space->Entities();
    space->close();
    std::vector<Box> extents;
    for (const GcDbObjectId& id : live) extents.push_back(Extents_Of(id));

    std::vector<Box> boxes;
    std::uniform_real_distribution<double> size(0, 120);
    for (int k = 0; k < 60; ++k) {
      const GcGePoint3d p = Random_Point();
      boxes.push_back({p.x, p.y, p.x + size(random_), p.y + size(random_)});
    }
    boxes.push_back({-5e3, -5e3, 5e3, 5e3});  // past the grid on every side
    boxes.push_back({2e3, 2e3, 3e3, 3e3});    // off it
    // Boxes that only touch an entity's extents at a corner find it; a hair further off they do not.
    for (std::size_t k = 3; k < extents.size(); k += extents.size() / 7) {
      const Box& e = extents[k];
      boxes.push_back({e.x2, e.y2, e.x2 + 1, e.y2 + 1});
      boxes.push_back({std::nextafter(e.x2, 1e9), e.y2, e.x2 + 1, e.y2 + 1});
      boxes.push_back({e.x1 - 1, e.y1 - 1, e.x1, e.y1});
      boxes.push_back({e.x1 - 1, e.y1 - 1, e.x1, std::nextafter(e.y1, -1e9)});
    }
    for (const Box& box : boxes) {
      GcDbObjectIdArray expected;
      for (std::size_t n = 0; n < live.size(); ++n)
        if (extents[n].Overlaps(box)) expected.push_back(live[n]);
      EXPECT_EQ(index.Query(box), expected) << "box " << box.x1 << " " << box.y1 << " " << box.x2 << " " << box.y2;
    }

    std::vector<Points> fences;
    for (int k = 0; k < 30; ++k) {
      Points fence;
      for (int i = 0; i < 1 + k % 4; ++i) {
        const GcGePoint3d p = Random_Point();
        fence.emplace_back(p.x, p.y);
      }
      fences.push_back(fence);
    }
    // Zigzags of many segments across the drawing, as the empty-frame check draws them: what one segment
    // met, the next ones meet again.
    for (const int rows : {7, 40}) {
      Points zigzag;
      for (int i = 0; i <= rows; ++i) {
        const double y = 0.05 * kSide + 0.9 * kSide * i / rows;
        zigzag.emplace_back(0.05 * kSide, y);
        zigzag.emplace_back(0.95 * kSide, y);
      }
      fences.push_back(zigzag);
    }
    // Zigzags folded over a small area round an entity, as over one frame: the fence's cells are walked once.
    for (std::size_t k = 7; k < extents.size(); k += extents.size() / 6) {
      const Box& e = extents[k];
      const double w = e.x2 - e.x1 + 20, h = e.y2 - e.y1 + 20;
      for (const int rows : {3, 15, 90}) {
        Points zigzag;
        for (int i = 0; i <= rows; ++i) {
          const double y = e.y1 - h / 3 + h * i / rows;
          zigzag.emplace_back(e.x1 - w / 3, y);
          zigzag.emplace_back(e.x1 + w / 2, y);
        }
        fences.push_back(zigzag);
      }
    }
    // A fence along an entity's side, and one a hair outside it.
    for (std::size_t k = 5; k < extents.size(); k += extents.size() / 5) {
      const Box& e = extents[k];
      fences.push_back({{e.x1 - 3, e.y2}, {e.x2 + 3, e.y2}});
      fences.push_back({{e.x1 - 3, std::nextafter(e.y2, 1e9)}, {e.x2 + 3, std::nextafter(e.y2, 1e9)}});
    }
    for (const Points& fence : fences) {
      GcDbObjectIdArray expected;
      for (std::size_t n = 0; n < live.size(); ++n) {
        bool met = false;
        for (std::size_t i = 1; i < fence.size() && !met; ++i) met = Meets(fence[i - 1], fence[i], extents[n]);
        if (fence.size() == 1)
          met = extents[n].Overlaps({fence[0].first, fence[0].second, fence[0].first, fence[0].second});
        if (met) expected.push_back(live[n]);
      }
      EXPECT_EQ(index.Query_Along(fence), expected) << "fence from " << fence[0].first << " " << fence[0].second;
    }
  }

  GcDbDatabase db_;
  std::mt19937 random_{20};
};

TEST_F(Index_Against_Scan, After_The_Build_And_After_Moves_Erasures_And_Appends) {
  Expect_Same_As_Scan("built");
  const std::uint64_t built = gcad_host::Indexes_Built();

  GcDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(gcdbOpenObject(space, db_.modelSpaceId(), GcDb::kForRead), Gcad::eOk);
  const GcDbObjectIdArray ids = space->Entities();
  space->close();
  // Moved: short ones elsewhere, a short one across the drawing and a long one to a short one.
  for (std::size_t k = 10; k < ids.size(); k += 97) {
    const GcGePoint3d a = Random_Point();
    Move_Line(ids[k], a, Near(a, 8));
  }
  Move_Line(ids[11], {2, 2, 0}, {kSide - 2, kSide - 3, 0});
  Move_Line(ids[1000], {500, 500, 0}, {501, 502, 0});
  for (std::size_t k = 20; k < ids.size(); k += 89) Erase(ids[k]);
  // Appended after the build: short ones, one across the drawing.
  std::vector<GcDbObjectId> added;
  ASSERT_EQ(gcdbOpenObject(space, db_.modelSpaceId(), GcDb::kForWrite), Gcad::eOk);
  for (int k = 0; k < 40; ++k) {
    const GcGePoint3d a = Random_Point();
    added.push_back(Append_Line(space, a, Near(a, 10)));
  }
  added.push_back(Append_Line(space, {3, kSide - 3, 0}, {kSide - 3, 3, 0}));
  space->close();
  Expect_Same_As_Scan("moved, erased and appended");

  // Filed since the build and moved or erased again; moved ones moved once more.
  for (std::size_t k = 0; k < added.size(); k += 3) {
    const GcGePoint3d a = Random_Point();
    Move_Line(added[k], a, Near(a, 10));
  }
  for (std::size_t k = 1; k < added.size(); k += 5) Erase(added[k]);
  Move_Line(added.back(), {40, 40, 0}, {45, 41, 0});
  for (std::size_t k = 10; k < ids.size(); k += 97 * 3)
    if (!ids[k].isErased()) Move_Line(ids[k], {600, 600, 0}, {603, 601, 0});
  Expect_Same_As_Scan("changed again");
  EXPECT_EQ(gcad_host::Indexes_Built(), built);
}

TEST_F(Index_Against_Scan, Follows_A_New_Draw_Order) {
  Expect_Same_As_Scan("built");
  GcDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(gcdbOpenObject(space, db_.modelSpaceId(), GcDb::kForWrite), Gcad::eOk);
  const GcDbObjectIdArray ids = space->Entities();
  // Some brought to the front, then one appended: the answers come in the list's new order.
  ASSERT_EQ(space->Move_In_Draw_Order({ids[5], ids[700], ids[4000]}, true), Gcad::eOk);
  Append_Line(space, {10, 10, 0}, {12, 12, 0});
  space->close();
  Expect_Same_As_Scan("reordered");
}

}  // namespace
