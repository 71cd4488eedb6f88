/*
 * Checks how the text of a title field is gathered from a rectangle of the drawing: from free
 * texts, a frame's own attributes, attribute definitions, attributes of other block references and
 * texts inside blocks. The tests put entities into the fixture's new drawing, call a reader with a
 * range and an angle, and compare the joined text, where "[++}" parts the pieces, and mostly the
 * entity ids too. The centring flags are global and outlive a test, so the fixture clears them. A
 * layer is frozen before the hidden-layer snapshot is taken, so that the readers can skip it.
 */
#include "frames/title_texts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundations/drawing_helper.h"
#include "foundations/ucs_context.h"
#include "frames/frame_drawing.h"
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
    // Centring moves the texts that are read, so a flag left on would shift positions in a test
    // that expects them unchanged.
    for (int& flag : G_TK_Library.Centre_Texts) flag = 0;
  }
  void TearDown() override {
    // TearDown also runs after a failed ASSERT, so the flag set by the centring test is cleared in
    // that case too.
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

  // A frame block reference at the origin with attributes (tag, text, position; height 3).
  struct Attribute {
    const wchar_t* text;
    double x, y;
    bool hidden_layer = false;
  };
  // Ids are appended in the order of the list, so made[i] in a test is the id of the i-th
  // attribute given. The array is not emptied first.
  static GcDbObjectId Frame_With(const std::vector<Attribute>& attributes, GcDbObjectIdArray& attribute_ids) {
    // The counter lasts for the whole process, so two frames in one test get different block
    // names, such as TK1 and TK2.
    static int made = 0;
    const CString name = CString(L"TK") + CString(std::to_wstring(++made));
    const GcDbObjectId block = frames_test::Block(name);
    EXPECT_FALSE(block.isNull());
    frames_test::Line(block, 0, 0, 200, 0);
    const GcDbObjectId reference = frames_test::Insert(frames_test::Model(), block, 0, 0);
    int existed = 0;
    const GcDbObjectId frozen = G_Drawing_Helper.Find_Or_Add_Layer(L"frozen", existed);
    G_Drawing_Helper.Set_Layer_Flag(frozen, Layer_State::Frozen, true);
    // Taken after the layer is frozen; a snapshot from before would not know it as hidden.
    G_Drawing_Helper.Snapshot_Hidden_Layers();
    GcDbBlockReference* open = nullptr;
    EXPECT_EQ(gcdbOpenObject(open, reference, GcDb::kForWrite), Gcad::eOk);
    for (const Attribute& a : attributes) {
      auto* attribute = new GcDbAttribute();
      attribute->setPosition(GcGePoint3d(a.x, a.y, 0));
      attribute->setHeight(3);
      (void)attribute->setTextString(a.text);
      (void)attribute->setTag(L"T");
      if (a.hidden_layer) (void)attribute->setLayer(L"frozen", true, true);
      GcDbObjectId id;
      EXPECT_EQ(open->appendAttribute(id, attribute), Gcad::eOk);
      // appendAttribute leaves the attribute open, so it is closed here and referred to by id from
      // then on.
      attribute->close();
      attribute_ids.push_back(id);
    }
    open->close();
    return reference;
  }

  const GcDbExtents range_{GcGePoint3d(0, 0, 0), GcGePoint3d(100, 20, 0)};
  // As a member it is built before SetUp and destroyed after TearDown, so it spans the fixture's
  // use of the document manager.
  test_support::Host_Session host_;
};

TEST_F(Title_Texts, TextsOfARangeInReadingOrder) {
  // Added before "first", so that the order of creation cannot pass for the reading order.
  const GcDbObjectId second = Add_Text(50, 8, L"second");
  const GcDbObjectId first = Add_Text(10, 8, L"first");
  const GcDbObjectId below = Add_Text(10, 2, L"below");
  const GcDbObjectId blank = Add_Text(70, 14, L"  ");
  (void)Add_Text(10, 40, L"outside");
  GcDbObjectIdArray ids;
  // Rows go from top to bottom and each row from left to right: y 14 is blank, y 8 gives x 10 then
  // x 50, y 2 comes last. The text at y 40 is above the range.
  EXPECT_EQ(Read_Fence_Texts(range_, 0.0, 3, ids), L"first[++}second[++}below");
  // The blank text reads as nothing but stays among the entities of the field, first in its top row.
  EXPECT_EQ(ids, (GcDbObjectIdArray{blank, first, second, below}));
}

TEST_F(Title_Texts, ARotatedFieldReadsAlongItsOwnAxes) {
  // A frame turned by 90 degrees: its rows run up the drawing, so the lower text comes first.
  const GcDbObjectId later = Add_Text(10, 60, L"later");
  const GcDbObjectId earlier = Add_Text(10, 10, L"earlier");
  // The range is given in drawing axes: 30 wide and 100 high, which is a field 100 long turned
  // upright.
  const GcDbExtents turned(GcGePoint3d(-10, 0, 0), GcGePoint3d(20, 100, 0));
  GcDbObjectIdArray ids;
  // Field number 1 still yields the separator here; it is Read_Range_Text that runs the pieces of
  // field 1 together.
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
  // Compared exactly, since with the flag off the texts must not be moved at all.
  EXPECT_EQ(after.minPoint().x, before.minPoint().x);
  EXPECT_EQ(after.minPoint().y, before.minPoint().y);

  // Flags count from 0 and fields from 1, so index 2 belongs to the field 3 passed below.
  G_TK_Library.Centre_Texts[2] = 1;
  (void)Read_Fence_Texts(range_, 0.0, 3, ids);
  G_Ucs_Context.Ids_Extents(after, {a, b});
  const GcGePoint2d centre = Extents_Centre_2d(after);
  EXPECT_NEAR(centre.x, 50.0, 1e-9);
  EXPECT_NEAR(centre.y, 10.0, 1e-9);
  // An unchanged width shows that both texts moved by one offset. Centred one by one they would
  // overlap and the common box would shrink.
  EXPECT_NEAR(after.maxPoint().x - after.minPoint().x, before.maxPoint().x - before.minPoint().x, 1e-9);
}

TEST_F(Title_Texts, TheNearestAttributeForAFieldAndAllOfThemForTheTitle) {
  GcDbObjectIdArray made;
  // "near" stands about the range centre (50, 10), "far" near its left end.
  const GcDbObjectId reference = Frame_With({{L"far", 10, 8}, {L"near", 47, 8}, {L"outside", 10, 50}}, made);
  GcDbObjectIdArray ids;
  EXPECT_EQ(Read_Own_Attributes(reference, range_, 1, ids, 0.0), L"near");
  EXPECT_EQ(ids, (GcDbObjectIdArray{made[1]}));
  EXPECT_EQ(Read_Own_Attributes(reference, range_, 3, ids, 0.0), L"far[++}near");
  // The array still held the id from the previous call; finding just these two shows that the
  // reader replaces its contents.
  EXPECT_EQ(ids, (GcDbObjectIdArray{made[0], made[1]}));
}

TEST_F(Title_Texts, AttributesOnEqualDistanceKeepTheFirstAndHiddenOnesAreNotRead) {
  GcDbObjectIdArray made;
  const GcDbObjectId reference = Frame_With({{L"hidden", 47, 8, true}, {L"甲乙", 30, 8}}, made);
  // The box is measured because the width of the text depends on its font; the second attribute is
  // placed from it.
  GcDbExtents first;
  {
    GcDbAttribute* a = nullptr;
    ASSERT_EQ(gcdbOpenObject(a, made[1], GcDb::kForRead), Gcad::eOk);
    (void)G_Ucs_Context.Attribute_Extents(a, first);
    a->close();
  }
  // The same width on the other side of the centre: equally far.
  const double mirrored_x = 100 - first.maxPoint().x + (first.minPoint().x - 30);
  GcDbBlockReference* open = nullptr;
  ASSERT_EQ(gcdbOpenObject(open, reference, GcDb::kForWrite), Gcad::eOk);
  auto* second = new GcDbAttribute();
  second->setPosition(GcGePoint3d(mirrored_x, 8, 0));
  second->setHeight(3);
  (void)second->setTextString(L"丙丁");
  GcDbObjectId second_id;
  ASSERT_EQ(open->appendAttribute(second_id, second), Gcad::eOk);
  second->close();
  open->close();
  {
    GcDbAttribute* a = nullptr;
    GcDbExtents box;
    ASSERT_EQ(gcdbOpenObject(a, second_id, GcDb::kForRead), Gcad::eOk);
    (void)G_Ucs_Context.Attribute_Extents(a, box);
    a->close();
    // Confirms the tie before it is tested. If the first box ran from 30 to 36, its centre 33
    // would lie 17 left of 50, and the second centre would have to be 67.
    ASSERT_DOUBLE_EQ(Extents_Centre_2d(box).x - 50, 50 - Extents_Centre_2d(first).x);
  }
  GcDbObjectIdArray ids;
  // The hidden attribute at x 47 is nearest but is passed over. Of the two equally far, the one
  // appended first wins, so a later one must be strictly nearer to replace it.
  EXPECT_EQ(Read_Own_Attributes(reference, range_, 1, ids, 0.0), L"甲乙");
  EXPECT_EQ(ids, (GcDbObjectIdArray{made[1]}));
}

TEST_F(Title_Texts, TheNearestAttributeDefinitionGivesItsTag) {
  auto* definition = new GcDbAttributeDefinition();
  definition->setPosition(GcGePoint3d(40, 8, 0));
  definition->setHeight(3);
  (void)definition->setTag(L" 建施03 ");
  const GcDbObjectId id = G_Drawing_Helper.Append_Entity(definition, kKeep_Colour, true);
  (void)Add_Text(10, 40, L"outside");
  GcDbObjectIdArray ids;
  // The blanks around the tag are trimmed from the result.
  EXPECT_EQ(Read_Nearest_Attdef_Tag(range_, 0.0, 1, ids), L"建施03");
  EXPECT_EQ(ids, (GcDbObjectIdArray{id}));
  const GcDbExtents elsewhere(GcGePoint3d(0, 100, 0), GcGePoint3d(100, 120, 0));
  EXPECT_EQ(Read_Nearest_Attdef_Tag(elsewhere, 0.0, 1, ids), L"");
  // The id found by the first call must be gone, so a read that finds nothing also empties the
  // array.
  EXPECT_TRUE(ids.empty());
}

TEST_F(Title_Texts, AttributesOfAnotherBlockOverTheFrame) {
  GcDbObjectIdArray none;
  // Its attribute at y 60 lies outside the range, so the frame itself has nothing to offer in
  // either read below.
  const GcDbObjectId frame = Frame_With({{L"elsewhere", 10, 60}}, none);
  const GcDbObjectId stamp_block = frames_test::Block(L"TB");
  frames_test::Line(stamp_block, 0, 0, 100, 20);
  const GcDbObjectId other = frames_test::Insert(frames_test::Model(), stamp_block, 0, 0);
  GcDbBlockReference* open = nullptr;
  ASSERT_EQ(gcdbOpenObject(open, other, GcDb::kForWrite), Gcad::eOk);
  auto* attribute = new GcDbAttribute();
  attribute->setPosition(GcGePoint3d(40, 8, 0));
  attribute->setHeight(3);
  (void)attribute->setTextString(L"建施03");
  GcDbObjectId attribute_id;
  ASSERT_EQ(open->appendAttribute(attribute_id, attribute), Gcad::eOk);
  attribute->close();
  open->close();

  GcDbObjectIdArray ids;
  // The reference passed in is the one to leave out; the attribute comes from the other block
  // lying over the same range.
  EXPECT_EQ(Read_Other_Block_Attributes(frame, range_, 1, ids, 0.0), L"建施03");
  EXPECT_EQ(ids, (GcDbObjectIdArray{attribute_id}));
  // The frame's own reference is never read here.
  EXPECT_EQ(Read_Other_Block_Attributes(other, range_, 1, ids, 0.0), L"");
  EXPECT_TRUE(ids.empty());
}

TEST_F(Title_Texts, TextsInsideABlockAreReadOneLevelDeepWithoutIds) {
  int existed = 0;
  const GcDbObjectId frozen = G_Drawing_Helper.Find_Or_Add_Layer(L"frozen", existed);
  G_Drawing_Helper.Set_Layer_Flag(frozen, Layer_State::Frozen, true);
  G_Drawing_Helper.Snapshot_Hidden_Layers();
  const GcDbObjectId nested = frames_test::Block(L"NEST");
  const auto text_in = [&](double x, double y, const wchar_t* text, bool hidden) {
    auto* entity = new GcDbText();
    entity->setPosition(GcGePoint3d(x, y, 0));
    entity->setHeight(3);
    (void)entity->setTextString(text);
    if (hidden) (void)entity->setLayer(L"frozen", true, true);
    frames_test::Append(nested, entity);
  };
  // Added right to left, so the expected order can only come from the positions.
  text_in(60, 8, L"二", false);
  text_in(30, 8, L"一", false);
  text_in(5, 8, L"frozen", true);
  text_in(30, 60, L"outside", false);
  text_in(99.9, 8, L"edge", false);  // overlaps the range by far less than a tenth of its width
  frames_test::Line(nested, 0, 0, 100, 20);
  (void)frames_test::Insert(frames_test::Model(), nested, 0, 0);

  EXPECT_EQ(Read_Exploded_Block_Texts(range_, 0.0), L"一[++}二");
  // Starts with a null id in it, so the emptiness check below proves that the array was cleared.
  GcDbObjectIdArray ids{GcDbObjectId()};
  // With no frame reference and no free text in the range, the read falls back to the texts inside
  // blocks, which give text but no ids.
  EXPECT_EQ(Read_Range_Text(GcDbObjectId(), range_, 0.0, 3, ids), L"一[++}二");
  EXPECT_TRUE(ids.empty());
  const GcDbExtents empty_range(GcGePoint3d(0, 100, 0), GcGePoint3d(100, 120, 0));
  EXPECT_EQ(Read_Exploded_Block_Texts(empty_range, 0.0), L"");
}

TEST_F(Title_Texts, ARangeReadsOwnAttributesFirstAndRunsNumberPiecesTogether) {
  GcDbObjectIdArray none;
  const GcDbObjectId frame = Frame_With({{L"elsewhere", 10, 60}}, none);
  const GcDbObjectId first = Add_Text(10, 8, L"建施");
  const GcDbObjectId second = Add_Text(40, 8, L"03");
  GcDbObjectIdArray ids;
  EXPECT_EQ(Read_Range_Text(frame, range_, 0.0, 3, ids), L"建施[++}03");
  EXPECT_EQ(Read_Range_Text(frame, range_, 0.0, 1, ids), L"建施03");
  // Joining changes the text alone: both entities are still reported.
  EXPECT_EQ(ids, (GcDbObjectIdArray{first, second}));
  auto* mtext = new GcDbMText();
  mtext->setLocation(GcGePoint3d(10, 50, 0));
  mtext->setTextHeight(3);
  (void)mtext->setContents(L"{\\fSans|b0;建施}\\P03");
  (void)G_Drawing_Helper.Append_Entity(mtext, kKeep_Colour, true);
  // The frame's attribute stands at y 60, on the upper edge of this range, and is not counted as
  // inside; otherwise it would be read before the MText.
  const GcDbExtents upper(GcGePoint3d(0, 30, 0), GcGePoint3d(100, 60, 0));
  // The font code is dropped from the contents, and the paragraph break \P becomes a boundary
  // between pieces.
  EXPECT_EQ(Read_Range_Text(frame, upper, 0.0, 3, ids), L"建施[++}03");
  EXPECT_EQ(Read_Range_Text(frame, upper, 0.0, 1, ids), L"建施03");

  // An attribute of the frame in the range comes before the free texts.
  GcDbObjectIdArray own;
  const GcDbObjectId with_attribute = Frame_With({{L"A-01", 60, 12}}, own);
  // The free texts at y 8 are still in the range, but once an own attribute is found they are not
  // added to it.
  EXPECT_EQ(Read_Range_Text(with_attribute, range_, 0.0, 1, ids), L"A-01");
  EXPECT_EQ(ids, own);
}

}  // namespace
