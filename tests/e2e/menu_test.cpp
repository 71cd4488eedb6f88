// The pull-down menu, the partial menu file and the aliases dialog, as a user meets them in gcadhost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run_host.h"
#include "support/temp_folder.h"

namespace {

using e2e::Data_File;
using e2e::Run_Host;
using test_support::Read_File;
using test_support::Temp_Folder;

// Each "@menubar" listing of the transcript, in order.
std::vector<std::string> Menu_Bars(const std::string& out) {
  std::vector<std::string> bars;
  const std::string mark = "[菜单栏 MENUBAR=";
  for (std::size_t at = out.find(mark); at != std::string::npos;) {
    const std::size_t next = out.find(mark, at + 1);
    std::string bar = out.substr(at, next == std::string::npos ? std::string::npos : next - at);
    const std::size_t command = bar.find("命令: ");
    if (command != std::string::npos) bar.resize(command);
    bars.push_back(bar);
    at = next;
  }
  return bars;
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(Gcadhost_Menu, AfterLoadTheMenuBarEndsWithThePopupWhoseItemsRunTheirCommands) {
  Temp_Folder prefix;
  const auto run = Run_Host({"--prefix", prefix.path(), "--host-version", "2026", "--load", MODULE_2026},
                            "@menubar\n@menuitem K-批打印/帮助...\n@menuitem K-批打印/辅助功能/签名授权\n@answer ok\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const auto bars = Menu_Bars(run.out);
  ASSERT_EQ(bars.size(), 1u) << run.out;
  EXPECT_NE(bars[0].find("[菜单栏 MENUBAR=1]\n"), std::string::npos) << "a new profile shows the menu bar";
  EXPECT_NE(bars[0].find("[菜单栏] 帮助(&H)\n[菜单栏] K-批打印\n    单张打印到文件  \"KV_BatchPlot_1 \"\n    --\n"),
            std::string::npos)
      << bars[0];
  EXPECT_NE(bars[0].find("    其余设置 ->\n        快捷命令设置  \"KV_BatchPlot_9 \"\n"), std::string::npos);
  EXPECT_NE(run.out.find("命令: KV_BatchPlot_10\n[shell open] "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\\BPHelp.pdf\n"), std::string::npos);
  EXPECT_NE(run.out.find("[消息框 Kovrin签名授权] 无签名需要授权 !"), std::string::npos) << run.out;
}

TEST(Gcadhost_Menu, EndingMenuLoadRebuildsThePopupOnlyWhenItIsMissing) {
  Temp_Folder prefix;
  Temp_Folder work;
  // Two partial menus of the user's, in code page 936: pop-ups 测试一 and 测试二.
  test_support::Write_File(work / "one.mns", "***MENUGROUP=ONE\r\n***POP1\r\nID   [\xB2\xE2\xCA\xD4\xD2\xBB]\r\n");
  test_support::Write_File(work / "two.mns", "***MENUGROUP=TWO\r\n***POP1\r\nID   [\xB2\xE2\xCA\xD4\xB6\xFE]\r\n");
  const auto run =
      Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023},
               "MENULOAD\n@file " + (work / "one.mns") + "\n@menubar\nkovrin_load\n@menubar\nMENULOAD\n@file " +
                   (work / "two.mns") + "\n@menubar\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const auto bars = Menu_Bars(run.out);
  ASSERT_EQ(bars.size(), 3u) << run.out;
  // The host read its customization again and dropped the pop-up; the plug-in put it back at the end.
  EXPECT_NE(bars[0].find("[菜单栏] 测试一\n[菜单栏] K-批打印\n    单张打印到文件  \"KV_BatchPlot_1 \"\n"),
            std::string::npos)
      << bars[0];
  // Loaded from the menu file, whose macros end without a blank; no second pop-up is added.
  EXPECT_NE(bars[1].find("[菜单栏] 测试一\n[菜单栏] K-批打印\n    单张打印到文件  \"KV_BatchPlot_1\"\n"),
            std::string::npos)
      << bars[1];
  EXPECT_NE(bars[2].find("[菜单栏] K-批打印\n    单张打印到文件  \"KV_BatchPlot_1\"\n"), std::string::npos) << bars[2];
  EXPECT_NE(bars[2].find("[菜单栏] 测试二\n"), std::string::npos);
  for (const auto& bar : bars) EXPECT_EQ(Count(bar, "[菜单栏] K-批打印\n"), 1) << bar;
  EXPECT_NE(run.out.find("已加载自定义组: KBatchPlot"), std::string::npos);
}

TEST(Gcadhost_Menu, AliasesSetInTheDialogBecomeCommandsMenuItemsAndMenuFileLines) {
  Temp_Folder prefix;
  auto run = Run_Host(
      {"--prefix", prefix.path(), "--load", MODULE_2023},
      "@menuitem K-批打印/其余设置/快捷命令设置\n@pick 1164 0 1\n@set 202 \"D Y\"\n@pick 1164 19 1\n"
      "@answer ok\n@set 202 DY\n@pick 1164 19 1\n@set 202 TC\n@click 1\n@menubar\nDY\n@key Esc\nkovrin_load\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("[对话框 快捷命令配置]"), std::string::npos);
  // A blank is refused, not dropped: the cell stays open until the user types a name without one.
  EXPECT_NE(run.out.find("[消息框 快捷命令设置] 快捷命令 < D Y > 含有空格，无法使用 !"), std::string::npos) << run.out;
  const auto bars = Menu_Bars(run.out);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_NE(bars[0].find("    单张打印到文件--DY  \"KV_BatchPlot_1 \"\n"), std::string::npos) << bars[0];
  EXPECT_NE(bars[0].find("        真彩色-->索引色--TC  \"KV_BatchPlot_18 \"\n"), std::string::npos);
  EXPECT_NE(run.out.find("命令: DY\n\n选择打印范围第一点：( 按Tab键-->选择打印图形 ) ( 按S键设置 )*取消*\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(Read_File(Data_File(prefix.path(), "BPlot_Cfg_GCAD.cfg")).find("\r\n2\r\n1\r\nDY\r\n18\r\nTC\r\n"),
            std::string::npos);
  // GKBP.mns in code page 936: its group, its pop-up and an item with its alias.
  const std::string file = Read_File(Data_File(prefix.path(), "GKBP.mns"));
  EXPECT_EQ(
      file.rfind(
          "***MENUGROUP=KBatchPlot\r\n\r\n***POP1\r\n**KBatchPlot1\r\nID_KBatchPlot1   [K-\xC5\xFA\xB4\xF2\xD3\xA1]\r\n"
          "ID_KBatchPlot1_1   [\xB5\xA5\xD5\xC5\xB4\xF2\xD3\xA1\xB5\xBD\xCE\xC4\xBC\xFE--DY]KV_BatchPlot_1\r\n",
          0),
      0u)
      << file.substr(0, 200);
  EXPECT_NE(file.find("ID_KBatchPlot1_18   [<-"), std::string::npos);
  const std::string last = "ID_KBatchPlot1_11   [\xB9\xD8\xD3\xDA...]KV_BatchPlot_11\r\n";
  ASSERT_GT(file.size(), last.size());
  EXPECT_EQ(file.substr(file.size() - last.size()), last);

  // The next session starts with them (TC's command asks for a selection: Enter takes the empty drawing).
  run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023}, "@menubar\nTC\n\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("    单张打印到文件--DY  \"KV_BatchPlot_1 \"\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("未知命令"), std::string::npos) << run.out;
}

// Names that would end the menu label, split the settings token or be lost to the code page never reach the
// menu bar, the command group or GKBP.mns: typed in the dialog they are refused, read from a settings file of an
// older program they are left out with one line each.
TEST(Gcadhost_Menu, AliasesThatCannotBeCommandsReachNeitherMenuNorGroup) {
  Temp_Folder prefix;
  auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS},
                      "@menuitem K-批打印/其余设置/快捷命令设置\n@pick 1164 1 1\n@set 202 P]P;X\n@click 1\n@answer ok\n"
                      "@set 202 한글\n@click 1\n@answer ok\n@set 202 \"P P\"\n@click 1\n@answer ok\n@set 202 PP\n"
                      "@click 1\n@menubar\nKVT_GROUP\nkovrin_load\nP]P;X\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  for (const char* refused :
       {"< P]P;X > 含有字符 \"]\"", "< 한글 > 含有当前代码页无法保存的字符 \"한\"", "< P P > 含有空格"})
    EXPECT_EQ(Count(run.out, std::string("[消息框 快捷命令设置] 快捷命令 ") + refused + "，无法使用 !"), 1) << refused;
  auto bars = Menu_Bars(run.out);
  ASSERT_EQ(bars.size(), 1u) << run.out;
  EXPECT_NE(bars[0].find("    批打到文件(通用型)--PP  \"KV_BatchPlot_2 \"\n"), std::string::npos) << bars[0];
  EXPECT_EQ(bars[0].find("P]P"), std::string::npos);
  EXPECT_NE(run.out.find("\nPP -> 2\n"), std::string::npos) << run.out;
  EXPECT_EQ(Count(run.out, " -> 2\n"), 2) << "KV_BatchPlot_2 and PP only";
  EXPECT_NE(run.out.find("未知命令\"P]P;X\""), std::string::npos);
  std::string file = Read_File(Data_File(prefix.path(), "GKBP.mns"));
  EXPECT_NE(file.find("ID_KBatchPlot1_2   "
                      "[\xC5\xFA\xB4\xF2\xB5\xBD\xCE\xC4\xBC\xFE(\xCD\xA8\xD3\xC3\xD0\xCD)--PP]KV_BatchPlot_2\r\n"),
            std::string::npos)
      << file;
  const std::string settings_path = Data_File(prefix.path(), "BPlot_Cfg_GCAD.cfg");
  std::string settings = Read_File(settings_path);
  const std::string kept = "\r\n1\r\n2\r\nPP\r\n";
  ASSERT_NE(settings.find(kept), std::string::npos);

  // The file as an older program left it, with names it took unchecked between good ones.
  settings.replace(settings.find(kept), kept.size(), "\r\n3\r\n2\r\nP]P;X\r\n4\r\nPF\r\n1\r\nA[B\r\n");
  test_support::Write_File(settings_path, settings);
  run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS},
                 "@menubar\nKVT_GROUP\nkovrin_load\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Count(run.out, "设置文件中 KV_BatchPlot_2 的快捷命令 < P]P;X > 含有字符 \"]\"，已忽略。\n"), 1) << run.out;
  EXPECT_EQ(Count(run.out, "设置文件中 KV_BatchPlot_1 的快捷命令 < A[B > 含有字符 \"[\"，已忽略。"), 1) << run.out;
  bars = Menu_Bars(run.out);
  ASSERT_EQ(bars.size(), 1u) << run.out;
  EXPECT_NE(bars[0].find("    批打到文件(图框型)--PF  \"KV_BatchPlot_4 \"\n"), std::string::npos) << bars[0];
  EXPECT_NE(bars[0].find("    批打到文件(通用型)  \"KV_BatchPlot_2 \"\n"), std::string::npos) << bars[0];
  EXPECT_NE(run.out.find("\nPF -> 4\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("P]P;X -> "), std::string::npos);
  EXPECT_EQ(run.out.find("A[B -> "), std::string::npos);
  file = Read_File(Data_File(prefix.path(), "GKBP.mns"));
  EXPECT_NE(file.find("(\xCD\xBC\xBF\xF2\xD0\xCD)--PF]KV_BatchPlot_4\r\n"), std::string::npos) << file;
  EXPECT_NE(
      file.find(
          "ID_KBatchPlot1_2   [\xC5\xFA\xB4\xF2\xB5\xBD\xCE\xC4\xBC\xFE(\xCD\xA8\xD3\xC3\xD0\xCD)]KV_BatchPlot_2\r\n"),
      std::string::npos)
      << file;
  EXPECT_EQ(file.find("P]P"), std::string::npos);
}

// The host's menu commands and variables after which the plug-in puts its pop-up back: unloading a menu
// group drops the pop-up, and each of OPTIONS, CUI, MENU, MENUBAR (even left as it was), MENUBAR changed by
// SETVAR and a workspace switch brings it back.
TEST(Gcadhost_Menu, HostMenuCommandsAndVariablesBringThePopupBack) {
  Temp_Folder prefix;
  Temp_Folder work;
  test_support::Write_File(work / "one.mns", "***MENUGROUP=ONE\r\n***POP1\r\nID   [\xB2\xE2\xCA\xD4\xD2\xBB]\r\n");
  const std::string drop = "MENULOAD\n@file " + (work / "one.mns") + "\nMENUUNLOAD\nONE\n@menubar\n";
  const auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023},
                            drop + "OPTIONS\n@menubar\n" + drop + "CUI\n@menubar\n" + drop + "MENU\n@menubar\n" + drop +
                                "MENUBAR\n\n@menubar\n" + drop + "SETVAR\nMENUBAR\n0\n@menubar\n" +
                                "SETVAR\nWSCURRENT\n经典\n@menubar\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const auto bars = Menu_Bars(run.out);
  ASSERT_EQ(bars.size(), 11u) << run.out;
  // MENUBAR typed and left as it was still counts; set to 0 by SETVAR the bar hides but keeps the pop-up; the
  // workspace switch shows the bar again.
  const char* const shown[] = {"1", "1", "1", "1", "1", "1", "1", "1", "1", "0", "1"};
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const bool dropped = i % 2 == 0 && i < 10;
    EXPECT_EQ(Count(bars[i], "[菜单栏] K-批打印\n"), dropped ? 0 : 1) << i << "\n" << bars[i];
    EXPECT_EQ(bars[i].rfind(std::string("[菜单栏 MENUBAR=") + shown[i] + "]", 0), 0u) << i << "\n" << bars[i];
  }
  for (const char* command : {"OPTIONS", "CUI", "MENU", "MENUBAR", "SETVAR"})
    EXPECT_NE(run.out.find(std::string("命令: ") + command + "\n"), std::string::npos) << command;
  EXPECT_EQ(run.out.find("未知命令"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("命令: MENUBAR\n输入 MENUBAR 的新值 <1>: \n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("输入变量名: MENUBAR\n输入 MENUBAR 的新值 <1>: 0\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("输入 WSCURRENT 的新值 <\"二维草图与注释\">: 经典\n"), std::string::npos) << run.out;
}

TEST(Gcadhost_Menu, ACancelledAliasesDialogChangesNothing) {
  Temp_Folder prefix;
  auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023},
                      "KV_BatchPlot_9\n@pick 1164 2 1\n@set 202 PF\n@click 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::string settings = Read_File(Data_File(prefix.path(), "BPlot_Cfg_GCAD.cfg"));
  run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023},
                 "KV_BatchPlot_9\n@pick 1164 2 1\n@set 202 XX\n@click 224\n@answer yes\n@click 2\n@menubar\nXX\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("    批打到文件(图框型)--PF  \"KV_BatchPlot_4 \"\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("未知命令\"XX\""), std::string::npos);
  EXPECT_EQ(Read_File(Data_File(prefix.path(), "BPlot_Cfg_GCAD.cfg")), settings);
  // The alias still runs the frame-type batch, which finds the frame library empty and opens the library.
  run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023}, "PF\n@answer ok\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("命令: PF\n[消息框 Kovrin] 图框信息库为空 !"), std::string::npos) << run.out;
}

}  // namespace
