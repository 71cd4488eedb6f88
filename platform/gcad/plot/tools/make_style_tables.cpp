// Writes plot-style tables into a folder: "templates" the plug-in's three, "host" the host's own.
#include <cstdio>
#include <cstring>

#include "gcad/plot/shipped_style_tables.h"
#include "win/unicode.h"

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "templates") != 0 && std::strcmp(argv[1], "host") != 0)) {
    std::fprintf(stderr, "usage: %s templates|host FOLDER\n", argv[0]);
    return 2;
  }
  const bool templates = std::strcmp(argv[1], "templates") == 0;
  const gcad_plot::Status s = gcad_plot::Write_Style_Tables(
      argv[2], templates ? gcad_plot::Plugin_Style_Templates() : gcad_plot::Host_Style_Tables());
  if (!s.ok()) {
    std::fprintf(stderr, "%s\n", win::Wide_To_Utf8(s.message()).c_str());
    return 1;
  }
  return 0;
}
