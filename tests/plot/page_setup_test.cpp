#include "plot/page_setup.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/bplot_cfg.h"
#include "core/command_table.h"
#include "core/file_utils.h"
#include "core/folders.h"
#include "core/plot_setting.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/plot/host/plot_settings_validator.h"
#include "plot/device_files.h"
#include "gcad/ed/documents.h"
#include "gcad/host_services.h"
#include "gcad/plot/host/host_plot_files.h"
#include "support/host_session.h"
#include "win/vfs.h"

namespace {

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
    ASSERT_TRUE(Make_Folder_Path(G_Printer_Config_Folders));
    ASSERT_TRUE(Make_Folder_Path(G_Printer_Desc_Folders));
    const CString styles = gcad_plot::Style_Folders().front().c_str();
    ASSERT_TRUE(Make_Folder_Path(styles));
    for (const wchar_t* name : {L"\\other.ctb", L"\\KV黑白.ctb"})
      std::ofstream(win::To_Host_Path((styles + name).GetString())) << "x";
    G_Time_Tag = L"17122959";
    papers.push_back(std::make_unique<MyPaper>(420, 297, false));
  }
  void TearDown() override {
    (void)gcDocManagerPtr()->unlockDocument(gcDocManagerPtr()->curDocument());
    G_Dwg_Plot_Setting = saved_setting;
    G_Device_Files = Device_Files();
    G_Layout_Device = Layout_Device();
  }
  static CString Device_Of_Layout() {
    GcDbLayout* layout = nullptr;
    EXPECT_EQ(gcdbOpenObject(layout, gcdbLayoutManager()->findLayoutNamed(Active_Layout_Name(true).GetString()),
                             GcDb::kForRead),
              Gcad::eOk);
    const GCHAR* name = nullptr;
    (void)layout->getPlotCfgName(name);
    const CString device = name;
    layout->close();
    return device;
  }
};

TEST_F(Page_Setup_Test, SetsDeviceMediaStyleWindowAndRotationOnTheLayout) {
  setting.Output_Type = 0;
  ASSERT_TRUE(Write_Device_Files(papers));
  Page_Setup setup;
  ASSERT_NE(setup.Layout(), nullptr);
  EXPECT_FALSE(setup.Set_Device(L"no such device"));
  ASSERT_TRUE(setup.Set_Device(Make_Pc3_Name(0)));
  ASSERT_EQ(setup.Locale_Media().size(), setup.Canonical_Media().size());
  ASSERT_FALSE(setup.Locale_Media().empty());
  EXPECT_EQ(setup.Canonical_Media_Of(L"no such paper"), CString(L"A1"));

  struct Case { const wchar_t* paper; bool rotated; const wchar_t* tried; };
  const Case cases[] = {{L"KV_A3", true, L"KV_A3T"}, {L"KV_A3", false, L"KV_A3"}};
  for (const Case& c : cases) {
    EXPECT_EQ(setup.Set_Media(c.paper, c.rotated), CString(c.tried));
    const GCHAR* media = nullptr;
    (void)setup.Layout()->getCanonicalMediaName(media);
    EXPECT_EQ(CString(media), setup.Canonical_Media_Of(c.tried)) << c.tried;
  }

  ASSERT_GE(setup.Style_Tables().size(), 2u);
  EXPECT_EQ(setup.Style_Tables().front(), CString(L"KV黑白.ctb"));
  EXPECT_EQ(setup.Set_Style_Table(0), CString(L"KV黑白.ctb"));
  const GCHAR* sheet = nullptr;
  (void)setup.Layout()->getCurrentStyleSheet(sheet);
  EXPECT_EQ(CString(sheet), CString(L"KV黑白.ctb"));

  setting.Margin = 0;
  setup.Layout()->Set_Rotation(GcDbPlotSettings::k90degrees);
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
  setup.Close_Layout();
  EXPECT_EQ(Device_Of_Layout(), Make_Pc3_Name(0));
}

TEST_F(Page_Setup_Test, AfterTheBatchTheLayoutHasItsOwnDeviceBackAndTheFilesAreGone) {
  {
    Page_Setup setup;  // the user's own device, one the host ships
    ASSERT_TRUE(setup.Set_Device(L"DWG To PDF.pc3"));
  }
  G_Layout_Device.Save_Current();
  const CString own = Device_Of_Layout();
  for (int type : {0, 3}) {
    setting.Output_Type = type;
    ASSERT_TRUE(Write_Device_Files(papers));
    {
      Page_Setup setup;
      ASSERT_TRUE(setup.Set_Device(Make_Pc3_Name(type)));
    }
    ASSERT_EQ(Get_Path_Kind(G_Device_Files.Config_Path), 1);
  }
  const Device_Files files = G_Device_Files;
  EXPECT_NE(Device_Of_Layout(), own);
  G_Layout_Device.Restore_And_Clean();
  EXPECT_EQ(Device_Of_Layout(), own);
  EXPECT_TRUE(G_Layout_Device.Device.IsEmpty());
  for (const wchar_t* name : {L"\\Kx_PDF17122959.pc3", L"\\Kx_PNG17122959.pc3"})
    EXPECT_EQ(Get_Path_Kind(files.Config_Folder + name), 0) << name;
  for (const wchar_t* name : {L"\\Kx_PDF.pmp", L"\\Kx_PNG.pmp"})
    EXPECT_EQ(Get_Path_Kind(files.Desc_Folder + name), 0) << name;
}

}  // namespace
