// The older batch to paper: its record in the drawing, its name lists, its areas and its plot run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/bplot_cfg.h"
#include "core/drawing_records.h"
#include "core/file_utils.h"
#include "core/folders.h"
#include "core/neighbour_services.h"
#include "frames/frame_drawing.h"
#include "frames/frame_markers.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/command_stack.h"
#include "gcad/host_services.h"
#include "gcad/plot/host/host_plot_files.h"
#include "gcad/plot/host/plot_command.h"
#include "plot/old_batch_plot.h"
#include "plot/old_batch_record.h"
#include "support/host_session.h"
#include "support/script.h"
#include "win/script_input.h"
#include "win/transcript.h"

namespace {

using frames_test::Model;

// Ids told apart by their stubs' addresses; nothing opens them.
GcDbObjectId Fake_Id(int i) {
  // Static, so the addresses hold for the whole process and two calls with the same i give equal
  // ids. i indexes four bytes and has to lie in 0 to 3; the tests use 1 to 3.
  static char stubs[4];
  return GcDbObjectId(reinterpret_cast<GcDbStub*>(&stubs[i]));
}

TEST(Old_Batch_Names, CandidatesSortOrdinallyWithTheirIds) {
  std::vector<CString> names = {L"b", L"A", L"a"};
  std::vector<GcDbObjectId> ids = {Fake_Id(1), Fake_Id(2), Fake_Id(3)};
  // The sort has to carry each id along with its name: b came with id 1 and ends last, and so does
  // id 1. Ordinal order puts the capital A before a, and a before b.
  Sort_Candidates(names, ids);
  EXPECT_EQ(names, (std::vector<CString>{L"A", L"a", L"b"}));
  EXPECT_EQ(ids, (std::vector<GcDbObjectId>{Fake_Id(2), Fake_Id(3), Fake_Id(1)}));
}

TEST(Old_Batch_Names, ChosenNamesCompareWithoutCaseAndMoveFirstInTheirOrder) {
  KPLOT_SETTING2 r;
  r.Candidate_Blocks = {L"A", L"B", L"C", L"D"};
  // The ids run parallel to the names, so a list of names filled in by hand needs an id list of
  // the same length.
  r.Candidate_Block_Ids.resize(4);
  r.Add_Block(L"d");
  // Differs from the name chosen just before in case alone, so it adds nothing and the first
  // spelling, d, stays.
  r.Add_Block(L"D");
  r.Add_Block_At(1);
  r.Add_Block_At(9);  // outside the candidates: nothing
  EXPECT_EQ(r.Chosen_Blocks, (std::vector<CString>{L"d", L"B"}));
  // The chosen candidates move to the front in the candidates' order, not in the order of
  // choosing: d was chosen before B, yet B leads. A and C, not chosen, follow in their old order.
  r.Chosen_Blocks_First();
  EXPECT_EQ(r.Candidate_Blocks, (std::vector<CString>{L"B", L"D", L"A", L"C"}));
  r.Add_Block(L"A");
  // Removing ignores case as adding does: the D given here takes out the d that was stored.
  r.Remove_Block(L"D");
  EXPECT_EQ(r.Chosen_Blocks, (std::vector<CString>{L"B", L"A"}));
  // The result is a zero-based place in the chosen list. Among the candidates A now stands at 2,
  // so 1 can't be a place there.
  EXPECT_EQ(r.Find_Block(L"a"), 1);
}

TEST(Old_Batch_Run_Parts, PltNamesOrientationsAndAnswerLists) {
  // The sheet number is padded with zeros to three digits, so 9 gives 009 and 10 gives 010, while
  // 123 fills the width by itself.
  EXPECT_EQ(Old_Plt_Path(L"C:\\out\\A", 1), CString(L"C:\\out\\A-001.plt"));
  EXPECT_EQ(Old_Plt_Path(L"C:\\out\\A", 9), CString(L"C:\\out\\A-009.plt"));
  EXPECT_EQ(Old_Plt_Path(L"C:\\out\\A", 10), CString(L"C:\\out\\A-010.plt"));
  EXPECT_EQ(Old_Plt_Path(L"C:\\out\\A", 123), CString(L"C:\\out\\A-123.plt"));
  struct Case {
    bool rotate;
    double w, h;
    const wchar_t* answer;
  };
  // With rotation on, a frame at least as wide as it is high gives L and a higher one P, so the
  // 300 by 300 square counts as L. With rotation off the answer is empty whatever the shape.
  for (const Case& c :
       {Case{true, 420, 297, L"L"}, Case{true, 297, 420, L"P"}, Case{true, 300, 300, L"L"}, Case{false, 297, 420, L""}})
    EXPECT_EQ(Old_Orientation(c.rotate, GcGePoint3d(10, 10, 0), GcGePoint3d(10 + c.w, 10 + c.h, 0)), CString(c.answer))
        << c.w << "x" << c.h;
  // Puts a bar after each answer, the last included, so that empty answers can be counted.
  // Recording_Plot below puts its bars between the answers, which is why its texts have no bar at
  // the end.
  auto joined = [](const std::vector<CString>& answers) {
    std::wstring text;
    for (const CString& a : answers) text += std::wstring(a.GetString()) + L"|";
    return text;
  };
  // The first flag lengthens the run of empty answers after W. The second turns the closing N into
  // Y followed by the path. An empty orientation still takes its place in the list, so the answers
  // after it don't shift.
  EXPECT_EQ(joined(Old_Area_Answers(false, false, L"L", L"")), L"y|||||L||W|||||||||N||Y|");
  EXPECT_EQ(joined(Old_Area_Answers(true, false, L"", L"")), L"y|||||||W|||||||||||N||Y|");
  EXPECT_EQ(joined(Old_Area_Answers(false, true, L"P", L"C:\\a.plt")), L"y|||||P||W|||||||||Y|C:\\a.plt||Y|");
  EXPECT_EQ(joined(Old_Area_Answers(true, true, L"P", L"C:\\a.plt")), L"y|||||P||W|||||||||||Y|C:\\a.plt||Y|");
}

// One entry per run of the command, in plotting order. It is global because a command function
// takes no arguments; SetUp empties it for each test.
std::vector<std::wstring> g_plots;

// A "-plot" that keeps its answers, one line joined by "|" per area.
void Recording_Plot() {
  std::wstring answers;
  bool first = true;
  // Reads until the prompt has no answer left, so the number of answers is not assumed. An empty
  // answer still counts and shows as nothing between two bars.
  while (auto answer = gcad_host::Read_Prompt_Answer(L"answer: ")) {
    // The flag decides on the bar, not whether the text is empty: an empty first answer must still
    // be followed by one.
    answers += (first ? L"" : L"|") + *answer;
    first = false;
  }
  g_plots.push_back(answers);
}

class Old_Batch : public ::testing::Test {
 protected:
  // A member, so it is built before SetUp and destroyed after TearDown, and both can use the host.
  test_support::Host_Session host;

  void SetUp() override {
    frames_test::New_Drawing();
    // The plt files take their names from this drawing: A.dwg gives A-001.plt.
    gcDocManagerPtr()->curDocument()->Set_File_Name(L"C:\\proj\\A.dwg");
    std::wstring failed;
    ASSERT_TRUE(gcad_plot::Install_Host_Plot_Files(gcad_host::Install_Folder(), failed));
    gcad_plot::Register_Plot_Commands();
    // Added after the host's plot commands, so that "-plot" finds the recorder first and nothing
    // is really plotted.
    ASSERT_EQ(gcedRegCmds()->addCommand(L"GCAD_HOST_TEST", L"-plot", L"-plot", 0, Recording_Plot), Gcad::eOk);
    // The run puts markers into the model, and Markers recognises them by their class, so the
    // class has to be registered before either.
    Register_Frame_Marker_Classes();
    g_plots.clear();
  }
  void TearDown() override {
    (void)gcedRegCmds()->removeGroup(L"GCAD_HOST_TEST");
    Delete_Frame_Marker_Classes();
    frames_test::End_Drawing();
  }
  // Appends to three parallel lists, where one index is one area. The corners go in as given,
  // unsorted; the centre is their midpoint, so 0,0 and 100,50 give 50,25.
  static void Add_Area(KPLOT_SETTING2& r, double x1, double y1, double x2, double y2) {
    r.First_Corners.emplace_back(x1, y1, 0);
    r.Second_Corners.emplace_back(x2, y2, 0);
    r.Centres.emplace_back((x1 + x2) / 2, (y1 + y2) / 2, 0);
  }
  // The numbers of the model's frame markers; with erased, of those made and erased since.
  static std::vector<int> Markers(bool erased = false) {
    GcDbBlockTableRecord* model = nullptr;
    if (gcdbOpenObject(model, Model(), GcDb::kForRead) != Gcad::eOk) return {};
    const GcDbObjectIdArray ids = model->Entities(erased);
    // The ids are already copied out, so the model can be closed before its entities are opened.
    model->close();
    std::vector<int> numbers;
    for (const GcDbObjectId& id : ids) {
      GcDbEntity* e = nullptr;
      // The last argument lets erased objects be opened too. Without it the erased markers would
      // fail here and be skipped, and Markers(true) would find none.
      if (gcdbOpenObject(e, id, GcDb::kForRead, true) != Gcad::eOk) continue;
      // The comparison with erased is needed as well as the class: asked for erased markers, the
      // function must leave out those still live.
      if (const auto* marker = Temp_PlotRec::cast(e); marker != nullptr && e->isErased() == erased)
        numbers.push_back(marker->Number);
      e->close();
    }
    return numbers;
  }
  // Gives the number of values in the stored record, or 0 when there is none. The chain read
  // belongs to this function, which releases it.
  static int Chain_Length() {
    resbuf* chain = Read_Named_Xrecord(L"KPLOT_SETTING2");
    int n = 0;
    for (const resbuf* p = chain; p != nullptr; p = p->rbnext) ++n;
    if (chain != nullptr) gcutRelRb(chain);
    return n;
  }
  // Two blocks, Frame and Title, one reference each.
  static void Two_Blocks() {
    frames_test::Insert(Model(), frames_test::Block(L"Frame"), 0, 0);
    frames_test::Insert(Model(), frames_test::Block(L"Title"), 0, 0);
  }
};

// 7 fields, the block count and its 2 names, the layer count.
TEST_F(Old_Batch, ARecordOfTwoChosenBlocksHoldsElevenValuesAndReadsBack) {
  Two_Blocks();
  KPLOT_SETTING2 r;
  r.Scan_Blocks();
  r.Scan_Layers();
  ASSERT_EQ(r.Candidate_Blocks, (std::vector<CString>{L"Frame", L"Title"}));
  // Chosen against the candidates' order, so that reading back shows the order of choosing was
  // stored.
  r.Add_Block(L"Title");
  r.Add_Block(L"Frame");
  r.Copies = 3;
  r.Plot_Order = 7;
  r.Margin = 2.5;
  r.Plt_Folder = L"C:\\plt out";
  // The mode is no member of the record but an argument here, and Read hands it back through its
  // reference.
  ASSERT_TRUE(r.Write(4));
  EXPECT_EQ(Chain_Length(), 11);
  // By now the plot order stands in the shared settings as well as in the record.
  EXPECT_EQ(G_BPlot_Cfg.Plot_Setting.Order_Pattern, 7);

  KPLOT_SETTING2 back;
  // The scan has to come before Read, which keeps a stored name just where it matches a candidate.
  // Without candidates both names would be lost.
  back.Scan_Blocks();
  int mode = -1;
  back.Read(mode);
  EXPECT_EQ(mode, 4);
  EXPECT_EQ(back.Copies, 3);
  EXPECT_EQ(back.Plot_Order, 7);
  EXPECT_EQ(back.Margin, 2.5);
  EXPECT_EQ(back.Plt_Folder, CString(L"C:\\plt out"));
  EXPECT_EQ(back.Chosen_Blocks, (std::vector<CString>{L"Title", L"Frame"}));
}

// A name that differs from a candidate only in case stays as stored; a block gone from the drawing is dropped.
TEST_F(Old_Batch, StoredNamesAreKeptAsStoredWhenTheyAreCandidatesAndDroppedOtherwise) {
  Two_Blocks();
  KPLOT_SETTING2 r;
  // The candidates are written by hand, so that names the drawing lacks, or spells differently,
  // get into the record.
  r.Candidate_Blocks = {L"FRAME", L"Gone", L"title"};
  r.Candidate_Block_Ids.resize(3);
  r.Chosen_Blocks = {L"FRAME", L"Gone", L"title"};
  ASSERT_TRUE(r.Write(0));
  KPLOT_SETTING2 back;
  back.Scan_Blocks();
  // Starts at a value other than the stored 0, so a Read that left it alone would show.
  int mode = 1;
  back.Read(mode);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(back.Chosen_Blocks, (std::vector<CString>{L"FRAME", L"title"}));
}

// A chain cut after the block count that promises three names: what it holds is read, nothing past its end.
TEST_F(Old_Batch, AChainShorterThanItsCountsIsReadAsFarAsItGoes) {
  Two_Blocks();
  Xrecord_Slot slot;
  resbuf* tail = Replace_Named_Xrecord(slot, L"KPLOT_SETTING2");
  ASSERT_NE(tail, nullptr);
  // The values follow the record's order: 0 is read as Auto_Rotate, then 9 as the plot order and 2
  // as the mode. With the 5, the 1, the real and the folder that makes the seven fields, and the 3
  // after them is the block count.
  tail->resval.rlong = 0;
  for (int v : {9, 2, 5, 1}) Rb_Append_Int(tail, v);
  Rb_Append_Real(tail, 1.0);
  Rb_Append_String(tail, L"C:\\p");
  Rb_Append_Int(tail, 3);
  Rb_Append_String(tail, L"Title");
  // Ends the writing of the record and has to come before Read looks for it.
  Finish_Named_Xrecord(slot);

  KPLOT_SETTING2 r;
  r.Scan_Blocks();
  r.Scan_Layers();
  int mode = 0;
  r.Read(mode);
  EXPECT_EQ(r.Auto_Rotate, 0);
  EXPECT_EQ(r.Plot_Order, 9);
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(r.Chosen_Blocks, (std::vector<CString>{L"Title"}));
  // The chain ends before the layer count, so no layer is chosen.
  EXPECT_TRUE(r.Chosen_Layers.empty());
}

// An entry of the record's name that is an Xrecord, not a dictionary: the run plots, the write fails and the
// entry stays.
TEST_F(Old_Batch, AnEntryThatIsNoDictionaryLetsTheRunPlotButMakesTheWriteFailAndStaysAsItWas) {
  GcDbDictionary* nod = nullptr;
  ASSERT_EQ(gcdbCurDwg()->getNamedObjectsDictionary(nod, GcDb::kForWrite), Gcad::eOk);
  auto* stray = new GcDbXrecord;
  GcDbObjectId stray_id;
  // Once setAt succeeds the drawing owns the Xrecord, so it is closed below and not deleted.
  ASSERT_EQ(nod->setAt(L"KPLOT_SETTING2", stray, stray_id), Gcad::eOk);
  resbuf* chain = gcutNewRb(kRb_Int);
  chain->resval.rlong = 77;
  (void)stray->setFromRbChain(*chain);
  // The Xrecord took a copy of the values, so the chain is still the test's to release.
  gcutRelRb(chain);
  // Both objects are closed before Read and the run, which could not open them while they are held
  // for writing.
  stray->close();
  nod->close();

  KPLOT_SETTING2 r;
  int mode = 3;
  r.Read(mode);
  // With no readable record the caller's mode stays as it was.
  EXPECT_EQ(mode, 3);
  // The run itself plots; only the record stays unwritten.
  Add_Area(r, 0, 0, 420, 297);
  test_support::Script(L"@answer yes\n");
  EXPECT_TRUE(Run_Old_Batch_Plot(r));
  EXPECT_EQ(g_plots.size(), 1u);
  EXPECT_FALSE(r.Write(0));
  ASSERT_EQ(gcdbCurDwg()->getNamedObjectsDictionary(nod, GcDb::kForRead), Gcad::eOk);
  GcDbObjectId id;
  ASSERT_EQ(nod->getAt(L"KPLOT_SETTING2", id), Gcad::eOk);
  nod->close();
  // The same id shows that the entry was not replaced, and the single value 77 below that its
  // content was not touched.
  EXPECT_EQ(id, stray_id);
  GcDbXrecord* kept = nullptr;
  ASSERT_EQ(gcdbOpenObject(kept, id, GcDb::kForRead), Gcad::eOk);
  resbuf* values = nullptr;
  ASSERT_EQ(kept->rbChain(&values), Gcad::eOk);
  kept->close();
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(values->resval.rlong, 77);
  EXPECT_EQ(values->rbnext, nullptr);
  gcutRelRb(values);
}

// Five areas leave two. The first two cover the same rectangle once their corners are sorted, the
// third lies inside it, and the fourth runs from x 200 to x 200 and so has no width.
TEST_F(Old_Batch, NormalisingKeepsTheLaterOfEqualAreasAndDropsNestedAndEmptyOnes) {
  KPLOT_SETTING2 r;
  Add_Area(r, 100, 50, 0, 0);    // corners given the other way round
  Add_Area(r, 0, 0, 100, 50);    // the same area: this one stays
  Add_Area(r, 10, 10, 20, 20);   // inside
  Add_Area(r, 200, 0, 200, 50);  // no width
  Add_Area(r, 300, 0, 400, 100);
  r.Normalise_Areas();
  ASSERT_EQ(r.First_Corners.size(), 2u);
  EXPECT_EQ(r.First_Corners[0], GcGePoint3d(0, 0, 0));
  EXPECT_EQ(r.Second_Corners[0], GcGePoint3d(100, 50, 0));
  EXPECT_EQ(r.Centres[0], GcGePoint3d(50, 25, 0));
  EXPECT_EQ(r.First_Corners[1], GcGePoint3d(300, 0, 0));
  // The centres have to shrink together with the corners, or an index would no longer mean one
  // area.
  EXPECT_EQ(r.Centres.size(), 2u);
}

TEST_F(Old_Batch, OrderNineKeepsTheOrderFoundAndOrderOneTakesRowsFromTheTop) {
  for (const int order : {9, 1}) {
    KPLOT_SETTING2 r;
    r.Plot_Order = order;
    Add_Area(r, 0, 0, 10, 10);    // bottom left
    Add_Area(r, 20, 20, 30, 30);  // top right
    Add_Area(r, 0, 20, 10, 30);   // top left
    r.Order_Areas();
    std::vector<double> xs, ys;
    for (const auto& p : r.First_Corners) {
      xs.push_back(p.x);
      ys.push_back(p.y);
    }
    if (order == 9) {
      EXPECT_EQ(xs, (std::vector<double>{0, 20, 0}));
      EXPECT_EQ(ys, (std::vector<double>{0, 20, 20}));
    } else {
      EXPECT_EQ(xs, (std::vector<double>{0, 20, 0}));
      // The x values are 0, 20, 0 in both orders, so the y values alone tell them apart. Order 1
      // takes the row at y 20 from left to right, then the row at y 0.
      EXPECT_EQ(ys, (std::vector<double>{20, 20, 0}));
    }
  }
}

TEST_F(Old_Batch, YesPlotsEveryAreaPerCopyInOrderWithItsOrientationAndErasesTheMarkers) {
  KPLOT_SETTING2 r;
  r.Plot_Order = 9;
  r.Copies = 2;
  Add_Area(r, 0, 0, 420, 297);
  Add_Area(r, 1000, 0, 1297, 420);
  Add_Area(r, 2000, 0, 2300, 300);
  test_support::Script(L"@answer yes\n");
  ASSERT_TRUE(Run_Old_Batch_Plot(r));
  EXPECT_NE(win::Transcript_Text().find(L"[消息框 Kovrin批打印] 共有 3 张图纸打印，打印 2 份，现在开始打印 ？"),
            std::wstring::npos);
  // Numbered 1 to 3 although two copies are plotted: there is one marker per area, not per sheet.
  EXPECT_EQ(Markers(true), (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(g_plots.size(), 6u);
  const wchar_t* orientations[] = {L"L", L"P", L"L"};
  // Three areas in two copies make six plots, and the whole set is repeated per copy: sheet 4 is
  // area 4 % 3 = 1, the upright one, and so gets P. Plotting each area twice in a row would give
  // another sequence.
  for (std::size_t k = 0; k < 6; ++k)
    EXPECT_EQ(g_plots[k], std::wstring(L"y|||||") + orientations[k % 3] + L"||W|||||||||N||Y") << k;
  EXPECT_TRUE(Markers().empty());
}

TEST_F(Old_Batch, NoPlotsNothingAndErasesTheMarkersAndNoAreaIsAnAlert) {
  KPLOT_SETTING2 r;
  Add_Area(r, 0, 0, 420, 297);
  test_support::Script(L"@answer no\n");
  // The refusal comes after the question, so the markers have to be taken away on this path too.
  EXPECT_FALSE(Run_Old_Batch_Plot(r));
  EXPECT_TRUE(g_plots.empty());
  EXPECT_TRUE(Markers().empty());

  KPLOT_SETTING2 none;
  test_support::Script(L"@answer ok\n");
  EXPECT_FALSE(Run_Old_Batch_Plot(none));
  EXPECT_NE(win::Transcript_Text().find(L"[消息框 GstarCAD] 未找到打印区域 !"), std::wstring::npos);
  EXPECT_TRUE(g_plots.empty());
}

TEST_F(Old_Batch, PltFilesAreNamedAfterTheDrawingWithThreeDigitsAndACancelledChooserPlotsNothing) {
  KPLOT_SETTING2 r;
  r.Plot_Order = 9;
  r.Plot_To_Plt = 1;
  // Twelve areas reach a number of two digits, and steps of 1000 keep frames 420 wide from
  // touching or nesting.
  for (int i = 0; i < 12; ++i) Add_Area(r, i * 1000.0, 0, i * 1000.0 + 420, 297);
  ASSERT_TRUE(Make_Folder_Path(L"C:\\out"));
  test_support::Script(L"@answer no\n");
  EXPECT_FALSE(Run_Old_Batch_Plot(r));
  // Copies is left at its default here, and the question has no clause on copies.
  EXPECT_NE(win::Transcript_Text().find(L"共有 12 张图纸打印，现在开始打印 ？"), std::wstring::npos);

  // The folder chooser comes after the yes; the run above, answered with no, needed no folder line
  // in its script.
  test_support::Script(L"@answer yes\n@folder cancel\n");
  EXPECT_FALSE(Run_Old_Batch_Plot(r));
  EXPECT_TRUE(g_plots.empty());

  test_support::Script(L"@answer yes\n@folder C:\\out\n");
  ASSERT_TRUE(Run_Old_Batch_Plot(r));
  ASSERT_EQ(g_plots.size(), 12u);
  EXPECT_NE(g_plots[0].find(L"|Y|C:\\out\\A-001.plt||Y"), std::wstring::npos) << g_plots[0];
  EXPECT_NE(g_plots[8].find(L"|Y|C:\\out\\A-009.plt||Y"), std::wstring::npos) << g_plots[8];
  EXPECT_NE(g_plots[11].find(L"|Y|C:\\out\\A-012.plt||Y"), std::wstring::npos) << g_plots[11];
  // The folder chosen stays in the record.
  EXPECT_EQ(r.Plt_Folder, CString(L"C:\\out"));
}

}  // namespace
