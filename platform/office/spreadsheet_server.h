// The stand-in spreadsheet application reached by automation: its two program identifiers, their registration,
// the running server's class objects, and what tests ask of it.
#pragma once

#include <memory>
#include <string>

#include "win/com_base.h"

namespace office {

struct Book;

struct Program {
  const wchar_t* prog_id;
  CLSID clsid;
};
// "Excel.Application" and "Ket.Application", both served by the stand-in.
extern const Program kPrograms[2];

// Writes the keys an installed spreadsheet program leaves under HKEY_CLASSES_ROOT: ProgID\CLSID and
// CLSID\{...}\LocalServer32, ProgID. False when the registry refused a write.
bool Register_Programs();
// Offers the class objects of both programs to CoCreateInstance, as the running server does; once per process.
void Start_Servers();

// The next calls made to any object of the stand-in: the n-th from now (1 the very next) is refused with
// DISP_E_EXCEPTION; 0 disarms.
void Refuse_Call(int nth);

// The workbook added last, kept for tests even after its application is gone; null before any.
std::shared_ptr<const Book> Last_Book();

// The folder where a workbook handed to the user is written: Documents\Spreadsheets of the user's profile.
std::wstring Workbook_Folder();

}  // namespace office
