// The installer's dialog as it opens over the hosts found: which versions it offers and when Install is enabled.
#include "installer/dlg_setup.h"

#include <gtest/gtest.h>

#include "installer/host_list.h"
#include "mfc/ui_host.h"
#include "support/temp_folder.h"
#include "win/script_input.h"

namespace {

// Both hooks reset the global G_Host_List, so entries added by one test cannot leak into the next.
// A test adds its own entries after SetUp.
class Dlg_Setup_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::Use_As_Prefix(prefix_);
    win::Script_Reset();
    G_Host_List = Host_List();
  }
  void TearDown() override {
    ui::Reset();
    G_Host_List = Host_List();
  }
  test_support::Temp_Folder prefix_;
};

TEST_F(Dlg_Setup_Test, OnlyTheVersionsFoundAreTickedAndInstallFollowsTheTicks) {
  // The entries go in before Create, because the states checked right after it already depend on
  // them.
  G_Host_List.Add_Entry(2026, {0, "SOFTWARE\\Gstarsoft\\GstarCAD\\R26\\zh-CN\\", "C:\\GstarCAD2026"});
  G_Host_List.Add_Entry(2023, {0, "SOFTWARE\\Gstarsoft\\GstarCAD\\R23\\zh-CN\\", "C:\\GstarCAD2023"});
  Dlg_Setup dialog;
  ASSERT_TRUE(dialog.Create(Dlg_Setup::IDD));
  // 2023 is found but never offered.
  EXPECT_FALSE(IsWindowVisible(dialog.GetDlgItem(1039)->m_hWnd));
  EXPECT_EQ(dialog.IsDlgButtonChecked(1039), 0u);
  // Check box ids run with the versions from 1039 for 2023, so 1040, 1041 and 1043 are 2024, 2025
  // and 2027, which have no entry here.
  for (int id : {1040, 1041, 1043}) {
    EXPECT_FALSE(dialog.GetDlgItem(id)->IsWindowEnabled()) << id;
    EXPECT_EQ(dialog.IsDlgButtonChecked(id), 0u) << id;
  }
  EXPECT_TRUE(dialog.GetDlgItem(1042)->IsWindowEnabled());
  EXPECT_EQ(dialog.IsDlgButtonChecked(1042), 1u);
  EXPECT_TRUE(dialog.GetDlgItem(1022)->IsWindowEnabled());

  // 2026 holds the only tick, so this click leaves nothing selected and button 1022 must go
  // disabled. The second click restores the tick and the button.
  dialog.GetDlgItem(1042)->SendMessage(BM_CLICK);
  EXPECT_EQ(dialog.IsDlgButtonChecked(1042), 0u);
  EXPECT_FALSE(dialog.GetDlgItem(1022)->IsWindowEnabled());
  dialog.GetDlgItem(1042)->SendMessage(BM_CLICK);
  EXPECT_TRUE(dialog.GetDlgItem(1022)->IsWindowEnabled());
  dialog.DestroyWindow();
}

}  // namespace
