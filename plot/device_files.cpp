/*
 * Writes the pair of text files that describe a virtual plot device: a pc3 file with driver
 * settings and a pmp file with the papers. Write_Device_Files leads: it picks the folders, builds
 * the names, records the paths in G_Device_Files and then writes both files. The pc3 text is made
 * of sections in a fixed order, with values taken from the output type, the plot settings and the
 * configuration. Output types without a plot device get empty names and no files, and the helpers
 * below rely on that check having been made first.
 */
#include "plot/device_files.h"

#include <string>
#include <vector>

#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "core/folders.h"
#include "core/plot_setting.h"
#include "plot/device_sessions.h"
#include "plot/output_types.h"
#include "plot/paper_files.h"
#include "plot/time_tag.h"

// The paths of the device files written last; Write_Device_Files replaces the whole record at
// once, so folders and paths stay in step.
Device_Files G_Device_Files;

using gcad_plot::Output_Type;

namespace {

void Line(Text_Writer& out, const CString& text) {
  Write_Ansi_String(out.Stream(), text);
  out.Stream().Put_Bytes("\n");
}

void Lines(Text_Writer& out, std::initializer_list<const wchar_t*> texts) {
  for (const wchar_t* text : texts) Line(out, text);
}

void Key(Text_Writer& out, const wchar_t* key, const CString& value) { Line(out, CString(key) + L"=" + value); }

// The value is narrowed to int to match %d, so callers must stay within its range; the largest
// colour made of byte channels, 16777215, fits.
CString Number(long long value) {
  CString text;
  text.Format(L"%d", static_cast<int>(value));
  return text;
}

// The driver's private data is opaque to the plug-in; one fixed value per driver family.
CString Driver_Data(Output_Type type) {
  // The length counts characters and each unit has four, so PLT gets 884 units and the other types
  // 622. A unit of another length would change the total.
  const int digits = type == Output_Type::Plt ? 3536 : 2488;
  const wchar_t* const unit = type == Output_Type::Plt ? L"0000" : type == Output_Type::Eps ? L"0100" : L"0001";
  CString data;
  for (int i = 0; i < digits / 4; ++i) data += unit;
  return data;
}

// Find_Output_Type is dereferenced unchecked, so the type must have a table entry; Write_Pc3_File
// returns early for types without a device. The section header has to be written before this call.
void Write_Base_Devmode(Text_Writer& out, Output_Type type) {
  const int vector = Slider_To_Dpi(G_BPlot_Cfg.Vector_Dpi_Slider);
  const int raster = G_BPlot_Cfg.Raster_Dpi;
  const int column = Find_Output_Type(type)->Devmode_Column;
  // Columns 0 and 1 take the resolution from the vector slider, column 2 takes the raster setting,
  // and the remaining columns a fixed 300.
  const CString dpi = Number(column <= 1 ? vector : column == 2 ? raster : 300);
  struct Row {
    const wchar_t* key;
    // One value per device column, so a type's Devmode_Column must lie between 0 and 4. A null
    // first entry marks a row whose value is the computed resolution for every column.
    const wchar_t* values[5];
  };
  const Row rows[] = {
      {L"dmDeviceName", {L"PDF", L"DWF", L"", L"", L"EPS"}},
      {L"dmSpecVersion", {L"1", L"1", L"1", L"1", L"1"}},
      {L"dmDriverVersion", {L"1", L"1", L"1", L"2", L""}},
      {L"dmSize", {L"220", L"220", L"220", L"220", L"220"}},
      {L"dmDriverExtra", {L"1024", L"1024", L"1024", L"1548", L"1024"}},
      {L"dmFields", {L"291", L"291", L"259", L"291", L"291"}},
      {L"dmOrientation", {L"1", L"1", L"1", L"1", L"1"}},
      {L"dmPaperSize", {L"200", L"9", L"300", L"9", L"9"}},
      {L"dmPaperLength", {L"11890", L"2970", L"1280", L"2970", L"2970"}},
      {L"dmPanningWidth", {L"0", L"0", L"0", L"0", L"0"}},
      {L"dmScale", {L"100", L"100", L"100", L"100", L"100"}},
      {L"dmCopies", {L"0", L"0", L"0", L"0", L"0"}},
      {L"dmDefaultSource", {L"0", L"0", L"0", L"0", L"0"}},
      {L"dmPosition",
       {L"13107201,551169650", L"589825,137628570", L"19660801,104858880", L"589825,137628570", L"589825,137628570"}},
      {L"dmDisplayOrientation", {L"100", L"100", L"100", L"100", L"100"}},
      {L"dmDisplayFixedOutput", {L"39321600", L"19660800", L"6291456", L"19660800", L"19660800"}},
      {L"dmPrintQuality", {nullptr}},
      {L"dmColor", {L"2", L"2", L"2", L"2", L"2"}},
      {L"dmDuplex", {L"1", L"1", L"1", L"1", L"1"}},
      {L"dmYResolution", {nullptr}},
  };
  // Only the first entry is tested for null: dmPrintQuality and dmYResolution get the resolution,
  // while the other rows need a string in each column.
  for (const Row& row : rows) Key(out, row.key, row.values[0] == nullptr ? dpi : CString(row.values[column]));
  Lines(out, {L"dmTTOption=1", L"dmCollate=0", L"dmFormName=", L"dmLogPixels=0", L"dmBitsPerPel=0", L"dmPelsWidth=0",
              L"dmPelsHeight=0", L"dmDisplayFlags=0", L"dmNup=0", L"dmDisplayFrequency=0", L"dmICMMethod=0",
              L"dmICMIntent=0", L"dmMediaType=0", L"dmDitherType=0", L"dmReserved1=0", L"dmReserved2=0",
              L"dmPanningHeight=0"});
}

void Write_Vector_Caps(Text_Writer& out) {
  Lines(out, {L"dev_rasterdpi=0", L"dev_rotateangle=0", L"dev_colorbit=32", L"dev_rastercaps=0", L"dev_curvecaps=0",
              L"dev_linecaps=0", L"dev_polygonalcaps=0", L"dev_textcaps=0", L"dev_emfspooling=0",
              L"dev_gcadadvanceoption=0", L"dev_rasterjudge=", L"dev_polygonclip=", L"dev_memorysize=0"});
}

void Write_Printer_Detail(Text_Writer& out, Output_Type type, const CString& desc_path) {
  // The same precondition as for the base section: the type must be in the output type table,
  // since the result is used without a null test.
  const Output_Type_Names& names = *Find_Output_Type(type);
  Line(out, L"[printerDetailData]");
  Key(out, L"printer_description", names.Printer_Description);
  Key(out, L"printer_driverstring", names.Driver_String);
  Key(out, L"printer_driverdata", Driver_Data(type));
  Key(out, L"printer_stylefile", L"");
  // This path ties the two files together: the pc3 names the pmp that holds its papers, so both
  // must be built from the same Desc_Path.
  Key(out, L"printer_pmpfile", desc_path);
  Lines(out, {L"printer_rasterandrenderdpi=5", L"printer_oledpi=6", L"printer_globaldpi=50"});
  // The setting is inverted here: turning text into geometry switches text output off, so a
  // nonzero setting writes 0.
  Key(out, L"printer_gditextout", G_BPlot_Cfg.Text_To_Geometry != 0 ? L"0" : L"1");
  Lines(out, {L"printer_ttoption=-1", L"printer_ttftextfill=1", L"printer_overwrite=0", L"printer_paper_size=200",
              L"printer_paper_length=-1", L"printer_paper_width=-1", L"printer_colormode=-1", L"printer_color=-1",
              L"printer_yresolution=-1", L"printer_dithertype=-1", L"printer_specversion=-1"});
  Key(out, L"printer_driverversion", names.Driver_Version);
  Key(out, L"printer_plot_name", names.Driver_String);
  Key(out, L"printer_port", names.Port);
  Lines(out, {L"server_name=", L"printerType=1"});
  Key(out, L"printer_driverinner", names.Pmp_Driver);
  Key(out, L"printer_DefaultExtName", names.Extension);
  Lines(out, {L"bPrinter2File=1", L"printer_defaultsource=-1", L"printer_defaultWidth=-1", L"printer_mediatype=-1",
              L"printer_paper_orientation=-1", L"printer_quality=-1", L"printer_printorder=-1", L"printer_scale=-1",
              L"printer_logpixels=-1", L"rate=0", L"protocol=", L"flowControl=", L"inputTime=0", L"outputTime=0"});
}

// The first folder of the list that exists after an attempt to make it.
CString First_Folder(const CString& list) {
  const std::wstring text = list.Str();
  std::size_t start = 0;
  // The bound includes the text's end, so an empty list still makes one pass, with an empty folder
  // that is skipped. For "a;b" the parts start at 0 and 2, and the next start, 4, ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find(L';', start);
    if (end == std::wstring::npos) end = text.size();
    CString folder = text.substr(start, end - start).c_str();
    Normalise_Path(folder);
    // Empty parts, as between two semicolons, are skipped. Making the folder is not enough by
    // itself: the path must then also be reported as kind 2 before it is accepted.
    if (!folder.IsEmpty() && Make_Folder_Path(folder) && Get_Path_Kind(folder) == 2) return folder;
    start = end + 1;
  }
  // When no part can be used the list comes back as it was given, semicolons included.
  return list;
}

}  // namespace

CString Make_Pc3_Name(Output_Type output_type) {
  if (!Has_Plot_Device(output_type)) return L"";
  CString name;
  // The time tag and the session mark both go into the name, so a new tag gives a new device name.
  // With folder name PDF, tag 12 and mark a, the result would be Kx_PDF12a.pc3.
  name.Format(L"Kx_%s%s%s.pc3", Find_Output_Type(output_type)->Folder, G_Time_Tag.GetString(),
              Session_Mark().GetString());
  return name;
}

CString Make_Pmp_Name(Output_Type output_type) {
  if (!Has_Plot_Device(output_type)) return L"";
  CString name;
  // The time tag is left out here, unlike in the pc3 name, so under one session mark all devices
  // of one output type share a single pmp file, which each write replaces.
  name.Format(L"Kx_%s%s.pmp", Find_Output_Type(output_type)->Folder, Session_Mark().GetString());
  return name;
}

// Maps the slider to a resolution in steps that widen from 10 to 20, 50 and 100. The pieces meet
// without a jump back: 10 gives 200, 11 gives 220, 35 gives 700, 36 gives 750, 71 gives 2500, 72
// gives 2600. Position 94 reaches 4800, which every higher position keeps; zero and below give
// 100.
int Slider_To_Dpi(int position) {
  if (position <= 0) return 100;
  if (position <= 10) return (position + 10) * 10;
  if (position <= 35) return position * 20;
  if (position <= 71) return (position - 21) * 50;
  if (position <= 94) return (position - 46) * 100;
  return 4800;
}

void Choose_Device_Folders(CString& config_folder, CString& desc_folder) {
  config_folder = First_Folder(G_Printer_Config_Folders);
  desc_folder = First_Folder(G_Printer_Desc_Folders);
}

bool Write_Device_Files(const Paper_List& papers) {
  const Output_Type type = G_Dwg_Plot_Setting->Output_Type;
  // A type that needs no device counts as success, and G_Device_Files keeps its earlier content.
  if (!Has_Plot_Device(type)) return true;
  Device_Files files;
  Choose_Device_Folders(files.Config_Folder, files.Desc_Folder);
  const CString pc3_name = Make_Pc3_Name(type);
  files.Config_Path = files.Config_Folder + L"\\" + pc3_name;
  // A file of the same name deeper in the folder would hide the new one from the host's device list.
  Delete_Matching_Files(files.Config_Folder, pc3_name, false);
  files.Desc_Path = files.Desc_Folder + L"\\" + Make_Pmp_Name(type);
  // An existing file marked read-only could not be overwritten, so the mark is cleared on both
  // paths before the writers open them.
  Clear_Read_Only(files.Config_Path);
  Clear_Read_Only(files.Desc_Path);
  // Recorded before anything is written, so the paths are known even when writing the pmp fails
  // and the function returns false.
  G_Device_Files = files;
  Write_Pc3_File(files.Config_Path, files.Desc_Path, type);
  return Write_Pmp_File(papers, files.Desc_Path);
}

void Write_Pc3_File(const CString& config_path, const CString& desc_path, Output_Type output_type) {
  if (!Has_Plot_Device(output_type)) return;
  Text_Writer out;
  out.Open(config_path);
  // The last line opens the base section, and the keys that follow belong to it until the next
  // header. The three calls below therefore have to keep their order.
  Lines(out, {L"[PC3Version]", L"version=PC3Version 1.1", L"isNonBinary=1", L"[baseDevmode]"});
  Write_Base_Devmode(out, output_type);
  Write_Pc3_Devmode(out, output_type);
  Write_Printer_Detail(out, output_type, desc_path);
  (void)out.Close_And_Check(false);
}

void Write_Pc3_Devmode(Text_Writer& out, Output_Type output_type) {
  const DWG_PLOT_SETTING& s = *G_Dwg_Plot_Setting;
  // Red is the lowest byte, as in COLORREF: pure red is 255, and white is 255 + 65280 + 16711680 =
  // 16777215. The long long factors keep the sum from being computed in int.
  const long long colour = s.Background_Red + 256LL * s.Background_Green + 65536LL * s.Background_Blue;
  const CString colour_text = Number(colour);
  // These four lines are the same for every driver and directly follow its dev_drivername line.
  const wchar_t* const page[] = {L"dev_version=256", L"dev_papersizeIndex=9", L"dev_paperwidth=2100",
                                 L"dev_paperlength=2970"};
  switch (output_type) {
    case Output_Type::Pdf:
    case Output_Type::Dwf:
    case Output_Type::Eps: {
      const bool pdf = output_type == Output_Type::Pdf;
      Line(out, pdf ? L"[PDFDevmode]" : output_type == Output_Type::Dwf ? L"[DWFDevmode]" : L"[EPSDevmode]");
      Line(out, pdf                               ? L"dev_drivername=PDF"
                : output_type == Output_Type::Dwf ? L"dev_drivername=DWF"
                                                  : L"dev_drivername=EPS");
      for (const wchar_t* text : page) Line(out, text);
      if (pdf)
        Lines(out, {L"dev_xoffset=50", L"dev_yoffset=170", L"dev_rightedge=50", L"dev_downedge=170"});
      else
        Lines(out, {L"dev_xoffset=58", L"dev_yoffset=178", L"dev_rightedge=58", L"dev_downedge=178"});
      Lines(out, {L"dev_mediumsource=0", L"dev_mediumtype=0", L"dev_processincompute=0"});
      // EPS ignores the chosen background. PDF replaces white, 16777215, with 4294967295 and
      // writes other colours as they are, while DWF writes its number even for white.
      if (output_type == Output_Type::Eps)
        Line(out, L"dev_backcolor=4294967295");
      else if (pdf && colour == 16777215)
        Line(out, L"dev_backcolor=4294967295");
      else
        Key(out, L"dev_backcolor", colour_text);
      Write_Vector_Caps(out);
      // Only PDF follows the layer setting; DWF has layers on at all times, and EPS gets no layer
      // line.
      if (pdf) {
        Key(out, L"dev_includelayer", G_BPlot_Cfg.Pdf_Layers != 0 ? L"1" : L"0");
        Lines(out,
              {L"dev_includehyperlink=1", L"dev_convertexttogeom=0", L"dev_openpdfreader=0", L"dev_highprecision=0"});
      } else if (output_type == Output_Type::Dwf) {
        Line(out, L"dev_includelayer=1");
      }
      return;
    }
    // Both raster types share one section. It lists its capability lines itself, because
    // Write_Vector_Caps would add keys that this section does not have.
    case Output_Type::Jpg:
    case Output_Type::Png:
      Lines(out, {L"[RasterDevmode]", L"dev_drivername=Raster32 1.0"});
      for (const wchar_t* text : page) Line(out, text);
      Lines(out, {L"dev_xoffset=50", L"dev_yoffset=170", L"dev_rightedge=50", L"dev_downedge=170", L"dev_rotateangle=0",
                  L"dev_colorbit=0", L"dev_rastercaps=0", L"dev_curvecaps=0", L"dev_linecaps=0", L"dev_polygonalcaps=0",
                  L"dev_textcaps=0"});
      Key(out, L"dev_backcolor", colour_text);
      return;
    // The plotter section carries no background colour, so the colour computed above goes unused
    // for this type.
    case Output_Type::Plt:
      Lines(out, {L"[HPGL2Devmode]", L"dev_drivername=HPGL2"});
      for (const wchar_t* text : page) Line(out, text);
      Lines(out, {L"dev_papername=",
                  L"dev_xoffset=50",
                  L"dev_yoffset=170",
                  L"dev_rightedge=50",
                  L"dev_downedge=170",
                  L"dev_rotateangle=0",
                  L"dev_colorbit=0",
                  L"dev_rastercaps=0",
                  L"dev_curvecaps=0",
                  L"dev_linecaps=0",
                  L"dev_polygonalcaps=0",
                  L"dev_textcaps=0",
                  L"dev_clipper=7",
                  L"dev_rendermode=",
                  L"dev_ret=",
                  L"dev_headdescriptionmask=0",
                  L"dev_emfspooling=0",
                  L"dev_color=1",
                  L"dev_dispose=0",
                  L"dev_memory=524288",
                  L"dev_rastercompressalgo=3",
                  L"dev_rasterdataformat=3",
                  L"dev_textquality=",
                  L"dev_onlyinkarea=0",
                  L"dev_reverseplot=1",
                  L"dev_usestrhead=0"});
      return;
    // A type without a case adds no driver section, and the text goes on with the printer details.
    default:
      return;
  }
}
