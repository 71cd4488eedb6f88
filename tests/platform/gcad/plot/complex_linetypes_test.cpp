// Complex linetypes: the texts embedded in their elements plot in their style where the element ends; a shape
// the stand-in cannot draw is named once and the dashes still plot.
#include <gtest/gtest.h>

#include "dxf/drawing_files.h"
#include "gcad/db/gcdb_linetype_elements.h"
#include "sheet_fixture.h"
#include "support/pdf_check.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace gcad_plot::test {
namespace {

using G = GcDbGroup;

class Complex_Linetype_Test : public Sheet_Test {
 protected:
  // Adds a linetype record with the groups a drawing file gives it.
  void Add_Linetype(const wchar_t* name, const GcDbGroups& elements, double length) {
    GcDbLinetypeTable* table = nullptr;
    ASSERT_EQ(db_.getLinetypeTable(table, GcDb::kForWrite), Gcad::eOk);
    auto* record = new GcDbLinetypeTableRecord();
    GcDbGroups groups = {G::Text(100, L"AcDbSymbolTableRecord"),
                         G::Text(100, L"AcDbLinetypeTableRecord"),
                         G::Text(2, name),
                         G::Int(70, 0),
                         G::Text(3, L""),
                         G::Int(72, 65),
                         G::Int(73, 3),
                         G::Real(40, length)};
    groups.insert(groups.end(), elements.begin(), elements.end());
    record->dxfInGroups(groups);
    ASSERT_EQ(table->add(record), Gcad::eOk);
    record->close();
    table->close();
  }
  std::wstring Standard_Handle() {
    GcDbTextStyleTable* styles = nullptr;
    EXPECT_EQ(db_.getTextStyleTable(styles, GcDb::kForRead), Gcad::eOk);
    GcDbObjectId id;
    EXPECT_EQ(styles->getAt(L"Standard", id), Gcad::eOk);
    styles->close();
    return id.handle().text();
  }
  // acad.lin's GAS_LINE: a dash of .5, a gap of .2 ending in "GAS" (height .1, .1 back and .05 down), a gap of .25.
  GcDbGroups Gas_Line() {
    return {G::Real(49, 0.5),   G::Int(74, 0),      G::Real(49, -0.2),
            G::Int(74, 2),      G::Int(75, 0),      G::Text(340, Standard_Handle()),
            G::Real(46, 0.1),   G::Real(50, 0),     G::Real(44, -0.1),
            G::Real(45, -0.05), G::Text(9, L"GAS"), G::Real(49, -0.25),
            G::Int(74, 0)};
  }
};

TEST_F(Complex_Linetype_Test, AGasLinePlotsItsTextInEachPatternWhereItsGapEnds) {
  Add_Linetype(L"GAS_LINE", Gas_Line(), 0.95);
  auto* line = new GcDbLine(GcGePoint3d(0, 1, 0), GcGePoint3d(19, 1, 0));
  (void)line->setLinetype(L"GAS_LINE");
  Add(line);
  // 10 mm a unit: 20 patterns along the line, the text's start 6 mm into each and 0.5 mm below the line.
  const auto lines = Record(0, 0, 20, 2, 200, 20);
  const auto texts = With(lines, "text ");
  ASSERT_EQ(texts.size(), 20u);
  EXPECT_EQ(texts[0], "text 6,9.5 h1 r0 w1 txt|GAS");
  EXPECT_EQ(texts[1], "text 15.5,9.5 h1 r0 w1 txt|GAS");
  EXPECT_EQ(Count(lines, "stroke M0,10 L5,10 M9.5,10 L14.5,10"), 1) << "the dashes still plot";
  // In a vertical line the text turns with the line.
  auto* upright = new GcDbLine(GcGePoint3d(10, 0, 0), GcGePoint3d(10, 2, 0));
  (void)upright->setLinetype(L"GAS_LINE");
  Add(upright);
  const auto turned = With(Record(0, 0, 20, 2, 200, 20), "text ");
  EXPECT_EQ(std::count_if(turned.begin(), turned.end(),
                          [](const std::string& t) { return t.find(" r1.5708 ") != std::string::npos; }),
            2);
  // On paper the text is there to read.
  (void)Plot(L"pdf", 0, 0, 20, 2, 200, 20, 72);
  const std::string read = test_support::Command_Output("pdftotext '" + dir_ / "sheet.pdf" + "' -");
  EXPECT_NE(read.find("GAS"), std::string::npos) << read;
}

TEST_F(Complex_Linetype_Test, AShapeTheStandInCannotDrawIsNamedOnceAndTheDashesPlot) {
  // acad.lin's BATTING: its shapes are in ltypeshp.shx, a shape file of the host's.
  const GcDbObjectId shapes_id = Add_Text_Style(L"LTYPESHP", L"ltypeshp.shx");
  Add_Linetype(
      L"BATTING",
      {G::Real(49, 0.0001), G::Int(74, 0), G::Real(49, -0.1), G::Int(74, 4), G::Int(75, 134),
       G::Text(340, shapes_id.handle().text()), G::Real(46, -0.1), G::Real(44, -0.1), G::Real(49, -0.2), G::Int(74, 0)},
      0.3001);
  for (double y : {0.5, 1.5}) {
    auto* line = new GcDbLine(GcGePoint3d(0, y, 0), GcGePoint3d(19, y, 0));
    (void)line->setLinetype(L"BATTING");
    Add(line);
  }
  win::Transcript_Clear();
  const auto lines = Record(0, 0, 20, 2, 200, 20);
  EXPECT_EQ(Count(lines, "text "), 0);
  EXPECT_EQ(Count(lines, "stroke"), 2) << "both lines' dots plot";
  EXPECT_EQ(win::Transcript_Text(), L"线型 BATTING 的形（ltypeshp.shx）无法绘制，只打印其线段。\n");
}

TEST_F(Complex_Linetype_Test, ABattingLinePlotsItsShapesFromTheInstallationsShapeFile) {
  // The installation's program folder, searched after the support path, holds the stand-in's ltypeshp.shx.
  Install();
  const GcDbObjectId shapes_id = Add_Text_Style(L"LTYPESHP", L"ltypeshp.shx", true);
  // acad.lin's BATTING as the public drawings hold it: BAT (134) at a tenth, 0.1 back from the first gap's
  // end, and turned half round 0.1 on from the second's: arches above and below the line by turns.
  const std::wstring style = shapes_id.handle().text();
  Add_Linetype(L"BATTING",
               {G::Real(49, 0.0001), G::Int(74, 0),    G::Real(49, -0.1), G::Int(74, 4),       G::Int(75, 134),
                G::Text(340, style), G::Real(46, 0.1), G::Real(50, 0),    G::Real(44, -0.1),   G::Real(45, 0),
                G::Real(49, -0.2),   G::Int(74, 4),    G::Int(75, 134),   G::Text(340, style), G::Real(46, 0.1),
                G::Real(50, 180),    G::Real(44, 0.1), G::Real(45, 0),    G::Real(49, -0.1),   G::Int(74, 0)},
               0.4001);
  auto* line = new GcDbLine(GcGePoint3d(0, 1, 0), GcGePoint3d(0.8, 1, 0));
  (void)line->setLinetype(L"BATTING");
  Add(line);
  win::Transcript_Clear();
  // 10 mm a unit: a shape unit is 1 mm; two patterns.
  const auto lines = Record(0, 0, 2, 2, 20, 20);
  EXPECT_EQ(win::Transcript_Text(), L"");
  const auto strokes = With(lines, "stroke");
  const std::vector<std::string> expected = {
      "stroke M0,10 L0,11 A1,11r1s3.1416w-3.1416 L2,10",  // up, over, down from 0
      "stroke M4,10 L4,9 A3,9r1s0w-3.1416 L2,10",         // turned: down, under, up from 4 back to 2
      "stroke M4,10 L4,11 A5,11r1s3.1416w-3.1416 L6,10",  // the second pattern's
      "stroke M8,10 L8,9 A7,9r1s0w-3.1416 L6,10",
  };
  ASSERT_EQ(strokes.size(), expected.size() + 1) << ::testing::PrintToString(strokes);
  EXPECT_EQ(std::vector<std::string>(strokes.begin(), strokes.end() - 1), expected);
  EXPECT_EQ(strokes.back().rfind("stroke M0,10 L0,10 M", 0), 0u) << "the line's dots: " << strokes.back();
  // On paper, in PNG and PDF: the top of the first arch and the bottom of the second are inked.
  for (const wchar_t* driver : {L"png", L"pdf"}) {
    const Page_Image page = Plot(driver, 0, 0, 2, 2, 20, 20, 600);
    EXPECT_TRUE(page.Dark_At(1, 12) && page.Dark_At(3, 8)) << driver;
    EXPECT_FALSE(page.Dark_At(1, 8) || page.Dark_At(3, 12)) << driver;
  }
}

// An element as text: what the renderer takes from a linetype record.
std::string Text_Of(const gcdb_linetype::Element& e) {
  std::string source;
  if (auto* style = GcDbTextStyleTableRecord::cast(e.style.stub() ? e.style.stub()->object : nullptr)) {
    const GCHAR* file = L"";
    (void)style->fileName(file);
    source = e.Has_Shape() ? win::Wide_To_Utf8(file) : win::Wide_To_Utf8(style->Name());
    for (auto& c : source) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  char text[256];
  std::snprintf(text, sizeof text, "%g flags %d shape %d %s s%g r%g x%g y%g %s", e.length, e.flags & 7, e.shape,
                source.c_str(), e.scale, e.rotation, e.x, e.y, win::Wide_To_Utf8(e.text).c_str());
  return text;
}

std::vector<std::string> Elements_Named(GcDbDatabase* db, const wchar_t* name) {
  GcDbLinetypeTable* table = nullptr;
  EXPECT_EQ(db->getLinetypeTable(table, GcDb::kForRead), Gcad::eOk);
  GcDbObjectId id;
  EXPECT_EQ(table->getAt(name, id), Gcad::eOk) << win::Wide_To_Utf8(name);
  table->close();
  std::vector<std::string> out;
  for (const auto& e :
       gcdb_linetype::Elements_Of(GcDbLinetypeTableRecord::cast(id.stub() ? id.stub()->object : nullptr)))
    out.push_back(Text_Of(e));
  return out;
}

TEST_F(Complex_Linetype_Test, ALinetypeLoadedFromTheHostsLinFileHoldsTheElementsADrawingFileGivesIt) {
  Install();
  for (const wchar_t* name : {L"BATTING", L"GAS_LINE"})
    ASSERT_EQ(gcad_host::Load_Linetype_File(&db_, name, L"acadiso.lin"), Gcad::eOk) << win::Wide_To_Utf8(name);
  // The public drawing holds both as the host's acadiso.lin made them.
  std::wstring error;
  auto sample =
      gcad_host::Open_Drawing(win::Utf8_To_Wide(std::string(GC_PUBLIC_DXF_DIR) + "/netdxf_sample.dxf"), error);
  ASSERT_TRUE(sample) << win::Wide_To_Utf8(error);
  for (const wchar_t* name : {L"BATTING", L"GAS_LINE"})
    EXPECT_EQ(Elements_Named(&db_, name), Elements_Named(sample.get(), name)) << win::Wide_To_Utf8(name);
  EXPECT_EQ(Elements_Named(&db_, L"BATTING")[1], "-2.54 flags 4 shape 134 LTYPESHP.SHX s2.54 r0 x-2.54 y0 ");
  EXPECT_EQ(Elements_Named(&db_, L"GAS_LINE")[1], "-5.08 flags 2 shape 0 STANDARD s2.54 r0 x-2.54 y-1.27 GAS");
  // And they plot: the text read back, the shapes drawn from the installation's ltypeshp.shx.
  // Nine whole patterns of BATTING (10.16254 long).
  for (const auto& [name, y] : {std::pair{L"GAS_LINE", 10.0}, {L"BATTING", 30.0}}) {
    auto* line = new GcDbLine(GcGePoint3d(0, y, 0), GcGePoint3d(9 * 10.16254, y, 0));
    (void)line->setLinetype(name);
    Add(line);
  }
  win::Transcript_Clear();
  const auto lines = Record(0, 0, 100, 40, 100, 40);
  EXPECT_EQ(win::Transcript_Text(), L"");
  long arches = 0;
  for (const std::string& l : With(lines, "stroke M"))
    if (l.find(" A") != std::string::npos) ++arches;
  EXPECT_EQ(arches, 2 * 9) << "two arches in each pattern";
  (void)Plot(L"pdf", 0, 0, 100, 40, 100, 40, 72);
  const std::string read = test_support::Command_Output("pdftotext '" + dir_ / "sheet.pdf" + "' -");
  EXPECT_NE(read.find("GAS"), std::string::npos) << read;
}

TEST_F(Complex_Linetype_Test, ALinetypeWhoseBracketCannotBeHadIsNamedAndNotLoaded) {
  Install();
  struct Case {
    const char* pattern;
    const wchar_t* said;
  } cases[] = {
      {"A,[BAT,ltypeshp.shx,S=.1],-.2", L"方括号前没有线段"},
      {"A,.5,-.2,[BAT,ltypeshp.shx,S=.1,-.2", L"方括号没有闭合"},
      {"A,.5,-.2,[BAT,ltypeshp.shx,Q=1],-.2", L"参数“Q=1”不是 S、R、A、U、X 或 Y=值"},
      {"A,.5,-.2,[BAT,ltypeshp.shx,S=big],-.2", L"参数“S=big”的值不是数字"},
      {"A,.5,-.2,[\"X,NOSTYLE,S=.1],-.2", L"文字缺少结尾的引号"},
      {"A,.5,-.2,[\"X\",NOSTYLE,S=.1],-.2", L"图形没有文字样式 NOSTYLE"},
      {"A,.5,-.2,[GEAR,ltypeshp.shx,S=.1],-.2", L"形文件 ltypeshp.shx 中没有形 GEAR"},
      {"A,.5,-.2,[BAT,nothere.shx,S=.1],-.2", L"形文件 nothere.shx 找不到或无法读取"},
  };
  const std::string file = dir_ / "mine.lin";
  for (const Case& c : cases) {
    test_support::Write_File(file, std::string(";; one linetype\n*MINE,Mine\n") + c.pattern + "\n");
    win::Transcript_Clear();
    EXPECT_EQ(gcad_host::Load_Linetype_File(&db_, L"MINE", win::To_Windows_Path(file).c_str()), Gcad::eInvalidInput)
        << c.pattern;
    EXPECT_EQ(win::Transcript_Text(), std::wstring(L"线型 MINE（mine.lin 第 3 行）无法加载：") + c.said + L"。\n");
    GcDbLinetypeTable* table = nullptr;
    ASSERT_EQ(db_.getLinetypeTable(table, GcDb::kForRead), Gcad::eOk);
    EXPECT_FALSE(table->has(L"MINE")) << c.pattern;
    table->close();
  }
}

}  // namespace
}  // namespace gcad_plot::test
