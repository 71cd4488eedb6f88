#include "gcad/ltypeshp_file.h"

#include <fstream>

#include "gcad/shx_shape_file.h"
#include "gcad/support_file_text.h"
#include "win/vfs.h"

namespace gcad_host {

std::string Linetype_Shape_File_Bytes() {
  // Definition bytes: 1 pen down, 2 pen up, 8 dx dy a displacement, 10 radius octants an octant arc, a byte
  // 0xLD a vector of length L in direction D (0 east, 4 north, 8 west, 0xC south, 2 and 0xE the diagonals).
  const auto bytes = [](std::initializer_list<unsigned> codes) {
    std::string out;
    for (unsigned c : codes) out.push_back(static_cast<char>(c));
    return out;
  };
  return Shx_Shape_File_Bytes({
      {130, "TRACK1", bytes({2, 8, 0, 0xFF, 1, 0x24, 0})},
      {131, "ZIG", bytes({1, 0x12, 0x1E, 0})},
      {132, "BOX", bytes({2, 8, 0, 0xFF, 1, 0x20, 0x24, 0x28, 0x2C, 0})},
      // From its start point at 180 degrees, all eight octants counter-clockwise.
      {133, "CIRC1", bytes({1, 10, 1, 0x40, 0})},
      // Up one, a half circle clockwise from 180 degrees over the top, down one.
      {134, "BAT", bytes({1, 0x14, 10, 1, 0xC4, 0x1C, 0})},
  });
}

bool Install_Linetype_Shape_File(const std::wstring& folder, std::wstring& failed_file) {
  const std::wstring path = folder + L"\\" + kLinetypeShapeFile;
  std::ifstream existing(win::To_Host_Path(path));
  if (existing) return true;
  if (Write_Whole_Text(path, Linetype_Shape_File_Bytes())) return true;
  failed_file = path;
  return false;
}

}  // namespace gcad_host
