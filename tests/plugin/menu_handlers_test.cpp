// The menu commands whose work is here: help, the uninstall note, and the line of those not built yet.
#include "plugin/menu_handlers.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "core/folders.h"
#include "core/neighbour_services.h"
#include "core/step_time.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/editor.h"
#include "gcad/ed/sysvars.h"
#include "mfc/afx_window.h"
#include "mfc/ui_host.h"
#include "support/host_session.h"
#include "support/script.h"
#include "win/message_box.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace {

using test_support::Script;

// Which variables a command changes, in order.
class Variable_Log : public GcEditorReactor {
 public:
  void sysVarChanged(const GCHAR* name, bool) override { changed.push_back(name); }
  std::vector<std::wstring> changed;
};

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

// Where the keyboard focus is when the user presses a key at a prompt.
HWND g_focus_at_key = nullptr;
void Note_Focus(const MSG*) { g_focus_at_key = ::GetFocus(); }

// The batch to files gives the drawing view the keyboard focus before it asks for the frames (its new dialog
// took it), and with the timing flag set says how long each step took.
TEST_F(Menu_Handlers, BatchToFileFocusesTheDrawingViewAndTimesItsStepsWhenAsked) {
  const wchar_t* const steps[] = {L"读取打印机文件夹", L"对齐视图坐标系",   L"记录隐藏图层",
                                  L"检查打印样式表",   L"创建批打印对话框", L"查找图框"};
  for (const bool timing : {false, true}) {
    ui::Reset();
    ::SetFocus(gdsw_gcadMainWnd()->m_hWnd);
    G_Timing_Flag = timing;
    win::Transcript_Clear();
    // A key at the selection prompt, Enter, then the picker's current space: an empty drawing has no frame.
    Script(L"@key F1\n\n@key Enter\n");
    g_focus_at_key = nullptr;
    ASSERT_TRUE(gcedRegisterWatchWinMsg(Note_Focus));
    Run_Batch_To_File();
    gcedRemoveWatchWinMsg(Note_Focus);
    G_Timing_Flag = false;
    EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
    EXPECT_EQ(g_focus_at_key, gcedGetGcadDwgView()->m_hWnd);
    const std::wstring& said = win::Transcript_Text();
    std::size_t at = 0;
    for (const wchar_t* step : steps) {
      at = said.find(L"\n\n" + std::wstring(step) + L"--耗时 ", at);
      EXPECT_EQ(at != std::wstring::npos, timing) << win::Wide_To_Utf8(step) << "\n" << win::Wide_To_Utf8(said);
      if (at == std::wstring::npos) break;
      const std::size_t end = said.find(L" 秒 !", at);
      ASSERT_NE(end, std::wstring::npos);
      double seconds = -1;
      EXPECT_EQ(std::swscanf(said.c_str() + at + 2 + std::wcslen(step) + 5, L"%lf", &seconds), 1);
      EXPECT_GE(seconds, 0.0);
    }
    EXPECT_EQ(said.find(L"过滤图框及比例"), std::wstring::npos) << "no frame, no later step";
    Destroy_Batch_Dialogs();
  }
}

TEST_F(Menu_Handlers, HelpOpensThePluginsPdfThroughTheShell) {
  win::Transcript_Clear();
  Run_Help();
  EXPECT_EQ(win::Transcript_Text(), L"[shell open] " + std::wstring(G_Plugin_Folder.GetString()) + L"\\BPHelp.pdf\n");
  EXPECT_TRUE(log.changed.empty());
}

TEST_F(Menu_Handlers, TheUninstallNoteNamesThePluginFolderAndRemovesNothing) {
  win::Transcript_Clear();
  Script(L"@answer ok\n");
  Run_Uninstall_Note();
  EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
  EXPECT_EQ(win::Last_Message_Box().owner, gdsw_gcadMainWnd()->m_hWnd);
  EXPECT_NE(
      win::Transcript_Text().find(L"[消息框 Kovrin打印] 本软件为绿色软件，关闭CAD后将以下安装文件夹删除即可：\n\n" +
                                  std::wstring(G_Plugin_Folder.GetString())),
      std::wstring::npos)
      << win::Wide_To_Utf8(win::Transcript_Text());
}

}  // namespace
