// Frame search speed on a generated drawing: a thousand frames (polylines, loose lines and frame blocks, with
// nested and duplicated ones) among a million other entities, searched in model space; the time to read
// that drawing from DXF is printed beside it. Usage: frame_bench [OTHER_ENTITIES] [FRAMES]
// frame_bench --grid lines|plines FRAMES: only sheets, in aligned columns, each drawn as four loose lines or
// as one closed polyline, with a title block of loose lines and a text inside. The drawing is read and
// searched in a fresh process (frame_bench --search FILE FRAMES), as a user's session opens it.
// frame_bench --rects COUNT: small rectangles, each with a stroke inside, a hundred to a row (10,000 by default;
// --empty-rects: the same without strokes, all of them dropped as empty frames);
// frame_bench --symbols COUNT: references to one small symbol block (5,000 by default). Every one of them is
// a candidate, so these show a search that costs candidates times entities.
// frame_bench --library FRAMES: references of one frame-library block (a thousand by default) in model space,
// each with its drawing number and two title lines as texts, searched as the frame-type batch does.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "core/neighbour_services.h"
#include "dialogs/plot_job.h"
#include "dialogs/plot_job2.h"
#include "dxf/drawing_files.h"
#include "foundations/drawing_helper.h"
#include "foundations/ucs_context.h"
#include "frames/frame_search.h"
#include "frames/library_search.h"
#include "frames/tk_definitions.h"
#include "gcad/ed/documents.h"
#include "support/host_session.h"
#include "tests/frames/frame_drawing.h"
#include "win/script_input.h"

namespace {

using namespace frames_test;

double Seconds_Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Processor time of the whole process, all threads; on a busy machine it tells work from waiting.
double Cpu_Seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

constexpr double kW = 420, kH = 297, kStep_X = 600, kStep_Y = 450;

void Append_To(GcDbBlockTableRecord* space, GcDbEntity* entity) {
  if (space->appendGcDbEntity(entity) == Gcad::eOk)
    entity->close();
  else
    delete entity;
}

// Frames of ten kinds by k % 10: 0-3 polylines, 4-6 loose lines, 7-9 frame blocks; every twentieth of a
// kind is duplicated or holds a nested frame of its kind. Each frame's share of the other entities lies in it.
void Generate(int frames, long others) {
  const GcDbObjectId title = Block(L"TITLE"), frame = Block(L"FRAME");
  Rect(title, 0, 0, 180, 56);
  Line(title, 0, 28, 180, 28);
  Four_Lines(frame, 0, 0, kW, kH);
  Insert(frame, title, kW - 185, 5);
  const int columns = 40;
  const long per_frame = others / frames;
  long made = 0;
  for (int k = 0; k < frames; ++k) {
    const double x = (k % columns) * kStep_X, y = (k / columns) * kStep_Y;
    const int kind = k % 10;
    const bool twin = k % 20 == kind, nested = k % 20 == kind + 10;
    for (int copy = 0; copy < (twin ? 2 : 1); ++copy) {
      if (kind < 4)
        Rect(Model(), x, y, kW, kH);
      else if (kind < 7)
        Four_Lines(Model(), x, y, kW, kH);
      else
        Insert(Model(), frame, x, y);
    }
    if (nested) {
      if (kind < 4)
        Rect(Model(), x + 20, y + 20, 200, 140);
      else if (kind < 7)
        Four_Lines(Model(), x + 20, y + 20, 200, 140);
      else
        Insert(Model(), frame, x + 20, y + 20, 0.4);
    }
    GcDbBlockTableRecord* space = nullptr;
    if (gcdbOpenObject(space, Model(), GcDb::kForWrite) != Gcad::eOk) std::exit(1);
    const long count = k + 1 == frames ? others - made : per_frame;
    for (long i = 0; i < count; ++i, ++made) {
      const double u = x + 10 + (i * 37 % 390), v = y + 10 + (i * 53 % 270);
      switch (i % 5) {
        case 0:  // short horizontal and vertical lines: candidates for loose-line rectangles
          Append_To(space, new GcDbLine(GcGePoint3d(u, v, 0), GcGePoint3d(u + 8, v, 0)));
          break;
        case 1:
          Append_To(space, new GcDbLine(GcGePoint3d(u, v, 0), GcGePoint3d(u, v + 6, 0)));
          break;
        case 2:
          Append_To(space, new GcDbLine(GcGePoint3d(u, v, 0), GcGePoint3d(u + 5, v + 4, 0)));
          break;
        case 3:
          Append_To(space, new GcDbCircle(GcGePoint3d(u, v, 0), GcGeVector3d(0, 0, 1), 2));
          break;
        default:
          Append_To(space, new GcDbText(GcGePoint3d(u, v, 0), L"A1", GcDbObjectId(), 2.5));
      }
    }
    space->close();
  }
}

// Sheets only, forty to a row, so every column's sides share their x; each holds a title block of loose lines
// (a box with a middle line) and a text.
void Generate_Grid(int frames, bool loose) {
  const int columns = 40;
  for (int k = 0; k < frames; ++k) {
    const double x = (k % columns) * kStep_X, y = (k / columns) * kStep_Y;
    if (loose)
      Four_Lines(Model(), x, y, kW, kH);
    else
      Rect(Model(), x, y, kW, kH);
    Four_Lines(Model(), x + kW - 220, y + 15, 180, 56);
    Line(Model(), x + kW - 220, y + 43, x + kW - 40, y + 43);
    GcDbBlockTableRecord* space = nullptr;
    if (gcdbOpenObject(space, Model(), GcDb::kForWrite) != Gcad::eOk) std::exit(1);
    Append_To(space, new GcDbText(GcGePoint3d(x + kW - 210, y + 50, 0), L"A1", GcDbObjectId(), 2.5));
    space->close();
  }
}

// Small rectangles 10 x 7 with a stroke inside (or empty ones, which the search drops), a hundred to a row,
// 20 apart.
void Generate_Rects(int count, bool empty) {
  for (int k = 0; k < count; ++k) {
    if (empty)
      Rect(Model(), (k % 100) * 20.0, (k / 100) * 20.0, 10, 7);
    else
      Filled_Rect(Model(), (k % 100) * 20.0, (k / 100) * 20.0, 10, 7);
  }
}

// A symbol (a circle with a cross) referenced at the nodes of a grid, a hundred to a row, 20 apart.
void Generate_Symbols(int count) {
  const GcDbObjectId symbol = Block(L"SYMBOL");
  Append(symbol, new GcDbCircle(GcGePoint3d(0, 0, 0), GcGeVector3d(0, 0, 1), 3));
  Line(symbol, -4, 0, 4, 0);
  Line(symbol, 0, -4, 0, 4);
  for (int k = 0; k < count; ++k) Insert(Model(), symbol, (k % 100) * 20.0, (k / 100) * 20.0);
}

// A frame block of 420 x 297 with a title strip, its references forty to a row; each holds its drawing number and
// two title lines as texts in the strip.
void Generate_Library_Frames(int count) {
  const GcDbObjectId frame = Block(L"TK_A3");
  Rect(frame, 0, 0, kW, kH);
  Line(frame, kW - 200, 40, kW, 40);
  const int columns = 40;
  for (int k = 0; k < count; ++k) {
    const double x = (k % columns) * kStep_X, y = (k / columns) * kStep_Y;
    Insert(Model(), frame, x, y);
    GcDbBlockTableRecord* space = nullptr;
    if (gcdbOpenObject(space, Model(), GcDb::kForWrite) != Gcad::eOk) std::exit(1);
    const std::wstring number = L"建施-" + std::to_wstring(k + 1);
    Append_To(space, new GcDbText(GcGePoint3d(x + kW - 90, y + 10, 0), number.c_str(), GcDbObjectId(), 3));
    Append_To(space, new GcDbText(GcGePoint3d(x + kW - 190, y + 26, 0), L"一层平面图", GcDbObjectId(), 3));
    Append_To(space, new GcDbText(GcGePoint3d(x + kW - 190, y + 12, 0), L"(局部)", GcDbObjectId(), 3));
    space->close();
  }
}

// The library of that block: ranges relative to the block's centre (210, 148.5).
void Define_Library_Frame() {
  auto d = std::make_unique<TK_Customization>();
  d->Block_Name = L"TK_A3";
  d->Block_Extents = GcDbExtents(GcGePoint3d(-kW / 2, -kH / 2, 0), GcGePoint3d(kW / 2, kH / 2, 0));
  d->Range_A = GcDbExtents(GcGePoint3d(kW / 2 - 100, -kH / 2, 0), GcGePoint3d(kW / 2, -kH / 2 + 20, 0));
  d->Range_C = GcDbExtents(GcGePoint3d(kW / 2 - 200, -kH / 2, 0), GcGePoint3d(kW / 2 - 100, -kH / 2 + 40, 0));
  d->Naming_Rule = L"A_C";
  G_TK_Library.Clear();
  G_TK_Library.Add(std::move(d));
}

// Opens the drawing and searches it, in a process of its own as a user's session would, and prints both times.
// A negative count of frames takes any number found.
int Read_And_Search(const std::string& file, int frames, bool library) {
  test_support::Host_Session host;
  Register_Frame_Marker_Classes();
  const std::wstring path(file.begin(), file.end());
  std::wstring error;
  gcDocManagerPtr()->curDocument()->Set_Database(std::make_shared<GcDbDatabase>(true));
  auto t0 = std::chrono::steady_clock::now();
  double c0 = Cpu_Seconds();
  std::shared_ptr<GcDbDatabase> db = gcad_host::Open_Drawing(path, error);
  const double read = Seconds_Since(t0), read_cpu = Cpu_Seconds() - c0;
  if (!db) {
    std::fprintf(stderr, "read: %ls\n", error.c_str());
    return 1;
  }
  gcDocManagerPtr()->curDocument()->Set_Database(db);
  (void)gcDocManagerPtr()->lockDocument(gcDocManagerPtr()->curDocument());
  std::vector<win::Script_Line> lines;
  (void)win::Parse_Script(L"\n@key Enter\n", lines, error);
  win::Script_Load(std::move(lines));
  std::size_t found = 0;
  double search = 0, search_cpu = 0;
  if (library) {
    Define_Library_Frame();
    Plot_Job2 job;
    t0 = std::chrono::steady_clock::now();
    c0 = Cpu_Seconds();
    G_Drawing_Helper.Snapshot_Hidden_Layers();
    const bool any = Find_Frames(job);
    search = Seconds_Since(t0);
    search_cpu = Cpu_Seconds() - c0;
    found = any ? job.Frames.size() : 0;
    std::size_t read = 0;
    if (any)
      for (const auto& f : job.Frames) read += !f->Texts[0].IsEmpty() && f->Texts[2] == L"一层平面图[++}(局部)" ? 1 : 0;
    std::printf("with drawing number and two-line title %zu\n", read);
  } else {
    Plot_Job job;
    t0 = std::chrono::steady_clock::now();
    c0 = Cpu_Seconds();
    G_Drawing_Helper.Snapshot_Hidden_Layers();
    G_Ucs_Context.Enter_View_Ucs(true);
    const bool any = Search_Frames(job);
    search = Seconds_Since(t0);
    search_cpu = Cpu_Seconds() - c0;
    found = any ? job.Frames.size() : 0;
  }
  End_Drawing();
  std::printf("found  %zu\nread   %8.3f s  (processor %.3f s)\nsearch %8.3f s  (processor %.3f s; %.2f x the read)\n",
              found, read, read_cpu, search, search_cpu, search / read);
  return frames < 0 || found == static_cast<std::size_t>(frames) ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--search") return Read_And_Search(argv[2], std::atoi(argv[3]), false);
  if (argc == 4 && std::string(argv[1]) == "--search-library")
    return Read_And_Search(argv[2], std::atoi(argv[3]), true);
  const std::string mode = argc > 1 ? argv[1] : "";
  const bool grid = argc > 2 && mode == "--grid";
  const bool loose = grid && std::string(argv[2]) == "lines";
  const bool empty = mode == "--empty-rects";
  const bool rects = mode == "--rects" || empty, symbols = mode == "--symbols", library = mode == "--library";
  if ((grid && !loose && std::string(argv[2]) != "plines") || (mode == "--grid" && !grid)) {
    std::fprintf(stderr,
                 "usage: frame_bench [OTHER_ENTITIES] [FRAMES] | --grid lines|plines [FRAMES] | --rects [COUNT] | "
                 "--empty-rects [COUNT] | --symbols [COUNT] | --library [FRAMES]\n");
    return 1;
  }
  const bool special = grid || rects || symbols || library;
  const long others = special ? 0 : argc > 1 ? std::atol(argv[1]) : 1000000;
  int frames = grid ? (argc > 3 ? std::atoi(argv[3]) : 16000) : argc > 2 ? std::atoi(argv[2]) : 1000;
  if (rects || symbols) frames = argc > 2 ? std::atoi(argv[2]) : rects ? 10000 : 5000;
  if (library) frames = argc > 2 ? std::atoi(argv[2]) : 1000;
  test_support::Host_Session host;
  Register_Frame_Marker_Classes();
  const std::string path = host.prefix().path() + "/frames.dxf";
  std::wstring error;
  New_Drawing();
  if (grid)
    Generate_Grid(frames, loose);
  else if (rects)
    Generate_Rects(frames, empty);
  else if (symbols)
    Generate_Symbols(frames);
  else if (library)
    Generate_Library_Frames(frames);
  else
    Generate(frames, others);
  End_Drawing();
  if (!gcad_host::Save_Drawing(gcdbCurDwg(), std::wstring(path.begin(), path.end()), error)) {
    std::fprintf(stderr, "save: %ls\n", error.c_str());
    return 1;
  }
  if (grid)
    std::printf("frames %d as %s\n", frames, loose ? "loose lines" : "closed polylines");
  else if (rects)
    std::printf("small rectangles %d, %s\n", frames, empty ? "empty" : "each with a stroke inside");
  else if (symbols)
    std::printf("symbol block references %d\n", frames);
  else if (library)
    std::printf("frame-library frames %d in one space\n", frames);
  else
    std::printf("frames %d, other entities %ld\n", frames, others);
  std::fflush(stdout);
  // What the search makes of rectangles and symbols is its own business: any count is taken.
  const std::string expected = rects || symbols ? "-1" : std::to_string(frames);
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/proc/self/exe", argv[0], library ? "--search-library" : "--search", path.c_str(), expected.c_str(),
          static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
