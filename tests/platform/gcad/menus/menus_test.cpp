/*
 * Exercises the host's menus from three sides: the text parser for menu files, the COM automation
 * objects that programs edit menus with, and the commands and script actions that a user drives.
 * The parser and macro cases are plain tests on strings, while the rest run in a fixture that
 * resets the menus around each case and fetches the main group's pop-ups through the application
 * object. Edits are mostly checked by reading the bar or a pop-up back as a list of names.
 * Commands here return RTNORM even when they refuse a request, so those cases look for the message
 * in the transcript.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gcad/ed/command_line.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/sysvars.h"
#include "gcad/menus/gcad_automation.h"
#include "gcad/menus/host_menus.h"
#include "support/host_session.h"
#include "support/script.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace {

using test_support::Script;

using gcad_host::Menu_Source;

// A VT_I4 variant owns no memory, so callers can pass it as a temporary and never clear it.
VARIANT At(LONG position) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = position;
  return v;
}

// A string handed to an automation call; the caller frees it, as COM's rules say.
class B {
 public:
  // Used as a temporary inside a call, the object lives until the full expression ends, so the
  // string outlasts the call and is freed right after it.
  explicit B(const wchar_t* text) : text_(SysAllocString(text)) {}
  ~B() { SysFreeString(text_); }
  operator BSTR() const { return text_; }

 private:
  BSTR text_;
};

// Takes ownership of a BSTR that a getter returned: the text is copied first, then the original
// freed. A null BSTR stands for an empty string, and SysFreeString accepts null.
std::wstring Take(BSTR text) {
  std::wstring out = text != nullptr ? text : L"";
  SysFreeString(text);
  return out;
}

std::wstring Name(IGcadPopupMenu* menu) {
  // Starting from null means that a getter which fails without writing yields an empty name
  // instead of a wild pointer for Take to free.
  BSTR name = nullptr;
  EXPECT_EQ(menu->get_Name(&name), S_OK);
  return Take(name);
}

std::wstring Label(IGcadPopupMenuItem* item) {
  BSTR label = nullptr;
  EXPECT_EQ(item->get_Label(&label), S_OK);
  return Take(label);
}

// The labels of a pop-up's entries, "--" for a separator.
std::vector<std::wstring> Labels(IGcadPopupMenu* menu) {
  std::vector<std::wstring> out;
  LONG count = 0;
  EXPECT_EQ(menu->get_Count(&count), S_OK);
  for (LONG i = 0; i < count; ++i) {
    // Declared inside the loop so that each turn hands Item an empty pointer; writing over a held
    // one would lose its reference.
    CComPtr<IGcadPopupMenuItem> item;
    EXPECT_EQ(menu->Item(At(i), &item), S_OK);
    GcMenuItemType type = gcMenuItem;
    item->get_Type(&type);
    out.push_back(type == gcMenuSeparator ? L"--" : Label(item));
  }
  return out;
}

std::vector<std::wstring> Bar_Names() {
  CComPtr<IDispatch> dispatch;
  // Attach adopts the reference that comes with the returned pointer without adding another, so
  // the smart pointer's release balances it.
  dispatch.Attach(GcadGetIDispatch(true));
  CComPtr<IGcadApplication> application;
  EXPECT_EQ(dispatch->QueryInterface(IID_IGcadApplication, reinterpret_cast<void**>(&application)), S_OK);
  CComPtr<IGcadMenuBar> bar;
  EXPECT_EQ(application->get_MenuBar(&bar), S_OK);
  LONG count = 0;
  bar->get_Count(&count);
  std::vector<std::wstring> names;
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IGcadPopupMenu> menu;
    EXPECT_EQ(bar->Item(At(i), &menu), S_OK);
    names.push_back(Name(menu));
  }
  return names;
}

class Host_Menus : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first, so pop-ups left by an earlier case cannot shift the counts and
    // positions the cases rely on.
    gcad_host::Reset_Menus();
    gcad_host::Register_Menu_Commands();
    CComPtr<IDispatch> dispatch;
    dispatch.Attach(GcadGetIDispatch(true));
    ASSERT_EQ(dispatch->QueryInterface(IID_IGcadApplication, reinterpret_cast<void**>(&application)), S_OK);
    CComPtr<IGcadMenuGroups> groups;
    ASSERT_EQ(application->get_MenuGroups(&groups), S_OK);
    // Position 0 is the main group, the one named GCAD.
    ASSERT_EQ(groups->Item(At(0), &main_group), S_OK);
    ASSERT_EQ(main_group->get_Menus(&main_menus), S_OK);
  }
  // Runs before the fixture's members are destroyed, so the COM pointers below are still held
  // during the reset and released after it.
  void TearDown() override { gcad_host::Reset_Menus(); }

  // A menu file in the ANSI code page (GBK), as programs write them; its Windows path.
  std::wstring Menu_File(const std::string& name, const std::string& gbk_bytes) {
    const std::string path = host.prefix() / name;
    test_support::Write_File(path, gbk_bytes);
    return win::To_Windows_Path(path);
  }

  // Declared first, so it is built before the COM pointers and destroyed after they have let go of
  // their objects.
  test_support::Host_Session host;
  CComPtr<IGcadApplication> application;
  CComPtr<IGcadMenuGroup> main_group;
  CComPtr<IGcadPopupMenus> main_menus;
};

TEST(Menu_Files, ReadsGroupPopupsSubmenusAndSeparators) {
  // "[->" opens a submenu that takes the entries after it; "<-" marks an entry as the last of its
  // submenu, one level per arrow. Here 其余设置 opens level one and 更深 level two, 最深 lands in level
  // two and closes both.
  const std::wstring text =
      L"// a partial menu\r\n***MENUGROUP=KBatchPlot\r\n\r\n***POP1\r\n**KBatchPlot1\r\n"
      L"ID_K1   [K-批打印]\r\n"
      L"ID_K1_1   [单张--DY]KV_BatchPlot_1\r\n"
      L"[--]\r\n"
      L"ID_K1_0   [->其余设置]\r\n"
      L"ID_K1_9   [快捷命令设置]KV_BatchPlot_9\r\n"
      L"ID_K1_0   [->更深]\r\n"
      L"ID_K1_3   [<-<-最深]^C^C_line \r\n"
      L"ID_K1_10   [帮助...]KV_BatchPlot_10\r\n"
      L"***TOOLBARS\r\n**TB\r\nID_TB   [_Toolbar(\"x\", _Top)]\r\n"
      L"***POP2\r\nID_K2   [第二]\r\nID_K2_1   [<-真彩色-->索引色]KV_BatchPlot_18\r\n";
  Menu_Source source;
  std::wstring error;
  ASSERT_TRUE(gcad_host::Parse_Menu_File(text, source, error)) << win::Wide_To_Utf8(error);
  EXPECT_EQ(source.group, L"KBatchPlot");
  ASSERT_EQ(source.popups.size(), 2u);
  const auto& top = source.popups[0];
  // The pop-up is named by the label of its first entry, not by the "**" line above it, and that
  // entry is not counted among the items.
  EXPECT_EQ(top.name, L"K-批打印");
  ASSERT_EQ(top.items.size(), 4u);
  EXPECT_EQ(top.items[0].label, L"单张--DY");
  EXPECT_EQ(top.items[0].macro, L"KV_BatchPlot_1");
  EXPECT_EQ(top.items[1].type, gcMenuSeparator);
  ASSERT_EQ(top.items[2].type, gcMenuSubMenu);
  EXPECT_EQ(top.items[2].label, L"其余设置");
  // "<-<-" closes both open submenus, so 帮助 is back in the top pop-up.
  ASSERT_EQ(top.items[2].children.size(), 2u);
  EXPECT_EQ(top.items[2].children[1].label, L"更深");
  ASSERT_EQ(top.items[2].children[1].children.size(), 1u);
  EXPECT_EQ(top.items[2].children[1].children[0].label, L"最深");
  // The blank at the end must survive parsing, because Macro_Input turns it into Enter.
  EXPECT_EQ(top.items[2].children[1].children[0].macro, L"^C^C_line ");
  EXPECT_EQ(top.items[3].label, L"帮助...");
  // A "<-" in the top pop-up closes nothing; the toolbar section is skipped.
  EXPECT_EQ(source.popups[1].name, L"第二");
  ASSERT_EQ(source.popups[1].items.size(), 1u);
  // Only arrows at the start of a label are markers; the "-->" in the middle stays part of the
  // text.
  EXPECT_EQ(source.popups[1].items[0].label, L"真彩色-->索引色");
}

TEST(Menu_Files, RefusesFilesThatAreNoMenuNamingTheLine) {
  struct Case {
    const wchar_t* text;
    const wchar_t* error;
  };
  const Case cases[] = {
      {L"***POP1\nID   [名]\n", L"no ***MENUGROUP"},
      {L"***MENUGROUP=\n", L"line 1: ***MENUGROUP names no group"},
      {L"***MENUGROUP=G\n***POP1\nID   [名]\nID_1   [未闭合\n", L"line 4: the [label] is not closed"},
      {L"***MENUGROUP=G\n***POP1\nID   [名]\nID_1 KV_BatchPlot_1\n", L"line 4: an entry without [label]"},
      {L"***MENUGROUP=G\n***POP1\n**A\n***POP2\nID   [名]\n", L"line 4: the pop-up has no [name]"},
  };
  for (const Case& c : cases) {
    Menu_Source source;
    std::wstring error;
    EXPECT_FALSE(gcad_host::Parse_Menu_File(c.text, source, error)) << win::Wide_To_Utf8(c.text);
    EXPECT_EQ(error, c.error) << win::Wide_To_Utf8(c.text);
  }
}

TEST(Menu_Macros, BlanksAndSemicolonsAreEnterAndCaretCIsEscape) {
  // One Enter is added only when the macro does not already end in one, so the command with and
  // without its trailing blank types the same. In the third row the two closing semicolons give
  // two Enters and nothing is added.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"KV_BatchPlot_1 ", L"KV_BatchPlot_1\n"},
      {L"KV_BatchPlot_1", L"KV_BatchPlot_1\n"},
      {L"^C^C_line;0,0 1,1;;", L"\x1B\x1B_line\n0,0\n1,1\n\n"},
      {L"", L"\n"},
  };
  for (const auto& [macro, typed] : cases) EXPECT_EQ(gcad_host::Macro_Input(macro), typed) << win::Wide_To_Utf8(macro);
}

TEST_F(Host_Menus, AFreshHostShowsItsMainGroupsPopups) {
  BSTR name = nullptr;
  ASSERT_EQ(main_group->get_Name(&name), S_OK);
  EXPECT_EQ(Take(name), L"GCAD");
  // The "&" that marks the access key is kept in the names.
  const auto names = Bar_Names();
  ASSERT_EQ(names.size(), 11u);
  EXPECT_EQ(names.front(), L"文件(&F)");
  EXPECT_EQ(names.back(), L"帮助(&H)");
}

TEST_F(Host_Menus, APopupGoesOnTheMenuBarOnceAndOnlyAsItsGroupsOwn) {
  CComPtr<IGcadPopupMenu> added;
  // Add puts the pop-up in the group only; showing it on the bar is a separate step.
  ASSERT_EQ(main_menus->Add(B(L"X"), &added), S_OK);
  VARIANT_BOOL shown = VARIANT_TRUE;
  added->get_OnMenuBar(&shown);
  EXPECT_EQ(shown, VARIANT_FALSE);
  // A position past the end appends.
  EXPECT_EQ(added->InsertInMenuBar(At(99)), S_OK);
  EXPECT_EQ(Bar_Names().back(), L"X");
  // A pop-up already on the bar is refused, not moved, so the count stays at the 11 standard ones
  // plus X.
  EXPECT_EQ(added->InsertInMenuBar(At(0)), E_FAIL);
  EXPECT_EQ(Bar_Names().size(), 12u);
  CComPtr<IGcadPopupMenu> submenu;
  ASSERT_EQ(added->AddSubMenu(At(0), B(L"子"), &submenu), S_OK);
  // A submenu hangs from its parent's item and is not one of the group's own pop-ups.
  EXPECT_EQ(submenu->InsertInMenuBar(At(0)), E_FAIL);
  EXPECT_EQ(added->RemoveFromMenuBar(), S_OK);
  EXPECT_EQ(added->RemoveFromMenuBar(), E_FAIL);
  EXPECT_EQ(Bar_Names().size(), 11u);
  // Still the group's: it can go back, here at the front.
  EXPECT_EQ(added->InsertInMenuBar(At(0)), S_OK);
  EXPECT_EQ(Bar_Names().front(), L"X");
}

TEST_F(Host_Menus, ItemsGoWhereTheyAreAddedAndDeleteWithTheirSubmenus) {
  CComPtr<IGcadPopupMenu> menu;
  ASSERT_EQ(main_menus->Add(B(L"M"), &menu), S_OK);
  BSTR empty = nullptr;
  CComPtr<IGcadPopupMenuItem> b, a, c, separator;
  // The order grows as b; a b; a b c; a -- b c; and with the submenu at 2, a -- sub b c. Position
  // 99 is past the end and appends.
  ASSERT_EQ(menu->AddMenuItem(At(0), B(L"b"), empty, &b), S_OK);
  ASSERT_EQ(menu->AddMenuItem(At(0), B(L"a"), empty, &a), S_OK);
  ASSERT_EQ(menu->AddMenuItem(At(99), B(L"c"), B(L"C "), &c), S_OK);
  ASSERT_EQ(menu->AddSeparator(At(1), &separator), S_OK);
  CComPtr<IGcadPopupMenu> submenu;
  ASSERT_EQ(menu->AddSubMenu(At(2), B(L"sub"), &submenu), S_OK);
  ASSERT_EQ(submenu->AddMenuItem(At(0), B(L"inner"), empty, nullptr), S_OK);
  EXPECT_EQ(Labels(menu), (std::vector<std::wstring>{L"a", L"--", L"sub", L"b", L"c"}));
  VARIANT named;
  named.vt = VT_BSTR;
  named.bstrVal = SysAllocString(L"C");
  CComPtr<IGcadPopupMenuItem> found;
  ASSERT_EQ(menu->Item(named, &found), S_OK);  // names without case
  // The variant owns the string allocated above, and clearing it frees that string.
  VariantClear(&named);
  BSTR macro = nullptr;
  found->get_Macro(&macro);
  EXPECT_EQ(Take(macro), L"C ");
  CComPtr<IGcadPopupMenuItem> none;
  // Five entries have positions 0 to 4. Looking up a position past the end fails, although adding
  // there appends; a negative position is an error even when adding.
  EXPECT_NE(menu->Item(At(5), &none), S_OK);
  EXPECT_EQ(none.p, nullptr);
  EXPECT_EQ(menu->AddMenuItem(At(-1), B(L"x"), empty, nullptr), E_INVALIDARG);

  CComPtr<IGcadPopupMenu> not_a_submenu;
  EXPECT_EQ(a->get_SubMenu(&not_a_submenu), E_FAIL);
  CComPtr<IGcadPopupMenuItem> sub_item;
  ASSERT_EQ(menu->Item(At(2), &sub_item), S_OK);
  EXPECT_EQ(sub_item->Delete(), S_OK);
  // The first call took the item out of its menu, so there is nothing left to delete it from.
  EXPECT_EQ(sub_item->Delete(), E_FAIL);
  EXPECT_EQ(Labels(menu), (std::vector<std::wstring>{L"a", L"--", L"b", L"c"}));
  // What a program still holds stays usable after the menu dropped it.
  EXPECT_EQ(Labels(submenu), std::vector<std::wstring>{L"inner"});
}

TEST_F(Host_Menus, ReadingTheCustomizationAgainDropsWhatProgramsAdded) {
  CComPtr<IGcadPopupMenu> added;
  ASSERT_EQ(main_menus->Add(B(L"X"), &added), S_OK);
  // The standard pop-ups fill positions 0 to 10, so 11 is the end of the bar.
  ASSERT_EQ(added->InsertInMenuBar(At(11)), S_OK);
  gcad_host::Reload_Customization();
  EXPECT_EQ(Bar_Names().size(), 11u);
  LONG count = 0;
  // The collection fetched in SetUp is still valid after the reload and shows the pop-ups read
  // anew.
  main_menus->get_Count(&count);
  EXPECT_EQ(count, 11);
  // The dropped pop-up belongs to no group any more and cannot go back on the bar.
  EXPECT_EQ(added->InsertInMenuBar(At(0)), E_FAIL);
}

TEST_F(Host_Menus, MenuLoadAndUnloadTakeAnAnsiFileAndAGroupName) {
  // "***MENUGROUP=T\r\n***POP1\r\nID   [测试]\r\nID_1   [画线]^C^C_line \r\n" in GBK.
  const std::wstring path = Menu_File("t.mns",
                                      "***MENUGROUP=T\r\n***POP1\r\nID   [\xB2\xE2\xCA\xD4]\r\n"
                                      "ID_1   [\xBB\xAD\xCF\xDF]^C^C_line \r\n");
  // With FILEDIA 0 the command takes the path from its arguments instead of opening the file
  // dialog.
  gcad_host::Force_Int_Var(L"FILEDIA", 0);
  EXPECT_EQ(gcedCommandS(RTSTR, L"_MenuLoad", RTSTR, path.c_str(), RTNONE), RTNORM);
  EXPECT_EQ(Bar_Names().back(), L"测试");
  EXPECT_NE(gcad_host::Menu_Bar_Text().find(L"    画线  \"^C^C_line \"\n"), std::wstring::npos);
  // The same group again is refused; the menu bar keeps one of it.
  EXPECT_EQ(gcedCommandS(RTSTR, L"MENULOAD", RTSTR, path.c_str(), RTNONE), RTNORM);
  EXPECT_NE(win::Transcript_Text().find(L"自定义组 \"T\" 已加载。"), std::wstring::npos);
  EXPECT_EQ(Bar_Names().size(), 12u);
  EXPECT_EQ(gcedCommandS(RTSTR, L"MENULOAD", RTSTR, L"C:\\nowhere.mns", RTNONE), RTNORM);
  EXPECT_NE(win::Transcript_Text().find(L"无法打开自定义文件 \"C:\\nowhere.mns\"。"), std::wstring::npos);

  // Group names match without case, and the main group cannot be unloaded.
  EXPECT_EQ(gcedCommandS(RTSTR, L"_MenuUnload", RTSTR, L"gcad", RTNONE), RTNORM);
  EXPECT_NE(win::Transcript_Text().find(L"无法卸载主自定义组 \"GCAD\"。"), std::wstring::npos);
  EXPECT_EQ(gcedCommandS(RTSTR, L"_MenuUnload", RTSTR, L"t", RTNONE), RTNORM);
  EXPECT_EQ(Bar_Names().size(), 11u);
  EXPECT_EQ(gcedCommandS(RTSTR, L"_MenuUnload", RTSTR, L"T", RTNONE), RTNORM);
  EXPECT_NE(win::Transcript_Text().find(L"未找到自定义组 \"T\"。"), std::wstring::npos);
}

TEST_F(Host_Menus, MenuLoadAsksInTheFileDialogWhileFiledialIsOn) {
  const std::wstring path = Menu_File("t.mns", "***MENUGROUP=T\r\n***POP1\r\nID   [T1]\r\n");
  gcad_host::Force_Int_Var(L"FILEDIA", 1);
  // The answer is queued before the command runs, because the dialog takes it from the script
  // while the command is running.
  Script(L"@file " + path + L"\n");
  gcad_host::Execute_Command_Line(L"MENULOAD");
  EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
  EXPECT_EQ(Bar_Names().back(), L"T1");
}

TEST_F(Host_Menus, AWorkspaceSwitchReadsTheCustomizationAgain) {
  CComPtr<IGcadPopupMenu> added;
  ASSERT_EQ(main_menus->Add(B(L"X"), &added), S_OK);
  ASSERT_EQ(added->InsertInMenuBar(At(11)), S_OK);
  resbuf workspace{nullptr, RTSTR, {}};
  workspace.resval.rstring = const_cast<wchar_t*>(L"经典");
  // Setting the workspace variable is what triggers the reload, which drops X from the bar.
  EXPECT_EQ(gcedSetVar(L"WSCURRENT", &workspace), RTNORM);
  EXPECT_EQ(gcad_host::String_Var(L"WSCURRENT"), L"经典");
  EXPECT_EQ(Bar_Names().size(), 11u);
}

TEST_F(Host_Menus, MenubarIsKeptWithTheProfileAndTakesOnlyZeroOrOne) {
  EXPECT_EQ(gcad_host::Int_Var(L"MENUBAR"), 0);
  resbuf value{nullptr, RTSHORT, {}};
  value.resval.rint = 2;
  // A refused value leaves the variable as it was; only the 1 set next is stored.
  EXPECT_EQ(gcedSetVar(L"MENUBAR", &value), RTERROR);
  value.resval.rint = 1;
  EXPECT_EQ(gcedSetVar(L"MENUBAR", &value), RTNORM);
  // A later session of the same profile reads it back from the registry.
  gcad_host::Define_Standard_Vars();
  gcad_host::Register_Menu_Commands();
  EXPECT_EQ(gcad_host::Int_Var(L"MENUBAR"), 1);
}

TEST_F(Host_Menus, TheScriptedUserReadsTheMenuBarAndClicksItems) {
  CComPtr<IGcadPopupMenu> menu;
  ASSERT_EQ(main_menus->Add(B(L"P"), &menu), S_OK);
  CComPtr<IGcadPopupMenu> submenu;
  ASSERT_EQ(menu->AddSubMenu(At(0), B(L"S"), &submenu), S_OK);
  ASSERT_EQ(submenu->AddMenuItem(At(0), B(L"go"), B(L"GO "), nullptr), S_OK);
  ASSERT_EQ(menu->InsertInMenuBar(At(11)), S_OK);
  // The scripted user can click only a menu bar that is shown; the end of this case checks the
  // refusal at 0.
  gcad_host::Force_Int_Var(L"MENUBAR", 1);
  auto action = [](const std::wstring& text) {
    std::vector<win::Script_Line> lines;
    std::wstring error;
    EXPECT_TRUE(win::Parse_Script(text, lines, error));
    // Throws if the text gave no line, so a bad script stops the case here.
    return lines.at(0);
  };
  ASSERT_TRUE(gcad_host::Run_Menu_Action(action(L"@menubar")));
  EXPECT_NE(win::Transcript_Text().find(L"[菜单栏] P\n    S ->\n        go  \"GO \"\n"), std::wstring::npos);
  ASSERT_TRUE(gcad_host::Run_Menu_Action(action(L"@menuitem P/S/go")));
  EXPECT_FALSE(win::Script_Failed());
  // A click does not run the command; it queues the macro as typed input, with the blank of "GO "
  // turned into Enter.
  EXPECT_EQ(gcDocManagerPtr()->curDocument()->Pending_Input(), L"GO\n");
  gcDocManagerPtr()->curDocument()->Pending_Input().clear();
  // False means that the line is no menu action. A menu action that fails still returns true and
  // reports through the script's failure text, as the rows below show.
  EXPECT_FALSE(gcad_host::Run_Menu_Action(action(L"@key Tab")));

  const std::pair<const wchar_t*, const wchar_t*> failures[] = {
      {L"@menuitem P/S", L"\"S\" is a submenu, not an item"},
      {L"@menuitem P/T", L"\"P\" has no item \"T\""},
      {L"@menuitem Q/S", L"the menu bar has no \"Q\""},
  };
  for (const auto& [line, why] : failures) {
    // Clears the previous row's failure, so that each message found belongs to its own action.
    win::Script_Reset();
    EXPECT_TRUE(gcad_host::Run_Menu_Action(action(line)));
    EXPECT_NE(win::Script_Failure().find(why), std::wstring::npos) << win::Wide_To_Utf8(win::Script_Failure());
  }
  win::Script_Reset();
  gcad_host::Force_Int_Var(L"MENUBAR", 0);
  EXPECT_TRUE(gcad_host::Run_Menu_Action(action(L"@menuitem P/S/go")));
  EXPECT_NE(win::Script_Failure().find(L"MENUBAR 0"), std::wstring::npos);
  win::Script_Reset();
}

}  // namespace
