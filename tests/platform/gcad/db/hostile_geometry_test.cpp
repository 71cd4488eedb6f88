// Drawings made to hurt: blocks that insert themselves, huge counts in a hatch, huge arrays, wide fan-outs
// and deep chains. Each is measured (the spatial index a plot builds) and drawn in a child process, which must
// end within a generous bound with the known extents and counts.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "dxf/drawing_files.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_spatial_index.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/selection_hits.h"
#include "gcad/gi/gcgi.h"
#include "support/dxf_builder.h"
#include "support/temp_folder.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace {

using test_support::Dxf_Builder;
using test_support::Temp_Folder;

// ---- drawings as DXF text

std::string Line(double x1, double y1, double x2, double y2) { return Dxf_Builder().Line(x1, y1, x2, y2).Written(); }

std::string Insert(const std::string& block, double x, double y, double rotation = 0) {
  return Dxf_Builder().Insert(block, x, y).Pair(50, rotation).Written();
}

std::string Array(const std::string& block, int columns, int rows, double dx, double dy) {
  return Dxf_Builder().Insert(block, 0, 0).Pair(70, columns).Pair(71, rows).Pair(44, dx).Pair(45, dy).Written();
}

std::string Block(const std::string& name, const std::string& body) {
  return Dxf_Builder().Block(name).Raw(body).End_Block().Written();
}

std::string Drawing(const std::string& blocks, const std::string& entities) {
  Dxf_Builder d;
  d.Section("BLOCKS").Raw(blocks).End_Section();
  return d.Section("ENTITIES").Raw(entities).End_Section().Eof();
}

// A solid hatch of the square (0, 0)-(10, 5) with a polyline loop; `loops`, `vertices`, `sources` and `seeds`
// are the counts it claims.
std::string Hatch(const std::string& loops, const std::string& vertices, const std::string& sources,
                  const std::string& seeds) {
  return "0\nHATCH\n100\nAcDbEntity\n8\n0\n100\nAcDbHatch\n10\n0\n20\n0\n30\n0\n210\n0\n220\n0\n230\n1\n2\nSOLID\n"
         "70\n1\n71\n0\n91\n" +
         loops + "\n92\n2\n72\n0\n73\n1\n93\n" + vertices +
         "\n10\n0\n20\n0\n10\n10\n20\n0\n10\n10\n20\n5\n10\n0\n20\n5\n97\n" + sources + "\n75\n0\n76\n1\n98\n" + seeds +
         "\n10\n1\n20\n1\n";
}

// A hatch of the same square by four edges, the last a spline whose knot and fit-point counts are given.
std::string Spline_Hatch(const std::string& knots, const std::string& fits) {
  return "0\nHATCH\n100\nAcDbEntity\n8\n0\n100\nAcDbHatch\n10\n0\n20\n0\n30\n0\n210\n0\n220\n0\n230\n1\n2\nSOLID\n"
         "70\n1\n71\n0\n91\n1\n92\n1\n93\n4\n"
         "72\n1\n10\n0\n20\n0\n11\n10\n21\n0\n72\n1\n10\n10\n20\n0\n11\n10\n21\n5\n72\n1\n10\n10\n20\n5\n11\n0\n21\n5\n"
         "72\n4\n94\n1\n73\n0\n74\n0\n95\n" +
         knots +
         "\n96\n2\n40\n0\n40\n0\n40\n1\n40\n1\n10\n0\n20\n5\n10\n0\n20\n0\n"
         "97\n" +
         fits + "\n11\n0\n21\n5\n97\n0\n75\n0\n76\n1\n98\n0\n";
}

// ---- measuring and drawing

// Draws with the pushed transforms applied, counting pieces and boxing their points; it shows the window
// (0, 0)-(10, 10), which only arrays look at.
struct Counter : GcGiWorldDraw, GcGiSubEntityTraits, GcGiWorldGeometry {
  std::vector<GcGeMatrix3d> stack{GcGeMatrix3d()};
  std::size_t pieces = 0;
  GcDbExtents box;
  GcGiSubEntityTraits& subEntityTraits() override { return *this; }
  GcGiWorldGeometry& geometry() override { return *this; }
  bool isPlotGeneration() const override { return true; }
  bool Visible_Window(GcGeMatrix3d& toDevice, GcGePoint2d& low, GcGePoint2d& high) const override {
    toDevice = stack.back();
    low = {0, 0};
    high = {10, 10};
    return true;
  }
  void setColor(Gc::UInt16) override {}
  void setTrueColor(std::uint32_t) override {}
  void setLayer(const GcDbObjectId&) override {}
  void setLineWeight(int) override {}
  void setFillType(bool) override {}
  bool Points(std::uint32_t n, const GcGePoint3d* p) {
    ++pieces;
    for (std::uint32_t i = 0; i < n; ++i) box.addPoint(stack.back() * p[i]);
    return true;
  }
  bool polyline(std::uint32_t n, const GcGePoint3d* p) override { return Points(n, p); }
  bool polygon(std::uint32_t n, const GcGePoint3d* p) override { return Points(n, p); }
  bool circle(const GcGePoint3d& c, double, const GcGeVector3d&) override { return Points(1, &c); }
  bool circularArc(const GcGePoint3d& c, double, const GcGeVector3d&, const GcGeVector3d&, double) override {
    return Points(1, &c);
  }
  bool text(const GcGePoint3d& p, const GcGeVector3d&, const GcGeVector3d&, const wchar_t*,
            const GcGiTextStyle&) override {
    return Points(1, &p);
  }
  bool image(const std::wstring&, const GcGePoint3d& p, const GcGeVector3d&, const GcGeVector3d&,
             const std::vector<GcGePoint3d>&) override {
    return Points(1, &p);
  }
  bool pushModelTransform(const GcGeMatrix3d& m) override {
    stack.push_back(stack.back() * m);
    return true;
  }
  bool popModelTransform() override {
    if (stack.size() > 1) stack.pop_back();
    return true;
  }
};

std::string Box_Text(const GcDbExtents& e) {
  if (e.isEmpty()) return "none";
  char s[160];
  std::snprintf(s, sizeof s, "%.6g %.6g %.6g %.6g", e.minPoint().x, e.minPoint().y, e.maxPoint().x, e.maxPoint().y);
  return s;
}

// Opens the drawing, builds its model space's index as a plot does and draws every entity: "index N box ...;
// drawn N box ...", then the lines the transcript gained.
std::string Measure(const std::string& dxf, bool draw) {
  Temp_Folder folder;
  const std::string path = folder / "hostile.dxf";
  test_support::Write_File(path, dxf);
  std::wstring error;
  auto db = gcad_host::Open_Drawing(win::Utf8_To_Wide(path), error);
  if (!db) return "refused: " + win::Wide_To_Utf8(error);
  win::Transcript_Clear();
  const gcad_host::Spatial_Index& index = gcad_host::Index_Of(db->modelSpaceId());
  GcDbExtents bounds;
  if (index.Has_Extents()) {
    const gcad_host::Box& b = index.Bounds();
    bounds.set({b.x1, b.y1, 0}, {b.x2, b.y2, 0});
  }
  std::string out = "index " + std::to_string(index.Size()) + " box " + Box_Text(bounds);
  if (draw) {
    Counter counter;
    for (const GcDbObjectId& id : index.Query({-1e300, -1e300, 1e300, 1e300})) {
      auto* e = GcDbEntity::cast(id.stub()->object);
      if (e != nullptr) e->worldDraw(&counter);
    }
    out += "; drawn " + std::to_string(counter.pieces) + " box " + Box_Text(counter.box);
  }
  return out + win::Wide_To_Utf8(win::Transcript_Text());
}

// Runs work in a child process: what it returned, or how it failed (a crash, or no end within the bound).
std::string Within(int seconds, const std::function<std::string()>& work) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    const std::string result = work();
    for (std::size_t at = 0; at < result.size();) {
      const ssize_t n = write(pipe_ends[1], result.data() + at, result.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(pipe_ends[1]);
  std::string result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  bool ended = false;
  while (!ended) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{pipe_ends[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(pipe_ends[0], buffer, sizeof buffer);
    if (n <= 0)
      ended = true;
    else
      result.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipe_ends[0]);
  if (!ended) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  if (!ended) return "no end within " + std::to_string(seconds) + " s";
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  if (WEXITSTATUS(status) != 0) return "exit " + std::to_string(WEXITSTATUS(status));
  return result;
}

// A chain of blocks C0 .. C(n-1), each with a line at x = its number and a reference to the next.
std::string Chain(int n) {
  std::string blocks;
  for (int i = 0; i < n; ++i)
    blocks +=
        Block("C" + std::to_string(i), Line(i, 0, i, 1) + (i + 1 < n ? Insert("C" + std::to_string(i + 1), 0, 0) : ""));
  return Drawing(blocks, Insert("C0", 0, 0));
}

// L, a unit diagonal; F1 a row of 1000 of it, F2 a column of 1000 rows, F3 1000 columns: 10^9 leaves.
std::string Fan_Out() {
  std::string f1, f2, f3;
  for (int i = 0; i < 1000; ++i) {
    f1 += Insert("L", i, 0);
    f2 += Insert("F1", 0, 2 * i);
    f3 += Insert("F2", 2000.0 * i, 0);
  }
  return Drawing(Block("L", Line(0, 0, 1, 1)) + Block("F1", f1) + Block("F2", f2) + Block("F3", f3),
                 Insert("F3", 0, 0, 90) + Insert("F2", 0, -5000));
}

TEST(Hostile_Geometry, EachHazardEndsWithItsKnownExtentsAndCounts) {
  const std::string big = "2147483647";
  struct Case {
    const char* name;
    std::string dxf;
    bool draw;
    std::string expect;
  };
  const Case cases[] = {
      // The reference inside A to A itself is not entered again; A's line and the outer line remain.
      {"self insert",
       Drawing(Block("A", Line(0, 0, 10, 0) + Insert("A", 100, 0)), Insert("A", 0, 0) + Line(0, 0, 0, 5)), true,
       "index 2 box 0 0 10 5; drawn 2 box 0 0 10 5"},
      // A holds B, B holds A: each reference goes down until it meets its own block again.
      {"mutual inserts",
       Drawing(Block("A", Line(0, 0, 10, 0) + Insert("B", 0, 10)) + Block("B", Line(0, 0, 0, 3) + Insert("A", 50, 0)),
               Insert("A", 0, 0) + Insert("B", 0, 0)),
       true, "index 2 box 0 0 60 13; drawn 4 box 0 0 60 13"},
      // Counts far beyond the groups that follow them: each walk ends where the data ends.
      {"hatch vertices", Drawing("", Hatch("1", big, "0", "1")), true, "index 1 box 0 0 10 5; drawn 1 box 0 0 10 5"},
      {"hatch loops, sources and seeds", Drawing("", Hatch(big, "4", big, big)), true,
       "index 1 box 0 0 10 5; drawn 1 box 0 0 10 5"},
      {"hatch knots", Drawing("", Spline_Hatch(big, "1")), true, "index 1 box 0 0 10 5; drawn 1 box 0 0 10 5"},
      {"hatch fit points", Drawing("", Spline_Hatch("4", big)), true, "index 1 box 0 0 10 5; drawn 1 box 0 0 10 5"},
      // Arrays of 10^10 and 32767^2 cells: measured from one cell and the grid, drawn where the window is
      // (6 columns 2 apart and 4 rows 3 apart meet it).
      {"huge array", Drawing(Block("L", Line(0, 0, 1, 1)), Array("L", 100000, 100000, 2, 3)), true,
       "index 1 box 0 0 199999 299998; drawn 24 box 0 0 11 10"},
      {"largest array a file can hold", Drawing(Block("L", Line(0, 0, 1, 1)), Array("L", 32767, 32767, 2, 3)), true,
       "index 1 box 0 0 65533 98299; drawn 24 box 0 0 11 10"},
      // 10^9 leaves under a turned reference and 10^6 under a moved one: measured, not drawn.
      {"fan-out", Fan_Out(), false, "index 2 box -1999 -5000 1000 1.999e+06"},
      // The deepest blocks of a chain longer than the nesting allowed are left out, with one line.
      {"deep chain", Chain(1000), true,
       "index 1 box 0 0 499 1; drawn 500 box 0 0 499 1块\"C500\"嵌套超过 500 层，更深的内容略去。\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Within(120, [&] { return Measure(c.dxf, c.draw); }), c.expect);
  }
}

// A context with a bound on visits, as a plot has: it counts what regenAbort counts and gives up past it.
struct Bounded_Counter : Counter {
  std::uint64_t bound = 0;
  mutable std::uint64_t visits = 0;
  bool regenAbort() const override { return ++visits > bound; }
  std::uint64_t Visits_Left() const override { return visits >= bound ? 0 : bound - visits; }
  bool Expect_Visits(std::uint64_t coming) override {
    if (coming <= Visits_Left()) return false;
    visits = bound + 1;
    return true;
  }
};

// Draws model space in a context bounded to `bound` visits: "drawn N", and "given up" past the bound.
std::string Draw_Bounded(const std::string& dxf, std::uint64_t bound) {
  Temp_Folder folder;
  const std::string path = folder / "hostile.dxf";
  test_support::Write_File(path, dxf);
  std::wstring error;
  auto db = gcad_host::Open_Drawing(win::Utf8_To_Wide(path), error);
  if (!db) return "refused: " + win::Wide_To_Utf8(error);
  Bounded_Counter counter;
  counter.bound = bound;
  for (const GcDbObjectId& id : gcad_host::Index_Of(db->modelSpaceId()).Query({-1e300, -1e300, 1e300, 1e300})) {
    auto* e = GcDbEntity::cast(id.stub()->object);
    if (e != nullptr) e->worldDraw(&counter);
  }
  return "drawn " + std::to_string(counter.pieces) + (counter.visits > bound ? "; given up" : "");
}

// A block of n short lines.
std::string Lines_Block(const std::string& name, int n) {
  std::string body;
  for (int i = 0; i < n; ++i) body += Line(0, 0, 1, 0.001 * i);
  return Block(name, body);
}

// An array past a plot's bound is given up before its cells are drawn (or after the first, which tells what
// each costs), not after the bound's worth of drawing: a batch of sheets over such an array ends in moments.
TEST(Hostile_Geometry, AnArrayPastTheBoundIsGivenUpBeforeItsCellsAreDrawn) {
  struct Case {
    const char* name;
    std::string dxf;
    std::uint64_t bound;
    std::string expect;
  };
  const Case cases[] = {
      // 6 columns and 4 rows meet the window: well inside the bound, all drawn.
      {"small array", Drawing(Block("L", Line(0, 0, 1, 1)), Array("L", 32767, 32767, 2, 3)), 1000, "drawn 24"},
      // 501 x 501 cells 0.02 apart meet the window: past 100,000 visits, none drawn.
      {"many cells", Drawing(Block("L", Line(0, 0, 1, 1)), Array("L", 32767, 32767, 0.02, 0.02)), 100000,
       "drawn 0; given up"},
      // 2,500 cells of 1,000 lines: within 5,000,000 visits, but 5,000,000 points; the first cell alone.
      {"heavy cells", Drawing(Lines_Block("H", 1000), Array("H", 32767, 32767, 0.2, 0.2)), 5000000,
       "drawn 1000; given up"},
      // The same cells, 50 in all: drawn.
      {"few heavy cells", Drawing(Lines_Block("H", 1000), Array("H", 5, 10, 0.2, 0.2)), 5000000, "drawn 50000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Within(120, [&] { return Draw_Bounded(c.dxf, c.bound); }), c.expect);
  }
}

// A fan-out of `width`^`levels` unit diagonals under one reference.
std::string Small_Fan_Out(int width, int levels) {
  std::string blocks = Block("G0", Line(0, 0, 1, 1));
  for (int level = 1; level <= levels; ++level) {
    std::string body;
    for (int i = 0; i < width; ++i) body += Insert("G" + std::to_string(level - 1), i, level);
    blocks += Block("G" + std::to_string(level), body);
  }
  return Drawing(blocks, Insert("G" + std::to_string(levels), 0, 0));
}

// A reference whose blocks fan out past a plot's bound is given up at its count, before a line is drawn, as an
// array is; below the bound, nested references are drawn whole.
TEST(Hostile_Geometry, AReferencePastTheBoundIsGivenUpBeforeItsBlockIsDrawn) {
  struct Case {
    const char* name;
    std::string dxf;
    std::uint64_t bound;
    std::string expect;
  };
  const Case cases[] = {
      // 10,000 lines and 1,110 references: 21,110 visits.
      {"fan-out past the bound", Small_Fan_Out(10, 4), 5000, "drawn 0; given up"},
      {"fan-out within the bound", Small_Fan_Out(10, 4), 25000, "drawn 10000"},
      {"chain within the bound", Chain(300), 5000, "drawn 300"},
      {"chain past the bound", Chain(300), 200, "drawn 0; given up"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Within(120, [&] { return Draw_Bounded(c.dxf, c.bound); }), c.expect);
  }
}

// What a selection sees of each entity of model space: "N pieces box ..." of its outline on the plane.
std::string Outlines(const std::string& dxf) {
  Temp_Folder folder;
  const std::string path = folder / "hostile.dxf";
  test_support::Write_File(path, dxf);
  std::wstring error;
  auto db = gcad_host::Open_Drawing(win::Utf8_To_Wide(path), error);
  if (!db) return "refused: " + win::Wide_To_Utf8(error);
  GcDbBlockTableRecord* space = nullptr;
  if (gcdbOpenObject(space, db->modelSpaceId(), GcDb::kForRead) != Gcad::eOk) return "no model space";
  const GcDbObjectIdArray ids = space->Entities();
  space->close();
  std::string out;
  for (const GcDbObjectId& id : ids) {
    auto* e = GcDbEntity::cast(id.stub()->object);
    gcad_host::Outline outline;
    if (e == nullptr || !gcad_host::Outline_Of(e, GcGeMatrix3d(), outline)) continue;
    // Rounded to whole units: a turned box ends a hair off its axis.
    char s[160];
    std::snprintf(s, sizeof s, "%zu pieces box %.0f %.0f %.0f %.0f; ", outline.pieces.size(), outline.bounds.x1 + 0.0,
                  outline.bounds.y1 + 0.0, outline.bounds.x2 + 0.0, outline.bounds.y2 + 0.0);
    out += s;
  }
  return out;
}

// A selection tests what an entity draws; one that would draw millions of pieces is tested by its extents.
TEST(Hostile_Geometry, ASelectionSeesAHugeArrayOrFanOutByItsExtents) {
  struct Case {
    const char* name;
    std::string dxf;
    std::string expect;
  };
  const Case cases[] = {
      {"small array, drawn", Drawing(Block("L", Line(0, 0, 1, 1)), Array("L", 3, 2, 2, 3)), "6 pieces box 0 0 5 4; "},
      {"huge array", Drawing(Block("L", Line(0, 0, 1, 1)), Array("L", 32767, 32767, 2, 3)),
       "1 pieces box 0 0 65533 98299; "},
      {"fan-out", Fan_Out(), "1 pieces box -1999 0 0 1999000; 1 pieces box 0 -5000 1000 -3001; "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Within(120, [&] { return Outlines(c.dxf); }), c.expect);
  }
}

}  // namespace
