/*
 * Runs the font dialog and the two font commands without a user. A test queues a script of clicks
 * first and then opens the dialog modally, so the script has to close the dialog as well. The
 * styles are built by hand and put in All_Styles, and a subclass notes the state of the controls
 * while the window still exists. The sort directions sit in a global array that outlives a dialog,
 * so the test that clicks the column headers saves them and puts them back.
 */
#include "tools/font_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bplot_cfg.h"
#include "core/folders.h"
#include "core/module_instance.h"
#include "gcad/ed/editor.h"
#include "gcad/ed/sysvars.h"
#include "mfc/ui_host.h"
#include "support/host_session.h"
#include "support/script.h"
#include "tools/tool_commands.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace {

using test_support::Script;

// What the dialog shows once it stands, and what each list click reaches.
class Seen_Font_Dialog : public Dlg_Font {
 public:
  using Dlg_Font::Dlg_Font;
  UINT checked = 0;
  bool check_enabled = true, replace_enabled = true, replace_big_enabled = true;
  int rows = -1;
  std::vector<std::wstring> names_after_sorts;

 protected:
  BOOL OnInitDialog() override {
    // The base class has to run first: it fills the list and sets the controls that are read
    // below.
    const BOOL r = Dlg_Font::OnInitDialog();
    checked = IsDlgButtonChecked(942);
    check_enabled = GetDlgItem(942)->IsWindowEnabled() != FALSE;
    replace_enabled = GetDlgItem(974)->IsWindowEnabled() != FALSE;
    replace_big_enabled = GetDlgItem(975)->IsWindowEnabled() != FALSE;
    rows = List.GetItemCount();
    return r;
  }
};

std::unique_ptr<Text_Style> Style(const wchar_t* name, const wchar_t* font, const wchar_t* big, bool missing) {
  auto s = std::make_unique<Text_Style>();
  s->Name = name;
  s->Font_File = s->Old_Font_File = font;
  s->Big_Font_File = s->Old_Big_Font_File = big;
  s->Font_Missing = s->Any_Missing = missing;
  return s;
}

class Font_Check : public ::testing::Test {
 protected:
  test_support::Host_Session host;
  void SetUp() override {
    ui::Reset();
    Init_Paths();
  }
};

TEST_F(Font_Check, WithNothingMissingEveryStyleIsShownTheCheckBoxTickedAndNothingCanBeReplaced) {
  Plugin_Resource_Scope resources;
  Seen_Font_Dialog dialog(nullptr);
  for (const wchar_t* name : {L"b", L"a", L"c"}) dialog.All_Styles.push_back(Style(name, L"txt.shx", L"", false));
  // 2 is IDCANCEL, the value DoModal then returns. The script is queued beforehand because DoModal
  // does not come back until the dialog closes.
  Script(L"@click 2\n");
  EXPECT_EQ(dialog.DoModal(), IDCANCEL) << win::Wide_To_Utf8(win::Script_Failure());
  EXPECT_EQ(dialog.checked, static_cast<UINT>(BST_CHECKED));
  EXPECT_FALSE(dialog.check_enabled);
  EXPECT_FALSE(dialog.replace_enabled);
  EXPECT_FALSE(dialog.replace_big_enabled);
  EXPECT_EQ(dialog.rows, 3);
}

TEST_F(Font_Check, ColumnClicksSortTheShownRowsAndKeepTheirDirectionBetweenOpenings) {
  Plugin_Resource_Scope resources;
  const bool kept[4] = {Font_Sort_Ascending[0], Font_Sort_Ascending[1], Font_Sort_Ascending[2], Font_Sort_Ascending[3]};
  struct Case {
    std::wstring clicks;
    std::vector<std::wstring> names;  // the names of the rows after the clicks
  } cases[] = {
      {L"", {L"a", L"B", L"c"}},
      {L"@header 1164 1\n", {L"c", L"B", L"a"}},                  // the first click on the names: descending
      {L"@header 1164 1\n", {L"a", L"B", L"c"}},                  // continued from the last opening
      {L"@header 1164 2\n", {L"c", L"a", L"B"}},                  // files: the first click ascending
      {L"@header 1164 3\n@header 1164 0\n", {L"c", L"B", L"a"}},  // column 0 sorts nothing
  };
  // The order of the cases matters. The styles are new in each one, but the directions carry over:
  // the second case leaves the names descending, so the same click in the third gives a, B, c
  // again. By files the order is A.shx, m.shx, z.shx, hence c, a, B.
  for (const Case& c : cases) {
    Seen_Font_Dialog dialog(nullptr);
    dialog.All_Styles.push_back(Style(L"a", L"m.shx", L"y.shx", false));
    dialog.All_Styles.push_back(Style(L"B", L"z.shx", L"x.shx", false));
    dialog.All_Styles.push_back(Style(L"c", L"A.shx", L"", false));
    Script(c.clicks + L"@click 2\n");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL) << win::Wide_To_Utf8(win::Script_Failure());
    std::vector<std::wstring> names;
    // Sorting moves the styles in All_Styles itself, not just the rows, so the result can be read
    // after the window is gone.
    for (const auto& style : dialog.All_Styles) names.emplace_back(style->Name.GetString());
    EXPECT_EQ(names, c.names) << win::Wide_To_Utf8(c.clicks);
  }
  // The checks above are EXPECTs, which do not leave the test, so a failed case still gets here.
  std::copy(std::begin(kept), std::end(kept), Font_Sort_Ascending);
}

// Which variables a command changes, in order.
class Variable_Log : public GcEditorReactor {
 public:
  void sysVarChanged(const GCHAR* name, bool) override { changed.push_back(name); }
  std::vector<std::wstring> changed;
};

TEST_F(Font_Check, BothCommandsRunInTheCommandFrame) {
  ASSERT_EQ(gcedSetEnv(L"ACAD", L""), RTNORM);
  Variable_Log log;
  gcedEditor()->addReactor(&log);
  struct Case {
    void (*handler)();
    const wchar_t* script;
  } cases[] = {
      {Run_Font_Check, L"@click 2\n"},  // no support folder: the Standard style's txt.shx is missing
      {Run_Font_Export, L"@folder cancel\n"},
  };
  for (const Case& c : cases) {
    // Set before the log is cleared, so that this change is not counted as one of the command's
    // own.
    gcad_host::Force_Int_Var(L"CMDECHO", 1);
    log.changed.clear();
    Script(c.script);
    c.handler();
    EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
    EXPECT_EQ(gcad_host::Int_Var(L"CMDECHO"), 1);
    // One change on entry and one on exit. With the value back at 1, this shows that the setting
    // was restored and no other variable was changed.
    EXPECT_EQ(log.changed, (std::vector<std::wstring>{L"CMDECHO", L"CMDECHO"}));
  }
  // The log is a local object: the editor must let go of it before it is destroyed.
  gcedEditor()->removeReactor(&log);
}

}  // namespace
