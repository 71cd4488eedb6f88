// Drawing files for the host: open a DXF (Linux or Windows path) into a database, save it, summarise it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class GcDbDatabase;

namespace gcad_host {

// Registers the DXF codec with the database (also done when the library loads).
void Register_Dxf_Codec();

// Opens a drawing; null with `error` naming the file and the line when it cannot be read.
std::shared_ptr<GcDbDatabase> Open_Drawing(const std::wstring& path, std::wstring& error);
// Saves as DXF in the drawing's own release (a .dwg name holds DXF too); false with `error`.
bool Save_Drawing(GcDbDatabase* db, const std::wstring& path, std::wstring& error);

// Records per type per section, as the file written from the database holds them.
struct Section_Counts {
  std::map<std::wstring, int> entities;  // ENTITIES section
  std::map<std::wstring, int> blocks;    // BLOCKS section, BLOCK and ENDBLK included
};
Section_Counts Count_Sections(const GcDbDatabase* db);
// "LINE 97, MTEXT 32": by count, most first, then by name.
std::wstring Format_Counts(const std::map<std::wstring, int>& counts);

// The --info summary: entities per type per space and per section, layouts in tab order, blocks and
// named-objects entries.
std::wstring Drawing_Info(const GcDbDatabase* db);

}  // namespace gcad_host
