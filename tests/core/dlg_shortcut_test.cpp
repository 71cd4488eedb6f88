// The command aliases dialog as the user works it.
#include "core/dlg_shortcut.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bplot_cfg.h"
#include "core/command_table.h"
#include "core/folders.h"
#include "core/menu.h"
#include "core/menu_handlers.h"
#include "gcad/ed/command_stack.h"
#include "gcad/menus/host_menus.h"
#include "mfc/ui_host.h"
#include "support/host_session.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"
#include "win/vfs.h"
#include "support/script.h"

namespace {

// Keeps what the list showed when the dialog opened.
class Probe : public Dlg_ShortCut {
 public:
  // Copies of the cell texts, because the list control no longer exists once DoModal has returned.
  std::vector<std::wstring> functions;
  std::vector<std::wstring> aliases;
  std::vector<std::wstring> headers;

 protected:
  // The base class fills the list, so it must run before the rows are read.
  BOOL OnInitDialog() override {
    const BOOL result = Dlg_ShortCut::OnInitDialog();
    for (int row = 0; row < List.GetItemCount(); ++row) {
      functions.push_back(List.GetItemText(row, 0).GetString());
      aliases.push_back(List.GetItemText(row, 1).GetString());
    }
    for (int column = 0; column < 2; ++column) {
      wchar_t text[64] = {};
      LVCOLUMNW info{};
      info.mask = LVCF_TEXT;
      info.pszText = text;
      // The control writes the heading into this buffer, and the size counts the closing null, so
      // at most 63 characters arrive.
      info.cchTextMax = 64;
      List.GetColumn(column, &info);
      headers.push_back(text);
    }
    return result;
  }
};

// Works on the global settings, command table and menus that the dialog itself changes, so each
// test starts from the same two aliases: PF for command 4 and OLD for command 16.
class Shortcut_Dialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Reset();
    Init_Paths();
    gcad_host::Reset_Menus();
    G_BPlot_Cfg.Alias_Numbers = {4, 16};
    G_BPlot_Cfg.Alias_Names = {L"PF", L"OLD"};
    // Commands and menu are built from the aliases, so both calls have to follow the two
    // assignments above.
    Register_Commands();
    Build_Menu(false);
  }
  // The globals outlive the fixture; left filled, they would reach whatever test runs next in this
  // process.
  void TearDown() override {
    G_BPlot_Cfg.Alias_Numbers.clear();
    G_BPlot_Cfg.Alias_Names.clear();
    gcad_host::Reset_Menus();
    ui::Reset();
  }
  // Runs the dialog on the script; false when the script failed.
  bool Run(Probe& dialog, const std::wstring& script) {
    // The script is set before DoModal, which does not return until the dialog closes and so
    // leaves no later chance to feed it.
    test_support::Script(script);
    result = dialog.DoModal();
    return !win::Script_Failed();
  }
  bool Settings_File_Written() const {
    return test_support::File_Exists(win::To_Host_Path(Settings_File_Path().GetString()));
  }
  // Null means that no such command is registered, which is how the tests see that an alias is
  // gone.
  GcRxFunctionPtr Handler_Of(const wchar_t* command) const {
    const GcEdCommand* found = gcedRegCmds()->lookupGlobalCmd(command);
    return found != nullptr ? found->functionAddr() : nullptr;
  }

  test_support::Host_Session host;
  std::intptr_t result = 0;
};

TEST_F(Shortcut_Dialog, OpensWithTheTwentyRowsAndTheAliasesInUse) {
  Probe dialog;
  ASSERT_TRUE(Run(dialog, L"@expect 224 \"清  空\"\n@close\n")) << win::Wide_To_Utf8(win::Script_Failure());
  ASSERT_EQ(dialog.functions.size(), 20u);
  EXPECT_EQ(dialog.functions[0], L"  单张打印到文件");
  EXPECT_EQ(dialog.functions[5], L"");
  EXPECT_EQ(dialog.functions[19], L"  真彩色-->索引色");
  EXPECT_EQ(dialog.headers, (std::vector<std::wstring>{L"    功  能", L"对应快捷命令"}));
  // Row_Commands below links rows to command numbers: row 2 holds command 4 and so shows PF, row 4
  // holds 16 and shows OLD. Rows 5 and 10 hold 0 and are separators.
  std::vector<std::wstring> aliases(20);
  aliases[2] = L"PF";
  aliases[4] = L"OLD";
  EXPECT_EQ(dialog.aliases, aliases);
  EXPECT_EQ(dialog.Row_Commands,
            (std::vector<int>{1, 2, 4, 5, 16, 0, 14, 3, 6, 13, 0, 7, 8, 17, 22, 15, 19, 20, 21, 18}));
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(Shortcut_Dialog, OkKeepsTheAliasesInRowOrderAndMakesThemCommandsAndMenuItems) {
  Probe dialog;
  // Row 0 gets "D Y", row 4 (command 16) is cleared, row 7 (command 3) gets "K"; each click on another cell
  // commits the cell being edited.
  ASSERT_TRUE(Run(dialog,
                  L"@pick 1164 0 1\n@set 202 \"D Y\"\n@pick 1164 4 1\n@set 202 \"\"\n@pick 1164 7 1\n@set 202 K\n"
                  L"@click 1\n"))
      << win::Wide_To_Utf8(win::Script_Failure());
  EXPECT_EQ(result, IDOK);
  // The order is that of the rows, not of the numbers: row 0 is command 1, row 2 is 4 and row 7 is
  // 3. Row 4 was cleared, so 16 drops out.
  EXPECT_EQ(G_BPlot_Cfg.Alias_Numbers, (std::vector<int>{1, 4, 3}));
  EXPECT_EQ(G_BPlot_Cfg.Alias_Names, (std::vector<CString>{L"DY", L"PF", L"K"}));
  EXPECT_EQ(Handler_Of(L"DY"), reinterpret_cast<GcRxFunctionPtr>(Run_Single_Sheet_To_File));
  EXPECT_EQ(Handler_Of(L"K"), reinterpret_cast<GcRxFunctionPtr>(Run_Frame_Library));
  // A removed alias must also leave the command table, or typing it would still start the command.
  EXPECT_EQ(Handler_Of(L"OLD"), nullptr);
  EXPECT_TRUE(Settings_File_Written());
  BPlot_Cfg read;
  read.Load();
  EXPECT_EQ(read.Alias_Names, G_BPlot_Cfg.Alias_Names);
  const std::wstring bar = gcad_host::Menu_Bar_Text();
  EXPECT_NE(bar.find(L"    单张打印到文件--DY  \"KV_BatchPlot_1 \"\n"), std::wstring::npos) << win::Wide_To_Utf8(bar);
  // With its alias cleared, the item loses the "--" ending but stays in the menu.
  EXPECT_NE(bar.find(L"    批打到纸张(旧版)  \"KV_BatchPlot_16 \"\n"), std::wstring::npos);
  EXPECT_NE(bar.find(L"        图框信息库管理--K  \"KV_BatchPlot_3 \"\n"), std::wstring::npos);
}

TEST_F(Shortcut_Dialog, AliasesLoseEveryBlankAndStayShort) {
  // The quotes belong to the script and keep blanks inside the typed text. The last case types 70
  // letters, of which kMax_Alias_Length remain.
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"\"D Y \"", L"DY"},
      {L"\"A\tB\"", L"AB"},
      {std::wstring(70, L'A'), std::wstring(Dlg_ShortCut::kMax_Alias_Length, L'A')},
  };
  for (const auto& [typed, kept] : cases) {
    Probe dialog;
    ASSERT_TRUE(Run(dialog, L"@pick 1164 0 1\n@set 202 " + typed + L"\n@click 1\n"))
        << win::Wide_To_Utf8(win::Script_Failure());
    // Stops here on an empty list, since the next line reads its first element. Row 0 comes first
    // in row order, so its alias is at index 0 in every round.
    ASSERT_FALSE(G_BPlot_Cfg.Alias_Names.empty());
    EXPECT_EQ(G_BPlot_Cfg.Alias_Names[0], kept.c_str()) << win::Wide_To_Utf8(typed);
  }
}

TEST_F(Shortcut_Dialog, EnterInTheEditorKeepsWhatWasTyped) {
  Probe dialog;
  ASSERT_TRUE(Run(dialog, L"@pick 1164 1 1\n@set 202 PP\n@key Enter\n")) << win::Wide_To_Utf8(win::Script_Failure());
  EXPECT_EQ(result, IDOK);
  // Enter both commits the open cell and accepts the dialog. Row 1 is command 2, which puts it
  // ahead of 4 and 16 from rows 2 and 4.
  EXPECT_EQ(G_BPlot_Cfg.Alias_Numbers, (std::vector<int>{2, 4, 16}));
}

TEST_F(Shortcut_Dialog, SeparatorRowsAndTheFunctionColumnOpenNoEditor) {
  for (const wchar_t* cell : {L"5 1", L"10 1", L"0 0"}) {
    // The run before this one failed on purpose, so its failure must be cleared or it would count
    // against the next cell.
    win::Script_Reset();
    Probe dialog;
    // Failure is the expected result: the pick opens no editor, so setting text in control 202
    // finds it hidden.
    EXPECT_FALSE(Run(dialog, L"@pick 1164 " + std::wstring(cell) + L"\n@set 202 X\n"));
    EXPECT_NE(win::Script_Failure().find(L"hidden"), std::wstring::npos) << win::Wide_To_Utf8(win::Script_Failure());
    EXPECT_EQ(G_BPlot_Cfg.Alias_Names, (std::vector<CString>{L"PF", L"OLD"}));
  }
  // Clears the last expected failure so that it does not stay behind after the test.
  win::Script_Reset();
}

// The typed alias and the confirmed clearing touch the dialog's list alone. Until OK, the
// settings, their file and the registered commands stay as they were.
TEST_F(Shortcut_Dialog, ClearAllThenCancelChangesNothing) {
  Probe dialog;
  ASSERT_TRUE(Run(dialog, L"@pick 1164 0 1\n@set 202 DY\n@click 224\n@answer yes\n@click 2\n"))
      << win::Wide_To_Utf8(win::Script_Failure());
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(G_BPlot_Cfg.Alias_Numbers, (std::vector<int>{4, 16}));
  EXPECT_EQ(G_BPlot_Cfg.Alias_Names, (std::vector<CString>{L"PF", L"OLD"}));
  EXPECT_FALSE(Settings_File_Written());
  EXPECT_NE(Handler_Of(L"PF"), nullptr);
  EXPECT_NE(win::Transcript_Text().find(L"[消息框 快捷命令设置] 确实要删除全部快捷命令吗 ?"), std::wstring::npos);
}

// The counterpart of the test above: the same clearing, closed with OK, reaches the settings, the
// command table and the menu text.
TEST_F(Shortcut_Dialog, ClearAllThenOkDropsEveryAlias) {
  Probe dialog;
  ASSERT_TRUE(Run(dialog, L"@click 224\n@answer yes\n@click 1\n")) << win::Wide_To_Utf8(win::Script_Failure());
  EXPECT_TRUE(G_BPlot_Cfg.Alias_Numbers.empty());
  EXPECT_TRUE(G_BPlot_Cfg.Alias_Names.empty());
  EXPECT_EQ(Handler_Of(L"PF"), nullptr);
  EXPECT_EQ(gcad_host::Menu_Bar_Text().find(L"--PF"), std::wstring::npos);
}

}  // namespace
