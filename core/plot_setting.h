// The plot settings record: how one batch plots; kept in the settings file and in each drawing.
#pragma once

#include "core/record_fields.h"
#include "gcad/plot/output_type.h"
#include "mfc/cstring.h"

// Limits of the record's strings in a drawing, counted in their escaped form.
inline constexpr int kLong_Setting_Text = 299;
inline constexpr int kShort_Setting_Text = 99;

class DWG_PLOT_SETTING {
 public:
  // A damaged file may give a code of no type: it then has no folder, extension or device of its own.
  gcad_plot::Output_Type Output_Type = gcad_plot::Output_Type::Pdf;
  int Folder_Mode = 1;  // 0 the drawing's folder, 1 plus a folder per output type, 2 Chosen_Folder
  CString Chosen_Folder = L" ";
  int Margin = 0;  // millimetres, -100 to 100
  int Background_Red = 255;
  int Background_Green = 255;
  int Background_Blue = 255;
  double Default_Scale = 100.0;  // drawing units per millimetre of paper
  // The naming rule: File_Name_Prefix to Order_Mode.
  CString File_Name_Prefix = L"???";  // "???" stands for the drawing's name
  int Start_Number = 1;
  CString File_Name_Suffix;
  int Number_Digits = 2;
  int Order_Pattern = 1;
  int Order_Mode = 0;
  int Auto_Scale = 0;  // stored, but 0 after every load
  double Filter_Percent = 0.0;
  int Plot_Signatures = 1;
  int Registration_Stamp_On = 0;
  int Issue_Stamp_On = 0;
  CString Registration_Stamp;
  CString Issue_Stamp;
  int Image_Frame_Done = 0;
  int Project_Stamp_On = 0;
  int Completion_Stamp_On = 0;
  CString Project_Stamp;
  CString Completion_Stamp;
  int Plot_Stamps = 0;
  CString Printer_Device;
  int Plot_To_File = 0;
  int Auto_Rotate = 1;
  CString Plt_Folder;
  int Collate = 1;
  int Reserved_Flag = 1;
  CString Plot_Style_Table;
  int Unequal_Margins = 0;
  int Unequal_Margin_Mode = 0;
  int Landscape_Margins[4] = {2, 2, 10, 2};  // top, bottom, left, right
  int Portrait_Margins[4] = {10, 2, 2, 2};

  void Set_Defaults();
  // Copies what a drawing inherits from another record: all but the naming rule's prefix, start number,
  // suffix and digits, Reserved_Flag and Plot_Style_Table; Auto_Scale and Image_Frame_Done become 0.
  void Copy_From(const DWG_PLOT_SETTING& other);
  // Fills the record from the working drawing, or from the global defaults when it has none.
  void Load_From_Drawing();
  // Stores the record in the working drawing and makes it the global default.
  void Save_To_Drawing();
  // The record's part of the settings file: its own version, then every field.
  void Read_Cfg(Token_Reader& in);
  void Write_Cfg(Token_Writer& out) const;

  // The fields in file and record order, each with the version that brought it.
  template <class Fields>
  void Transfer(Fields& fields);
};

extern DWG_PLOT_SETTING G_Default_Plot_Setting;
// The copy the plot engine reads: the open batch dialog's, or G_Default_Plot_Setting.
extern DWG_PLOT_SETTING* G_Dwg_Plot_Setting;

template <class Fields>
void DWG_PLOT_SETTING::Transfer(Fields& f) {
  Enum_Field(f, Output_Type);
  f.Int(Folder_Mode);
  f.String(Chosen_Folder, kLong_Setting_Text);
  f.Int(Margin);
  f.Int(Background_Red);
  f.Int(Background_Green);
  f.Int(Background_Blue);
  f.Real(Default_Scale);
  f.String(File_Name_Prefix, kShort_Setting_Text);
  f.Int(Start_Number);
  f.String(File_Name_Suffix, kShort_Setting_Text);
  f.Int(Number_Digits);
  f.Int(Order_Pattern);
  f.Int(Order_Mode, Since(20200711));
  f.Int(Auto_Scale, Since(20210125));
  f.Real(Filter_Percent, Since(20210129));
  f.Int(Plot_Signatures, Since(20210213));
  f.Int(Registration_Stamp_On, Since(20210213));
  f.Int(Issue_Stamp_On, Since(20210213));
  f.String(Registration_Stamp, kShort_Setting_Text, Since(20210213));
  f.String(Issue_Stamp, kShort_Setting_Text, Since(20210213));
  f.Int(Image_Frame_Done, Since(20210401));
  f.Int(Project_Stamp_On, Since(20220608));
  f.Int(Completion_Stamp_On, Since(20220608));
  f.String(Project_Stamp, kShort_Setting_Text, Since(20220608));
  f.String(Completion_Stamp, kShort_Setting_Text, Since(20220608));
  f.Int(Plot_Stamps, Since(20220608));
  f.String(Printer_Device, kShort_Setting_Text, Since(20230510));
  f.Int(Plot_To_File, Since(20230510));
  f.Int(Auto_Rotate, Since(20230510));
  f.String(Plt_Folder, kLong_Setting_Text, Since(20230516));
  f.Int(Collate, Since(20230629));
  f.Int(Reserved_Flag, Since(20250908));
  f.String(Plot_Style_Table, kLong_Setting_Text, Since(20250912));
  f.Int(Unequal_Margins, Since(20250913));
  f.Int(Unequal_Margin_Mode, Since(20250913));
  for (int& m : Landscape_Margins) f.Int(m, Since(20250913));
  for (int& m : Portrait_Margins) f.Int(m, Since(20250913));
}
