// The pull-down menu in the host's menu bar, the partial menu file and the command that loads it.
#include "plugin/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bplot_cfg.h"
#include "core/folders.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/sysvars.h"
#include "gcad/menus/gcad_automation.h"
#include "gcad/menus/host_menus.h"
#include "plugin/command_table.h"
#include "support/host_session.h"
#include "support/script.h"
#include "win/code_page.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace {

using test_support::Script;

// Wraps an index for the automation calls. A VT_I4 variant owns no memory, so the caller has
// nothing to clear.
VARIANT At(LONG position) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = position;
  return v;
}

// Takes over the string: it is copied and then freed, so the caller must not use it again. Null
// gives an empty text.
std::wstring Take(BSTR text) {
  std::wstring out = text != nullptr ? text : L"";
  SysFreeString(text);
  return out;
}

// A pop-up's entries as "label", "--" and "label>" followed by the submenu's entries in braces.
std::wstring Layout(IGcadPopupMenu* menu) {
  std::wstring out;
  LONG count = 0;
  menu->get_Count(&count);
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IGcadPopupMenuItem> item;
    // A failed read leaves a question mark in the result, so the comparison fails and shows the
    // place where the entries stopped.
    if (menu->Item(At(i), &item) != S_OK) return out + L"?";
    GcMenuItemType type = gcMenuItem;
    item->get_Type(&type);
    BSTR label = nullptr;
    item->get_Label(&label);
    if (type == gcMenuSeparator) {
      // A separator's label is not printed and has to be freed here; the other two branches hand
      // theirs to Take, which frees it.
      SysFreeString(label);
      out += L"--|";
    } else if (type == gcMenuSubMenu) {
      CComPtr<IGcadPopupMenu> submenu;
      item->get_SubMenu(&submenu);
      // Calls itself for the submenu. The inner entries keep their own closing bar, so a submenu
      // that is not empty ends in "|}|".
      out += Take(label) + L"{" + Layout(submenu) + L"}|";
    } else {
      out += Take(label) + L"|";
    }
  }
  return out;
}

// The same for a menu file's pop-up as the host reads it.
std::wstring Layout(const std::vector<gcad_host::Menu_Source_Item>& items) {
  // Uses the same marks as the overload for live pop-ups, so that a menu file and a pop-up can be
  // compared as plain strings.
  std::wstring out;
  for (const auto& item : items) {
    if (item.type == gcMenuSeparator)
      out += L"--|";
    else if (item.type == gcMenuSubMenu)
      out += item.label + L"{" + Layout(item.children) + L"}|";
    else
      out += item.label + L"|";
  }
  return out;
}

// Attach takes over the reference returned by Find_Menu_Popup without adding another, so the
// CComPtr releases it exactly once.
CComPtr<IGcadPopupMenu> Plugin_Popup() {
  long count = 0;
  CComPtr<IGcadPopupMenu> popup;
  popup.Attach(Find_Menu_Popup(count));
  return popup;
}

// The count is an output of the same search. The pop-up itself is not needed, but it is held so
// that its reference gets released.
long Bar_Count() {
  long count = 0;
  CComPtr<IGcadPopupMenu> popup;
  popup.Attach(Find_Menu_Popup(count));
  return count;
}

// How many pop-ups of a group begin with the plug-in's name.
int Plugin_Popups_In(const wchar_t* group_name) {
  // Walks from the application through its groups to the pop-ups of the named one. A group that is
  // not there gives -1, which keeps it apart from a group without the plug-in's pop-up, which
  // gives 0.
  CComPtr<IGcadApplication> application;
  application.Attach(Get_Host_Application());
  CComPtr<IGcadMenuGroups> groups;
  application->get_MenuGroups(&groups);
  VARIANT name;
  name.vt = VT_BSTR;
  name.bstrVal = SysAllocString(group_name);
  CComPtr<IGcadMenuGroup> group;
  groups->Item(name, &group);
  // Frees the group name before the early return below, which would otherwise leak it.
  VariantClear(&name);
  if (group == nullptr) return -1;
  CComPtr<IGcadPopupMenus> menus;
  group->get_Menus(&menus);
  LONG count = 0;
  menus->get_Count(&count);
  int found = 0;
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IGcadPopupMenu> menu;
    menus->Item(At(i), &menu);
    BSTR text = nullptr;
    menu->get_Name(&text);
    // A backward search starting at position 0 can match nowhere but at the start, so this tests
    // for a prefix.
    if (Take(text).rfind(kMenu_Popup_Name, 0) == 0) ++found;
  }
  return found;
}

// The whole menu without aliases, in the notation of Layout. Tests with aliases copy it and
// replace single labels, so a label changed here must be changed in those replacements too.
const std::wstring kLayout =
    L"单张打印到文件|--|批打到文件(通用型)|--|批打到文件(图框型)|--|批打到纸张(新版)|批打到纸张(旧版)|--|打印设置|"
    L"其余设置{快捷命令设置|--|图框信息库管理|--|签名库管理|--|印章库管理|--|卸载|}|--|"
    L"辅助功能{签名插入|签名授权|--|生成外框|插入图框|--|刷字符内容|刷图块属性|--|当前图形的字体文件检查|"
    L"当前图形的字体文件导出|--|真彩色-->索引色|}|--|帮助...|--|关于...|";

// Starts a test from freshly reset host menus, with no aliases and no MENUBAR change pending.
// Menus and aliases are global, so TearDown resets them again for the tests that follow.
class Menu_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Init_Paths();
    gcad_host::Reset_Menus();
    gcad_host::Register_Menu_Commands();
    Clear_Aliases();
    G_BPlot_Cfg.Menubar_Pending = 0;
  }
  void TearDown() override {
    Clear_Aliases();
    gcad_host::Reset_Menus();
  }
  // The lists run in parallel, with the name at position i belonging to the number at position i,
  // so they are emptied together.
  static void Clear_Aliases() {
    G_BPlot_Cfg.Alias_Numbers.clear();
    G_BPlot_Cfg.Alias_Names.clear();
  }
  // The menu file as its lines, decoded from the ANSI code page; CR LF ends every line.
  std::vector<std::wstring> File_Lines(const CString& path) {
    const std::string bytes = test_support::Read_File(win::To_Host_Path(path.GetString()));
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    // After the loop, start stands just behind the last CR LF. A final line without one is left
    // out of the result, and start then falls short of the file's size, which the check below
    // reports.
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(win::Ansi_To_Wide(bytes.substr(start, end - start)));
    EXPECT_EQ(start, bytes.size()) << "the last line has no CR LF";
    return lines;
  }

  test_support::Host_Session host;
};

TEST_F(Menu_Test, ThePopupGoesAtTheEndOfTheMenuBarWithTheLayoutAndAliases) {
  // Command 1 is given two aliases; the first one in the list, DY, is shown in the label and XX is
  // not.
  G_BPlot_Cfg.Alias_Numbers = {1, 18, 1};
  G_BPlot_Cfg.Alias_Names = {L"DY", L"TC", L"XX"};
  Build_Menu(false);
  ASSERT_EQ(Bar_Count(), 12);
  const std::wstring bar = gcad_host::Menu_Bar_Text();
  EXPECT_NE(bar.find(L"[菜单栏] 帮助(&H)\n[菜单栏] K-批打印\n    单张打印到文件--DY  \"KV_BatchPlot_1 \"\n    --\n"),
            std::wstring::npos)
      << win::Wide_To_Utf8(bar);
  EXPECT_NE(bar.find(L"        真彩色-->索引色--TC  \"KV_BatchPlot_18 \"\n    --\n    帮助...  \"KV_BatchPlot_10 \"\n"),
            std::wstring::npos);
  std::wstring expected = kLayout;
  // The replaced lengths are in characters: 7 for the first label and 9 for the second, which
  // counts its three-character arrow.
  expected.replace(expected.find(L"单张打印到文件"), 7, L"单张打印到文件--DY");
  expected.replace(expected.find(L"真彩色-->索引色"), 9, L"真彩色-->索引色--TC");
  EXPECT_EQ(Layout(Plugin_Popup()), expected);
}

TEST_F(Menu_Test, AnExistingPopupIsRebuiltOnlyWhenAskedAndNeverDoubled) {
  Build_Menu(false);
  // The alias is set once the pop-up exists. Build_Menu(false) then leaves the old labels alone,
  // and Build_Menu(true) fills the pop-up again with the new one.
  G_BPlot_Cfg.Alias_Numbers = {2};
  G_BPlot_Cfg.Alias_Names = {L"PP"};
  Build_Menu(false);
  EXPECT_EQ(Layout(Plugin_Popup()), kLayout);
  Build_Menu(true);
  std::wstring expected = kLayout;
  expected.replace(expected.find(L"批打到文件(通用型)"), 10, L"批打到文件(通用型)--PP");
  EXPECT_EQ(Layout(Plugin_Popup()), expected);
  EXPECT_EQ(Bar_Count(), 12);
  EXPECT_EQ(Plugin_Popups_In(L"GCAD"), 1);
}

TEST_F(Menu_Test, ThePopupGoesIntoTheHostsOwnGroupElseIntoTheFirst) {
  // In a case, main is the group the host starts with, partial is the one added after it, and
  // holder is the one that must receive the pop-up.
  struct Case {
    const wchar_t* main;
    const wchar_t* partial;
    const wchar_t* holder;
  };
  const Case cases[] = {
      {L"GCAD", L"OTHER", L"GCAD"},
      {L"MYCAD", L"zwcad", L"zwcad"},  // a later group with a known name, without case
      {L"MYCAD", L"OTHER", L"MYCAD"},  // none known: the first
  };
  for (const Case& c : cases) {
    gcad_host::Reset_Menus(c.main);
    gcad_host::Menu_Source partial;
    partial.group = c.partial;
    std::wstring message;
    // The second group has to be there before the build, or there would be no choice to make.
    ASSERT_TRUE(gcad_host::Add_Menu_Group(partial, message));
    Build_Menu(false);
    EXPECT_EQ(Plugin_Popups_In(c.holder), 1) << win::Wide_To_Utf8(c.main) << " " << win::Wide_To_Utf8(c.partial);
    EXPECT_NE(Plugin_Popup().p, nullptr);
  }
}

TEST_F(Menu_Test, APopupLeftOutOfTheMenuBarIsRefilledAndPutBackAtTheEnd) {
  Build_Menu(false);
  CComPtr<IGcadPopupMenu> popup = Plugin_Popup();
  // Two things are disturbed: the pop-up is taken off the menu bar, and below its first entry is
  // deleted. A build that merely put it back would leave the layout one entry short.
  ASSERT_EQ(popup->RemoveFromMenuBar(), S_OK);
  CComPtr<IGcadPopupMenuItem> first;
  ASSERT_EQ(popup->Item(At(0), &first), S_OK);
  ASSERT_EQ(first->Delete(), S_OK);
  gcad_host::Menu_Source partial;
  partial.group = L"OTHER";
  partial.popups.push_back({L"其它", {}});
  std::wstring message;
  ASSERT_TRUE(gcad_host::Add_Menu_Group(partial, message));  // reads the customization again
  Build_Menu(false);
  // Twelve as after a plain build, plus the pop-up of the added group.
  ASSERT_EQ(Bar_Count(), 13);
  EXPECT_EQ(Layout(Plugin_Popup()), kLayout);
  // The plug-in's pop-up now stands behind the newly added one, so it went to the end and not to
  // its former place.
  EXPECT_EQ(gcad_host::Menu_Bar_Text().find(L"[菜单栏] 其它\n[菜单栏] K-批打印\n") != std::wstring::npos, true);
  EXPECT_EQ(Plugin_Popups_In(L"GCAD"), 1);
}

TEST_F(Menu_Test, APendingMenubarSwitchesTheMenuBarOnOnce) {
  gcad_host::Force_Int_Var(L"MENUBAR", 0);
  Build_Menu(false);
  EXPECT_EQ(gcad_host::Int_Var(L"MENUBAR"), 0);
  // A build without the flag has just left MENUBAR at 0. With the flag set, the build switches it
  // to 1 and clears the flag, so a later build leaves the variable alone again.
  G_BPlot_Cfg.Menubar_Pending = 1;
  Build_Menu(false);
  EXPECT_EQ(gcad_host::Int_Var(L"MENUBAR"), 1);
  EXPECT_EQ(G_BPlot_Cfg.Menubar_Pending, 0);
}

TEST_F(Menu_Test, TheKovrinHintShowsTheMenuBarAndThePopup) {
  gcad_host::Force_Int_Var(L"MENUBAR", 0);
  win::Transcript_Clear();
  // The menu bar is off and the pop-up has not been built, so this one call has to put both right.
  Hint_Or_Reload_Menu();
  EXPECT_EQ(gcad_host::Int_Var(L"MENUBAR"), 1);
  EXPECT_NE(Plugin_Popup().p, nullptr);
  EXPECT_EQ(win::Transcript_Text(), L"\n******* 若K-批打印菜单仍未显示，可输入kovrin_load命令调出菜单 *******");
  // The hint names the load command but must not run it, so no input may be waiting for the
  // document.
  EXPECT_TRUE(gcDocManagerPtr()->curDocument()->Pending_Input().empty());
}

TEST_F(Menu_Test, TheMenuFileHoldsTheLayoutInTheAnsiCodePage) {
  G_BPlot_Cfg.Alias_Numbers = {1, 12};
  G_BPlot_Cfg.Alias_Names = {L"DY", L"XZ"};
  const CString path = Write_Menu_File();
  EXPECT_EQ(path, G_Data_Folder + L"\\GKBP.mns");
  const std::string bytes = test_support::Read_File(win::To_Host_Path(path.GetString()));
  EXPECT_NE(bytes.find("[\xB5\xA5\xD5\xC5"), std::string::npos) << "单张 in GBK";
  const auto lines = File_Lines(path);
  // Five heading lines, the blank one included, and 39 entries: 22 up to the heading of the second
  // submenu, 13 inside it and 4 after it.
  ASSERT_EQ(lines.size(), 44u);
  const std::vector<std::wstring> head = {L"***MENUGROUP=KBatchPlot",
                                          L"",
                                          L"***POP1",
                                          L"**KBatchPlot1",
                                          L"ID_KBatchPlot1   [K-批打印]",
                                          L"ID_KBatchPlot1_1   [单张打印到文件--DY]KV_BatchPlot_1",
                                          L"[--]"};
  EXPECT_EQ(std::vector<std::wstring>(lines.begin(), lines.begin() + 7), head);
  // Arrows carry the nesting: "->" opens a submenu, on a line whose ID ends in 0, and "<-" marks
  // the last entry inside it.
  auto has = [&](const std::wstring& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has(L"ID_KBatchPlot1_0   [->其余设置]"));
  EXPECT_TRUE(has(L"ID_KBatchPlot1_12   [<-卸载--XZ]KV_BatchPlot_12"));
  EXPECT_TRUE(has(L"ID_KBatchPlot1_0   [->辅助功能]"));
  EXPECT_TRUE(has(L"ID_KBatchPlot1_18   [<-真彩色-->索引色]KV_BatchPlot_18"));
  EXPECT_EQ(lines.back(), L"ID_KBatchPlot1_11   [关于...]KV_BatchPlot_11");
}

TEST_F(Menu_Test, TheMenuFileReadsBackAsTheSameMenuAsThePopup) {
  G_BPlot_Cfg.Alias_Numbers = {21};
  G_BPlot_Cfg.Alias_Names = {L"ZT"};
  Build_Menu(false);
  gcad_host::Menu_Source source;
  std::wstring error;
  // The pop-up and the file are made from the same alias lists, so comparing what comes back
  // catches an entry or alias that reaches one of them and not the other.
  ASSERT_TRUE(gcad_host::Read_Menu_File(Write_Menu_File().GetString(), source, error)) << win::Wide_To_Utf8(error);
  EXPECT_EQ(source.group, kMenu_Group_Name);
  ASSERT_EQ(source.popups.size(), 1u);
  EXPECT_EQ(source.popups[0].name, kMenu_Popup_Name);
  EXPECT_EQ(Layout(source.popups[0].items), Layout(Plugin_Popup()));
}

TEST_F(Menu_Test, AMenuFileThatCannotBeWrittenIsReportedAndTheOldOneKept) {
  const CString path = Write_Menu_File();
  const std::string before = test_support::Read_File(win::To_Host_Path(path.GetString()));
  G_BPlot_Cfg.Alias_Numbers = {1};
  G_BPlot_Cfg.Alias_Names = {L"DY"};
  win::Transcript_Clear();
  // The error box opens inside Write_Menu_File, so its answer has to be scripted beforehand.
  Script(L"@answer ok\n");
  win::Fail_Next(win::Fault::Rename);
  // The path is returned even though the write failed, so a caller cannot tell success from the
  // return value. The new alias would have changed the text, so equal contents at the end prove
  // that the old file stayed.
  EXPECT_EQ(Write_Menu_File(), path);
  EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
  EXPECT_NE(
      win::Transcript_Text().find(L"[消息框 Kovrin] 文件 < " + std::wstring(path.GetString()) + L" > 写入操作有误!"),
      std::wstring::npos)
      << win::Wide_To_Utf8(win::Transcript_Text());
  EXPECT_EQ(test_support::Read_File(win::To_Host_Path(path.GetString())), before);
}

TEST_F(Menu_Test, KovrinLoadReplacesTheMenuGroupAndRestoresTheVariables) {
  Register_Commands();
  // Puts a pop-up into the host's own group first. The load must take it away, so that GCAD ends
  // with 0, the plug-in's group with 1 and the bar still with 12.
  Build_Menu(false);
  // Both variables start at 1, so a load that switched one off and did not restore it would show
  // up after the run.
  gcad_host::Force_Int_Var(L"CMDECHO", 1);
  gcad_host::Force_Int_Var(L"FILEDIA", 1);
  // The second run meets the group that the first one loaded, and must replace it and not add
  // another.
  for (int run = 0; run < 2; ++run) {
    gcad_host::Execute_Command_Line(L"Kovrin_Load");
    EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
    EXPECT_EQ(gcad_host::Int_Var(L"CMDECHO"), 1);
    EXPECT_EQ(gcad_host::Int_Var(L"FILEDIA"), 1);
    // The host read its customization again: the file's pop-up is the one on the menu bar, once.
    EXPECT_EQ(Plugin_Popups_In(kMenu_Group_Name), 1);
    EXPECT_EQ(Plugin_Popups_In(L"GCAD"), 0);
    EXPECT_EQ(Bar_Count(), 12);
  }
  // The macro from the file has no trailing space, unlike the one Build_Menu writes, which shows
  // that this pop-up came from the file.
  EXPECT_NE(gcad_host::Menu_Bar_Text().find(L"    单张打印到文件  \"KV_BatchPlot_1\"\n"), std::wstring::npos);
}

}  // namespace
