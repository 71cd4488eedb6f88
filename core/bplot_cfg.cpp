/*
 * Loads and saves the plug-in's settings as one run of tokens and keeps the printer-to-paper
 * pairs. Load sets the default paths, lets Read_From replace them from the file, then runs
 * After_Load, which on a first start adjusts some values and saves at once. Read_From and Write_To
 * must keep the same order: version, plot setting, aliases, pick mode and merge flag, options,
 * device pairs, late options. Values are found by position, so a step moved on one side only
 * shifts what follows.
 */
#include "core/bplot_cfg.h"

#include <string>
#include <utility>

#include "core/alias_name.h"
#include "core/file_utils.h"
#include "core/folders.h"
#include "core/ini_file.h"
#include "core/neighbour_services.h"
#include "gcad/ads/gcads.h"

BPlot_Cfg G_BPlot_Cfg;

namespace {

// The extension must be 7 characters with its dot, as ".kvlib1" is; a path that is nothing but the
// extension fails.
bool Has_Extension(const CString& path, const wchar_t* extension) {
  return path.GetLength() > 7 && path.Right(7).CompareNoCase(extension) == 0;
}

}  // namespace

CString Settings_File_Path() { return G_Data_Folder + L"\\BPlot_Cfg_GCAD.cfg"; }

void BPlot_Cfg::Read_From(Token_Reader& in) {
  int version = 0;
  in >> version;
  // Without a version no field has been touched yet, and the caller sees the failed reader.
  if (in.fail()) return;
  Plot_Setting.Read_Cfg(in);

  // The counts come from the file: a list never takes more entries than the file still holds.
  int count = 0;
  in >> count;
  // With a count of 5 and only two entries left, the failed read ends the loop; a negative count
  // never enters it.
  for (int i = 0; i < count && in; ++i) {
    int number = 0;
    CString name;
    in >> number;
    Read_Token(in, name);
    if (!in || name.IsEmpty()) continue;
    // A name that cannot be a command and a menu label (an older program took any token) is left out.
    const CString fault = Alias_Name_Fault(name);
    if (!fault.IsEmpty()) {
      gcutPrintf(L"\n设置文件中 KV_BatchPlot_%d 的快捷命令 < %s > %s，已忽略。", number, name.GetString(),
                 fault.GetString());
      continue;
    }
    Alias_Numbers.push_back(number);
    Alias_Names.push_back(name);
  }
  in >> Single_Pick_Mode >> Merge_Pdf;

  Token_Fields_In fields(in, version);
  Transfer_Options(fields);
  if (fields.Has(After(20231215))) {
    int pairs = 0;
    in >> pairs;
    for (int i = 0; i < pairs && in; ++i) {
      CString device;
      CString paper;
      Read_Escaped(in, device);
      Read_Escaped(in, paper);
      // A pair with an empty half is dropped whole, so both lists stay the same length.
      if (in && !device.IsEmpty() && !paper.IsEmpty()) {
        Device_Keys.push_back(device);
        Device_Papers.push_back(paper);
      }
    }
  }
  Transfer_Late_Options(fields);
}

void BPlot_Cfg::Write_To(Token_Writer& out) const {
  auto& self = const_cast<BPlot_Cfg&>(*this);  // the shared field lists only read the fields here
  Write_Value(out, G_Program_Version);
  Plot_Setting.Write_Cfg(out);
  const std::size_t aliases = std::min(Alias_Numbers.size(), Alias_Names.size());
  Write_Value(out, static_cast<int>(aliases));
  for (std::size_t i = 0; i < aliases; ++i) {
    Write_Value(out, Alias_Numbers[i]);
    Write_Ansi_String(out, Alias_Names[i]);
    Write_Ansi_Chars(out, L"\n");
  }
  Write_Value(out, Single_Pick_Mode);
  Write_Value(out, Merge_Pdf);
  // The same field lists run over a fresh record first, so the writer gets the default reals in
  // the order in which it will meet the current ones.
  Real_Fields defaults;
  BPlot_Cfg fresh;
  fresh.Transfer_Options(defaults);
  fresh.Transfer_Late_Options(defaults);
  Token_Fields_Out fields(out, std::move(defaults.Values));
  self.Transfer_Options(fields);
  const std::size_t pairs = std::min(Device_Keys.size(), Device_Papers.size());
  Write_Value(out, static_cast<int>(pairs));
  for (std::size_t i = 0; i < pairs; ++i) {
    Write_Escaped(out, Device_Keys[i]);
    Write_Escaped(out, Device_Papers[i]);
  }
  self.Transfer_Late_Options(fields);
}

void BPlot_Cfg::Load() {
  Sign_Library_Path = G_Data_Folder + L"\\Sign.kvlib1";
  Stamp_Library_Path = G_Data_Folder + L"\\Stamp.kvlib2";
  Template_Folder = G_Plugin_Folder + L"\\Frame";
  (void)Make_Folder_Path(Template_Folder);
  // Read_From only appends to these lists, so a second Load would double them without this.
  Alias_Numbers.clear();
  Alias_Names.clear();
  Device_Keys.clear();
  Device_Papers.clear();

  std::string bytes;
  if (Read_Text_File(Settings_File_Path(), bytes)) {
    Token_Reader in(std::move(bytes));
    Read_From(in);
    // The damaged file is kept before After_Load runs, whose first-start branch writes over it.
    if (in.fail() || in.Bad_Reals() != 0) Keep_Damaged_File(Settings_File_Path());
    if (!Has_Extension(Sign_Library_Path, L".kvlib1")) Sign_Library_Path = G_Data_Folder + L"\\Sign.kvlib1";
    if (!Has_Extension(Stamp_Library_Path, L".kvlib2")) Stamp_Library_Path = G_Data_Folder + L"\\Stamp.kvlib2";
    if (Template_Folder.IsEmpty()) Template_Folder = G_Plugin_Folder + L"\\Frame";
  }
  After_Load();
}

void BPlot_Cfg::After_Load() {
  Menubar_Pending = 0;
  // The record writes the ini file back when it leaves this scope, with the current profile added.
  Ini_Record ini;
  ini.Read();
  // No profile in the ini file counts as a first start: the values set here replace what the
  // settings file gave, and Save makes them last.
  if (ini.Profile_Keys.empty()) {
    (void)Load_TK_File(G_TK_Library, false);
    TK_Library_Clear_Centre_Texts(G_TK_Library);
    (void)Save_TK_File(G_TK_Library, true, false);
    Host_Plot_Stamp = 0;
    Plot_Lineweights = 1;
    if (Vector_Dpi_Slider < 43) Vector_Dpi_Slider = 43;
    Plot_Setting.Filter_Percent = 0.0;
    Pdf_Lines_Overlap = 1;
    Sign_Fill = 0;
    (void)Save(false);
  }
  if (Is_New_Profile(ini)) Menubar_Pending = 1;
}

bool BPlot_Cfg::Save(bool report) {
  Text_Writer writer;
  writer.Open(Settings_File_Path());
  Write_To(writer.Stream());
  return writer.Close_And_Check(report);
}

CString BPlot_Cfg::Lookup_Pair(const CString& key) const {
  for (std::size_t i = 0; i < Device_Keys.size() && i < Device_Papers.size(); ++i)
    if (Device_Keys[i].CompareNoCase(key) == 0) return Device_Papers[i];
  return CString();
}

void BPlot_Cfg::Set_Pair(const CString& key, const CString& value) {
  // Only the first match is changed, the one Lookup_Pair would find; an unknown key goes to the
  // end of both lists.
  for (std::size_t i = 0; i < Device_Keys.size() && i < Device_Papers.size(); ++i) {
    if (Device_Keys[i].CompareNoCase(key) == 0) {
      Device_Papers[i] = value;
      return;
    }
  }
  Device_Keys.push_back(key);
  Device_Papers.push_back(value);
}
