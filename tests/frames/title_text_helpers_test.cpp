/*
 * Tests the helpers that turn drawing entities into field texts and decide which entities count.
 * The code stripping, the box arithmetic and the field texts are checked on plain values and on
 * entities that live on the stack, outside any drawing. Only the visibility test needs a host
 * session with a locked document, because it reads layers and a snapshot of the hidden ones.
 */
#include "frames/title_text_helpers.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundations/drawing_helper.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/ed/documents.h"
#include "support/host_session.h"

namespace {

TEST(Title_Text_Helpers, StripMtextCodesKeepsTextAndParagraphBreaks) {
  struct Case {
    const wchar_t* contents;
    const wchar_t* stripped;
  };
  // In these literals a doubled backslash is one character. A formatting code runs from its
  // backslash through the next semicolon, while \\P stays as the paragraph break. In a\\b;c\\d the
  // first code goes and \\d stays, having no semicolon after it. Braces go in matched pairs,
  // nested ones too; in a}{b the closing one comes first, so both stay.
  const Case cases[] = {
      {L"\\H2.5x;abc", L"abc"},
      {L"a\\~b", L"a\\~b"},  // no ";" after the backslash: the rest stays as it is
      {L"{\\fSans|b0;建施}\\P03", L"建施\\P03"},
      {L"\\Lunder\\l \\Oover\\o", L"under over"},
      {L"{a{b}c}", L"abc"},
      {L"a}{b", L"a}{b"},
      {L"a\\b;c\\d", L"ac\\d"},
      {L"x\\P\\C1;y", L"x\\Py"},
      {L"a\\Cb\\Pc;d", L"ad"},  // a code runs to its ";" even across a paragraph break
      // Texts that look like a stand-in for a paragraph break are text.
      {L"[+.+)", L"[+.+)"},
      {L"1[+.+)2\\P3", L"1[+.+)2\\P3"},
      {L"", L""},
  };
  for (const Case& c : cases) {
    // The helper changes its argument in place, so it works on a copy of the case.
    CString text = c.contents;
    Strip_Mtext_Codes(text);
    // c refers to the array element itself, so the difference of the addresses is the case's
    // number.
    EXPECT_EQ(text, c.stripped) << "case " << &c - cases;
  }
}

TEST(Title_Text_Helpers, BoxesAndPoints) {
  const GcDbExtents box(GcGePoint3d(0, 0, 0), GcGePoint3d(10, 20, 0));
  const GcGePoint2d centre = Extents_Centre_2d(box);
  EXPECT_DOUBLE_EQ(centre.x, 5.0);
  EXPECT_DOUBLE_EQ(centre.y, 10.0);
  EXPECT_TRUE(Point_In_Box(GcGePoint2d(10, 0), box));  // bounds included
  EXPECT_FALSE(Point_In_Box(GcGePoint2d(10.001, 5), box));
  EXPECT_FALSE(Point_In_Box(GcGePoint2d(5, -0.001), box));

  const GcGePoint2d a_min(0, 0), a_max(100, 100);
  // B is 10 by 10; the overlap must be at least a tenth of each of its sides.
  EXPECT_TRUE(Boxes_Overlap(a_min, a_max, GcGePoint2d(99, 50), GcGePoint2d(109, 60), 0.1));
  // Only 0.5 of B's width of 10 lies inside A, and 1 is needed; B at 99 above just reaches that.
  // The next line is the same in y.
  EXPECT_FALSE(Boxes_Overlap(a_min, a_max, GcGePoint2d(99.5, 50), GcGePoint2d(109.5, 60), 0.1));
  EXPECT_FALSE(Boxes_Overlap(a_min, a_max, GcGePoint2d(50, 99.5), GcGePoint2d(60, 109.5), 0.1));
  EXPECT_TRUE(Boxes_Overlap(a_min, a_max, GcGePoint2d(40, 40), GcGePoint2d(50, 50), 0.1));
  // Even with a required share of 0, boxes that lie apart do not overlap.
  EXPECT_FALSE(Boxes_Overlap(a_min, a_max, GcGePoint2d(200, 200), GcGePoint2d(210, 210), 0.0));
}

TEST(Title_Text_Helpers, FieldTextOfOneEntity) {
  GcDbText text;
  (void)text.setTextString(L"  建施03 ");
  EXPECT_EQ(Entity_Field_Text(&text), L"建施03");
  (void)text.setTextString(L"   ");
  EXPECT_EQ(Entity_Field_Text(&text), L"");

  GcDbMText mtext;
  (void)mtext.setContents(L"{\\fSans|b0;建施}\\P03");
  // The font code and braces are gone, and the paragraph break has become the line token [++}.
  EXPECT_EQ(Entity_Field_Text(&mtext), L"建施[++}03");
  (void)mtext.setContents(L" one\ntwo ");
  // A plain line feed becomes the same token, and the blanks at both ends are trimmed.
  EXPECT_EQ(Entity_Field_Text(&mtext), L"one[++}two");
  CString raw;
  ASSERT_TRUE(Get_Mtext_Contents(&mtext, raw));
  // The raw contents keep the blanks and the line feed that the field text changes.
  EXPECT_EQ(raw, L" one\ntwo ");

  GcDbAttribute attribute;
  (void)attribute.setTextString(L" 03 ");
  EXPECT_EQ(Attribute_Field_Text(&attribute), L"03");

  GcDbLine line;
  EXPECT_EQ(Entity_Field_Text(&line), L"");
}

TEST(Title_Text_Helpers, PlottableByVisibilityAndTheHiddenLayersOfTheSnapshot) {
  test_support::Host_Session host;
  gcDocManagerPtr()->curDocument()->Set_Database(std::make_shared<GcDbDatabase>(true));
  (void)gcDocManagerPtr()->lockDocument(gcDocManagerPtr()->curDocument());
  int existed = 0;
  const GcDbObjectId frozen = G_Drawing_Helper.Find_Or_Add_Layer(L"frozen", existed);
  const GcDbObjectId off = G_Drawing_Helper.Find_Or_Add_Layer(L"off", existed);
  const GcDbObjectId shown = G_Drawing_Helper.Find_Or_Add_Layer(L"shown", existed);
  G_Drawing_Helper.Set_Layer_Flag(frozen, Layer_State::Frozen, true);
  G_Drawing_Helper.Set_Layer_Flag(off, Layer_State::Off, true);
  // The snapshot must come after both flags are set: it is what makes the frozen and the off layer
  // count as hidden below.
  G_Drawing_Helper.Snapshot_Hidden_Layers();

  struct Case {
    GcDbObjectId layer;
    bool visible;
    bool plottable;
  };
  const Case cases[] = {{shown, true, true}, {shown, false, false}, {frozen, true, false}, {off, true, false}};
  // Only the snapshot counts: a layer turned on since stays hidden for the readers.
  G_Drawing_Helper.Set_Layer_Flag(off, Layer_State::Off, false);
  for (const Case& c : cases) {
    auto* text = new GcDbText();
    (void)text->setTextString(L"x");
    // Visibility is set before the append, while the new text is still held directly through its
    // pointer.
    if (!c.visible) (void)text->setVisibility(GcDb::kInvisible);
    const GcDbObjectId id = G_Drawing_Helper.Append_Entity(text, kKeep_Colour, true, c.layer);
    GcDbEntity* entity = nullptr;
    ASSERT_EQ(gcdbOpenObject(entity, id, GcDb::kForRead), Gcad::eOk);
    EXPECT_EQ(Is_Entity_Plottable(entity), c.plottable) << "case " << &c - cases;
    entity->close();
  }
  EXPECT_FALSE(Is_Entity_Plottable(nullptr));
  (void)gcDocManagerPtr()->unlockDocument(gcDocManagerPtr()->curDocument());
}

}  // namespace
