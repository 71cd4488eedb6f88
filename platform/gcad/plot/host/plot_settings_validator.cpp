/*
 * Finds the plot devices, paper descriptions and style tables in their folders, and writes checked
 * choices from them into a plot settings object. A device name goes through Device_Of, which
 * answers from the running command's kept results or passes it to Look_Up_Device; that reads the
 * configuration and its paper description and builds a shared, read-only Device_Info. The
 * validator's setters check their arguments first and write to the settings only once nothing can
 * be refused. Folder lists, found devices and built devices are kept in function-local statics,
 * each with its own test for being out of date.
 */
#include "gcad/plot/host/plot_settings_validator.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "gcad/ed/command_line.h"
#include "gcad/ed/sysvars.h"
#include "gcad/host_services.h"
#include "gcad/plot/device_registry.h"
#include "gcad/plot/host/host_plot_files.h"
#include "gcad/plot/host/kept_plot_files.h"
#include "win/folder_cache.h"
#include "win/unicode.h"
#include "win/vfs.h"
#include "win/win_files.h"
#include "win/win_registry.h"

namespace gcad_plot {
namespace {

// The folders an environment value lists; without the value, the installation's own folder.
std::vector<std::wstring> Read_Folder_List(const wchar_t* env_name, const std::wstring& installed) {
  std::vector<std::wstring> out;
  wchar_t buffer[4096];
  // A value that is set but empty counts as not set, so the installed folder is used.
  const std::wstring text =
      gcedGetEnv(env_name, buffer, 4096) == RTNORM && buffer[0] != 0 ? std::wstring(buffer) : installed;
  std::size_t start = 0;
  // Splits at semicolons, drops empty parts and trims trailing backslashes: "C:\A\;;D:\B" gives
  // "C:\A" and "D:\B". The last part has end at text.size(), so start becomes one more than the
  // size and the loop stops.
  while (start <= text.size()) {
    std::size_t end = text.find(L';', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring part = text.substr(start, end - start);
    while (!part.empty() && part.back() == L'\\') part.pop_back();
    if (!part.empty()) out.push_back(part);
    start = end + 1;
  }
  return out;
}

// The folder settings are asked for at every answer of the validator, hundreds of times a sheet in a batch; they
// are read again only when the registry changed or the host is another year's (whose installation folder differs).
struct Kept_Setting {
  // False until the first fill, so the zero counters below are never taken for a real earlier
  // reading.
  bool read = false;
  std::uint64_t registry_changes = 0;
  int year = 0;
  std::vector<std::wstring> folders;
};

// The reference points into the caller's kept setting, whose folders are replaced at a later
// reading; whoever needs the list beyond that must copy it.
const std::vector<std::wstring>& Folder_List(const wchar_t* env_name, const wchar_t* installed, Kept_Setting& kept) {
  // Taken before the folders are read, so a registry change during the reading leaves an old count
  // behind and the next call reads again.
  const std::uint64_t changes = win::Registry_Change_Count();
  const int year = gcad_host::Host_Year();
  if (kept.read && kept.registry_changes == changes && kept.year == year) return kept.folders;
  kept = {true, changes, year, Read_Folder_List(env_name, gcad_host::Install_Folder() + installed)};
  return kept.folders;
}

// Drops one final extension in any case: "Plot.PC3" becomes "Plot". The name ".pc3" alone becomes
// empty, which Device_Of treats as no name.
std::wstring Without_Pc3(std::wstring name) {
  if (win::To_Lower(name).ends_with(L".pc3")) name.resize(name.size() - 4);
  return name;
}

std::wstring File_Name_Of(const std::wstring& windows_path) {
  // Both kinds of slash separate folders; a path without one is already the bare name.
  const std::size_t slash = windows_path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? windows_path : windows_path.substr(slash + 1);
}

// Where the file is, when it is there and no folder; empty otherwise.
std::string Existing_File(const std::wstring& windows_path) {
  struct stat st {};
  int result = 0;
  std::string linux_path = win::To_Host_Path_Stat(windows_path, st, result);
  if (result != 0 || S_ISDIR(st.st_mode)) linux_path.clear();
  return linux_path;
}

// Where the paper description a configuration names is; where that path is gone, the file of that name in the
// paper folders, as a host looks for a moved description.
std::string Paper_File_Of(const Plotter_Configuration& configuration) {
  // An empty result is no error to Look_Up_Device, which then builds the device without a paper
  // description.
  if (configuration.paper_file.empty()) return "";
  if (std::string found = Existing_File(configuration.paper_file); !found.empty()) return found;
  // Only the last part of the stored path is kept; the folders are tried in list order and the
  // first one holding the file wins.
  const std::wstring name = File_Name_Of(configuration.paper_file);
  for (const auto& folder : Paper_Folders())
    if (std::string found = Existing_File(folder + L"\\" + name); !found.empty()) return found;
  return "";
}

// Names are compared in lower case but keep their own spelling. Two names differing only in case
// count as equal, and std::sort promises no order between them.
void Sort_No_Case(std::vector<std::wstring>& names) {
  std::sort(names.begin(), names.end(),
            [](const std::wstring& a, const std::wstring& b) { return win::To_Lower(a) < win::To_Lower(b); });
}

GcDbPlotSettings::PlotPaperUnits Units_Of(const Device_Info& device) {
  // A configuration without a known driver counts as not raster and gets millimetres.
  const Driver_Entry* driver = device.configuration.Driver();
  return driver && Is_Raster(driver->type) ? GcDbPlotSettings::kPixels : GcDbPlotSettings::kMillimeters;
}

// The paper's size and edges written into the settings when a paper is chosen.
void Apply_Media(GcDbPlotSettings* settings, const Device_Info& device, const Media& media) {
  // Size and edges are both converted to millimetres at the device's resolution, so the stored
  // paper and margins agree with each other. The paper units are not touched here; setPlotCfgName
  // sets them itself.
  double w = 0, l = 0;
  Media_Size_Mm(device, media, w, l);
  settings->Set_Device(device.name, media.name);
  settings->Set_Paper(w, l);
  const double dpi = device.Dpi();
  settings->Set_Margins(media.To_Mm(media.left_edge, dpi), media.To_Mm(media.down_edge, dpi),
                        media.To_Mm(media.right_edge, dpi), media.To_Mm(media.up_edge, dpi));
}

}  // namespace

// The configuration's own resolution comes first, then the driver's default, then 300. Zero or
// less counts as not given, so the result is above zero whatever the files hold.
double Device_Info::Dpi() const {
  if (configuration.dpi > 0) return configuration.dpi;
  const Driver_Entry* driver = configuration.Driver();
  return driver && driver->default_dpi > 0 ? driver->default_dpi : 300;
}

std::wstring Windows_Printer_Folder() { return L"C:\\windows\\printers"; }

const std::vector<std::wstring>& Plotter_Folders() {
  // Each folder function needs its own kept setting: Folder_List does not compare the value's
  // name, so a shared one would hand back another function's folders.
  static Kept_Setting kept;
  return Folder_List(L"PrinterConfigDir", L"\\Plotters", kept);
}
const std::vector<std::wstring>& Paper_Folders() {
  static Kept_Setting kept;
  return Folder_List(L"PrinterDescDir", L"\\Plotters\\PMP Files", kept);
}
const std::vector<std::wstring>& Style_Folders() {
  static Kept_Setting kept;
  return Folder_List(L"PrinterStyleSheetDir", L"\\Plotters\\Plot Styles", kept);
}

void Media_Size_Mm(const Device_Info& device, const Media& media, double& width, double& length) {
  width = media.Width_Mm(device.Dpi());
  length = media.Length_Mm(device.Dpi());
}

namespace {

// Declared ahead for Device_Of. The wanted name is already in lower case and without ".pc3"; the
// name as asked is still needed to tell whether it carried that extension, and for the message.
std::shared_ptr<const Device_Info> Look_Up_Device(const std::wstring& name, const std::wstring& wanted,
                                                  std::wstring* why);

// A device found in a command is taken as found for the rest of that command until the stand-in changes a file
// or the folders are set elsewhere: the plug-in asks for the device once for every paper name of every sheet,
// and checking its folders and files each time cost more than the sheet's drawing. Files changed by another
// program are seen at the next command, as a host sees them at its next list refresh.
struct Found_In_Command {
  std::uint64_t command = 0, changes = 0;
  // Copies, not references, because Folder_List overwrites its lists in place and a reference
  // would always compare equal to itself.
  std::vector<std::wstring> plotter_folders, paper_folders;
  std::shared_ptr<const Device_Info> device;
};

}  // namespace

// Null means no such device. An empty name, or one that is only ".pc3", also gives null but leaves
// the reason unwritten.
std::shared_ptr<const Device_Info> Device_Of(const std::wstring& name, std::wstring* why) {
  if (name == kNoDevice) {
    // Built once and shared by every caller; it has papers of its own but no file behind it, so it
    // skips the folder search and the kept results.
    static const auto none = [] {
      auto info = std::make_shared<Device_Info>();
      info->name = kNoDevice;
      info->papers.media = No_Device_Papers();
      return info;
    }();
    return none;
  }
  const auto wanted = [&] { return win::To_Lower(Without_Pc3(name)); };
  // With no command running there is nothing to end a kept answer's life, so each call looks the
  // device up anew.
  if (!gcad_host::Command_Active()) {
    const std::wstring lower = wanted();
    return lower.empty() ? nullptr : Look_Up_Device(name, lower, why);
  }
  // Only names that found a device are kept, so a kept one is looked up before its name is folded.
  static std::map<std::wstring, Found_In_Command> found;
  // Both counts are taken before the lookup, so a file written while it runs makes the new entry
  // out of date at once. The key is the name exactly as spelled: "A.pc3" and "a.pc3" get separate
  // entries.
  const std::uint64_t command = gcad_host::Outer_Command_Serial(), changes = win::Change_Count();
  const auto it = found.find(name);
  if (it != found.end() && it->second.command == command && it->second.changes == changes &&
      it->second.plotter_folders == Plotter_Folders() && it->second.paper_folders == Paper_Folders())
    return it->second.device;
  const std::wstring lower = wanted();
  if (lower.empty()) return nullptr;
  Found_In_Command now{command, changes, Plotter_Folders(), Paper_Folders(), nullptr};
  now.device = Look_Up_Device(name, lower, why);
  // A failure is not kept, and an older answer under this name is dropped, so the next call
  // searches again and can report why.
  if (!now.device) {
    if (it != found.end()) found.erase(it);
    return nullptr;
  }
  // Emptied as a whole at 64 names, which bounds the map without tracking use. Devices still held
  // by callers live on through their shared pointers.
  if (found.size() >= 64) found.clear();
  return found.insert_or_assign(name, std::move(now)).first->second.device;
}

namespace {

std::shared_ptr<const Device_Info> Look_Up_Device(const std::wstring& name, const std::wstring& wanted,
                                                  std::wstring* why) {
  const win::Stamp_Scope one_look;
  // A Windows printer answers to its own name; a name with ".pc3" is the host's configuration alone.
  const bool pc3_named = win::To_Lower(name).ends_with(L".pc3");
  const auto printers = Kept_Listing({Windows_Printer_Folder()}, {L".pc3"}, 4);
  const auto files = Kept_Listing(Plotter_Folders(), {L".pc3"}, 0);
  // These are pointers into the two listings, so printers and files must stay alive until the loop
  // ends. Printers go in first: if both places have an "X.pc3", the name "X" gives the printer and
  // "X.pc3" the plotter configuration.
  std::vector<std::pair<const Listed_File*, bool>> candidates;
  if (!pc3_named)
    for (const Listed_File& file : *printers) candidates.emplace_back(&file, true);
  for (const Listed_File& file : *files) candidates.emplace_back(&file, false);
  for (const auto& [file, windows_printer] : candidates) {
    // The file's name is stripped and lowered just as Device_Of did with the wanted one, so case
    // and extension do not matter here.
    if (win::To_Lower(Without_Pc3(file->name)) != wanted) continue;
    const std::string& linux_path = file->linux_path;
    Status s;
    const auto configuration = Kept_Pc3(linux_path, s);
    // The first file that matches decides. If it cannot be read the search ends with its message,
    // and a file of the same name in a later folder is not tried.
    if (!configuration) {
      if (why) *why = s.message();
      return nullptr;
    }
    std::shared_ptr<const Paper_Description> papers;
    const std::string paper = Paper_File_Of(*configuration);
    if (!paper.empty()) {
      papers = Kept_Pmp(paper, s);
      // A description that was found but cannot be read fails the whole device, unlike one that
      // was not found at all.
      if (!papers) {
        if (why) *why = s.message();
        return nullptr;
      }
    }
    // The device is made again only when one of its files was read again.
    struct Made {
      std::shared_ptr<const Plotter_Configuration> configuration;
      std::shared_ptr<const Paper_Description> papers;
      std::shared_ptr<const Device_Info> device;
    };
    static std::map<std::pair<std::wstring, std::string>, Made> made;
    // A Windows printer is known without the extension, as plotDeviceList shows it; a plotter
    // configuration keeps it.
    const std::wstring device_name = windows_printer ? Without_Pc3(file->name) : file->name;
    Made& m = made[{device_name, linux_path}];
    // Compares pointers, not contents. The entry holds the old objects itself, so a newly read one
    // cannot turn up at the same address and pass for unchanged. A fresh entry has a null device
    // and is always built.
    if (!m.device || m.configuration != configuration || m.papers != papers) {
      // A new object is made instead of changing the old one, which callers and Device_Of's map
      // may still be holding.
      auto info = std::make_shared<Device_Info>();
      info->name = device_name;
      info->linux_path = linux_path;
      info->configuration = *configuration;
      if (papers) info->papers = *papers;
      m = {configuration, papers, std::move(info)};
    }
    return m.device;
  }
  // With no match at all the reason is just the name asked for, not a message.
  if (why) *why = name;
  return nullptr;
}

}  // namespace

// Copies the whole device, papers included, where Device_Of shares it. On failure the output is
// reset to defaults, so nothing of an earlier device stays in it.
bool Find_Device(const std::wstring& name, Device_Info& out, std::wstring* why) {
  const auto device = Device_Of(name, why);
  out = device ? *device : Device_Info();
  return device != nullptr;
}

// The name must carry its extension, as none is added here. The first style folder holding the
// file wins; empty means not found.
std::string Find_Style_Table(const std::wstring& name) {
  if (name.empty()) return "";
  for (const auto& folder : Style_Folders())
    if (std::string found = Existing_File(folder + L"\\" + name); !found.empty()) return found;
  return "";
}

bool Plot_Flag_On(const GcDbPlotSettings* settings, Plot_Flag flag) { return (settings->Flags() & flag) != 0; }
// Changes the given flag's bits and keeps the rest: flags 6 with flag 2 switched off become 4.
void Set_Plot_Flag(GcDbPlotSettings* settings, Plot_Flag flag, bool on) {
  settings->Set_Flags(on ? (settings->Flags() | flag) : (settings->Flags() & ~static_cast<int>(flag)));
}

}  // namespace gcad_plot

using namespace gcad_plot;

// One validator serves the whole process and is owned here; callers must not delete it.
GcDbPlotSettingsValidator* gcdbPlotSettingsValidator() {
  static GcDbPlotSettingsValidator validator;
  return &validator;
}

Gcad::ErrorStatus GcDbPlotSettingsValidator::plotDeviceList(std::vector<std::wstring>& list) {
  list.clear();
  for (const Listed_File& f : *Kept_Listing(Plotter_Folders(), {L".pc3"}, 0)) {
    // The same file name in several folders is listed once, with the spelling met first.
    // Look_Up_Device also takes the first match, so the name shown is the one that would be used.
    const bool seen =
        std::any_of(list.begin(), list.end(), [&](const std::wstring& n) { return win::Equal_No_Case(n, f.name); });
    if (!seen) list.push_back(f.name);
  }
  Sort_No_Case(list);
  std::vector<std::wstring> printers;
  for (const Listed_File& f : *Kept_Listing({Windows_Printer_Folder()}, {L".pc3"}, 4))
    printers.push_back(Without_Pc3(f.name));
  Sort_No_Case(printers);
  // The "no device" entry goes in after sorting so that it stays on top. Printers "b" and "A" with
  // a file "C.pc3" give: no device, "A", "b", "C.pc3".
  printers.insert(printers.begin(), kNoDevice);
  list.insert(list.begin(), printers.begin(), printers.end());
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbPlotSettingsValidator::canonicalMediaNameList(GcDbPlotSettings* settings,
                                                                    std::vector<std::wstring>& list) {
  list.clear();
  if (settings == nullptr) return Gcad::eInvalidInput;
  const GCHAR* device = nullptr;
  (void)settings->getPlotCfgName(device);
  const auto device_info = Device_Of(device ? device : L"", nullptr);
  // An unknown device is no error here: the caller gets an empty list, whereas getLocaleMediaName
  // reports eDeviceNotFound.
  if (!device_info) return Gcad::eOk;
  const Device_Info& info = *device_info;
  for (const Media& m : info.papers.media) list.push_back(m.name);
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbPlotSettingsValidator::getLocaleMediaName(GcDbPlotSettings* settings, const GCHAR* canonical,
                                                                std::wstring& locale) {
  locale.clear();
  if (settings == nullptr || canonical == nullptr) return Gcad::eInvalidInput;
  const GCHAR* device = nullptr;
  (void)settings->getPlotCfgName(device);
  const auto device_info = Device_Of(device ? device : L"", nullptr);
  if (!device_info) return Gcad::eDeviceNotFound;
  const Device_Info& info = *device_info;
  // Points into the shared device, which device_info keeps alive until the name is copied out.
  const Media* m = info.papers.Find(canonical);
  if (m == nullptr) return Gcad::eMediaNotFound;
  locale = m->locale_name;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbPlotSettingsValidator::plotStyleSheetList(std::vector<std::wstring>& list) {
  list.clear();
  for (const Listed_File& f : *Kept_Listing(Style_Folders(), {L".ctb", L".stb"}, 3)) {
    // A table present in several folders is listed once; Find_Style_Table takes the first folder
    // holding it.
    const bool seen =
        std::any_of(list.begin(), list.end(), [&](const std::wstring& n) { return win::Equal_No_Case(n, f.name); });
    if (!seen) list.push_back(f.name);
  }
  Sort_No_Case(list);
  return Gcad::eOk;
}

// The kept lists are checked against their folders and files at every use (and dropped on the stand-in's own
// writes), so a device file written since the last look is found without a refresh.
void GcDbPlotSettingsValidator::refreshLists(GcDbPlotSettings*) {}

Gcad::ErrorStatus GcDbPlotSettingsValidator::setPlotCfgName(GcDbPlotSettings* settings, const GCHAR* device,
                                                            const GCHAR* media) {
  if (settings == nullptr || device == nullptr) return Gcad::eInvalidInput;
  const auto device_info = Device_Of(device ? device : L"", nullptr);
  if (!device_info) return Gcad::eDeviceNotFound;
  const Device_Info& info = *device_info;
  // A device without papers accepts only a call that names none, and the settings then get an
  // empty paper name and a size of zero.
  if (info.papers.media.empty()) {
    if (media != nullptr && *media != 0) return Gcad::eMediaNotFound;
    settings->Set_Device(info.name, L"");
    settings->Set_Paper(0, 0);
    return Gcad::eOk;
  }
  const Media* chosen = nullptr;
  if (media != nullptr && *media != 0) {
    chosen = info.papers.Find(media);
    if (chosen == nullptr) return Gcad::eMediaNotFound;
  } else {
    // With no paper asked for, the current one is kept if the new device has it too; otherwise the
    // device's first paper is taken. The list is not empty at this point, so front() is valid.
    const GCHAR* current = nullptr;
    (void)settings->getCanonicalMediaName(current);
    chosen = info.papers.Find(current ? current : L"");
    if (chosen == nullptr) chosen = &info.papers.media.front();
  }
  Apply_Media(settings, info, *chosen);
  // The units follow the device's driver and replace any that setPlotPaperUnits stored before, so
  // a caller wanting others must set them after the device.
  settings->Set_Units(Units_Of(info));
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbPlotSettingsValidator::setCanonicalMediaName(GcDbPlotSettings* settings, const GCHAR* media) {
  if (settings == nullptr || media == nullptr) return Gcad::eInvalidInput;
  const GCHAR* device = nullptr;
  (void)settings->getPlotCfgName(device);
  const auto device_info = Device_Of(device ? device : L"", nullptr);
  if (!device_info) return Gcad::eDeviceNotFound;
  const Device_Info& info = *device_info;
  // The paper must belong to the device already in the settings, so the device has to be set
  // first. The paper units stay as they are.
  const Media* m = info.papers.Find(media);
  if (m == nullptr) return Gcad::eMediaNotFound;
  Apply_Media(settings, info, *m);
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbPlotSettingsValidator::setCurrentStyleSheet(GcDbPlotSettings* settings, const GCHAR* name) {
  if (settings == nullptr) return Gcad::eInvalidInput;
  // A null or empty name takes the style sheet away and needs no file; any other must be found in
  // the style folders.
  const std::wstring table = name ? name : L"";
  if (!table.empty() && Find_Style_Table(table).empty()) return Gcad::eStyleNotFound;
  settings->Set_Style_Sheet(table);
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbPlotSettingsValidator::setPlotWindowArea(GcDbPlotSettings* settings, double xmin, double ymin,
                                                               double xmax, double ymax) {
  if (settings == nullptr) return Gcad::eInvalidInput;
  // A value differs from itself only when it is NaN, which the min and max below could not order.
  if (!(xmin == xmin && ymin == ymin && xmax == xmax && ymax == ymax)) return Gcad::eInvalidWindowArea;
  // Any two opposite corners will do: (10, 5) and (2, 8) are stored as (2, 5) and (10, 8).
  settings->Set_Window(GcGePoint2d(std::min(xmin, xmax), std::min(ymin, ymax)),
                       GcGePoint2d(std::max(xmin, xmax), std::max(ymin, ymax)));
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbPlotSettingsValidator::setPlotType(GcDbPlotSettings* settings, GcDbPlotSettings::PlotType type) {
  // The range test relies on kDisplay being the first and kLayout the last plot type in the enum.
  if (settings == nullptr || type < GcDbPlotSettings::kDisplay || type > GcDbPlotSettings::kLayout)
    return Gcad::eInvalidInput;
  settings->Set_Plot_Type(type);
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbPlotSettingsValidator::setUseStandardScale(GcDbPlotSettings* settings, bool use) {
  if (settings == nullptr) return Gcad::eInvalidInput;
  // Only the flag changes; the standard scale type and the custom ratio stay stored, so switching
  // back and forth loses neither.
  Set_Plot_Flag(settings, kUseStandardScale, use);
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbPlotSettingsValidator::setStdScaleType(GcDbPlotSettings* settings,
                                                             GcDbPlotSettings::StdScaleType type) {
  if (settings == nullptr) return Gcad::eInvalidInput;
  // Stores the type without switching standard scaling on; that takes setUseStandardScale.
  settings->Set_Std_Scale_Type(type);
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbPlotSettingsValidator::setCustomPrintScale(GcDbPlotSettings* settings, double numerator,
                                                                 double denominator) {
  // Written as "not above zero" so that NaN is refused along with zero and negative values.
  if (settings == nullptr || !(numerator > 0) || !(denominator > 0)) return Gcad::eInvalidInput;
  settings->Set_Scale(numerator, denominator);
  // Without this the settings would still be marked as using the standard scale after a custom
  // ratio was set.
  Set_Plot_Flag(settings, kUseStandardScale, false);
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbPlotSettingsValidator::setPlotCentered(GcDbPlotSettings* settings, bool centred) {
  if (settings == nullptr) return Gcad::eInvalidInput;
  // The stored origin is left alone, so it is still there when centring is switched off.
  Set_Plot_Flag(settings, kPlotCentred, centred);
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbPlotSettingsValidator::setPlotOrigin(GcDbPlotSettings* settings, double x, double y) {
  // Only NaN is refused; a negative origin is accepted.
  if (settings == nullptr || !(x == x) || !(y == y)) return Gcad::eInvalidInput;
  settings->Set_Origin(x, y);
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbPlotSettingsValidator::setPlotRotation(GcDbPlotSettings* settings,
                                                             GcDbPlotSettings::PlotRotation rotation) {
  if (settings == nullptr || rotation < GcDbPlotSettings::k0degrees || rotation > GcDbPlotSettings::k270degrees)
    return Gcad::eInvalidInput;
  settings->Set_Rotation(rotation);
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbPlotSettingsValidator::setPlotPaperUnits(GcDbPlotSettings* settings,
                                                               GcDbPlotSettings::PlotPaperUnits units) {
  if (settings == nullptr || units < GcDbPlotSettings::kInches || units > GcDbPlotSettings::kPixels)
    return Gcad::eInvalidInput;
  settings->Set_Units(units);
  return Gcad::eOk;
}
