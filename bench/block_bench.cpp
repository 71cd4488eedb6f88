// Opening a drawing of many block definitions: BLOCKS blocks of one line each, every one referenced once in
// model space, saved as DXF and read back in a fresh process of this program, which prints the read time.
// Usage: block_bench [BLOCKS] [DIR]  (default 16,000 blocks in /tmp); block_bench --write BLOCKS FILE only
// writes the drawing, block_bench --read FILE only reads it.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "dxf/drawing_files.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"

namespace {

double Seconds_Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

bool Generate(const std::string& path, long count) {
  GcDbDatabase db(true, true);
  GcDbBlockTable* table = nullptr;
  if (db.getBlockTable(table, GcDb::kForWrite) != Gcad::eOk) return false;
  GcDbBlockTableRecord* ms = nullptr;
  if (gcdbOpenObject(ms, db.modelSpaceId(), GcDb::kForWrite) != Gcad::eOk) return false;
  for (long i = 0; i < count; ++i) {
    auto* btr = new GcDbBlockTableRecord();
    (void)btr->setName((L"Part_" + std::to_wstring(i)).c_str());
    GcDbObjectId id;
    if (table->add(id, btr) != Gcad::eOk) return false;
    auto* line = new GcDbLine({0, 0, 0}, {10, static_cast<double>(i % 7), 0});
    (void)btr->appendGcDbEntity(line);
    line->close();
    btr->close();
    auto* ref =
        new GcDbBlockReference({static_cast<double>(i % 100) * 20.0, static_cast<double>(i / 100) * 20.0, 0}, id);
    (void)ms->appendGcDbEntity(ref);
    ref->close();
  }
  ms->close();
  table->close();
  std::wstring error;
  if (!gcad_host::Save_Drawing(&db, std::wstring(path.begin(), path.end()), error)) {
    std::fprintf(stderr, "save failed: %ls\n", error.c_str());
    return false;
  }
  return true;
}

int Read(const std::string& path) {
  const auto t0 = std::chrono::steady_clock::now();
  const std::clock_t c0 = std::clock();
  std::wstring error;
  auto db = gcad_host::Open_Drawing(std::wstring(path.begin(), path.end()), error);
  if (!db) {
    std::fprintf(stderr, "read failed: %ls\n", error.c_str());
    return 1;
  }
  const double s = Seconds_Since(t0);
  const double cpu = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
  GcDbBlockTable* table = nullptr;
  std::size_t blocks = 0;
  if (db->getBlockTable(table, GcDb::kForRead) == Gcad::eOk) {
    blocks = table->Records().size();
    table->close();
  }
  // Processor time of all threads beside the wall time: on a busy machine it tells work from waiting.
  std::printf("open: %zu block table records, %.1f MB in %.3f s (processor %.3f s)\n", blocks,
              static_cast<double>(std::filesystem::file_size(path)) / 1e6, s, cpu);
  std::fflush(stdout);
  std::_Exit(0);  // the measure is taken; freeing the drawing is not part of it
}

}  // namespace

int main(int argc, char** argv) {
  gcad_host::Register_Dxf_Codec();
  if (argc == 3 && std::string(argv[1]) == "--read") return Read(argv[2]);
  if (argc == 4 && std::string(argv[1]) == "--write") return Generate(argv[3], std::atol(argv[2])) ? 0 : 1;
  const long count = argc > 1 ? std::atol(argv[1]) : 16000;
  const std::string dir = argc > 2 ? argv[2] : "/tmp";
  const std::string path = dir + "/block_bench_" + std::to_string(count) + "_" + std::to_string(getpid()) + ".dxf";
  std::printf("%ld blocks, each referenced once\n", count);
  std::fflush(stdout);
  if (!Generate(path, count)) return 1;
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/proc/self/exe", argv[0], "--read", path.c_str(), static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::filesystem::remove(path);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
