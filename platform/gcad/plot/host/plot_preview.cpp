/*
 * Shows a layout as a numbered PNG and waits until the user leaves it. Preview_Layout validates a
 * plot info and drives the engine through its begin and end calls, each of which succeeds only
 * from the stage the previous one left. The picture is made in endGenerateGraphics, which builds a
 * sheet request and hands it to Plot_Sheet; endPage then asks the user and passes the choice back
 * as a status. A single global pointer keeps a second engine from being created and tells
 * processPlotState whether a plot is running.
 */
#include "gcad/plot/host/plot_preview.h"

#include <string>

#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/sysvars.h"
#include "gcad/plot/host/plot_command.h"
#include "gcad/plot/host/plot_output.h"
#include "gcad/plot/host/plot_settings_validator.h"
#include "win/transcript.h"
#include "win/unicode.h"
#include "win/vfs.h"
#include "win/win_files.h"

namespace gcad_plot {
namespace {

// The live engine, or null. createPreviewEngine sets it and the engine's destructor clears it.
GcPlPlotEngine* g_engine = nullptr;

using gcad_host::Object_Of;

void Say(const std::wstring& text) { win::Transcript_Write(text + L"\n"); }

// Settings that override the layout win. validate and endGenerateGraphics both choose through
// here, so the device checked is the one drawn with.
const GcDbPlotSettings* Settings_Of(const GcPlPlotInfo& info, const GcDbLayout* layout) {
  return info.overrideSettings() ? info.overrideSettings() : layout;
}

// The next free picture name of the preview folder: 1.png, 2.png, ...
std::wstring Next_Picture() {
  CreateDirectoryW(Preview_Folder().c_str(), nullptr);
  // With 1.png and 2.png present this gives 3.png, and a gap left by a deleted picture is filled
  // first. No file is made here, so the name is taken only once the picture is written.
  for (int n = 1;; ++n) {
    const std::wstring path = Preview_Folder() + L"\\" + std::to_wstring(n) + L".png";
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return path;
  }
}

std::wstring Trimmed(const std::wstring& text) {
  const std::size_t a = text.find_first_not_of(L" \t");
  if (a == std::wstring::npos) return L"";
  // A non-blank was found above, so the last one exists too: for "  P " both are at 2 and the
  // length is 1.
  return text.substr(a, text.find_last_not_of(L" \t") - a + 1);
}

}  // namespace

// Reads a decimal colour with red in the low byte and returns it with red in the high byte: 255
// becomes 0xFF0000. An unset variable, trailing characters or a value above 0xFFFFFF gives white.
std::uint32_t Preview_Background() {
  GCHAR value[100] = {};
  if (gcedGetEnv(L"Plot preview background", value, 100) != RTNORM) return 0xFFFFFF;
  wchar_t* end = nullptr;
  const unsigned long long v = std::wcstoull(value, &end, 10);
  if (end == value || *end != 0 || v > 0xFFFFFFu) return 0xFFFFFF;
  const std::uint32_t red = v & 0xFF, green = (v >> 8) & 0xFF, blue = (v >> 16) & 0xFF;
  return (red << 16) | (green << 8) | blue;
}

// Runs a whole preview and returns the user's choice, or kCancel when the engine can't be made or
// a step fails before the prompt.
int Preview_Layout(GcDbObjectId layout, long flags) {
  GcPlPlotEngine* engine = nullptr;
  if (GcPlPlotFactory::createPreviewEngine(engine, flags) != Gcad::eOk) return GcPlPlotEngine::kCancel;
  GcPlPlotInfo info;
  info.setLayout(layout);
  GcPlPlotInfoValidator validator;
  // Lets a layout whose paper the device lacks still be previewed, on the device's first paper.
  validator.setMediaMatchingPolicy(GcPlPlotInfoValidator::kMatchEnabled);
  GcPlPreviewEndPageInfo end;
  // Set beforehand, because endPage fills it in only when the chain below gets that far.
  end.status = GcPlPlotEngine::kCancel;
  GcPlPlotPageInfo page;
  GcApDocument* doc = gcDocManagerPtr()->curDocument();
  // The order is fixed: validate must mark the info before beginDocument accepts it, and && stops
  // at the first refusal. A picture that fails to plot doesn't break the chain, since
  // endGenerateGraphics still returns eOk, so the prompt appears.
  if (validator.validate(info) == Gcad::eOk && engine->beginPlot() == Gcad::eOk &&
      engine->beginDocument(info, doc ? doc->fileName() : L"") == Gcad::eOk &&
      engine->beginPage(page, info, true) == Gcad::eOk && engine->beginGenerateGraphics() == Gcad::eOk &&
      engine->endGenerateGraphics() == Gcad::eOk && engine->endPage(&end) == Gcad::eOk) {
    (void)engine->endDocument();
    (void)engine->endPlot();
  } else {
    Say(L"无法预览：布局的打印设备或图纸尺寸无效。");
  }
  // Needed after success and failure alike: while g_engine is set, createPreviewEngine refuses
  // another preview.
  engine->destroy();
  return end.status;
}

}  // namespace gcad_plot

using gcad_plot::Object_Of;

Gcad::ErrorStatus GcPlPlotInfoValidator::validate(GcPlPlotInfo& info) {
  // Cleared first, so an info that passed before and fails now doesn't stay marked as valid.
  info.validated_ = false;
  const auto* layout = GcDbLayout::cast(Object_Of(info.layout()));
  if (layout == nullptr) return Gcad::eInvalidPlotInfo;
  const GcDbPlotSettings* settings = gcad_plot::Settings_Of(info, layout);
  const GCHAR* name = nullptr;
  (void)settings->getPlotCfgName(name);
  gcad_plot::Device_Info device;
  if (!gcad_plot::Find_Device(name ? name : L"", device) || device.name == gcad_plot::kNoDevice)
    return Gcad::eDeviceNotFound;
  (void)settings->getCanonicalMediaName(name);
  const bool has_media = device.papers.Find(name ? name : L"") != nullptr;
  // A missing paper is accepted only if matching is allowed and the device has at least one paper
  // to put in its place.
  if (!has_media && (policy_ == kMatchDisabled || device.papers.media.empty())) return Gcad::eMediaNotFound;
  // Remembered for endGenerateGraphics, which then swaps in the first paper.
  info.match_media_ = !has_media;
  info.validated_ = true;
  return Gcad::eOk;
}

GcPlPlotEngine::~GcPlPlotEngine() {
  if (gcad_plot::g_engine == this) gcad_plot::g_engine = nullptr;
}

// The gate for every stage change. A call out of order is refused and leaves the stage as it was,
// so the right call can still follow.
Gcad::ErrorStatus GcPlPlotEngine::Step(Stage from, Stage to) {
  if (stage_ != from) return Gcad::eInvalidInput;
  stage_ = to;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcPlPlotEngine::beginPlot(void*) { return Step(Stage::Created, Stage::Plot); }

Gcad::ErrorStatus GcPlPlotEngine::beginDocument(GcPlPlotInfo& info, const GCHAR* document, long, bool, const GCHAR*) {
  // Tested before Step, so a refused info doesn't move the engine on.
  if (!info.isValidated()) return Gcad::eInvalidPlotInfo;
  if (Step(Stage::Plot, Stage::Document) != Gcad::eOk) return Gcad::eInvalidInput;
  info_ = info;
  document_ = document ? document : L"";
  return Gcad::eOk;
}

Gcad::ErrorStatus GcPlPlotEngine::beginPage(GcPlPlotPageInfo&, GcPlPlotInfo& info, bool) {
  if (!info.isValidated()) return Gcad::eInvalidPlotInfo;
  if (Step(Stage::Document, Stage::Page) != Gcad::eOk) return Gcad::eInvalidInput;
  // The page's info takes over from the document's; the drawing step reads this one.
  info_ = info;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcPlPlotEngine::beginGenerateGraphics() { return Step(Stage::Page, Stage::Graphics); }

Gcad::ErrorStatus GcPlPlotEngine::endGenerateGraphics() {
  if (Step(Stage::Graphics, Stage::Drawn) != Gcad::eOk) return Gcad::eInvalidInput;
  // Stays empty if plotting fails, so no earlier picture is taken for this page's.
  picture_.clear();
  const auto* layout = GcDbLayout::cast(Object_Of(info_.layout()));
  if (layout == nullptr) return Gcad::eInvalidPlotInfo;
  gcad_plot::Sheet_Request sheet;
  sheet.block = layout->getBlockTableRecordId();
  const auto* block = GcDbBlockTableRecord::cast(Object_Of(sheet.block));
  // A block that can't be found counts as model space. This has to be set before
  // Read_Plot_Settings, which uses it to choose the area.
  sheet.model = block == nullptr || block->isModelSpace();
  gcad_plot::Read_Plot_Settings(*gcad_plot::Settings_Of(info_, layout), sheet);
  // Comes after Read_Plot_Settings, which sets both the device and the paper name replaced here.
  if (info_.match_media_ && !sheet.device->papers.media.empty()) sheet.media = sheet.device->papers.media.front().name;
  std::wstring layout_name;
  (void)layout->getLayoutName(layout_name);
  sheet.image_frame = gcad_host::Int_Var(L"IMAGEFRAME") != 0;
  if (gcad_plot::Plot_Stamp_On()) sheet.stamp = gcad_plot::Plot_Stamp_Text(document_, layout_name, sheet.device->name);
  sheet.preview = true;
  sheet.preview_background = gcad_plot::Preview_Background();
  sheet.to_file = true;
  sheet.file = gcad_plot::Next_Picture();
  gcad_plot::Sheet_Result result;
  const gcad_plot::Status s = gcad_plot::Plot_Sheet(sheet, result);
  if (!s.ok()) {
    gcad_plot::Say(L"预览失败：" + s.message());
    return Gcad::eOk;  // the preview shows an empty window; the user still closes it
  }
  picture_ = result.written;
  win::Transcript_Event(L"[预览] " + picture_);
  return Gcad::eOk;
}

int GcPlPlotEngine::Ask_User() const {
  struct Choice {
    const wchar_t* key;
    const wchar_t* word;
    int status;
    bool offered;
  };
  // Exit is offered whatever the flags say; each of the others needs its bit.
  const Choice choices[] = {
      {L"X", L"退出", kNormal, true},
      {L"N", L"下一张", kNextSheet, (flags_ & GcPlPlotFactory::kShowNextSheet) != 0},
      {L"P", L"上一张", kPreviousSheet, (flags_ & GcPlPlotFactory::kShowPreviousSheet) != 0},
      {L"L", L"打印", kPlot, (flags_ & GcPlPlotFactory::kShowPlot) != 0},
  };
  // With only kShowPlot set, the prompt lists 退出(X)/打印(L) in the brackets.
  std::wstring prompt = L"按 Esc 或 Enter 键退出预览 [";
  bool first = true;
  for (const Choice& c : choices) {
    if (!c.offered) continue;
    prompt += std::wstring(first ? L"" : L"/") + c.word + L"(" + c.key + L")";
    first = false;
  }
  prompt += L"] <退出>: ";
  for (;;) {
    // A key pressed while the preview shows reaches the window-message watchers; an ESC one of them queues ends
    // the preview before the next key, which then reaches whatever shows next.
    auto answer = gcad_host::Read_Prompt_Answer(prompt);
    // No answer at all cancels, while an empty or blank one takes the default, exit.
    if (!answer) return kCancel;
    const std::wstring a = gcad_plot::Trimmed(*answer);
    if (a.empty()) return kNormal;
    // Keys match in either case, words only exactly. A choice that isn't offered is refused like
    // an unknown word, and the prompt is shown again.
    for (const Choice& c : choices)
      if (c.offered && (win::Equal_No_Case(a, c.key) || a == c.word)) return c.status;
    gcad_plot::Say(L"无效的选项关键字。");
  }
}

// Blocks until the user answers. A caller that passes null still waits, but doesn't learn the
// choice.
Gcad::ErrorStatus GcPlPlotEngine::endPage(GcPlPreviewEndPageInfo* info) {
  if (Step(Stage::Drawn, Stage::Page_Ended) != Gcad::eOk) return Gcad::eInvalidInput;
  const int status = Ask_User();
  if (info != nullptr) info->status = status;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcPlPlotEngine::endDocument() { return Step(Stage::Page_Ended, Stage::Document_Ended); }

Gcad::ErrorStatus GcPlPlotEngine::endPlot() { return Step(Stage::Document_Ended, Stage::Ended); }

Gcad::ErrorStatus GcPlPlotFactory::createPreviewEngine(GcPlPlotEngine*& engine, long flags) {
  // Nulled before the test, so a refused caller isn't left with an old pointer.
  engine = nullptr;
  if (gcad_plot::g_engine != nullptr) return Gcad::eInvalidInput;
  engine = new GcPlPlotEngine(flags);
  gcad_plot::g_engine = engine;
  return Gcad::eOk;
}

GcPlPlotFactory::ProcessPlotState GcPlPlotFactory::processPlotState() {
  return gcad_plot::g_engine != nullptr ? kForegroundPlotInProgress : kNotPlotting;
}
