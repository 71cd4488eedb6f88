/*
 * Checks that references to blocks defined in the library are found as frames, that ranges picked
 * on a definition land in the right place on each reference, and that the texts in those ranges
 * are read and turned into names. A test usually defines a block in G_TK_Library, inserts
 * references, and then maps a range directly, builds a Plot_Drawing2 by hand or runs the whole
 * search on scripted input. Built by hand, a frame needs its Reference and Definition first, then
 * Set_Up, then Read_Fields. The library, the UCS context and the input script are global state, so
 * the fixture clears them between tests.
 */
#include "frames/library_frames.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "core/neighbour_services.h"
#include "dialogs/plot_job2.h"
#include "foundations/drawing_helper.h"
#include "foundations/ucs_context.h"
#include "frames/frame_markers.h"
#include "frames/frame_regions.h"
#include "frames/library_search.h"
#include "frames/tk_definitions.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/editor.h"
#include "gcad/ed/views.h"
#include "support/host_session.h"
#include "support/script.h"
#include "support/vendor_texts.h"
#include "tests/frames/frame_drawing.h"
#include "win/message_box.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace {

using frames_test::Model;

GcDbExtents Box(double x0, double y0, double x1, double y1) {
  return GcDbExtents(GcGePoint3d(x0, y0, 0), GcGePoint3d(x1, y1, 0));
}

// Compares x and y only; z is ignored because Box puts both corners at z 0. The label is printed
// on failure, so a table-driven test shows which case broke.
void Expect_Box(const GcDbExtents& actual, double x0, double y0, double x1, double y1, const std::string& what) {
  EXPECT_NEAR(actual.minPoint().x, x0, 1e-6) << what;
  EXPECT_NEAR(actual.minPoint().y, y0, 1e-6) << what;
  EXPECT_NEAR(actual.maxPoint().x, x1, 1e-6) << what;
  EXPECT_NEAR(actual.maxPoint().y, y1, 1e-6) << what;
}

// A frame block of 420 x 297 drawn from its base point.
GcDbObjectId Frame_Block(const wchar_t* name, double width = 420, double height = 297) {
  const GcDbObjectId block = frames_test::Block(name);
  frames_test::Rect(block, 0, 0, width, height);
  return block;
}

// Turns the reference about its insertion point, not its centre, so the centre of the frame moves
// as well. For a quarter turn at (5000, 0) the centre offset (210, 148.5) becomes (-148.5, 210),
// which puts the centre at (4851.5, 210).
GcDbObjectId Insert_Turned(GcDbObjectId owner, GcDbObjectId block, double x, double y, double scale, double angle) {
  const GcDbObjectId id = frames_test::Insert(owner, block, x, y, scale);
  GcDbBlockReference* reference = nullptr;
  if (gcdbOpenObject(reference, id, GcDb::kForWrite) == Gcad::eOk) {
    (void)reference->setRotation(angle);
    // The reference has to be closed again before the code under test can open it.
    reference->close();
  }
  return id;
}

// The definition picked on a 420 x 297 reference at the origin: relative to its centre (210, 148.5), the
// drawing number at (1300..1400, 10..30) of a reference at (1000, 0), the plotting stamp at
// (1100..1140, 200..240), the plot range 10 units inside the border left and right, 8.5 at the bottom and top.
std::unique_ptr<TK_Customization> Definition(const wchar_t* block_name, bool dynamic = false) {
  // Every box below is measured from the centre of the block, not from its base point. Range_A,
  // for example, starts at (90, -138.5), which on a reference at (1000, 0) is 1210 + 90 = 1300 and
  // 148.5 - 138.5 = 10. Ranges that are not set here count as never picked, and some tests depend
  // on that.
  auto d = std::make_unique<TK_Customization>();
  d->Block_Name = block_name;
  d->Block_Extents = Box(-210, -148.5, 210, 148.5);
  d->Plot_Range = Box(-200, -140, 200, 140);
  d->Range_A = Box(90, -138.5, 190, -118.5);
  d->Range_C = Box(-100, -138.5, 80, -108.5);
  d->Plotting_Stamp_Range = Box(-110, 51.5, -70, 91.5);
  d->Dynamic = dynamic ? 1 : 0;
  return d;
}

// Gives each test a fresh drawing, an empty library and a neutral UCS context. Define fills the
// library and Search runs the scripted search into job_, whose markers live in the drawing, so the
// job must not outlive that drawing.
class Library_Frames : public ::testing::Test {
 protected:
  void SetUp() override {
    // The marker class is registered before the drawing is made and deleted after the drawing has
    // ended, so markers exist only while their class is known.
    Register_Frame_Marker_Classes();
    frames_test::New_Drawing();
    G_TK_Library.Clear();
    G_Ucs_Context.Reset();
  }
  void TearDown() override {
    // Destroying the job erases its markers, so this comes first, while the drawing and the marker
    // class still exist.
    job_.reset();
    G_TK_Library.Clear();
    G_Ucs_Context.Reset();
    win::Script_Reset();
    frames_test::End_Drawing();
    Delete_Frame_Marker_Classes();
  }
  // Hands the definition to the library and returns a plain pointer to it. The library owns the
  // object, so the pointer is good only until the library is cleared; tests use it to set further
  // fields or to pass to the mapping.
  TK_Customization* Define(std::unique_ptr<TK_Customization> d) {
    TK_Customization* raw = d.get();
    G_TK_Library.Add(std::move(d));
    return raw;
  }
  // The search after Enter at the selection prompt and the picker's answer.
  bool Search(const std::wstring& picker) {
    // The first newline answers the selection prompt with nothing picked, which leads on to the
    // choice of spaces; the picker text then answers that choice.
    test_support::Script(L"\n" + picker + L"\n");
    // Assigning the new job destroys the previous one and erases its markers, so a second search
    // in the same test starts without markers from the first.
    job_ = std::make_unique<Plot_Job2>();
    // The snapshot is taken before the search because reading texts depends on which layers are
    // hidden at that moment.
    G_Drawing_Helper.Snapshot_Hidden_Layers();
    const bool found = Find_Frames(*job_);
    // Checked before the reset below, while the script still holds its failure text.
    EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
    win::Script_Reset();
    return found;
  }
  test_support::Host_Session host_;
  std::unique_ptr<Plot_Job2> job_;
};

// Maps one definition onto a plain, a doubled and a turned reference. For the plain one the centre
// is (1210, 148.5), so the drawing number spans 1300..1400 by 10..30; taking 5 off each end in x
// and 1 in y gives 1305..1395 by 11..29.
TEST_F(Library_Frames, RegionsFollowTheReferencesPlaceScaleAndTurn) {
  const TK_Customization* d = Define(Definition(L"TK"));
  const GcDbObjectId block = Frame_Block(L"TK");
  const GcDbObjectId same = frames_test::Insert(Model(), block, 1000, 0);
  const GcDbObjectId doubled = frames_test::Insert(Model(), block, 3000, 0, 2);
  const GcDbObjectId turned = Insert_Turned(Model(), block, 5000, 0, 1, std::numbers::pi / 2);
  struct Case {
    GcDbObjectId reference;
    int kind;
    std::array<double, 4> box;
    double angle;
    const char* what;
  };
  // For the doubled reference the number starts at 3420 + 2 * 90 = 3600 and is 200 wide, so
  // shrinking takes 10 per side and gives 3610..3790. For the turned one an offset (x, y) becomes
  // (-y, x): x runs over 4970..4990 and y over 300..400 before shrinking, so width and height
  // change places.
  const Case cases[] = {
      // Text ranges shrink by 5 % per side, the plot range does not.
      {same, 1, {1305, 11, 1395, 29}, 0, "same number"},
      {same, 0, {1010, 8.5, 1410, 288.5}, 0, "same plot range"},
      {same, 12, {1102, 202, 1138, 238}, 0, "same stamp"},
      {same, 7, {1010, 8.5, 1410, 288.5}, 0, "unknown kind is the plot range"},
      // Centre (3420, 297): distances and sizes doubled.
      {doubled, 1, {3610, 22, 3790, 58}, 0, "doubled number"},
      {doubled, 0, {3020, 17, 3820, 577}, 0, "doubled plot range"},
      // Centre (4851.5, 210): turned a quarter about it.
      {turned, 1, {4971, 305, 4989, 395}, std::numbers::pi / 2, "turned number"},
      {turned, 0, {4711.5, 10, 4991.5, 410}, std::numbers::pi / 2, "turned plot range"},
  };
  for (const Case& c : cases) {
    GcDbExtents region;
    // The angle starts at a value no case expects, so a mapping that did not write it would fail.
    double angle = -1;
    ASSERT_TRUE(Map_Frame_Region(d, c.reference, c.kind, region, angle)) << c.what;
    Expect_Box(region, c.box[0], c.box[1], c.box[2], c.box[3], c.what);
    EXPECT_NEAR(angle, c.angle, 1e-9) << c.what;
  }
  // A range never picked, and no definition, give nothing and leave the angle.
  GcDbExtents region;
  double angle = 7;
  // Kind 11 is a known kind whose range was not picked, so it fails, unlike the unknown kind 7
  // above, which falls back to the plot range.
  EXPECT_FALSE(Map_Frame_Region(d, same, 11, region, angle));
  EXPECT_FALSE(Map_Frame_Region(nullptr, same, 1, region, angle));
  EXPECT_EQ(angle, 7);
}

// The same reference is mapped three times under one turned UCS, because the kind decides the
// coordinate system of the result: the stamp stays in world coordinates, while the number and the
// plot range go through World_To_Ucs.
TEST_F(Library_Frames, WithATurnedUcsStampsComeInWorldCoordinatesAndTextsInTheUcs) {
  const TK_Customization* d = Define(Definition(L"TK"));
  const GcDbObjectId same = frames_test::Insert(Model(), Frame_Block(L"TK"), 1000, 0);
  // The UCS's x axis runs along the world's y axis.
  ASSERT_EQ(gcedSetCurrentUCS(GcGeMatrix3d::rotation(std::numbers::pi / 2, GcGeVector3d::kZAxis)), Gcad::eOk);
  G_Ucs_Context.Enter_View_Ucs(false);
  // Without an active context the regions would come out in world coordinates and the checks on
  // the UCS would prove nothing.
  ASSERT_TRUE(G_Ucs_Context.Active);

  GcDbExtents region;
  double angle = 0;
  ASSERT_TRUE(Map_Frame_Region(d, same, 12, region, angle));
  Expect_Box(region, 1102, 202, 1138, 238, "stamp in world");
  EXPECT_NEAR(angle, 0, 1e-9);

  ASSERT_TRUE(Map_Frame_Region(d, same, 1, region, angle));
  GcDbExtents expected = Box(1305, 11, 1395, 29);
  // The expected box goes through the same matrix and is then read back by its smallest and
  // largest corners, since the quarter turn swaps the axes: (1305..1395, 11..29) becomes (11..29,
  // -1395..-1305).
  expected.transformBy(G_Ucs_Context.World_To_Ucs);
  Expect_Box(region, expected.minPoint().x, expected.minPoint().y, expected.maxPoint().x, expected.maxPoint().y,
             "number in the UCS");
  // An unturned frame seen from a UCS turned by a quarter has the angle -pi/2. The remainder folds
  // whole turns away, so 3 pi/2 is accepted as the same direction.
  EXPECT_NEAR(std::fabs(std::remainder(angle + std::numbers::pi / 2, 2 * std::numbers::pi)), 0, 1e-9) << angle;

  ASSERT_TRUE(Map_Frame_Region(d, same, 0, region, angle));
  expected = Box(1010, 8.5, 1410, 288.5);
  expected.transformBy(G_Ucs_Context.World_To_Ucs);
  Expect_Box(region, expected.minPoint().x, expected.minPoint().y, expected.maxPoint().x, expected.maxPoint().y,
             "plot range in the UCS");
  (void)gcedSetCurrentUCS(GcGeMatrix3d());
}

// The dynamic block draws 420 x 297; its anonymous copy stretched 100 to the right draws 520 x 297.
TEST_F(Library_Frames, AStretchedDynamicFrameMovesItsTextsByHalfTheStretchAndGrowsItsPlotRange) {
  const TK_Customization* d = Define(Definition(L"DYN", true));
  const GcDbObjectId dynamic = Frame_Block(L"DYN");
  const GcDbObjectId plain = frames_test::Insert(Model(), dynamic, 1000, 0);
  // The reference points at the anonymous block, while the definition's extents still describe the
  // unstretched block. The stretch is the difference between the two, 520 - 420 = 100.
  const GcDbObjectId copy = frames_test::Anonymous_Copy(L"*U7", dynamic);
  frames_test::Rect(copy, 0, 0, 520, 297);
  const GcDbObjectId stretched = frames_test::Insert(Model(), copy, 1000, 0);

  GcDbExtents region;
  double angle = 0;
  ASSERT_TRUE(Map_Frame_Region(d, plain, 1, region, angle));
  Expect_Box(region, 1305, 11, 1395, 29, "unstretched number");
  // The centre moves 50 to the right with the stretch, the range 50 more.
  ASSERT_TRUE(Map_Frame_Region(d, stretched, 1, region, angle));
  // The centre goes from 1210 to 1260 and the range moves 50 further, so 1300..1400 becomes
  // 1400..1500. Its width stays 100, and shrinking gives 1405..1495.
  Expect_Box(region, 1405, 11, 1495, 29, "stretched number");
  ASSERT_TRUE(Map_Frame_Region(d, stretched, 0, region, angle));
  // The plot range grows by half the stretch on each side: its half width goes from 200 to 250,
  // and around the centre at 1260 that is 1010..1510. The height is not stretched, so y stays the
  // same.
  Expect_Box(region, 1010, 8.5, 1510, 288.5, "stretched plot range");
}

// A placement point is the middle of a stamp range mapped onto the frame, and kUnset_Placement
// where the definition has no such range. Index 0 belongs to the registration stamp and index 1 to
// the plotting stamp.
TEST_F(Library_Frames, PlacementPointsAndTheirFlags) {
  TK_Customization* with = Define(Definition(L"TK"));
  // On the reference at (1000, 0) this covers (1010..1050, 248.5..288.5), whose middle is (1030,
  // 268.5). Shrinking a range evenly leaves its middle where it was.
  with->Registration_Stamp_Range = Box(-200, 100, -160, 140);
  Define(Definition(L"NOREG"));
  const GcDbObjectId a = frames_test::Insert(Model(), Frame_Block(L"TK"), 1000, 0);
  const GcDbObjectId b = frames_test::Insert(Model(), Frame_Block(L"NOREG"), 2000, 0);

  Plot_Job2 job;
  for (const GcDbObjectId reference : {a, b}) {
    auto frame = std::make_unique<Plot_Drawing2>();
    frame->Reference = reference;
    frame->Definition = G_TK_Library.Find(reference == a ? L"TK" : L"NOREG");
    // Set_Up comes before Read_Fields, which fills the placement points checked below.
    ASSERT_TRUE(frame->Set_Up(GcDbObjectId(), GcDbObjectId()));
    ASSERT_TRUE(frame->Read_Fields());
    job.Frames.push_back(std::move(frame));
  }
  // This refers to the frame object itself, not to its slot in the vector, so it stays valid when
  // the first frame is erased further down.
  const Plot_Drawing2& without = *job.Frames[1];
  EXPECT_EQ(without.Placement_Points[0], kUnset_Placement);
  EXPECT_NEAR(without.Placement_Points[1].x, 2120, 1e-9);  // plotting stamp (2102..2138, 202..238)
  EXPECT_NEAR(without.Placement_Points[1].y, 220, 1e-9);
  EXPECT_EQ(without.Placement_Points[2], kUnset_Placement);
  EXPECT_NEAR(job.Frames[0]->Placement_Points[0].x, 1030, 1e-9);
  EXPECT_NEAR(job.Frames[0]->Placement_Points[0].y, 268.5, 1e-9);

  // All flags start as true, so the result also shows that the call clears those without a point.
  std::array<bool, 4> flags{true, true, true, true};
  Get_Placement_Flags(job, flags);
  // A flag is set as soon as one frame has the point: only the first frame has a registration
  // stamp, yet flag 0 is true. Once that frame is erased, flag 0 turns false.
  EXPECT_EQ(flags, (std::array<bool, 4>{true, true, false, false}));
  job.Frames.erase(job.Frames.begin());
  Get_Placement_Flags(job, flags);
  EXPECT_EQ(flags, (std::array<bool, 4>{false, true, false, false}));

  // The corners are the plot range's, not the block's extents; without a definition nothing is read.
  EXPECT_EQ(without.Min_Corner, GcGePoint2d(2010, 8.5));
  EXPECT_EQ(without.Max_Corner, GcGePoint2d(2410, 288.5));
  // The plot range is 400 wide and 280 high, so the frame lies on its long side.
  EXPECT_FALSE(without.Upright);
  Plot_Drawing2 bare;
  bare.Reference = a;
  ASSERT_TRUE(bare.Set_Up(GcDbObjectId(), GcDbObjectId()));
  // With no definition there is no plot range to map, so Set_Up falls back to the block's own
  // extents of 420 x 297.
  EXPECT_EQ(bare.Min_Corner, GcGePoint2d(1000, 0));
  EXPECT_EQ(bare.Max_Corner, GcGePoint2d(1420, 297));
  EXPECT_FALSE(bare.Read_Fields());
}

TEST_F(Library_Frames, AnEmptyLibraryAsksForFramesToBeDefinedFirst) {
  frames_test::Insert(Model(), Frame_Block(L"TK"), 0, 0);
  // The queued input and the last message box are cleared first, so the checks below can only see
  // what this search produced.
  gcDocManagerPtr()->curDocument()->Pending_Input().clear();
  win::Clear_Last_Message_Box();
  test_support::Script(L"@answer ok\n");
  Plot_Job2 job;
  // The job starts with a frame in its list to show that the search empties the list even when it
  // gives up early.
  job.Frames.push_back(std::make_unique<Plot_Drawing2>());
  EXPECT_FALSE(Find_Frames(job));
  EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
  EXPECT_TRUE(job.Frames.empty());
  EXPECT_EQ(win::Last_Message_Box().caption, L"Kovrin");
  EXPECT_EQ(win::Last_Message_Box().text, L"图框信息库为空 !\n\n请先在 < 图框信息库管理 > 中进行图框信息录入 !");
  // The queued input starts with two escape characters, which end a command still running, so that
  // the name after them is taken as a new command.
  EXPECT_EQ(gcDocManagerPtr()->curDocument()->Pending_Input(), L"\x1b\x1bKV_BatchPlot_3\n");
  gcDocManagerPtr()->curDocument()->Pending_Input().clear();
}

// Five references go in and two frames come out. One of the two at the origin is dropped as a
// twin, the small one because it lies inside another frame, and the last because its block is not
// in the library.
TEST_F(Library_Frames, TwinsKeepTheLaterReferenceAndFramesInsideOthersGo) {
  Define(Definition(L"TK"));
  auto small = Definition(L"SMALL");
  // Again measured from the centre, so the 100 x 80 block runs from (-50, -40) to (50, 40).
  // Inserted at (100, 100) it covers (100..200, 100..180), well within the large frame at the
  // origin.
  small->Block_Extents = Box(-50, -40, 50, 40);
  small->Plot_Range = Zero_Box();
  Define(std::move(small));
  const GcDbObjectId block = Frame_Block(L"TK");
  frames_test::Insert(Model(), block, 0, 0);
  const GcDbObjectId later = frames_test::Insert(Model(), block, 0, 0);
  frames_test::Insert(Model(), Frame_Block(L"SMALL", 100, 80), 100, 100);  // inside the frame at the origin
  const GcDbObjectId other = frames_test::Insert(Model(), block, 1000, 0);
  frames_test::Insert(Model(), Frame_Block(L"NOT_DEFINED"), 3000, 0);

  ASSERT_TRUE(Search(L"@key Enter"));
  ASSERT_EQ(job_->Frames.size(), 2u);
  EXPECT_EQ(job_->Frames[0]->Reference, later);
  EXPECT_EQ(job_->Frames[1]->Reference, other);
  for (std::size_t i = 0; i < job_->Frames.size(); ++i) {
    const Plot_Drawing2& f = *job_->Frames[i];
    // The numbers run from 1 without gaps, so they count the frames that are left and not those
    // first found.
    EXPECT_EQ(f.Number, static_cast<int>(i) + 1);
    EXPECT_EQ(f.Space, Model());
    Temp_PlotRec* marker = nullptr;
    ASSERT_EQ(gcdbOpenObject(marker, f.Marker, GcDb::kForRead), Gcad::eOk);
    EXPECT_EQ(marker->Min_Corner, f.Min_Corner);
    marker->close();
  }
  // The dropped frames' markers went with them: only the two frames' markers are left on the layer.
  GcDbObjectIdArray all;
  G_Drawing_Helper.Collect_Block_Entities(all, Model(), false);
  int markers = 0;
  for (const GcDbObjectId id : all) {
    Temp_PlotRec* marker = nullptr;
    // Opening as Temp_PlotRec fails for entities of another class, such as the block references,
    // so only markers are counted.
    if (gcdbOpenObject(marker, id, GcDb::kForRead) != Gcad::eOk) continue;
    ++markers;
    marker->close();
  }
  EXPECT_EQ(markers, 2);
}

// The reference names the anonymous block *U3, which the library does not know, so the search has
// to go back to the dynamic block DYN to find the definition. The corners include the stretch:
// around the centre at x 260 the half width is 250, which gives 10..510.
TEST_F(Library_Frames, ADynamicReferenceIsFoundByItsDynamicBlocksName) {
  Define(Definition(L"DYN", true));
  const GcDbObjectId dynamic = Frame_Block(L"DYN");
  const GcDbObjectId copy = frames_test::Anonymous_Copy(L"*U3", dynamic);
  frames_test::Rect(copy, 0, 0, 520, 297);
  const GcDbObjectId stretched = frames_test::Insert(Model(), copy, 0, 0);
  ASSERT_TRUE(Search(L"@key Enter"));
  ASSERT_EQ(job_->Frames.size(), 1u);
  EXPECT_EQ(job_->Frames[0]->Reference, stretched);
  EXPECT_EQ(job_->Frames[0]->Min_Corner, GcGePoint2d(10, 8.5));
  EXPECT_EQ(job_->Frames[0]->Max_Corner, GcGePoint2d(510, 288.5));
}

// Picker rows are 21 pixels from y 22; a click at y 32 + 21 k takes item k.
TEST_F(Library_Frames, TheSpacesChosenInModelSpace) {
  Define(Definition(L"TK"));
  const GcDbObjectId block = Frame_Block(L"TK");
  const GcDbObjectId in_model = frames_test::Insert(Model(), block, 0, 0);
  const GcDbObjectId layout = frames_test::Layout(L"A", 1);
  const GcDbObjectId in_layout = frames_test::Insert(layout, block, 0, 0);
  // Model space is made current so that plain Enter in the picker means model space.
  ASSERT_EQ(gcdbLayoutManager()->setCurrentLayout(L"Model"), Gcad::eOk);
  struct Case {
    const wchar_t* picker;
    std::vector<GcDbObjectId> found;
  };
  const Case cases[] = {
      {L"@key Enter", {in_model}}, {L"@lclick 50 53", {in_layout}}, {L"@lclick 50 74", {in_model, in_layout}}};
  for (const Case& c : cases) {
    ASSERT_TRUE(Search(c.picker)) << win::Wide_To_Utf8(c.picker);
    std::vector<GcDbObjectId> found;
    for (const auto& f : job_->Frames) found.push_back(f->Reference);
    EXPECT_EQ(found, c.found) << win::Wide_To_Utf8(c.picker);
    // Searching the layout must not leave the user in paper space.
    EXPECT_FALSE(G_Drawing_Helper.In_Paper_Space()) << win::Wide_To_Utf8(c.picker);
  }
}

TEST_F(Library_Frames, NothingFoundIsSaidOnTheCommandLine) {
  Define(Definition(L"TK"));
  frames_test::Insert(Model(), Frame_Block(L"OTHER"), 0, 0);
  // Clearing the transcript ensures that the message found below comes from this search.
  win::Transcript_Clear();
  EXPECT_FALSE(Search(L"@key Enter"));
  EXPECT_NE(win::Transcript_Text().find(L"\n未选择到图框！！！"), std::wstring::npos);
  EXPECT_TRUE(job_->Frames.empty());
}

// Covers both ways in which markers go: an explicit call to Erase_Markers, and the destruction of
// the job. After each of them G_Marker_List_Link must be on, as other erasures depend on its
// value.
TEST_F(Library_Frames, TheJobErasesItsMarkersWithTheListLinkOff) {
  Define(Definition(L"TK"));
  const GcDbObjectId block = Frame_Block(L"TK");
  frames_test::Insert(Model(), block, 0, 0);
  frames_test::Insert(Model(), block, 1000, 0);
  ASSERT_TRUE(Search(L"@key Enter"));
  ASSERT_EQ(job_->Frames.size(), 2u);
  // The id is copied first because Erase_Markers sets the frame's Marker to null.
  const GcDbObjectId first = job_->Frames[0]->Marker;
  job_->Erase_Markers();
  EXPECT_TRUE(job_->Frames[0]->Marker.isNull());
  EXPECT_TRUE(G_Marker_List_Link);
  GcDbObject* object = nullptr;
  EXPECT_NE(gcdbOpenObject(object, first, GcDb::kForRead), Gcad::eOk);

  // The first job is destroyed here with its marker ids already null, so erasing twice has to be
  // harmless.
  ASSERT_TRUE(Search(L"@key Enter"));
  const GcDbObjectId kept = job_->Frames[0]->Marker;
  ASSERT_EQ(gcdbOpenObject(object, kept, GcDb::kForRead), Gcad::eOk);
  // An object that is open for reading cannot be opened for writing, so it must be closed before
  // the job can erase it.
  object->close();
  job_.reset();  // destroying the job erases what is left
  EXPECT_NE(gcdbOpenObject(object, kept, GcDb::kForRead), Gcad::eOk);
  EXPECT_TRUE(G_Marker_List_Link);
}

}  // namespace

namespace {

// Appends a single-line text that starts at the given point and is 3 units high, and returns its
// id. The tests choose the points so that a text falls inside or outside a mapped range.
GcDbObjectId Add_Text(double x, double y, const wchar_t* text) {
  auto* entity = new GcDbText();
  entity->setPosition(GcGePoint3d(x, y, 0));
  entity->setHeight(3);
  (void)entity->setTextString(text);
  return G_Drawing_Helper.Append_Entity(entity, kKeep_Colour, true);
}

// As Add_Text, but for text of several lines. By default the point is the top left corner, so the
// lines hang below it and the tests place it near the top of a range.
GcDbObjectId Add_Mtext(double x, double y, const wchar_t* contents) {
  auto* entity = new GcDbMText();
  entity->setLocation(GcGePoint3d(x, y, 0));
  entity->setTextHeight(3);
  (void)entity->setContents(contents);
  return G_Drawing_Helper.Append_Entity(entity, kKeep_Colour, true);
}

// Drawing number (1305..1395, 11..29) and title (1119..1281, 11.5..38.5) of the frame at (1000, 0); the frame at
// (3000, 0) has them 2000 further right.
TEST_F(Library_Frames, FieldsAreReadInTheRangesMappedOntoEachFrameAndNamedByTheRule) {
  TK_Customization* d = Define(Definition(L"TK"));
  // A stands for the drawing number in Texts[0] and C for the title in Texts[2], with the
  // underscore kept as it is.
  d->Naming_Rule = L"A_C";
  const GcDbObjectId block = Frame_Block(L"TK");
  const GcDbObjectId texts = frames_test::Insert(Model(), block, 1000, 0);
  const GcDbObjectId mtexts = frames_test::Insert(Model(), block, 3000, 0);
  const GcDbObjectId number_start = Add_Text(1310, 15, L"建施");
  Add_Text(1340, 15, L"03");
  // The lower title line is added before the upper one, so the expected order shows that lines are
  // sorted from top to bottom and not by creation.
  Add_Text(1130, 16, L"second");
  Add_Text(1130, 28, L"first");
  // The font code and the braces have to vanish, and \P is the line break. The number drops that
  // break and gives one word; the title below turns it into the line mark.
  Add_Mtext(3310, 25, L"{\\fSans|b0;建施}\\P03");
  Add_Mtext(3130, 30, L"{\\fSans|b0;建施}\\P03");

  Plot_Job2 job;
  for (const GcDbObjectId reference : {texts, mtexts}) {
    auto frame = std::make_unique<Plot_Drawing2>();
    frame->Reference = reference;
    frame->Definition = d;
    ASSERT_TRUE(frame->Set_Up(GcDbObjectId(), GcDbObjectId()));
    ASSERT_TRUE(frame->Read_Fields());
    job.Frames.push_back(std::move(frame));
  }
  const Plot_Drawing2& a = *job.Frames[0];
  EXPECT_EQ(a.Texts[0], L"建施03");
  EXPECT_EQ(a.Texts[2], L"first[++}second");
  EXPECT_EQ(a.Texts[1], L"");
  ASSERT_EQ(a.Text_Entities[0].size(), 2u);
  // The entities are listed in reading order, so the leftmost text comes first.
  EXPECT_EQ(a.Text_Entities[0][0], number_start);
  // The rule keeps the line mark of the title, so it shows up in the name as well.
  EXPECT_EQ(a.Rule_Name, L"建施03_first[++}second");
  const Plot_Drawing2& b = *job.Frames[1];
  EXPECT_EQ(b.Texts[0], L"建施03");
  EXPECT_EQ(b.Texts[2], L"建施[++}03");
}

// Drawing number (1305..1395, 11..29), title (1119..1281, 11.5..38.5): the frozen layer's text is not fenced, and
// other vendors' texts are read as texts.
TEST_F(Library_Frames, FreeTextsOnFrozenLayersAreNotReadAndOtherVendorsTextsAre) {
  // The vendor classes must be registered before one of their entities is created and put into the
  // drawing.
  test_support::Register_Vendor_Texts();
  TK_Customization* d = Define(Definition(L"TK"));
  const GcDbObjectId reference = frames_test::Insert(Model(), Frame_Block(L"TK"), 1000, 0);
  int existed = 0;
  const GcDbObjectId frozen = G_Drawing_Helper.Find_Or_Add_Layer(L"frozen", existed);
  G_Drawing_Helper.Set_Layer_Flag(frozen, Layer_State::Frozen, true);
  const GcDbObjectId hidden = Add_Text(1310, 15, L"hidden");
  GcDbEntity* entity = nullptr;
  ASSERT_EQ(gcdbOpenObject(entity, hidden, GcDb::kForWrite), Gcad::eOk);
  (void)entity->setLayer(L"frozen", true, true);
  entity->close();
  Add_Text(1350, 15, L"建施-7");
  auto* title = new test_support::Tch_Text();
  title->pieces = {test_support::Piece(L"总平面图", 1130, 20, 3)};
  const GcDbObjectId title_id = G_Drawing_Helper.Append_Entity(title, kKeep_Colour, true);
  ASSERT_FALSE(title_id.isNull());

  Plot_Drawing2 frame;
  frame.Reference = reference;
  frame.Definition = d;
  ASSERT_TRUE(frame.Set_Up(GcDbObjectId(), GcDbObjectId()));
  // Taken after the layer was frozen and before the fields are read; an earlier snapshot would not
  // know the layer as hidden.
  G_Drawing_Helper.Snapshot_Hidden_Layers();
  ASSERT_TRUE(frame.Read_Fields());
  EXPECT_EQ(frame.Texts[0], L"建施-7");
  EXPECT_EQ(frame.Texts[2], L"总平面图");
  EXPECT_EQ(frame.Text_Entities[2], (GcDbObjectIdArray{title_id}));
  test_support::Delete_Vendor_Texts();
}

// Picked frames carry no space; the text window takes only what lies inside it, an undefined block is no frame.
TEST_F(Library_Frames, PickedReferencesAreTheOnlyOnesSearched) {
  Define(Definition(L"TK"));
  const GcDbObjectId block = Frame_Block(L"TK");
  const GcDbObjectId inside = frames_test::Insert(Model(), block, 0, 0);
  frames_test::Insert(Model(), block, 1000, 0);
  frames_test::Insert(Model(), Frame_Block(L"OTHER"), 0, 400);
  test_support::Script(L"@window -10 -10 500 800\n\n");
  Plot_Job2 job;
  G_Drawing_Helper.Snapshot_Hidden_Layers();
  ASSERT_TRUE(Find_Frames(job));
  EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
  ASSERT_EQ(job.Frames.size(), 1u);
  EXPECT_EQ(job.Frames[0]->Reference, inside);
  EXPECT_TRUE(job.Frames[0]->Space.isNull());
  EXPECT_EQ(job.Frames[0]->Number, 1);
  EXPECT_FALSE(job.Frames[0]->Marker.isNull());
}

}  // namespace
