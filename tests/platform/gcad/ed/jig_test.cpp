#include "gcad/ed/jig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gcad/db/gcdb_entities.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/prompts.h"
#include "support/host_session.h"
#include "support/script.h"
#include "win/keys.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace {

using test_support::Script;

// A line from a fixed start to the pointer; it answers no-change when the pointer did not move, as the
// plug-in's jigs do.
class Line_Jig : public GcEdJig {
 public:
  Line_Jig() : line_(std::make_unique<GcDbPolyline>()) {
    (void)line_->addVertexAt(0, GcGePoint2d(0, 0));
    (void)line_->addVertexAt(1, GcGePoint2d(0, 0));
  }
  DragStatus sampler() override {
    GcGePoint3d p;
    const DragStatus status = acquirePoint(p, GcGePoint3d(0, 0, 0));
    ++samples;
    if (p == end) return kNoChange;
    end = p;
    return status;
  }
  bool update() override {
    ++updates;
    (void)line_->setPointAt(1, GcGePoint2d(end.x, end.y));
    return true;
  }
  GcDbEntity* entity() const override { return line_.get(); }
  GcGePoint3d end;
  int samples = 0, updates = 0;

 private:
  std::unique_ptr<GcDbPolyline> line_;
};

TEST(Jig, ScriptActionsDriveTheDrag) {
  test_support::Host_Session host;
  struct Case {
    const wchar_t* script;
    GcEdJig::DragStatus status;
    int samples;  // samples taken
    double x, y;  // where the jig's end is afterwards
  };
  const Case cases[] = {
      {L"@point 5 6\n", GcEdJig::kNormal, 1, 5, 6},
      {L"@move 1 2\n@move 3 4\n@point 5 6\n", GcEdJig::kNormal, 3, 5, 6},
      {L"7,8\n", GcEdJig::kNormal, 1, 7, 8},         // a typed point clicks too
      {L"@point 0 0\n", GcEdJig::kNormal, 1, 0, 0},  // no change, the click still ends it
      {L"@move 1 2\n@key Esc\n", GcEdJig::kCancel, 1, 1, 2},
      {L"@move 1 2\n\n", GcEdJig::kNull, 1, 1, 2},                       // Enter
      {L"@key F8\n@move 3 3\n@point 3 3\n", GcEdJig::kNormal, 2, 3, 3},  // a key lets the drag go on
  };
  for (const auto& c : cases) {
    Script(c.script);
    Line_Jig jig;
    jig.setDispPrompt(L"\n第二点：");
    EXPECT_EQ(jig.drag(), c.status) << win::Wide_To_Utf8(c.script);
    EXPECT_EQ(jig.samples, c.samples) << win::Wide_To_Utf8(c.script);
    EXPECT_EQ(jig.end, GcGePoint3d(c.x, c.y, 0)) << win::Wide_To_Utf8(c.script);
    EXPECT_TRUE(win::Script_At_End()) << win::Wide_To_Utf8(c.script);
    EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
  }
}

TEST(Jig, EachSampleIsRecordedWithWhatTheJigDrew) {
  test_support::Host_Session host;
  gcad_host::Clear_Jig_Samples();
  Script(L"@move 10 0\n@move 10 0\n@point 10 20\n");
  Line_Jig jig;
  jig.setDispPrompt(L"\n拖到此处：");
  const int before = gcad_host::Jig_Drag_Count() + 1;
  ASSERT_EQ(jig.drag(), GcEdJig::kNormal);
  const auto& samples = gcad_host::Jig_Samples();
  ASSERT_EQ(samples.size(), 3u);
  const int statuses[] = {GcEdJig::kNormal, GcEdJig::kNoChange, GcEdJig::kNormal};
  const GcGePoint3d ends[] = {{10, 0, 0}, {10, 0, 0}, {10, 20, 0}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(samples[i].drag, before);
    EXPECT_EQ(samples[i].status, statuses[i]);
    ASSERT_EQ(samples[i].drawn.size(), 1u);
    ASSERT_EQ(samples[i].drawn[0].points.size(), 2u);
    EXPECT_EQ(samples[i].drawn[0].points[1], ends[i]);
  }
  EXPECT_EQ(jig.updates, 2);  // no update for a sample that changed nothing
  // The prompt shows once, not at every move.
  const std::wstring& text = win::Transcript_Text();
  EXPECT_NE(text.find(L"拖到此处："), std::wstring::npos);
  EXPECT_EQ(text.find(L"拖到此处："), text.rfind(L"拖到此处："));
}

std::vector<int> g_keys;
void Watch(const MSG* msg) { g_keys.push_back(static_cast<int>(msg->wParam)); }

TEST(Jig, KeysReachTheWatchersWhileTheDragGoesOn) {
  test_support::Host_Session host;
  ASSERT_TRUE(gcedRegisterWatchWinMsg(Watch));
  g_keys.clear();
  Script(L"@key Tab\n@point 1 1\n");
  Line_Jig jig;
  EXPECT_EQ(jig.drag(), GcEdJig::kNormal);
  EXPECT_EQ(g_keys, (std::vector<int>{VK_TAB}));
  EXPECT_TRUE(gcedRemoveWatchWinMsg(Watch));
}

TEST(Jig, ADialogActionWhileADialogIsHiddenNamesTheDialog) {
  test_support::Host_Session host;
  // The frame list hides for the definition dialog, which hides for its pick; once that is shown again, the
  // failure names the list.
  win::Script_Push_Hidden_Dialog(L"dialog \"图框信息库\" (template 715)");
  win::Script_Push_Hidden_Dialog(L"dialog \"录入新图框\" (template 717)");
  win::Script_Pop_Hidden_Dialog();
  Script(L"@click 882\n");
  Line_Jig jig;
  EXPECT_EQ(jig.drag(), GcEdJig::kCancel);
  EXPECT_NE(win::Script_Failure().find(L"\"图框信息库\" (template 715) is hidden"), std::wstring::npos)
      << win::Wide_To_Utf8(win::Script_Failure());
  EXPECT_EQ(win::Script_Failure().find(L"录入新图框"), std::wstring::npos);
  win::Script_Pop_Hidden_Dialog();
}

}  // namespace
