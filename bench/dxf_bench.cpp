// DXF reading and writing speed and peak memory on a generated drawing of frames, texts, block references and
// polylines. Usage: dxf_bench [ENTITIES] [DIR]  (default one million entities in /tmp);
// dxf_bench --write ENTITIES FILE only writes the drawing (for profiling), dxf_bench --read FILE only reads it.
// dxf_bench --cjk [CHARACTERS] [DIR] times the save of a text-heavy Chinese drawing (default three million characters
// in TEXT and MTEXT), in code page 936 (R2004) and in UTF-8 (R2018).
// The read runs in a fresh process of this program so that its peak memory is the reader's own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include "dxf/drawing_files.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"

namespace {

double Seconds_Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Processor time of the whole process: on a shared machine it tells the work apart from the waiting.
double Cpu_Seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

long Peak_Kb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// A title block: border lines and two texts, referenced by every sheet.
GcDbObjectId Make_Title_Block(GcDbDatabase& db) {
  GcDbBlockTable* table = nullptr;
  (void)db.getBlockTable(table, GcDb::kForWrite);
  auto* btr = new GcDbBlockTableRecord();
  (void)btr->setName(L"TITLE");
  GcDbObjectId id;
  (void)table->add(id, btr);
  table->close();
  const GcGePoint3d c[4] = {{0, 0, 0}, {180, 0, 0}, {180, 56, 0}, {0, 56, 0}};
  for (int i = 0; i < 4; ++i) {
    auto* l = new GcDbLine(c[i], c[(i + 1) % 4]);
    (void)btr->appendGcDbEntity(l);
    l->close();
  }
  for (int i = 0; i < 2; ++i) {
    auto* t = new GcDbText({5, 5 + 20.0 * i, 0}, i ? L"DRAWING TITLE" : L"SHEET", GcDbObjectId(), 5);
    (void)btr->appendGcDbEntity(t);
    t->close();
  }
  btr->close();
  return id;
}

void Generate(const std::string& path, long count) {
  GcDbDatabase db(true, true);
  const GcDbObjectId title = Make_Title_Block(db);
  GcDbBlockTableRecord* ms = nullptr;
  (void)gcdbOpenObject(ms, db.modelSpaceId(), GcDb::kForWrite);
  // Four entities per sheet: the frame, its name, the title block and a polyline drawn inside.
  for (long i = 0; i < count / 4; ++i) {
    const double x = static_cast<double>(i % 500) * 450.0, y = static_cast<double>(i / 500) * 320.0;
    auto* frame = new GcDbPolyline(4);
    const GcGePoint2d corners[4] = {{x, y}, {x + 420, y}, {x + 420, y + 297}, {x, y + 297}};
    for (unsigned k = 0; k < 4; ++k) (void)frame->addVertexAt(k, corners[k]);
    frame->setClosed(true);
    (void)ms->appendGcDbEntity(frame);
    frame->close();
    auto* text = new GcDbText({x + 10, y + 280, 0}, (L"Sheet " + std::to_wstring(i)).c_str(), GcDbObjectId(), 3.5);
    (void)ms->appendGcDbEntity(text);
    text->close();
    auto* ref = new GcDbBlockReference({x + 240, y, 0}, title);
    (void)ms->appendGcDbEntity(ref);
    ref->close();
    auto* pl = new GcDbPolyline(6);
    for (unsigned k = 0; k < 6; ++k)
      (void)pl->addVertexAt(k, {x + 20 + 40.0 * k, y + 50 + (k % 2) * 60.0}, k == 2 ? 0.5 : 0.0);
    (void)ms->appendGcDbEntity(pl);
    pl->close();
  }
  ms->close();
  const auto t0 = std::chrono::steady_clock::now();
  std::wstring error;
  const std::wstring wpath(path.begin(), path.end());
  if (!gcad_host::Save_Drawing(&db, wpath, error)) {
    std::fprintf(stderr, "save failed: %ls\n", error.c_str());
    std::exit(1);
  }
  const double s = Seconds_Since(t0);
  const double mb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  std::printf("write: %.1f MB in %.2f s = %.1f MB/s\n", mb, s, mb / s);
}

// A Chinese sentence with a little ASCII in it, as drawing notes are written.
std::wstring Cjk_Line(long i) {
  static const wchar_t kWords[] = L"图纸说明设备安装位置详见平面布置图管道材料采用无缝钢管焊接连接施工前应核对现场尺寸";
  const std::size_t n = std::size(kWords) - 1;
  std::wstring s;
  for (std::size_t k = 0; k < 24; ++k) s += kWords[(static_cast<std::size_t>(i) * 7 + k * 3) % n];
  return s + L" " + std::to_wstring(i) + L"号";
}

// TEXT and MTEXT entities holding about `chars` CJK characters, saved in each encoding.
void Cjk_Write(long chars, const std::string& dir) {
  GcDbDatabase db(true, true);
  db.Set_Code_Page(L"ANSI_936");
  GcDbBlockTableRecord* ms = nullptr;
  (void)gcdbOpenObject(ms, db.modelSpaceId(), GcDb::kForWrite);
  long held = 0, entities = 0;
  for (long i = 0; held < chars; ++i, ++entities) {
    const double x = static_cast<double>(i % 200) * 100.0, y = static_cast<double>(i / 200) * 10.0;
    if (i % 4 == 3) {
      // A note of several lines.
      std::wstring body;
      for (int k = 0; k < 8; ++k) body += Cjk_Line(i + k) + (k < 7 ? L"\\P" : L"");
      auto* m = new GcDbMText();
      m->setLocation({x, y, 0});
      m->setTextHeight(2.5);
      (void)m->setContents(body.c_str());
      (void)ms->appendGcDbEntity(m);
      m->close();
      held += static_cast<long>(body.size());
    } else {
      const std::wstring line = Cjk_Line(i);
      auto* t = new GcDbText({x, y, 0}, line.c_str(), GcDbObjectId(), 2.5);
      (void)ms->appendGcDbEntity(t);
      t->close();
      held += static_cast<long>(line.size());
    }
  }
  ms->close();
  std::printf("%ld characters of text in %ld entities\n", held, entities);
  const struct {
    const char* what;
    GcDbDwgVersion version;
  } kinds[] = {{"code page 936 (R2004)", GcDb::kDHL_1018}, {"UTF-8 (R2018)", GcDb::kDHL_CURRENT}};
  for (const auto& k : kinds) {
    const std::string path = dir + "/dxf_bench_cjk.dxf";
    const std::wstring wpath(path.begin(), path.end());
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = Cpu_Seconds();
    if (db.saveAs(wpath.c_str(), k.version) != Gcad::eOk) {
      std::fprintf(stderr, "save failed: %ls\n", db.Last_Error().c_str());
      std::exit(1);
    }
    const double s = Seconds_Since(t0), cpu = Cpu_Seconds() - c0;
    const double mb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::printf("write, %s: %.1f MB in %.2f s = %.1f MB/s (%.2f s of processor time = %.1f MB/s)\n", k.what, mb, s,
                mb / s, cpu, mb / cpu);
    std::filesystem::remove(path);
  }
}

int Read(const std::string& path) {
  const auto t0 = std::chrono::steady_clock::now();
  std::wstring error;
  const std::wstring wpath(path.begin(), path.end());
  auto db = gcad_host::Open_Drawing(wpath, error);
  if (!db) {
    std::fprintf(stderr, "read failed: %ls\n", error.c_str());
    return 1;
  }
  const double s = Seconds_Since(t0);
  const double mb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  const double peak = static_cast<double>(Peak_Kb()) * 1024 / 1e6;
  std::printf("read:  %.1f MB in %.2f s = %.1f MB/s; peak memory %.1f MB = %.2f x the file\n", mb, s, mb / s, peak,
              peak / mb);
  std::fflush(stdout);
  std::_Exit(0);  // the measure is taken; freeing a million objects is not part of it
}

}  // namespace

int main(int argc, char** argv) {
  gcad_host::Register_Dxf_Codec();
  if (argc == 3 && std::string(argv[1]) == "--read") return Read(argv[2]);
  if (argc >= 2 && std::string(argv[1]) == "--cjk") {
    Cjk_Write(argc > 2 ? std::atol(argv[2]) : 3000000, argc > 3 ? argv[3] : "/tmp");
    return 0;
  }
  if (argc == 4 && std::string(argv[1]) == "--write") {
    Generate(argv[3], std::atol(argv[2]));
    return 0;
  }
  const long count = argc > 1 ? std::atol(argv[1]) : 1000000;
  const std::string dir = argc > 2 ? argv[2] : "/tmp";
  const std::string path = dir + "/dxf_bench_" + std::to_string(count) + ".dxf";
  std::printf("%ld entities, %u cores\n", count, std::thread::hardware_concurrency());
  Generate(path, count);
  std::fflush(stdout);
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
