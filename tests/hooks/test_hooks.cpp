// Test commands, in a group of their own, that reach parts of the loaded plug-in no command reaches yet.
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cwchar>
#include <map>
#include <memory>
#include <numbers>
#include <sstream>
#include <utility>
#include <vector>

#include "core/bplot_cfg.h"
#include "core/module_instance.h"
#include "core/neighbour_services.h"
#include "core/plot_setting.h"
#include "dialogs/batch_list.h"
#include "dialogs/dlg_bplot1.h"
#include "dialogs/dlg_bplot2.h"
#include "dialogs/plot_job.h"
#include "dialogs/plot_job2.h"
#include "foundations/dlg_str.h"
#include "foundations/drawing_helper.h"
#include "foundations/ucs_context.h"
#include "framelib/frame_definition.h"
#include "frames/frame_filters.h"
#include "frames/frame_markers.h"
#include "frames/frame_order2.h"
#include "frames/frame_search.h"
#include "frames/library_search.h"
#include "frames/paper_model.h"
#include "frames/plot_order.h"
#include "frames/sheet_names.h"
#include "frames/tk_definitions.h"
#include "gcad/ads/gcads.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_entity.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/command_stack.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/prompts.h"
#include "gcad/ed/sysvars.h"
#include "gcad/host_services.h"
#include "gcad/plot/host/plot_preview.h"
#include "gcad/rx/gcrx_api.h"
#include "gcad/rx/gcrx_registry.h"
#include "mfc/ui_host.h"
#include "office/spreadsheet_server.h"
#include "plot/device_files.h"
#include "plot/job_papers.h"
#include "plot/one_sheet.h"
#include "plot/page_setup.h"
#include "plot/stamp_services.h"
#include "plot/time_tag.h"
#include "plugin/command_table.h"
#include "signs/sign_entities.h"
#include "signs/sign_libraries.h"
#include "signs/sign_outlines.h"
#include "support/vendor_texts.h"
#include "win/modules.h"
#include "win/processes.h"
#include "win/win_files.h"
#include "win/win_registry.h"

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

// The process's processor seconds so far (user and system), for the batch benchmark to time one step of a
// script, such as opening the batch dialog or one edit in it, without the drawing's open around it.
void Cpu_Seconds() {
  rusage usage{};
  (void)getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  gcutPrintf(L"KVT_CPU %.4f\n", seconds(usage.ru_utime) + seconds(usage.ru_stime));
}

// "TYPE PREFIX MARGIN": stores the drawing's plot settings with these fields, as a closing batch dialog does.
void Save_Plot_Setting() {
  auto answer = gcad_host::Read_Prompt_Answer(L"输出类型 前缀 留白: ");
  if (!answer) return;
  DWG_PLOT_SETTING setting;
  setting.Load_From_Drawing();
  std::wistringstream in(*answer);
  std::wstring prefix;
  int type = 0;
  in >> type >> prefix >> setting.Margin;
  setting.Output_Type = static_cast<gcad_plot::Output_Type>(type);
  setting.File_Name_Prefix = prefix.c_str();
  setting.Save_To_Drawing();
}

// "TEXT": queued on the current document as a module queues input, "|" for a line end and "<Esc>" for ESC.
void Queue_Input() {
  auto answer = gcad_host::Read_Prompt_Answer(L"排队输入: ");
  if (!answer) return;
  std::wstring text;
  for (std::size_t i = 0; i < answer->size(); ++i) {
    if ((*answer)[i] == L'|') {
      text += L'\n';
    } else if (answer->compare(i, 5, L"<Esc>") == 0) {
      text += L'\x1b';
      i += 4;
    } else {
      text += (*answer)[i];
    }
  }
  GcApDocManager* documents = gcDocManagerPtr();
  const Gcad::ErrorStatus queued =
      documents->sendStringToExecute(documents->curDocument(), text.c_str(), true, false, false);
  gcutPrintf(L"KVT_QUEUE %d\n", queued == Gcad::eOk ? 1 : 0);
}

// What a key press finds: the batch dialog to files shown, hidden or not open, and the preview background.
void Report_Key(const MSG* message) {
  if (message == nullptr || message->message != WM_KEYDOWN) return;
  const wchar_t* dialog = L"none";
  if (G_Dlg_BPlot1 != nullptr && G_Dlg_BPlot1->GetSafeHwnd() != nullptr)
    dialog = G_Dlg_BPlot1->IsWindowVisible() ? L"shown" : L"hidden";
  wchar_t background[101] = {};
  (void)gcedGetEnv(L"Plot preview background", background, 100);
  gcutPrintf(L"KVT_KEY %d dialog %s background %s\n", static_cast<int>(message->wParam), dialog, background);
}

bool g_reporting_keys = false;

// From now on each key press reports what it finds (Report_Key), after the plug-in's own watcher has seen it.
void Watch_Keys() {
  if (!g_reporting_keys) g_reporting_keys = gcedRegisterWatchWinMsg(Report_Key);
  gcutPrintf(L"KVT_WATCH_KEYS %d\n", g_reporting_keys ? 1 : 0);
}

// "NAME ...": what each named module told the host's loader: whether it may be unloaded, whether it works
// with several documents open.
void Show_Applications() {
  auto answer = gcad_host::Read_Prompt_Answer(L"模块名: ");
  if (!answer) return;
  std::wistringstream in(*answer);
  GcRxDynamicLinker* linker = gcrxDynamicLinker();
  for (std::wstring name; in >> name;) {
    const HMODULE handle = GetModuleHandleW(name.c_str());
    gcutPrintf(L"KVT_APP %s %s %s\n", name.c_str(), linker->isApplicationLocked(name.c_str()) ? L"locked" : L"unlocked",
               handle != nullptr && linker->isAppMDIAware(handle) ? L"mdi" : L"single");
  }
}

// Prints the drawing's plot settings as a batch command reads them.
void Show_Plot_Setting() {
  DWG_PLOT_SETTING setting;
  setting.Load_From_Drawing();
  gcutPrintf(L"DWG_PLOT_SETTING %d %s %d %s\n", static_cast<int>(setting.Output_Type),
             setting.File_Name_Prefix.GetString(), setting.Margin, setting.Chosen_Folder.GetString());
  gcutPrintf(L"PRINTER_SETTING %s|%d|%d|%d|%d|%s\n", setting.Printer_Device.GetString(), setting.Plot_Signatures,
             setting.Plot_To_File, setting.Auto_Rotate, setting.Collate, setting.Plt_Folder.GetString());
}

// "-plot" sent as the plug-in sends it: one gcedCommandS call, the answers of one line split at "|".
template <std::size_t J>
auto Plot_Argument(const std::vector<std::wstring>& answers) {
  constexpr std::size_t k = J / 2;
  if constexpr (J % 2 == 0)
    return k < answers.size() ? RTSTR : RTNONE;
  else
    return k < answers.size() ? answers[k].c_str() : L"";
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

// The host preview of the active layout, as the page setup drives it: "FLAGS" (1 plot, 2 next, 4 previous).
void Preview_Layout() {
  auto answer = gcad_host::Read_Prompt_Answer(L"预览按钮: ");
  if (!answer) return;
  const long flags = std::wcstol(answer->c_str(), nullptr, 10);
  GcDbDatabase* db = gcdbCurDwg();
  GcDbLayoutManager* manager = gcdbLayoutManager();
  const GcDbObjectId layout = manager->findLayoutNamed(manager->findActiveLayout(true, db), db);
  GcPlPlotEngine* engine = nullptr;
  if (GcPlPlotFactory::createPreviewEngine(engine, flags) != Gcad::eOk) {
    gcutPrintf(L"KVT_PREVIEW no engine\n");
    return;
  }
  GcPlPlotInfo info;
  info.setLayout(layout);
  GcPlPlotInfoValidator validator;
  validator.setMediaMatchingPolicy(GcPlPlotInfoValidator::kMatchEnabled);
  GcPlPlotPageInfo page;
  GcPlPreviewEndPageInfo end;
  const bool ran = validator.validate(info) == Gcad::eOk && engine->beginPlot() == Gcad::eOk &&
                   engine->beginDocument(info, gcDocManagerPtr()->curDocument()->fileName()) == Gcad::eOk &&
                   engine->beginPage(page, info, true) == Gcad::eOk && engine->beginGenerateGraphics() == Gcad::eOk &&
                   engine->endGenerateGraphics() == Gcad::eOk && engine->endPage(&end) == Gcad::eOk &&
                   engine->endDocument() == Gcad::eOk && engine->endPlot() == Gcad::eOk;
  engine->destroy();
  gcutPrintf(L"KVT_PREVIEW %d %d\n", ran ? 1 : 0, end.status);
}

// Sets a host environment value: "NAME" then "VALUE".
void Set_Env() {
  auto name = gcad_host::Read_Prompt_Answer(L"环境变量: ");
  if (!name) return;
  auto value = gcad_host::Read_Prompt_Answer(L"值: ");
  if (!value) return;
  gcutPrintf(L"KVT_SET_ENV %d\n", gcedSetEnv(name->c_str(), value->c_str()));
}

// Starts a program through the shell, keeping its handle, and waits for it: "FILE" then "PARAMETERS".
void Run_And_Wait() {
  auto file = gcad_host::Read_Prompt_Answer(L"程序: ");
  if (!file) return;
  auto parameters = gcad_host::Read_Prompt_Answer(L"参数: ");
  if (!parameters) return;
  SHELLEXECUTEINFOW info;
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = L"open";
  info.lpFile = file->c_str();
  info.lpParameters = parameters->c_str();
  info.nShow = 5;
  const BOOL started = ShellExecuteExW(&info);
  DWORD code = 0;
  if (started && info.hProcess != nullptr) {
    WaitForSingleObject(info.hProcess, INFINITE);
    GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hProcess);
  }
  gcutPrintf(L"KVT_RUN_WAIT %d %u\n", started ? 1 : 0, static_cast<unsigned>(code));
}

// "all": the drawing helper's select-or-all; "or T1 T2 ...": a selection filtered by an "<or" group of the
// types, Enter taking everything they admit; "fence X,Y X,Y ...": a fence selection. Prints the result and
// how many entities of each type were selected.
void Select_Entities() {
  auto line = gcad_host::Read_Prompt_Answer(L"选择方式 (all | or 类型... | fence X,Y...): ");
  if (!line) return;
  std::wistringstream in(*line);
  std::wstring how;
  in >> how;
  GcDbObjectIdArray ids;
  int result = 0;
  if (how == L"all") {
    result = G_Drawing_Helper.Select_Or_All(L"\n选择对象：", ids);
  } else if (how == L"or") {
    resbuf* filter = gcutBuildList(-4, L"<or", RTNONE);
    resbuf* tail = filter;
    for (std::wstring type; in >> type; tail = tail->rbnext) tail->rbnext = gcutBuildList(RTDXF0, type.c_str(), RTNONE);
    tail->rbnext = gcutBuildList(-4, L"or>", RTNONE);
    result = G_Drawing_Helper.Select_Filtered(L"\n选择对象：", filter, ids, true, false) ? 1 : 0;
    gcutRelRb(filter);
  } else if (how == L"fence") {
    std::vector<GcGePoint3d> points;
    for (std::wstring xy; in >> xy;) {
      double p[3] = {0, 0, 0};
      if (gcad_host::Parse_Typed_Point(xy, p)) points.emplace_back(p[0], p[1], p[2]);
    }
    result = G_Drawing_Helper.Fence_Select(ids, points) ? 1 : 0;
  }
  std::map<std::wstring, int> kinds;
  for (const auto& id : ids) {
    GcDbEntity* entity = nullptr;
    if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) continue;
    ++kinds[entity->dxfRecordName()];
    entity->close();
  }
  std::wstring counts;
  for (const auto& [kind, n] : kinds) counts += L" " + kind + L":" + std::to_wstring(n);
  gcutPrintf(L"KVT_SELECT %d %d%s\n", result, static_cast<int>(ids.size()), counts.c_str());
}

// The job of the last search; its markers stay in the drawing until the next search or the unload.
std::unique_ptr<Plot_Job> g_job;
// The same for the last search of frame-library frames.
std::unique_ptr<Plot_Job2> g_job2;
// The stamp pictures of the stamp run the test commands play, from KVT_STAMP_BEGIN to KVT_STAMP_END.
std::unique_ptr<Stamp_Picture_Set> g_stamps;
// Frame definitions made here: their code goes with this module, so they leave the library when it unloads.
std::vector<const TK_Customization*> g_definitions;

// "x,y" as the frame listings print points.
std::wstring Point_Text(const GcGePoint2d& p) {
  wchar_t text[80];
  std::swprintf(text, 80, L"%.10g,%.10g", p.x, p.y);
  return text;
}

// "ORDER": searches frames as the batch command does (then filter, scale proposal, plot order) and prints
// each frame: kind, space, corners, size, paper name at the job's scale, plot number (0 when filtered out).
void Find_Frames_Command() {
  auto answer = gcad_host::Read_Prompt_Answer(L"打印次序 (1-9): ");
  if (!answer) return;
  const int mode = std::stoi(*answer);
  g_job.reset();
  g_job = std::make_unique<Plot_Job>();
  G_Plot_Job = g_job.get();
  G_Drawing_Helper.Snapshot_Hidden_Layers();
  G_Ucs_Context.Enter_View_Ucs(true);
  if (!Search_Frames(*g_job)) {
    gcutPrintf(L"\nKVT_FRAMES 0\n");
    return;
  }
  const int selected = g_job->Filter_Small_Frames();
  const double scale = Propose_Majority_Scale(*g_job, true);
  Order_And_Number_Frames(*g_job, mode);
  gcutPrintf(L"\nKVT_FRAMES %d %d %s\n", static_cast<int>(g_job->Frames.size()), selected,
             Scale_Text(scale).GetString());
  for (const auto& f : g_job->Frames) {
    CString space = L"-";
    if (!f->Space.isNull()) (void)G_Drawing_Helper.Block_Name(space, f->Space);
    const double ratio = scale * f->Unit_Factor;
    const int long_side = static_cast<int>(std::max(std::max(f->Width, f->Height) / ratio, 1.0) + 0.5);
    const int short_side = static_cast<int>(std::max(std::min(f->Width, f->Height) / ratio, 1.0) + 0.5);
    MyPaper paper(long_side, short_side, false);
    Normalise_Paper(paper);
    const auto at = std::find(g_job->Selected.begin(), g_job->Selected.end(), f.get());
    const int number = at == g_job->Selected.end() ? 0 : static_cast<int>(at - g_job->Selected.begin()) + 1;
    gcutPrintf(L"frame %d %s %s %s %.10gx%.10g %s %d\n", f->Kind, space.GetString(), Point_Text(f->Min_Corner).c_str(),
               Point_Text(f->Max_Corner).c_str(), f->Width, f->Height, paper.Get_Name().GetString(), number);
  }
}

// Enters a frame definition as the frame list will: the block pick, then the definition dialog; on OK the
// definition replaces a stored one of its block and the library file is written.
void Enter_Frame_Definition() {
  G_Ucs_Context.Leave_View_Ucs();
  auto definition = std::make_unique<TK_Customization>();
  if (!Pick_Frame_Block(*definition) || definition->Block_Name.IsEmpty()) {
    gcutPrintf(L"\nKVT_DEFINE none\n");
    return;
  }
  if (!Edit_Frame_Definition(*definition)) {
    gcutPrintf(L"\nKVT_DEFINE cancel\n");
    return;
  }
  for (std::size_t i = 0; i < G_TK_Library.Definitions.size(); ++i)
    if (G_TK_Library.Definitions[i]->Block_Name.CompareNoCase(definition->Block_Name) == 0) {
      G_TK_Library.Remove(i);
      break;
    }
  // Made in this module: it must leave the library before this module goes, as KVT_TK's do.
  g_definitions.push_back(definition.get());
  G_TK_Library.Add(std::move(definition));
  const bool saved = Save_TK_File(G_TK_Library, true, false);
  gcutPrintf(L"\nKVT_DEFINE %d %s\n", static_cast<int>(G_TK_Library.Definitions.size()), saved ? L"saved" : L"unsaved");
}

// "NAME DYNAMIC RULE [KIND:X0,Y0,X1,Y1]... [centre=FLAGS]": adds a frame definition to the frame library in memory,
// ranges relative to the block's centre (kind E the block's extents, 0 the plot range, 1 to 6 the fields, 11 to
// 14 the stamp places), FLAGS six 0/1 centring flags of fields A to F; the name "-" empties the library.
void Define_Library_Frame() {
  auto answer = gcad_host::Read_Prompt_Answer(L"图框定义: ");
  if (!answer) return;
  std::wistringstream in(*answer);
  std::wstring name, rule, token;
  int dynamic = 0;
  in >> name;
  if (name == L"-") {
    G_TK_Library.Clear();
    g_definitions.clear();
    gcutPrintf(L"KVT_TK 0\n");
    return;
  }
  in >> dynamic >> rule;
  auto d = std::make_unique<TK_Customization>();
  d->Block_Name = name.c_str();
  d->Dynamic = dynamic;
  d->Naming_Rule = rule.c_str();
  bool good = !in.fail();
  while (good && in >> token) {
    if (token.rfind(L"centre=", 0) == 0) {
      for (std::size_t k = 0; k < 6 && k + 7 < token.size(); ++k) G_TK_Library.Centre_Texts[k] = token[k + 7] == L'1';
      continue;
    }
    const std::size_t colon = token.find(L':');
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    wchar_t c1 = 0, c2 = 0, c3 = 0;
    std::wistringstream box(colon == std::wstring::npos ? L"" : token.substr(colon + 1));
    box >> x0 >> c1 >> y0 >> c2 >> x1 >> c3 >> y1;
    good = !box.fail();
    const GcDbExtents range(GcGePoint3d(x0, y0, 0), GcGePoint3d(x1, y1, 0));
    const std::wstring kind = token.substr(0, colon);
    GcDbExtents* target = kind == L"E"    ? &d->Block_Extents
                          : kind == L"0"  ? &d->Plot_Range
                          : kind == L"1"  ? &d->Range_A
                          : kind == L"2"  ? &d->Range_B
                          : kind == L"3"  ? &d->Range_C
                          : kind == L"4"  ? &d->Range_D
                          : kind == L"5"  ? &d->Range_E
                          : kind == L"6"  ? &d->Range_F
                          : kind == L"11" ? &d->Registration_Stamp_Range
                          : kind == L"12" ? &d->Plotting_Stamp_Range
                          : kind == L"13" ? &d->Project_Stamp_Range
                          : kind == L"14" ? &d->Completion_Stamp_Range
                                          : nullptr;
    if (target == nullptr) good = false;
    if (good) *target = range;
  }
  if (good) {
    g_definitions.push_back(d.get());
    G_TK_Library.Add(std::move(d));
  }
  gcutPrintf(L"KVT_TK %d\n", good ? static_cast<int>(G_TK_Library.Definitions.size()) : -1);
}

// "MODE NO_REGROUP": searches frame-library frames as the frame-type batch does, orders them, assigns their papers
// and prints each in list order: number, block name, corners, the six texts, rule name, paper name, scale and the
// four stamp points.
void Find_Library_Frames_Command() {
  auto answer = gcad_host::Read_Prompt_Answer(L"打印次序 不重组: ");
  if (!answer) return;
  std::wistringstream in(*answer);
  int mode = 9, no_regroup = 0;
  in >> mode >> no_regroup;
  g_job2.reset();
  g_job2 = std::make_unique<Plot_Job2>();
  G_Plot_Job2 = g_job2.get();
  G_Drawing_Helper.Snapshot_Hidden_Layers();
  if (!Find_Frames(*g_job2)) {
    gcutPrintf(L"\nKVT_FRAMES2 0\n");
    return;
  }
  Order_Frames2(g_job2->Frames, no_regroup != 0, mode);
  Assign_Papers(*g_job2, true);
  gcutPrintf(L"\nKVT_FRAMES2 %d\n", static_cast<int>(g_job2->Frames.size()));
  for (const auto& f : g_job2->Frames) {
    CString block = L"-";
    GcDbBlockReference* reference = nullptr;
    if (gcdbOpenObject(reference, f->Reference, GcDb::kForRead) == Gcad::eOk) {
      block = reference->Block_Name().c_str();
      reference->close();
    }
    int marker_number = -1;
    Temp_PlotRec* marker = nullptr;
    if (gcdbOpenObject(marker, f->Marker, GcDb::kForRead) == Gcad::eOk) {
      marker_number = marker->Number;
      marker->close();
    }
    std::wstring line = L"frame2 " + std::to_wstring(f->Number) + L" " + std::to_wstring(marker_number) + L" " +
                        block.GetString() + L" " + Point_Text(f->Min_Corner) + L" " + Point_Text(f->Max_Corner) + L" ";
    for (const CString& text : f->Texts) line += L"|" + std::wstring(text.GetString());
    line += L"| " + std::wstring(f->Rule_Name.GetString()) + L" " + f->Paper_Name.GetString();
    wchar_t scale[40];
    std::swprintf(scale, 40, L" %.10g", f->Scale);
    line += scale;
    for (const GcGePoint2d& p : f->Placement_Points) line += L" " + Point_Text(p);
    gcutPrintf(L"%s\n", line.c_str());
  }
}

// "ROW KIND TEXT": writes the text into field KIND of frame ROW (from 1, list order) of the last library search.
void Write_Frame_Text_Command() {
  auto answer = gcad_host::Read_Prompt_Answer(L"行 类别 文字: ");
  if (!answer) return;
  std::wistringstream in(*answer);
  int row = 0, kind = 0;
  std::wstring text;
  in >> row >> kind;
  std::getline(in >> std::ws, text);
  bool written = false;
  if (!in.bad() && g_job2 && row >= 1 && row <= static_cast<int>(g_job2->Frames.size()))
    written = Write_Frame_Text(*g_job2->Frames[static_cast<std::size_t>(row - 1)], kind, text.c_str());
  gcutPrintf(L"KVT_FRAME_TEXT %d\n", written ? 1 : 0);
}

// "KIND X Y TEXT": another vendor's text (TCH_TEXT, TCH_MTEXT, IAEC_TEXT or IAEC_MTEXT) in the current space that
// explodes into one single-line text of height 3 at the point (IAEC_MTEXT into one IAEC_TEXT line holding it).
void Add_Vendor_Text() {
  auto answer = gcad_host::Read_Prompt_Answer(L"类 点 文字: ");
  if (!answer) return;
  std::wistringstream in(*answer);
  std::wstring kind, text;
  double x = 0, y = 0;
  in >> kind >> x >> y;
  std::getline(in >> std::ws, text);
  GcDbEntity* entity = nullptr;
  const auto piece = test_support::Piece(text.c_str(), x, y, 3);
  const auto with_piece = [&](auto* vendor) {
    vendor->pieces.push_back(piece);
    entity = vendor;
  };
  if (kind == L"TCH_TEXT") with_piece(new test_support::Tch_Text());
  if (kind == L"TCH_MTEXT") with_piece(new test_support::Tch_MText());
  if (kind == L"IAEC_TEXT") with_piece(new test_support::Iaec_Text());
  if (kind == L"IAEC_MTEXT") {
    // Its lines are that application's single-line texts.
    auto* block = new test_support::Iaec_MText();
    block->pieces.push_back([piece] {
      auto* line = new test_support::Iaec_Text();
      line->pieces.push_back(piece);
      return static_cast<GcDbEntity*>(line);
    });
    entity = block;
  }
  const GcDbObjectId id =
      entity == nullptr ? GcDbObjectId() : G_Drawing_Helper.Append_Entity(entity, kKeep_Colour, true);
  if (id.isNull()) delete entity;
  gcutPrintf(L"KVT_VENDOR_TEXT %d\n", id.isNull() ? 0 : 1);
}

// "TYPE X1 Y1 X2 Y2 PATH [MARGIN]": the plot loop's steps for one sheet of the current layout on an A3 paper: device
// files, page setup, one sheet, then the layout's own device back.
void Plot_Sheet() {
  auto line = gcad_host::Read_Prompt_Answer(L"类型 窗口 文件: ");
  if (!line) return;
  std::wistringstream in(*line);
  int type = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::wstring path;
  int margin = 0;
  in >> type >> x1 >> y1 >> x2 >> y2 >> path >> margin;
  DWG_PLOT_SETTING setting;
  setting.Load_From_Drawing();
  setting.Output_Type = static_cast<gcad_plot::Output_Type>(type);
  setting.Margin = margin;
  DWG_PLOT_SETTING* const previous = G_Dwg_Plot_Setting;
  G_Dwg_Plot_Setting = &setting;
  Make_Time_Tag();
  Paper_List papers;
  papers.push_back(std::make_unique<MyPaper>(420, 297, false));
  const bool written = Write_Device_Files(papers);
  G_Layout_Device.Save_Current();
  bool set = false;
  {
    Page_Setup setup;
    set = setup.Set_Device(Make_Pc3_Name(static_cast<gcad_plot::Output_Type>(type)));
    (void)setup.Set_Media(L"KV_A3", false);
    setup.Set_Window(GcGePoint2d(x1, y1), GcGePoint2d(x2, y2), 0, false);
    setup.Reset_Rotation();
    setup.Refresh_Lists(false);
  }
  CString scale, offset;
  Raster_Answers(papers.front().get(), x2 - x1, y2 - y1, scale, offset);
  const bool plotted = set && Plot_One_Sheet(false, path.c_str(), 1, false, L"KV_A3", L"", scale, offset);
  G_Layout_Device.Restore_And_Clean();
  G_Dwg_Plot_Setting = previous;
  gcutPrintf(L"KVT_SHEET %d %d %d\n", written ? 1 : 0, set ? 1 : 0, plotted ? 1 : 0);
}

// "N": the spreadsheet program refuses the N-th automation call from now.
void Refuse_Spreadsheet_Call() {
  auto answer = gcad_host::Read_Prompt_Answer(L"第几次调用: ");
  if (!answer) return;
  office::Refuse_Call(std::stoi(*answer));
  gcutPrintf(L"KVT_REFUSE_CALL %s\n", answer->c_str());
}

// "KEY": removes a key of HKEY_CLASSES_ROOT with everything below it, as an uninstalled program leaves it.
void Delete_Class_Key() {
  auto answer = gcad_host::Read_Prompt_Answer(L"HKEY_CLASSES_ROOT\\: ");
  if (!answer) return;
  gcutPrintf(L"KVT_REG_DELETE %d\n", RegDeleteTreeW(HKEY_CLASSES_ROOT, answer->c_str()) == ERROR_SUCCESS ? 1 : 0);
}

// "N": the Nth open document (from 1, in the order opened) becomes current, as a click on its window makes it.
void Activate_Document() {
  auto answer = gcad_host::Read_Prompt_Answer(L"文档序号: ");
  if (!answer) return;
  const int wanted = static_cast<int>(std::wcstol(answer->c_str(), nullptr, 10));
  std::unique_ptr<GcApDocumentIterator> it(gcDocManagerPtr()->newGcApDocumentIterator());
  GcApDocument* document = nullptr;
  for (int n = 1; !it->done(); it->step(), ++n)
    if (n == wanted) document = it->document();
  const bool made = document != nullptr && gcDocManagerPtr()->setCurDocument(document) == Gcad::eOk;
  gcutPrintf(L"KVT_DOCUMENT %d %s\n", made ? 1 : 0, document != nullptr ? document->fileName() : L"-");
}

// The active layout's plot device and paper, as its page setup shows them.
void Show_Layout_Device() {
  CString device = L"?", media = L"?";
  GcDbLayoutManager* manager = gcdbLayoutManager();
  GcDbLayout* layout = nullptr;
  if (manager != nullptr && gcdbOpenObject(layout, manager->findLayoutNamed(Active_Layout_Name(true).GetString()),
                                           GcDb::kForRead) == Gcad::eOk) {
    const GCHAR* text = nullptr;
    if (layout->getPlotCfgName(text) == Gcad::eOk && text != nullptr) device = text;
    if (layout->getCanonicalMediaName(text) == Gcad::eOk && text != nullptr) media = text;
    layout->close();
  }
  gcutPrintf(L"KVT_DEVICE %s %s\n", device.GetString(), media.GetString());
}

// The one-line text editor: "MODE", "UNIFIED", "TEXT"; prints its result and the text in brackets.
void Edit_One_Line() {
  auto mode = gcad_host::Read_Prompt_Answer(L"模式: ");
  if (!mode) return;
  auto unified = gcad_host::Read_Prompt_Answer(L"统一: ");
  if (!unified) return;
  auto text = gcad_host::Read_Prompt_Answer(L"文字: ");
  if (!text) return;
  Plugin_Resource_Scope resources;
  Dlg_Str dialog(gdsw_gcadMainWnd());
  dialog.Mode = static_cast<int>(std::wcstol(mode->c_str(), nullptr, 10));
  dialog.Unified = static_cast<int>(std::wcstol(unified->c_str(), nullptr, 10));
  dialog.Text = text->c_str();
  const auto result = dialog.DoModal();
  gcutPrintf(L"KVT_STR %d [%s]\n", result == IDOK ? 1 : 0, dialog.Text.GetString());
}

// The items of a combo box of the newest visible dialog, one line each after "KVT_COMBO <id> <count>".
void List_Combo() {
  auto answer = gcad_host::Read_Prompt_Answer(L"组合框: ");
  if (!answer) return;
  const HWND dialog = ui::Action_Target();
  const HWND combo = dialog ? GetDlgItem(dialog, std::wcstol(answer->c_str(), nullptr, 10)) : nullptr;
  const int count = combo ? static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0)) : 0;
  gcutPrintf(L"KVT_COMBO %s %d\n", answer->c_str(), count);
  for (int i = 0; i < count; ++i) {
    wchar_t text[512] = {};
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    gcutPrintf(L"item %d: %s\n", i, text);
  }
}

// "INSERT PREFIX START SUFFIX DIGITS KIND PICTURE" (PREFIX and SUFFIX "-" for empty): the choices of the
// numbering and order dialog handed to the open frame-type batch dialog.
void Apply_Numbering() {
  auto answer = gcad_host::Read_Prompt_Answer(L"序号 前缀 起始 后缀 位数 排序 图: ");
  if (!answer) return;
  std::wistringstream in(*answer);
  TK_Numbering_Setting numbering;
  std::wstring prefix, suffix;
  int kind = 0, picture = 1;
  in >> numbering.Insert_Number >> prefix >> numbering.Start_Number >> suffix >> numbering.Number_Digits >> kind >>
      picture;
  if (in.fail() || G_Dlg_BPlot2 == nullptr) {
    gcutPrintf(L"KVT_NUMBERING 0\n");
    return;
  }
  numbering.Number_Prefix = prefix == L"-" ? L"" : prefix.c_str();
  numbering.Number_Separator = suffix == L"-" ? L"" : suffix.c_str();
  G_Dlg_BPlot2->Apply_Numbering_And_Order(numbering, kind, picture);
  gcutPrintf(L"KVT_NUMBERING 1\n");
}

// "ID ...": each control of the newest visible dialog as "ID on|off shown|hidden [checked]" on one line.
void List_Control_States() {
  auto answer = gcad_host::Read_Prompt_Answer(L"控件: ");
  if (!answer) return;
  const HWND dialog = ui::Action_Target();
  std::wistringstream in(*answer);
  std::wstring line = L"KVT_STATE";
  for (int id = 0; in >> id;) {
    const HWND control = dialog ? GetDlgItem(dialog, id) : nullptr;
    line += L" " + std::to_wstring(id);
    if (control == nullptr) {
      line += L" none";
      continue;
    }
    line += IsWindowEnabled(control) ? L" on" : L" off";
    line += IsWindowVisible(control) ? L" shown" : L" hidden";
    if (SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED) line += L" checked";
  }
  gcutPrintf(L"%s\n", line.c_str());
}

// The column sets of the sheet list of the newest visible dialog: "KVT_COLUMNS hot ... | group ... | grey ...".
void List_Column_Sets() {
  const HWND dialog = ui::Action_Target();
  const HWND list = dialog ? GetDlgItem(dialog, 1164) : nullptr;
  auto* control = list ? dynamic_cast<ListCtrl_BatchPlot*>(CWnd::FromHandle(list)) : nullptr;
  if (control == nullptr) {
    gcutPrintf(L"KVT_COLUMNS none\n");
    return;
  }
  std::wstring line = L"KVT_COLUMNS hot";
  for (int c : control->Hover_Columns) line += L" " + std::to_wstring(c);
  line += L" | group";
  for (int c : control->Group_Hover_Columns) line += L" " + std::to_wstring(c);
  line += L" | grey";
  for (int c : control->Grey_Columns) line += L" " + std::to_wstring(c);
  gcutPrintf(L"%s\n", line.c_str());
}

// The sheet list (control 1164) of the newest visible dialog, one line per row: "row N: cell | cell ...",
// with "*" after each cell the list draws red and "[sel]" on selected rows.
// The frame insertion settings as the settings dialog would store them: folder, way, modulus index, typed
// percentage, scale-text position.
void Set_Frame_Insertion() {
  wchar_t folder[512] = {};
  if (gcedGetString(1, L"\n文件夹: ", folder, 512) != RTNORM) return;
  int values[4] = {};
  for (int& value : values)
    if (gcedGetInt(L"\n数值: ", &value) != RTNORM) return;
  G_BPlot_Cfg.Template_Folder = folder;
  G_BPlot_Cfg.Insert_Mode = values[0];
  G_BPlot_Cfg.Modulus_Choice = values[1];
  G_BPlot_Cfg.Custom_Modulus = values[2];
  G_BPlot_Cfg.Scale_Text_Position = values[3];
}

void List_Rows() {
  const HWND dialog = ui::Action_Target();
  const HWND list = dialog ? GetDlgItem(dialog, 1164) : nullptr;
  if (list == nullptr) {
    gcutPrintf(L"KVT_LIST none\n");
    return;
  }
  auto* control = dynamic_cast<ListCtrl_BatchPlot*>(CWnd::FromHandle(list));
  const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  gcutPrintf(L"KVT_LIST %d\n", rows);
  // Eight columns, or every column of a wider list.
  const int columns = control != nullptr ? std::max(8, control->GetHeaderCtrl()->GetItemCount()) : 8;
  for (int row = 0; row < rows; ++row) {
    std::wstring line = L"row " + std::to_wstring(row) + L":";
    for (int column = 0; column < columns; ++column) {
      wchar_t text[512] = {};
      LVITEMW item;
      item.iSubItem = column;
      item.pszText = text;
      item.cchTextMax = 511;
      SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
      line += (column ? L" | " : L" ") + std::wstring(text);
      if (control != nullptr && control->Is_Marked(row, column)) line += L"*";
    }
    if (SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) & LVIS_SELECTED)
      line += L" [sel]";
    gcutPrintf(L"%s\n", line.c_str());
  }
}

// A new signature's outlines from picked curves, as the library's new-signature step builds them: whether it
// was made, its size and outline count, then per outline its kind, point count, whether it ends where it began,
// and its box (centre and size); last the host's global tolerances, which building must leave alone.
void Outline_Sign() {
  KV_Sign record;
  const bool made = Pick_Sign_Outline(record);
  gcutPrintf(L"KVT_OUTLINE %d %g %g %d\n", made ? 1 : 0, record.Width, record.Height, record.Outlines.GetSize());
  // Rounded so that a centre on the origin reads 0 whatever the last bits.
  const auto round = [](double v) { return std::round(v * 1e6) / 1e6 + 0.0; };
  for (const MyShape* shape : record.Outlines) {
    const auto [x0, x1] = std::minmax_element(shape->Xs.begin(), shape->Xs.end());
    const auto [y0, y1] = std::minmax_element(shape->Ys.begin(), shape->Ys.end());
    const bool closed = shape->Xs.front() == shape->Xs.back() && shape->Ys.front() == shape->Ys.back();
    gcutPrintf(L"KVT_SHAPE %d %d %d %g %g %g %g\n", shape->Kind, static_cast<int>(shape->Xs.size()), closed ? 1 : 0,
               round((*x0 + *x1) / 2), round((*y0 + *y1) / 2), *x1 - *x0, *y1 - *y0);
  }
  gcutPrintf(L"KVT_TOL %g %g\n", GcGeContext::gTol.equalPoint(), GcGeContext::gTol.equalVector());
}

// "F1 F2 F3 F4": the stamp choice over the drawing's plot settings with those place flags (0 or 1 per kind);
// after OK the settings go back into the drawing. Prints the result, the four on flags and the four names.
void Choose_Stamps_Command() {
  auto answer = gcad_host::Read_Prompt_Answer(L"印章位置: ");
  if (!answer) return;
  std::wistringstream in(*answer);
  std::array<bool, kStamp_Kinds> places{};
  for (bool& place : places) {
    int flag = 0;
    in >> flag;
    place = flag != 0;
  }
  DWG_PLOT_SETTING setting;
  setting.Load_From_Drawing();
  const int result = Choose_Stamps(setting, places, gdsw_gcadMainWnd());
  if (result == IDOK) setting.Save_To_Drawing();
  std::wstring line = result == IDOK ? L"KVT_STAMP_CHOICE ok" : L"KVT_STAMP_CHOICE cancel";
  for (int kind = 1; kind <= kStamp_Kinds; ++kind) line += L" " + std::to_wstring(Stamp_On(setting, kind));
  for (int kind = 1; kind <= kStamp_Kinds; ++kind)
    line += L" [" + std::wstring(Stamp_Name(setting, kind).GetString()) + L"]";
  gcutPrintf(L"%s\n", line.c_str());
}

// "ROTATE BEHIND": the start of a stamp run as the frame-type plot loop makes it, with the stamp options set
// (0 or 1 each): the pictures of the drawing's plot settings, each kind that is on. Prints the pictures written.
void Begin_Stamp_Run() {
  auto answer = gcad_host::Read_Prompt_Answer(L"随机旋转 后置: ");
  if (!answer) return;
  std::wistringstream in(*answer);
  in >> G_BPlot_Cfg.Stamp_Random_Rotation >> G_BPlot_Cfg.Stamps_Behind;
  DWG_PLOT_SETTING setting;
  setting.Load_From_Drawing();
  g_stamps.reset();
  g_stamps = std::make_unique<Stamp_Picture_Set>();
  Remove_Stamp_Images();
  const bool made = Make_Stamp_Temp_Folder(g_stamps->Folder);
  int written = 0;
  for (int kind = 1; kind <= kStamp_Kinds; ++kind) {
    if (Stamp_On(setting, kind) == 0) continue;
    Prepare_Stamp_Picture(*g_stamps, kind, Stamp_Name(setting, kind));
    const CString& path = g_stamps->Picture_Path[static_cast<std::size_t>(kind - 1)];
    if (!path.IsEmpty() && GetFileAttributesW(path.GetString()) != INVALID_FILE_ATTRIBUTES) ++written;
  }
  gcutPrintf(L"KVT_STAMP_BEGIN %d %d\n", made ? 1 : 0, written);
}

// Each image placed since the given position: its definition's name, size, centre and angle in degrees.
void Print_Placed(std::size_t from) {
  gcutPrintf(L"KVT_STAMP_PLACED %d\n", static_cast<int>(g_stamps->Placed.size()));
  GcDbDictionary* dictionary = nullptr;
  const GcDbObjectId dictionary_id = GcDbRasterImageDef::imageDictionary(gcdbCurDwg());
  for (std::size_t i = from; i < g_stamps->Placed.size(); ++i) {
    GcDbRasterImage* image = nullptr;
    if (gcdbOpenObject(image, g_stamps->Placed[i], GcDb::kForRead) != Gcad::eOk) continue;
    GcGePoint3d origin;
    GcGeVector3d u, v;
    image->getOrientation(origin, u, v);
    const GcDbObjectId definition = image->imageDefId();
    CString layer = image->layer();
    image->close();
    std::wstring name = L"-";
    if (!dictionary_id.isNull() && gcdbOpenObject(dictionary, dictionary_id, GcDb::kForRead) == Gcad::eOk) {
      for (const wchar_t* candidate : {L"Temp_Pic1", L"Temp_Pic2", L"Temp_Pic3", L"Temp_Pic4"}) {
        GcDbObjectId id;
        if (dictionary->getAt(candidate, id) == Gcad::eOk && id == definition) name = candidate;
      }
      dictionary->close();
    }
    const GcGePoint3d centre = origin + (u + v) / 2;
    wchar_t text[200];
    std::swprintf(text, 200, L"image %ls %ls %.10g %.10g %.10g,%.10g %.10g\n", name.c_str(), layer.GetString(),
                  u.length(), v.length(), centre.x, centre.y, std::atan2(u.y, u.x) * 180 / std::numbers::pi);
    gcutPrintf(L"%s", text);
  }
}

// "ROW": the stamps of each kind that is on put on frame ROW (from 1, list order) of the last library search, at
// its places, scale and angle.
void Place_Frame_Stamps() {
  auto answer = gcad_host::Read_Prompt_Answer(L"行: ");
  if (!answer || !g_stamps || !g_job2) return;
  const int row = std::stoi(*answer);
  if (row < 1 || row > static_cast<int>(g_job2->Frames.size())) return;
  const Plot_Drawing2& frame = *g_job2->Frames[static_cast<std::size_t>(row - 1)];
  DWG_PLOT_SETTING setting;
  setting.Load_From_Drawing();
  const std::size_t from = g_stamps->Placed.size();
  for (int kind = 1; kind <= kStamp_Kinds; ++kind)
    if (Stamp_On(setting, kind) != 0)
      Place_Stamp_Image(*g_stamps, kind, Stamp_Name(setting, kind),
                        frame.Placement_Points[static_cast<std::size_t>(kind - 1)], frame.Scale, frame.Stamp_Angle);
  Print_Placed(from);
}

// "KIND X Y SCALE DEGREES": the stamp of the kind of the drawing's plot settings at a place of one's choosing.
void Place_Stamp_At() {
  auto answer = gcad_host::Read_Prompt_Answer(L"类 点 比例 角度: ");
  if (!answer || !g_stamps) return;
  std::wistringstream in(*answer);
  int kind = 0;
  double x = 0, y = 0, scale = 0, degrees = 0;
  in >> kind >> x >> y >> scale >> degrees;
  DWG_PLOT_SETTING setting;
  setting.Load_From_Drawing();
  const std::size_t from = g_stamps->Placed.size();
  Place_Stamp_Image(*g_stamps, kind, Stamp_Name(setting, kind), GcGePoint2d(x, y), scale,
                    degrees * std::numbers::pi / 180);
  Print_Placed(from);
}

// The end of the stamp run; then the raster images and image definitions the drawing still holds.
void End_Stamp_Run() {
  g_stamps.reset();
  int images = 0, definitions = 0;
  GcDbBlockTable* table = nullptr;
  if (gcdbCurDwg()->getBlockTable(table, GcDb::kForRead) == Gcad::eOk) {
    const GcDbObjectIdArray records = table->Records();
    table->close();
    for (const GcDbObjectId& record_id : records) {
      GcDbBlockTableRecord* record = nullptr;
      if (gcdbOpenObject(record, record_id, GcDb::kForRead) != Gcad::eOk) continue;
      const GcDbObjectIdArray entities = record->Entities();
      record->close();
      for (const GcDbObjectId& id : entities) {
        GcDbEntity* entity = nullptr;
        if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) continue;
        if (GcDbRasterImage::cast(entity) != nullptr) ++images;
        entity->close();
      }
    }
  }
  const GcDbObjectId dictionary_id = GcDbRasterImageDef::imageDictionary(gcdbCurDwg());
  GcDbDictionary* dictionary = nullptr;
  if (!dictionary_id.isNull() && gcdbOpenObject(dictionary, dictionary_id, GcDb::kForRead) == Gcad::eOk) {
    definitions = static_cast<int>(dictionary->numEntries());
    dictionary->close();
  }
  gcutPrintf(L"KVT_STAMP_END %d %d\n", images, definitions);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int gcrxEntryPoint(int message, void*) {
  GcEdCommandStack* stack = gcedRegCmds();
  if (message == GcRx::kInitAppMsg) {
    (void)stack->addCommand(kGroup, L"KVT_SET_ALIASES", L"KVT_SET_ALIASES", 0, Set_Aliases);
    (void)stack->addCommand(kGroup, L"KVT_GROUP", L"KVT_GROUP", 0, List_Group);
    (void)stack->addCommand(kGroup, L"KVT_OUTLINE", L"KVT_OUTLINE", 0, Outline_Sign);
    (void)stack->addCommand(kGroup, L"KVT_TIME_TAG", L"KVT_TIME_TAG", 0, Time_Tag);
    (void)stack->addCommand(kGroup, L"KVT_CPU", L"KVT_CPU", 0, Cpu_Seconds);
    (void)stack->addCommand(kGroup, L"KVT_PLOT", L"KVT_PLOT", 0, Plot_With_Answers);
    (void)stack->addCommand(kGroup, L"KVT_COMBO", L"KVT_COMBO", 0, List_Combo);
    (void)stack->addCommand(kGroup, L"KVT_STR", L"KVT_STR", 0, Edit_One_Line);
    (void)stack->addCommand(kGroup, L"KVT_SHEET", L"KVT_SHEET", 0, Plot_Sheet);
    (void)stack->addCommand(kGroup, L"KVT_PREVIEW", L"KVT_PREVIEW", 0, Preview_Layout);
    (void)stack->addCommand(kGroup, L"KVT_RUN_WAIT", L"KVT_RUN_WAIT", 0, Run_And_Wait);
    (void)stack->addCommand(kGroup, L"KVT_SET_ENV", L"KVT_SET_ENV", 0, Set_Env);
    (void)stack->addCommand(kGroup, L"KVT_SAVE_PLOT_SETTING", L"KVT_SAVE_PLOT_SETTING", 0, Save_Plot_Setting);
    (void)stack->addCommand(kGroup, L"KVT_SHOW_PLOT_SETTING", L"KVT_SHOW_PLOT_SETTING", 0, Show_Plot_Setting);
    (void)stack->addCommand(kGroup, L"KVT_SELECT", L"KVT_SELECT", 0, Select_Entities);
    (void)stack->addCommand(kGroup, L"KVT_FRAMES", L"KVT_FRAMES", 0, Find_Frames_Command);
    (void)stack->addCommand(kGroup, L"KVT_TK", L"KVT_TK", 0, Define_Library_Frame);
    (void)stack->addCommand(kGroup, L"KVT_DEFINE", L"KVT_DEFINE", 0, Enter_Frame_Definition);
    (void)stack->addCommand(kGroup, L"KVT_FRAMES2", L"KVT_FRAMES2", 0, Find_Library_Frames_Command);
    (void)stack->addCommand(kGroup, L"KVT_FRAME_TEXT", L"KVT_FRAME_TEXT", 0, Write_Frame_Text_Command);
    (void)stack->addCommand(kGroup, L"KVT_VENDOR_TEXT", L"KVT_VENDOR_TEXT", 0, Add_Vendor_Text);
    test_support::Register_Vendor_Texts();
    (void)stack->addCommand(kGroup, L"KVT_LIST", L"KVT_LIST", 0, List_Rows);
    (void)stack->addCommand(kGroup, L"KVT_STATE", L"KVT_STATE", 0, List_Control_States);
    (void)stack->addCommand(kGroup, L"KVT_NUMBERING", L"KVT_NUMBERING", 0, Apply_Numbering);
    (void)stack->addCommand(kGroup, L"KVT_COLUMNS", L"KVT_COLUMNS", 0, List_Column_Sets);
    (void)stack->addCommand(kGroup, L"KVT_DEVICE", L"KVT_DEVICE", 0, Show_Layout_Device);
    (void)stack->addCommand(kGroup, L"KVT_DOCUMENT", L"KVT_DOCUMENT", 0, Activate_Document);
    (void)stack->addCommand(kGroup, L"KVT_QUEUE", L"KVT_QUEUE", 0, Queue_Input);
    (void)stack->addCommand(kGroup, L"KVT_WATCH_KEYS", L"KVT_WATCH_KEYS", 0, Watch_Keys);
    (void)stack->addCommand(kGroup, L"KVT_APPS", L"KVT_APPS", 0, Show_Applications);
    (void)stack->addCommand(kGroup, L"KVT_REFUSE_CALL", L"KVT_REFUSE_CALL", 0, Refuse_Spreadsheet_Call);
    (void)stack->addCommand(kGroup, L"KVT_REG_DELETE", L"KVT_REG_DELETE", 0, Delete_Class_Key);
    (void)stack->addCommand(kGroup, L"KVT_FRAME_SETTINGS", L"KVT_FRAME_SETTINGS", 0, Set_Frame_Insertion);
    (void)stack->addCommand(kGroup, L"KVT_STAMP_CHOICE", L"KVT_STAMP_CHOICE", 0, Choose_Stamps_Command);
    (void)stack->addCommand(kGroup, L"KVT_STAMP_BEGIN", L"KVT_STAMP_BEGIN", 0, Begin_Stamp_Run);
    (void)stack->addCommand(kGroup, L"KVT_STAMP_PLACE", L"KVT_STAMP_PLACE", 0, Place_Frame_Stamps);
    (void)stack->addCommand(kGroup, L"KVT_STAMP_AT", L"KVT_STAMP_AT", 0, Place_Stamp_At);
    (void)stack->addCommand(kGroup, L"KVT_STAMP_END", L"KVT_STAMP_END", 0, End_Stamp_Run);
  } else if (message == GcRx::kUnloadAppMsg) {
    g_stamps.reset();
    if (g_job || g_job2) {
      // Ending the jobs erases their markers, which needs the drawing locked.
      GcApDocument* document = gcDocManagerPtr()->curDocument();
      const bool locked = document && gcDocManagerPtr()->lockDocument(document) == Gcad::eOk;
      g_job.reset();
      if (G_Plot_Job2 == g_job2.get()) G_Plot_Job2 = nullptr;
      g_job2.reset();
      if (locked) (void)gcDocManagerPtr()->unlockDocument(document);
    }
    std::erase_if(G_TK_Library.Definitions, [](const std::unique_ptr<TK_Customization>& d) {
      return std::find(g_definitions.begin(), g_definitions.end(), d.get()) != g_definitions.end();
    });
    g_definitions.clear();
    test_support::Delete_Vendor_Texts();
    if (g_reporting_keys) g_reporting_keys = !gcedRemoveWatchWinMsg(Report_Key);
    (void)stack->removeGroup(kGroup);
  }
  return 0;
}

// Of the generation of the plug-in build it reaches into.
extern "C" __attribute__((visibility("default"))) int gcrxGetApiVersion() { return gcrxSdkApiVersion(); }

GCRX_DECLARE_SDK_NOTE();
