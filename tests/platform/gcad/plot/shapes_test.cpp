// SHAPE entities draw their shape from the shape file the drawing has loaded, found by its name on the
// support path; a shape no file holds is named in one line and plots nothing.
#include <gtest/gtest.h>

#include "dxf/drawing_files.h"
#include "gcad/db/gcdb_shape.h"
#include "sheet_fixture.h"
#include "support/pdf_check.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace gcad_plot::test {
namespace {

using G = GcDbGroup;

class Shape_Test : public Sheet_Test {
 protected:
  GcDbObjectId Add_Shape(const wchar_t* name, double x, double y, double size, double rotation_deg) {
    return Add(Made<GcDbShape>({G::Text(100, L"AcDbShape"), G::Real(10, x), G::Real(20, y), G::Real(30, 0),
                                G::Real(40, size), G::Text(2, name), G::Real(50, rotation_deg)}));
  }
};

TEST_F(Shape_Test, AShapePlotsFromItsShapeFileAtItsSizeAndRotation) {
  Install();
  Add_Text_Style(L"LTYPESHP", L"ltypeshp.shx", true);
  struct Case {
    const wchar_t* name;
    double x, y, size, rotation;
    std::vector<std::string> strokes;
  } cases[] = {
      // BOX: a square of two units about its line, at size 10 turned a quarter.
      {L"BOX", 50, 50, 10, 90, {"stroke M60,50 L60,70 L40,70 L40,50 L60,50"}},
      // CIRC1: a circle of radius one ahead of its start, drawn as its two halves.
      {L"circ1", 20, 20, 5, 0, {"stroke M20,20 A25,20r5s3.1416w3.1416", "stroke M30,20 A25,20r5s0w3.1416"}},
  };
  for (const Case& c : cases) {
    const GcDbObjectId id = Add_Shape(c.name, c.x, c.y, c.size, c.rotation);
    win::Transcript_Clear();
    EXPECT_EQ(With(Record(0, 0, 100, 100, 100, 100), "stroke"), c.strokes) << win::Wide_To_Utf8(c.name);
    EXPECT_EQ(win::Transcript_Text(), L"");
    Erase(id);
  }
  // In PNG and PDF: the box's sides are inked, its inside is not.
  Add_Shape(L"BOX", 50, 50, 10, 90);
  for (const wchar_t* driver : {L"png", L"pdf"}) {
    const Page_Image page = Plot(driver, 0, 0, 100, 100, 100, 100, 150);
    EXPECT_TRUE(page.Dark_At(60, 60) && page.Dark_At(50, 70) && page.Dark_At(40, 60)) << driver;
    EXPECT_FALSE(page.Dark_At(50, 60)) << driver;
  }
}

TEST_F(Shape_Test, AShapeNoLoadedFileHoldsIsNamedInOneLineAndPlotsNothing) {
  Install();
  struct Case {
    const wchar_t* style;
    const wchar_t* file;
    const wchar_t* shape;
    const wchar_t* said;
  } cases[] = {
      {nullptr, nullptr, L"BOX", L"形 BOX 无法绘制：图形没有加载形文件，未打印。\n"},
      {L"MINE", L"shape.shx", L"MYSHAPE", L"形 MYSHAPE 无法绘制：形文件 shape.shx 找不到或无法读取，未打印。\n"},
      {L"LTYPESHP", L"ltypeshp.shx", L"GEAR", L"形 GEAR 无法绘制：形文件 shape.shx 找不到或无法读取，未打印。\n"},
  };
  for (const Case& c : cases) {
    if (c.style) Add_Text_Style(c.style, c.file, true);
    const GcDbObjectId id = Add_Shape(c.shape, 50, 50, 10, 0);
    win::Transcript_Clear();
    EXPECT_EQ(Count(Record(0, 0, 100, 100, 100, 100), "stroke"), 0);
    EXPECT_EQ(win::Transcript_Text(), c.said);
    Erase(id);
  }
}

TEST_F(Shape_Test, ThePublicDrawingsShapeAndBattingLinePlotAsTheirFilesAllow) {
  Install();
  std::wstring error;
  auto db = gcad_host::Open_Drawing(win::Utf8_To_Wide(std::string(GC_PUBLIC_DXF_DIR) + "/netdxf_sample.dxf"), error);
  ASSERT_TRUE(db) << win::Wide_To_Utf8(error);
  plotted_ = db.get();
  // MYSHAPE at (450,-250) is in shape.shx, which no installation ships.
  win::Transcript_Clear();
  EXPECT_EQ(Count(Record(440, -260, 460, -240, 20, 20), "stroke"), 0);
  EXPECT_EQ(win::Transcript_Text(), L"形 MYSHAPE 无法绘制：形文件 shape.shx 找不到或无法读取，未打印。\n");
  // The BATTING line from (100,-300) to (200,-200): its arches come from the installation's ltypeshp.shx, one
  // a 5.08 pattern's half along its 141.4 length, each a line, a half circle and a line.
  win::Transcript_Clear();
  const auto lines = Record(90, -310, 210, -190, 120, 120);
  EXPECT_EQ(win::Transcript_Text(), L"");
  const auto strokes = With(lines, "stroke");
  long arches = 0;
  for (const std::string& s : strokes)
    if (s.find(" A") != std::string::npos) ++arches;
  EXPECT_NEAR(arches, 2 * 141.42 / 10.16254, 2) << strokes.size() << " strokes";
}

}  // namespace
}  // namespace gcad_plot::test
