// Hatch boundary loops as typed data: read from a drawing file, checked, saved and read again unchanged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dxf/drawing_files.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "support/dxf_builder.h"
#include "support/temp_folder.h"
#include "win/unicode.h"

namespace {

using test_support::Dxf_Builder;
using test_support::Temp_Folder;

std::string Drawing(const std::string& entities) {
  return Dxf_Builder().Section("ENTITIES").Raw(entities).End_Section().Eof();
}

// A hatch record with handle 80 around the boundary groups given (from 91 on), then its pattern data.
std::string Hatch(const std::string& boundary, const std::string& seeds = "98\n0\n") {
  Dxf_Builder d;
  d.Entity("HATCH", {.handle = "80", .subclass = "AcDbHatch"}).Point(10, 0, 0, 0).Point(210, 0, 0, 1);
  return d.Pair(2, "SOLID").Pair(70, 1).Pair(71, 1).Raw(boundary).Pair(75, 0).Pair(76, 1).Raw(seeds).Written();
}

// The line of handle 2A that loops name as their source.
std::string Source_Line() {
  return Dxf_Builder().Line(0, 0, 10, 0, {.handle = "2A", .subclass = "AcDbLine"}).Written();
}

// The (code, value) pairs of every HATCH's boundary in an ASCII drawing file, by the hatch's handle: from its
// 91 up to its island style (75) or, in a hatch without pattern data, its seed count (98).
std::map<std::string, std::vector<std::pair<int, std::string>>> Boundaries(const std::string& text) {
  std::map<std::string, std::vector<std::pair<int, std::string>>> out;
  std::istringstream in(text);
  std::string code, value, handle;
  bool hatch = false, boundary = false;
  auto trim = [](std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
  };
  while (std::getline(in, code) && std::getline(in, value)) {
    const int c = std::atoi(trim(code).c_str());
    value = trim(value);
    if (c == 0) {
      hatch = value == "HATCH";
      boundary = false;
      handle.clear();
      continue;
    }
    if (!hatch) continue;
    if (c == 5 && handle.empty()) handle = value;
    if (c == 91 && !boundary) boundary = true;
    if (c == 75 || c == 98) {
      boundary = false;
      hatch = false;
    }
    if (boundary) out[handle].emplace_back(c, value);
  }
  return out;
}

// Same codes, same numbers (as numbers: "1.0" and "1" are one value), handles alike.
void Expect_Same_Groups(const std::vector<std::pair<int, std::string>>& a,
                        const std::vector<std::pair<int, std::string>>& b, const std::string& what) {
  ASSERT_EQ(a.size(), b.size()) << what << [&] {
    std::string s;
    for (const auto& [c, v] : a) s += " " + std::to_string(c) + ":" + v;
    return s;
  }();
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i].first, b[i].first) << what << " group " << i;
    if (a[i].first == 330) {
      EXPECT_EQ(std::strtoull(a[i].second.c_str(), nullptr, 16), std::strtoull(b[i].second.c_str(), nullptr, 16))
          << what << " group " << i;
    } else {
      EXPECT_EQ(std::strtod(a[i].second.c_str(), nullptr), std::strtod(b[i].second.c_str(), nullptr))
          << what << " group " << i << " code " << a[i].first;
    }
  }
}

std::vector<GcDbHatch*> Hatches_Of(GcDbDatabase& db) {
  std::vector<GcDbHatch*> out;
  GcDbBlockTable* table = nullptr;
  if (db.getBlockTable(table, GcDb::kForRead) != Gcad::eOk) return out;
  for (const GcDbObjectId& btrId : table->Records()) {
    auto* btr = GcDbBlockTableRecord::cast(btrId.stub() ? btrId.stub()->object : nullptr);
    if (btr == nullptr) continue;
    for (const GcDbObjectId& id : btr->Entities())
      if (auto* h = GcDbHatch::cast(id.stub() ? id.stub()->object : nullptr); h != nullptr && !id.isErased())
        out.push_back(h);
  }
  table->close();
  return out;
}

std::string Handle_Of(const GcDbObject* o) {
  std::ostringstream s;
  s << std::hex << std::uppercase << o->getDbHandle().value();
  return s.str();
}

// Reads the file, saves it and reads the saving: the boundary groups of every hatch are those of the file and
// its typed loops and extents come back alike. Returns the first drawing's hatches' loops by handle.
void Round_Trip(const std::string& path, const std::string& what) {
  std::wstring error;
  auto db = gcad_host::Open_Drawing(win::Utf8_To_Wide(path), error);
  ASSERT_TRUE(db) << what << ": " << win::Wide_To_Utf8(error);
  const std::string saved = path + ".saved.dxf";
  ASSERT_EQ(db->saveAs(win::Utf8_To_Wide(saved).c_str(), GcDb::kDHL_1018), Gcad::eOk) << what;
  auto back = gcad_host::Open_Drawing(win::Utf8_To_Wide(saved), error);
  ASSERT_TRUE(back) << what << " saved: " << win::Wide_To_Utf8(error);

  const auto before = Boundaries(test_support::Read_File(path));
  const auto after = Boundaries(test_support::Read_File(saved));
  for (const auto& [handle, groups] : before) {
    ASSERT_TRUE(after.count(handle)) << what << " hatch " << handle;
    Expect_Same_Groups(groups, after.at(handle), what + " hatch " + handle);
  }
  std::map<std::string, const GcDbHatch*> reread;
  for (const GcDbHatch* h : Hatches_Of(*back)) reread[Handle_Of(h)] = h;
  for (const GcDbHatch* h : Hatches_Of(*db)) {
    const std::string handle = Handle_Of(h);
    ASSERT_TRUE(reread.count(handle)) << what << " hatch " << handle;
    const GcDbHatch* r = reread[handle];
    ASSERT_EQ(h->numLoops(), r->numLoops()) << what << " hatch " << handle;
    for (int i = 0; i < h->numLoops(); ++i) {
      GcDbHatchLoop a = h->Boundary_Loops()[i], b = r->Boundary_Loops()[i];
      // Sources name objects of their own drawing: compared by handle.
      ASSERT_EQ(a.sources.size(), b.sources.size()) << what << " hatch " << handle;
      for (std::size_t k = 0; k < a.sources.size(); ++k)
        EXPECT_EQ(a.sources[k].handle().value(), b.sources[k].handle().value()) << what << " hatch " << handle;
      a.sources.clear();
      b.sources.clear();
      EXPECT_TRUE(a == b) << what << " hatch " << handle << " loop " << i;
    }
    EXPECT_EQ(h->Seed_Points(), r->Seed_Points()) << what << " hatch " << handle;
    GcDbExtents e1, e2;
    EXPECT_EQ(h->getGeomExtents(e1) == Gcad::eOk, r->getGeomExtents(e2) == Gcad::eOk) << what << " " << handle;
    if (!e1.isEmpty()) {
      EXPECT_EQ(e1.minPoint(), e2.minPoint()) << what << " hatch " << handle;
      EXPECT_EQ(e1.maxPoint(), e2.maxPoint()) << what << " hatch " << handle;
    }
  }
}

TEST(Hatch_Loops, SmallHatchesReadAsTypedLoopsAndComeBackUnchanged) {
  using E = GcDbHatchEdge;
  // A polyline loop with a bulge: the square (0,0)-(10,10) whose top bends up by a half circle.
  const std::string bulged =
      "91\n1\n92\n3\n72\n1\n73\n1\n93\n4\n10\n0\n20\n0\n42\n0\n10\n10\n20\n0\n42\n0\n10\n10\n20\n10\n42\n1\n"
      "10\n0\n20\n10\n42\n0\n97\n0\n";
  // An edge loop of a line, a clockwise arc, an elliptic arc and a spline (with fit data and tangents), made
  // from the line of handle 2A.
  const std::string edges =
      "91\n1\n92\n1\n93\n4\n"
      "72\n1\n10\n0\n20\n0\n11\n10\n21\n0\n"
      "72\n2\n10\n15\n20\n0\n40\n5\n50\n-180\n51\n-90\n73\n0\n"
      "72\n3\n10\n15\n20\n10\n11\n0\n21\n-5\n40\n0.5\n50\n0\n51\n180\n73\n1\n"
      "72\n4\n94\n3\n73\n1\n74\n0\n95\n8\n96\n4\n40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n40\n1\n"
      "10\n15\n20\n15\n42\n1\n10\n10\n20\n15\n42\n0.5\n10\n5\n20\n5\n42\n0.5\n10\n0\n20\n0\n42\n1\n"
      "97\n2\n11\n15\n21\n15\n11\n0\n21\n0\n12\n-1\n22\n1\n13\n0\n23\n-1\n"
      "97\n1\n330\n2A\n";
  // An outer square with two islands, one of them an edge loop, and a seed point.
  const std::string islands =
      "91\n3\n92\n3\n72\n0\n73\n1\n93\n4\n10\n0\n20\n0\n10\n100\n20\n0\n10\n100\n20\n100\n10\n0\n20\n100\n97\n0\n"
      "92\n18\n72\n0\n73\n1\n93\n3\n10\n10\n20\n10\n10\n30\n20\n10\n10\n20\n20\n30\n97\n0\n"
      "92\n0\n93\n1\n72\n2\n10\n70\n20\n70\n40\n10\n50\n0\n51\n360\n73\n1\n97\n0\n";
  const std::string line = Source_Line();

  struct Case {
    const char* name;
    std::string dxf;
    std::vector<GcDbHatchLoop> loops;
    std::vector<GcGePoint2d> seeds;
    double box[4];
  };
  GcDbHatchLoop bulgedLoop;
  bulgedLoop.type = 3;
  bulgedLoop.hasBulges = true;
  bulgedLoop.vertices = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  bulgedLoop.bulges = {0, 0, 1, 0};
  GcDbHatchLoop edgeLoop;
  edgeLoop.type = 1;
  E spline = E::Spline(3, {0, 0, 0, 0, 1, 1, 1, 1}, {{15, 15}, {10, 15}, {5, 5}, {0, 0}}, {1, 0.5, 0.5, 1});
  spline.hasFitData = spline.hasStartTangent = spline.hasEndTangent = true;
  spline.fitPoints = {{15, 15}, {0, 0}};
  spline.startTangent = {-1, 1};
  spline.endTangent = {0, -1};
  edgeLoop.edges = {E::Line({0, 0}, {10, 0}), E::Arc({15, 0}, 5, -180, -90, false),
                    E::Ellipse({15, 10}, {0, -5}, 0.5, 0, 180), spline};
  GcDbHatchLoop outer, triangle, circle;
  outer.type = 3;
  outer.vertices = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  outer.bulges = {0, 0, 0, 0};
  triangle.type = 16 | 2;
  triangle.vertices = {{10, 10}, {30, 10}, {20, 30}};
  triangle.bulges = {0, 0, 0};
  circle.type = 0;
  circle.edges = {E::Arc({70, 70}, 10, 0, 360)};
  const Case cases[] = {
      {"polyline loop with a bulge", Drawing(Hatch(bulged)), {bulgedLoop}, {}, {0, 0, 10, 15}},
      // The clockwise arc runs from (10,0) up round to (15,5); the elliptic arc of semi-axes 5 and 2.5 from
      // (15,5) round the right to (15,15); the spline stays inside its control points.
      {"edge loop of line, arc, elliptic arc and spline",
       Drawing(line + Hatch(edges)),
       {edgeLoop},
       {},
       {0, 0, 17.5, 15}},
      {"several loops with islands",
       Drawing(Hatch(islands, "98\n1\n10\n5\n20\n5\n")),
       {outer, triangle, circle},
       {{5, 5}},
       {0, 0, 100, 100}},
  };
  Temp_Folder folder;
  for (const Case& c : cases) {
    const std::string path = folder / "hatch.dxf";
    test_support::Write_File(path, c.dxf);
    std::wstring error;
    auto db = gcad_host::Open_Drawing(win::Utf8_To_Wide(path), error);
    ASSERT_TRUE(db) << c.name << ": " << win::Wide_To_Utf8(error);
    const auto hatches = Hatches_Of(*db);
    ASSERT_EQ(hatches.size(), 1u) << c.name;
    const GcDbHatch* h = hatches[0];
    ASSERT_EQ(h->numLoops(), static_cast<int>(c.loops.size())) << c.name;
    for (int i = 0; i < h->numLoops(); ++i) {
      const GcDbHatchLoop& want = c.loops[i];
      EXPECT_EQ(h->loopTypeAt(i), want.type) << c.name << " loop " << i;
      std::int32_t type = -1;
      if (want.type & GcDbHatch::kPolyline) {
        std::vector<GcGePoint2d> vertices;
        std::vector<double> bulges;
        ASSERT_EQ(h->getLoopAt(i, type, vertices, bulges), Gcad::eOk) << c.name;
        EXPECT_EQ(vertices, want.vertices) << c.name << " loop " << i;
        EXPECT_EQ(bulges, want.bulges) << c.name << " loop " << i;
        std::vector<GcDbHatchEdge> none;
        EXPECT_EQ(h->getLoopAt(i, type, none), Gcad::eInvalidInput) << c.name;
      } else {
        std::vector<GcDbHatchEdge> got;
        ASSERT_EQ(h->getLoopAt(i, type, got), Gcad::eOk) << c.name;
        ASSERT_EQ(got.size(), want.edges.size()) << c.name;
        for (std::size_t k = 0; k < got.size(); ++k) EXPECT_TRUE(got[k] == want.edges[k]) << c.name << " edge " << k;
      }
      EXPECT_EQ(type, want.type) << c.name;
      GcDbHatchLoop typed = h->Boundary_Loops()[i];
      typed.sources.clear();
      EXPECT_TRUE(typed == want) << c.name << " loop " << i;
    }
    EXPECT_EQ(h->Seed_Points(), c.seeds) << c.name;
    GcDbExtents box;
    ASSERT_EQ(h->getGeomExtents(box), Gcad::eOk) << c.name;
    EXPECT_NEAR(box.minPoint().x, c.box[0], 1e-9) << c.name;
    EXPECT_NEAR(box.minPoint().y, c.box[1], 1e-9) << c.name;
    EXPECT_NEAR(box.maxPoint().x, c.box[2], 1e-9) << c.name;
    EXPECT_NEAR(box.maxPoint().y, c.box[3], 1e-9) << c.name;
    Round_Trip(path, c.name);
  }
}

TEST(Hatch_Loops, TheLoopsSourceObjectsAreTheObjectsTheFileNames) {
  const std::string dxf =
      Drawing(Source_Line() +
              Hatch("91\n1\n92\n1\n93\n1\n72\n2\n10\n0\n20\n0\n40\n1\n50\n0\n51\n360\n73\n1\n97\n1\n330\n2A\n"));
  Temp_Folder folder;
  const std::string path = folder / "sources.dxf";
  test_support::Write_File(path, dxf);
  std::wstring error;
  auto db = gcad_host::Open_Drawing(win::Utf8_To_Wide(path), error);
  ASSERT_TRUE(db) << win::Wide_To_Utf8(error);
  const auto hatches = Hatches_Of(*db);
  ASSERT_EQ(hatches.size(), 1u);
  GcDbObjectIdArray ids;
  ASSERT_EQ(hatches[0]->getAssocObjIdsAt(0, ids), Gcad::eOk);
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_NE(GcDbLine::cast(ids[0].stub() ? ids[0].stub()->object : nullptr), nullptr);
  EXPECT_EQ(hatches[0]->getAssocObjIdsAt(1, ids), Gcad::eInvalidIndex);
}

// Older files give a spline edge no fit-data count: a last spline edge is followed by its loop's source count.
// Taken for a fit count, it left the sources unread and the loops after them lost.
TEST(Hatch_Loops, ALastSplineEdgeWithoutFitDataLeavesTheSourceCountToItsLoop) {
  auto boundary = [](const std::string& after_spline) {
    return "91\n2\n92\n1\n93\n3\n72\n1\n10\n0\n20\n0\n11\n10\n21\n0\n72\n1\n10\n10\n20\n0\n11\n10\n21\n10\n"
           "72\n4\n94\n1\n73\n0\n74\n0\n95\n4\n96\n2\n40\n0\n40\n0\n40\n1\n40\n1\n10\n10\n20\n10\n10\n0\n20\n0\n" +
           after_spline +
           "92\n3\n72\n0\n73\n1\n93\n4\n10\n50\n20\n50\n10\n60\n20\n50\n10\n60\n20\n60\n10\n50\n20\n60\n97\n0\n";
  };
  struct Case {
    const char* name;
    std::string after_spline;
    bool fit_data;
    std::size_t sources;
  } cases[] = {
      {"no fit data, one source", "97\n1\n330\n2A\n", false, 1},
      {"no fit data, no source", "97\n0\n", false, 0},
      {"empty fit data, one source", "97\n0\n97\n1\n330\n2A\n", true, 1},
  };
  Temp_Folder folder;
  for (const Case& c : cases) {
    const std::string path = folder / "spline.dxf";
    test_support::Write_File(path, Drawing(Source_Line() + Hatch(boundary(c.after_spline))));
    std::wstring error;
    auto db = gcad_host::Open_Drawing(win::Utf8_To_Wide(path), error);
    ASSERT_TRUE(db) << c.name << ": " << win::Wide_To_Utf8(error);
    const auto hatches = Hatches_Of(*db);
    ASSERT_EQ(hatches.size(), 1u) << c.name;
    const GcDbHatch* h = hatches[0];
    // Both loops are there: the square at 50..60 too.
    GcDbExtents box;
    ASSERT_EQ(h->getGeomExtents(box), Gcad::eOk) << c.name;
    EXPECT_EQ(box.minPoint(), GcGePoint3d(0, 0, 0)) << c.name;
    EXPECT_EQ(box.maxPoint(), GcGePoint3d(60, 60, 0)) << c.name;
    ASSERT_EQ(h->numLoops(), 2) << c.name;
    EXPECT_EQ(h->Boundary_Loops()[0].edges.back().hasFitData, c.fit_data) << c.name;
    EXPECT_EQ(h->Boundary_Loops()[0].sources.size(), c.sources) << c.name;
    Round_Trip(path, c.name);
  }
}

// A hatch built from loops in code saves the groups a file holds for those loops, and reads back as built.
TEST(Hatch_Loops, AHatchBuiltFromLoopsIsSavedAndReadBackAsBuilt) {
  GcDbDatabase db;
  auto* h = new GcDbHatch();
  ASSERT_EQ(h->appendLoop(GcDbHatch::kExternal, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {0, 0, 1, 0}), Gcad::eOk);
  ASSERT_EQ(h->appendLoop(GcDbHatch::kDefault, {GcDbHatchEdge::Arc({5, 5}, 2, 0, 360)}), Gcad::eOk);
  // Refused: no edges, an edge of no known type, bulges not one a vertex.
  GcDbHatchEdge odd;
  odd.type = 7;
  EXPECT_EQ(h->appendLoop(0, std::vector<GcDbHatchEdge>{}), Gcad::eInvalidInput);
  EXPECT_EQ(h->appendLoop(0, {odd}), Gcad::eInvalidInput);
  EXPECT_EQ(h->appendLoop(0, {{0, 0}, {1, 0}, {1, 1}}, {0.5}), Gcad::eInvalidInput);
  ASSERT_EQ(h->numLoops(), 2);
  EXPECT_EQ(h->loopTypeAt(0), GcDbHatch::kExternal | GcDbHatch::kPolyline);
  EXPECT_EQ(h->loopTypeAt(1), GcDbHatch::kDefault);
  GcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(gcdbOpenObject(ms, db.modelSpaceId(), GcDb::kForWrite), Gcad::eOk);
  GcDbObjectId id;
  ASSERT_EQ(ms->appendGcDbEntity(id, h), Gcad::eOk);
  const std::vector<GcDbHatchLoop> built = h->Boundary_Loops();
  h->close();
  ms->close();
  Temp_Folder folder;
  const std::string path = folder / "built.dxf";
  ASSERT_EQ(db.saveAs(win::Utf8_To_Wide(path).c_str(), GcDb::kDHL_1018), Gcad::eOk);
  const auto groups = Boundaries(test_support::Read_File(path));
  ASSERT_EQ(groups.size(), 1u);
  const std::vector<std::pair<int, std::string>> expected = {
      {91, "2"}, {92, "3"},  {72, "1"},  {73, "1"}, {93, "4"}, {10, "0"},   {20, "0"}, {42, "0"}, {10, "10"}, {20, "0"},
      {42, "0"}, {10, "10"}, {20, "10"}, {42, "1"}, {10, "0"}, {20, "10"},  {42, "0"}, {97, "0"}, {92, "0"},  {93, "1"},
      {72, "2"}, {10, "5"},  {20, "5"},  {40, "2"}, {50, "0"}, {51, "360"}, {73, "1"}, {97, "0"}};
  Expect_Same_Groups(groups.begin()->second, expected, "built");
  std::wstring error;
  auto back = gcad_host::Open_Drawing(win::Utf8_To_Wide(path), error);
  ASSERT_TRUE(back) << win::Wide_To_Utf8(error);
  const auto hatches = Hatches_Of(*back);
  ASSERT_EQ(hatches.size(), 1u);
  EXPECT_TRUE(hatches[0]->Boundary_Loops() == built);
}

// Moved, turned and mirrored, the typed loops keep the shape their extents and points show.
TEST(Hatch_Loops, TransformedLoopsMoveWithTheHatch) {
  auto* h = new GcDbHatch();
  ASSERT_EQ(h->appendLoop(GcDbHatch::kExternal,
                          {GcDbHatchEdge::Line({0, 0}, {10, 0}), GcDbHatchEdge::Arc({10, 5}, 5, -90, 90),
                           GcDbHatchEdge::Line({10, 10}, {0, 10}), GcDbHatchEdge::Line({0, 10}, {0, 0})}),
            Gcad::eOk);
  GcDbExtents box;
  ASSERT_EQ(h->getGeomExtents(box), Gcad::eOk);
  EXPECT_NEAR(box.maxPoint().x, 15, 1e-9);
  // Mirrored in the y axis: the arc's bulge now lies left, at x -15.
  ASSERT_EQ(h->transformBy(GcGeMatrix3d::mirroring(GcGePoint3d(0, 0, 0), GcGeVector3d(1, 0, 0))), Gcad::eOk);
  ASSERT_EQ(h->getGeomExtents(box), Gcad::eOk);
  EXPECT_NEAR(box.minPoint().x, -15, 1e-9);
  EXPECT_NEAR(box.maxPoint().x, 0, 1e-9);
  EXPECT_NEAR(box.maxPoint().y, 10, 1e-9);
  delete h;
}

// Public drawings with hatches: every hatch reads, has loops with extents, and saves to the same boundary.
TEST(Hatch_Loops, PublicDrawingsWithHatchesRoundTrip) {
  const std::string dir = GC_PUBLIC_DXF_DIR;
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no public drawings at " << dir;
  for (const char* name : {"qcad_flange.dxf", "netdxf_sample.dxf", "cn_dxf2png_test.dxf",
                           "threedxf_api-cw750-details.dxf", "qcad_dl3dl_TGL31031_1.dxf"}) {
    const std::string source = dir + "/" + name;
    if (!std::filesystem::exists(source)) continue;
    Temp_Folder folder;
    const std::string path = folder / name;
    std::filesystem::copy_file(source, path);
    std::wstring error;
    auto db = gcad_host::Open_Drawing(win::Utf8_To_Wide(path), error);
    ASSERT_TRUE(db) << name << ": " << win::Wide_To_Utf8(error);
    const auto hatches = Hatches_Of(*db);
    EXPECT_FALSE(hatches.empty()) << name;
    for (const GcDbHatch* h : hatches) {
      EXPECT_GT(h->numLoops(), 0) << name << " hatch " << Handle_Of(h);
      GcDbExtents box;
      EXPECT_EQ(h->getGeomExtents(box), Gcad::eOk) << name << " hatch " << Handle_Of(h);
    }
    Round_Trip(path, name);
  }
}

}  // namespace
