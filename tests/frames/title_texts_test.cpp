#include "frames/title_texts.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundations/drawing_helper.h"
#include "foundations/ucs_context.h"
#include "frames/title_text_helpers.h"
#include "frames/tk_definitions.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/ed/documents.h"
#include "support/host_session.h"

namespace {

// A locked new drawing; the field range is 0..100 by 0..20.
class Title_Texts : public ::testing::Test {
 protected:
  void SetUp() override {
    gcDocManagerPtr()->curDocument()->Set_Database(std::make_shared<GcDbDatabase>(true));
    (void)gcDocManagerPtr()->lockDocument(gcDocManagerPtr()->curDocument());
    for (int& flag : G_TK_Library.Centre_Texts) flag = 0;
  }
  void TearDown() override {
    for (int& flag : G_TK_Library.Centre_Texts) flag = 0;
    (void)gcDocManagerPtr()->unlockDocument(gcDocManagerPtr()->curDocument());
  }

  static GcDbObjectId Add_Text(double x, double y, const wchar_t* text) {
    auto* entity = new GcDbText();
    entity->setPosition(GcGePoint3d(x, y, 0));
    entity->setHeight(3);
    (void)entity->setTextString(text);
    return G_Drawing_Helper.Append_Entity(entity, kKeep_Colour, true);
  }

  const GcDbExtents range_{GcGePoint3d(0, 0, 0), GcGePoint3d(100, 20, 0)};
  test_support::Host_Session host_;
};

TEST_F(Title_Texts, TextsOfARangeInReadingOrder) {
  const GcDbObjectId second = Add_Text(50, 8, L"second");
  const GcDbObjectId first = Add_Text(10, 8, L"first");
  const GcDbObjectId below = Add_Text(10, 2, L"below");
  const GcDbObjectId blank = Add_Text(70, 14, L"  ");
  (void)Add_Text(10, 40, L"outside");
  GcDbObjectIdArray ids;
  EXPECT_EQ(Read_Fence_Texts(range_, 0.0, 3, ids), L"first[++}second[++}below");
  // The blank text reads as nothing but stays among the entities of the field, first in its top row.
  EXPECT_EQ(ids, (GcDbObjectIdArray{blank, first, second, below}));
}

TEST_F(Title_Texts, ARotatedFieldReadsAlongItsOwnAxes) {
  // A frame turned by 90 degrees: its rows run up the drawing, so the lower text comes first.
  const GcDbObjectId later = Add_Text(10, 60, L"later");
  const GcDbObjectId earlier = Add_Text(10, 10, L"earlier");
  const GcDbExtents turned(GcGePoint3d(-10, 0, 0), GcGePoint3d(20, 100, 0));
  GcDbObjectIdArray ids;
  EXPECT_EQ(Read_Fence_Texts(turned, 1.5707963267948966, 1, ids), L"earlier[++}later");
  EXPECT_EQ(ids, (GcDbObjectIdArray{earlier, later}));
}

TEST_F(Title_Texts, CentringMovesTheCommonBoxOntoTheRangeCentreOnlyWhenAsked) {
  const GcDbObjectId a = Add_Text(5, 3, L"一层");
  const GcDbObjectId b = Add_Text(20, 3, L"平面图");
  GcDbExtents before, after;
  G_Ucs_Context.Ids_Extents(before, {a, b});
  GcDbObjectIdArray ids;
  (void)Read_Fence_Texts(range_, 0.0, 3, ids);
  G_Ucs_Context.Ids_Extents(after, {a, b});
  EXPECT_EQ(after.minPoint().x, before.minPoint().x);
  EXPECT_EQ(after.minPoint().y, before.minPoint().y);

  G_TK_Library.Centre_Texts[2] = 1;
  (void)Read_Fence_Texts(range_, 0.0, 3, ids);
  G_Ucs_Context.Ids_Extents(after, {a, b});
  const GcGePoint2d centre = Extents_Centre_2d(after);
  EXPECT_NEAR(centre.x, 50.0, 1e-9);
  EXPECT_NEAR(centre.y, 10.0, 1e-9);
  EXPECT_NEAR(after.maxPoint().x - after.minPoint().x, before.maxPoint().x - before.minPoint().x, 1e-9);
}

}  // namespace
