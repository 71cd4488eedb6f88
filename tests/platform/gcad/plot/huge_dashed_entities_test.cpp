// Dashed entities far larger than any sheet: drawn within the window, or left out by name, never the sheet lost.
#include <gtest/gtest.h>

#include <functional>

#include "sheet_fixture.h"
#include "win/transcript.h"

namespace gcad_plot::test {
namespace {

class Huge_Dashed_Test : public Sheet_Test {};

TEST_F(Huge_Dashed_Test, ADashedEntityOfAstronomicalSizePlotsWithinTheWindowAndTheRestOfTheSheetPlots) {
  Load_Linetype(L"DASHED");  // dash 0.5, gap 0.25: on a 40 mm sheet of 100 units, 0.2 and 0.1 mm
  struct Case {
    const char* what;
    std::function<GcDbEntity*()> make;
    long strokes_across;  // strokes of the entity that reach the window's far side (a solid one reaches both)
  } cases[] = {
      {"a line from the window to 1e308", [] { return new GcDbLine(GcGePoint3d(0, 5, 0), GcGePoint3d(1e308, 5, 0)); },
       1},
      {"a line from -1e308 to 1e308", [] { return new GcDbLine(GcGePoint3d(-1e308, 5, 0), GcGePoint3d(1e308, 5, 0)); },
       1},
      {"a polyline through 1e300 and back",
       [] {
         auto* pl = new GcDbPolyline();
         (void)pl->addVertexAt(0, GcGePoint2d(-1e300, 5));
         (void)pl->addVertexAt(1, GcGePoint2d(1e300, 5));
         (void)pl->addVertexAt(2, GcGePoint2d(1e300, 6));
         (void)pl->addVertexAt(3, GcGePoint2d(-1e300, 6));
         return pl;
       },
       1},
  };
  Add(new GcDbLine(GcGePoint3d(10, 2, 0), GcGePoint3d(20, 2, 0)));
  for (const Case& c : cases) {
    GcDbEntity* huge = c.make();
    (void)huge->setLinetype(L"DASHED");
    const GcDbObjectId id = Add(huge);
    const auto lines = Record(0, 0, 100, 10, 40, 4);  // Record asserts the sheet finished
    const auto strokes = With(lines, "stroke");
    EXPECT_NE(std::find(strokes.begin(), strokes.end(), "stroke M4,0.8 L8,0.8"), strokes.end()) << c.what;
    EXPECT_EQ(Count(lines, "stroke M0,2 L40,2"), c.strokes_across) << c.what << ": solid within the window";
    Erase(id);
  }
}

TEST_F(Huge_Dashed_Test, ALineWhosePaperCoordinatesOverflowIsLeftOutByItsHandleAlone) {
  Load_Linetype(L"DASHED");
  auto* huge = new GcDbLine(GcGePoint3d(0, 0.25, 0), GcGePoint3d(1e308, 0.25, 0));
  (void)huge->setLinetype(L"DASHED");
  const GcDbObjectId id = Add(huge);
  Add(new GcDbLine(GcGePoint3d(1, 0.5, 0), GcGePoint3d(2, 0.5, 0)));
  win::Transcript_Clear();
  const auto lines = Record(0, 0, 10, 1, 400, 40);  // 40 mm a unit: 1e308 units overflow on paper
  EXPECT_EQ(With(lines, "stroke"), std::vector<std::string>{"stroke M40,20 L80,20"}) << "the short line still plots";
  EXPECT_NE(win::Transcript_Text().find(L"对象 " + id.handle().text()), std::wstring::npos) << "named by its handle";
}

}  // namespace
}  // namespace gcad_plot::test
