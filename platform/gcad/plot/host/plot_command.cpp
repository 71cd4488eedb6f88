/*
 * Runs plotting from the command line: a dialogue of prompts fills one sheet request, which is
 * then plotted, reported and, if logging is on, logged. The layout question comes first, because
 * it loads the layout's stored settings that later prompts offer as defaults; the device comes
 * next, because paper, units, file port and file extension depend on it. Answers stay in the run's
 * own fields and reach the drawing only when the user asks to save them. The stamp switch is
 * shared by the whole session, and the stamp, preview and page setup commands are registered here
 * beside the plot command.
 */
#include "gcad/plot/host/plot_command.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/command_stack.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/sysvars.h"
#include "gcad/plot/device_registry.h"
#include "gcad/plot/host/page_setup_command.h"
#include "gcad/plot/host/plot_output.h"
#include "gcad/plot/host/plot_preview.h"
#include "gcad/plot/host/plot_settings_validator.h"
#include "gcad/plot/number_encoder.h"
#include "gcad/plot/paper_transform.h"
#include "win/transcript.h"
#include "win/unicode.h"
#include "win/vfs.h"
#include "win/win_files.h"

namespace gcad_plot {
namespace {

constexpr const wchar_t* kGroup = L"GCAD_PLOT";

// Off at the start and held for the process, not for a drawing: Plot_Stamp_Command alone changes
// it, and Plot_Run reads it just before plotting.
bool g_plot_stamp = false;

using gcad_host::Object_Of;

void Say(const std::wstring& text) { win::Transcript_Write(text + L"\n"); }

// What the host says when a sheet could not be plotted: in its own words, with the Windows path of the file.
std::wstring Failure_Text(const Status& s, const Sheet_Request& sheet) {
  // A message of ASCII characters only, an empty one included, is replaced by a general sentence
  // in the host's language; a message with any character from 0x80 up is shown as it is.
  const bool ascii = std::all_of(s.message().begin(), s.message().end(), [](wchar_t c) { return c < 0x80; });
  // A sheet sent to a printer has no file the user named, so its file errors are told as trouble
  // with the print queue and no path is shown.
  if (!sheet.to_file) {
    if (s.code() == Plot_Error::Open_Failed || s.code() == Plot_Error::Write_Failed ||
        s.code() == Plot_Error::Rename_Failed)
      return L"无法将打印作业写入打印队列。";
    return ascii ? std::wstring(L"无法生成打印作业。") : s.message();
  }
  const std::wstring& file = sheet.file;
  const std::size_t slash = file.find_last_of(L'\\');
  const std::wstring folder = slash == std::wstring::npos ? L"" : file.substr(0, slash);
  // Read after the failure, so the attributes describe what now stands at the target path and can
  // explain why the finished file could not take that name.
  const DWORD attributes = GetFileAttributesW(file.c_str());
  const bool folder_there = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  switch (s.code()) {
    case Plot_Error::Open_Failed:
      return L"无法写入文件\"" + file + L"\"：文件夹\"" + folder + L"\"不允许写入。";
    case Plot_Error::Write_Failed:
      return L"无法写入文件\"" + file + L"\"：写入磁盘时出错。";
    case Plot_Error::Rename_Failed:
      // The folder test goes before the read-only one, since a folder can carry the read-only
      // attribute too.
      if (folder_there) return L"无法写入文件\"" + file + L"\"：已有同名的文件夹。";
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return L"无法写入文件\"" + file + L"\"：文件是只读的。";
      return L"无法写入文件\"" + file + L"\"。";
    default:
      return ascii ? L"无法生成文件\"" + file + L"\"。" : s.message();
  }
}

// Strips blanks and tabs from both ends. Text made only of them becomes empty, which the prompts
// take as keeping the default.
std::wstring Trimmed(const std::wstring& text) {
  const std::size_t a = text.find_first_not_of(L" \t");
  if (a == std::wstring::npos) return L"";
  return text.substr(a, text.find_last_not_of(L" \t") - a + 1);
}

// Serves the prompts only: an empty answer keeps the stored double itself, not the text shown for
// it.
std::wstring Number(double v) { return win::Utf8_To_Wide(Encode_Number(v, 4)); }

// "x,y" or "x,y,z" with numbers read by from_chars.
bool Parse_Point(const std::wstring& text, double& x, double& y) {
  // For "12.5, +3,0" x becomes 12.5 and y becomes 3; what follows a second comma is not read. x
  // may already be written when y fails, so callers pass temporaries and copy them only on
  // success.
  const std::string s = win::Wide_To_Utf8(text);
  const std::size_t comma = s.find(',');
  if (comma == std::string::npos) return false;
  std::size_t end = s.find(',', comma + 1);
  if (end == std::string::npos) end = s.size();
  auto read = [](std::string_view part, double& v) {
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    // from_chars takes a leading minus but no plus, so the plus is dropped first.
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    const auto r = std::from_chars(part.data(), part.data() + part.size(), v);
    // The number must use up the whole part, so "12mm" is refused; the finite test turns away
    // "inf" and "nan", which from_chars accepts.
    return r.ec == std::errc() && r.ptr == part.data() + part.size() && std::isfinite(v);
  };
  return read(std::string_view(s).substr(0, comma), x) &&
         read(std::string_view(s).substr(comma + 1, end - comma - 1), y);
}

// One choice of a prompt: the key matches in either case, the word only exactly as written.
struct Keyword {
  const wchar_t* key;   // what is typed ("Y")
  const wchar_t* word;  // the prompt's word for it ("是")
};

// One run of "-plot": the answers in the order the host asks, each empty one keeping the layout's value.
class Plot_Run {
 public:
  void Run();

 private:
  // Nothing: the prompt was cancelled and the command ends.
  std::optional<std::wstring> Ask(const std::wstring& prompt) {
    auto answer = gcad_host::Read_Prompt_Answer(prompt);
    if (!answer) return std::nullopt;
    return Trimmed(*answer);
  }
  // The index of the keyword answered, the default for an empty answer; again on anything else.
  std::optional<int> Ask_Keyword(const std::wstring& prompt, const std::vector<Keyword>& keys, int fallback) {
    for (;;) {
      auto a = Ask(prompt);
      if (!a) return std::nullopt;
      // The fallback is an index into the same list, so reordering the keywords means changing the
      // caller's default and its reading of the result.
      if (a->empty()) return fallback;
      for (std::size_t i = 0; i < keys.size(); ++i)
        if (win::Equal_No_Case(*a, keys[i].key) || *a == keys[i].word) return static_cast<int>(i);
      Say(L"无效的选项关键字。");
    }
  }
  std::optional<bool> Ask_Yes_No(const std::wstring& question, bool fallback) {
    const std::wstring prompt = question + L" [是(Y)/否(N)] <" + (fallback ? L"是" : L"否") + L">: ";
    auto k = Ask_Keyword(prompt, {{L"Y", L"是"}, {L"N", L"否"}, {L"Yes", L"是"}, {L"No", L"否"}}, fallback ? 0 : 1);
    if (!k) return std::nullopt;
    // The list holds each answer twice, short and long: indices 0 and 2 are yes, 1 and 3 are no.
    return *k == 0 || *k == 2;
  }

  // Each of these returns false when the command must end, on a cancelled prompt or, for the
  // layout and the paper, when no usable choice is left. Run then returns at once, before anything
  // is saved or plotted.
  bool Ask_Layout();
  bool Ask_Device();
  bool Ask_Paper();
  bool Ask_Units();
  bool Ask_Orientation();
  bool Ask_Area();
  bool Ask_Scale_And_Offset();
  bool Ask_Styles();
  bool Ask_File();
  std::wstring Default_File() const;
  void Save_To_Layout();

  GcDbDatabase* db_ = nullptr;
  GcDbObjectId layout_;
  std::wstring layout_name_;
  // Starts as the layout's stored settings, is overwritten answer by answer, and is finally handed
  // to Plot_Sheet.
  Sheet_Request sheet_;
  // Set by Ask_Device from the driver's type; Run skips the units question when it holds, as the
  // units are then pixels.
  bool raster_ = false;
  // Layout flags this class keeps beside the sheet request: read in Ask_Layout, changed by the
  // paper-space questions, and written back only by Save_To_Layout. paper_first_ is the reverse of
  // the layout's kDrawViewportsFirst flag.
  bool scale_lineweights_ = false, paper_first_ = false, hide_paper_ = false;
};

bool Plot_Run::Ask_Layout() {
  GcDbLayoutManager* manager = gcdbLayoutManager();
  const std::wstring current = manager->findActiveLayout(true, db_);
  // One retry: a script whose layout is missing must not feed its later answers in as layout names.
  for (int misses = 0;;) {
    auto a = Ask(L"输入布局名称或 [?] <" + current + L">: ");
    if (!a) return false;
    if (*a == L"?") {
      for (const GcDbObjectId& id : manager->Layouts_In_Tab_Order(db_)) {
        std::wstring name;
        (void)GcDbLayout::cast(Object_Of(id))->getLayoutName(name);
        Say(name);
      }
      // Asking for the list is no miss, so it can be repeated freely.
      continue;
    }
    const std::wstring name = a->empty() ? current : *a;
    layout_ = manager->findLayoutNamed(name.c_str(), db_);
    if (!layout_.isNull()) break;
    Say(L"找不到布局\"" + name + L"\"。");
    // The first unknown name is asked again, the second cancels the whole command.
    if (++misses == 2) {
      Say(L"*取消*");
      return false;
    }
  }
  auto* layout = GcDbLayout::cast(Object_Of(layout_));
  (void)layout->getLayoutName(layout_name_);
  sheet_.block = layout->getBlockTableRecordId();
  auto* block = GcDbBlockTableRecord::cast(Object_Of(sheet_.block));
  // A layout whose block cannot be reached is treated as model space. The choice decides whether
  // Ask_Area offers limits or layout, and which of Run's last detailed questions are asked.
  sheet_.model = block == nullptr || block->isModelSpace();
  // What the layout holds is what an empty answer keeps.
  Read_Plot_Settings(*layout, sheet_);
  scale_lineweights_ = Plot_Flag_On(layout, kScaleLineweights);
  paper_first_ = !Plot_Flag_On(layout, kDrawViewportsFirst);
  hide_paper_ = Plot_Flag_On(layout, kHidePaperspaceObjects);
  return true;
}

bool Plot_Run::Ask_Device() {
  for (;;) {
    // sheet_.device must already be set here, which is why Ask_Layout has to run before this
    // method.
    const std::wstring current = sheet_.device->name;
    auto a = Ask(L"输入输出设备的名称或 [?] <" + current + L">: ");
    if (!a) return false;
    if (*a == L"?") {
      std::vector<std::wstring> names;
      (void)gcdbPlotSettingsValidator()->plotDeviceList(names);
      for (const auto& n : names) Say(n);
      continue;
    }
    // An empty answer keeps the device already loaded without looking it up again; if that device
    // has no name there is nothing to keep, and the question is repeated.
    if (a->empty() && !current.empty()) break;
    std::wstring why;
    auto device = a->empty() ? nullptr : Device_Of(*a, &why);
    if (device && device->name != kNoDevice) {
      sheet_.device = std::move(device);
      break;
    }
    Say(L"找不到打印设备\"" + (a->empty() ? current : *a) + L"\"。");
  }
  const Driver_Entry* driver = sheet_.device->configuration.Driver();
  raster_ = driver != nullptr && Is_Raster(driver->type);
  // Pixels belong to raster devices alone. Changing from a raster device to another kind therefore
  // falls back to millimetres, while inches or millimetres already set for a non-raster device
  // stay.
  if (raster_)
    sheet_.units = GcDbPlotSettings::kPixels;
  else if (sheet_.units == GcDbPlotSettings::kPixels)
    sheet_.units = GcDbPlotSettings::kMillimeters;
  // A paper the new device lacks gives way to its first.
  if (sheet_.device->papers.Find(sheet_.media) == nullptr && !sheet_.device->papers.media.empty())
    sheet_.media = sheet_.device->papers.media.front().name;
  // A file port always means plotting to a file. For other devices this is only the default that
  // Ask_File offers.
  sheet_.to_file = sheet_.device->configuration.File_Port() || sheet_.device->configuration.to_file;
  return true;
}

bool Plot_Run::Ask_Paper() {
  const Paper_Description& papers = sheet_.device->papers;
  // Without a single paper no answer could ever end the loop below, so the command stops here.
  if (papers.media.empty()) {
    Say(L"打印设备\"" + sheet_.device->name + L"\"没有可用的图纸尺寸。");
    return false;
  }
  for (;;) {
    // The sheet stores the canonical name while the prompt and the list show the locale name, so
    // the current paper is looked up to be displayed. If the lookup fails, the stored name is
    // shown and an empty answer does not simply keep it.
    const Media* current = papers.Find(sheet_.media);
    auto a = Ask(L"输入图纸尺寸或 [?] <" + (current ? current->locale_name : sheet_.media) + L">: ");
    if (!a) return false;
    if (*a == L"?") {
      for (const Media& m : papers.media) Say(m.locale_name);
      continue;
    }
    if (a->empty() && current != nullptr) return true;
    // Either name is accepted, the canonical one first, but the canonical name is what gets
    // stored.
    const Media* m = papers.Find(*a);
    if (m == nullptr) m = papers.Find_Locale(*a);
    if (m != nullptr) {
      sheet_.media = m->name;
      return true;
    }
    Say(L"找不到图纸尺寸\"" + *a + L"\"。");
  }
}

bool Plot_Run::Ask_Units() {
  // Anything other than inches is offered as millimetres; pixels do not arrive here, because Run
  // leaves this question out for raster devices.
  const bool inches = sheet_.units == GcDbPlotSettings::kInches;
  auto k = Ask_Keyword(L"输入图纸单位 [英寸(I)/毫米(M)] <" + std::wstring(inches ? L"英寸" : L"毫米") + L">: ",
                       {{L"I", L"英寸"}, {L"M", L"毫米"}}, inches ? 0 : 1);
  if (!k) return false;
  sheet_.units = *k == 0 ? GcDbPlotSettings::kInches : GcDbPlotSettings::kMillimeters;
  return true;
}

bool Plot_Run::Ask_Orientation() {
  // The rotation packs two answers into 0 to 3: an odd value is landscape, and 2 or more is upside
  // down.
  const bool landscape = sheet_.rotation % 2 == 1;
  auto k = Ask_Keyword(L"输入图形方向 [纵向(P)/横向(L)] <" + std::wstring(landscape ? L"横向" : L"纵向") + L">: ",
                       {{L"P", L"纵向"}, {L"L", L"横向"}}, landscape ? 1 : 0);
  if (!k) return false;
  const bool upside = sheet_.rotation >= 2;
  auto u = Ask_Yes_No(L"是否上下颠倒打印?", upside);
  if (!u) return false;
  // Landscape adds 1 and upside down adds 2, so landscape printed upside down gives 3, which the
  // tests above read back as both.
  sheet_.rotation = (*k == 1 ? 1 : 0) + (*u ? 2 : 0);
  return true;
}

bool Plot_Run::Ask_Area() {
  // This list and kinds below run in parallel, as the index of the answered keyword picks the
  // area. The third entry depends on the space: limits in model space, the layout in paper space.
  const std::vector<Keyword> keys = {
      {L"D", L"显示"}, {L"E", L"范围"}, {L"L", sheet_.model ? L"图形界限" : L"布局"}, {L"V", L"视图"}, {L"W", L"窗口"}};
  const Area_Kind kinds[] = {Area_Kind::Display, Area_Kind::Extents,
                             sheet_.model ? Area_Kind::Limits : Area_Kind::Layout, Area_Kind::View, Area_Kind::Window};
  for (;;) {
    // Window is the default when the stored area is not among the five offered, for example limits
    // stored in a paper-space layout.
    int current = 4;
    for (int i = 0; i < 5; ++i)
      if (kinds[i] == sheet_.area) current = i;
    const std::wstring prompt = L"输入打印区域 [显示(D)/范围(E)/" + std::wstring(keys[2].word) +
                                L"(L)/视图(V)/窗口(W)] <" + keys[static_cast<std::size_t>(current)].word + L">: ";
    auto k = Ask_Keyword(prompt, keys, current);
    if (!k) return false;
    if (kinds[*k] == Area_Kind::View) {
      Say(L"图形中没有已命名的视图。");
      continue;
    }
    sheet_.area = kinds[*k];
    break;
  }
  if (sheet_.area != Area_Kind::Window) return true;
  // Pointers into sheet_, so one loop serves both corners. A corner answered with nothing keeps
  // the layout's stored value.
  double* corners[2][2] = {{&sheet_.x1, &sheet_.y1}, {&sheet_.x2, &sheet_.y2}};
  const wchar_t* names[2] = {L"输入窗口的左下角", L"输入窗口的右上角"};
  for (int c = 0; c < 2; ++c) {
    for (;;) {
      auto a = Ask(std::wstring(names[c]) + L" <" + Number(*corners[c][0]) + L"," + Number(*corners[c][1]) + L">: ");
      if (!a) return false;
      if (a->empty()) break;
      double x = 0, y = 0;
      if (Parse_Point(*a, x, y)) {
        *corners[c][0] = x;
        *corners[c][1] = y;
        break;
      }
      Say(L"需要点。");
    }
  }
  return true;
}

bool Plot_Run::Ask_Scale_And_Offset() {
  const std::wstring unit = sheet_.units == GcDbPlotSettings::kInches   ? L"英寸"
                            : sheet_.units == GcDbPlotSettings::kPixels ? L"像素"
                                                                        : L"毫米";
  for (;;) {
    // paper_per_unit is paper units for one drawing unit, and the prompt shows its inverse: 0.01
    // appears as 1=100.
    const std::wstring current = sheet_.fit ? L"布满" : L"1=" + Number(1 / sheet_.paper_per_unit);
    auto a = Ask(L"输入打印比例 (打印的" + unit + L"=图形单位) 或 [布满(F)] <" + current + L">: ");
    if (!a) return false;
    if (a->empty()) break;
    bool fit = false;
    double per_unit = 1;
    if (*a == L"布满" || Parse_Plot_Scale(*a, fit, per_unit)) {
      sheet_.fit = fit || *a == L"布满";
      // Choosing fit leaves the old ratio untouched, and Save_To_Layout then writes the fit
      // setting in its place.
      if (!sheet_.fit) sheet_.paper_per_unit = per_unit;
      break;
    }
    Say(L"需要比例或选项关键字。");
  }
  for (;;) {
    const std::wstring current = sheet_.centred ? L"居中" : Number(sheet_.offset_x) + L"," + Number(sheet_.offset_y);
    auto a = Ask(L"输入打印偏移 (x,y) 或 [居中打印(C)] <" + current + L">: ");
    if (!a) return false;
    if (a->empty()) break;
    if (win::Equal_No_Case(*a, L"C") || *a == L"居中打印" || *a == L"居中") {
      // The stored offsets are kept when centring is chosen; typing a point instead turns centring
      // off.
      sheet_.centred = true;
      break;
    }
    double x = 0, y = 0;
    if (Parse_Point(*a, x, y)) {
      sheet_.centred = false;
      sheet_.offset_x = x;
      sheet_.offset_y = y;
      break;
    }
    Say(L"需要点或选项关键字。");
  }
  return true;
}

bool Plot_Run::Ask_Styles() {
  auto styles = Ask_Yes_No(L"是否按样式打印?", sheet_.plot_styles);
  if (!styles) return false;
  sheet_.plot_styles = *styles;
  for (;;) {
    const std::wstring current = sheet_.style_table.empty() ? L"无" : sheet_.style_table;
    auto a = Ask(L"输入打印样式表名称或 [?] (输入 . 表示无) <" + current + L">: ");
    if (!a) return false;
    if (*a == L"?") {
      std::vector<std::wstring> names;
      (void)gcdbPlotSettingsValidator()->plotStyleSheetList(names);
      for (const auto& n : names) Say(n);
      continue;
    }
    // An empty answer means keep, so having no table at all needs a sign of its own.
    if (*a == L".") {
      sheet_.style_table.clear();
      break;
    }
    // The current table is kept only if there is none or its file can still be found. A layout
    // naming a missing table gets the message below until another name or a dot is typed.
    if (a->empty() && (sheet_.style_table.empty() || !Find_Style_Table(sheet_.style_table).empty())) break;
    const std::wstring name = a->empty() ? sheet_.style_table : *a;
    if (!Find_Style_Table(name).empty()) {
      sheet_.style_table = name;
      break;
    }
    Say(L"找不到打印样式表\"" + name + L"\"。");
  }
  auto weights = Ask_Yes_No(L"是否打印线宽?", sheet_.lineweights);
  if (!weights) return false;
  sheet_.lineweights = *weights;
  return true;
}

// Builds the name from the drawing, the layout and the driver's extension: D:\work\plan.dwg with
// layout A1 and extension pdf gives D:\work\plan-A1.pdf. An unnamed drawing gives Drawing1 with no
// folder, which Ask_File then turns into a full path.
std::wstring Plot_Run::Default_File() const {
  GcApDocument* doc = gcDocManagerPtr()->curDocument();
  std::wstring base = doc ? doc->fileName() : L"";
  std::wstring folder;
  const std::size_t slash = base.find_last_of(L'\\');
  if (slash != std::wstring::npos) {
    folder = base.substr(0, slash + 1);
    base = base.substr(slash + 1);
  }
  // The folder has been cut off by now, so a dot in a folder's name is not taken for the start of
  // an extension.
  const std::size_t dot = base.find_last_of(L'.');
  if (dot != std::wstring::npos) base.resize(dot);
  if (base.empty()) base = L"Drawing1";
  const Driver_Entry* driver = sheet_.device->configuration.Driver();
  const std::wstring ext = driver ? std::wstring(driver->extension) : L"plt";
  return folder + base + L"-" + layout_name_ + L"." + ext;
}

bool Plot_Run::Ask_File() {
  // A device on a file port is not asked, since Ask_Device has already set to_file for it.
  if (!sheet_.device->configuration.File_Port()) {
    auto to_file = Ask_Yes_No(L"是否打印到文件", sheet_.to_file);
    if (!to_file) return false;
    sheet_.to_file = *to_file;
  }
  if (!sheet_.to_file) return true;
  const std::wstring fallback = Default_File();
  auto a = Ask(L"输入文件名 <" + fallback + L">: ");
  if (!a) return false;
  std::wstring file = a->empty() ? fallback : *a;
  // Quotes are removed only as a pair; the length test keeps a lone quote from counting as both
  // ends.
  if (file.size() >= 2 && file.front() == L'"' && file.back() == L'"') file = file.substr(1, file.size() - 2);
  // A Linux path names a file of the Z: drive.
  if (!file.empty() && file.front() == L'/') file = win::To_Windows_Path(win::Wide_To_Utf8(file));
  // Made absolute here because Run later takes the folder from the text before the last backslash.
  sheet_.file = win::Full_Windows_Path(file);
  return true;
}

void Plot_Run::Save_To_Layout() {
  GcDbLayout* layout = nullptr;
  if (gcdbOpenObject(layout, layout_, GcDb::kForWrite) != Gcad::eOk) {
    Say(L"无法保存对页面设置的修改。");
    return;
  }
  // The validator's results are ignored one by one, so a setting it refuses does not keep the
  // others from being written.
  GcDbPlotSettingsValidator* v = gcdbPlotSettingsValidator();
  (void)v->setPlotCfgName(layout, sheet_.device->name.c_str(), sheet_.media.c_str());
  (void)v->setPlotPaperUnits(layout, static_cast<GcDbPlotSettings::PlotPaperUnits>(sheet_.units));
  (void)v->setPlotRotation(layout, static_cast<GcDbPlotSettings::PlotRotation>(sheet_.rotation));
  (void)v->setPlotWindowArea(layout, sheet_.x1, sheet_.y1, sheet_.x2, sheet_.y2);
  // Indexed by the numeric value of Area_Kind, so this order must follow the enumeration: display,
  // extents, limits, view, window, layout.
  const GcDbPlotSettings::PlotType types[] = {GcDbPlotSettings::kDisplay, GcDbPlotSettings::kExtents,
                                              GcDbPlotSettings::kLimits,  GcDbPlotSettings::kView,
                                              GcDbPlotSettings::kWindow,  GcDbPlotSettings::kLayout};
  (void)v->setPlotType(layout, types[static_cast<int>(sheet_.area)]);
  // Fit is stored as a standard scale type; any other scale goes in as a custom ratio, so 0.01 is
  // written as 0.01 paper units to 1 drawing unit.
  if (sheet_.fit) {
    (void)v->setUseStandardScale(layout, true);
    (void)v->setStdScaleType(layout, GcDbPlotSettings::kScaleToFit);
  } else {
    (void)v->setCustomPrintScale(layout, sheet_.paper_per_unit, 1);
  }
  (void)v->setPlotCentered(layout, sheet_.centred);
  (void)v->setPlotOrigin(layout, sheet_.offset_x, sheet_.offset_y);
  (void)v->setCurrentStyleSheet(layout, sheet_.style_table.c_str());
  Set_Plot_Flag(layout, kPlotPlotStyles, sheet_.plot_styles);
  Set_Plot_Flag(layout, kPrintLineweights, sheet_.lineweights);
  Set_Plot_Flag(layout, kScaleLineweights, scale_lineweights_);
  // Turned back to the layout's sense, the reverse of how Ask_Layout read it.
  Set_Plot_Flag(layout, kDrawViewportsFirst, !paper_first_);
  Set_Plot_Flag(layout, kHidePaperspaceObjects, hide_paper_);
  layout->close();
}

void Plot_Run::Run() {
  db_ = gcdbCurDwg();
  if (db_ == nullptr) {
    Say(L"没有打开的图形。");
    return;
  }
  auto detailed = Ask_Yes_No(L"是否需要详细打印配置?", false);
  // Evaluated from left to right, and the order matters: Ask_Device works on the settings
  // Ask_Layout loaded. Without the detailed questions, paper, area, scale and styles stay as the
  // layout holds them, apart from what a change of device adjusts.
  if (!detailed || !Ask_Layout() || !Ask_Device()) return;
  if (*detailed) {
    if (!Ask_Paper()) return;
    if (!raster_ && !Ask_Units()) return;
    if (!Ask_Orientation() || !Ask_Area() || !Ask_Scale_And_Offset() || !Ask_Styles()) return;
    if (sheet_.model) {
      if (!Ask_Keyword(L"输入着色打印设置 [按显示(A)/线框(W)/消隐(H)/视觉样式(V)/渲染(R)] <按显示>: ",
                       {{L"A", L"按显示"}, {L"W", L"线框"}, {L"H", L"消隐"}, {L"V", L"视觉样式"}, {L"R", L"渲染"}}, 0))
        return;
    } else {
      auto scale = Ask_Yes_No(L"是否按打印比例缩放线宽?", scale_lineweights_);
      if (!scale) return;
      auto first = Ask_Yes_No(L"是否先打印图纸空间?", paper_first_);
      if (!first) return;
      auto hide = Ask_Yes_No(L"是否隐藏图纸空间对象?", hide_paper_);
      if (!hide) return;
      scale_lineweights_ = *scale;
      paper_first_ = *first;
      hide_paper_ = *hide;
    }
  }
  if (!Ask_File()) return;
  auto save = Ask_Yes_No(L"是否保存对页面设置的修改?", false);
  if (!save) return;
  auto k = Ask_Keyword(L"是否继续打印? [继续打印(Y)/取消打印(N)] <继续打印>: ",
                       {{L"Y", L"继续打印"}, {L"N", L"取消打印"}}, 0);
  if (!k) return;
  // Saving comes before the cancel test, so the page setup can be kept without plotting.
  if (*save) Save_To_Layout();
  if (*k == 1) {
    Say(L"打印已取消。");
    return;
  }
  // Checked ahead of plotting so that a missing folder, or a file standing where the folder should
  // be, gets its own message instead of a general failure.
  if (sheet_.to_file) {
    const std::size_t slash = sheet_.file.find_last_of(L'\\');
    const std::wstring folder = slash == std::wstring::npos ? L"" : sheet_.file.substr(0, slash);
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (folder.empty() || attributes == INVALID_FILE_ATTRIBUTES) {
      Say(L"无法写入文件\"" + sheet_.file + L"\"：文件夹不存在。");
      return;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      Say(L"无法写入文件\"" + sheet_.file + L"\"：\"" + folder + L"\"不是文件夹。");
      return;
    }
  }
  // Read at the moment of plotting, so a change of the variable counts from the next sheet; any
  // value but zero turns the frames on.
  sheet_.image_frame = gcad_host::Int_Var(L"IMAGEFRAME") != 0;
  GcApDocument* doc = gcDocManagerPtr()->curDocument();
  const std::wstring drawing = doc ? doc->fileName() : L"";
  if (g_plot_stamp) sheet_.stamp = Plot_Stamp_Text(drawing, layout_name_, sheet_.device->name);
  Sheet_Result result;
  const Status s = Plot_Sheet(sheet_, result);
  if (!s.ok()) {
    Say(L"打印失败：" + Failure_Text(s, sheet_));
    return;
  }
  if (sheet_.to_file)
    Say(L"已打印到文件 " + result.written);
  else
    Say(L"已发送到打印机 " + sheet_.device->name + L"：" + result.written);
  // The sheet is already plotted at this point, so a log that cannot be written is only reported.
  // An entry holds time, drawing, layout, device, paper and the written name, separated by tabs.
  if (Plot_Log_On()) {
    const Status logged = Append_Plot_Log(Local_Time_Text() + L"\t" + drawing + L"\t" + layout_name_ + L"\t" +
                                          sheet_.device->name + L"\t" + sheet_.media + L"\t" + result.written);
    if (!logged.ok()) Say(L"无法写入打印日志\"" + Plot_Log_Path() + L"\"。");
  }
}

// A fresh Plot_Run for each call, so no answer carries over from one plot to the next except
// through a saved layout.
void Plot_Command() {
  Plot_Run run;
  run.Run();
}

// "-plotstamp": switches the stamp on ("O", "ON") or off ("OFF") until an empty answer ends it.
void Plot_Stamp_Command() {
  for (;;) {
    auto a = gcad_host::Read_Prompt_Answer(L"输入选项 [开(ON)/关(OFF)] <" + std::wstring(g_plot_stamp ? L"开" : L"关") +
                                           L">: ");
    // Each valid answer takes effect at once, so cancelling here does not undo an earlier one.
    if (!a) return;
    const std::wstring answer = Trimmed(*a);
    if (answer.empty()) return;
    if (win::Equal_No_Case(answer, L"O") || win::Equal_No_Case(answer, L"ON") || answer == L"开")
      g_plot_stamp = true;
    else if (win::Equal_No_Case(answer, L"OFF") || answer == L"关")
      g_plot_stamp = false;
    else
      Say(L"无效的选项关键字。");
  }
}

// PREVIEW: the current layout as it would plot, with its own settings.
void Preview_Command() {
  GcDbDatabase* db = gcdbCurDwg();
  if (db == nullptr) return;
  GcDbLayoutManager* manager = gcdbLayoutManager();
  const GcDbObjectId layout = manager->findLayoutNamed(manager->findActiveLayout(true, db), db);
  (void)Preview_Layout(layout, 0);
}

bool Var_Known(const std::wstring& name) {
  // Names are compared without case, so a variable defined in other capitals still counts as known
  // and is not defined again.
  for (const auto& n : gcad_host::Var_Names())
    if (win::Equal_No_Case(n, name)) return true;
  return false;
}

}  // namespace

bool Plot_Stamp_On() { return g_plot_stamp; }

// Has to run before the first plot, as it also makes sure that IMAGEFRAME, which Plot_Run reads,
// is defined.
void Register_Plot_Commands() {
  GcEdCommandStack* stack = gcedRegCmds();
  (void)stack->addCommand(kGroup, L"-PLOT", L"-PLOT", GCRX_CMD_MODAL, Plot_Command);
  (void)stack->addCommand(kGroup, L"-PLOTSTAMP", L"-PLOTSTAMP", GCRX_CMD_MODAL, Plot_Stamp_Command);
  (void)stack->addCommand(kGroup, L"PREVIEW", L"PREVIEW", GCRX_CMD_MODAL, Preview_Command);
  (void)stack->addCommand(kGroup, L"PAGESETUP", L"PAGESETUP", GCRX_CMD_MODAL, Page_Setup_Command);
  // The plot variables a session starts with; those the host already defined keep their values.
  const std::pair<const wchar_t*, int> vars[] = {
      {L"IMAGEFRAME", 1}, {L"BACKGROUNDPLOT", 2}, {L"PDFSHX", 1}, {L"EPDFSHX", 1}, {L"PSTYLEMODE", 1}};
  for (const auto& [name, value] : vars)
    if (!Var_Known(name)) gcad_host::Define_Int_Var(name, value);
}

}  // namespace gcad_plot
