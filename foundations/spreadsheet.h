// Spreadsheet reports through automation: the objects of one report, and the operations that select a range and
// set its value, format, font, colours, borders and sizes, name and activate the sheet, and hand it to the user.
#pragma once

#include "mfc/afx_ole.h"
#include "mfc/cstring.h"

// The automation objects of one report, released in reverse order when the record goes; the application keeps
// running. The first call the server refuses is kept: the operations after it do nothing, and
// Spreadsheet_Show hands over what was written and tells the user which step failed.
class Spreadsheet {
 public:
  Spreadsheet() = default;
  ~Spreadsheet();
  Spreadsheet(const Spreadsheet&) = delete;
  Spreadsheet& operator=(const Spreadsheet&) = delete;

  COleDispatchDriver Application;
  COleDispatchDriver Workbooks;
  COleDispatchDriver Workbook;
  COleDispatchDriver Worksheets;
  COleDispatchDriver Worksheet;
  COleDispatchDriver Range;

  HWND Owner = nullptr;  // of the messages; the host's main window when null
  CString Range_Name;    // "A1:G1" of the last selection
  CString Failed_Step;   // the first refused step, empty while none was refused
  CString Failure;       // what the server said of it

 private:
  friend bool Spreadsheet_Start(Spreadsheet& sheet);
  bool Com_Started = false;
};

// "A" to "Z" for 1 to 26, two letters up to "ZZ" (702), then three; empty below 1.
CString Column_Letters(int column);

// Starts "Excel.Application", else "Ket.Application"; adds a workbook and takes its sheet 1. Neither registered:
// "未找到 Excel 软件，请先安装 Excel !" and false. A refused step hands the application over, tells it, false.
[[nodiscard]] bool Spreadsheet_Start(Spreadsheet& sheet);
// Cells (column 1, row 1) to (column 2, row 2) become the range; column 2 = -1 selects the one cell.
void Spreadsheet_Select(Spreadsheet& sheet, int column1, int row1, int column2, int row2);
void Spreadsheet_Set_Text(Spreadsheet& sheet, const CString& text);
void Spreadsheet_Set_Number(Spreadsheet& sheet, double number);
void Spreadsheet_Set_Formula(Spreadsheet& sheet, const CString& formula);
void Spreadsheet_Set_Number_Format(Spreadsheet& sheet, const CString& format);
void Spreadsheet_Merge(Spreadsheet& sheet);
// Mode 0 left, 2 right, any other centred; vertically always centred.
void Spreadsheet_Align(Spreadsheet& sheet, int mode);
// Colours as the spreadsheet takes them: red + 256 x green + 65536 x blue.
void Spreadsheet_Fill_Colour(Spreadsheet& sheet, unsigned int colour);
void Spreadsheet_Set_Font(Spreadsheet& sheet, int bold, int size, unsigned int colour);
void Spreadsheet_Border(Spreadsheet& sheet, int line_style, int weight, int colour_index);
void Spreadsheet_Set_Column_Width(Spreadsheet& sheet, int width);
void Spreadsheet_Set_Row_Height(Spreadsheet& sheet, int height);
// The band format of report rows on the selected range: a medium border around it, the font (colour 0),
// centred, the row height.
void Spreadsheet_Band(Spreadsheet& sheet, int bold, int size, int row_height);
// Selects the one cell and draws the thin border around it.
void Spreadsheet_Bordered_Cell(Spreadsheet& sheet, int column, int row);
// Autofits the columns, then widens each by extra, never beyond 200.
void Spreadsheet_Fit_Columns(Spreadsheet& sheet, int first_column, int last_column, int extra);
// The current sheet's name, and the sheet made the one the user sees first.
void Spreadsheet_Name_Sheet(Spreadsheet& sheet, const CString& name);
void Spreadsheet_Activate_Sheet(Spreadsheet& sheet);
// Makes the application visible and the user's; then, when a step was refused, says which.
void Spreadsheet_Show(Spreadsheet& sheet);
