/*
 * Turns one sheet request into one finished output file. Read_Plot_Settings fills a request from
 * plot settings; Plot_Sheet then works out the page, the area on it, the transform to paper, the
 * style table and the driver, and only after that makes the device, draws the space, adds the
 * stamp and finishes the file. A printer job takes its number from the line count of jobs.log and
 * adds its own line once the file is finished, so the order of those two steps matters. The small
 * functions supply the folders, the plot log and the stamp text.
 */
#include "gcad/plot/host/plot_output.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_spatial_index.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/sysvars.h"
#include "gcad/plot/device_registry.h"
#include "gcad/plot/host/kept_plot_files.h"
#include "gcad/plot/host/plot_renderer.h"
#include "gcad/plot/paper_transform.h"
#include "gcad/plot/whole_file.h"
#include "win/clock.h"
#include "win/environment.h"
#include "win/folder_cache.h"
#include "win/unicode.h"
#include "win/vfs.h"
#include "win/win_files.h"

namespace gcad_plot {
namespace {

// Millimetres per paper unit: inches, millimetres, pixels at the device's resolution.
double Mm_Per_Paper_Unit(int units, double dpi) {
  if (units == 0) return 25.4;
  // At 254 dpi a pixel is 0.1 mm; a device without a positive resolution counts a pixel as 1 mm,
  // which avoids a division by zero.
  if (units == 2) return dpi > 0 ? 25.4 / dpi : 1;
  return 1;
}

// The next job number of the queue: one more than the jobs logged so far.
int Next_Job(const std::string& log) {
  std::string bytes;
  // A log that can't be read counts as empty and gives job 1; three logged lines give job 4. This
  // relies on every job line ending in a newline and holding no other.
  if (!Read_Whole_File(log, bytes).ok()) return 1;
  return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
}

}  // namespace

std::wstring Print_Queue_Folder() { return L"C:\\windows\\spool\\PRINTERS"; }

std::wstring Preview_Folder() { return L"C:\\windows\\previews"; }

std::wstring Plot_Log_Path() { return win::Get_Environment(L"LOCALAPPDATA") + L"\\plot.log"; }

// A host logs its plots unless told not to; only "0" switches the log off.
bool Plot_Log_On() {
  GCHAR value[64] = {};
  if (gcedGetEnv(L"AutomaticPlotLog", value, 64) != RTNORM) return true;
  return std::wstring(value) != L"0";
}

// Rewrites the whole log with the line at its end, in UTF-8. The newline is added here, so callers
// pass the line without one.
Status Append_Plot_Log(const std::wstring& line) {
  const std::string path = win::To_Host_Path(Plot_Log_Path());
  std::string bytes;
  (void)Read_Whole_File(path, bytes);  // a first plot finds no log
  bytes += win::Wide_To_Utf8(line) + "\n";
  return Write_Whole_File(path, bytes);
}

std::wstring Local_Time_Text() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  wchar_t text[32];
  // Zero padding gives each field a fixed width, so log lines that start with this text sort by
  // time. The result is 19 characters, well within the buffer.
  std::swprintf(text, 32, L"%04u-%02u-%02u %02u:%02u:%02u", unsigned{t.wYear}, unsigned{t.wMonth}, unsigned{t.wDay},
                unsigned{t.wHour}, unsigned{t.wMinute}, unsigned{t.wSecond});
  return text;
}

std::wstring Plot_Stamp_Text(const std::wstring& drawing, const std::wstring& layout, const std::wstring& device) {
  return drawing + L"  " + layout + L"  " + Local_Time_Text() + L"  " + device;
}

// Sets only what the settings hold: block, model, the output file, the stamp and the preview
// fields stay as the caller left them.
void Read_Plot_Settings(const GcDbPlotSettings& settings, Sheet_Request& sheet) {
  const GCHAR* text = nullptr;
  (void)settings.getCanonicalMediaName(text);
  // The same pointer serves each getter, so a name is copied before the next call. A null becomes
  // an empty string, since a wstring can't be built from null.
  sheet.media = text ? text : L"";
  (void)settings.getCurrentStyleSheet(text);
  sheet.style_table = text ? text : L"";
  sheet.units = settings.plotPaperUnits();
  sheet.rotation = settings.plotRotation();
  const int type = settings.plotType();
  // A type without a case of its own ends at the last test: the extents in model space, the whole
  // page in a layout.
  sheet.area = type == GcDbPlotSettings::kWindow    ? Area_Kind::Window
               : type == GcDbPlotSettings::kExtents ? Area_Kind::Extents
               : type == GcDbPlotSettings::kLimits  ? Area_Kind::Limits
               : type == GcDbPlotSettings::kDisplay ? Area_Kind::Display
               : sheet.model                        ? Area_Kind::Extents
                                                    : Area_Kind::Layout;
  settings.getPlotWindowArea(sheet.x1, sheet.y1, sheet.x2, sheet.y2);
  double num = 1, den = 1;
  settings.getCustomPrintScale(num, den);
  sheet.fit = settings.useStandardScale() && settings.stdScaleType() == GcDbPlotSettings::kScaleToFit;
  // 1:50 gives 0.02 paper units per drawing unit. The scale is filled in even when fitting, and a
  // denominator of zero or less falls back to 1.
  sheet.paper_per_unit = den > 0 ? num / den : 1;
  sheet.centred = settings.plotCentered();
  settings.getPlotOrigin(sheet.offset_x, sheet.offset_y);
  sheet.plot_styles = Plot_Flag_On(&settings, kPlotPlotStyles);
  sheet.lineweights = Plot_Flag_On(&settings, kPrintLineweights);
  (void)settings.getPlotCfgName(text);
  // A name that finds no device leaves the request's earlier one in place, so the pointer that
  // Plot_Sheet follows is not replaced by a null.
  if (auto device = Device_Of(text ? text : L"")) sheet.device = std::move(device);
}

Status Plot_Sheet(const Sheet_Request& request, Sheet_Result& result) {
  // Cleared first and filled only after the device has finished, so an early return can't leave
  // the figures of a previous sheet.
  result = Sheet_Result();
  const Media* media = request.device->papers.Find(request.media);
  // A request still holding the empty default device ends here too, as that one has no papers.
  if (media == nullptr) return Status(Plot_Error::Bad_Argument, L"找不到图纸尺寸\"" + request.media + L"\"");
  // A preview is drawn for the screen: at most about 2000 pixels along the page, whatever the device.
  const double dpi = request.device->Dpi();
  // Only the device options use render_dpi. Margins and pixel paper units keep the device's own
  // dpi, so a preview has the same layout as the plot.
  double render_dpi = dpi;

  Page page;
  Media_Size_Mm(*request.device, *media, page.media_width_mm, page.media_length_mm);
  // Rotation is split in two: odd values turn the media here, and 2 and 3 add a half turn further
  // down. Rotation 3 is therefore landscape and upside down.
  page.orientation = request.rotation % 2 == 1 ? Orientation::Landscape : Orientation::Portrait;
  if (request.preview) {
    const double longest = std::max(page.media_width_mm, page.media_length_mm);
    // Pages up to 508 mm long are drawn at 100 dpi; one of 1016 mm gets 50 dpi, which is 2000
    // pixels.
    render_dpi = std::min(100.0, longest > 0 ? 2000 * 25.4 / longest : 100.0);
  } else if (media->units == Paper_Units::Pixels) {
    // A medium measured in pixels also passes on its exact pixel counts. A preview skips this
    // because it is drawn at another resolution.
    page.media_width_px = static_cast<int>(media->width);
    page.media_length_px = static_cast<int>(media->length);
  }
  // Edges as fed; a media turned a quarter counter-clockwise brings its top edge to the left.
  const double up = media->To_Mm(media->up_edge, dpi), down = media->To_Mm(media->down_edge, dpi);
  const double left = media->To_Mm(media->left_edge, dpi), right = media->To_Mm(media->right_edge, dpi);

  // The area: a window as asked, or the extents of what the space holds.
  double x1 = request.x1, y1 = request.y1, x2 = request.x2, y2 = request.y2;
  const gcad_host::Spatial_Index& index = gcad_host::Index_Of(request.block);
  // Display plots the extents, and so do the limits of model space. Window and View match neither
  // branch and keep the request's corners.
  if (request.area == Area_Kind::Extents || request.area == Area_Kind::Display ||
      (request.area == Area_Kind::Limits && request.model)) {
    if (!index.Has_Extents()) return Status(Plot_Error::Bad_Argument, L"图形为空，没有可打印的范围");
    x1 = index.Bounds().x1;
    y1 = index.Bounds().y1;
    x2 = index.Bounds().x2;
    y2 = index.Bounds().y2;
  } else if (request.area == Area_Kind::Layout || request.area == Area_Kind::Limits) {
    // The area is the page itself, after any quarter turn, in millimetres from 0,0.
    x1 = 0;
    y1 = 0;
    x2 = page.Width_Mm();
    y2 = page.Height_Mm();
  }

  Paper_Request paper;
  paper.x1 = x1;
  paper.y1 = y1;
  paper.x2 = x2;
  paper.y2 = y2;
  paper.paper_width_mm = page.Width_Mm();
  paper.paper_height_mm = page.Height_Mm();
  if (page.Turned()) {
    // With edges as fed of left 5, right 6, up 10 and down 12, the turned page has left 10, bottom
    // 5, right 12 and top 6.
    paper.left_mm = up;
    paper.bottom_mm = left;
    paper.right_mm = down;
    paper.top_mm = right;
  } else {
    paper.left_mm = left;
    paper.bottom_mm = down;
    paper.right_mm = right;
    paper.top_mm = up;
  }
  const double unit_mm = Mm_Per_Paper_Unit(request.units, dpi);
  paper.fit = request.fit;
  // Half an inch of paper per drawing unit gives 0.5 * 25.4 = 12.7 mm. The offset is converted
  // from the same paper units.
  paper.mm_per_unit = request.paper_per_unit * unit_mm;
  paper.centred = request.centred;
  paper.offset = {request.offset_x * unit_mm, request.offset_y * unit_mm};
  paper.rotation = request.rotation >= 2 ? Plot_Rotation::R180 : Plot_Rotation::R0;
  Paper_Transform transform;
  Status s = Window_To_Paper(paper, transform);
  if (!s.ok()) return s;

  // Must outlive the renderer, whose settings hold only the raw pointer taken from it.
  std::shared_ptr<const Style_Table> table;
  if (request.plot_styles && !request.style_table.empty()) {
    // One look: the stat that finds the table is the stamp that tells whether the kept one still stands.
    const win::Stamp_Scope one_look;
    const std::string path = Find_Style_Table(request.style_table);
    if (path.empty()) return Status(Plot_Error::Bad_File, L"找不到打印样式表\"" + request.style_table + L"\"");
    table = Kept_Style_Table(path, s);
    if (!table) return s;
  }

  // A printer's job is spooled through its own driver when it has one, else as a PDF.
  const Driver_Entry* driver = request.device->configuration.Driver();
  std::wstring output = request.file;
  std::string log;
  int job = 0;
  // Four cases: a preview is a PNG whatever the device's own driver; a printer without a driver
  // writes plt to a file or spools a PDF; any other device keeps its driver; and one without a
  // driver stays null when a file is asked for, which is refused below.
  if (request.preview) {
    driver = Find_Driver(L"png");
  } else if (request.to_file && driver == nullptr && request.device->Printer()) {
    // A printer's file is what it would be sent: HPGL/2, the stand-in printers' language.
    driver = Find_Driver(L"plt");
  } else if (!request.to_file) {
    if (driver == nullptr) driver = Find_Driver(L"pdf");
    const std::wstring queue = Print_Queue_Folder();
    // CreateDirectoryW makes one level at a time, so the parent comes first. When a folder already
    // exists the call fails, which does no harm here.
    CreateDirectoryW(L"C:\\windows\\spool", nullptr);
    CreateDirectoryW(queue.c_str(), nullptr);
    log = win::To_Host_Path(queue + L"\\jobs.log");
    job = Next_Job(log);
    output = queue + L"\\" + std::to_wstring(job) + L"." + std::wstring(driver->extension);
  }
  if (driver == nullptr)
    return Status(Plot_Error::Unsupported, L"打印设备\"" + request.device->name + L"\"不能打印到文件");
  // Only a file or preview request can get here without a name; a spooled job has just been given
  // one, such as 4.pdf.
  if (output.empty()) return Status(Plot_Error::Bad_Argument, L"没有输出文件名");

  Device_Options options;
  options.path = win::To_Host_Path(output);
  options.dpi = render_dpi;
  options.background = request.preview ? request.preview_background : request.device->configuration.background;
  std::unique_ptr<Device> device = driver->make(options);
  device->Begin_Page(page);
  Render_Settings settings;
  settings.table = table.get();
  settings.look.plot_styles = request.plot_styles;
  settings.look.plot_lineweights = request.lineweights;
  settings.image_frame = request.image_frame;
  const Clip_Rect clip{transform.clip_x1, transform.clip_y1, transform.clip_x2, transform.clip_y2};
  // Only the window shows: the clip is the window's image on paper within the printable area.
  const Paper_Point a = transform.Apply(x1, y1), b = transform.Apply(x2, y2);
  // A half turn, or a window given from right to left, swaps the corners on paper, so min and max
  // put them back in order before the clip is intersected.
  const Clip_Rect window{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  Plot_Renderer renderer(*device, transform, clip.Intersect(window), settings);
  renderer.Draw_Space(request.block, Box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
  // Returns before End_Page and Finish, so the sheet is not completed and no job is logged.
  if (renderer.Given_Up())
    return Status(Plot_Error::Render_Failed, L"窗口中的内容过多（超过 " + std::to_wstring(Plot_Renderer::kMostVisits) +
                                                 L" 个对象和阵列单元，或 " +
                                                 std::to_wstring(Plot_Renderer::kMostPieces) + L" 段图形），未打印");
  if (!request.stamp.empty()) {
    // Inside the printable area, so every device keeps it whatever the window covers.
    device->Set_Pen(Pen{0x000000, 0});
    Text_Item stamp;
    // Drawn after the space, 2 mm in from the lower left corner of the printable area.
    stamp.position = {transform.clip_x1 + 2, transform.clip_y1 + 2};
    stamp.height_mm = 2;
    stamp.face = L"Arial";
    stamp.truetype = true;
    stamp.text = request.stamp;
    device->Text(stamp);
  }
  device->End_Page();
  s = device->Finish();
  if (!s.ok()) return s;
  result.written = output;
  result.entities = renderer.Entities_Drawn();
  result.page_width_mm = page.Width_Mm();
  result.page_height_mm = page.Height_Mm();
  if (!request.to_file && !request.preview) {
    // The job log is appended whole: read, add the line, write through a temporary name.
    std::string bytes;
    (void)Read_Whole_File(log, bytes);
    long long copies = 1;
    // The count only goes into the log line. A missing section or key leaves it at 1, and so does
    // a value that isn't a number or is below 1.
    if (const Ini_Section* base = request.device->configuration.ini.Find(L"baseDevmode"))
      if (const std::wstring* c = base->Find(L"dmCopies"); c && (!Parse_Int(*c, copies) || copies < 1)) copies = 1;
    // Tabs separate the fields; the closing newline is what Next_Job counts for the next number.
    bytes += win::Wide_To_Utf8(std::to_wstring(job) + L"\t" + request.device->name + L"\t" + request.media + L"\t" +
                               std::to_wstring(copies) + L"\t" + win::File_Name_Of(output) + L"\n");
    s = Write_Whole_File(log, bytes);
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

}  // namespace gcad_plot
