// One sheet from settings to file: the page, the window on it, the style table, the device and the print queue.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gcad/db/gcdb_types.h"
#include "gcad/plot/host/plot_settings_validator.h"
#include "gcad/plot/plot_status.h"

namespace gcad_plot {

enum class Area_Kind { Display, Extents, Limits, View, Window, Layout };

// Everything "-plot" has asked, with the layout's settings where an answer kept them.
struct Sheet_Request {
  GcDbObjectId block;  // the space plotted: model space or the layout's paper space
  bool model = true;
  // Shared with the validator's kept device; an empty one (no name, no papers) while the settings name none found.
  std::shared_ptr<const Device_Info> device = std::make_shared<const Device_Info>();
  std::wstring media;  // canonical name
  int units = 1;       // GcDbPlotSettings::PlotPaperUnits
  int rotation = 0;    // 0..3: odd turns the media a quarter, 2 and 3 plot upside down
  Area_Kind area = Area_Kind::Window;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the window, drawing units
  bool fit = true;
  double paper_per_unit = 1;  // in the paper units when not fitting
  bool centred = true;
  double offset_x = 0, offset_y = 0;  // in the paper units
  bool plot_styles = true;
  std::wstring style_table;  // empty: none
  bool lineweights = true;
  bool to_file = true;
  std::wstring file;  // Windows path of the output when to_file
  bool image_frame = true;
  std::wstring stamp;  // the plot stamp, written along the printable area's lower edge; empty: none
  // A preview: the sheet as the screen shows it, a PNG at the preview's resolution whatever the device,
  // on the preview background, written to `file`; no print queue.
  bool preview = false;
  std::uint32_t preview_background = 0xFFFFFF;
};

struct Sheet_Result {
  std::wstring written;        // Windows path of the file written (the output, or the spooled job)
  std::uint64_t entities = 0;  // entities drawn
  double page_width_mm = 0, page_height_mm = 0;
};

// What the plot settings (a layout or the settings overriding it) hold: device, paper, area, scale, styles.
// `block` and `model` are set first: the plot type "Layout" reads differently in model space.
void Read_Plot_Settings(const GcDbPlotSettings& settings, Sheet_Request& sheet);

// Plots the sheet. Files are written whole or not at all; nothing is written when any step fails.
Status Plot_Sheet(const Sheet_Request& request, Sheet_Result& result);

// Where a printer's jobs are spooled, and its log of jobs (one line each: number, device, paper, copies, file).
std::wstring Print_Queue_Folder();

// The host's plot log, appended by each plot while AutomaticPlotLog is "1" (one line each: time, drawing,
// layout, device, paper, output), and the folder of preview pictures.
std::wstring Plot_Log_Path();
bool Plot_Log_On();
[[nodiscard]] Status Append_Plot_Log(const std::wstring& line);
std::wstring Preview_Folder();

// "YYYY-MM-DD HH:MM:SS" of the host's local time, for the stamp and the log.
std::wstring Local_Time_Text();
// The plot stamp: drawing, layout, time and device, as one line.
std::wstring Plot_Stamp_Text(const std::wstring& drawing, const std::wstring& layout, const std::wstring& device);

}  // namespace gcad_plot
