#include "frames/frame_papers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/command_table.h"
#include "core/folders.h"
#include "core/plot_setting.h"
#include "dialogs/plot_job.h"
#include "foundations/text_tokens.h"
#include "frames/infor_store.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/ed/documents.h"
#include "plot/device_files.h"
#include "support/host_session.h"

namespace {

std::unique_ptr<Plot_Drawing1> Frame(double x, double y, double w, double h, double unit_factor = 1.0) {
  auto frame = std::make_unique<Plot_Drawing1>();
  frame->Min_Corner = GcGePoint2d(x, y);
  frame->Max_Corner = GcGePoint2d(x + w, y + h);
  frame->Unit_Factor = unit_factor;
  return frame;
}

TEST(Frame_Papers, AFramesPaperAtItsScale) {
  struct Case {
    double w, h, unit_factor, scale;
    bool search;
    int long_side, short_side;
    bool standard;
    const wchar_t* name;
  };
  const Case cases[] = {
      {84100, 59400, 1, 100, false, 841, 594, true, L"KV_A1"},
      {59400, 84100, 1, 100, false, 841, 594, true, L"KV_A1"},  // upright frames take the same paper
      {168200, 118800, 2, 100, false, 841, 594, true, L"KV_A1"},
      {62000, 43840, 1, 100, false, 620, 438, false, L"KV_620x438"},
      {62000, 43840, 1, 100, true, 594, 420, true, L"KV_A2"},  // the nearest difference among A4 to A0
      {60000, 42426, 1, 100, false, 594, 420, false, L"KV_A2"},  // snapped by the short side only
      {60000, 42426, 1, 100, true, 594, 420, true, L"KV_A2"},
      {89100, 63000, 1, 100, true, 594, 420, true, L"KV_A2"},  // a whole difference beats a closer one
      {89100, 63000, 1, 100, false, 891, 630, false, L"KV_891x630"},
      {10, 5, 1, 100, false, 1, 1, false, L"KV_1x1"},  // a tiny frame still gets a paper of 1 mm
      {99900, 29700, 1, 100, true, 999, 297, false, L"KV_A3_Plus_999"},  // no standard paper of its shape
  };
  for (const Case& c : cases) {
    const auto frame = Frame(5, 7, c.w, c.h, c.unit_factor);
    MyPaper paper;
    ASSERT_TRUE(frame->Choose_Paper(paper, c.scale, c.search)) << c.w << "x" << c.h;
    EXPECT_EQ(paper.Long_Side, c.long_side) << c.w << "x" << c.h << " search " << c.search;
    EXPECT_EQ(paper.Short_Side, c.short_side) << c.w << "x" << c.h << " search " << c.search;
    EXPECT_EQ(paper.Standard, c.standard) << c.w << "x" << c.h << " search " << c.search;
    EXPECT_EQ(paper.Get_Name(), c.name);
  }
}

TEST(Frame_Papers, NoPaperWithoutAPositiveScaleOrUnitFactor) {
  const struct {
    double scale, unit_factor;
  } cases[] = {{0, 1}, {-100, 1}, {100, 0}, {100, -2}};
  for (const auto& c : cases) {
    const auto frame = Frame(0, 0, 84100, 59400, c.unit_factor);
    MyPaper paper(123, 45, true);
    EXPECT_FALSE(frame->Choose_Paper(paper, c.scale, true));
    EXPECT_EQ(paper.Long_Side, 123);
    EXPECT_EQ(paper.Short_Side, 45);
    EXPECT_TRUE(paper.Standard);
  }
}

TEST(Frame_Papers, AVerySmallScaleLimitsTheSearchToSmallDifferences) {
  // An A0-shaped frame k times A0 in drawing units: A0 takes it at scale k, a difference of k - scale from the
  // scale asked. The search starts from int(1000 x scale) + 0.1, so at scale 0.01 a fractional difference is
  // taken only below 10.1; a whole one is taken however large it is.
  struct Case {
    double scale, k;
    bool standard;
    const wchar_t* name;
  };
  const Case cases[] = {
      {0.01, 10.1, true, L"KV_A0"},                // difference 10.09
      {0.01, 10.12, false, L"KV_1203268x851092"},  // 10.11: past the limit, the frame keeps its own size
      {0.02, 10.12, true, L"KV_A0"},               // 10.1: the limit is 20.1 at this scale
      {0.01, 20.0105, true, L"KV_A0"},             // 20.0005, whole within 0.001
  };
  for (const Case& c : cases) {
    const auto frame = Frame(0, 0, 1189 * c.k, 841 * c.k);
    MyPaper paper;
    ASSERT_TRUE(frame->Choose_Paper(paper, c.scale, true));
    EXPECT_EQ(std::wstring(paper.Get_Name().GetString()), c.name) << c.scale << " " << c.k;
    EXPECT_EQ(paper.Standard, c.standard) << c.scale << " " << c.k;
  }
}

class Job_Papers_Test : public ::testing::Test {
 protected:
  test_support::Host_Session host;
  DWG_PLOT_SETTING setting;
  DWG_PLOT_SETTING* saved_setting = G_Dwg_Plot_Setting;
  Plot_Job job;
  static inline std::vector<CString> devices_set;
  // The page setup's own setter, given back after each test.
  static inline void (*const kOwn_Setter)(const CString&) = G_Set_Layout_Device;

  void SetUp() override {
    G_Dwg_Plot_Setting = &setting;
    G_Printer_Config_Folders = L"C:\\plotters";
    G_Printer_Desc_Folders = L"C:\\plotters\\pmp";
    G_Time_Tag = L"17122959";
    devices_set.clear();
    G_Set_Layout_Device = [](const CString& name) { devices_set.push_back(name); };
  }
  void TearDown() override {
    G_Set_Layout_Device = kOwn_Setter;
    G_Dwg_Plot_Setting = saved_setting;
    G_Device_Files = Device_Files();
  }
  std::vector<CString> Names() const {
    std::vector<CString> names;
    for (const auto& p : job.Papers) names.push_back(p->Get_Name());
    return names;
  }
};

TEST_F(Job_Papers_Test, ARebuildListsTheStandardPapersThenEachOtherSizeOnce) {
  job.Frames.push_back(Frame(0, 0, 84100, 59400));
  job.Frames.push_back(Frame(0, 0, 99900, 29700));
  job.Frames.push_back(Frame(100000, 0, 99900, 29700));
  job.Frames.push_back(Frame(0, 0, 62000, 43840));
  job.Frames.push_back(Frame(0, 0, 50000, 30000, 0));  // no paper: keeps its former name
  job.Frames.back()->Paper_Name = L"KV_B2";
  setting.Output_Type = 6;
  Assign_Papers(job, 100, true, false);

  const std::vector<CString> names = Names();
  ASSERT_EQ(names.size(), 23u);
  EXPECT_EQ(names[0], L"KV_A4");
  EXPECT_EQ(names[20], L"KV_A0_Plus_1+1");
  EXPECT_EQ(names[21], L"KV_A3_Plus_999");
  EXPECT_EQ(names[22], L"KV_620x438");
  const wchar_t* frame_names[] = {L"KV_A1", L"KV_A3_Plus_999", L"KV_A3_Plus_999", L"KV_620x438", L"KV_B2"};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(job.Frames[i]->Paper_Name, frame_names[i]) << i;
  // DWG output needs no device.
  EXPECT_TRUE(G_Device_Files.Config_Path.IsEmpty());
  EXPECT_TRUE(devices_set.empty());
}

TEST_F(Job_Papers_Test, PapersReachTheDeviceOfTheOutputType) {
  job.Frames.push_back(Frame(0, 0, 99900, 29700));
  setting.Output_Type = 0;
  Assign_Papers(job, 100, true, true);
  EXPECT_EQ(G_Device_Files.Config_Path, CString(L"C:\\plotters\\Kx_PDF17122959.pc3"));
  ASSERT_EQ(devices_set.size(), 1u);
  EXPECT_EQ(devices_set[0], L"Kx_PDF17122959.pc3");

  // A paper asked for later rewrites the files only when it is new.
  G_Device_Files = Device_Files();
  bool is_new = false;
  const MyPaper* paper = Add_Paper_For_Frame(job, 1, job.Frames[0].get(), true, is_new);
  ASSERT_NE(paper, nullptr);
  EXPECT_FALSE(is_new);
  EXPECT_TRUE(G_Device_Files.Config_Path.IsEmpty());
  paper = Add_Paper_Size(job, 297, 1000, is_new);
  EXPECT_TRUE(is_new);
  EXPECT_EQ(paper->Get_Name(), L"KV_A3_Plus_1000");
  EXPECT_FALSE(G_Device_Files.Config_Path.IsEmpty());
  EXPECT_EQ(Add_Paper_For_Frame(job, 1, nullptr, true, is_new), nullptr);
  EXPECT_FALSE(is_new);
}

// The two records in a drawing of their own, current and locked.
class Infor_Records_Test : public ::testing::Test {
 protected:
  test_support::Host_Session host;
  GcApDocument* document = nullptr;
  Plot_Job job;
  void SetUp() override {
    document = gcDocManagerPtr()->Add_Document(L"Infor.dwg", std::make_shared<GcDbDatabase>(true));
    ASSERT_EQ(gcDocManagerPtr()->lockDocument(document), Gcad::eOk);
  }
  void TearDown() override {
    (void)gcDocManagerPtr()->unlockDocument(document);
    gcDocManagerPtr()->Close_Document(document);
  }
  Plot_Drawing1* Add_Selected(double x, double y, const wchar_t* paper, double scale, int copies) {
    job.Frames.push_back(Frame(x, y, 42000, 29700));
    Plot_Drawing1* frame = job.Frames.back().get();
    frame->Paper_Name = paper;
    frame->Scale = scale;
    frame->Copies = copies;
    job.Selected.push_back(frame);
    return frame;
  }
  static void Add_Entry(Infor_Store& store, double x, double y, double scale, int copies, const wchar_t* name) {
    store.Min_Corners.emplace_back(x, y);
    store.Max_Corners.emplace_back(x + 42000, y + 29700);
    store.Scales.push_back(scale);
    store.Copies.push_back(copies);
    store.Paper_Names.push_back(name);
  }
};

TEST_F(Infor_Records_Test, SelectedFramesFirstThenOlderEntriesOfOtherFrames) {
  Add_Selected(0, 0, L"KV_A3", 100, 2);
  Add_Selected(50000, 0, L"KV_A2 <odd>;name", 50, 3);
  Infor_Store store(job);
  EXPECT_FALSE(Read_Sc_Infor(store));
  EXPECT_FALSE(Read_Paper_Infor(store));
  Add_Entry(store, 900000, 0, 20, 4, L"KV_A4");
  Add_Entry(store, 50000, 0, 70, 5, L"KV_A0");  // the second selected frame's old entry
  Add_Entry(store, -900000, 0, 30, 6, L"KV_A1");
  Write_Sc_Infor(store);
  Write_Paper_Infor(store);

  Infor_Store scales(job);
  ASSERT_TRUE(Read_Sc_Infor(scales));
  ASSERT_EQ(scales.Paper_Names.size(), 4u);
  EXPECT_TRUE(scales.Copies.empty());
  const double expected_scales[] = {100, 50, 20, 30};
  const wchar_t* expected_names[] = {L"KV_A3", L"KV_A2 <odd>;name", L"KV_A4", L"KV_A1"};
  const double expected_x[] = {0, 50000, 900000, -900000};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(scales.Scales[i], expected_scales[i]) << i;
    EXPECT_EQ(scales.Paper_Names[i], expected_names[i]) << i;
    EXPECT_EQ(scales.Min_Corners[i].x, expected_x[i]) << i;
    EXPECT_EQ(scales.Max_Corners[i].y, 29700) << i;
  }
  EXPECT_EQ(scales.Find_Entry(*job.Frames[1]), 1);

  Infor_Store copies(job);
  ASSERT_TRUE(Read_Paper_Infor(copies));
  ASSERT_EQ(copies.Copies.size(), 4u);
  EXPECT_TRUE(copies.Scales.empty());
  const int expected_copies[] = {2, 3, 4, 6};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(copies.Copies[i], expected_copies[i]) << i;

  // A frame moved by any amount is a new key.
  const auto moved = Frame(0.001, 0, 42000, 29700);
  EXPECT_EQ(copies.Find_Entry(*moved), -1);
  copies.Remove_Entry(*moved);
  EXPECT_EQ(copies.Paper_Names.size(), 4u);
  copies.Remove_Entry(*job.Frames[0]);
  EXPECT_EQ(copies.Paper_Names.size(), 3u);
  EXPECT_EQ(copies.Copies.size(), 3u);
  EXPECT_EQ(copies.Find_Entry(*job.Frames[1]), 0);
}

TEST_F(Infor_Records_Test, EntriesWithoutANameOrAScaleAreSkippedWhenRead) {
  Add_Selected(0, 0, L"", 0, 2);
  Add_Selected(50000, 0, L"KV_A3", 0, 1);
  Add_Selected(100000, 0, L"", 100, 1);
  Infor_Store store(job);
  Write_Paper_Infor(store);
  Write_Sc_Infor(store);
  ASSERT_TRUE(Read_Paper_Infor(store));
  ASSERT_EQ(store.Paper_Names.size(), 1u);
  EXPECT_EQ(store.Paper_Names[0], L"KV_A3");
  ASSERT_TRUE(Read_Sc_Infor(store));
  ASSERT_EQ(store.Scales.size(), 1u);
  EXPECT_EQ(store.Scales[0], 100);
  EXPECT_EQ(store.Paper_Names[0], L"");
}

}  // namespace
