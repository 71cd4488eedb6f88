// Each driver writes a real file of the page's size holding what was drawn; failures leave no file.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "gcad/plot/device_registry.h"
#include "gcad/plot/pdf_pages.h"
#include "support/pdf_check.h"
#include "support/temp_folder.h"
#include "win/vfs.h"

namespace gcad_plot {
namespace {

using test_support::Command_Output;
using test_support::File_Exists;
using test_support::Read_File;
using test_support::Temp_Folder;

// A frame 10 mm inside the page, a circle, a filled triangle, a red text inside and a picture.
Status Plot_Sheet(const wchar_t* driver, const std::string& path, const Page& page, double dpi = 0) {
  // The driver name must be a registered one, because the lookup result is used without a null
  // check. The default dpi of 0 is what the vector formats get; the raster tests pass a
  // resolution.
  std::unique_ptr<Device> d = Find_Driver(driver)->make(Device_Options{path, dpi, 0xFFFFFF});
  const double w = page.Width_Mm(), h = page.Height_Mm();
  d->Begin_Page(page);
  d->Set_Pen({0x000000, 0.5});
  // On the 420 x 297 page the corners are (10,10), (410,10), (410,287) and (10,287). The tests
  // below look for these points in each format's own units, so moving the frame means changing
  // their expected numbers.
  d->Stroke(Path().Move_To({10, 10}).Line_To({w - 10, 10}).Line_To({w - 10, h - 10}).Line_To({10, h - 10}).Close());
  // The move goes to (60,50), the arc's own start at angle 0 on radius 10 around (50,50), so no
  // joining line appears before the full turn.
  d->Stroke(Path().Move_To({60, 50}).Arc({50, 50}, 10, 0, 6.283185307179586));
  d->Fill(Path().Move_To({100, 30}).Line_To({120, 30}).Line_To({110, 45}).Close());
  d->Set_Pen({0xFF0000, 0.25});
  d->Text({{30, h / 2}, 8, 0, 1, L"txt.shx", L"SHEET-INSIDE 图框"});
  // Two pixels side by side, the second with alpha 0x80. The picture's lower left corner is 40 mm
  // from the right edge, and the two vectors after it make it 20 mm wide and 10 mm high.
  d->Image({2, 1, {0xFF0000FF, 0x8000FF00}, {w - 40, 20}, {20, 0}, {0, 10}});
  d->End_Page();
  // Drawing calls return nothing; the device keeps the first error and gives it here, so callers
  // need to check just this status.
  return d->Finish();
}

const Page kA3{420, 297, Orientation::Portrait, 0, 0};  // the plug-in's landscape media: 420 across

TEST(Plot_Drivers, Pdf_Page_Is_The_Paper_In_Points_With_The_Text) {
  Temp_Folder dir;
  const std::string pdf = dir / "sheet.pdf";
  ASSERT_TRUE(Plot_Sheet(L"pdf", pdf, kA3).ok());
  // Points are millimetres / 25.4 * 72, so 420 gives 1190.55 and 297 gives 841.89.
  const std::string info = Command_Output("pdfinfo '" + pdf + "'");
  EXPECT_NE(info.find("1190.55 x 841.89 pts"), std::string::npos) << info;
  EXPECT_NE(Command_Output("pdftotext '" + pdf + "' -").find("SHEET-INSIDE 图框"), std::string::npos);
  EXPECT_TRUE(test_support::Passes_Qpdf_Check(pdf));
  // Every stream is deflated.
  const std::string bytes = Read_File(pdf);
  std::size_t streams = 0, compressed = 0;
  // Each match is the end of a stream's dictionary. Only the text from the nearest "<<" before it
  // is searched, so the filter must stand after the last "<<" of that dictionary to be counted.
  for (std::size_t at = 0; (at = bytes.find(">>\nstream\n", at)) != std::string::npos; ++at) {
    ++streams;
    const std::size_t open = bytes.rfind("<<", at);
    if (open != std::string::npos && bytes.substr(open, at - open).find("/FlateDecode") != std::string::npos)
      ++compressed;
  }
  // Without a lower bound the equality below would also hold for a file in which no stream was
  // found, as 0 == 0.
  EXPECT_GE(streams, 2u);
  EXPECT_EQ(compressed, streams);

  // A turned page swaps the sides.
  const std::string turned = dir / "turned.pdf";
  ASSERT_TRUE(Plot_Sheet(L"pdf", turned, Page{420, 297, Orientation::Landscape, 0, 0}).ok());
  EXPECT_NE(Command_Output("pdfinfo '" + turned + "'").find("841.89 x 1190.55 pts"), std::string::npos);
  EXPECT_TRUE(test_support::Passes_Qpdf_Check(turned));
}

TEST(Plot_Drivers, Pdf_Page_Dictionary_Takes_The_In_Place_Rotation_Patch) {
  Temp_Folder dir;
  const std::string path = dir / "sheet.pdf";
  ASSERT_TRUE(Plot_Sheet(L"pdf", path, kA3).ok());
  const std::string pdf = Read_File(path);
  EXPECT_TRUE(test_support::Passes_Qpdf_Check(path));
  // Offsets found in the window are 20 less than offsets in the file, hence the 20 added to each
  // one below. The first two keys are searched with their leading blank, so their offsets point at
  // the blank to be dropped.
  const std::string_view window(pdf.data() + 20, pdf.size() - 40);
  const std::size_t media = window.find(" /MediaBox"), resources = window.find(" /Resources"),
                    rotate = window.find("/Rotate 0");
  ASSERT_NE(rotate, std::string_view::npos);
  // These comparisons also fail when either key is absent, since npos is less than no offset. The
  // order matters to the patch too, which edits from the last key back to the first.
  EXPECT_LT(media, resources);
  EXPECT_LT(resources, rotate);
  // Drop both blanks and write "/Rotate 270" in their place: the file keeps its length and stays valid.
  std::string patched = pdf;
  const std::size_t r = 20 + rotate;
  // The new text has 11 characters in place of 9, and the two erased blanks make up for it, so
  // objects further on keep their offsets. Working from back to front keeps the earlier offsets
  // valid during the edits.
  patched.replace(r, 9, "/Rotate 270");
  patched.erase(20 + resources, 1);
  patched.erase(20 + media, 1);
  ASSERT_EQ(patched.size(), pdf.size());
  test_support::Write_File(path, patched);
  EXPECT_NE(Command_Output("pdfinfo '" + path + "' 2>&1").find("Page rot:        270"), std::string::npos);
  EXPECT_EQ(Command_Output("pdfinfo '" + path + "' 2>&1").find("Error"), std::string::npos);
  EXPECT_TRUE(test_support::Passes_Qpdf_Check(path));
}

TEST(Plot_Drivers, Pdf_File_Is_Byte_For_Byte_What_Qpdf_Writes_Of_It) {
  Temp_Folder dir;
  // A sheet of strokes, a fill, a text and a translucent picture; a file of two pages sharing a font, one text bold.
  const std::string sheet = dir / "sheet.pdf", pages = dir / "pages.pdf";
  ASSERT_TRUE(Plot_Sheet(L"pdf", sheet, kA3).ok());
  {
    std::unique_ptr<Device> d = Find_Driver(L"pdf")->make(Device_Options{pages, 0, 0xFFFFFF});
    for (const wchar_t* text : {L"ABC 图框", L"DEF"}) {
      d->Begin_Page(kA3);
      d->Stroke(Path().Move_To({10, 10}).Line_To({100, 50}));
      Text_Item item{{20, 100}, 10, 0, 1, L"Arial", text, 0, true};
      // Only "DEF" is bold, so the second page asks for the same font name with a different
      // weight.
      item.bold = text[0] == L'D';
      d->Text(item);
      d->End_Page();
    }
    ASSERT_TRUE(d->Finish().ok());
  }
  // qpdf's writer, given the file, writes it again as it was: the same objects, numbers, layout and ID.
  for (const std::string& path : {sheet, pages}) {
    const std::string again = path + ".again.pdf";
    // The deterministic ID comes from the content rather than the time, which makes a byte
    // comparison possible. The command's output is dropped; a run that wrote nothing shows up as
    // the absent file below.
    Command_Output("qpdf --deterministic-id --object-streams=disable --min-version=1.5 '" + path + "' '" + again + "'");
    ASSERT_TRUE(File_Exists(again)) << path;
    EXPECT_EQ(Read_File(again), Read_File(path)) << path;
  }
}

TEST(Plot_Drivers, Pdf_Page_Form_Check_Refuses_What_Is_Not_A_Pdf) {
  std::string junk(100, 'x');
  EXPECT_EQ(Check_Pdf_Page_Form(junk).code(), Plot_Error::Render_Failed);
}

struct Pixel_Check {
  int x, y;
  bool dark;
};

// The caller owns the surface and must destroy it. A failed load gives a surface in an error
// state, not null, so check its status before reading pixels.
cairo_surface_t* Load_Png(const std::string& path) { return cairo_image_surface_create_from_png(path.c_str()); }

// Rows count down from the top, and x and y must lie inside the image. A pixel is dark when its
// three channels average below 128. Alpha is ignored, so a fully transparent pixel counts as dark
// as well.
bool Dark_At(cairo_surface_t* s, int x, int y) {
  const auto* row =
      cairo_image_surface_get_data(s) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(s);
  const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
  return ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 128;
}

TEST(Plot_Drivers, Png_Is_The_Paper_In_Pixels_At_The_Resolution) {
  Temp_Folder dir;
  const std::string png = dir / "sheet.png";
  ASSERT_TRUE(Plot_Sheet(L"png", png, Page{297, 210, Orientation::Portrait, 0, 0}, 200).ok());
  cairo_surface_t* s = Load_Png(png);
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  // 297 * 200 / 25.4 is 2338.58 and 210 * 200 / 25.4 is 1653.54; both round to the nearest pixel.
  EXPECT_EQ(cairo_image_surface_get_width(s), 2339);
  EXPECT_EQ(cairo_image_surface_get_height(s), 1654);
  // The frame's bottom line lies 10 mm above the lower edge: y = 1654 - 10 * 200 / 25.4.
  const int frame_y = 1654 - static_cast<int>(10 * 200 / 25.4 + 0.5);
  // In turn: on the frame's line at row 1575, 20 pixels inside the frame, in the margin outside
  // it, and within the filled triangle at (110,35) mm, which is pixel (866,1379).
  const Pixel_Check checks[] = {{1000, frame_y, true},
                                {1000, frame_y - 20, false},
                                {5, 5, false},
                                {static_cast<int>(110 * 200 / 25.4), 1654 - static_cast<int>(35 * 200 / 25.4), true}};
  for (const Pixel_Check& c : checks) EXPECT_EQ(Dark_At(s, c.x, c.y), c.dark) << c.x << "," << c.y;
  cairo_surface_destroy(s);

  // Pixel sizes from a raster paper description win over the size in millimetres.
  const std::string given = dir / "given.png";
  // The given 1200 x 800 is turned by the landscape setting just as millimetres are. At 100 dpi
  // the paper size would have given 827 x 1169 instead.
  ASSERT_TRUE(Plot_Sheet(L"png", given, Page{297, 210, Orientation::Landscape, 1200, 800}, 100).ok());
  s = Load_Png(given);
  EXPECT_EQ(cairo_image_surface_get_width(s), 800);
  EXPECT_EQ(cairo_image_surface_get_height(s), 1200);
  cairo_surface_destroy(s);
}

// Width and height from the JPEG's start-of-frame marker.
std::pair<int, int> Jpeg_Size(const std::string& bytes) {
  // Starts after the two-byte start marker and steps from segment to segment. The bound keeps
  // offset 8, the last byte read from a frame header, inside the data.
  for (std::size_t i = 2; i + 9 < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) != 0xFF) return {0, 0};
    const unsigned char marker = static_cast<unsigned char>(bytes[i + 1]);
    const int length = static_cast<unsigned char>(bytes[i + 2]) << 8 | static_cast<unsigned char>(bytes[i + 3]);
    if (marker == 0xC0 || marker == 0xC2) {
      const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[i + k]); };
      // Height comes before width, each with its high byte first: 0x09 and 0x23 make 2339.
      return {at(7) << 8 | at(8), at(5) << 8 | at(6)};
    }
    // The stored length counts its own two bytes but not the two of the marker.
    i += 2 + static_cast<std::size_t>(length);
  }
  return {0, 0};
}

TEST(Plot_Drivers, Jpg_Is_The_Paper_In_Pixels_At_The_Resolution) {
  Temp_Folder dir;
  const std::string jpg = dir / "sheet.jpg";
  ASSERT_TRUE(Plot_Sheet(L"jpg", jpg, Page{297, 210, Orientation::Portrait, 0, 0}, 200).ok());
  const std::string bytes = Read_File(jpg);
  ASSERT_GT(bytes.size(), 1000u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8");
  EXPECT_EQ(Jpeg_Size(bytes), std::make_pair(2339, 1654));
}

TEST(Plot_Drivers, Vector_Text_Formats_Hold_The_Frame_And_Text) {
  Temp_Folder dir;
  // HPGL has 40 units per mm, so 410 becomes 16400; the DWF numbers are 100 per mm, so 410 becomes
  // 41000. The EPS bounding box holds whole points, 1190.55 x 841.89 rounded up.
  struct Case {
    const wchar_t* driver;
    std::vector<std::string> wanted;
  } cases[] = {
      // The frame's corners in plotter units of 0.025 mm, the red text's outline pen and the arc command.
      {L"plt",
       {"IN;PS16800,11880;", "PU400,400;PD16400,400;PD16400,11480;PD400,11480;PD400,400;", "AA2000,2000,360;",
        ",255,0,0;PW0,", "PM0;", "PG;"}},
      {L"dwf",
       {"(DWF V06.00)\n", "P 5 1000,1000 41000,1000 41000,28700 1000,28700 1000,1000\n",
        "(Text 3000,14850 \"SHEET-INSIDE\")", "(Color 255,0,0,255)\n", "(EndOfDWF)\n"}},
      {L"eps", {"%!PS-Adobe-3.0 EPSF-3.0", "%%BoundingBox: 0 0 1191 842"}},
  };
  for (const Case& c : cases) {
    // The cases share one path and each plot replaces the one before. The check after the loop
    // reads what the last case left, so EPS must stay last.
    const std::string path = dir / "sheet.out";
    ASSERT_TRUE(Plot_Sheet(c.driver, path, kA3).ok()) << c.driver;
    const std::string bytes = Read_File(path);
    for (const std::string& w : c.wanted) EXPECT_NE(bytes.find(w), std::string::npos) << w;
    if (std::wstring_view(c.driver) == L"eps") continue;  // cairo's own numbers
    EXPECT_EQ(bytes.find("e+"), std::string::npos) << c.driver;
    EXPECT_EQ(bytes.find("-0,"), std::string::npos) << c.driver;
  }
  // The EPS page holds the frame: PostScript draws it as four lines from the corner (28.35, 28.35) pt.
  EXPECT_NE(Read_File(dir / "sheet.out").find(" l"), std::string::npos);
}

TEST(Plot_Drivers, A_Failed_Write_Leaves_The_Old_File_Or_None) {
  Temp_Folder dir;
  const std::string path = dir / "sheet.pdf";
  for (win::Fault fault : {win::Fault::Open, win::Fault::Write, win::Fault::Rename}) {
    // The fault is armed again before each plot, so each stage of saving is made to fail in a run
    // of its own.
    win::Fail_Next(fault);
    const Status s = Plot_Sheet(L"pdf", path, kA3);
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(File_Exists(path));
  }
  test_support::Write_File(path, "old");
  win::Fail_Next(win::Fault::Rename);
  EXPECT_EQ(Plot_Sheet(L"plt", path, kA3).code(), Plot_Error::Rename_Failed);
  EXPECT_EQ(Read_File(path), "old");
  // The folder is shared by all four failed plots, so this listing also shows that the three
  // earlier ones left nothing.
  EXPECT_EQ(Command_Output("ls '" + dir.path() + "'"), "sheet.pdf\n");  // no temporary file left behind
}

TEST(Plot_Drivers, Single_Page_Formats_Refuse_A_Second_Page) {
  Temp_Folder dir;
  for (const wchar_t* driver : {L"png", L"jpg", L"eps", L"dwf"}) {
    std::unique_ptr<Device> d = Find_Driver(driver)->make(Device_Options{dir / "x", 100, 0xFFFFFF});
    d->Begin_Page(kA3);
    d->End_Page();
    d->Begin_Page(kA3);
    d->End_Page();
    // The second Begin_Page cannot report the refusal itself; it is kept until Finish, and even
    // the valid first page is not saved.
    EXPECT_EQ(d->Finish().code(), Plot_Error::Unsupported) << driver;
    EXPECT_FALSE(File_Exists(dir / "x"));
  }
  // A PDF takes pages of different sizes.
  std::unique_ptr<Device> pdf = Find_Driver(L"pdf")->make(Device_Options{dir / "two.pdf", 0, 0xFFFFFF});
  pdf->Begin_Page(kA3);
  pdf->End_Page();
  pdf->Begin_Page(Page{210, 297, Orientation::Portrait, 0, 0});
  pdf->End_Page();
  ASSERT_TRUE(pdf->Finish().ok());
  // The page range makes pdfinfo list each page's size on its own line; 210 mm is 595.276 points.
  const std::string info = Command_Output("pdfinfo -f 1 -l 2 '" + dir / "two.pdf" + "'");
  EXPECT_NE(info.find("Page    1 size:  1190.55 x 841.89 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 size:  595.276 x 841.89 pts"), std::string::npos) << info;
  EXPECT_TRUE(test_support::Passes_Qpdf_Check(dir / "two.pdf"));
}

}  // namespace
}  // namespace gcad_plot
