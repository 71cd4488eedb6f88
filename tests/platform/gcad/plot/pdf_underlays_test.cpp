// PDF underlays plot their page: the part the window shows rendered by poppler and placed as a picture, cut
// to the underlay's clip boundary; a page that cannot be read is named in one line and plots nothing.
#include <gtest/gtest.h>

#include "dxf/drawing_files.h"
#include "gcad/db/gcdb_underlay.h"
#include "sheet_fixture.h"
#include "support/pdf_check.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace gcad_plot::test {
namespace {

using G = GcDbGroup;

class Pdf_Underlay_Test : public Sheet_Test {
 protected:
  // A page of 100 x 100 mm, its lower-left quarter filled black.
  std::wstring Make_Page_File() {
    const std::string path = dir_ / "page.pdf";
    std::unique_ptr<Device> device = Find_Driver(L"pdf")->make(Device_Options{path, 72, 0xFFFFFF});
    device->Begin_Page(Page{100, 100});
    device->Set_Pen(Pen{0x000000, 0});
    Path square;
    square.Move_To({0, 0}).Line_To({50, 0}).Line_To({50, 50}).Line_To({0, 50}).Close();
    device->Fill(square, Fill_Rule::Non_Zero);
    device->End_Page();
    EXPECT_TRUE(device->Finish().ok());
    return win::To_Windows_Path(path);
  }
  // The page under the drawing at (x, y), 25.4 drawing units to the page's inch, with the flags and boundary.
  GcDbObjectId Add_Underlay(const std::wstring& file, double x, double y, double rotation, int flags,
                            const std::vector<std::pair<double, double>>& boundary = {}) {
    auto* definition = new GcDbPdfDefinition();
    definition->dxfInGroups({G::Text(100, L"AcDbUnderlayDefinition"), G::Text(1, file), G::Text(2, L"1")});
    GcDbObjectId id;
    EXPECT_EQ(db_.addGcDbObject(id, definition), Gcad::eOk);
    definition->close();
    GcDbGroups g = {G::Text(100, L"AcDbEntity"),
                    G::Text(8, L"0"),
                    G::Text(100, L"AcDbUnderlayReference"),
                    G::Handle(340, id.handle()),
                    G::Real(10, x),
                    G::Real(20, y),
                    G::Real(30, 0),
                    G::Real(41, 25.4),
                    G::Real(42, 25.4),
                    G::Real(43, 25.4),
                    G::Real(50, rotation),
                    G::Int(280, flags)};
    for (auto [bx, by] : boundary) {
      g.push_back(G::Real(11, bx));
      g.push_back(G::Real(21, by));
    }
    // Read once in the drawing, so its definition's handle names the definition.
    const GcDbObjectId underlay_id = Add(new GcDbPdfReference());
    GcDbPdfReference* underlay = nullptr;
    EXPECT_EQ(gcdbOpenObject(underlay, underlay_id, GcDb::kForWrite), Gcad::eOk);
    underlay->dxfInGroups(g);
    underlay->close();
    return underlay_id;
  }
};

TEST_F(Pdf_Underlay_Test, AnUnderlayPlotsItsPageWhereItLiesCutToItsBoundary) {
  const std::wstring file = Make_Page_File();
  struct Case {
    const char* what;
    double x, y, rotation;
    int flags;
    std::vector<std::pair<double, double>> boundary;
    std::vector<std::pair<double, double>> inked, blank;  // paper millimetres
  } cases[] = {
      {"the page from (10,10), its black quarter below and left",
       10,
       10,
       0,
       2,
       {},
       {{30, 30}, {12, 58}},
       {{80, 80}, {30, 70}, {5, 5}}},
      {"turned a quarter about (110,10): the quarter lies right", 110, 10, 90, 2, {}, {{85, 35}}, {{30, 30}, {85, 85}}},
      {"cut to its boundary, an inch wide and four high",
       10,
       10,
       0,
       3,
       {{0, 0}, {1, 4}},
       {{30, 30}},
       {{45, 30}, {55, 55}}},
      {"not shown (280 bit 2 off)", 10, 10, 0, 0, {}, {}, {{30, 30}}},
  };
  for (const Case& c : cases) {
    const GcDbObjectId id = Add_Underlay(file, c.x, c.y, c.rotation, c.flags, c.boundary);
    win::Transcript_Clear();
    const auto lines = Record(0, 0, 120, 120, 120, 120);
    EXPECT_EQ(Count(lines, "image "), c.flags & 2 ? 1 : 0) << c.what;
    for (const wchar_t* driver : {L"png", L"pdf"}) {
      const Page_Image page = Plot(driver, 0, 0, 120, 120, 120, 120, 100);
      for (auto [x, y] : c.inked)
        EXPECT_TRUE(page.Dark_At(x, y)) << c.what << " at " << x << "," << y << ", " << driver;
      for (auto [x, y] : c.blank)
        EXPECT_FALSE(page.Dark_At(x, y)) << c.what << " at " << x << "," << y << ", " << driver;
    }
    EXPECT_EQ(win::Transcript_Text(), L"") << c.what;
    Erase(id);
  }
  // The page at 200 dots per inch of paper: 100 mm is 788 pixels.
  Add_Underlay(file, 10, 10, 0, 2);
  EXPECT_EQ(With(Record(0, 0, 120, 120, 120, 120), "image "), (std::vector<std::string>{"image 788x788 at 10,10"}));
  // Zoomed in, only the part the window shows is rendered, at the same resolution for paper.
  EXPECT_EQ(With(Record(10, 10, 20, 20, 120, 120), "image "), (std::vector<std::string>{"image 945x945 at 0,0"}));
}

TEST_F(Pdf_Underlay_Test, AnUnderlayWhosePageCannotBeReadIsNamedAndPlotsNothing) {
  const std::string not_pdf = dir_ / "notes.pdf";
  test_support::Write_File(not_pdf, "not a PDF");
  const std::wstring missing = win::To_Windows_Path(dir_ / "gone.pdf"), unreadable = win::To_Windows_Path(not_pdf);
  for (const std::wstring& file : {missing, unreadable}) {
    const GcDbObjectId id = Add_Underlay(file, 10, 10, 0, 2);
    win::Transcript_Clear();
    EXPECT_EQ(Count(Record(0, 0, 120, 120, 120, 120), "image "), 0);
    EXPECT_EQ(win::Transcript_Text(), L"找不到或无法读取 PDF 参考底图文件 " + file + L" 的第 1 页，未打印。\n");
    Erase(id);
  }
  // The public drawing's underlays name a file beside it that is not there.
  std::wstring error;
  auto db = gcad_host::Open_Drawing(win::Utf8_To_Wide(std::string(GC_PUBLIC_DXF_DIR) + "/netdxf_sample.dxf"), error);
  ASSERT_TRUE(db) << win::Wide_To_Utf8(error);
  plotted_ = db.get();
  win::Transcript_Clear();
  EXPECT_EQ(Count(Record(900, 0, 920, 20, 20, 20), "image "), 0);
  EXPECT_NE(win::Transcript_Text().find(L"找不到或无法读取 PDF 参考底图文件 .\\sample.pdf 的第 1 页，未打印。\n"),
            std::wstring::npos);
}

}  // namespace
}  // namespace gcad_plot::test
