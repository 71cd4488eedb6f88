// Test commands, in a group of their own, that reach parts of the loaded plug-in no command reaches yet.
#include <sstream>
#include <utility>
#include <vector>

#include "core/bplot_cfg.h"
#include "core/command_table.h"
#include "core/plot_setting.h"
#include "gcad/ads/gcads.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/command_stack.h"
#include "gcad/host_services.h"
#include "gcad/rx/gcrx_registry.h"

namespace {

constexpr const wchar_t* kGroup = L"KV_TEST_HOOKS";

// "2=PP 5=BB": sets the plug-in's aliases and registers its commands again.
void Set_Aliases() {
  auto answer = gcad_host::Read_Prompt_Answer(L"别名 (编号=名称 ...): ");
  if (!answer) return;
  G_BPlot_Cfg.Alias_Numbers.clear();
  G_BPlot_Cfg.Alias_Names.clear();
  std::wistringstream in(*answer);
  std::wstring pair;
  while (in >> pair) {
    const std::size_t eq = pair.find(L'=');
    if (eq == std::wstring::npos) continue;
    G_BPlot_Cfg.Alias_Numbers.push_back(std::stoi(pair.substr(0, eq)));
    G_BPlot_Cfg.Alias_Names.emplace_back(pair.substr(eq + 1));
  }
  Register_Commands();
}

// Lists the plug-in's command group with each command's handler named by the numbered command it runs.
void List_Group() {
  for (const GcEdCommand* c : gcedRegCmds()->groupCommands(kCommandGroup)) {
    std::wstring runs;
    for (int n = kFirstMenuCommand; n <= kLastMenuCommand && runs.empty(); ++n) {
      Command_Handler handler = nullptr;
      if (Get_Menu_Command(n, handler) && reinterpret_cast<GcRxFunctionPtr>(handler) == c->functionAddr())
        runs = L" -> " + std::to_wstring(n);
    }
    gcutPrintf(L"%s%s\n", c->globalName(), runs.c_str());
  }
}

void Time_Tag() {
  Make_Time_Tag();
  gcutPrintf(L"%s\n", G_Time_Tag.GetString());
}

// "TYPE PREFIX MARGIN": stores the drawing's plot settings with these fields, as a closing batch dialog does.
void Save_Plot_Setting() {
  auto answer = gcad_host::Read_Prompt_Answer(L"输出类型 前缀 留白: ");
  if (!answer) return;
  DWG_PLOT_SETTING setting;
  setting.Load_From_Drawing();
  std::wistringstream in(*answer);
  std::wstring prefix;
  in >> setting.Output_Type >> prefix >> setting.Margin;
  setting.File_Name_Prefix = prefix.c_str();
  setting.Save_To_Drawing();
}

// Prints the drawing's plot settings as a batch command reads them.
void Show_Plot_Setting() {
  DWG_PLOT_SETTING setting;
  setting.Load_From_Drawing();
  gcutPrintf(L"DWG_PLOT_SETTING %d %s %d %s\n", setting.Output_Type, setting.File_Name_Prefix.GetString(),
             setting.Margin, setting.Chosen_Folder.GetString());
}

// "-plot" sent as the plug-in sends it: one gcedCommandS call, the answers of one line split at "|".
template <std::size_t J>
auto Plot_Argument(const std::vector<std::wstring>& answers) {
  constexpr std::size_t k = J / 2;
  if constexpr (J % 2 == 0) return k < answers.size() ? RTSTR : RTNONE;
  else return k < answers.size() ? answers[k].c_str() : L"";
}

template <std::size_t... J>
int Send_Plot(const std::vector<std::wstring>& answers, std::index_sequence<J...>) {
  return gcedCommandS(RTSTR, L"-plot", Plot_Argument<J>(answers)..., RTNONE);
}

void Plot_With_Answers() {
  auto line = gcad_host::Read_Prompt_Answer(L"-plot 的回答 (以 | 分隔): ");
  if (!line) return;
  std::vector<std::wstring> answers;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = line->find(L'|', start);
    answers.push_back(line->substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start));
    if (bar == std::wstring::npos) break;
    start = bar + 1;
  }
  constexpr std::size_t kMost = 40;
  if (answers.size() > kMost) answers.resize(kMost);
  const int status = Send_Plot(answers, std::make_index_sequence<2 * kMost>());
  gcutPrintf(L"KVT_PLOT %d\n", status);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int gcrxEntryPoint(int message, void*) {
  GcEdCommandStack* stack = gcedRegCmds();
  if (message == GcRx::kInitAppMsg) {
    (void)stack->addCommand(kGroup, L"KVT_SET_ALIASES", L"KVT_SET_ALIASES", 0, Set_Aliases);
    (void)stack->addCommand(kGroup, L"KVT_GROUP", L"KVT_GROUP", 0, List_Group);
    (void)stack->addCommand(kGroup, L"KVT_TIME_TAG", L"KVT_TIME_TAG", 0, Time_Tag);
    (void)stack->addCommand(kGroup, L"KVT_PLOT", L"KVT_PLOT", 0, Plot_With_Answers);
    (void)stack->addCommand(kGroup, L"KVT_SAVE_PLOT_SETTING", L"KVT_SAVE_PLOT_SETTING", 0, Save_Plot_Setting);
    (void)stack->addCommand(kGroup, L"KVT_SHOW_PLOT_SETTING", L"KVT_SHOW_PLOT_SETTING", 0, Show_Plot_Setting);
  } else if (message == GcRx::kUnloadAppMsg) {
    (void)stack->removeGroup(kGroup);
  }
  return 0;
}

// Serves whichever host loads it.
extern "C" __attribute__((visibility("default"))) int gcrxGetApiVersion() { return gcad_host::Sdk_Generation(); }
