/*
 * Tests how a sheet's name is made from its rule, and how a new text is written into the entities
 * of a frame's field. The naming test needs no drawing: it fills a definition and a frame by hand
 * and reads Rule_Name back. The writing tests share a fixture that opens a drawing, in which they
 * add entities to model space, put their ids into Text_Entities and call Write_Frame_Text. They
 * then read text and boxes back through the ids. The library flags and the coordinate system are
 * global, so the fixture sets them back around each test.
 */
#include "frames/sheet_names.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundations/drawing_helper.h"
#include "foundations/ucs_context.h"
#include "frames/library_frames.h"
#include "frames/tk_definitions.h"
#include "gcad/db/gcdb_entities.h"
#include "support/host_session.h"
#include "tests/frames/frame_drawing.h"

namespace {

TEST(Sheet_Names, RuleNamesFromTheFramesTextsAndPaper) {
  // The setting is global; fixing it here keeps the expected paper names independent of its
  // earlier value.
  G_TK_Library.Long_Paper_Naming = 0;
  TK_Customization definition;
  definition.Paper = MyPaper(841, 594, true);
  struct Case {
    const wchar_t* rule;
    const wchar_t* number;
    const wchar_t* title;
    double scale;
    const wchar_t* name;
  };
  // A stands for Texts[0], C for Texts[2] and T for the paper. A doubled letter gives the letter
  // itself, so AAA is a plain A followed by the number. Lower case letters and separators are
  // copied. The colon and question mark of A:1? are dropped, as Windows allows neither in a file
  // name.
  const Case cases[] = {
      {L"A_C_T", L"建施03", L"一层建筑平面图", 100, L"建施03_一层建筑平面图_A1"},
      {L"A_C_T", L"建施03", L"一层建筑平面图", 0, L"建施03_一层建筑平面图_A1"},  // the definition's paper
      {L"AA-A", L"建施03", L"", 100, L"A-建施03"},
      {L"AAA", L"建施03", L"", 100, L"A建施03"},
      {L"a-A", L"建施03", L"", 100, L"a-建施03"},
      // Inserted texts come out as they stand, never read as letters.
      {L"C-A", L"TT", L"A区T形楼梯", 100, L"A区T形楼梯-TT"},
      {L"C", L"", L"first[++}second", 100, L"first[++}second"},
      {L"A", L"A:1?", L"", 100, L"A1"},
      {L"T_A", L"1", L"", 200, L"A3_1"},  // the paper at the frame's own scale
  };
  for (const Case& c : cases) {
    definition.Naming_Rule = c.rule;
    Plot_Drawing2 frame;
    frame.Definition = &definition;
    // At scale 100 this is 841 by 594, an A1 sheet; at 200 it is 420.5 by 297, which is named A3.
    frame.Max_Corner = GcGePoint2d(84100, 59400);
    frame.Scale = c.scale;
    frame.Texts[0] = c.number;
    frame.Texts[2] = c.title;
    Make_File_Name(frame);
    EXPECT_EQ(frame.Rule_Name.Str(), std::wstring(c.name)) << c.rule << " " << c.number << " " << c.title;
    // The row with scale 0 must end at 100, which is the frame's 84100 over the definition's 841.
    EXPECT_DOUBLE_EQ(frame.Scale, c.scale > 0 ? c.scale : 100) << c.rule;  // naming fixes the scale
  }

  // Without a definition the rule name stays.
  Plot_Drawing2 frame;
  frame.Rule_Name = L"old";
  frame.Texts[0] = L"建施03";
  Make_File_Name(frame);
  EXPECT_EQ(frame.Rule_Name, L"old");
}

// A locked drawing; no field is centred unless a test says so.
class Frame_Text_Writing : public ::testing::Test {
 protected:
  void SetUp() override {
    frames_test::New_Drawing();
    for (int& flag : G_TK_Library.Centre_Texts) flag = 0;
  }
  // This runs even when a failed ASSERT leaves a test early, so a turned system or a centred field
  // does not leak into the next test.
  void TearDown() override {
    for (int& flag : G_TK_Library.Centre_Texts) flag = 0;
    G_Ucs_Context.Reset();
    frames_test::End_Drawing();
  }
  static GcDbObjectId Add_Text(double x, double y, const wchar_t* text) {
    auto* entity = new GcDbText();
    entity->setPosition(GcGePoint3d(x, y, 0));
    entity->setHeight(10);
    (void)entity->setTextString(text);
    return frames_test::Append(frames_test::Model(), entity);
  }
  // An entity that cannot be opened and one of another class give marker texts, so a failed
  // comparison shows which of the two happened.
  static std::wstring Text_Of(GcDbObjectId id) {
    GcDbEntity* entity = nullptr;
    if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) return L"<not open>";
    std::wstring text = L"<other>";
    // The attribute definition is tried first because its class derives from GcDbText: the other
    // way round, the text branch would take it and the tag would not be read. Attributes do go
    // through the text branch.
    if (const auto* definition = GcDbAttributeDefinition::cast(entity))
      text = definition->tag();
    else if (const auto* single = GcDbText::cast(entity))
      text = single->textString();
    else if (const auto* multi = GcDbMText::cast(entity))
      text = multi->contents();
    // Left open for reading, the entity could not be opened for writing by a later call.
    entity->close();
    return text;
  }
  // The centre of the entity's box, in world coordinates.
  static GcGePoint3d Centre_Of(GcDbObjectId id) {
    GcDbEntity* entity = nullptr;
    // A point this far away fails the comparisons with a real centre.
    if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) return GcGePoint3d(-1e9, -1e9, 0);
    GcDbExtents box;
    (void)entity->getGeomExtents(box);
    entity->close();
    return GcGePoint3d((box.minPoint().x + box.maxPoint().x) / 2, (box.minPoint().y + box.maxPoint().y) / 2, 0);
  }
  static GcDbExtents Box_Of(GcDbObjectId id) {
    GcDbEntity* entity = nullptr;
    GcDbExtents box;
    if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) return box;
    (void)entity->getGeomExtents(box);
    entity->close();
    return box;
  }
  // As a member, the session exists before SetUp opens the drawing and lasts until after TearDown
  // has ended it.
  test_support::Host_Session host_;
  Plot_Drawing2 frame_;
};

// Kinds count from 1 and Text_Entities from 0, so kind 1 writes to the entities at place 0.
TEST_F(Frame_Text_Writing, TheWholeTextGoesIntoTheFirstEntityOfTheFieldOnly) {
  const GcDbObjectId first = Add_Text(0, 0, L"建施");
  const GcDbObjectId second = Add_Text(40, 0, L"03");
  frame_.Text_Entities[0] = {first, second};
  EXPECT_TRUE(Write_Frame_Text(frame_, 1, L"建施-05"));
  EXPECT_EQ(Text_Of(first), L"建施-05");
  EXPECT_EQ(Text_Of(second), L"03");
  // Without centring the text keeps its insertion point.
  EXPECT_DOUBLE_EQ(Box_Of(first).minPoint().x, 0);
}

TEST_F(Frame_Text_Writing, EachTextClassTakesTheTextInItsOwnWay) {
  // For an attribute definition it is the tag that must change, which is what Text_Of reads for
  // this class.
  auto* definition = new GcDbAttributeDefinition();
  definition->setPosition(GcGePoint3d(0, 100, 0));
  definition->setHeight(10);
  (void)definition->setTag(L"TAG");
  auto* multi = new GcDbMText();
  multi->setLocation(GcGePoint3d(0, 200, 0));
  (void)multi->setContents(L"{\\fSans|b0;建施}\\P03");
  frame_.Text_Entities[1] = {frames_test::Append(frames_test::Model(), definition)};
  frame_.Text_Entities[2] = {frames_test::Append(frames_test::Model(), multi)};
  frame_.Text_Entities[3] = {frames_test::Line(frames_test::Model(), 0, 300, 50, 300)};
  // An attribute of a block reference.
  const GcDbObjectId reference = frames_test::Insert(frames_test::Model(), frames_test::Block(L"TB"), 0, 400);
  GcDbBlockReference* owner = nullptr;
  ASSERT_EQ(gcdbOpenObject(owner, reference, GcDb::kForWrite), Gcad::eOk);
  auto* attribute = new GcDbAttribute();
  attribute->setPosition(GcGePoint3d(0, 400, 0));
  attribute->setHeight(10);
  (void)attribute->setTag(L"DATE");
  (void)attribute->setTextString(L"2023.5");
  GcDbObjectId attribute_id;
  ASSERT_EQ(owner->appendAttribute(attribute_id, attribute), Gcad::eOk);
  // Attribute and owner are both closed before the writing starts, since Write_Frame_Text has to
  // open the attribute by its id.
  attribute->close();
  owner->close();
  frame_.Text_Entities[4] = {attribute_id};
  EXPECT_TRUE(Write_Frame_Text(frame_, 2, L"B2"));
  EXPECT_EQ(Text_Of(frame_.Text_Entities[1][0]), L"B2");
  EXPECT_TRUE(Write_Frame_Text(frame_, 3, L"一层平面"));
  EXPECT_EQ(Text_Of(frame_.Text_Entities[2][0]), L"一层平面");
  EXPECT_TRUE(Write_Frame_Text(frame_, 4, L"2024.1"));  // another class is left as it is
  EXPECT_EQ(Text_Of(frame_.Text_Entities[3][0]), L"<other>");
  EXPECT_TRUE(Write_Frame_Text(frame_, 5, L"2024.1"));
  EXPECT_EQ(Text_Of(attribute_id), L"2024.1");
}

TEST_F(Frame_Text_Writing, NothingIsWrittenForAnotherKindAFieldWithoutEntitiesOrAnEntityGone) {
  const GcDbObjectId text = Add_Text(0, 0, L"old");
  // All six fields get an entity, so a false result for kinds 0, 7, -1 and 11 comes from the kind
  // and not from an empty field.
  for (std::size_t k = 0; k < 6; ++k) frame_.Text_Entities[k] = {text};
  for (const int kind : {0, 7, -1, 11}) EXPECT_FALSE(Write_Frame_Text(frame_, kind, L"new")) << kind;
  EXPECT_EQ(Text_Of(text), L"old");
  frame_.Text_Entities[4].clear();
  EXPECT_FALSE(Write_Frame_Text(frame_, 5, L"new"));
  // The id stays in Text_Entities[0] after the erase, so the call below meets a field that is
  // filled but whose entity is gone.
  ASSERT_TRUE(G_Drawing_Helper.Erase_Entity(text));
  EXPECT_FALSE(Write_Frame_Text(frame_, 1, L"new"));
}

TEST_F(Frame_Text_Writing, ACentredFieldGrowsEquallyToBothSidesOfItsOldCentre) {
  // In the world, and in a view-aligned system turned by 90 degrees.
  for (const bool turned : {false, true}) {
    G_Ucs_Context.Reset();
    if (turned) {
      G_Ucs_Context.Active = true;
      // The angle is a quarter turn in radians. The two matrices must stay inverses of each other,
      // so both are set together.
      G_Ucs_Context.Ucs_To_World = GcGeMatrix3d::rotation(1.5707963267948966, GcGeVector3d::kZAxis);
      G_Ucs_Context.World_To_Ucs = GcGeMatrix3d::rotation(-1.5707963267948966, GcGeVector3d::kZAxis);
    }
    for (const int centred : {0, 1}) {
      G_TK_Library.Centre_Texts[0] = centred;
      // Each pass adds a fresh text, so the growth is measured from the short text again.
      const GcDbObjectId id = Add_Text(100, 100, L"A-1");
      frame_.Text_Entities[0] = {id};
      const GcDbExtents before = Box_Of(id);
      const GcGePoint3d old_centre = Centre_Of(id);
      ASSERT_TRUE(Write_Frame_Text(frame_, 1, L"A-1234567"));
      const GcDbExtents after = Box_Of(id);
      // The text itself runs along the world's x even when the system is turned, so its growth is
      // taken in x both times.
      const double grown = (after.maxPoint().x - after.minPoint().x) - (before.maxPoint().x - before.minPoint().x);
      // Without real growth the centred and the uncentred results would be the same and the checks
      // below would prove nothing.
      ASSERT_GT(grown, 10) << turned;
      if (centred != 0) {
        EXPECT_NEAR(Centre_Of(id).x, old_centre.x, 1e-6) << turned;
        EXPECT_NEAR(Centre_Of(id).y, old_centre.y, 1e-6) << turned;
        // If the box grows by 60, its left edge must move 30 to the left; uncentred, it stays
        // where it was.
        EXPECT_NEAR(after.minPoint().x, before.minPoint().x - grown / 2, 1e-6) << turned;
      } else {
        EXPECT_NEAR(after.minPoint().x, before.minPoint().x, 1e-6) << turned;
      }
    }
  }
}

}  // namespace
