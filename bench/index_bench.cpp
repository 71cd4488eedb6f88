// The spatial index of a drawing's model space beside the read of the drawing: both in CPU seconds of this
// process, so a busy machine's waiting is left out. Usage: index_bench DRAWING.dxf
#include <cstdio>
#include <ctime>
#include <string>

#include "dxf/drawing_files.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_spatial_index.h"

namespace {

double Cpu_Seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: index_bench DRAWING.dxf\n");
    return 2;
  }
  gcad_host::Register_Dxf_Codec();
  const std::string path = argv[1];
  const double t0 = Cpu_Seconds();
  std::wstring error;
  auto db = gcad_host::Open_Drawing(std::wstring(path.begin(), path.end()), error);
  if (!db) {
    std::fprintf(stderr, "read failed: %ls\n", error.c_str());
    return 1;
  }
  const double t1 = Cpu_Seconds();
  const gcad_host::Spatial_Index& index = gcad_host::Index_Of(db->modelSpaceId());
  const double t2 = Cpu_Seconds();
  std::printf(
      "read the drawing: %.3f s CPU; spatial index of model space (%zu entities): %.3f s CPU = %.2f of the read\n",
      t1 - t0, index.Size(), t2 - t1, (t2 - t1) / (t1 - t0));
  std::fflush(stdout);
  std::_Exit(0);  // freeing the drawing is not measured
}
