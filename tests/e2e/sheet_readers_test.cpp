// The sample project's batch to each kind of file, opened by programs that are not ours: the PLT sheets drawn by
// hp2xx and the DWF sheets read by a reader of the published opcodes, laid on the PDF sheets as poppler draws
// them; the pictures' resolution as pngcheck and PIL read it; the DWG extracts audited by ezdxf.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/run_host.h"
#include "gcad/plot/output_type.h"
#include "support/dwf_sheet.h"
#include "support/page_picture.h"
#include "support/temp_folder.h"

namespace {

using e2e::Output_Of;
using test_support::Ink_Found;
using test_support::Page_Picture;
using test_support::Pdf_Word;
using test_support::Temp_Folder;

const std::string kSample = std::string(KV_SAMPLES_DIR) + "/community_centre.dxf";
constexpr int kSheets = 7;
// Pictures are compared at this resolution: a pixel is a quarter of a millimetre.
constexpr int kDpi = 100;

using gcad_plot::Output_Type;

// Every sheet of the sample (model space and the layout) with the scales the project needs, the output type,
// one folder per type beside the drawing, OK.
std::string Batch_Script(Output_Type type) {
  const std::string scales = "@pick 1164 5 5\n@set 878 50\n@click 1\n@pick 1164 6 5\n@set 878 1\n@click 1\n";
  return "KV_BatchPlot_2\n\n@lclick 50 73\n" + scales + "@set 863 " + std::to_string(static_cast<int>(type)) +
         "\n@set 862 1\n@click 1\n";
}

class Sheet_Readers : public ::testing::Test {
 protected:
  Temp_Folder work;
  std::string drawing = work / "community_centre.dxf";
  void SetUp() override { std::filesystem::copy_file(kSample, drawing); }

  // Runs the batch to one output type in a prefix of its own; the sheets land in work/<folder>.
  void Plot(Output_Type type) {
    Temp_Folder prefix;
    const auto run = e2e::Run_Host(
        {"--prefix", prefix.path(), "--host-version", "2025", "--load", MODULE_2023, drawing}, Batch_Script(type));
    ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  }
  std::string Sheet(const std::string& folder, int n, const std::string& extension) const {
    return work / (folder + "/community_centre0" + std::to_string(n) + "." + extension);
  }
  // Runs a check on each sheet, its number in the failure messages.
  template <class Check>
  void Each_Sheet(Check check) const {
    for (int n = 1; n <= kSheets; ++n) {
      SCOPED_TRACE("sheet " + std::to_string(n));
      check(n);
    }
  }
};

bool Has_Chinese(const std::string& utf8) {
  for (char c : utf8)
    if (static_cast<unsigned char>(c) >= 0xE0) return true;
  return false;
}

// Each PLT sheet, drawn by hp2xx, has the ink of the PDF of the same sheet: at 100 dpi, 99.5 % of either picture's
// ink lies within half a millimetre of the other's; every Chinese text (the title block's among them) shows in its
// box as the PDF shows it.
TEST_F(Sheet_Readers, PltSheetsDrawnByHp2xxMatchThePdfSheetsChineseTextsIncluded) {
  ASSERT_NO_FATAL_FAILURE(Plot(Output_Type::Pdf));
  ASSERT_NO_FATAL_FAILURE(Plot(Output_Type::Plt));
  Each_Sheet([&](int n) {
    const std::string pdf = Sheet("PDF", n, "pdf");
    const Page_Picture printed = test_support::Draw_Pdf_With_Poppler(pdf, work / "printed", kDpi);
    const Page_Picture plotted = test_support::Draw_Plt_With_Hp2xx(Sheet("PLT", n, "plt"), work / "plotted.png", kDpi,
                                                                   printed.paper_width_mm, printed.paper_height_mm);
    ASSERT_TRUE(printed.Loaded()) << printed.said;
    ASSERT_TRUE(plotted.Loaded()) << plotted.said;
    EXPECT_GT(Ink_Found(printed, plotted, 2), 0.995);
    EXPECT_GT(Ink_Found(plotted, printed, 2), 0.995);
    int chinese = 0;
    for (const Pdf_Word& w : test_support::Pdf_Words(pdf)) {
      if (!Has_Chinese(w.text)) continue;
      ++chinese;
      EXPECT_GT(Ink_Found(printed, plotted, 2, w.box), 0.95) << w.text;
      EXPECT_GT(Ink_Found(plotted, printed, 2, w.box), 0.95) << w.text;
    }
    // The title block alone holds a dozen.
    EXPECT_GE(chinese, 12);
  });
}

// Each DWF sheet, read by the test's own reader of the published opcodes, holds the PDF sheet's lines, fills and
// texts where the PDF has them (tests/support/dwf_sheet.h says how near).
TEST_F(Sheet_Readers, DwfSheetsReadFromThePublishedOpcodesHaveThePdfSheetsLinesFillsAndTexts) {
  ASSERT_NO_FATAL_FAILURE(Plot(Output_Type::Pdf));
  ASSERT_NO_FATAL_FAILURE(Plot(Output_Type::Dwf));
  Each_Sheet([&](int n) {
    const std::string lines = work / "lines.png", fills = work / "fills.png";
    const test_support::Dwf_Sheet sheet = test_support::Read_Dwf(Sheet("DWF", n, "dwf"), kDpi, lines, fills);
    ASSERT_TRUE(sheet.read) << sheet.said;
    EXPECT_EQ(sheet.version, "06.00");
    // Every sheet has line work, fills (thick borders, wide polylines, solid hatches) and its title block's texts.
    EXPECT_GT(sheet.lines + sheet.polylines, 20);
    EXPECT_GE(sheet.contour_sets, 1);
    EXPECT_GE(sheet.texts.size(), 12u);
    EXPECT_TRUE(test_support::Dwf_Matches_Pdf(sheet, lines, fills, Sheet("PDF", n, "pdf"), work.path(), kDpi));
  });
}

// PNG and JPG sheets plotted at the default 200 dpi say so: pngcheck and PIL read 200 dpi from each, so an A1
// sheet is laid out 841 mm wide, not at a viewer's guess.
TEST_F(Sheet_Readers, PngAndJpgSheetsRecordTheirResolution) {
  ASSERT_NO_FATAL_FAILURE(Plot(Output_Type::Png));
  ASSERT_NO_FATAL_FAILURE(Plot(Output_Type::Jpg));
  Each_Sheet([&](int n) {
    const std::string png = Sheet("PNG", n, "png"), jpg = Sheet("JPG", n, "jpg");
    EXPECT_NE(Output_Of("pngcheck -v '" + png + "'").find(": 7874x7874 pixels/meter (200 dpi)\n"), std::string::npos);
    const std::string said = Output_Of(
        "/usr/bin/python3 -c \"import sys\nfrom PIL import Image\nfor p in sys.argv[1:]: print(tuple(round(v) for v in "
        "Image.open(p).info['dpi']))\" '" +
        png + "' '" + jpg + "' 2>&1");
    EXPECT_EQ(said, "(200, 200)\n(200, 200)\n");
  });
}

// Every DWG extract of the batch passes ezdxf's audit without a fix: each object names its owner.
TEST_F(Sheet_Readers, EveryExtractPassesEzdxfsAuditWithoutAFix) {
  ASSERT_NO_FATAL_FAILURE(Plot(Output_Type::Dwg));
  Each_Sheet([&](int n) {
    const std::string said = Output_Of(
        "/usr/bin/python3 -c \"import sys, ezdxf\nd = ezdxf.readfile(sys.argv[1])\na = d.audit()\n"
        "print(len(a.fixes), len(a.errors))\nfor e in a.fixes + a.errors: print(e.code, e.message)\" '" +
        Sheet("DWG", n, "dwg") + "' 2>&1");
    EXPECT_EQ(said, "0 0\n");
  });
}

}  // namespace
