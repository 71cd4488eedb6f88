// The writer of .xlsx files behind xlsx_file.h: a module of its own (libxlsxwriter), loaded at the first workbook
// written, since libxlsxwriter brings libcrypto, whose linking every start of the host paid for nothing.
#pragma once

#include <string>

namespace office {

struct Book;

struct Xlsx_Writer {
  // As Write_Xlsx.
  bool (*write)(const Book& book, const std::wstring& path, std::wstring& error);
};

// The module's file, beside the library that loads it.
inline constexpr const char* kXlsx_Writer_File = "libgcxlsx.so";

}  // namespace office

// The module's one entry point.
extern "C" const office::Xlsx_Writer* office_xlsx_writer();
