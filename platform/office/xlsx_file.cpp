// Workbooks of the stand-in written as .xlsx files: the name of the next new workbook, and the writer module.
#include "office/xlsx_file.h"

#include <mutex>

#include "office/xlsx_writer.h"
#include "win/environment.h"
#include "win/modules.h"
#include "win/unicode.h"
#include "win/win_files.h"

namespace office {
namespace {

// The writer module, loaded once from the folder of this library; null with why when it cannot be.
const Xlsx_Writer* Writer(std::wstring& error) {
  static std::once_flag once;
  static const Xlsx_Writer* writer = nullptr;
  static std::string failure;
  std::call_once(once, [] {
    using Entry = const Xlsx_Writer* (*)();
    const auto entry = reinterpret_cast<Entry>(win::Module_Entry_Beside(
        reinterpret_cast<const void*>(&Write_Xlsx), kXlsx_Writer_File, "office_xlsx_writer", failure));
    if (entry != nullptr) writer = entry();
  });
  if (writer == nullptr) error = L"the workbook writer could not be loaded (" + win::Utf8_To_Wide(failure) + L")";
  return writer;
}

}  // namespace

std::wstring Workbook_Folder() { return win::Get_Environment(L"USERPROFILE") + L"\\Documents\\Spreadsheets"; }

bool Next_Workbook_Path(std::wstring& path, std::wstring& error) {
  const std::wstring folder = Workbook_Folder();
  if (GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES && !CreateDirectoryW(folder.c_str(), nullptr)) {
    error = L"the folder " + folder + L" could not be made";
    return false;
  }
  for (int n = 1; n < 100000; ++n) {
    path = folder + L"\\Book" + std::to_wstring(n) + L".xlsx";
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
  }
  error = L"no free workbook name in " + folder;
  return false;
}

bool Write_Xlsx(const Book& book, const std::wstring& path, std::wstring& error) {
  const Xlsx_Writer* writer = Writer(error);
  return writer != nullptr && writer->write(book, path, error);
}

}  // namespace office
