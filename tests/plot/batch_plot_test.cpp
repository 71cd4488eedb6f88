#include "plot/batch_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <set>
#include <string>
#include <vector>

#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "core/folders.h"
#include "core/plot_setting.h"
#include "dialogs/plot_job.h"
#include "dialogs/plot_job2.h"
#include "foundations/drawing_helper.h"
#include "frames/tk_definitions.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/command_stack.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/sysvars.h"
#include "gcad/host_services.h"
#include "gcad/plot/host/host_plot_files.h"
#include "gcad/plot/host/plot_command.h"
#include "gcad/plot/host/plot_settings_validator.h"
#include "plot/batch_dialog_link.h"
#include "plot/batch_sheets.h"
#include "plot/device_files.h"
#include "plot/dwg_extract.h"
#include "plot/file_sheet.h"
#include "plot/page_setup.h"
#include "plot/pdf_merge.h"
#include "plot/plot_commands.h"
#include "plot/replot.h"
#include "plot/time_tag.h"
#include "support/fake_batch_dialog.h"
#include "support/host_session.h"
#include "support/pdf_check.h"
#include "support/script.h"
#include "support/settled_files.h"
#include "support/temp_folder.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/vfs.h"

namespace {

using Fake_Dialog = test_support::Fake_Batch_Dialog;
using test_support::Script;
using test_support::Set_Locked;

// What a recording "-plot" received, one line of answers joined by "|" per sheet. It writes the file named,
// except for the paths it refuses the first time it sees them.
std::vector<std::wstring> g_plots;
std::set<std::wstring> g_refuse_once;

void Recording_Plot() {
  std::wstring answers;
  std::wstring file;
  bool first = true;
  while (auto answer = gcad_host::Read_Prompt_Answer(L"answer: ")) {
    answers += (first ? L"" : L"|") + *answer;
    first = false;
    if (answer->size() > 3 && (*answer)[1] == L':' && answer->find(L'.') != std::wstring::npos) file = *answer;
  }
  g_plots.push_back(answers);
  if (file.empty() || g_refuse_once.erase(file) > 0) return;
  test_support::Write_File(win::To_Host_Path(file), "sheet");
}

// The space part of the answers: model sheets answer the shade-plot question, layout sheets three questions.
std::wstring Space_Of(const std::wstring& answers) {
  if (answers.find(L"|||A|") != std::wstring::npos) return L"model";
  if (answers.find(L"|||N|N|N|") != std::wstring::npos) return L"layout";
  return L"?";
}

class Batch_Plot_Test : public ::testing::Test {
 protected:
  test_support::Host_Session host;
  DWG_PLOT_SETTING setting;
  DWG_PLOT_SETTING* saved_setting = G_Dwg_Plot_Setting;
  BPlot_Cfg saved_cfg = G_BPlot_Cfg;
  double saved_version = G_Host_Version;
  int saved_year = G_Host_Year;
  Plot_Job job;
  Plot_Job2 job2;
  Fake_Dialog dialog;
  CString saved_separator = G_TK_Library.Title_Separator;

  void SetUp() override {
    GcApDocument* doc = gcDocManagerPtr()->curDocument();
    doc->Set_Database(std::make_shared<GcDbDatabase>(true));
    doc->Set_File_Name(L"C:\\proj\\plan.dwg");
    doc->Pending_Input().clear();
    // The plot loop runs inside a command, which may change the drawing; a test holds the lock itself.
    (void)gcDocManagerPtr()->lockDocument(doc);
    ASSERT_TRUE(Make_Folder_Path(L"C:\\proj"));
    std::wstring failed;
    ASSERT_TRUE(gcad_plot::Install_Host_Plot_Files(gcad_host::Install_Folder(), failed));
    gcad_plot::Register_Plot_Commands();
    ASSERT_EQ(gcedSetEnv(L"AutomaticPlotLog", L"0"), RTNORM);
    G_Printer_Config_Folders = gcad_plot::Plotter_Folders().front().c_str();
    G_Printer_Desc_Folders = gcad_plot::Paper_Folders().front().c_str();
    ASSERT_TRUE(Make_Folder_Path(G_Printer_Config_Folders));
    ASSERT_TRUE(Make_Folder_Path(G_Printer_Desc_Folders));
    G_Time_Tag = L"17122959";
    G_Host_Version = 25;
    G_Host_Year = 2025;
    G_Dwg_Plot_Setting = &setting;
    G_Plot_Job = &job;
    G_Plot_Style_Index = -1;
    setting.Folder_Mode = 1;
    G_Failed_Sheets.clear();
    g_plots.clear();
    g_refuse_once.clear();
    job.Papers.push_back(std::make_unique<MyPaper>(420, 297, true));
    job.Papers.push_back(std::make_unique<MyPaper>(594, 420, true));
  }
  void TearDown() override {
    (void)gcedRegCmds()->removeGroup(L"GCAD_HOST_TEST");
    (void)gcDocManagerPtr()->unlockDocument(gcDocManagerPtr()->curDocument());
    G_Dwg_Plot_Setting = saved_setting;
    G_BPlot_Cfg = saved_cfg;
    G_Host_Version = saved_version;
    G_Host_Year = saved_year;
    G_Plot_Job = nullptr;
    G_Plot_Job2 = nullptr;
    G_Failed_Sheets.clear();
    G_Failed_Kind = Merge_Type::Frames;
    G_Device_Files = Device_Files();
    G_TK_Library.Title_Separator = saved_separator;
  }

  // A frame of the job at 1:100 with walls drawn inside it; a null space is the space current when plotted.
  Plot_Drawing1& Add_Frame(GcDbObjectId space, double x, double y, double w, double h, const wchar_t* name,
                           const wchar_t* paper) {
    if (!space.isNull()) {
      GcDbBlockTableRecord* record = nullptr;
      EXPECT_EQ(gcdbOpenObject(record, space, GcDb::kForWrite), Gcad::eOk);
      for (const auto& [x1, y1, x2, y2] : {std::array{x, y, x + w, y},
                                           {x + w, y, x + w, y + h},
                                           {x + w, y + h, x, y + h},
                                           {x, y + h, x, y},
                                           {x + w / 4, y + h / 3, x + w / 2, y + h / 3}}) {
        auto* line = new GcDbLine(GcGePoint3d(x1, y1, 0), GcGePoint3d(x2, y2, 0));
        GcDbObjectId id;
        EXPECT_EQ(record->appendGcDbEntity(id, line), Gcad::eOk);
        line->close();
      }
      record->close();
    }
    auto frame = std::make_unique<Plot_Drawing1>();
    frame->Space = space;
    frame->Min_Corner = GcGePoint2d(x, y);
    frame->Max_Corner = GcGePoint2d(x + w, y + h);
    frame->Width = w;
    frame->Height = h;
    frame->File_Name = name;
    frame->Paper_Name = paper;
    frame->Scale = 100;
    job.Selected.push_back(frame.get());
    job.Frames.push_back(std::move(frame));
    return *job.Frames.back();
  }
  // A frame-library frame at 1:100 in model space; its name joins two title lines with the line token.
  Plot_Drawing2& Add_Frame2(double x, const wchar_t* name) {
    auto frame = std::make_unique<Plot_Drawing2>();
    frame->Space = gcdbCurDwg()->modelSpaceId();
    frame->Min_Corner = GcGePoint2d(x, 0);
    frame->Max_Corner = GcGePoint2d(x + 42000, 29700);
    frame->Width = 42000;
    frame->Height = 29700;
    frame->File_Name = name;
    frame->Paper_Name = L"KV_A3";
    frame->Scale = 100;
    job2.Frames.push_back(std::move(frame));
    return *job2.Frames.back();
  }
  void Add_Sheets(int n) {
    for (int i = 0; i < n; ++i)
      Add_Frame(gcdbCurDwg()->modelSpaceId(), 50000.0 * i, 0, 42000, 29700,
                (std::wstring(L"A-0") + std::to_wstring(i + 1)).c_str(), L"KV_A3");
  }
  void Write_Devices(int type) {
    setting.Output_Type = static_cast<gcad_plot::Output_Type>(type);
    ASSERT_TRUE(Write_Device_Files(job.Papers));
  }
  // The recording "-plot" in place of the host's: registered last, so it is found first.
  static void Record_Plots() {
    ASSERT_EQ(gcedRegCmds()->addCommand(L"GCAD_HOST_TEST", L"-plot", L"-plot", 0, Recording_Plot), Gcad::eOk);
  }
  // Two sheets to PDF, last week's first sheet already in the output folder: its Linux path.
  std::string Two_Sheets_Over_An_Old_One() {
    Add_Sheets(2);
    Write_Devices(0);
    EXPECT_TRUE(Make_Folder_Path(L"C:\\proj\\PDF"));
    const std::string old_file = win::To_Host_Path(L"C:\\proj\\PDF\\A-01.pdf");
    test_support::Write_File(old_file, "last week's sheet");
    return old_file;
  }
  static bool Exists(const wchar_t* path) { return Get_Path_Kind(path) == 1; }
  static std::wstring Pending() { return gcDocManagerPtr()->curDocument()->Pending_Input(); }
};

TEST_F(Batch_Plot_Test, OutputFolderFollowsTheFolderMode) {
  struct Case {
    int mode;
    int type;
    const wchar_t* chosen;
    const wchar_t* base;
    const wchar_t* folder;
    const wchar_t* chosen_after;
  };
  ASSERT_TRUE(Make_Folder_Path(L"C:\\out"));
  const Case cases[] = {
      {0, 0, L"C:\\out", L"", L"C:\\proj", L"C:\\out"},
      {1, 0, L"", L"", L"C:\\proj\\PDF", L""},
      {1, 1, L"", L"", L"C:\\proj\\DWF", L""},
      {1, 2, L"", L"", L"C:\\proj\\JPG", L""},
      {1, 3, L"", L"", L"C:\\proj\\PNG", L""},
      {1, 4, L"", L"", L"C:\\proj\\PLT", L""},
      {1, 5, L"", L"", L"C:\\proj\\EPS", L""},
      {1, 6, L"", L"C:\\base", L"C:\\base\\DWG", L""},
      {1, 9, L"", L"", L"C:\\proj", L""},
      {2, 0, L"C:\\out", L"", L"C:\\out", L"C:\\out"},
      // A chosen folder that is gone falls back to the drawing's, and the settings keep the fallback.
      {2, 0, L"C:\\gone", L"", L"C:\\proj", L"C:\\proj"},
      {2, 3, L" ", L"C:\\base", L"C:\\base", L"C:\\base"},
  };
  for (const Case& c : cases) {
    CString chosen = c.chosen;
    EXPECT_EQ(Output_Folder(c.mode, static_cast<gcad_plot::Output_Type>(c.type), chosen, c.base), CString(c.folder))
        << c.mode << " " << c.type;
    EXPECT_EQ(chosen, CString(c.chosen_after)) << c.mode << " " << c.type << " " << c.chosen;
  }
}

TEST_F(Batch_Plot_Test, EachSheetGoesToItsOwnFileNamedFromTheFrame) {
  Add_Frame(gcdbCurDwg()->modelSpaceId(), 0, 0, 42000, 29700, L"一层平面图", L"KV_A3");
  Add_Frame(gcdbCurDwg()->modelSpaceId(), 50000, 0, 59400, 42000, L"二层平面图", L"KV_A2");
  Write_Devices(0);
  CString folder;
  EXPECT_TRUE(Batch_Plot_Files(job, dialog, folder));
  EXPECT_EQ(folder, CString(L"C:\\proj\\PDF"));
  EXPECT_EQ(dialog.Calls(), "begin 2, step, step, end, close");
  EXPECT_TRUE(Pending().empty()) << "no re-plot queued";
  EXPECT_EQ(G_Drawing_Helper.Get_Int_Var(L"FILEDIA"), 1);
  struct Sheet {
    const wchar_t* path;
    double width, height;
  };
  for (const Sheet& s : {Sheet{L"C:\\proj\\PDF\\一层平面图.pdf", 1190.55, 841.89},
                         Sheet{L"C:\\proj\\PDF\\二层平面图.pdf", 1683.78, 1190.55}}) {
    ASSERT_TRUE(Exists(s.path)) << win::Transcript_Text();
    EXPECT_TRUE(test_support::Passes_Qpdf_Check(win::To_Host_Path(s.path)));
    QPDF pdf;
    pdf.processFile(win::To_Host_Path(s.path).c_str());
    ASSERT_EQ(pdf.getAllPages().size(), 1u);
    QPDFObjectHandle page = pdf.getAllPages()[0];
    QPDFObjectHandle box = page.getKey("/MediaBox");
    EXPECT_NEAR(box.getArrayItem(2).getNumericValue(), s.width, 0.01);
    EXPECT_NEAR(box.getArrayItem(3).getNumericValue(), s.height, 0.01);
  }
}

// The batch dialog of a run whose second step (before the second sheet) changes a file outside.
struct Changing_Dialog final : Batch_Dialog_Link {
  std::function<void()> before_second;
  int steps = 0;
  bool Owns_Job() override { return true; }
  void Begin_Progress(int, int) override {}
  void Step_Progress() override {
    if (++steps == 2) before_second();
  }
  void End_Progress() override {}
  bool Abort_Requested() override { return false; }
  void Clear_Abort() override {}
  void Close_After_Plot() override {}
};

std::function<void()> g_in_command;
void Run_In_Command() { g_in_command(); }

TEST_F(Batch_Plot_Test, APaperDescriptionRewrittenOutsideBetweenSheetsGivesTheNextSheetItsPaper) {
  Add_Sheets(2);
  Write_Devices(0);
  test_support::Let_Settle(host.prefix().path());
  // The batch's KV_A3 grows by 100 mm, rewritten in place with the same size by another program.
  const std::string pmp = win::To_Host_Path(G_Device_Files.Desc_Path.GetString());
  std::string text = test_support::Read_File(pmp);
  const std::size_t name = text.find("paperName=KV_A3\r\n");
  ASSERT_NE(name, std::string::npos) << text;
  const std::size_t width = text.find("paperWidth=", name);
  ASSERT_NE(width, std::string::npos);
  const std::size_t digit = width + 11;
  ASSERT_EQ(text[digit], '4');
  text[digit] = '5';
  Changing_Dialog changing;
  changing.before_second = [&] {
    std::ofstream(pmp, std::ios::binary | std::ios::trunc) << text;
    test_support::Stamp_A_Tick_Later(pmp);
  };
  CString folder;
  bool plotted = false;
  // Inside one command, as the batch runs: a device found there is kept until the stand-in changes a file, as it
  // does when it writes the first sheet.
  g_in_command = [&] { plotted = Batch_Plot_Files(job, changing, folder); };
  ASSERT_EQ(gcedRegCmds()->addCommand(L"KVT_BATCH_GROUP", L"KVT_BATCH", L"KVT_BATCH", 0, Run_In_Command), Gcad::eOk);
  EXPECT_EQ(gcedCommandS(RTSTR, L"KVT_BATCH", RTNONE), RTNORM);
  (void)gcedRegCmds()->removeGroup(L"KVT_BATCH_GROUP");
  ASSERT_TRUE(plotted);
  std::vector<double> seen;
  for (const wchar_t* path : {L"C:\\proj\\PDF\\A-01.pdf", L"C:\\proj\\PDF\\A-02.pdf"}) {
    ASSERT_TRUE(Exists(path)) << win::Transcript_Text();
    QPDF pdf;
    pdf.processFile(win::To_Host_Path(path).c_str());
    QPDFObjectHandle page = pdf.getAllPages()[0];
    seen.push_back(page.getKey("/MediaBox").getArrayItem(2).getNumericValue());
  }
  EXPECT_NEAR(seen[1] - seen[0], 100 / 25.4 * 72, 0.01);
}

TEST_F(Batch_Plot_Test, AFailedSheetIsParkedPlottedOnceMoreAndFinishesTheRun) {
  Add_Sheets(2);
  Write_Devices(3);
  // The first sheet's file cannot be written.
  win::Fail_Next(win::Fault::Write);
  CString folder;
  EXPECT_TRUE(Batch_Plot_Files(job, dialog, folder));
  EXPECT_FALSE(Exists(L"C:\\proj\\PNG\\A-01.png"));
  EXPECT_TRUE(Exists(L"C:\\proj\\PNG\\A-02.png"));
  EXPECT_EQ(G_Failed_Sheets, std::vector<int>{0});
  EXPECT_EQ(G_Failed_Folder, CString(L"C:\\proj\\PNG"));
  EXPECT_EQ(Pending(), std::wstring(L"\x1b\x1bPlot_BaseFun1_Standby\n"));
  // The run is not over: the re-plot ends the progress and closes the dialog.
  EXPECT_EQ(dialog.Calls(), "begin 2, step, step");

  dialog.calls.clear();
  win::Transcript_Clear();
  Replot_Failed_Sheets(job, dialog);
  EXPECT_TRUE(Exists(L"C:\\proj\\PNG\\A-01.png"));
  EXPECT_EQ(dialog.Calls(), "begin 1, step, end, close");
  EXPECT_TRUE(G_Failed_Sheets.empty());
  EXPECT_EQ(win::Transcript_Text().find(L"[消息框"), std::wstring::npos) << win::Transcript_Text();
  EXPECT_EQ(G_Drawing_Helper.Get_Int_Var(L"FILEDIA"), 1);
}

TEST_F(Batch_Plot_Test, ASheetThatFailsAgainIsReported) {
  Add_Sheets(2);
  Write_Devices(0);
  // Something of the sheet's name that is no file and cannot be removed: the sheet never gets written, and
  // is not taken for written either.
  ASSERT_TRUE(Make_Folder_Path(L"C:\\proj\\PDF\\A-02.pdf"));
  CString folder;
  EXPECT_TRUE(Batch_Plot_Files(job, dialog, folder));
  EXPECT_EQ(G_Failed_Sheets, std::vector<int>{1});
  win::Transcript_Clear();
  Script(L"@answer ok\n");
  Replot_Failed_Sheets(job, dialog);
  const std::wstring said = win::Transcript_Text();
  EXPECT_NE(said.find(L"[消息框 Kovrin打印] 1 张图纸未能打印"), std::wstring::npos) << said;
  EXPECT_NE(said.find(L"C:\\proj\\PDF\\A-02.pdf"), std::wstring::npos) << said;
  EXPECT_EQ(said.find(L"A-01"), std::wstring::npos) << said;
  EXPECT_TRUE(G_Failed_Sheets.empty());
  EXPECT_TRUE(win::Script_At_End());
}

// A sheet that fails twice is named with what first stood in its way: a layout that does not take the type's
// device plots nothing (another device would write another form, or print), a name held by a folder gets no file.
TEST_F(Batch_Plot_Test, TheReportNamesEachFailedSheetsFirstError) {
  struct Case {
    const char* what;
    bool device_gone;
    const wchar_t* error;
  };
  const Case cases[] = {
      {"device gone", true, nullptr},
      {"name held by a folder", false, L"打印没有写出此文件"},
  };
  Add_Sheets(1);
  for (const Case& c : cases) {
    std::filesystem::remove_all(win::To_Host_Path(L"C:\\proj\\PDF"));
    Write_Devices(0);
    CString error = c.error != nullptr ? CString(c.error) : CString();
    if (c.device_gone) {
      error.Format(L"无法选用打印设备\"%s\"", Make_Pc3_Name(gcad_plot::Output_Type::Pdf).GetString());
      ASSERT_TRUE(std::filesystem::remove(win::To_Host_Path(G_Device_Files.Config_Path.Str()))) << c.what;
    } else {
      ASSERT_TRUE(Make_Folder_Path(L"C:\\proj\\PDF\\A-01.pdf")) << c.what;
    }
    dialog = Fake_Dialog();
    CString folder;
    EXPECT_TRUE(Batch_Plot_Files(job, dialog, folder)) << c.what;
    EXPECT_EQ(G_Failed_Sheets, std::vector<int>{0}) << c.what;
    win::Transcript_Clear();
    Script(L"@answer ok\n");
    Replot_Failed_Sheets(job, dialog);
    const std::wstring said = win::Transcript_Text();
    EXPECT_NE(said.find(L"1 张图纸未能打印，以下文件没有写出：\n\nC:\\proj\\PDF\\A-01.pdf\n    " + error.Str()),
              std::wstring::npos)
        << c.what << "\n"
        << said;
    EXPECT_EQ(Get_Path_Kind(L"C:\\proj\\PDF\\A-01.pdf"), c.device_gone ? 0 : 2) << c.what;
    EXPECT_TRUE(win::Script_At_End()) << c.what;
  }
}

TEST_F(Batch_Plot_Test, AnOldFileThatCannotBeReplacedIsNeverTakenForTheNewSheet) {
  const std::string old_file = Two_Sheets_Over_An_Old_One();
  if (!Set_Locked(old_file, true)) GTEST_SKIP() << "this file system cannot lock a file";
  CString folder;
  const bool finished = Batch_Plot_Files(job, dialog, folder);
  EXPECT_TRUE(Set_Locked(old_file, false));
  EXPECT_TRUE(finished);
  EXPECT_EQ(G_Failed_Sheets, std::vector<int>{0});
  EXPECT_EQ(test_support::Read_File(old_file), "last week's sheet");
  EXPECT_TRUE(Exists(L"C:\\proj\\PDF\\A-02.pdf"));
}

TEST_F(Batch_Plot_Test, AnOldFileIsReplacedByTheNewSheetAndLeavesNothingAside) {
  const std::string old_file = Two_Sheets_Over_An_Old_One();
  CString folder;
  EXPECT_TRUE(Batch_Plot_Files(job, dialog, folder));
  EXPECT_TRUE(G_Failed_Sheets.empty());
  EXPECT_EQ(test_support::Read_File(old_file).rfind("%PDF-", 0), 0u);
  EXPECT_TRUE(Exists(L"C:\\proj\\PDF\\A-02.pdf"));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(win::To_Host_Path(L"C:\\proj\\PDF")))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A-01.pdf", "A-02.pdf"}));
}

// A file an earlier run left aside (it stopped between moving an old file aside and plotting) is deleted
// before the sheet plots, whether or not the sheet has an old file of its own.
TEST_F(Batch_Plot_Test, AFileAnEarlierRunLeftAsideIsDeletedBeforeTheSheet) {
  const std::string old_file = Two_Sheets_Over_An_Old_One();
  for (const wchar_t* left : {L"C:\\proj\\PDF\\A-01.kvold.pdf", L"C:\\proj\\PDF\\A-02.kvold.pdf"})
    test_support::Write_File(win::To_Host_Path(left), "the sheet before last week's");
  CString folder;
  EXPECT_TRUE(Batch_Plot_Files(job, dialog, folder));
  EXPECT_TRUE(G_Failed_Sheets.empty());
  EXPECT_EQ(test_support::Read_File(old_file).rfind("%PDF-", 0), 0u);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(win::To_Host_Path(L"C:\\proj\\PDF")))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A-01.pdf", "A-02.pdf"}));
}

TEST_F(Batch_Plot_Test, TheStopButtonAsksBeforeTheNextSheet) {
  struct Case {
    const wchar_t* answer;
    bool finished;
    const char* calls;
    int files;
  };
  const Case cases[] = {
      {L"@answer yes\n", false, "begin 3, step, end, close", 1},
      {L"@answer no\n", true, "begin 3, step, step, step, end, close", 3},
  };
  Add_Sheets(3);
  Write_Devices(1);
  for (const Case& c : cases) {
    std::filesystem::remove_all(win::To_Host_Path(L"C:\\proj\\DWF"));
    dialog = Fake_Dialog();
    dialog.abort_at_step = 1;  // pressed while the first sheet plots
    win::Transcript_Clear();
    Script(c.answer);
    CString folder;
    EXPECT_EQ(Batch_Plot_Files(job, dialog, folder), c.finished) << c.answer;
    EXPECT_EQ(dialog.Calls(), c.calls) << c.answer;
    EXPECT_FALSE(dialog.abort) << "the flag is cleared once read";
    int files = 0;
    for (const wchar_t* path : {L"C:\\proj\\DWF\\A-01.dwf", L"C:\\proj\\DWF\\A-02.dwf", L"C:\\proj\\DWF\\A-03.dwf"})
      files += Exists(path) ? 1 : 0;
    EXPECT_EQ(files, c.files) << c.answer;
    EXPECT_NE(win::Transcript_Text().find(L"[消息框 Kovrin] 是否中断打印 ？"), std::wstring::npos);
    EXPECT_TRUE(win::Script_At_End());
    EXPECT_EQ(G_Drawing_Helper.Get_Int_Var(L"FILEDIA"), 1);
  }
}

TEST_F(Batch_Plot_Test, ClosingTheDialogStopsTheRunAndNamesWhatFailed) {
  Add_Sheets(3);
  Write_Devices(0);
  dialog.close_at_step = 2;  // closed while the second sheet's pump runs
  win::Fail_Next(win::Fault::Write);
  Script(L"@answer ok\n");
  CString folder;
  EXPECT_FALSE(Batch_Plot_Files(job, dialog, folder));
  // Nothing of the job is touched once the dialog is gone: no question, no progress end, no close.
  EXPECT_EQ(dialog.Calls(), "begin 3, step, step");
  for (const wchar_t* path : {L"C:\\proj\\PDF\\A-01.pdf", L"C:\\proj\\PDF\\A-02.pdf", L"C:\\proj\\PDF\\A-03.pdf"})
    EXPECT_FALSE(Exists(path)) << path;
  const std::wstring said = win::Transcript_Text();
  EXPECT_EQ(said.find(L"是否中断打印"), std::wstring::npos);
  EXPECT_NE(said.find(L"1 张图纸未能打印"), std::wstring::npos) << said;
  EXPECT_NE(said.find(L"C:\\proj\\PDF\\A-01.pdf"), std::wstring::npos) << said;
  EXPECT_TRUE(G_Failed_Sheets.empty());
  EXPECT_TRUE(Pending().empty());
}

TEST_F(Batch_Plot_Test, EverySheetAndEveryReplotGetsTheAnswersOfItsOwnSpace) {
  Record_Plots();
  GcDbDatabase* db = gcdbCurDwg();
  GcDbLayoutManager* layouts = gcdbLayoutManager();
  ASSERT_EQ(layouts->setCurrentLayout(L"Layout1"), Gcad::eOk);
  const GcDbObjectId paper = db->paperSpaceId();
  // Picked by hand in a layout whose floating viewport is active: the layout is plotted from paper space.
  Add_Frame(GcDbObjectId(), 10, 10, 410, 287, L"picked", L"KV_A3").Scale = 1;
  Add_Frame(db->modelSpaceId(), 0, 0, 42000, 29700, L"model", L"KV_A3");
  Add_Frame(paper, 10, 10, 410, 287, L"layout", L"KV_A3").Scale = 1;
  Write_Devices(0);
  ASSERT_EQ(db->setCvport(2), Gcad::eOk);
  ASSERT_FALSE(G_Drawing_Helper.In_Paper_Space());
  // "-plot" writes each sheet under its own name.
  for (const wchar_t* name : {L"picked", L"model", L"layout"})
    g_refuse_once.insert(std::wstring(L"C:\\proj\\PDF\\") + name + L".pdf");

  CString folder;
  EXPECT_TRUE(Batch_Plot_Files(job, dialog, folder));
  EXPECT_EQ(G_Failed_Sheets, (std::vector<int>{0, 1, 2}));
  Replot_Failed_Sheets(job, dialog);
  ASSERT_EQ(g_plots.size(), 6u);
  const wchar_t* spaces[] = {L"layout", L"model", L"layout"};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(Space_Of(g_plots[i]), spaces[i % 3]) << i << " " << g_plots[i];
  for (const wchar_t* name : {L"picked", L"model", L"layout"})
    EXPECT_TRUE(Exists((CString(L"C:\\proj\\PDF\\") + name + L".pdf").GetString())) << name;
}

TEST_F(Batch_Plot_Test, TheSpaceCurrentWhenTheRunBeganIsCurrentAfterIt) {
  Record_Plots();
  ASSERT_EQ(gcdbLayoutManager()->setCurrentLayout(L"Layout1"), Gcad::eOk);
  Add_Sheets(2);
  Write_Devices(0);
  CString folder;
  EXPECT_TRUE(Batch_Plot_Files(job, dialog, folder));
  ASSERT_EQ(g_plots.size(), 2u);
  EXPECT_EQ(Space_Of(g_plots[0]), L"model");
  EXPECT_FALSE(gcdbCurDwg()->tilemode());
  EXPECT_EQ(CString(Active_Layout_Name(true)), CString(L"Layout1"));
}

TEST_F(Batch_Plot_Test, TheCommandsDoNothingWithoutABatchDialogThatOwnsTheJob) {
  Record_Plots();
  Add_Sheets(1);
  Write_Devices(0);
  G_Failed_Sheets = {0};
  resbuf echo{nullptr, RTSHORT, {}};
  echo.resval.rint = 1;
  ASSERT_EQ(gcedSetVar(L"CMDECHO", &echo), RTNORM);
  Run_Plot_Temp1();
  Run_Plot_BaseFun1_Standby();
  EXPECT_TRUE(g_plots.empty());
  EXPECT_TRUE(Pending().empty());
  EXPECT_TRUE(G_Failed_Sheets.empty()) << "the parked sheets belonged to a job that is gone";
  EXPECT_EQ(G_Drawing_Helper.Get_Int_Var(L"CMDECHO"), 1);
  EXPECT_FALSE(Exists(L"C:\\proj\\PDF\\A-01.pdf"));
}

// Under merging a sheet whose first plot failed is plotted again under its number in the list, so the merged
// file has every page in list order.
TEST_F(Batch_Plot_Test, AMergedRunReplotsAFailedSheetUnderItsNumber) {
  const CString saved_documents = G_Documents_Folder, saved_plugin = G_Plugin_Folder, saved_data = G_Data_Folder;
  const int saved_choice = G_Temp_Folder_Choice;
  G_Documents_Folder = L"C:\\docs";
  G_Temp_Folder_Choice = 0;
  G_Plugin_Folder = L"C:\\plugin";
  G_Data_Folder = L"C:\\users\\gcad\\AppData\\Roaming\\Kovrin";
  ASSERT_TRUE(Make_Folder_Path(G_Plugin_Folder) && Make_Folder_Path(G_Data_Folder));
  std::filesystem::copy_file(std::string(SIBLINGS_DIR) + "/Qmg2.exe", win::To_Host_Path(L"C:\\plugin\\Qmg2.exe"));
  test_support::Write_File(win::To_Host_Path(L"C:\\plugin\\itextsharp.dll"), "x");
  // An earlier run's sheet in the temporary folder is not this run's.
  ASSERT_TRUE(Make_Folder_Path(L"C:\\docs\\Kovrin_Temp"));
  test_support::Write_File(win::To_Host_Path(L"C:\\docs\\Kovrin_Temp\\4.pdf"), "an older sheet");
  Add_Frame(gcdbCurDwg()->modelSpaceId(), 0, 0, 42000, 29700, L"A-01", L"KV_A3");
  Add_Frame(gcdbCurDwg()->modelSpaceId(), 50000, 0, 59400, 42000, L"A-02", L"KV_A2");
  Add_Frame(gcdbCurDwg()->modelSpaceId(), 120000, 0, 42000, 29700, L"A-03", L"KV_A3");
  Write_Devices(0);
  G_BPlot_Cfg.Merge_Pdf = 1;
  G_Merge_Target = L"C:\\proj\\merged.pdf";

  win::Fail_Next(win::Fault::Write);
  CString folder;
  EXPECT_TRUE(Batch_Plot_Files(job, dialog, folder));
  EXPECT_EQ(folder, CString(L"C:\\docs\\Kovrin_Temp"));
  EXPECT_EQ(G_Failed_Sheets, std::vector<int>{0});
  EXPECT_FALSE(Exists(L"C:\\docs\\Kovrin_Temp\\1.pdf"));
  EXPECT_FALSE(Exists(L"C:\\docs\\Kovrin_Temp\\4.pdf"));
  EXPECT_FALSE(Exists(L"C:\\proj\\merged.pdf")) << "merged by the re-plot, once every sheet is there";
  // No loader: its absence is told twice, then the merge program merges.
  Script(L"@answer ok\n@answer ok\n");
  Replot_Failed_Sheets(job, dialog);
  for (const wchar_t* sheet :
       {L"C:\\docs\\Kovrin_Temp\\1.pdf", L"C:\\docs\\Kovrin_Temp\\2.pdf", L"C:\\docs\\Kovrin_Temp\\3.pdf"})
    EXPECT_TRUE(Exists(sheet)) << sheet;
  ASSERT_TRUE(Exists(L"C:\\proj\\merged.pdf")) << win::Transcript_Text();
  QPDF pdf;
  pdf.processFile(win::To_Host_Path(L"C:\\proj\\merged.pdf").c_str());
  std::vector<int> widths;
  for (QPDFObjectHandle page : pdf.getAllPages())
    widths.push_back(static_cast<int>(page.getKey("/MediaBox").getArrayItem(2).getNumericValue()));
  EXPECT_EQ(widths, (std::vector<int>{1190, 1683, 1190}));
  EXPECT_TRUE(win::Script_At_End());

  G_Merge_Target = L"";
  G_Documents_Folder = saved_documents;
  G_Temp_Folder_Choice = saved_choice;
  G_Plugin_Folder = saved_plugin;
  G_Data_Folder = saved_data;
}

TEST(Sheet_Paths, TheExtensionFollowsTheOutputType) {
  const wchar_t* expected[] = {L"C:\\o\\a.pdf", L"C:\\o\\a.dwf", L"C:\\o\\a.jpg", L"C:\\o\\a.png",
                               L"C:\\o\\a.plt", L"C:\\o\\a.eps", L"C:\\o\\a"};
  for (int type = 0; type <= 6; ++type)
    EXPECT_EQ(Sheet_Path(L"C:\\o", L"a", static_cast<gcad_plot::Output_Type>(type)), CString(expected[type])) << type;
}

}  // namespace

namespace {

// The line token of a frame-library name becomes the library's separator in the file name only, made a file
// name's part first: a separator read from a library file leads out of no folder. The merged title keeps it.
TEST_F(Batch_Plot_Test, LibraryFramesAreNamedWithTheSeparatorInsideTheOutputFolder) {
  struct Case {
    const wchar_t* separator;
    const wchar_t* file;
    const wchar_t* title;
  };
  const Case cases[] = {
      {L"+", L"C:\\proj\\PDF\\01_一层+平面图.pdf", L"01_一层+平面图"},
      {L"..\\x", L"C:\\proj\\PDF\\01_一层..x平面图.pdf", L"01_一层..\\x平面图"},
      {L"\\..\\..\\", L"C:\\proj\\PDF\\01_一层....平面图.pdf", L"01_一层\\..\\..\\平面图"},
  };
  Add_Frame2(0, L"01_一层[++}平面图");
  Write_Devices(0);
  for (const Case& c : cases) {
    std::filesystem::remove_all(win::To_Host_Path(L"C:\\proj\\PDF"));
    G_TK_Library.Title_Separator = c.separator;
    Job2_Sheets sheets(job2, dialog);
    EXPECT_EQ(sheets.Sheet(0).Title, CString(c.title));
    CString folder;
    EXPECT_TRUE(Batch_Plot_Frames2(job2, dialog, folder)) << c.separator;
    EXPECT_TRUE(Exists(c.file)) << c.separator << win::Transcript_Text();
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(win::To_Host_Path(L"C:\\proj")))
      files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u) << c.separator;
    EXPECT_TRUE(Pending().empty());
  }
}

// A frame-library sheet that fails is parked as such: the re-plot of the geometric batch neither re-plots nor
// drops it, its own re-plot plots it once more; and the other way round.
TEST_F(Batch_Plot_Test, ParkedSheetsStayWithTheKindThatParkedThem) {
  Add_Frame2(0, L"A-01");
  Add_Frame2(50000, L"A-02");
  Add_Sheets(1);
  Write_Devices(3);
  win::Fail_Next(win::Fault::Write);
  CString folder;
  EXPECT_TRUE(Batch_Plot_Frames2(job2, dialog, folder));
  EXPECT_EQ(G_Failed_Sheets, std::vector<int>{0});
  EXPECT_EQ(G_Failed_Kind, Merge_Type::Library_Frames);
  EXPECT_EQ(Pending(), std::wstring(L"\x1b\x1bPlot_BaseFun2_Standby\n"));

  // Typed or queued with no batch dialog to files, and through that dialog's re-plot: the sheets stay.
  Run_Plot_BaseFun1_Standby();
  Replot_Failed_Sheets(job, dialog);
  EXPECT_EQ(G_Failed_Sheets, std::vector<int>{0});
  EXPECT_FALSE(Exists(L"C:\\proj\\PNG\\A-01.png"));
  dialog.calls.clear();
  Replot_Failed_Sheets(job2, dialog);
  EXPECT_TRUE(Exists(L"C:\\proj\\PNG\\A-01.png"));
  EXPECT_EQ(dialog.Calls(), "begin 1, step, end, close");
  EXPECT_TRUE(G_Failed_Sheets.empty());

  gcDocManagerPtr()->curDocument()->Pending_Input().clear();
  win::Fail_Next(win::Fault::Write);
  EXPECT_TRUE(Batch_Plot_Files(job, dialog, folder));
  EXPECT_EQ(G_Failed_Kind, Merge_Type::Frames);
  EXPECT_EQ(Pending(), std::wstring(L"\x1b\x1bPlot_BaseFun1_Standby\n"));
  Run_Plot_BaseFun2_Standby();
  Replot_Failed_Sheets(job2, dialog);
  EXPECT_EQ(G_Failed_Sheets, std::vector<int>{0});
}

// The DWG extracts of library frames carry the separator in the path that is deleted, tested and written.
TEST_F(Batch_Plot_Test, LibraryFrameExtractsAreNamedWithTheSeparator) {
  // The walls drawn for a geometric frame give the extract something to hold.
  Add_Frame(gcdbCurDwg()->modelSpaceId(), 0, 0, 42000, 29700, L"walls", L"KV_A3");
  Add_Frame2(0, L"01_一层[++}平面图");
  setting.Output_Type = gcad_plot::Output_Type::Dwg;
  G_TK_Library.Title_Separator = L"..\\x";
  ASSERT_TRUE(Make_Folder_Path(L"C:\\proj\\DWG"));
  test_support::Write_File(win::To_Host_Path(L"C:\\proj\\DWG\\01_一层..x平面图.dwg"), "last week's extract");
  CString folder;
  EXPECT_TRUE(Export_Frames2_Dwg(job2, dialog, folder));
  EXPECT_EQ(folder, CString(L"C:\\proj\\DWG"));
  EXPECT_NE(test_support::Read_File(win::To_Host_Path(L"C:\\proj\\DWG\\01_一层..x平面图.dwg")), "last week's extract");
  EXPECT_EQ(dialog.Calls(), "begin 1, step, end");
}

}  // namespace

namespace {

// A frame-type run with a stamp switched on makes the host draw images without a border, once: IMAGEFRAME goes
// to 0 and the drawing's settings record that it did. Without stamps, or for PLT, IMAGEFRAME stays.
TEST_F(Batch_Plot_Test, AStampRunTurnsTheImageFramesOffAndRecordsIt) {
  struct Case {
    int type;
    int stamps;
    int image_frame;
    int done;
  };
  const Case cases[] = {{3, 1, 0, 1}, {3, 0, 1, 0}, {4, 1, 1, 0}};
  Add_Frame2(0, L"A-01");
  for (const Case& c : cases) {
    Write_Devices(c.type);
    setting.Plot_Stamps = c.stamps;
    setting.Issue_Stamp_On = 1;
    setting.Image_Frame_Done = 0;
    setting.Save_To_Drawing();
    ASSERT_TRUE(G_Drawing_Helper.Set_Int_Var(L"IMAGEFRAME", 1));
    CString folder;
    EXPECT_TRUE(Batch_Plot_Frames2(job2, dialog, folder)) << c.type;
    EXPECT_EQ(G_Drawing_Helper.Get_Int_Var(L"IMAGEFRAME"), c.image_frame) << c.type << " " << c.stamps;
    EXPECT_EQ(setting.Image_Frame_Done, c.done) << c.type << " " << c.stamps;
    DWG_PLOT_SETTING stored;
    stored.Load_From_Drawing();
    EXPECT_EQ(stored.Image_Frame_Done, c.done) << c.type << " " << c.stamps;
  }
}

}  // namespace
