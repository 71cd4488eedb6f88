// The frame library's records: frame definitions with their papers, fields and naming settings.
#pragma once

#include <memory>
#include <vector>

#include "core/text_tokens.h"
#include "frames/paper_model.h"
#include "gcad/ge/gcge.h"
#include "mfc/cstring.h"

// A range of a frame definition: relative to the definition's base point, z 0; unset is the zero box.
GcDbExtents Zero_Box();

// One frame definition: which block is a frame and where its texts and stamp places lie.
class TK_Customization {
 public:
  GcGePoint3d Base_Point;  // in memory only
  CString Reserved_Text;
  CString Block_Name;  // the library's key, compared without case
  double Rotation = 0.0;
  double Scale = 1.0;
  CString Naming_Rule;
  MyPaper Paper{297, 210, false};
  GcDbExtents Block_Extents = Zero_Box();
  GcDbExtents Range_A = Zero_Box();  // drawing number
  GcDbExtents Range_B = Zero_Box();  // revision
  GcDbExtents Range_C = Zero_Box();  // title
  GcDbExtents Range_D = Zero_Box();  // date
  GcDbExtents Range_E = Zero_Box();  // free item 1
  GcDbExtents Range_F = Zero_Box();  // free item 2
  GcDbExtents Plot_Range = Zero_Box();
  GcDbExtents Registration_Stamp_Range = Zero_Box();
  GcDbExtents Plotting_Stamp_Range = Zero_Box();
  GcDbExtents Project_Stamp_Range = Zero_Box();
  GcDbExtents Completion_Stamp_Range = Zero_Box();
  int Rule_Digits = 2;
  int Priority = 1;  // 0 to 8, shown as 1 to 9
  int Dynamic = 0;

  virtual ~TK_Customization() = default;

  // The record in the frame-library file, read with the file's version.
  template <class Fields>
  void Transfer(Fields& fields);
};

// Text style, text and layer of the catalogue table.
struct TK_Catalogue_Style {
  CString Style_Name = L"Standard";
  CString Font_File = L"Kovrin_EN.shx";
  CString Big_Font_File = L"Kovrin_HZ.shx";
  double Style_Text_Size = 300.0;
  double Style_Width_Factor = 0.8;
  int Style_Is_Shape_File = 1;
  double Text_Height = 300.0;
  double Text_Width_Factor = 0.8;
  int Text_Colour = 256;
  CString Layer_Name = L"0";
  int Layer_Colour = 1;
  CString Layer_Linetype = L"Continuous";
  int Layer_Lineweight = -3;
};

// The sequence number put in front of the file names of frame-type batches.
struct TK_Numbering_Setting {
  int Insert_Number = 0;
  CString Number_Prefix;
  int Start_Number = 1;
  CString Number_Separator = L"_";
  int Number_Digits = 2;
};

// What reading a frame-library file found: no version to read (nothing changed), the file whole, or a file that
// could not be read whole (a definition left out, a count that disagrees, settings that do not end the file).
enum class TK_Read { Not_A_Library, Whole, Damaged };

class TK_Library {
 public:
  std::vector<std::unique_ptr<TK_Customization>> Definitions;
  TK_Catalogue_Style Catalogue_Style;
  int Border_Lines = 1;
  double Row_Height = 1000.0;
  std::vector<double> Column_Widths{900, 2300, 9850};
  std::vector<int> Column_Kinds{0, 1, 3};  // 0 序号, 1 图号, 2 版次, 3 图名, 4 日期, 5 信息1, 6 信息2, 7 图幅, 8 比例
  TK_Numbering_Setting Numbering_Setting;
  int Centre_Texts[6] = {0, 0, 0, 0, 0, 0};  // fields A to F
  CString Default_Naming_Rule = L"A_B_T_C";
  CString Title_Separator = L"+";
  int Long_Paper_Naming = 0;  // 0 national standard, 1 to 6 other forms, 7 the user's names
  int Reserved_Value = 0;
  std::vector<CString> Long_Paper_Names;

  TK_Library();
  // Deletes the definitions, empties the catalogue columns and restores the default long-paper names.
  void Clear();
  // The first definition of that block name without case, or null.
  TK_Customization* Find(const CString& block_name) const;
  void Add(std::unique_ptr<TK_Customization> definition);
  void Remove(std::size_t position);
  // Every field of other, its definitions copied; what this library held is deleted.
  void Copy_From(const TK_Library& other);

  // The library as the file holds it: every definition that can be read, a damaged one costing only itself,
  // and the settings after them.
  [[nodiscard]] TK_Read Read_From(Token_Reader& in, bool merge);
  void Write_To(Token_Writer& out) const;
};

extern TK_Library& G_TK_Library;

// Empties names and fills them with the 47 default long-paper names.
void Set_Default_Long_Paper_Names(std::vector<CString>& names);
void Read_Catalogue_Style(Token_Reader& in, TK_Catalogue_Style& style);
void Write_Catalogue_Style(Token_Writer& out, const TK_Catalogue_Style& style);
