// The host's plot-settings validator: the devices, papers and plot-style tables a layout may take.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gcad/db/gcdb_dictionary.h"
#include "gcad/plot/pc3_file.h"
#include "gcad/plot/pmp_file.h"

namespace gcad_plot {

// One device as the plotter-configuration folders offer it.
struct Device_Info {
  std::wstring name;       // file name with ".pc3", a Windows printer's own name; "无" for no device
  std::string linux_path;  // of the configuration
  Plotter_Configuration configuration;
  Paper_Description papers;  // from the paper description the configuration names
  bool Printer() const { return !configuration.File_Port(); }
  double Dpi() const;
};

// The no-plotter device of the host, named as the Chinese host names it.
inline constexpr const wchar_t* kNoDevice = L"无";

// The virtual Windows' own printers: one configuration and paper description each, listed by the printer's
// name without ".pc3", before the host's plotter configurations.
std::wstring Windows_Printer_Folder();

// Folder lists of the host (";"-separated Windows paths from its environment values).
const std::vector<std::wstring>& Plotter_Folders();
const std::vector<std::wstring>& Paper_Folders();
const std::vector<std::wstring>& Style_Folders();

// The device of that name (case ignored, ".pc3" optional) as its files now stand; false when no folder has it or the
// configuration or its paper description cannot be read (`why` says which).
bool Find_Device(const std::wstring& name, Device_Info& out, std::wstring* why = nullptr);
// The same, kept between calls while its files and folders stay as they were; null where Find_Device is false.
std::shared_ptr<const Device_Info> Device_Of(const std::wstring& name, std::wstring* why = nullptr);
// The Linux path of a plot-style table in the style folders, empty when absent.
std::string Find_Style_Table(const std::wstring& name);

// Millimetres of a paper as described (pixels converted at the device's resolution).
void Media_Size_Mm(const Device_Info& device, const Media& media, double& width, double& length);

}  // namespace gcad_plot

class GcDbPlotSettingsValidator {
 public:
  // Devices now: the no-plotter name first, the Windows printers, then the configurations, each in name order.
  Gcad::ErrorStatus plotDeviceList(std::vector<std::wstring>& list);
  Gcad::ErrorStatus canonicalMediaNameList(GcDbPlotSettings* settings, std::vector<std::wstring>& list);
  Gcad::ErrorStatus getLocaleMediaName(GcDbPlotSettings* settings, const GCHAR* canonical, std::wstring& locale);
  // Plot-style tables (.ctb and .stb) of the style folders, in name order.
  Gcad::ErrorStatus plotStyleSheetList(std::vector<std::wstring>& list);
  // Reads the folders again (devices and tables written since the last look are found).
  void refreshLists(GcDbPlotSettings* settings);

  // A device the folders do not hold is refused with eDeviceNotFound, a paper it lacks with eMediaNotFound;
  // without a paper the current one stays when the device has it, else the device's first.
  Gcad::ErrorStatus setPlotCfgName(GcDbPlotSettings* settings, const GCHAR* device, const GCHAR* media = nullptr);
  Gcad::ErrorStatus setCanonicalMediaName(GcDbPlotSettings* settings, const GCHAR* media);
  Gcad::ErrorStatus setCurrentStyleSheet(GcDbPlotSettings* settings, const GCHAR* name);
  Gcad::ErrorStatus setPlotWindowArea(GcDbPlotSettings* settings, double xmin, double ymin, double xmax, double ymax);
  Gcad::ErrorStatus setPlotType(GcDbPlotSettings* settings, GcDbPlotSettings::PlotType type);
  Gcad::ErrorStatus setUseStandardScale(GcDbPlotSettings* settings, bool use);
  Gcad::ErrorStatus setStdScaleType(GcDbPlotSettings* settings, GcDbPlotSettings::StdScaleType type);
  Gcad::ErrorStatus setCustomPrintScale(GcDbPlotSettings* settings, double numerator, double denominator);
  Gcad::ErrorStatus setPlotCentered(GcDbPlotSettings* settings, bool centred);
  Gcad::ErrorStatus setPlotOrigin(GcDbPlotSettings* settings, double x, double y);
  Gcad::ErrorStatus setPlotRotation(GcDbPlotSettings* settings, GcDbPlotSettings::PlotRotation rotation);
  Gcad::ErrorStatus setPlotPaperUnits(GcDbPlotSettings* settings, GcDbPlotSettings::PlotPaperUnits units);
  Gcad::ErrorStatus setDefaultPlotConfig(GcDbPlotSettings* settings) {
    return setPlotCfgName(settings, gcad_plot::kNoDevice);
  }
};

// The host's one validator (the host application services hand it out).
GcDbPlotSettingsValidator* gcdbPlotSettingsValidator();

// Flags of a layout's plot settings the record keeps as bits.
namespace gcad_plot {
enum Plot_Flag : int {
  kPlotCentred = 4,
  kUseStandardScale = 16,
  kPlotPlotStyles = 32,
  kScaleLineweights = 64,
  kPrintLineweights = 128,
  kDrawViewportsFirst = 512,
  kHidePaperspaceObjects = 8,
};
bool Plot_Flag_On(const GcDbPlotSettings* settings, Plot_Flag flag);
void Set_Plot_Flag(GcDbPlotSettings* settings, Plot_Flag flag, bool on);
}  // namespace gcad_plot
