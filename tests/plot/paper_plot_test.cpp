/*
 * Runs batches of frames through Batch_Plot_Paper and checks what reaches the "-plot" command. Two
 * plain tests first check the sheet order and the plt names. The fixture then opens a host session
 * with a fresh drawing, points the global setting and job at its own members, and registers a
 * "-plot" that only records its answers. Those gather in g_plots, one string per sheet, while the
 * fake dialog logs its calls and can stop or close at a chosen step. Comparing the two records
 * shows both how many sheets were sent and how the run ended.
 */
#include "plot/paper_plot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/file_utils.h"
#include "core/folders.h"
#include "core/plot_setting.h"
#include "dialogs/plot_job.h"
#include "foundations/drawing_helper.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/command_stack.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/sysvars.h"
#include "gcad/host_services.h"
#include "gcad/plot/host/host_plot_files.h"
#include "gcad/plot/host/plot_command.h"
#include "plot/batch_dialog_link.h"
#include "plot/batch_plot.h"
#include "plot/plot_commands.h"
#include "support/fake_batch_dialog.h"
#include "support/host_session.h"
#include "win/script_input.h"
#include "win/transcript.h"

namespace {

TEST(Paper_Sheet_Order, CopiesCollationAndFiles) {
  struct Case {
    // The index is the frame; the expected order holds the same zero-based indices, one entry per
    // sheet.
    std::vector<int> copies;
    bool collate;
    bool to_file;
    std::vector<int> order;
  };
  // Uncollated copies stay together, so {2, 1, 3} gives 0 0, 1, 2 2 2. Collated ones go in rounds,
  // and a frame drops out once its copies are used up: 0 1 2, then 0 2, then 2.
  const Case cases[] = {
      {{2, 1, 3}, false, false, {0, 0, 1, 2, 2, 2}},
      {{2, 1, 3}, true, false, {0, 1, 2, 0, 2, 2}},
      {{2, 0, 1}, false, false, {0, 0, 2}},
      {{2, 0, 1}, true, false, {0, 2, 0}},
      // To files every frame once, whatever its copies and the collate switch; none left out but a frame of none.
      {{3, 3}, true, true, {0, 1}},
      {{3, 0, 2}, false, true, {0, 2}},
      {{0, -1}, true, false, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Paper_Sheet_Order(c.copies, c.collate, c.to_file), c.order) << c.collate << c.to_file;
}

// The last argument counts from zero and the name from one: index 2 of 3 sheets gives plan_3.plt.
TEST(Paper_Sheet_Order, PltNamesNumberTheSheetsOnlyWhenThereAreSeveral) {
  EXPECT_EQ(Plt_Sheet_Path(L"C:\\out", L"plan", 1, 0), CString(L"C:\\out\\plan.plt"));
  EXPECT_EQ(Plt_Sheet_Path(L"C:\\out", L"plan", 3, 2), CString(L"C:\\out\\plan_3.plt"));
}

using Fake_Dialog = test_support::Fake_Batch_Dialog;

// Global because the command is registered as a plain function, which cannot reach the fixture.
std::vector<std::wstring> g_plots;

// A "-plot" that keeps its answers, one line joined by "|" per sheet.
void Recording_Plot() {
  std::wstring answers;
  // A flag, not a test for an empty string: when the first answer is empty, its bar must still be
  // written or all later answers would shift by one place.
  bool first = true;
  while (auto answer = gcad_host::Read_Prompt_Answer(L"answer: ")) {
    answers += (first ? L"" : L"|") + *answer;
    first = false;
  }
  g_plots.push_back(answers);
}

// The host session is declared first, so it exists before the other members and outlives them.
class Paper_Plot_Test : public ::testing::Test {
 protected:
  test_support::Host_Session host;
  DWG_PLOT_SETTING setting;
  DWG_PLOT_SETTING* saved_setting = G_Dwg_Plot_Setting;
  Plot_Job job;
  Fake_Dialog dialog;

  void SetUp() override {
    GcApDocument* doc = gcDocManagerPtr()->curDocument();
    doc->Set_Database(std::make_shared<GcDbDatabase>(true));
    // The plt names take their "plan" from this file name.
    doc->Set_File_Name(L"C:\\proj\\plan.dwg");
    doc->Pending_Input().clear();
    (void)gcDocManagerPtr()->lockDocument(doc);
    ASSERT_TRUE(Make_Folder_Path(L"C:\\proj"));
    std::wstring failed;
    ASSERT_TRUE(gcad_plot::Install_Host_Plot_Files(gcad_host::Install_Folder(), failed));
    gcad_plot::Register_Plot_Commands();
    // A group of its own lets TearDown take the command away by removing the group.
    ASSERT_EQ(gcedRegCmds()->addCommand(L"GCAD_HOST_TEST", L"-plot", L"-plot", 0, Recording_Plot), Gcad::eOk);
    // The globals only borrow these members, so TearDown must reset both before the fixture is
    // destroyed.
    G_Dwg_Plot_Setting = &setting;
    G_Plot_Job = &job;
    setting.Printer_Device = L"Office Laser 400.pc3";
    setting.Collate = 0;
    g_plots.clear();
  }
  void TearDown() override {
    (void)gcedRegCmds()->removeGroup(L"GCAD_HOST_TEST");
    (void)gcDocManagerPtr()->unlockDocument(gcDocManagerPtr()->curDocument());
    G_Dwg_Plot_Setting = saved_setting;
    G_Plot_Job = nullptr;
  }
  // Frames owns the frame and Selected holds a plain pointer to it. The pointer is taken before
  // the move, which empties the local owner, and it stays good when the vectors grow because the
  // frame itself does not move.
  Plot_Drawing1& Add_Frame(GcDbObjectId space, double w, double h, int copies) {
    auto frame = std::make_unique<Plot_Drawing1>();
    frame->Space = space;
    frame->Min_Corner = GcGePoint2d(0, 0);
    frame->Max_Corner = GcGePoint2d(w, h);
    frame->Width = w;
    frame->Height = h;
    // A square frame counts as landscape.
    frame->Upright = h > w;
    frame->Copies = copies;
    frame->Paper_Name = L"ISO_A4_(210.00_x_297.00_MM)";
    job.Selected.push_back(frame.get());
    job.Frames.push_back(std::move(frame));
    return *job.Frames.back();
  }
  // The orientation is the sixth answer, after "y" and four empty ones. rfind with position 0
  // tests for a prefix, so one answer too many or too few gives "?" and fails the comparison.
  static std::wstring Orientation_Of(const std::wstring& answers) {
    if (answers.rfind(L"y|||||P|", 0) == 0) return L"P";
    if (answers.rfind(L"y|||||L|", 0) == 0) return L"L";
    return L"?";
  }
};

// A layout frame is sent with the layout answers even when the layout's floating viewport was active, a model
// frame with the model answers, and the layout is current again after the run; an upright frame answers "P", a
// landscape one "L".
TEST_F(Paper_Plot_Test, EachSheetAnswersItsSpaceAndItsOrientation) {
  GcDbDatabase* db = gcdbCurDwg();
  ASSERT_EQ(gcdbLayoutManager()->setCurrentLayout(L"Layout1"), Gcad::eOk);
  // Viewport 1 is the paper itself; higher numbers are the floating ones.
  ASSERT_EQ(db->setCvport(2), Gcad::eOk);
  // Picked by hand in the layout whose floating viewport is active: a frame found in a selection has no space.
  Add_Frame(GcDbObjectId(), 420, 297, 1);
  Add_Frame(db->modelSpaceId(), 29700, 42000, 1);
  // Confirms the setup: with the viewport active the drawing does not count as in paper space, yet
  // the first frame must still get the layout answers.
  ASSERT_FALSE(G_Drawing_Helper.In_Paper_Space());
  ASSERT_TRUE(Batch_Plot_Paper(job, dialog));
  ASSERT_EQ(g_plots.size(), 2u);
  EXPECT_NE(g_plots[0].find(L"|||N|N|N|N|N|Y"), std::wstring::npos) << g_plots[0];
  EXPECT_EQ(Orientation_Of(g_plots[0]), L"L");
  EXPECT_NE(g_plots[1].find(L"|||A|N|N|Y"), std::wstring::npos) << g_plots[1];
  EXPECT_EQ(Orientation_Of(g_plots[1]), L"P");
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"begin 2", "step", "step", "end", "close"}));
}

// Copies of 2, 1 and 3 would make six paper sheets; to files they make three, numbered 1 to 3.
TEST_F(Paper_Plot_Test, PltModeWritesOneNumberedFilePerFrameIntoTheFolder) {
  setting.Plot_To_File = 1;
  setting.Plt_Folder = L"C:\\proj\\plt";
  for (int copies : {2, 1, 3}) Add_Frame(gcdbCurDwg()->modelSpaceId(), 42000, 29700, copies);
  ASSERT_TRUE(Batch_Plot_Paper(job, dialog));
  ASSERT_EQ(g_plots.size(), 3u);
  for (int k = 0; k < 3; ++k)
    EXPECT_NE(g_plots[k].find(L"|A|Y|C:\\proj\\plt\\plan_" + std::to_wstring(k + 1) + L".plt|N|Y"), std::wstring::npos)
        << g_plots[k];
  // The test made only C:\proj, so the plt folder has to come from the run.
  EXPECT_EQ(Get_Path_Kind(L"C:\\proj\\plt"), 2);
}

TEST_F(Paper_Plot_Test, TheStopButtonAndYesEndTheRunAfterTheSheetsPlotted) {
  for (int copies : {1, 1, 1}) Add_Frame(gcdbCurDwg()->modelSpaceId(), 42000, 29700, copies);
  // Stop is pressed during the second step, but that sheet is still plotted before the question
  // ends the run, hence two plots of three.
  dialog.abort_at_step = 2;
  std::vector<win::Script_Line> lines;
  std::wstring error;
  ASSERT_TRUE(win::Parse_Script(L"@answer yes\n", lines, error)) << error;
  win::Script_Load(lines);
  EXPECT_FALSE(Batch_Plot_Paper(job, dialog));
  EXPECT_EQ(g_plots.size(), 2u);
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"begin 3", "step", "step", "end", "close"}));
  EXPECT_NE(win::Transcript_Text().find(L"是否中断打印 ？"), std::wstring::npos);
}

// The list is not kept across a pump: a dialog closed meanwhile ends the run before its frames are read again.
TEST_F(Paper_Plot_Test, ClosingTheDialogDuringAPumpEndsTheRunWithoutTouchingTheJob) {
  for (int copies : {1, 1, 1}) Add_Frame(gcdbCurDwg()->modelSpaceId(), 42000, 29700, copies);
  dialog.close_at_step = 2;
  EXPECT_FALSE(Batch_Plot_Paper(job, dialog));
  // The step comes before its sheet is plotted, so closing at step 2 leaves only the first sheet.
  EXPECT_EQ(g_plots.size(), 1u);
  // No "end" or "close" may follow, since the dialog is already gone.
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"begin 3", "step", "step"}));
}

TEST_F(Paper_Plot_Test, PlotTemp3WithoutAHandedOverDialogPlotsNothing) {
  // The job holds a frame, so an empty result comes from the dialog that was not handed over and
  // not from an empty job.
  Add_Frame(gcdbCurDwg()->modelSpaceId(), 42000, 29700, 1);
  Run_Plot_Temp3();
  EXPECT_TRUE(g_plots.empty());
  EXPECT_TRUE(gcDocManagerPtr()->curDocument()->Pending_Input().empty());
}

}  // namespace
