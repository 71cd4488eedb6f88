// The host's linetype files: the acad.lin and acadiso.lin its installation ships, and loading a linetype
// from such a file into a drawing.
#pragma once

#include <string>

#include "gcad/gcadstd.h"

class GcDbDatabase;

namespace gcad_host {

// Writes the installation's acad.lin (inch patterns) and acadiso.lin (millimetre patterns) into the
// folder where they are missing; false when a file cannot be written.
bool Install_Linetype_Files(const std::wstring& support_folder, std::wstring& failed_file);

// What GcDbDatabase::loadLineTypeFile does on a host: adds the linetype of that name (without regard to
// case; "*" loads all) from the linetype file, found by its path or in the installation's Support folder,
// with the texts and shapes its bracketed elements embed. eFileNotFound without the file, eKeyNotFound when
// the file has no such linetype, eDuplicateRecordName when the drawing has it already, eInvalidInput when a
// pattern cannot be read or names a style or shape that cannot be had (one transcript line names it; "*"
// loads the others).
Gcad::ErrorStatus Load_Linetype_File(GcDbDatabase* db, const wchar_t* name, const wchar_t* file);

}  // namespace gcad_host
