// The global settings record of the plug-in and its settings file BPlot_Cfg_GCAD.cfg.
#pragma once

#include <vector>

#include "core/plot_setting.h"
#include "mfc/cstring.h"

class BPlot_Cfg {
 public:
  // The defaults every drawing without a record of its own starts from.
  DWG_PLOT_SETTING Plot_Setting;
  // User aliases of the numbered commands: entry i of the names belongs to entry i of the numbers.
  std::vector<int> Alias_Numbers;
  std::vector<CString> Alias_Names;
  int Single_Pick_Mode = 0;  // single-sheet plot picks 0 a window, 1 objects
  int Merge_Pdf = 0;
  int Ask_Output_Location = 0;
  int Dwg_As_Block = 1;
  CString Sign_Library_Path;
  CString Stamp_Library_Path;
  int Plot_Lineweights = 1;
  int Plot_Transparency = 0;
  int Stamp_Random_Rotation = 0;
  int Open_Folder_After = 1;
  int Vector_Dpi_Slider = 43;
  int Host_Plot_Stamp = 0;
  int Text_To_Geometry = 0;
  int Pdf_Lines_Overlap = 1;
  int Frames_Loose_Lines = 1;
  int Frames_All_Blocks = 1;
  int Frames_Rect_Blocks = 0;
  int Custom_Paper_Long = 841;
  int Custom_Paper_Short = 594;
  int Open_Merged_Pdf = 1;
  int Plot_Outer_Edge = 0;
  int Reserved_Batch[7] = {0, 0, 0, 0, 0, 594, 0};
  int Exclude_Empty_Rects = 1;
  int Raster_Dpi_Slider = 10;
  int Bw_Table_Edition = 0;
  int Colour_Table_Edition = 0;
  int Stamps_Behind = 0;
  int Blue_Table_Edition = 0;
  int Raster_Dpi = 200;
  int Pdf_Orientation = 0;
  int Pdf_Turn = 0;
  CString Last_Plot_Style;
  int Outer_Frame_Mode = 0;
  double Outer_Frame_Offset = 0.0;
  double Outer_Frame_Percent = 5.0;
  int Insert_Mode = 0;
  CString Template_Folder;
  int Outer_Frame_Normalise = 0;
  // Printer devices and the paper last chosen for each, parallel.
  std::vector<CString> Device_Keys;
  std::vector<CString> Device_Papers;
  int Sign_Fill = 0;
  CString Shx_Font = L"kovrin_en.shx";
  CString Big_Font = L"kovrin_hz.shx";
  int Pdf_Layers = 1;
  int Default_Style_Mode = 0;
  CString Default_Style_Name;
  int Modulus_Choice = 1;
  int Custom_Modulus = 0;
  int Scale_Text_Position = 2;
  // In memory only: switch the host's menu bar on at the next menu build.
  unsigned char Menubar_Pending = 0;

  // Reads the settings file of the data folder, then After_Load; a missing file keeps the values.
  void Load();
  // First-start and new-profile handling through the ini file.
  void After_Load();
  // Writes the settings file whole; false when it was not written, and with report the user is told.
  [[nodiscard]] bool Save(bool report);

  // The settings file's content, for the file and for tests.
  void Read_From(Token_Reader& in);
  void Write_To(Token_Writer& out) const;

  // The paper of the first device equal to key without case, or empty.
  CString Lookup_Pair(const CString& key) const;
  void Set_Pair(const CString& key, const CString& value);

  template <class Fields>
  void Transfer_Options(Fields& fields);
  template <class Fields>
  void Transfer_Late_Options(Fields& fields);
};

extern BPlot_Cfg G_BPlot_Cfg;

// The settings file of the data folder.
CString Settings_File_Path();

// The fields after Merge_Pdf up to the device pairs; each gate is the last version without the field.
template <class Fields>
void BPlot_Cfg::Transfer_Options(Fields& f) {
  f.Int(Ask_Output_Location, After(20210124));
  f.Int(Dwg_As_Block, After(20210124));
  f.String(Sign_Library_Path, kNo_Limit, After(20210212));
  f.String(Stamp_Library_Path, kNo_Limit, After(20210212));
  f.Int(Plot_Lineweights, After(20210400));
  f.Int(Plot_Transparency, After(20210400));
  f.Int(Stamp_Random_Rotation, After(20210414));
  f.Int(Open_Folder_After, After(20211225));
  f.Int(Vector_Dpi_Slider, After(20211225));
  f.Int(Host_Plot_Stamp, After(20220409));
  f.Int(Text_To_Geometry, After(20220409));
  f.Int(Pdf_Lines_Overlap, After(20220409));
  f.Int(Frames_Loose_Lines, After(20220409));
  f.Int(Frames_All_Blocks, After(20220409));
  f.Int(Frames_Rect_Blocks, After(20220409));
  f.Int(Custom_Paper_Long, After(20220606));
  f.Int(Custom_Paper_Short, After(20220606));
  f.Int(Open_Merged_Pdf, After(20220606));
  f.Int(Plot_Outer_Edge, After(20220614));
  for (int& value : Reserved_Batch) f.Int(value, After(20220614));
  f.Int(Exclude_Empty_Rects, After(20220711));
  f.Int(Raster_Dpi_Slider, After(20220806));
  f.Int(Bw_Table_Edition, After(20221003));
  f.Int(Colour_Table_Edition, After(20221003));
  f.Int(Stamps_Behind, After(20221003));
  f.Int(Blue_Table_Edition, After(20221026));
  f.Int(Raster_Dpi, After(20221031));
  f.Int(Pdf_Orientation, After(20221126));
  f.Int(Pdf_Turn, After(20221126));
  f.String(Last_Plot_Style, kNo_Limit, After(20230509));
  f.Int(Outer_Frame_Mode, After(20230526));
  f.Real(Outer_Frame_Offset, After(20230526));
  f.Real(Outer_Frame_Percent, After(20230526));
  f.Int(Insert_Mode, After(20230526));
  f.String(Template_Folder, kNo_Limit, After(20230612));
  f.Int(Outer_Frame_Normalise, After(20230612));
}

// The fields after the device pairs.
template <class Fields>
void BPlot_Cfg::Transfer_Late_Options(Fields& f) {
  f.Int(Sign_Fill, After(20250225));
  f.String(Shx_Font, kNo_Limit, After(20250516));
  f.String(Big_Font, kNo_Limit, After(20250516));
  f.Int(Pdf_Layers, After(20250905));
  f.Int(Default_Style_Mode, After(20250910));
  f.String(Default_Style_Name, kNo_Limit, After(20250910));
  f.Int(Modulus_Choice, After(20251101));
  f.Int(Custom_Modulus, After(20251101));
  f.Int(Scale_Text_Position, After(20251101));
}
