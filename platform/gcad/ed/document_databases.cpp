/*
 * Ties system variables to the current document and its database, and installs the guard that
 * decides whether a database may be written. The hooks look up the current document or database at
 * each call, so they follow a switch of documents without being registered again. Without a
 * current database the getters still answer with a default, while the setters refuse.
 */
#include "gcad/ed/document_databases.h"

#include <cstdlib>
#include <cwchar>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/sysvars.h"

namespace gcad_host {
namespace {

// A command run from the command line holds its document's lock, as a host locks for a command itself.
Gcad::ErrorStatus Document_Write_Guard(const GcDbDatabase* db) {
  // A database that belongs to no open document falls through to eOk, so one read on the side
  // needs no lock.
  for (const auto& doc : gcDocManagerPtr()->Documents()) {
    if (doc->database() != db) continue;
    if (doc->Lock_Depth() > 0 || Command_Active()) return Gcad::eOk;
    return Gcad::eLockViolation;
  }
  return Gcad::eOk;
}

void Short_Result(resbuf& out, int value) {
  out.rbnext = nullptr;
  out.restype = RTSHORT;
  // The value is cut to 16 bits: 70000 would be stored as 4464.
  out.resval.rint = static_cast<short>(value);
}

int Short_Value(const resbuf& in, bool& ok) {
  // Callers must test ok before they use the result, which means nothing for other types.
  ok = in.restype == RTSHORT || in.restype == RTLONG;
  return in.restype == RTLONG ? in.resval.rlong : in.resval.rint;
}

// The current document's file: DWGPREFIX is its folder with the final backslash, DWGNAME its name.
std::wstring Document_File_Part(bool folder) {
  GcApDocument* doc = gcDocManagerPtr()->curDocument();
  const std::wstring file = doc ? doc->fileName() : L"Drawing1.dwg";
  const std::size_t slash = file.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return folder ? L"C:\\users\\gcad\\Documents\\" : file;
  return folder ? file.substr(0, slash + 1) : file.substr(slash + 1);
}

void Text_Result(resbuf& out, const std::wstring& text) {
  out.rbnext = nullptr;
  out.restype = RTSTR;
  // The string is a malloc block handed on through out, not released here. The extra character
  // holds the terminating null, so "Model" takes six.
  out.resval.rstring = static_cast<wchar_t*>(std::malloc((text.size() + 1) * sizeof(wchar_t)));
  std::wmemcpy(out.resval.rstring, text.c_str(), text.size() + 1);
}

}  // namespace

void Connect_Databases() {
  for (const bool folder : {true, false}) {
    const wchar_t* name = folder ? L"DWGPREFIX" : L"DWGNAME";
    Define_Var(name, Var_Type::String, true);
    // The getter captures folder by value because it outlives this loop; the setter refuses every
    // write.
    Hook_Var(
        name,
        [folder](resbuf& out) {
          Text_Result(out, Document_File_Part(folder));
          return true;
        },
        [](const resbuf&) { return false; });
  }
  gcdbSetWriteGuard(Document_Write_Guard);
  Hook_Var(
      L"TILEMODE",
      [](resbuf& out) {
        GcDbDatabase* db = gcdbCurDwg();
        Short_Result(out, db == nullptr || db->tilemode() ? 1 : 0);
        return true;
      },
      [](const resbuf& in) {
        bool ok = false;
        const int value = Short_Value(in, ok);
        GcDbDatabase* db = gcdbCurDwg();
        // The checks run left to right, so the value is tested before use and db before the call.
        // A value of 2 is refused, not taken as true.
        return ok && (value == 0 || value == 1) && db != nullptr && db->setTilemode(value == 1) == Gcad::eOk;
      });
  // CTAB names the current layout; setting it makes that layout current (TILEMODE follows), as a host
  // switches tabs. A name no layout has is refused.
  Hook_Var(
      L"CTAB",
      [](resbuf& out) {
        GcDbDatabase* db = gcdbCurDwg();
        Text_Result(out, db == nullptr ? L"Model" : gcdbLayoutManager()->findActiveLayout(true, db));
        return true;
      },
      [](const resbuf& in) {
        GcDbDatabase* db = gcdbCurDwg();
        return in.restype == RTSTR && in.resval.rstring != nullptr && db != nullptr &&
               gcdbLayoutManager()->setCurrentLayout(in.resval.rstring, db) == Gcad::eOk;
      });
  Hook_Var(
      L"CVPORT",
      [](resbuf& out) {
        GcDbDatabase* db = gcdbCurDwg();
        Short_Result(out, db == nullptr ? 2 : db->cvport());
        return true;
      },
      [](const resbuf& in) {
        bool ok = false;
        const int value = Short_Value(in, ok);
        GcDbDatabase* db = gcdbCurDwg();
        // Only the lower bound is checked here; setCvport decides whether a viewport with that
        // number can be made current.
        return ok && value >= 1 && db != nullptr && db->setCvport(value) == Gcad::eOk;
      });
}

}  // namespace gcad_host
