// Entity geometry: extents by kind, block references (turned, mirrored, nested, clipped), explode, text boxes
// by the metric model, world draw, write-block and insert.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "dxf/drawing_files.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/gi/gcgi.h"
#include "win/code_page.h"

namespace {

constexpr double kPi = gcge::kPi;

void Expect_Box(const GcDbExtents& e, double x0, double y0, double x1, double y1, double tol = 1e-9) {
  ASSERT_FALSE(e.isEmpty());
  EXPECT_NEAR(e.minPoint().x, x0, tol);
  EXPECT_NEAR(e.minPoint().y, y0, tol);
  EXPECT_NEAR(e.maxPoint().x, x1, tol);
  EXPECT_NEAR(e.maxPoint().y, y1, tol);
}

GcDbExtents Extents_Of(const GcDbEntity* e) {
  GcDbExtents x;
  EXPECT_EQ(e->getGeomExtents(x), Gcad::eOk);
  return x;
}

GcDbObjectId Append(GcDbDatabase& db, GcDbObjectId owner, GcDbEntity* e) {
  GcDbBlockTableRecord* btr = nullptr;
  EXPECT_EQ(gcdbOpenObject(btr, owner, GcDb::kForWrite), Gcad::eOk);
  GcDbObjectId id;
  EXPECT_EQ(btr->appendGcDbEntity(id, e), Gcad::eOk);
  e->close();
  btr->close();
  return id;
}

GcDbObjectId New_Block(GcDbDatabase& db, const wchar_t* name) {
  GcDbBlockTable* table = nullptr;
  EXPECT_EQ(db.getBlockTable(table, GcDb::kForWrite), Gcad::eOk);
  auto* btr = new GcDbBlockTableRecord();
  (void)btr->setName(name);
  GcDbObjectId id;
  EXPECT_EQ(table->add(id, btr), Gcad::eOk);
  btr->close();
  table->close();
  return id;
}

GcDbObjectId Insert(GcDbDatabase& db, GcDbObjectId owner, GcDbObjectId block, GcGePoint3d at, double rotation,
                    GcGeVector3d scale) {
  auto* ref = new GcDbBlockReference(at, block);
  EXPECT_EQ(ref->setRotation(rotation), Gcad::eOk);
  EXPECT_EQ(ref->setScaleFactors(scale), Gcad::eOk);
  return Append(db, owner, ref);
}

GcDbEntity* Open(GcDbObjectId id) {
  GcDbEntity* e = nullptr;
  EXPECT_EQ(gcdbOpenObject(e, id, GcDb::kForRead), Gcad::eOk);
  return e;
}

GcDbExtents Extents_Of(GcDbObjectId id) {
  GcDbEntity* e = Open(id);
  GcDbExtents x = Extents_Of(e);
  e->close();
  return x;
}

TEST(Geometry, Extents_Of_Each_Kind) {
  GcDbDatabase db;
  const double s3 = std::sqrt(3.0) / 2;
  GcDbArc arc({0, 0, 0}, 10, kPi / 6, 2 * kPi / 3);
  Expect_Box(Extents_Of(&arc), -5, 5, 10 * s3, 10);
  GcDbCircle circle({1, 2, 0}, {0, 0, 1}, 3);
  Expect_Box(Extents_Of(&circle), -2, -1, 4, 5);
  GcDbEllipse ellipse;
  (void)ellipse.setMajorAxis({3, 4, 0});
  (void)ellipse.setRadiusRatio(0.4);
  Expect_Box(Extents_Of(&ellipse), -3.4, -std::sqrt(17.44), 3.4, std::sqrt(17.44));
  // A half circle bulging below its chord.
  GcDbPolyline pl;
  (void)pl.addVertexAt(0, {0, 0}, 1);
  (void)pl.addVertexAt(1, {10, 0});
  Expect_Box(Extents_Of(&pl), 0, -5, 10, 0);
  // A read arc with normal -Z: its centre x is mirrored in the file's plane coordinates.
  GcDbArc mirrored({-20, 0, 0}, 5, 0, kPi / 2);
  (void)mirrored.setNormal({0, 0, -1});
  Expect_Box(Extents_Of(&mirrored), 15, 0, 20, 5);
  GcDbSpline spline;
  ASSERT_EQ(spline.setNurbsData(2, true, false, false, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 0, 1, 1, 1},
                                {1, std::sqrt(0.5), 1}),
            Gcad::eOk);
  // Through its polyline approximation, not its control points: the corner (1, 1) is outside.
  Expect_Box(Extents_Of(&spline), 0, 0, 1, 1);
  std::vector<GcGePoint3d> pts;
  ASSERT_EQ(spline.Polyline_Approximation(20, 10000, pts), Gcad::eOk);
  double maxRadius = 0;
  for (const auto& p : pts) maxRadius = std::max(maxRadius, p.distanceTo({0, 0, 0}));
  EXPECT_NEAR(maxRadius, 1, 1e-12);
}

// A block with a line along x, a line up y and a quarter arc beside them.
struct Blocks : ::testing::Test {
  GcDbDatabase db;
  GcDbObjectId b, ms;
  void SetUp() override {
    ms = db.modelSpaceId();
    b = New_Block(db, L"B");
    Append(db, b, new GcDbLine({0, 0, 0}, {10, 0, 0}));
    Append(db, b, new GcDbLine({0, 0, 0}, {0, 5, 0}));
    Append(db, b, new GcDbArc({20, 0, 0}, 5, 0, kPi / 2));
  }
};

TEST_F(Blocks, Turned_Mirrored_And_Nested_References_Measure_Exactly) {
  const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
  struct Case {
    GcGePoint3d at;
    double rotation;
    GcGeVector3d scale;
    double x0, y0, x1, y1;
  };
  // Turned 30 degrees and doubled: each piece turned (a turned box would be larger).
  const Case cases[] = {
      {{100, 100, 0}, kPi / 6, {2, 2, 1}, 95, 100, 100 + 50 * c, 100 + 40 * s + 10},
      {{0, 0, 0}, 0, {-1, 1, 1}, -25, 0, 0, 5},  // mirrored in x: the arc lies left of its centre
      {{0, 0, 0}, 0, {1, -1, 1}, 0, -5, 25, 0},  // mirrored in y
  };
  for (const auto& k : cases) {
    const GcDbObjectId ref = Insert(db, ms, b, k.at, k.rotation, k.scale);
    Expect_Box(Extents_Of(ref), k.x0, k.y0, k.x1, k.y1);
  }
  // B inside N at (50, 0) turned 90 degrees, N turned 90 degrees at the origin.
  const GcDbObjectId n = New_Block(db, L"N");
  Insert(db, n, b, {50, 0, 0}, kPi / 2, {1, 1, 1});
  Expect_Box(Extents_Of(Insert(db, ms, n, {0, 0, 0}, kPi / 2, {1, 1, 1})), -25, 45, 0, 50);
}

TEST_F(Blocks, References_Measure_Their_Block_Again_After_It_Changes) {
  const GcDbObjectId n = New_Block(db, L"N");
  Insert(db, n, b, {50, 0, 0}, 0, {1, 1, 1});
  const GcDbObjectId ref = Insert(db, ms, b, {0, 0, 0}, 0, {1, 1, 1});
  const GcDbObjectId outer = Insert(db, ms, n, {0, 0, 0}, 0, {1, 1, 1});
  Expect_Box(Extents_Of(ref), 0, 0, 25, 5);
  Expect_Box(Extents_Of(outer), 50, 0, 75, 5);
  // B's first line made longer: the reference to B and the one to N (holding B) both see it.
  GcDbBlockTableRecord* record = nullptr;
  ASSERT_EQ(gcdbOpenObject(record, b, GcDb::kForRead), Gcad::eOk);
  const GcDbObjectId first = record->Entities().front();
  record->close();
  GcDbLine* line = nullptr;
  ASSERT_EQ(gcdbOpenObject(line, first, GcDb::kForWrite), Gcad::eOk);
  ASSERT_EQ(line->setEndPoint({40, 0, 0}), Gcad::eOk);
  line->close();
  Expect_Box(Extents_Of(ref), 0, 0, 40, 5);
  Expect_Box(Extents_Of(outer), 50, 0, 90, 5);
  Append(db, b, new GcDbLine({0, 0, 0}, {0, -7, 0}));
  Expect_Box(Extents_Of(outer), 50, -7, 90, 5);
}

TEST_F(Blocks, Exploded_Pieces_Add_Up_To_The_Reference) {
  for (const GcGeVector3d scale : {GcGeVector3d(2, 2, 1), GcGeVector3d(-1.5, 1.5, 1)}) {
    const GcDbObjectId ref = Insert(db, ms, b, {7, -3, 0}, 0.4, scale);
    GcDbEntity* e = Open(ref);
    GcDbVoidPtrArray pieces;
    ASSERT_EQ(e->explode(pieces), Gcad::eOk);
    ASSERT_EQ(pieces.size(), 3u);
    GcDbExtents sum;
    for (void* p : pieces) {
      auto* piece = static_cast<GcDbEntity*>(p);
      EXPECT_EQ(piece->database(), nullptr);
      sum.addExt(Extents_Of(piece));
      delete piece;
    }
    const GcDbExtents own = Extents_Of(e);
    e->close();
    Expect_Box(sum, own.minPoint().x, own.minPoint().y, own.maxPoint().x, own.maxPoint().y);
  }
}

TEST_F(Blocks, A_Clipped_Reference_Measures_As_Its_Clip) {
  const GcDbObjectId ref = Insert(db, ms, b, {100, 0, 0}, 0, {1, 1, 1});
  GcDbEntity* e = nullptr;
  ASSERT_EQ(gcdbOpenObject(e, ref, GcDb::kForWrite), Gcad::eOk);
  ASSERT_EQ(e->createExtensionDictionary(), Gcad::eOk);
  const GcDbObjectId xdict = e->extensionDictionary();
  e->close();
  GcDbDictionary* xd = nullptr;
  ASSERT_EQ(gcdbOpenObject(xd, xdict, GcDb::kForWrite), Gcad::eOk);
  auto* filters = new GcDbDictionary();
  GcDbObjectId filtersId;
  ASSERT_EQ(xd->setAt(L"ACAD_FILTER", filters, filtersId), Gcad::eOk);
  auto* spatial = new GcDbSpatialFilter();
  GcDbObjectId spatialId;
  ASSERT_EQ(filters->setAt(L"SPATIAL", spatial, spatialId), Gcad::eOk);
  ASSERT_EQ(spatial->Set_Boundary({{2, 1}, {6, 4}}, true), Gcad::eOk);
  spatial->close();
  filters->close();
  xd->close();
  Expect_Box(Extents_Of(ref), 102, 1, 106, 4);
}

TEST(Text_Metrics, Rotated_Text_And_Three_Line_Mtext_Follow_The_Model) {
  GcDbDatabase db;
  // SHX model: 0.75 of the height per narrow character. "ABC" at height 2 turned 90 degrees runs upwards.
  GcDbText text({10, 10, 0}, L"ABC", GcDbObjectId(), 2, kPi / 2);
  Expect_Box(Extents_Of(&text), 8, 10, 10, 14.5);
  // Centred on its alignment point, with a width factor and a 15 degree oblique.
  GcDbText centred({0, 0, 0}, L"AB", GcDbObjectId(), 1);
  (void)centred.setHorizontalMode(GcDb::kTextCenter);
  (void)centred.setAlignmentPoint({0, 0, 0});
  (void)centred.setWidthFactor(2);
  (void)centred.setOblique(kPi / 12);
  Expect_Box(Extents_Of(&centred), -1.5, 0, 1.5 + std::tan(kPi / 12), 1);

  // Lines 3, 7.5 and 1.5 wide; each 5/3 of its tallest run's height below the one before, the last twice as high.
  GcDbMText m;
  (void)m.setContents(L"L1\\PLINE2\\P{\\H2x;X}");
  (void)m.setTextHeight(2);
  (void)m.setLocation({0, 0, 0});
  const double h = 2 + 5.0 / 3 * 2 + 5.0 / 3 * 4;
  Expect_Box(Extents_Of(&m), 0, -h, 7.5, 0);
  (void)m.setAttachment(GcDbMText::kMiddleCenter);
  Expect_Box(Extents_Of(&m), -3.75, -h / 2, 3.75, h / 2);
  GcDbVoidPtrArray pieces;
  ASSERT_EQ(m.explode(pieces), Gcad::eOk);
  ASSERT_EQ(pieces.size(), 3u);
  const double baselines[] = {h / 2 - 2, h / 2 - 2 - 10.0 / 3, -h / 2};
  const double widths[] = {3, 7.5, 3};  // the last run is twice as high
  for (std::size_t i = 0; i < 3; ++i) {
    auto* t = static_cast<GcDbText*>(pieces[i]);
    EXPECT_NEAR(t->position().y, baselines[i], 1e-9);
    const GcDbExtents x = Extents_Of(t);
    EXPECT_NEAR(x.maxPoint().x - x.minPoint().x, widths[i], 1e-9);
    EXPECT_NEAR((x.minPoint().x + x.maxPoint().x) / 2, 0, 1e-9);  // centred lines
    delete t;
  }
  // Wrapping at a defined width: "AA BB" with width 4 at height 1 breaks after the space.
  GcDbMText wrapped;
  (void)wrapped.setContents(L"AA BB");
  (void)wrapped.setTextHeight(1);
  (void)wrapped.setWidth(2);
  EXPECT_EQ(wrapped.Lay_Out().lines.size(), 2u);
}

TEST(Text_Metrics, Damaged_Format_Codes_Lay_Out_Finite_Boxes) {
  // Switches with numbers that are no numbers, out of range or cut off by the end of the contents.
  for (const wchar_t* contents : {L"A\\cnan;B", L"A\\c-5;B\\C999;C", L"\\Hnanx;A\\Qinf;B", L"\\S;A\\S/;\\S#",
                                  L"{{{\\S1^", L"\\fArial|b|i", L"\\L\\O\\S1/2;\\P\\P"}) {
    GcDbMText m;
    (void)m.setContents(contents);
    (void)m.setTextHeight(2);
    const GcDbExtents e = Extents_Of(&m);
    for (double v : {e.minPoint().x, e.minPoint().y, e.maxPoint().x, e.maxPoint().y})
      EXPECT_TRUE(std::isfinite(v)) << ::testing::PrintToString(std::wstring(contents));
  }
}

TEST(Text_Metrics, TrueType_Style_Measures_With_The_Font) {
  GcDbDatabase db;
  GcDbTextStyleTable* styles = nullptr;
  ASSERT_EQ(db.getTextStyleTable(styles, GcDb::kForWrite), Gcad::eOk);
  auto* hei = new GcDbTextStyleTableRecord();
  (void)hei->setName(L"HEI");
  (void)hei->setFileName(L"simhei.ttf");
  GcDbObjectId styleId;
  ASSERT_EQ(styles->add(styleId, hei), Gcad::eOk);
  hei->close();
  styles->close();
  // Chinese characters take a full em of the CJK font, whose ideographs stand the text height: its 国 is 1776 of
  // its 2048 units tall, so an em is 2048 / 1776 of the height.
  auto* cjk = new GcDbText({0, 0, 0}, L"图框", styleId, 3);
  auto* latin = new GcDbText({0, 0, 0}, L"iiii", styleId, 3);
  const GcDbObjectId cjkId = Append(db, db.modelSpaceId(), cjk);
  const GcDbObjectId latinId = Append(db, db.modelSpaceId(), latin);
  const double cjk_width = 2 * 3 * 2048.0 / 1776;
  Expect_Box(Extents_Of(cjkId), 0, 0, cjk_width, 3);
  const GcDbExtents l = Extents_Of(latinId);
  const gcdb_text::Font font = gcdb_text::Font_Of_Style(&db, L"HEI");
  EXPECT_TRUE(font.truetype);
  EXPECT_FALSE(gcdb_text::Resolved_Font_Path(font).empty());
  EXPECT_LT(l.maxPoint().x, 4 * 0.75 * 3 - 1);  // a narrow TrueType "i", not the SHX cell

  // Fonts looked up once for a walk keep each drawing's own: the same name in another is another font.
  gcdb_text::Style_Font_Memo memo;
  GcDbDatabase other;
  ASSERT_EQ(other.getTextStyleTable(styles, GcDb::kForWrite), Gcad::eOk);
  auto* shx = new GcDbTextStyleTableRecord();
  (void)shx->setName(L"HEI");
  (void)shx->setFileName(L"romans.shx");
  ASSERT_EQ(styles->add(styleId, shx), Gcad::eOk);
  shx->close();
  styles->close();
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_TRUE(gcdb_text::Font_Of_Style(&db, L"HEI").truetype);
    EXPECT_EQ(gcdb_text::Font_Of_Style(&other, L"HEI").file, L"romans.shx");
  }
  Expect_Box(Extents_Of(cjkId), 0, 0, cjk_width, 3);
}

// Records what an entity draws.
struct Recorder : GcGiWorldDraw, GcGiSubEntityTraits, GcGiWorldGeometry {
  std::vector<std::string> calls;
  GcGiSubEntityTraits& subEntityTraits() override { return *this; }
  GcGiWorldGeometry& geometry() override { return *this; }
  bool isPlotGeneration() const override { return true; }
  void setColor(Gc::UInt16 c) override { calls.push_back("color " + std::to_string(c)); }
  void setTrueColor(std::uint32_t) override {}
  void setLayer(const GcDbObjectId&) override {}
  void setLineWeight(int) override {}
  void setFillType(bool) override {}
  bool polyline(std::uint32_t n, const GcGePoint3d*) override {
    calls.push_back("polyline " + std::to_string(n));
    return true;
  }
  bool polygon(std::uint32_t n, const GcGePoint3d*) override {
    calls.push_back("polygon " + std::to_string(n));
    return true;
  }
  bool circle(const GcGePoint3d&, double, const GcGeVector3d&) override {
    calls.push_back("circle");
    return true;
  }
  bool circularArc(const GcGePoint3d&, double r, const GcGeVector3d&, const GcGeVector3d&, double sweep) override {
    calls.push_back("arc " + std::to_string(static_cast<int>(std::lround(r * sweep))));
    return true;
  }
  bool text(const GcGePoint3d&, const GcGeVector3d&, const GcGeVector3d&, const wchar_t* t,
            const GcGiTextStyle&) override {
    calls.push_back("text " + win::Wide_To_Ansi(t, CP_UTF8));
    return true;
  }
  bool image(const std::wstring&, const GcGePoint3d&, const GcGeVector3d&, const GcGeVector3d&,
             const std::vector<GcGePoint3d>&) override {
    return true;
  }
  bool pushModelTransform(const GcGeMatrix3d&) override {
    calls.push_back("push");
    return true;
  }
  bool popModelTransform() override {
    calls.push_back("pop");
    return true;
  }
};

TEST_F(Blocks, A_Reference_Draws_Its_Block_Through_Its_Transform) {
  Append(db, b, new GcDbText({0, 0, 0}, L"T", GcDbObjectId(), 1));
  auto* ref = new GcDbBlockReference({0, 0, 0}, b);
  (void)ref->setColorIndex(3);
  const GcDbObjectId id = Append(db, ms, ref);
  Recorder r;
  GcDbEntity* e = Open(id);
  EXPECT_TRUE(e->worldDraw(&r));
  e->close();
  const std::vector<std::string> expected = {"color 3",   "push",  "color 256", "polyline 2", "color 256", "polyline 2",
                                             "color 256", "arc 8", "color 256", "text T",     "pop"};
  EXPECT_EQ(r.calls, expected);
}

TEST(Write_Block, A_Frame_Written_Out_Reopens_Moved_And_Inserts_Back) {
  gcad_host::Register_Dxf_Codec();
  GcDbDatabase db;
  auto* frame = new GcDbPolyline();
  const GcGePoint2d corners[4] = {{100, 100}, {520, 100}, {520, 397}, {100, 397}};
  for (unsigned i = 0; i < 4; ++i) (void)frame->addVertexAt(i, corners[i]);
  frame->setClosed(true);
  const GcDbObjectId frameId = Append(db, db.modelSpaceId(), frame);
  const GcDbObjectId textId = Append(db, db.modelSpaceId(), new GcDbText({110, 110, 0}, L"A1", GcDbObjectId(), 5));
  Append(db, db.modelSpaceId(), new GcDbLine({0, 0, 0}, {1, 1, 0}));  // not written

  GcDbDatabase* out = nullptr;
  const GcGePoint3d base(310, 248.5, 0);
  ASSERT_EQ(db.wblock(out, {frameId, textId}, base), Gcad::eOk);
  const std::wstring path = win::Ansi_To_Wide(
      (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_wblock.dwg")).string(), CP_UTF8);
  ASSERT_EQ(out->saveAs(path.c_str(), GcDb::kDHL_1018), Gcad::eOk);
  delete out;

  GcDbDatabase back(false, true);
  ASSERT_EQ(back.readDwgFile(path.c_str()), Gcad::eOk);
  std::filesystem::remove(win::Wide_To_Ansi(path, CP_UTF8));
  auto* ms = GcDbBlockTableRecord::cast(back.modelSpaceId().stub()->object);
  ASSERT_EQ(ms->Entities().size(), 2u);
  Expect_Box(Extents_Of(ms->Entities()[0]), -210, -148.5, 210, 148.5);
  auto* t = GcDbText::cast(ms->Entities()[1].stub()->object);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->position().isEqualTo({-200, -138.5, 0}));

  // Inserted back as a block and placed at the base point, it covers what it was cut from.
  GcDbExtents original = Extents_Of(frameId);
  original.addExt(Extents_Of(textId));
  GcDbObjectId blockId;
  ASSERT_EQ(db.insert(blockId, L"W", &back), Gcad::eOk);
  const GcDbObjectId ref = Insert(db, db.modelSpaceId(), blockId, base, 0, {1, 1, 1});
  const GcDbExtents again = Extents_Of(ref);
  Expect_Box(again, original.minPoint().x, original.minPoint().y, original.maxPoint().x, original.maxPoint().y);
}

// Write-block of one block record, and an insert under a name the drawing holds: the block is redefined in
// place, so its references show the new contents.
TEST(Write_Block, A_Block_Written_Out_Redefines_The_Block_Of_That_Name) {
  GcDbDatabase source;
  GcDbObjectId sourceBlock;
  {
    GcDbBlockTable* table = nullptr;
    ASSERT_EQ(gcdbOpenObject(table, source.blockTableId(), GcDb::kForWrite), Gcad::eOk);
    auto* record = new GcDbBlockTableRecord();
    (void)record->setName(L"F");
    ASSERT_EQ(table->add(sourceBlock, record), Gcad::eOk);
    (void)record->setOrigin({5, 5, 0});
    record->close();
    table->close();
  }
  Append(source, sourceBlock, new GcDbLine({0, 0, 0}, {40, 0, 0}));
  GcDbDatabase* out = nullptr;
  ASSERT_EQ(source.wblock(out, sourceBlock), Gcad::eOk);
  std::unique_ptr<GcDbDatabase> written(out);
  EXPECT_TRUE(written->insbase().isEqualTo({5, 5, 0}));
  ASSERT_EQ(GcDbBlockTableRecord::cast(written->modelSpaceId().stub()->object)->Entities().size(), 1u);

  GcDbDatabase db;
  GcDbDatabase first;
  Append(first, first.modelSpaceId(), new GcDbLine({0, 0, 0}, {10, 0, 0}));
  Append(first, first.modelSpaceId(), new GcDbLine({0, 0, 0}, {0, 10, 0}));
  GcDbObjectId blockId;
  ASSERT_EQ(db.insert(blockId, L"F", &first), Gcad::eOk);
  const GcDbObjectId ref = Insert(db, db.modelSpaceId(), blockId, {0, 0, 0}, 0, {1, 1, 1});
  GcDbObjectId again;
  ASSERT_EQ(db.insert(again, L"F", written.get()), Gcad::eOk);
  EXPECT_EQ(again, blockId);
  auto* block = GcDbBlockTableRecord::cast(blockId.stub()->object);
  EXPECT_EQ(block->Entities().size(), 1u);
  EXPECT_TRUE(block->origin().isEqualTo({5, 5, 0}));
  Expect_Box(Extents_Of(ref), -5, -5, 35, -5);
}

}  // namespace
