// The command aliases dialog as the user works it.
#include "plugin/dlg_shortcut.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/alias_name.h"
#include "core/bplot_cfg.h"
#include "core/folders.h"
#include "gcad/ed/command_stack.h"
#include "gcad/menus/host_menus.h"
#include "mfc/ui_host.h"
#include "plugin/command_table.h"
#include "plugin/menu.h"
#include "plugin/menu_handlers.h"
#include "support/host_session.h"
#include "support/script.h"
#include "win/code_page.h"
#include "win/message_box.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace {

// Keeps what the list showed when the dialog opened.
class Probe : public Dlg_ShortCut {
 public:
  std::vector<std::wstring> functions;
  std::vector<std::wstring> aliases;
  std::vector<std::wstring> headers;
  // Filled while the dialog is open and read after it has closed, to compare with the owner of a
  // message box.
  HWND window = nullptr;

 protected:
  BOOL OnInitDialog() override {
    // The base class fills the list, so it has to run before the rows are read.
    const BOOL result = Dlg_ShortCut::OnInitDialog();
    window = m_hWnd;
    for (int row = 0; row < List.GetItemCount(); ++row) {
      functions.push_back(List.GetItemText(row, 0).GetString());
      aliases.push_back(List.GetItemText(row, 1).GetString());
    }
    for (int column = 0; column < 2; ++column) {
      // GetColumn writes the header into this buffer; mask asks for the text and cchTextMax limits
      // it to 64 places, terminator included.
      wchar_t text[64] = {};
      LVCOLUMNW info{};
      info.mask = LVCF_TEXT;
      info.pszText = text;
      info.cchTextMax = 64;
      List.GetColumn(column, &info);
      headers.push_back(text);
    }
    return result;
  }
};

// Starts the tests with two aliases, PF for command 4 and OLD for command 16. The control numbers
// in the scripts are 1164 for the list (row and column follow), 202 for the cell editor, 224 for
// clear all, 1 for OK and 2 for Cancel.
class Shortcut_Dialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Reset();
    Init_Paths();
    gcad_host::Reset_Menus();
    G_BPlot_Cfg.Alias_Numbers = {4, 16};
    G_BPlot_Cfg.Alias_Names = {L"PF", L"OLD"};
    Register_Commands();
    Build_Menu(false);
  }
  void TearDown() override {
    G_BPlot_Cfg.Alias_Numbers.clear();
    G_BPlot_Cfg.Alias_Names.clear();
    gcad_host::Reset_Menus();
    ui::Reset();
  }
  // Runs the dialog on the script; false when the script failed.
  bool Run(Probe& dialog, const std::wstring& script) {
    // The script is queued before DoModal, because that call returns only once the dialog has
    // closed. What it returns stays in result for the test.
    test_support::Script(script);
    result = dialog.DoModal();
    return !win::Script_Failed();
  }
  bool Settings_File_Written() const {
    return test_support::File_Exists(win::To_Host_Path(Settings_File_Path().GetString()));
  }
  GcRxFunctionPtr Handler_Of(const wchar_t* command) const {
    const GcEdCommand* found = gcedRegCmds()->lookupGlobalCmd(command);
    // A null handler means that no command of that name is registered.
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
  // The aliases sit in rows 2 and 4, since Row_Commands holds 4 at index 2 and 16 at index 4. The
  // two zeros, at 5 and 10, are separator rows; commands 9 to 12 have no row.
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
  // Row 0 gets "DY", row 4 (command 16) is cleared, row 7 (command 3) gets "K"; each click on another cell
  // commits the cell being edited.
  ASSERT_TRUE(Run(dialog,
                  L"@pick 1164 0 1\n@set 202 DY\n@pick 1164 4 1\n@set 202 \"\"\n@pick 1164 7 1\n@set 202 K\n"
                  L"@click 1\n"))
      << win::Wide_To_Utf8(win::Script_Failure());
  EXPECT_EQ(result, IDOK);
  // The order follows the rows, not the numbers: row 0 is command 1, row 2 is command 4 and row 7
  // is command 3.
  EXPECT_EQ(G_BPlot_Cfg.Alias_Numbers, (std::vector<int>{1, 4, 3}));
  EXPECT_EQ(G_BPlot_Cfg.Alias_Names, (std::vector<CString>{L"DY", L"PF", L"K"}));
  EXPECT_EQ(Handler_Of(L"DY"), reinterpret_cast<GcRxFunctionPtr>(Run_Single_Sheet_To_File));
  EXPECT_EQ(Handler_Of(L"K"), reinterpret_cast<GcRxFunctionPtr>(Run_Frame_Library));
  EXPECT_EQ(Handler_Of(L"OLD"), nullptr);
  EXPECT_TRUE(Settings_File_Written());
  // A fresh object loaded from the settings file shows that the aliases were saved and not just
  // kept in memory.
  BPlot_Cfg read;
  read.Load();
  EXPECT_EQ(read.Alias_Names, G_BPlot_Cfg.Alias_Names);
  const std::wstring bar = gcad_host::Menu_Bar_Text();
  // The label gets "--" and the alias, while the string behind it stays the numbered command;
  // without an alias the suffix is missing, as on the next item.
  EXPECT_NE(bar.find(L"    单张打印到文件--DY  \"KV_BatchPlot_1 \"\n"), std::wstring::npos) << win::Wide_To_Utf8(bar);
  EXPECT_NE(bar.find(L"    批打到纸张(旧版)  \"KV_BatchPlot_16 \"\n"), std::wstring::npos);
  EXPECT_NE(bar.find(L"        图框信息库管理--K  \"KV_BatchPlot_3 \"\n"), std::wstring::npos);
}

TEST_F(Shortcut_Dialog, AliasesStayShort) {
  Probe dialog;
  ASSERT_TRUE(Run(dialog, L"@pick 1164 0 1\n@set 202 " + std::wstring(70, L'A') + L"\n@click 1\n"))
      << win::Wide_To_Utf8(win::Script_Failure());
  ASSERT_FALSE(G_BPlot_Cfg.Alias_Names.empty());
  // Seventy letters are shortened to the limit and stored instead of being refused.
  EXPECT_EQ(G_BPlot_Cfg.Alias_Names[0], CString(L'A', kMax_Alias_Length));
}

// A name that cannot be a command, a settings token and a menu label is refused where it was typed: one
// message names the character, and the cell stays open on the text until the user gives one that can.
TEST_F(Shortcut_Dialog, NamesThatCannotBeAliasesKeepTheCellOpenWithAMessage) {
  struct Case {
    const wchar_t* typed;  // as the script types it
    const wchar_t* shown;  // the name in the message
    const wchar_t* fault;
    const wchar_t* leave;  // how the user leaves the cell
  };
  // A name with several forbidden characters is reported by its first: P]P;X names "]". The quotes
  // around D Y belong to the script, so typed and shown differ there.
  const Case cases[] = {
      {L"P]P;X", L"P]P;X", L"含有字符 \"]\"", L"@click 1\n"},
      {L"A[B", L"A[B", L"含有字符 \"[\"", L"@pick 1164 2 1\n"},
      {L"A;B", L"A;B", L"含有字符 \";\"", L"@key Enter\n"},
      {L"\"D Y\"", L"D Y", L"含有空格", L"@click 1\n"},
      {L"D\u3000Y", L"D\u3000Y", L"含有全角空格", L"@pick 1164 2 1\n"},
      {L"\ud55c\uae00", L"\ud55c\uae00", L"含有当前代码页无法保存的字符 \"\ud55c\"", L"@click 1\n"},
  };
  for (const Case& c : cases) {
    win::Script_Reset();
    // The previous round stored DY, so the starting aliases are set up again.
    SetUp();
    win::Transcript_Clear();
    Probe dialog;
    // The second @set comes without a new @pick, so it reaches the editor only if the cell is
    // still open after the message.
    ASSERT_TRUE(Run(dialog, L"@pick 1164 0 1\n@set 202 " + std::wstring(c.typed) + L"\n" + c.leave +
                                L"@answer ok\n@set 202 DY\n@click 1\n"))
        << win::Wide_To_Utf8(c.typed) << ": " << win::Wide_To_Utf8(win::Script_Failure());
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(G_BPlot_Cfg.Alias_Numbers, (std::vector<int>{1, 4, 16})) << win::Wide_To_Utf8(c.typed);
    EXPECT_EQ(G_BPlot_Cfg.Alias_Names, (std::vector<CString>{L"DY", L"PF", L"OLD"})) << win::Wide_To_Utf8(c.typed);
    const std::wstring said =
        L"[消息框 快捷命令设置] 快捷命令 < " + std::wstring(c.shown) + L" > " + c.fault + L"，无法使用 !";
    const std::wstring& transcript = win::Transcript_Text();
    EXPECT_NE(transcript.find(said), std::wstring::npos) << win::Wide_To_Utf8(transcript);
    // The search resumes behind the first message, so a repeated one would be found.
    EXPECT_EQ(transcript.find(L"无法使用", transcript.find(said) + said.size()), std::wstring::npos)
        << "one message: " << win::Wide_To_Utf8(transcript);
    EXPECT_EQ(win::Last_Message_Box().owner, dialog.window);
  }
}

TEST_F(Shortcut_Dialog, CancelLeavesARefusedCellWithoutAWord) {
  Probe dialog;
  // Button 2 is pressed while the refused text is still in the editor; Cancel drops it without the
  // message that the other ways out of the cell bring.
  ASSERT_TRUE(Run(dialog, L"@pick 1164 0 1\n@set 202 P]P\n@click 2\n")) << win::Wide_To_Utf8(win::Script_Failure());
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(G_BPlot_Cfg.Alias_Names, (std::vector<CString>{L"PF", L"OLD"}));
  EXPECT_EQ(win::Transcript_Text().find(L"无法使用"), std::wstring::npos);
}

TEST(Alias_Name, RefusesWhatWouldSplitOrEndACommandATokenOrALabel) {
  test_support::Host_Session host;
  // Pairs a name with the fault reported for it, where an empty fault means the name can be used.
  // An empty name passes too. The length limit lies between the last two: 64 characters pass, 65
  // do not.
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"", L""},
      {L"PP", L""},
      {L"批量", L""},
      {L"P]P;X", L"含有字符 \"]\""},
      {L"[A", L"含有字符 \"[\""},
      {L"A;", L"含有字符 \";\""},
      {L"D Y", L"含有空格"},
      {L"D\u3000Y", L"含有全角空格"},
      {L"A\u00A0B", L"含有空白字符 (U+00A0)"},
      {L"A\tB", L"含有控制字符 (U+0009)"},
      {L"A\x7F", L"含有控制字符 (U+007F)"},
      {L"\ud55c\uae00", L"含有当前代码页无法保存的字符 \"\ud55c\""},
      {std::wstring(64, L'A'), L""},
      {std::wstring(65, L'A'), L"超过 64 个字符"},
  };
  for (const auto& [name, fault] : cases)
    EXPECT_EQ(Alias_Name_Fault(name.c_str()), fault.c_str()) << win::Wide_To_Utf8(name);
  // What the code page holds decides: in Western European, Chinese cannot be kept and accents can.
  win::Set_Ansi_Code_Page(1252);
  EXPECT_EQ(Alias_Name_Fault(L"批量"), L"含有当前代码页无法保存的字符 \"批\"");
  EXPECT_EQ(Alias_Name_Fault(L"Café"), L"");
  win::Set_Ansi_Code_Page(936);
}

TEST_F(Shortcut_Dialog, EnterInTheEditorKeepsWhatWasTyped) {
  Probe dialog;
  // Enter commits the open cell and closes the dialog with OK in one step. Row 1 is command 2, so
  // its number comes before 4 and 16.
  ASSERT_TRUE(Run(dialog, L"@pick 1164 1 1\n@set 202 PP\n@key Enter\n")) << win::Wide_To_Utf8(win::Script_Failure());
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(G_BPlot_Cfg.Alias_Numbers, (std::vector<int>{2, 4, 16}));
}

TEST_F(Shortcut_Dialog, SeparatorRowsAndTheFunctionColumnOpenNoEditor) {
  for (const wchar_t* cell : {L"5 1", L"10 1", L"0 0"}) {
    win::Script_Reset();
    Probe dialog;
    // No editor opens for these cells, so @set finds control 202 hidden and the script fails; here
    // that failure is the expected result.
    EXPECT_FALSE(Run(dialog, L"@pick 1164 " + std::wstring(cell) + L"\n@set 202 X\n"));
    EXPECT_NE(win::Script_Failure().find(L"hidden"), std::wstring::npos) << win::Wide_To_Utf8(win::Script_Failure());
    EXPECT_EQ(G_BPlot_Cfg.Alias_Names, (std::vector<CString>{L"PF", L"OLD"}));
  }
  // Clears the last expected failure, so that it does not outlast this test.
  win::Script_Reset();
}

TEST_F(Shortcut_Dialog, ClearAllThenCancelChangesNothing) {
  Probe dialog;
  ASSERT_TRUE(Run(dialog, L"@pick 1164 0 1\n@set 202 DY\n@click 224\n@answer yes\n@click 2\n"))
      << win::Wide_To_Utf8(win::Script_Failure());
  EXPECT_EQ(result, IDCANCEL);
  // Clearing and typing work on the dialog's own rows; after Cancel the globals, the settings file
  // and the registered commands are as before.
  EXPECT_EQ(G_BPlot_Cfg.Alias_Numbers, (std::vector<int>{4, 16}));
  EXPECT_EQ(G_BPlot_Cfg.Alias_Names, (std::vector<CString>{L"PF", L"OLD"}));
  EXPECT_FALSE(Settings_File_Written());
  EXPECT_NE(Handler_Of(L"PF"), nullptr);
  EXPECT_NE(win::Transcript_Text().find(L"[消息框 快捷命令设置] 确实要删除全部快捷命令吗 ?"), std::wstring::npos);
}

TEST_F(Shortcut_Dialog, ClearAllThenOkDropsEveryAlias) {
  Probe dialog;
  ASSERT_TRUE(Run(dialog, L"@click 224\n@answer yes\n@click 1\n")) << win::Wide_To_Utf8(win::Script_Failure());
  // OK after clearing stores two empty lists, and PF goes from the command stack and the menu with
  // them.
  EXPECT_TRUE(G_BPlot_Cfg.Alias_Numbers.empty());
  EXPECT_TRUE(G_BPlot_Cfg.Alias_Names.empty());
  EXPECT_EQ(Handler_Of(L"PF"), nullptr);
  EXPECT_EQ(gcad_host::Menu_Bar_Text().find(L"--PF"), std::wstring::npos);
}

}  // namespace
