// The menu commands whose work is here: help, the uninstall note, and the line of those not built yet.
#include "core/menu_handlers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/folders.h"
#include "gcad/ed/editor.h"
#include "gcad/ed/sysvars.h"
#include "support/host_session.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"
#include "support/script.h"

namespace {

using test_support::Script;

// Which variables a command changes, in order.
class Variable_Log : public GcEditorReactor {
 public:
  // Notes the name whatever the success flag says, so failed changes would appear as well.
  void sysVarChanged(const GCHAR* name, bool) override { changed.push_back(name); }
  std::vector<std::wstring> changed;
};

// Attaches the log to the editor for the length of one test. The editor holds a bare pointer to
// it, so TearDown must detach it before the member is destroyed.
class Menu_Handlers : public ::testing::Test {
 protected:
  void SetUp() override {
    Init_Paths();
    gcedEditor()->addReactor(&log);
  }
  void TearDown() override { gcedEditor()->removeReactor(&log); }

  test_support::Host_Session host;
  Variable_Log log;
};

TEST_F(Menu_Handlers, CommandsNotBuiltYetSayOneLineInsideTheirCommandFrame) {
  struct Case {
    void (*handler)();
    const wchar_t* label;
    // The frame changes CMDECHO and restores it, which is how the test can see it from outside.
    bool framed;  // runs between Begin_Command and End_Command
  };
  const Case cases[] = {
      {Run_Single_Sheet_To_File, L"单张打印到文件", true},
      {Run_Frame_Library, L"图框信息库管理", false},
      {Run_Batch_To_File_By_Frame, L"批打到文件(图框型)", true},
      {Run_Batch_To_Paper, L"批打到纸张(新版)", true},
      {Run_Sign_Library, L"签名库管理", true},
      {Run_Insert_Sign, L"签名插入", true},
      {Run_Sign_Authorisation, L"签名授权", true},
      {Run_Stamp_Library, L"印章库管理", true},
      {Run_Plot_Settings, L"打印设置", false},
      {Run_Old_Batch_To_Paper, L"批打到纸张(旧版)", true},
  };
  for (const Case& c : cases) {
    gcad_host::Force_Int_Var(L"CMDECHO", 1);
    win::Transcript_Clear();
    // Cleared after CMDECHO is forced to 1, so that the test's own change cannot be counted as the
    // command's.
    log.changed.clear();
    c.handler();
    // The whole transcript is compared, so a second line or any other output would fail too.
    EXPECT_EQ(win::Transcript_Text(), L"\n" + std::wstring(c.label) + L": 此功能尚未提供。");
    EXPECT_EQ(gcad_host::Int_Var(L"CMDECHO"), 1) << win::Wide_To_Utf8(c.label);
    // Two entries, one for the change and one for putting it back; the value alone would look the
    // same with no frame at all.
    const std::vector<std::wstring> framed = {L"CMDECHO", L"CMDECHO"};
    EXPECT_EQ(log.changed, c.framed ? framed : std::vector<std::wstring>{}) << win::Wide_To_Utf8(c.label);
  }
}

TEST_F(Menu_Handlers, HelpOpensThePluginsPdfThroughTheShell) {
  win::Transcript_Clear();
  Run_Help();
  EXPECT_EQ(win::Transcript_Text(), L"[shell open] " + std::wstring(G_Plugin_Folder.GetString()) + L"\\BPHelp.pdf\n");
  // Help runs without a command frame, so CMDECHO is not touched.
  EXPECT_TRUE(log.changed.empty());
}

TEST_F(Menu_Handlers, TheUninstallNoteNamesThePluginFolderAndRemovesNothing) {
  win::Transcript_Clear();
  // The note is a message box, and its answer must be waiting before the command runs.
  Script(L"@answer ok\n");
  Run_Uninstall_Note();
  EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
  EXPECT_NE(
      win::Transcript_Text().find(L"[消息框 Kovrin打印] 本软件为绿色软件，关闭CAD后将以下安装文件夹删除即可：\n\n" +
                                  std::wstring(G_Plugin_Folder.GetString())),
      std::wstring::npos)
      << win::Wide_To_Utf8(win::Transcript_Text());
}

}  // namespace
