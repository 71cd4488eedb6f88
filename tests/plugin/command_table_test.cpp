/*
 * Checks how the command group is built from a fixed part, a numbered part and the aliases held in
 * G_BPlot_Cfg. Alias_Numbers and Alias_Names are parallel lists, entry i of one belonging to entry
 * i of the other, and they have to be filled before Register_Commands reads them. The tests then
 * look the names up in the host's command stack.
 */
#include "plugin/command_table.h"

#include <gtest/gtest.h>

#include "core/bplot_cfg.h"
#include "gcad/ed/command_stack.h"
#include "plugin/menu_handlers.h"
#include "support/host_session.h"
#include "tools/tool_commands.h"

namespace {

class Command_Table : public ::testing::Test {
 protected:
  void SetUp() override {
    G_BPlot_Cfg.Alias_Numbers.clear();
    G_BPlot_Cfg.Alias_Names.clear();
  }
  // Clears the aliases, which are global and would otherwise reach later tests.
  void TearDown() override { SetUp(); }
  GcEdCommand* Command(const wchar_t* name) { return gcedRegCmds()->lookupGlobalCmd(name); }
  test_support::Host_Session host_;
};

TEST_F(Command_Table, GroupHoldsFixedThenNumberedCommandsWithTheirAliases) {
  G_BPlot_Cfg.Alias_Numbers = {2, 5};
  G_BPlot_Cfg.Alias_Names = {L"PP", L"BB"};
  Register_Commands();
  const auto names = host_.Group(kCommandGroup);
  ASSERT_EQ(names.size(), 10u + 22u + 2u);
  EXPECT_EQ(names.front(), L"Kovrin");
  EXPECT_EQ(names[9], L"Plot_BaseFun2_Standby");
  EXPECT_EQ(names[10], L"KV_BatchPlot_1");
  EXPECT_EQ(names[12], L"PP");  // right after KV_BatchPlot_2
  EXPECT_EQ(Command(L"PP")->functionAddr(), reinterpret_cast<GcRxFunctionPtr>(Run_Batch_To_File));
  EXPECT_EQ(Command(L"BB")->functionAddr(), reinterpret_cast<GcRxFunctionPtr>(Run_Batch_To_Paper));
  EXPECT_EQ(Command(L"KV_BatchPlot_22")->functionAddr(), reinterpret_cast<GcRxFunctionPtr>(Run_Insert_Frame));
  EXPECT_EQ(Command(L"PP")->commandFlags(), GCRX_CMD_USEPICKSET);
}

TEST_F(Command_Table, OnlyTheFirstAliasOfANumberCounts) {
  // Number 2 occurs twice and keeps PP; 30 lies beyond the 22 numbered commands, so ZZ is attached
  // to nothing.
  G_BPlot_Cfg.Alias_Numbers = {2, 2, 30};
  G_BPlot_Cfg.Alias_Names = {L"PP", L"QQ", L"ZZ"};
  Register_Commands();
  EXPECT_TRUE(host_.Knows(L"PP"));
  EXPECT_FALSE(host_.Knows(L"QQ"));
  EXPECT_FALSE(host_.Knows(L"ZZ"));
}

TEST_F(Command_Table, RegisteringAgainReplacesTheWholeGroup) {
  G_BPlot_Cfg.Alias_Numbers = {3};
  G_BPlot_Cfg.Alias_Names = {L"OLD"};
  Register_Commands();
  G_BPlot_Cfg.Alias_Names = {L"NEW"};
  Register_Commands();
  // 10 fixed, 22 numbered and 1 alias; a second registration that added to the group would give
  // more.
  EXPECT_EQ(host_.Group(kCommandGroup).size(), 33u);
  EXPECT_FALSE(host_.Knows(L"OLD"));
  EXPECT_TRUE(host_.Knows(L"NEW"));
}

TEST_F(Command_Table, LongAliasesAreCutTo255Characters) {
  G_BPlot_Cfg.Alias_Numbers = {1};
  G_BPlot_Cfg.Alias_Names = {CString(L'A', 300)};
  Register_Commands();
  EXPECT_TRUE(host_.Knows(std::wstring(255, L'A')));
}

TEST_F(Command_Table, MenuCommandNumbersOutsideTheTableHaveNoHandler) {
  // Starts as Run_Help so that a refused number can be seen to leave the argument unchanged.
  Command_Handler handler = Run_Help;
  EXPECT_FALSE(Get_Menu_Command(0, handler));
  EXPECT_FALSE(Get_Menu_Command(23, handler));
  EXPECT_EQ(handler, Run_Help);
  EXPECT_TRUE(Get_Menu_Command(10, handler));
  EXPECT_EQ(handler, Run_Help);
}

}  // namespace
