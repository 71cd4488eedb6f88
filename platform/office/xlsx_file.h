// Workbooks of the stand-in spreadsheet written as .xlsx files.
#pragma once

#include <string>

namespace office {

struct Book;

// The first BookN.xlsx not yet in the workbook folder (made when missing).
bool Next_Workbook_Path(std::wstring& path, std::wstring& error);
// Writes the workbook whole at the Windows path (a passing name, then moved into place); false with the reason.
bool Write_Xlsx(const Book& book, const std::wstring& path, std::wstring& error);

}  // namespace office
