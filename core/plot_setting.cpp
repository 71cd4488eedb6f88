/*
 * Copies plot settings between records and moves them through the token settings file. Reading and
 * writing share the field list in Transfer, so its order is the file's order.
 */
#include "core/plot_setting.h"

#include <algorithm>

#include "core/bplot_cfg.h"

DWG_PLOT_SETTING G_Default_Plot_Setting;
DWG_PLOT_SETTING* G_Dwg_Plot_Setting = &G_Default_Plot_Setting;

void DWG_PLOT_SETTING::Set_Defaults() { *this = DWG_PLOT_SETTING(); }

void DWG_PLOT_SETTING::Copy_From(const DWG_PLOT_SETTING& other) {
  // These fields are set aside because the assignment below overwrites the whole record; a new
  // field is therefore inherited unless it is also saved and restored here.
  const CString prefix = File_Name_Prefix;
  const int start = Start_Number;
  const CString suffix = File_Name_Suffix;
  const int digits = Number_Digits;
  const int reserved = Reserved_Flag;
  const CString style = Plot_Style_Table;
  *this = other;
  File_Name_Prefix = prefix;
  Start_Number = start;
  File_Name_Suffix = suffix;
  Number_Digits = digits;
  Reserved_Flag = reserved;
  Plot_Style_Table = style;
  Auto_Scale = 0;
  Image_Frame_Done = 0;
}

void DWG_PLOT_SETTING::Read_Cfg(Token_Reader& in) {
  int version = 0;
  in >> version;
  // Without a version no field's gate can be tested, so the record stays as it was.
  if (in.fail()) return;
  Token_Fields_In fields(in, version);
  Transfer(fields);
  if (Margin < -100 || Margin > 100) Margin = 0;
  Auto_Scale = 0;
}

void DWG_PLOT_SETTING::Write_Cfg(Token_Writer& out) const {
  Write_Value(out, G_Program_Version);
  Token_Fields_Out fields(out, Default_Reals<DWG_PLOT_SETTING>());
  // The field list is shared with the readers; writing only reads the fields.
  const_cast<DWG_PLOT_SETTING*>(this)->Transfer(fields);
}
