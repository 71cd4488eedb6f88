// The file list and the catalogue: title row, heading row and one bordered row per frame, then the column
// widths fitted and the workbook handed over.
#include "dialogs/catalogue_reports.h"

#include <vector>

#include "dialogs/catalogue_table.h"
#include "dialogs/plot_job2.h"
#include "foundations/spreadsheet.h"
#include "frames/frame_filters.h"
#include "frames/tk_definitions.h"
#include "mfc/afx_window.h"

namespace {

// Both fills are packed with red in the lowest byte: 198 + 224 * 256 + 180 * 65536 = 11854022.
constexpr unsigned kTitle_Fill = 11854022;   // RGB 198, 224, 180
constexpr unsigned kHeader_Fill = 13431551;  // RGB 255, 242, 204
const wchar_t* const kLine_Token = L"[++}";

// Works on a copy, so the frame keeps its line tokens and just the cell shows the library's
// separator.
CString File_Name_Text(const Plot_Drawing2& frame) {
  CString name = frame.File_Name;
  name.Replace(kLine_Token, G_TK_Library.Title_Separator);
  return name;
}

// Texts[2] is the title, the entry that column kind 3 stands for. Two spaces replace each line
// token, so a title of several lines stays on one line in its cell.
CString Title_Text(const Plot_Drawing2& frame) {
  CString title = frame.Texts[2];
  title.Replace(kLine_Token, L"  ");
  return title;
}

CString Paper_Text(const Plot_Job2& job, Plot_Drawing2& frame) {
  return Format_Paper_Text(Row_Paper(job, frame), true, frame.Upright);
}

// The title row merged over the columns and the heading row's band, both filled.
void Title_Row(Spreadsheet& sheet, int columns, const wchar_t* title) {
  // The calls below name no range of their own but act on this selection, so it has to come first.
  Spreadsheet_Select(sheet, 1, 1, columns, 1);
  Spreadsheet_Merge(sheet);
  Spreadsheet_Set_Text(sheet, title);
  Spreadsheet_Band(sheet, 1, 14, 30);
  Spreadsheet_Fill_Colour(sheet, kTitle_Fill);
}

void Heading_Band(Spreadsheet& sheet, int columns) {
  Spreadsheet_Select(sheet, 1, 2, columns, 2);
  Spreadsheet_Band(sheet, 1, 11, 19);
  Spreadsheet_Fill_Colour(sheet, kHeader_Fill);
}

void Serial_Cell(Spreadsheet& sheet, int k) {
  // The cell holds a true number and the format pads it: 3 shows as 03, while 120 stays 120.
  Spreadsheet_Set_Number_Format(sheet, L"00");
  Spreadsheet_Set_Number(sheet, k);
}

// A scale stays the text it is shown as: "2:1" is no time of day.
void Scale_Cell(Spreadsheet& sheet, double scale) {
  // The text format has to be set before the value, because a spreadsheet interprets an entry as
  // it arrives.
  Spreadsheet_Set_Number_Format(sheet, L"@");
  Spreadsheet_Set_Text(sheet, Scale_Text(scale));
}

// The data rows' band, the widths fitted, the sheet shown first and handed to the user.
void Finish(Spreadsheet& sheet, int columns, int rows, int fitted_columns) {
  // Data starts on row 3, so 5 frames cover rows 3 to 7. With no frames the range would run from
  // row 3 back to row 2 and take in the heading row.
  if (rows > 0) {
    Spreadsheet_Select(sheet, 1, 3, columns, rows + 2);
    Spreadsheet_Band(sheet, 0, 11, 19);
  }
  // Fitting goes by the cells' contents, so it has to follow the last text written.
  Spreadsheet_Fit_Columns(sheet, 1, fitted_columns, 5);
  Spreadsheet_Activate_Sheet(sheet);
  Spreadsheet_Show(sheet);
}

// Indexed by column kind, in step with the cell choice in Write_Catalogue_List: 0 is the serial
// number, 1 to 6 the texts, 7 the paper and 8 the scale. An unknown kind gets an empty heading,
// but its column stays in the sheet.
const wchar_t* Heading_Of(int kind) {
  static const wchar_t* const kHeadings[] = {L"序 号", L"图 号", L"版 次", L"图 名", L"日 期",
                                             L"信息1", L"信息2", L"图 幅", L"比 例"};
  return kind >= 0 && kind < 9 ? kHeadings[kind] : L"";
}

}  // namespace

void Write_File_List(Plot_Job2& job, CWnd* owner) {
  Spreadsheet sheet;
  sheet.Owner = owner != nullptr ? owner->GetSafeHwnd() : nullptr;
  if (!Spreadsheet_Start(sheet)) return;
  Spreadsheet_Name_Sheet(sheet, L"文件清单");
  // Starting widths; Finish fits the same eight columns again once the cells are filled.
  const int widths[] = {8, 50, 10, 10, 10, 10, 15, 50};
  for (int column = 1; column <= 8; ++column) {
    Spreadsheet_Select(sheet, column, 1, -1, -1);
    Spreadsheet_Set_Column_Width(sheet, widths[column - 1]);
  }
  Title_Row(sheet, 8, L"Kovrin批量打印---文件清单");
  const wchar_t* const headings[] = {L"序 号", L"文 件 名", L"纸 张", L"比 例", L"图 号", L"版 次", L"日 期", L"图 名"};
  for (int column = 1; column <= 8; ++column) {
    Spreadsheet_Bordered_Cell(sheet, column, 2);
    Spreadsheet_Set_Text(sheet, headings[column - 1]);
  }
  Heading_Band(sheet, 8);

  const int n = static_cast<int>(job.Frames.size());
  for (int k = 1; k <= n; ++k) {
    Plot_Drawing2& frame = *job.Frames[static_cast<std::size_t>(k - 1)];
    const int row = k + 2;
    // Column 2 takes texts[0], hence the index column - 2. The empty third entry holds the place
    // of column 4, which Scale_Cell writes; without it the later columns would shift by one.
    const CString texts[] = {File_Name_Text(frame), Paper_Text(job, frame), CString(),        frame.Texts[0],
                             frame.Texts[1],        frame.Texts[3],         Title_Text(frame)};
    Spreadsheet_Bordered_Cell(sheet, 1, row);
    Serial_Cell(sheet, k);
    for (int column = 2; column <= 8; ++column) {
      Spreadsheet_Bordered_Cell(sheet, column, row);
      if (column == 4)
        Scale_Cell(sheet, frame.Scale);
      else
        Spreadsheet_Set_Text(sheet, texts[column - 2]);
    }
  }
  Finish(sheet, 8, n, 8);
}

void Write_Catalogue_List(Plot_Job2& job, CWnd* owner) {
  // Asked before the spreadsheet starts, so an empty catalogue setting leaves no blank workbook
  // behind.
  if (Catalogue_Columns_Missing(owner)) return;
  Spreadsheet sheet;
  sheet.Owner = owner != nullptr ? owner->GetSafeHwnd() : nullptr;
  if (!Spreadsheet_Start(sheet)) return;
  Spreadsheet_Name_Sheet(sheet, L"目 录");
  // This is the library's full list of kinds, not the one Catalogue_Kinds cuts to the number of
  // widths, since the sheet sets its own widths.
  const std::vector<int>& kinds = G_TK_Library.Column_Kinds;
  const int c = static_cast<int>(kinds.size());
  for (int column = 1; column <= c; ++column) {
    Spreadsheet_Select(sheet, column, 1, -1, -1);
    Spreadsheet_Set_Column_Width(sheet, 10);
  }
  Title_Row(sheet, c, L"Kovrin批量打印---目 录");
  for (int column = 1; column <= c; ++column) {
    Spreadsheet_Bordered_Cell(sheet, column, 2);
    Spreadsheet_Set_Text(sheet, Heading_Of(kinds[static_cast<std::size_t>(column - 1)]));
  }
  Heading_Band(sheet, c);

  const int n = static_cast<int>(job.Frames.size());
  for (int k = 1; k <= n; ++k) {
    Plot_Drawing2& frame = *job.Frames[static_cast<std::size_t>(k - 1)];
    for (int column = 1; column <= c; ++column) {
      Spreadsheet_Bordered_Cell(sheet, column, k + 2);
      // Kinds 1 to 6 are the title-block texts A to F; the title shows its lines apart.
      const int kind = kinds[static_cast<std::size_t>(column - 1)];
      // A kind outside 0 to 8 matches no branch and leaves a bordered, empty cell.
      if (kind == 0)
        Serial_Cell(sheet, k);
      else if (kind == 3)
        Spreadsheet_Set_Text(sheet, Title_Text(frame));
      else if (kind >= 1 && kind <= 6)
        Spreadsheet_Set_Text(sheet, frame.Texts[static_cast<std::size_t>(kind - 1)]);
      else if (kind == 7)
        Spreadsheet_Set_Text(sheet, Paper_Text(job, frame));
      else if (kind == 8)
        Scale_Cell(sheet, frame.Scale);
    }
  }
  // The fitted columns are A to G whatever the catalogue holds.
  Finish(sheet, c, n, 7);
}
