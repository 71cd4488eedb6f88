// Writes a stand-in SHX font file (a shape font, or a big font with "big") for a distribution folder.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "gcad/host_fonts.h"
#include "win/unicode.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "big") != 0)) {
    std::fprintf(stderr, "usage: %s FILE [big]\n", argv[0]);
    return 2;
  }
  std::string path = argv[1];
  const std::string name = path.substr(path.find_last_of('/') + 1);
  const std::string bytes = gcad_host::Shx_File_Bytes(win::Utf8_To_Wide(name), argc == 3);
  // Whole or not at all: written beside, then moved into place.
  const std::string part = path + ".part";
  std::ofstream out(part, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out || std::rename(part.c_str(), path.c_str()) != 0) {
    std::remove(part.c_str());
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
