/*
 * Fills an installation with the plotting files it lacks: a paper description and a configuration
 * for each device, then the plot-style tables. Install_Host_Plot_Files builds the device lists
 * from the paper helpers and passes each entry to Install_Device, which writes the sections made
 * by Host_Pc3_Sections. The first failed write ends the run and its Windows path goes back in
 * failed_file; files written before it stay, and a later run skips them and goes on.
 * Install_Style_Tool works apart from this and keeps one symbolic link on the host's file system.
 */
#include "gcad/plot/host/host_plot_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "gcad/plot/host/plot_settings_validator.h"
#include "gcad/plot/pc3_file.h"
#include "gcad/plot/shipped_style_tables.h"
#include "gcad/plot/style_table_file.h"
#include "win/unicode.h"
#include "win/vfs.h"
#include "win/win_files.h"

namespace gcad_plot {
namespace {

// Any readable attributes count, so a folder of that name also passes as present.
bool Exists(const std::wstring& windows_path) {
  return GetFileAttributesW(windows_path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Sizes and edges are both in `units`. In tenths of a millimetre A4 is 2100 by 2970, and an edge
// of 50 leaves 5 mm free on each of the four sides.
Media Paper(int index, const wchar_t* name, const wchar_t* locale, long long w, long long l, long long edge,
            Paper_Units units = Paper_Units::Tenth_Mm) {
  Media m;
  m.index = index;
  m.name = name;
  m.locale_name = locale;
  m.width = w;
  m.length = l;
  m.up_edge = m.down_edge = m.left_edge = m.right_edge = edge;
  m.units = units;
  return m;
}

// ISO sheets as the host's vector devices list them: portrait as fed, edges of a few millimetres.
std::vector<Media> Iso_Papers(long long edge) {
  // The full-bleed sheet keeps edge 0 whatever the caller passes; the other five take the caller's
  // edge.
  return {
      Paper(1, L"ISO_full_bleed_A4_(210.00_x_297.00_MM)", L"ISO full bleed A4 (210.00 x 297.00 毫米)", 2100, 2970, 0),
      Paper(2, L"ISO_A4_(210.00_x_297.00_MM)", L"ISO A4 (210.00 x 297.00 毫米)", 2100, 2970, edge),
      Paper(3, L"ISO_A3_(297.00_x_420.00_MM)", L"ISO A3 (297.00 x 420.00 毫米)", 2970, 4200, edge),
      Paper(4, L"ISO_A2_(420.00_x_594.00_MM)", L"ISO A2 (420.00 x 594.00 毫米)", 4200, 5940, edge),
      Paper(5, L"ISO_A1_(594.00_x_841.00_MM)", L"ISO A1 (594.00 x 841.00 毫米)", 5940, 8410, edge),
      Paper(6, L"ISO_A0_(841.00_x_1189.00_MM)", L"ISO A0 (841.00 x 1189.00 毫米)", 8410, 11890, edge),
  };
}

}  // namespace

// With edge 0 the first two entries, both A4, differ only in index and names.
std::vector<Media> No_Device_Papers() { return Iso_Papers(0); }

namespace {

// These sizes are whole pixels, stored as they are, so 640 here is not 64 mm.
std::vector<Media> Raster_Papers() {
  return {
      Paper(1, L"VGA_(640.00_x_480.00_Pixels)", L"VGA (640.00 x 480.00 像素)", 640, 480, 0, Paper_Units::Pixels),
      Paper(2, L"XGA_(1024.00_x_768.00_Pixels)", L"XGA (1024.00 x 768.00 像素)", 1024, 768, 0, Paper_Units::Pixels),
      Paper(3, L"Sun_Hi-Res_(1600.00_x_1280.00_Pixels)", L"Sun Hi-Res (1600.00 x 1280.00 像素)", 1600, 1280, 0,
            Paper_Units::Pixels),
  };
}

// Papers as a printer's own driver lists its forms: short canonical names, locale names with the size.
std::vector<Media> Form_Papers(long long edge) {
  // Letter is stored in tenths of a millimetre like the rest: 8.5 x 25.4 = 215.9 mm gives 2159,
  // and 11 x 25.4 = 279.4 mm gives 2794.
  return {
      Paper(1, L"A4", L"A4 (210 x 297 毫米)", 2100, 2970, edge),
      Paper(2, L"A3", L"A3 (297 x 420 毫米)", 2970, 4200, edge),
      Paper(3, L"B4_JIS", L"B4 (JIS) (257 x 364 毫米)", 2570, 3640, edge),
      Paper(4, L"Letter", L"Letter (8.5 x 11 英寸)", 2159, 2794, edge),
      Paper(5, L"A2", L"A2 (420 x 594 毫米)", 4200, 5940, edge),
  };
}

// pmp_name is joined to the paper folder when the file is written, while spec.paper_file is the
// full path the configuration will name. Both must lead to the same file, or the configuration
// points at a description that was not written there.
struct Shipped_Device {
  Host_Device_Spec spec;
  std::wstring pmp_name;
  std::wstring pmp_driver;
  std::vector<Media> papers;
};

// Writes what is missing of one device: its paper description first, then its configuration.
bool Install_Device(const Shipped_Device& d, const std::wstring& config_folder, const std::wstring& paper_folder,
                    std::wstring& failed_file) {
  // Each file is checked by itself, so a deleted description is written again beside a
  // configuration that is kept.
  const std::wstring pmp = paper_folder + L"\\" + d.pmp_name;
  if (!Exists(pmp)) {
    Paper_Description description;
    description.driver = d.pmp_driver;
    description.media = d.papers;
    if (!Write_Pmp_File(win::To_Host_Path(pmp), description).ok()) {
      failed_file = pmp;
      return false;
    }
  }
  const std::wstring pc3 = config_folder + L"\\" + d.spec.file_name;
  // An existing configuration is not compared with the spec: a changed dpi or port in the lists
  // below reaches only installations where the file is missing.
  if (!Exists(pc3) && !Write_Pc3_File(win::To_Host_Path(pc3), Host_Pc3_Sections(d.spec)).ok()) {
    failed_file = pc3;
    return false;
  }
  return true;
}

}  // namespace

// Each section is filled before the next one is added, so no section reference is used after a
// later Add on the text.
Ini_Text Host_Pc3_Sections(const Host_Device_Spec& spec) {
  Ini_Text ini;
  Ini_Section& version = ini.Add(L"PC3Version");
  version.Add(L"version", L"PC3Version 1.1");
  version.Add(L"isNonBinary", L"1");
  Ini_Section& base = ini.Add(L"baseDevmode");
  base.Add(L"dmDeviceName", spec.file_name);
  base.Add(L"dmCopies", std::to_wstring(spec.copies));
  base.Add(L"dmPrintQuality", std::to_wstring(spec.dpi));
  base.Add(L"dmYResolution", std::to_wstring(spec.dpi));
  Ini_Section& driver = ini.Add(L"HostDevmode");
  driver.Add(L"dev_backcolor", L"16777215");
  Ini_Section& detail = ini.Add(L"printerDetailData");
  detail.Add(L"printer_pmpfile", spec.paper_file);
  detail.Add(L"printer_gditextout", L"1");
  // Drops the last four characters, so file_name must end in ".pc3": "DWG To PDF.pc3" has 14
  // characters and the first 10 give "DWG To PDF".
  detail.Add(L"printer_plot_name", spec.file_name.substr(0, spec.file_name.size() - 4));
  detail.Add(L"printer_port", spec.port);
  detail.Add(L"printer_driverinner", spec.inner_driver);
  detail.Add(L"printer_DefaultExtName", spec.extension);
  // Only the exact port text "FILE:" marks output to a file; "USB001" gives "0".
  detail.Add(L"bPrinter2File", spec.port == L"FILE:" ? L"1" : L"0");
  return ini;
}

bool Install_Host_Plot_Files(const std::wstring& install, std::wstring& failed_file) {
  const std::wstring plotters = install + L"\\Plotters";
  const std::wstring papers = plotters + L"\\PMP Files";
  const std::wstring styles = plotters + L"\\Plot Styles";
  // The numbers that end a spec are dpi and copies; where copies is left out it stays 1. The
  // argument of Iso_Papers is the edge in tenths of a millimetre, so 58 means 5.8 mm.
  const std::vector<Shipped_Device> devices = {
      {{L"DWG To PDF.pc3", L"DWG to PDF 1.0", L"pdf", L"FILE:", papers + L"\\DWG To PDF.pmp", 600},
       L"DWG To PDF.pmp",
       L"DWG to PDF 1.0",
       Iso_Papers(50)},
      {{L"DWF6 ePlot.pc3", L"dwf 6.0", L"dwf", L"FILE:", papers + L"\\DWF6 ePlot.pmp", 400},
       L"DWF6 ePlot.pmp",
       L"dwf 6.0",
       Iso_Papers(58)},
      {{L"PublishToWeb PNG.pc3", L"Icad Raster PNG.1.0", L"png", L"FILE:", papers + L"\\PublishToWeb PNG.pmp", 96},
       L"PublishToWeb PNG.pmp",
       L"Icad Raster PNG.1.0",
       Raster_Papers()},
      {{L"PublishToWeb JPG.pc3", L"Icad Raster JEPG.1.0", L"jpg", L"FILE:", papers + L"\\PublishToWeb JPG.pmp", 96},
       L"PublishToWeb JPG.pmp",
       L"Icad Raster JEPG.1.0",
       Raster_Papers()},
      // A paper printer: any port other than "FILE:"; the host spools its pages to the print queue.
      {{L"Office Laser 400.pc3", L"", L"", L"USB001", papers + L"\\Office Laser 400.pmp", 600, 1},
       L"Office Laser 400.pmp",
       L"",
       Iso_Papers(42)},
  };
  // The virtual Windows' own printers: a second paper printer, and the fax and document writer that a printer
  // list leaves out.
  const std::wstring windows = Windows_Printer_Folder();
  // Their paper paths start from the printer folder, because that is where the second loop puts
  // both files.
  const std::vector<Shipped_Device> printers = {
      {{L"Plan Printer 600.pc3", L"", L"", L"LPT1:", windows + L"\\Plan Printer 600.pmp", 600, 1},
       L"Plan Printer 600.pmp",
       L"",
       Form_Papers(50)},
      {{L"Fax.pc3", L"", L"", L"SHRFAX:", windows + L"\\Fax.pmp", 200, 1}, L"Fax.pmp", L"", Form_Papers(40)},
      {{L"Microsoft XPS Document Writer.pc3", L"", L"", L"PORTPROMPT:",
        windows + L"\\Microsoft XPS Document Writer.pmp", 600, 1},
       L"Microsoft XPS Document Writer.pmp",
       L"",
       Form_Papers(0)},
  };
  for (const Shipped_Device& d : devices)
    if (!Install_Device(d, plotters, papers, failed_file)) return false;
  (void)CreateDirectoryW(L"C:\\windows", nullptr);
  (void)CreateDirectoryW(windows.c_str(), nullptr);
  // Configuration and description share the one folder here. CreateDirectoryW also fails for a
  // folder that already exists, so the results of the two calls above decide nothing.
  for (const Shipped_Device& d : printers)
    if (!Install_Device(d, windows, windows, failed_file)) return false;
  for (const Named_Style_Table& t : Host_Style_Tables()) {
    const std::wstring path = styles + L"\\" + t.file_name;
    if (!Exists(path) && !Write_Style_Table_File(win::To_Host_Path(path), t.table).ok()) {
      failed_file = path;
      return false;
    }
  }
  return true;
}

bool Install_Style_Tool(const std::wstring& install_folder, const std::string& program, std::wstring& failed_file) {
  struct stat st {};
  // stat follows links, so a link whose target is gone counts as no program. That is not a
  // failure, and whatever stands at the tool's place is left as it is.
  if (::stat(program.c_str(), &st) != 0) return true;
  const std::wstring windows = install_folder + L"\\Stlx.exe";
  const std::string target = win::To_Host_Path(windows);
  char linked[4096];
  // readlink writes no terminating zero, so the text is cut to the returned length. The comparison
  // is by text: a link that reaches the same program by another path is replaced.
  const ssize_t n = ::readlink(target.c_str(), linked, sizeof linked - 1);
  if (n >= 0 && std::string(linked, static_cast<std::size_t>(n)) == program) return true;
  // readlink fails both for something that is not a link and for nothing at all. lstat tells them
  // apart: if it succeeds the entry is kept, and if it fails the place is free and the link is
  // made.
  if (n < 0 && ::lstat(target.c_str(), &st) == 0) return true;  // the user's own file
  // Made under a temporary name and renamed, so the link is there whole or not at all.
  const std::string temporary = target + ".new";
  ::unlink(temporary.c_str());
  // The temporary name is in the same folder, so the rename stays within one directory and
  // replaces an old link in a single step. If symlink fails, rename is not tried.
  if (::symlink(program.c_str(), temporary.c_str()) != 0 || ::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    // The caller gets the Windows path of the tool, not the temporary host path that may have
    // failed.
    failed_file = windows;
    return false;
  }
  return true;
}

}  // namespace gcad_plot
