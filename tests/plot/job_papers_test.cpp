/*
 * Tests how a job's list of papers is built from its frames and passed on to the files of the plot
 * device. A rebuild lists the standard papers, adds each other frame size once and names each
 * frame's paper; a paper asked for later is added only if it is not listed yet. Both kinds of job
 * go through the same five-frame expectation. The layout's device setter is replaced by a
 * recorder, and G_Device_Files is emptied in mid-test, so a path found there afterwards proves
 * that the files were written again.
 */
#include "plot/job_papers.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/folders.h"
#include "core/plot_setting.h"
#include "dialogs/paper_at_scale.h"
#include "dialogs/plot_job.h"
#include "dialogs/plot_job2.h"
#include "frames/tk_definitions.h"
#include "gcad/plot/pmp_file.h"
#include "plot/device_files.h"
#include "plot/device_sessions.h"
#include "plot/time_tag.h"
#include "support/host_session.h"
#include "tests/frames/frame_record_makers.h"
#include "win/vfs.h"

namespace {

using frames_test::Frame;
using frames_test::Library_Frame;

class Job_Papers_Test : public ::testing::Test {
 protected:
  test_support::Host_Session host;
  DWG_PLOT_SETTING setting;
  DWG_PLOT_SETTING* saved_setting = G_Dwg_Plot_Setting;
  Plot_Job job;
  // Static because the recorder in SetUp is a lambda turned into a plain function pointer, which
  // can capture nothing and so cannot reach a fixture's members. It outlives each test, hence the
  // clearing in SetUp.
  static inline std::vector<CString> devices_set;
  // The page setup's own setter, given back after each test.
  static inline void (*const kOwn_Setter)(const CString&) = G_Set_Layout_Device;

  void SetUp() override {
    G_Dwg_Plot_Setting = &setting;
    G_Printer_Config_Folders = L"C:\\plotters";
    G_Printer_Desc_Folders = L"C:\\plotters\\pmp";
    // A fixed tag makes the device file names predictable: the device's prefix, this tag, the
    // session mark and .pc3.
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
  // The five frames both jobs are given: the standard papers, then each other size once, and the paper of each.
  template <typename Frames>
  static void Expect_Standard_Then_Own_Papers(const std::vector<CString>& names, const Frames& frames) {
    // 21 standard papers at 0 to 20, then two sizes of the frames' own. A1 is standard already,
    // and the second 999 x 297 frame adds nothing.
    ASSERT_EQ(names.size(), 23u);
    EXPECT_EQ(names[0], L"KV_A4");
    EXPECT_EQ(names[20], L"KV_A0_Plus_1+1");
    EXPECT_EQ(names[21], L"KV_A3_Plus_999");
    EXPECT_EQ(names[22], L"KV_620x438");
    const wchar_t* frame_names[] = {L"KV_A1", L"KV_A3_Plus_999", L"KV_A3_Plus_999", L"KV_620x438", L"KV_B2"};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(frames[i]->Paper_Name, frame_names[i]) << i;
  }
};

TEST_F(Job_Papers_Test, ARebuildListsTheStandardPapersThenEachOtherSizeOnce) {
  job.Frames.push_back(Frame(0, 0, 84100, 59400));
  job.Frames.push_back(Frame(0, 0, 99900, 29700));
  job.Frames.push_back(Frame(100000, 0, 99900, 29700));
  // At 1:100 the height is 438.4, and the paper is named for 438.
  job.Frames.push_back(Frame(0, 0, 62000, 43840));
  job.Frames.push_back(Frame(0, 0, 50000, 30000, 0));  // no paper: keeps its former name
  job.Frames.back()->Paper_Name = L"KV_B2";
  setting.Output_Type = gcad_plot::Output_Type::Dwg;
  Assign_Papers(job, 100, true, false);

  Expect_Standard_Then_Own_Papers(Names(), job.Frames);
  // DWG output needs no device.
  EXPECT_TRUE(G_Device_Files.Config_Path.IsEmpty());
  EXPECT_TRUE(devices_set.empty());
}

TEST_F(Job_Papers_Test, PapersReachTheDeviceOfTheOutputType) {
  job.Frames.push_back(Frame(0, 0, 99900, 29700));
  setting.Output_Type = gcad_plot::Output_Type::Pdf;
  Assign_Papers(job, 100, true, true);
  EXPECT_EQ(G_Device_Files.Config_Path, CString(L"C:\\plotters\\Kx_PDF17122959") + Session_Mark() + L".pc3");
  ASSERT_EQ(devices_set.size(), 1u);
  EXPECT_EQ(devices_set[0], CString(L"Kx_PDF17122959") + Session_Mark() + L".pc3");

  // A paper asked for later rewrites the files only when it is new.
  G_Device_Files = Device_Files();
  bool is_new = false;
  const MyPaper* paper = Add_Paper_For_Frame(job, 1, job.Frames[0].get(), true, is_new);
  ASSERT_NE(paper, nullptr);
  EXPECT_FALSE(is_new);
  EXPECT_TRUE(G_Device_Files.Config_Path.IsEmpty());
  // 297 x 1000 differs from the listed 999 by a single millimetre and is still a paper of its own.
  paper = Add_Paper_Size(job, 297, 1000, is_new);
  EXPECT_TRUE(is_new);
  EXPECT_EQ(paper->Get_Name(), L"KV_A3_Plus_1000");
  EXPECT_FALSE(G_Device_Files.Config_Path.IsEmpty());
  // Without a frame there is no paper, and is_new is set back to false after the true left by the
  // call before.
  EXPECT_EQ(Add_Paper_For_Frame(job, 1, nullptr, true, is_new), nullptr);
  EXPECT_FALSE(is_new);
}

class Job2_Papers_Test : public Job_Papers_Test {
 protected:
  Plot_Job2 job2;
  TK_Customization odd;

  std::vector<CString> Names2() const {
    std::vector<CString> names;
    for (const auto& p : job2.Papers) names.push_back(p->Get_Name());
    return names;
  }
  void Fill() {
    odd.Paper = MyPaper(620, 438, false);
    job2.Frames.push_back(Library_Frame(84100, 59400, 100));
    job2.Frames.push_back(Library_Frame(99900, 29700, 100));
    // The upright twin of the frame above; both share the paper KV_A3_Plus_999.
    job2.Frames.push_back(Library_Frame(29700, 99900, 100));
    job2.Frames.push_back(Library_Frame(62000, 43800, 0, &odd));
    job2.Frames.push_back(Library_Frame(84100, 59400, 0));  // no paper: keeps its former name
    job2.Frames.back()->Paper_Name = L"KV_B2";
  }
};

TEST_F(Job2_Papers_Test, ARebuildListsTheStandardPapersThenEachFramePaperOnceAndTheDeviceListsThem) {
  Fill();
  setting.Output_Type = gcad_plot::Output_Type::Pdf;
  Assign_Papers(job2, true);

  const std::vector<CString> names = Names2();
  Expect_Standard_Then_Own_Papers(names, job2.Frames);
  // This frame was made with scale 0. Its scale comes from its definition's paper: 62000 / 620 =
  // 100.
  EXPECT_DOUBLE_EQ(job2.Frames[3]->Scale, 100);

  // The PDF device's paper description offers every paper of the list.
  EXPECT_EQ(G_Device_Files.Config_Path, CString(L"C:\\plotters\\Kx_PDF17122959") + Session_Mark() + L".pc3");
  gcad_plot::Paper_Description pmp;
  ASSERT_TRUE(gcad_plot::Read_Pmp_File(win::To_Host_Path(G_Device_Files.Desc_Path.Str()), pmp).ok());
  // Read back from the written file, so a paper in the list that the device does not offer would
  // fail here.
  for (const CString& name : names) EXPECT_NE(pmp.Find(name.Str()), nullptr) << name.GetString();
  ASSERT_EQ(devices_set.size(), 1u);
  EXPECT_EQ(devices_set[0], CString(L"Kx_PDF17122959") + Session_Mark() + L".pc3");

  // Without rebuilding, only the devices are refreshed, for the output type now chosen.
  job2.Frames[0]->Paper_Name = L"KV_A0";
  setting.Output_Type = gcad_plot::Output_Type::Png;
  Assign_Papers(job2, false);
  EXPECT_EQ(job2.Frames[0]->Paper_Name, L"KV_A0");
  EXPECT_EQ(Names2().size(), 23u);
  ASSERT_EQ(devices_set.size(), 2u);
  EXPECT_EQ(devices_set[1], CString(L"Kx_PNG17122959") + Session_Mark() + L".pc3");
}

TEST_F(Job2_Papers_Test, DwgOutputRenamesThePapersButWritesNoDevice) {
  Fill();
  setting.Output_Type = gcad_plot::Output_Type::Dwg;
  Assign_Papers(job2, true);
  EXPECT_EQ(Names2().size(), 23u);
  EXPECT_EQ(job2.Frames[1]->Paper_Name, L"KV_A3_Plus_999");
  EXPECT_TRUE(G_Device_Files.Config_Path.IsEmpty());
  EXPECT_TRUE(devices_set.empty());
}

TEST_F(Job2_Papers_Test, APaperAskedForLaterRewritesTheDeviceOnlyWhenNew) {
  Fill();
  setting.Output_Type = gcad_plot::Output_Type::Pdf;
  Assign_Papers(job2, true);
  G_Device_Files = Device_Files();
  // Starts as true, so the false expected below must come from the call.
  bool is_new = true;
  // Class 3 (A1) for an A1 frame: already listed.
  const MyPaper* paper = Add_Paper_For_Frame(job2, 3, job2.Frames[0].get(), true, is_new);
  ASSERT_NE(paper, nullptr);
  EXPECT_EQ(paper->Get_Name(), L"KV_A1");
  EXPECT_FALSE(is_new);
  EXPECT_TRUE(G_Device_Files.Config_Path.IsEmpty());
  paper = Add_Paper_Size(job2, 1000, 297, is_new, false);
  EXPECT_TRUE(is_new);
  EXPECT_TRUE(G_Device_Files.Config_Path.IsEmpty());  // not asked to write
  // The 1000 long paper is in the list by now, though no file was written for it, so a new length
  // is needed to cause a write.
  paper = Add_Paper_Size(job2, 297, 1100, is_new);
  EXPECT_TRUE(is_new);
  EXPECT_EQ(paper->Get_Name(), L"KV_A3_Plus_1100");
  EXPECT_FALSE(G_Device_Files.Config_Path.IsEmpty());
  EXPECT_EQ(Add_Paper_For_Frame(job2, 3, nullptr, true, is_new), nullptr);
  EXPECT_FALSE(is_new);
}

}  // namespace

// A typed scale gives the frame's sides at that scale in either job; a scale that leaves a side under a
// millimetre gives no paper, so no fitted scale divides by a side of 0.
TEST_F(Job2_Papers_Test, PaperAtAScaleForBothJobsRefusesSidesUnderAMillimetre) {
  // Hides the fixture's job of the same name.
  Plot_Job job;
  Plot_Drawing1 frame1;
  frame1.Width = 42000;
  frame1.Height = 29700;
  MyPaper* paper = Paper_At_Scale(job, frame1, 100);
  ASSERT_NE(paper, nullptr);
  // 42000 x 29700 at 1:100 is 420 x 297.
  EXPECT_EQ(paper->Get_Name(), L"KV_A3");
  Fill();
  const Plot_Drawing2& frame2 = *job2.Frames[0];
  paper = Paper_At_Scale(job2, frame2, 100);
  ASSERT_NE(paper, nullptr);
  EXPECT_EQ(paper->Get_Name(), L"KV_A1");
  // At 70000 the first frame is 0.6 mm wide. The second is still 1.2 mm wide but only 0.85 mm
  // high, so one short side is enough to refuse. Zero and negative scales give no paper either.
  for (double scale : {0.0, -5.0, 70000.0, 1e9})
    for (bool second : {false, true})
      EXPECT_EQ(second ? Paper_At_Scale(job2, frame2, scale) : Paper_At_Scale(job, frame1, scale), nullptr) << scale;
}
