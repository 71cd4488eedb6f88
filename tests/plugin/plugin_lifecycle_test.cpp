/*
 * Takes the plug-in through start-up and unload on a simulated host, once with a build it accepts
 * and once with one it refuses. On an accepted host, Init_Plugin registers commands, classes and
 * an editor reactor, and Unload_Plugin must take them away again. On a refused host a dialog gives
 * the reason and the module stays idle, so that unloading it is silent.
 */
#include "plugin/plugin_lifecycle.h"

#include <gtest/gtest.h>

#include "gcad/ed/command_line.h"
#include "gcad/ed/editor.h"
#include "gcad/ed/sysvars.h"
#include "gcad/rx/gcrx_object.h"
#include "plugin/command_table.h"
#include "plugin/reactors.h"
#include "support/host_session.h"
#include "win/script_input.h"
#include "win/transcript.h"

namespace {

// The date digits at the end set the limit: 241215 is still refused and 241216 is the first day
// accepted. Short or empty text counts as not supported.
TEST(Host_Build, OnlyBuildsAfter15December2024AreSupported) {
  struct Case {
    const wchar_t* vernum;
    bool supported;
  };
  const Case cases[] = {
      {L"V24.0-SP1.23-241215", false},
      {L"V24.0-SP1.23-241216", true},
      {L"V25.0-SP2.05-250618", true},
      {L"V23.0-SP9.99-231231", false},
      {L"V24.0-SP1.23-2412", false},  // too short: fewer digits
      {L"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Is_Supported_Build(c.vernum), c.supported) << c.vernum;
}

TEST(Plugin_Lifecycle, StartUpRegistersEverythingAndUnloadRemovesIt) {
  test_support::Host_Session host;
  // Taken before start-up, so that the checks compare with whatever reactors the host already has.
  const std::size_t reactors = gcedEditor()->Reactor_Count();
  Init_Plugin();
  EXPECT_TRUE(host.Knows(L"KV_BatchPlot_2"));
  EXPECT_TRUE(host.Knows(L"Plot_Temp1"));
  EXPECT_NE(gcrxFindClass(L"Temp_PlotRec"), nullptr);
  EXPECT_EQ(std::wstring(gcrxFindClass(L"KV_Sign_Class")->appName()), L"\"KV_Soft_BatchPlot\"");
  EXPECT_EQ(gcedEditor()->Reactor_Count(), reactors + 1);
  EXPECT_EQ(gcad_host::Int_Var(L"FILEDIA"), 1);
  EXPECT_NE(win::Transcript_Text().find(L"K-批打印软件已成功加载"), std::wstring::npos);

  Unload_Plugin();
  for (int n = 1; n <= 22; ++n) EXPECT_FALSE(host.Knows(L"KV_BatchPlot_" + std::to_wstring(n)));
  EXPECT_FALSE(host.Knows(L"Kovrin_Load"));
  EXPECT_EQ(gcrxFindClass(L"Temp_PlotRec"), nullptr);
  EXPECT_EQ(gcedEditor()->Reactor_Count(), reactors);
  // The globals must be null after unload, since the objects they pointed to are no longer in use.
  EXPECT_EQ(G_Editor_Reactor, nullptr);
  EXPECT_EQ(G_Doc_Reactor_Manager, nullptr);
}

TEST(Plugin_Lifecycle, RefusedHostStaysIdleAndSaysWhyOnce) {
  test_support::Host_Session host(2024, L"V24.0-SP1.23-241215");
  std::vector<win::Script_Line> script;
  std::wstring error;
  // The host-build message shows the four texts in its controls and is closed.
  ASSERT_TRUE(
      win::Parse_Script(L"@expect 229 \"当前的浩辰CAD2024版本号为 V24.0-SP1.23-241215\"\n"
                        L"@expect 230 \"该浩辰CAD版本编译时间为2024.12.15, 不支持K-批打印软件!\"\n"
                        L"@expect 231 编译时间晚于2024.12.15的浩辰CAD才能支持K-批打印软件!\n"
                        L"@expect 232 请到浩辰官网更新为CAD2024的最新版本!\n@click 2\n",
                        script, error));
  // The dialog opens inside Init_Plugin, so the expected texts and the closing click must be
  // loaded first.
  win::Script_Load(script);
  Init_Plugin();
  EXPECT_FALSE(win::Script_Failed()) << win::Script_Failure();
  EXPECT_TRUE(host.Group(kCommandGroup).empty());
  EXPECT_EQ(G_Editor_Reactor, nullptr);
  const std::wstring& shown = win::Transcript_Text();
  EXPECT_NE(shown.find(L"[对话框 K-批打印提示]"), std::wstring::npos);
  EXPECT_EQ(shown.find(L"成功加载"), std::wstring::npos);
  // Unload of an idle module shows nothing and needs no answer.
  win::Transcript_Clear();
  Unload_Plugin();
  EXPECT_FALSE(win::Script_Failed());
  EXPECT_TRUE(win::Transcript_Text().empty());
}

}  // namespace
