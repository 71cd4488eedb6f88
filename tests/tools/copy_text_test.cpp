// Copy text contents: what the target writers make of a text, and the preview beside the pointer.
#include "tools/copy_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/input_monitor_state.h"
#include "frames/frame_drawing.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/input_points.h"
#include "gcad/ed/views.h"
#include "plugin/input_monitor.h"
#include "support/host_session.h"
#include "support/script.h"
#include "tools/tool_commands.h"
#include "win/script_input.h"
#include "win/unicode.h"

namespace {

// The same source goes through three writers: the single-line text and the attribute tag are
// separated by a space, the multiline text by a paragraph break.
TEST(Copy_Text_Targets, ReplaceOrAppendWithOneSeparatorAtMost) {
  struct Case {
    const wchar_t* before;
    bool append;
    const wchar_t* text_after;   // a single-line text given "AB CD"
    const wchar_t* mtext_after;  // a multiline text given "AB\PCD"
  };
  // A separator is left out only where the target already ends in one of its own kind. "X " takes
  // no second space but still gets \P as a multiline text, while "X\n" needs no \P but still gets
  // a space as a single-line text.
  const Case cases[] = {
      {L"Q", false, L"AB CD", L"AB\\PCD"},
      {L"X ", true, L"X AB CD", L"X \\PAB\\PCD"},
      {L"", true, L"AB CD", L"AB\\PCD"},
      {L"X", true, L"X AB CD", L"X\\PAB\\PCD"},
      {L"X\\P", true, L"X\\P AB CD", L"X\\PAB\\PCD"},
      {L"X\n", true, L"X\n AB CD", L"X\nAB\\PCD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win::Wide_To_Utf8(c.before));
    GcDbText text(GcGePoint3d(), c.before);
    Set_Text_Target(&text, L"AB CD", c.append);
    EXPECT_EQ(std::wstring(text.textString()), c.text_after);
    GcDbMText mtext;
    (void)mtext.setContents(c.before);
    Set_Mtext_Target(&mtext, L"AB\\PCD", c.append);
    EXPECT_EQ(std::wstring(mtext.contents()), c.mtext_after);
    GcDbAttributeDefinition definition;
    (void)definition.setTag(c.before);
    Set_Attdef_Target(&definition, L"AB CD", c.append);
    EXPECT_EQ(std::wstring(definition.tag()), c.text_after);
  }
  // Outer spaces go, and both \P and a real line feed become one space.
  EXPECT_EQ(std::wstring(Flat_Text_Of(L"  AB\\PCD\nEF  ").GetString()), L"AB CD EF");
}

// The monitor is attached once a drawing exists and detached before that drawing ends.
class Copy_Text_Preview : public ::testing::Test {
 protected:
  test_support::Host_Session host;
  void SetUp() override {
    gcad_host::Set_Screen_Size(1600, 900);
    frames_test::New_Drawing();
    Attach_Point_Monitor();
  }
  void TearDown() override {
    Detach_Point_Monitor();
    frames_test::End_Drawing();
  }
  // The text drawn beside the pointer as the target was picked.
  std::wstring Preview_Of(const wchar_t* source) {
    auto* mtext = new GcDbMText();
    mtext->setLocation(GcGePoint3d(0, 100, 0));
    mtext->setTextHeight(2.5);
    (void)mtext->setContents(source);
    const GcDbObjectId source_id = frames_test::Append(frames_test::Model(), mtext);
    const GcDbObjectId target_id =
        frames_test::Append(frames_test::Model(), new GcDbText(GcGePoint3d(0, 0, 0), L"T", GcDbObjectId(), 2.5));
    // The first point lies just below the source's insertion point, the second on the target; the
    // empty line then ends the picking.
    test_support::Script(L"@point 1 99\n@point 0.5 1\n\n");
    Run_Copy_Text();
    EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
    EXPECT_FALSE(G_Badge_On);
    std::wstring shown;
    // What was drawn is read after the command has ended; the last text piece wins, and none
    // leaves the string empty.
    for (const auto& piece : gcDocManagerPtr()->curDocument()->inputPointManager()->Drawn())
      if (piece.kind == gcad_host::Monitor_Piece::Kind::Text) shown = piece.text;
    // Both texts are erased because the next call picks at the same two points and must hit its
    // own.
    for (const GcDbObjectId& id : {source_id, target_id}) {
      GcDbEntity* entity = nullptr;
      if (gcdbOpenObject(entity, id, GcDb::kForWrite) == Gcad::eOk) (void)entity->erase();
      if (entity != nullptr) entity->close();
    }
    return shown;
  }
};

TEST_F(Copy_Text_Preview, FiveCharactersShowFourAndDotsFourShowWhole) {
  EXPECT_EQ(Preview_Of(L"ABCDE"), L"ABCD...");
  EXPECT_EQ(Preview_Of(L"ABCD"), L"ABCD");
}

}  // namespace
