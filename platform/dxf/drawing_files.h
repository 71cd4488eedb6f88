// Drawing files for the host: open a DXF (Linux or Windows path) into a database, save it, summarise it.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

class GcDbDatabase;

namespace gcad_host {

// Registers the DXF codec with the database (also done when the library loads).
void Register_Dxf_Codec();

// Files of `bytes` and more are split into records on threads of their own, text files cut into pieces of about
// `piece` bytes (64 MB and 1 MB unless set; tests set them low to read small files so).
void Set_Split_Sizes(std::size_t bytes, std::size_t piece);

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
