/*
 * Checks the page setup a batch puts on the active layout, together with the device files, device
 * lists and preview around it. Write_Device_Files makes the batch's own device from the list of
 * papers and has to run before Page_Setup can select it; the media lists then come from the device
 * selected. G_Layout_Device saves the user's device before the batch and afterwards gives it back
 * and removes the generated files. Much of this state is global, so the fixture resets it after
 * each test. Tests of changed files first let the folders settle, so that a kept list is what they
 * challenge.
 */
#include "plot/page_setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>
#include <vector>

#include "core/batch_dialog_seam.h"
#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "core/folders.h"
#include "core/plot_setting.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/command_stack.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/sysvars.h"
#include "gcad/host_services.h"
#include "gcad/plot/host/host_plot_files.h"
#include "gcad/plot/host/plot_output.h"
#include "gcad/plot/host/plot_settings_validator.h"
#include "plot/device_files.h"
#include "plot/device_sessions.h"
#include "plot/time_tag.h"
#include "plugin/window_watcher.h"
#include "support/host_session.h"
#include "support/settled_files.h"
#include "win/clock.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"
#include "win/vfs.h"
#include "win/win_files.h"

namespace {

int g_preview_rows = 0;
// Stands in for the batch dialog's row count. Kind 1 has as many rows as the test sets; the other
// kinds have 0, as if no such dialog were open.
int Preview_Rows(int kind) { return kind == 1 ? g_preview_rows : 0; }

// Gives each test a host with installed plot files, existing device and style folders, one paper
// and its own settings. A test that needs device files still has to set the output type and call
// Write_Device_Files itself.
class Page_Setup_Test : public ::testing::Test {
 protected:
  test_support::Host_Session host;
  DWG_PLOT_SETTING setting;
  DWG_PLOT_SETTING* saved_setting = G_Dwg_Plot_Setting;
  Paper_List papers;

  void SetUp() override {
    // The plot loop runs inside a command, which holds the document's lock; a test takes it itself.
    (void)gcDocManagerPtr()->lockDocument(gcDocManagerPtr()->curDocument());
    std::wstring failed;
    ASSERT_TRUE(gcad_plot::Install_Host_Plot_Files(gcad_host::Install_Folder(), failed));
    G_Dwg_Plot_Setting = &setting;
    G_Printer_Config_Folders = gcad_plot::Plotter_Folders().front().c_str();
    G_Printer_Desc_Folders = gcad_plot::Paper_Folders().front().c_str();
    // The device files are written into these folders later, so both have to exist first.
    ASSERT_TRUE(Make_Folder_Path(G_Printer_Config_Folders));
    ASSERT_TRUE(Make_Folder_Path(G_Printer_Desc_Folders));
    const CString styles = gcad_plot::Style_Folders().front().c_str();
    ASSERT_TRUE(Make_Folder_Path(styles));
    // Two style tables, so that a test can see which of them is listed first. The tests go by
    // their names, and the content is a placeholder.
    for (const wchar_t* name : {L"\\other.ctb", L"\\KV黑白.ctb"})
      std::ofstream(win::To_Host_Path((styles + name).GetString())) << "x";
    // A fixed tag, so that the tests can spell out the names of generated files, such as
    // Kx_PDF17122959 before the session mark.
    G_Time_Tag = L"17122959";
    // One sheet of 420 by 297, which the device files offer as KV_A3.
    papers.push_back(std::make_unique<MyPaper>(420, 297, false));
  }
  void TearDown() override {
    (void)gcDocManagerPtr()->unlockDocument(gcDocManagerPtr()->curDocument());
    // The old pointer has to come back before the fixture ends, because the current one points at
    // its member.
    G_Dwg_Plot_Setting = saved_setting;
    // Device files, saved layout device and preview state are globals. Reset to fresh objects and
    // idle values, they can't carry a device or a row into the next test.
    G_Device_Files = Device_Files();
    G_Layout_Device = Layout_Device();
    (void)gcedRemoveWatchWinMsg(Watch_Window_Message);
    G_Batch_Dialog_Seam = Batch_Dialog_Services();
    G_Preview_Dialog_Kind = 0;
    G_Preview_Next_Row = -1;
    win::Free_Clock();
  }
  // The validator keeps its lists only once their folders have been still for a moment (a change within the
  // same tick of the file system's clock could otherwise go unseen); the tests let that moment pass so kept
  // lists are what they check.
  void Let_Settle() const { test_support::Let_Settle(host.prefix().path()); }
  // Reads the device from the layout itself rather than through a Page_Setup. No Page_Setup may
  // still hold the layout open at that point, so the tests close theirs or let it go out of scope
  // first.
  static CString Device_Of_Layout() {
    GcDbLayout* layout = nullptr;
    EXPECT_EQ(gcdbOpenObject(layout, gcdbLayoutManager()->findLayoutNamed(Active_Layout_Name(true).GetString()),
                             GcDb::kForRead),
              Gcad::eOk);
    const GCHAR* name = nullptr;
    (void)layout->getPlotCfgName(name);
    // Copied before the layout is closed, since the name pointer belongs to the layout.
    const CString device = name;
    layout->close();
    return device;
  }
};

TEST_F(Page_Setup_Test, SetsDeviceMediaStyleWindowAndRotationOnTheLayout) {
  setting.Output_Type = gcad_plot::Output_Type::Pdf;
  // Has to come before Set_Device, which can select the batch's device just once its files exist.
  ASSERT_TRUE(Write_Device_Files(papers));
  Page_Setup setup;
  ASSERT_NE(setup.Layout(), nullptr);
  // An unknown name is refused with false.
  EXPECT_FALSE(setup.Set_Device(L"no such device"));
  ASSERT_TRUE(setup.Set_Device(Make_Pc3_Name(gcad_plot::Output_Type::Pdf)));
  // The two lists run parallel, one local name to one canonical name, so their lengths must agree.
  ASSERT_EQ(setup.Locale_Media().size(), setup.Canonical_Media().size());
  ASSERT_FALSE(setup.Locale_Media().empty());
  // A paper the device doesn't have falls back to A1 rather than to an empty name.
  EXPECT_EQ(setup.Canonical_Media_Of(L"no such paper"), CString(L"A1"));

  struct Case {
    const wchar_t* paper;
    bool rotated;
    const wchar_t* tried;
  };
  // A rotated sheet asks for the paper's turned twin, whose name has a T at the end.
  const Case cases[] = {{L"KV_A3", true, L"KV_A3T"}, {L"KV_A3", false, L"KV_A3"}};
  for (const Case& c : cases) {
    // Returns the local name it tried. The layout stores the canonical name, which is why the
    // check below translates the one into the other.
    EXPECT_EQ(setup.Set_Media(c.paper, c.rotated), CString(c.tried));
    const GCHAR* media = nullptr;
    (void)setup.Layout()->getCanonicalMediaName(media);
    EXPECT_EQ(CString(media), setup.Canonical_Media_Of(c.tried)) << c.tried;
  }

  ASSERT_GE(setup.Style_Tables().size(), 2u);
  // KV黑白.ctb leads the list although other.ctb stands in the same folder, and so index 0 selects
  // it.
  EXPECT_EQ(setup.Style_Tables().front(), CString(L"KV黑白.ctb"));
  EXPECT_EQ(setup.Set_Style_Table(0), CString(L"KV黑白.ctb"));
  const GCHAR* sheet = nullptr;
  (void)setup.Layout()->getCurrentStyleSheet(sheet);
  EXPECT_EQ(CString(sheet), CString(L"KV黑白.ctb"));

  setting.Margin = 0;
  // A turn set by hand, so that Reset_Rotation has something to undo.
  setup.Layout()->Set_Rotation(GcDbPlotSettings::k90degrees);
  // The scale of 10 means ten drawing units to a millimetre, so 0.1 mm is one unit: x runs from
  // 101 to 519 instead of 100 to 520, and y from 201 to 496 instead of 200 to 497.
  setup.Set_Window(GcGePoint2d(100, 200), GcGePoint2d(520, 497), 10, false);
  setup.Reset_Rotation();
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  setup.Layout()->getPlotWindowArea(x0, y0, x1, y1);
  // Without margins the window is narrowed by 0.1 mm on paper to leave the frame's outer line out.
  EXPECT_DOUBLE_EQ(x0, 101);
  EXPECT_DOUBLE_EQ(y0, 201);
  EXPECT_DOUBLE_EQ(x1, 519);
  EXPECT_DOUBLE_EQ(y1, 496);
  EXPECT_EQ(setup.Layout()->plotType(), GcDbPlotSettings::kWindow);
  EXPECT_TRUE(setup.Layout()->plotCentered());
  EXPECT_TRUE(setup.Layout()->useStandardScale());
  EXPECT_EQ(setup.Layout()->plotRotation(), GcDbPlotSettings::k0degrees);
  // Releases the layout, so that the device can be read back from the drawing and not from the
  // object still open here.
  setup.Close_Layout();
  EXPECT_EQ(Device_Of_Layout(), Make_Pc3_Name(gcad_plot::Output_Type::Pdf));
}

// Asks the validator anew on each call, so the answer shows whether a list it kept was dropped in
// time.
bool Lists_Device(const std::wstring& name) {
  std::vector<std::wstring> devices;
  EXPECT_EQ(gcdbPlotSettingsValidator()->plotDeviceList(devices), Gcad::eOk);
  return std::find(devices.begin(), devices.end(), name) != devices.end();
}

TEST_F(Page_Setup_Test, TheDeviceListFollowsFilesChangedOutsideAndThroughTheStandIn) {
  const std::wstring folder = gcad_plot::Plotter_Folders().front();
  // A device file that the host installs serves as the source of the copies, so each copy is a
  // readable configuration.
  const std::string shipped = win::To_Host_Path(folder + L"\\DWG To PDF.pc3");
  const std::string here = win::To_Host_Path(folder) + "/";
  const auto path = [&](const wchar_t* name) { return folder + L"\\" + name; };
  struct Case {
    const char* what;
    std::function<void()> change;
    std::vector<std::wstring> listed, gone;
  };
  // The cases build on each other and have to run in this order: Outside.pc3 is copied, renamed
  // and then deleted, and so is Inside.pc3. Each change is made once directly in the file system
  // and once through the Windows file calls.
  const Case cases[] = {
      {"copied in outside", [&] { std::filesystem::copy_file(shipped, here + "Outside.pc3"); }, {L"Outside.pc3"}, {}},
      {"copied in through the stand-in",
       [&] { (void)CopyFileW(win::To_Windows_Path(shipped).c_str(), path(L"Inside.pc3").c_str(), TRUE); },
       {L"Inside.pc3"},
       {}},
      {"renamed outside",
       [&] { std::filesystem::rename(here + "Outside.pc3", here + "Renamed.pc3"); },
       {L"Renamed.pc3"},
       {L"Outside.pc3"}},
      {"renamed through the stand-in",
       [&] { (void)MoveFileW(path(L"Inside.pc3").c_str(), path(L"Moved.pc3").c_str()); },
       {L"Moved.pc3"},
       {L"Inside.pc3"}},
      {"deleted outside", [&] { std::filesystem::remove(here + "Renamed.pc3"); }, {L"Moved.pc3"}, {L"Renamed.pc3"}},
      {"deleted through the stand-in", [&] { (void)DeleteFileW(path(L"Moved.pc3").c_str()); }, {}, {L"Moved.pc3"}},
  };
  for (const Case& c : cases) {
    // Settling and then asking once makes the validator keep a list from before the change.
    // Without that there would be nothing outdated for the change to expose.
    Let_Settle();
    (void)Lists_Device(L"DWG To PDF.pc3");
    c.change();
    for (const std::wstring& name : c.listed) {
      EXPECT_TRUE(Lists_Device(name)) << c.what;
      gcad_plot::Device_Info info;
      // The list of names and the lookup of a single device are separate answers, and both have to
      // follow the change.
      EXPECT_TRUE(gcad_plot::Find_Device(name, info)) << c.what;
    }
    for (const std::wstring& name : c.gone) {
      EXPECT_FALSE(Lists_Device(name)) << c.what;
      gcad_plot::Device_Info info;
      EXPECT_FALSE(gcad_plot::Find_Device(name, info)) << c.what;
    }
  }
}

TEST_F(Page_Setup_Test, AChangedPlotterFolderSettingIsSeenAtTheNextAnswer) {
  const std::wstring folder = gcad_plot::Plotter_Folders().front();
  ASSERT_TRUE(Lists_Device(L"DWG To PDF.pc3"));
  const std::wstring other = L"C:\\Other Plotters";
  ASSERT_TRUE(Make_Folder_Path(other.c_str()));
  // The copy has a name the first folder lacks, so each of the two names tells which folder was
  // read.
  ASSERT_TRUE(CopyFileW((folder + L"\\DWG To PDF.pc3").c_str(), (other + L"\\Elsewhere.pc3").c_str(), TRUE));
  // No settling here: a different folder must be noticed by its path, whatever the times of its
  // files.
  ASSERT_EQ(gcedSetEnv(L"PrinterConfigDir", other.c_str()), RTNORM);
  EXPECT_TRUE(Lists_Device(L"Elsewhere.pc3"));
  EXPECT_FALSE(Lists_Device(L"DWG To PDF.pc3"));
  // Going back must bring the first list again, without the device of the other folder.
  ASSERT_EQ(gcedSetEnv(L"PrinterConfigDir", folder.c_str()), RTNORM);
  EXPECT_FALSE(Lists_Device(L"Elsewhere.pc3"));
  EXPECT_TRUE(Lists_Device(L"DWG To PDF.pc3"));
}

TEST_F(Page_Setup_Test, WithoutAFolderSettingTheFoldersFollowTheHostsInstallation) {
  const int year = gcad_host::Host_Year();
  // An empty setting counts as none, and the folder then follows from the installation folder.
  ASSERT_EQ(gcedSetEnv(L"PrinterConfigDir", L""), RTNORM);
  EXPECT_EQ(gcad_plot::Plotter_Folders().front(), gcad_host::Install_Folder() + L"\\Plotters");
  // Another year's host has another installation folder; the registry is as it was.
  gcad_host::Set_Host_Version(year + 1, gcad_host::Default_Vernum(year + 1));
  EXPECT_EQ(gcad_plot::Plotter_Folders().front(), gcad_host::Install_Folder() + L"\\Plotters");
  // Sets the host's year back and checks that the folder goes back with it.
  gcad_host::Set_Host_Version(year, gcad_host::Default_Vernum(year));
  EXPECT_EQ(gcad_plot::Plotter_Folders().front(), gcad_host::Install_Folder() + L"\\Plotters");
}

TEST_F(Page_Setup_Test, AChangedConfigurationOrPaperDescriptionIsReadAgain) {
  const std::wstring folder = gcad_plot::Plotter_Folders().front();
  const std::string pc3 = win::To_Host_Path(folder + L"\\PublishToWeb PNG.pc3");
  gcad_plot::Device_Info info;
  Let_Settle();
  // The first lookup reads the file with the resolution of 96, so that there is an earlier reading
  // to be found outdated.
  ASSERT_TRUE(gcad_plot::Find_Device(L"PublishToWeb PNG", info));
  ASSERT_EQ(info.configuration.dpi, 96);
  // Rewritten in place with the same size: only its time tells the change.
  std::string text = test_support::Read_File(pc3);
  ASSERT_NE(text.find("dmPrintQuality=96"), std::string::npos);
  // The text found and its replacement both have 17 characters, so the file keeps its size.
  text.replace(text.find("dmPrintQuality=96"), 17, "dmPrintQuality=72");
  std::ofstream(pc3, std::ios::binary | std::ios::trunc) << text;
  ASSERT_TRUE(gcad_plot::Find_Device(L"PublishToWeb PNG", info));
  EXPECT_EQ(info.configuration.dpi, 72);

  // The batch's paper description gains a paper: the layout's next media list has it.
  setting.Output_Type = gcad_plot::Output_Type::Pdf;
  ASSERT_TRUE(Write_Device_Files(papers));
  Page_Setup setup;
  ASSERT_TRUE(setup.Set_Device(Make_Pc3_Name(gcad_plot::Output_Type::Pdf)));
  // Looks in the setup's present list on each call, so the same test serves before and after the
  // refresh.
  const auto has = [&](const wchar_t* paper) {
    return std::find(setup.Canonical_Media().begin(), setup.Canonical_Media().end(), CString(paper)) !=
           setup.Canonical_Media().end();
  };
  ASSERT_TRUE(has(L"KV_A3"));
  ASSERT_FALSE(has(L"KV_A3_Plus_500"));
  Let_Settle();
  // Loads the lists once from settled folders, so that the paper added next has to get past lists
  // already kept.
  setup.Refresh_Lists(false);
  // A sheet of 500 by 297 is named as A3 lengthened to 500, the name looked for above and below.
  papers.push_back(std::make_unique<MyPaper>(500, 297, false));
  ASSERT_TRUE(Write_Device_Files(papers));
  setup.Refresh_Lists(false);
  // The device is selected again after the refresh, and the media list checked next is the one
  // that belongs to this selection.
  ASSERT_TRUE(setup.Set_Device(Make_Pc3_Name(gcad_plot::Output_Type::Pdf)));
  EXPECT_TRUE(has(L"KV_A3_Plus_500"));
}

// A command is a plain function without arguments, so the test's lambda, which captures local
// variables, is passed through this global.
std::function<void()> g_in_command;
void Run_In_Command() { g_in_command(); }

TEST_F(Page_Setup_Test, InACommandTheDeviceFollowsTheStandInsOwnWrites) {
  const std::wstring pc3 = gcad_plot::Plotter_Folders().front() + L"\\PublishToWeb PNG.pc3";
  std::string text = test_support::Read_File(win::To_Host_Path(pc3));
  ASSERT_NE(text.find("dmPrintQuality=96"), std::string::npos);
  int first = 0, second = 0, third = 0;
  g_in_command = [&] {
    gcad_plot::Device_Info info;
    // Inside the command as well, the first lookup must come from settled folders, or nothing
    // would be kept for the rewrite to make outdated.
    Let_Settle();
    if (gcad_plot::Find_Device(L"PublishToWeb PNG", info)) first = info.configuration.dpi;
    // Rewritten in place with the same size, through the stand-in, in the same command.
    text.replace(text.find("dmPrintQuality=96"), 17, "dmPrintQuality=72");
    FILE* file = _wfopen(pc3.c_str(), L"wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
    std::fclose(file);
    if (gcad_plot::Find_Device(L"PublishToWeb PNG", info)) second = info.configuration.dpi;
    // Asked twice after the write: the second answer must keep the new 72 and not fall back to the
    // earlier 96.
    if (gcad_plot::Find_Device(L"PublishToWeb PNG", info)) third = info.configuration.dpi;
  };
  ASSERT_EQ(gcedRegCmds()->addCommand(L"KVT_LOOK_GROUP", L"KVT_LOOK", L"KVT_LOOK", 0, Run_In_Command), Gcad::eOk);
  EXPECT_EQ(gcedCommandS(RTSTR, L"KVT_LOOK", RTNONE), RTNORM);
  (void)gcedRegCmds()->removeGroup(L"KVT_LOOK_GROUP");
  // The three values start at 0, so a failed lookup, or a command that did not run, shows here as
  // well.
  EXPECT_EQ(first, 96);
  EXPECT_EQ(second, 72);
  EXPECT_EQ(third, 72);
}

TEST_F(Page_Setup_Test, AfterTheBatchTheLayoutHasItsOwnDeviceBackAndTheFilesAreGone) {
  {
    // The braces end this setup, and with it its hold on the layout, before Save_Current reads the
    // device.
    Page_Setup setup;  // the user's own device, one the host ships
    ASSERT_TRUE(setup.Set_Device(L"DWG To PDF.pc3"));
  }
  // Must run while the layout still has the user's device, since this is what the batch gives back
  // at the end.
  G_Layout_Device.Save_Current();
  const CString own = Device_Of_Layout();
  // Two output types in one batch leave two sets of files, and the clean-up has to find both, not
  // just the last one written.
  for (gcad_plot::Output_Type type : {gcad_plot::Output_Type::Pdf, gcad_plot::Output_Type::Png}) {
    setting.Output_Type = type;
    ASSERT_TRUE(Write_Device_Files(papers));
    {
      Page_Setup setup;
      ASSERT_TRUE(setup.Set_Device(Make_Pc3_Name(type)));
    }
    ASSERT_EQ(Get_Path_Kind(G_Device_Files.Config_Path), 1);
  }
  // A copy, so that the folders can still be looked into after the clean-up, whatever becomes of
  // the global.
  const Device_Files files = G_Device_Files;
  // Makes sure the batch's device really replaced the user's; otherwise the restoring below would
  // prove nothing.
  EXPECT_NE(Device_Of_Layout(), own);
  G_Layout_Device.Restore_And_Clean();
  EXPECT_EQ(Device_Of_Layout(), own);
  // The saved device is forgotten once it is given back, so the next batch saves afresh.
  EXPECT_TRUE(G_Layout_Device.Device.IsEmpty());
  // The pc3 name carries the time tag and the session mark, the pmp name below the session mark
  // alone.
  for (const wchar_t* stem : {L"\\Kx_PDF17122959", L"\\Kx_PNG17122959"})
    EXPECT_EQ(Get_Path_Kind(files.Config_Folder + stem + Session_Mark() + L".pc3"), 0) << stem;
  for (const wchar_t* stem : {L"\\Kx_PDF", L"\\Kx_PNG"})
    EXPECT_EQ(Get_Path_Kind(files.Desc_Folder + stem + Session_Mark() + L".pmp"), 0) << stem;
}

// The clean-up takes generated files of sessions that no longer run, and unmarked ones an older version left;
// a file of another name stays.
TEST_F(Page_Setup_Test, TheCleanUpTakesTheFilesOfSessionsNoLongerRunning) {
  setting.Output_Type = gcad_plot::Output_Type::Pdf;
  ASSERT_TRUE(Write_Device_Files(papers));
  const Device_Files files = G_Device_Files;
  // Two files with the mark of a session that isn't running and two without a mark, one of each
  // kind per folder.
  const CString left[] = {files.Config_Folder + L"\\Kx_PDF17122959_4000000000.pc3",
                          files.Config_Folder + L"\\Kx_PNG17122959.pc3", files.Desc_Folder + L"\\Kx_PDF_4000000000.pmp",
                          files.Desc_Folder + L"\\Kx_PDF.pmp"};
  for (const CString& path : left) ASSERT_TRUE(Write_Text_File(path, "left")) << path.GetString();
  // Has the same number at its end but not the name of a generated file, so the number alone must
  // not condemn it.
  const CString other = files.Config_Folder + L"\\Office_4000000000.pc3";
  ASSERT_TRUE(Write_Text_File(other, "kept"));
  G_Layout_Device.Save_Current();
  G_Layout_Device.Restore_And_Clean();
  for (const CString& path : left) EXPECT_EQ(Get_Path_Kind(path), 0) << path.GetString();
  // The current session's own file goes as well, although this session is still running.
  EXPECT_EQ(Get_Path_Kind(files.Config_Path), 0);
  EXPECT_EQ(Get_Path_Kind(other), 1);
}

TEST_F(Page_Setup_Test, ASecondBatchKeepsTheUsersDeviceRatherThanTheBatchsOwn) {
  {
    Page_Setup setup;
    ASSERT_TRUE(setup.Set_Device(L"DWG To PDF.pc3"));
  }
  G_Layout_Device.Save_Current();
  const CString own = Device_Of_Layout();
  ASSERT_EQ(G_Layout_Device.Device, own);
  // The media is saved next to the device, since giving back the device alone would lose the
  // user's paper.
  const CString own_media = G_Layout_Device.Media;
  ASSERT_FALSE(own_media.IsEmpty());

  // The first batch's dialog is replaced before it gives the device back: the layout has the batch's device.
  setting.Output_Type = gcad_plot::Output_Type::Pdf;
  ASSERT_TRUE(Write_Device_Files(papers));
  Set_Layout_Device(Make_Pc3_Name(gcad_plot::Output_Type::Pdf));
  ASSERT_EQ(Device_Of_Layout(), Make_Pc3_Name(gcad_plot::Output_Type::Pdf));
  // A second save, made while the layout holds the batch's own device. It has to recognise that
  // device and keep what was saved before; otherwise the generated device would pass for the
  // user's and be given back at the end.
  G_Layout_Device.Save_Current();
  EXPECT_EQ(G_Layout_Device.Device, own);
  EXPECT_EQ(G_Layout_Device.Media, own_media);
  G_Layout_Device.Restore_And_Clean();
  EXPECT_EQ(Device_Of_Layout(), own);
}

TEST_F(Page_Setup_Test, PreviewShowsOneRowWithTheButtonsItsPlaceAllowsAndStepsTheRow) {
  {
    Page_Setup setup;
    ASSERT_TRUE(setup.Set_Device(L"DWG To PDF.pc3"));
    // A table the host ships, not the fixture's stand-in file.
    ASSERT_EQ(setup.Validator()->setCurrentStyleSheet(setup.Layout(), L"acad.ctb"), Gcad::eOk);
  }
  ASSERT_TRUE(Make_Folder_Path(gcad_plot::Preview_Folder().c_str()));  // a host's Windows folder has it
  G_Batch_Dialog_Seam.Row_Count = Preview_Rows;
  // The watcher has to be registered for the case with the Down key, where it and not the
  // preview's prompt handles the key.
  ASSERT_TRUE(gcedRegisterWatchWinMsg(Watch_Window_Message));
  struct Case {
    int rows, row;
    const wchar_t* script;  // the user at the preview
    const wchar_t* buttons;
    int result, next_row;
  };
  // The buttons follow the row's place: no previous on the first row, no next on the last, neither
  // for a single row. The result is 0 after next, 1 after previous, -1 when the watcher ended the
  // preview and -3 after a plain exit. The next row moves by one from the row shown, 2 to 1 for P
  // and 1 to 2 for Down, and stays the same on exit.
  const Case cases[] = {
      {3, 0, L"N\n", L"[退出(X)/下一张(N)] <退出>", 0, 1},
      {3, 2, L"P\n", L"[退出(X)/上一张(P)] <退出>", 1, 1},
      // The watcher steps the row and ends the preview with an ESC.
      {3, 1, L"@key Down\n", L"[退出(X)/下一张(N)/上一张(P)] <退出>", -1, 2},
      {1, 0, L"\n", L"[退出(X)] <退出>", -3, 0},
  };
  for (const Case& c : cases) {
    g_preview_rows = c.rows;
    std::vector<win::Script_Line> script;
    std::wstring error;
    ASSERT_TRUE(win::Parse_Script(c.script, script, error)) << error;
    win::Script_Load(script);
    win::Transcript_Clear();
    // A new setup for each case, because the preview lets go of the layout, as the null check
    // below shows.
    Page_Setup setup;
    setup.Set_Window(GcGePoint2d(0, 0), GcGePoint2d(420, 297), 1, false);  // the frame of the row
    EXPECT_EQ(setup.Preview_Frame(1, c.row), c.result) << c.row << " of " << c.rows;
    EXPECT_EQ(setup.Layout(), nullptr);
    EXPECT_EQ(G_Preview_Dialog_Kind, 1);
    EXPECT_EQ(G_Preview_Next_Row, c.next_row) << c.row << " of " << c.rows;
    const std::wstring shown = win::Transcript_Text();
    EXPECT_NE(shown.find(L"[预览] "), std::wstring::npos) << shown;
    EXPECT_NE(shown.find(c.buttons), std::wstring::npos) << shown;
    EXPECT_FALSE(win::Script_Failed()) << win::Script_Failure();
  }

  // A row outside the dialog, or a kind with no open dialog, shows nothing and leaves the preview idle.
  g_preview_rows = 3;
  // With three rows the valid ones are 0 to 2, so 3 and -1 lie outside; kind 2 has no rows at all,
  // so even row 0 is refused.
  for (const auto& [kind, row, result] : {std::tuple{1, 3, 3}, std::tuple{1, -1, 3}, std::tuple{2, 0, 0}}) {
    win::Transcript_Clear();
    Page_Setup setup;
    EXPECT_EQ(setup.Preview_Frame(kind, row), result) << kind << " " << row;
    // The cases above left kind 1 behind, so a refused preview has to set the idle values itself
    // and not merely leave them alone.
    EXPECT_EQ(G_Preview_Dialog_Kind, 0);
    EXPECT_EQ(G_Preview_Next_Row, -1);
    EXPECT_EQ(win::Transcript_Text().find(L"[预览]"), std::wstring::npos);
  }
}

}  // namespace

// The printer list holds the paper printers only: the Windows printers by their own names and the host's printer
// configurations, without the fax, the document writer, the file devices and any device the plug-in generated,
// a Kx_PLT left behind by a session that ended without cleaning up among them.
TEST_F(Page_Setup_Test, ThePrinterListHoldsOnlyThePaperPrinters) {
  const std::wstring folder = gcad_plot::Plotter_Folders().front();
  const std::string shipped = win::To_Host_Path(folder + L"\\Office Laser 400.pc3");
  // Copies of one printer's configuration under five names. Their content is the same, so the name
  // alone decides: the four that begin with Kx_ are left out, while the fifth stays although PDF
  // stands in its name.
  for (const char* name : {"Kx_PLT17122959.pc3", "Kx_EPS.pc3", "Kx_PDF.pc3", "Kx_JPG2.pc3", "FACT PDF Printer.pc3"})
    std::filesystem::copy_file(shipped, win::To_Host_Path(folder) + "/" + name);
  Page_Setup setup;
  std::vector<CString> printers;
  setup.List_Paper_Printers(printers);
  // The Windows printer comes first under its plain name, then the configurations with their
  // extension.
  EXPECT_EQ(printers, (std::vector<CString>{L"Plan Printer 600", L"FACT PDF Printer.pc3", L"Office Laser 400.pc3"}));
  // Each listed printer offers its papers under both its names.
  for (const CString& printer : {CString(L"Plan Printer 600"), CString(L"Office Laser 400.pc3")}) {
    ASSERT_TRUE(setup.Set_Device(printer)) << printer.GetString();
    EXPECT_FALSE(setup.Canonical_Media().empty());
    EXPECT_EQ(setup.Canonical_Media().size(), setup.Locale_Media().size());
  }
  // The setup still has the last printer of the loop, so this is a paper of the configuration,
  // with its long canonical name.
  EXPECT_EQ(setup.Canonical_Media().front(), CString(L"ISO_full_bleed_A4_(210.00_x_297.00_MM)"));
  // The Windows printer names the same size differently: a short canonical name and a local one
  // with the measures in Chinese.
  ASSERT_TRUE(setup.Set_Device(L"Plan Printer 600"));
  EXPECT_EQ(setup.Canonical_Media().front(), CString(L"A4"));
  EXPECT_EQ(setup.Locale_Media().front(), CString(L"A4 (210 x 297 毫米)"));
}
