// The host reads the plotter configurations and paper descriptions exactly as the plug-in writes them.
#include <gtest/gtest.h>

#include "gcad/plot/device_registry.h"
#include "gcad/plot/pc3_file.h"
#include "gcad/plot/pmp_file.h"
#include "support/temp_folder.h"
#include "win/code_page.h"

namespace gcad_plot {
namespace {

// Builds plotter configurations and paper descriptions as text in memory and checks what the
// parsers make of them. Small builders put the values a test cares about into otherwise fixed
// sections; every line gets its line end, the last one too, so sections can be joined with +. One
// kind of test parses good text and compares the fields, the other breaks the text in one place
// and expects Bad_File. The last test goes through a real file instead, writing a description and
// reading it back. The fixture sets the ANSI code page beforehand, because some paths and names
// hold Chinese characters.
std::string Lines(std::initializer_list<std::string> lines, const char* end = "\n") {
  std::string text;
  for (const std::string& l : lines) text += l + end;
  return text;
}

// A configuration as the plug-in writes it for one driver (base device mode, driver section, details).
std::string Plugin_Pc3(const std::string& device, const std::string& quality, const std::string& driver_section,
                       const std::string& description, const std::string& driver, const std::string& port,
                       const std::string& inner, const std::string& extension, const std::string& pmp,
                       const char* end = "\n") {
  // The quality goes into both dmPrintQuality and dmYResolution, so with "600" the two agree and
  // the test does not depend on which of them the parser takes as the dpi.
  std::string text = Lines({"[PC3Version]",
                            "version=PC3Version 1.1",
                            "isNonBinary=1",
                            "[baseDevmode]",
                            "dmDeviceName=" + device,
                            "dmSpecVersion=1",
                            "dmDriverVersion=1",
                            "dmSize=220",
                            "dmDriverExtra=1024",
                            "dmFields=291",
                            "dmOrientation=1",
                            "dmPaperSize=200",
                            "dmPaperLength=11890",
                            "dmPanningWidth=0",
                            "dmScale=100",
                            "dmCopies=0",
                            "dmDefaultSource=0",
                            "dmPosition=13107201,551169650",
                            "dmDisplayOrientation=100",
                            "dmDisplayFixedOutput=39321600",
                            "dmPrintQuality=" + quality,
                            "dmColor=2",
                            "dmDuplex=1",
                            "dmYResolution=" + quality,
                            "dmTTOption=1",
                            "dmCollate=0",
                            "dmFormName=",
                            "dmLogPixels=0",
                            "dmBitsPerPel=0",
                            "dmPelsWidth=0",
                            "dmPelsHeight=0",
                            "dmDisplayFlags=0",
                            "dmNup=0",
                            "dmDisplayFrequency=0",
                            "dmICMMethod=0",
                            "dmICMIntent=0",
                            "dmMediaType=0",
                            "dmDitherType=0",
                            "dmReserved1=0",
                            "dmReserved2=0",
                            "dmPanningHeight=0"},
                           end);
  // The section is appended as it is, so the caller must have built it with the same line end: a
  // CR LF file needs "\r\n" passed both to the section's builder and to this function.
  text += driver_section;
  // The driver name is written twice, as printer_driverstring and as printer_plot_name.
  // printer_driverdata is one line of 2488 letters, long enough that a reader which cuts long
  // lines gives itself away by the length.
  text += Lines({"[printerDetailData]",
                 "printer_description=" + description,
                 "printer_driverstring=" + driver,
                 "printer_driverdata=" + std::string(2488, 'A'),
                 "printer_stylefile=",
                 "printer_pmpfile=" + pmp,
                 "printer_rasterandrenderdpi=5",
                 "printer_oledpi=6",
                 "printer_globaldpi=50",
                 "printer_gditextout=1",
                 "printer_ttoption=-1",
                 "printer_ttftextfill=1",
                 "printer_overwrite=0",
                 "printer_paper_size=200",
                 "printer_paper_length=-1",
                 "printer_paper_width=-1",
                 "printer_colormode=-1",
                 "printer_color=-1",
                 "printer_yresolution=-1",
                 "printer_dithertype=-1",
                 "printer_specversion=-1",
                 "printer_driverversion=1",
                 "printer_plot_name=" + driver,
                 "printer_port=" + port,
                 "server_name=",
                 "printerType=1",
                 "printer_driverinner=" + inner,
                 "printer_DefaultExtName=" + extension,
                 "bPrinter2File=1",
                 "printer_defaultsource=-1",
                 "printer_defaultWidth=-1",
                 "printer_mediatype=-1",
                 "printer_paper_orientation=-1",
                 "printer_quality=-1",
                 "printer_printorder=-1",
                 "printer_scale=-1",
                 "printer_logpixels=-1",
                 "rate=0",
                 "protocol=",
                 "flowControl=",
                 "inputTime=0",
                 "outputTime=0"},
                end);
  return text;
}

std::string Pdf_Section(const std::string& back, const char* end = "\n") {
  // The background is written as a decimal number without a sign. A value such as 4294967295 does
  // not fit a signed 32-bit integer, so the parser has to read it as a wider or unsigned type.
  return Lines({"[PDFDevmode]",           "dev_drivername=PDF",     "dev_version=256",     "dev_papersizeIndex=9",
                "dev_paperwidth=2100",    "dev_paperlength=2970",   "dev_xoffset=50",      "dev_yoffset=170",
                "dev_rightedge=50",       "dev_downedge=170",       "dev_mediumsource=0",  "dev_mediumtype=0",
                "dev_processincompute=0", "dev_backcolor=" + back,  "dev_rasterdpi=0",     "dev_rotateangle=0",
                "dev_colorbit=32",        "dev_rastercaps=0",       "dev_curvecaps=0",     "dev_linecaps=0",
                "dev_polygonalcaps=0",    "dev_textcaps=0",         "dev_emfspooling=0",   "dev_gcadadvanceoption=0",
                "dev_rasterjudge=",       "dev_polygonclip=",       "dev_memorysize=0",    "dev_includelayer=1",
                "dev_includehyperlink=1", "dev_convertexttogeom=0", "dev_openpdfreader=0", "dev_highprecision=0"},
               end);
}

class Plot_Files : public ::testing::Test {
 protected:
  // Code page 936 encodes the Chinese characters in the paths. It is set before each test body, so
  // no test depends on the locale of the machine or on what an earlier test left behind.
  void SetUp() override { win::Set_Ansi_Code_Page(936); }
};

TEST_F(Plot_Files, Reads_The_Plugin_Configurations_Of_Each_Driver) {
  // The path enters the file as bytes of the ANSI code page, while the check below expects the
  // wide text back. That only works if the parser decodes with the same code page.
  const std::string pmp = win::Wide_To_Ansi(L"C:\\Users\\gcad\\打印\\Kx_PDF.pmp");
  struct Case {
    std::string bytes;
    const wchar_t* driver;
    // True for the port "FILE:", false for a device port such as the WSD one in the plotter case.
    bool file_port;
    int dpi;
    // The file keeps red in the lowest byte, the host keeps it in the highest, so the two outer
    // bytes change places: 255 is 0x0000FF in the file and becomes 0xFF0000, red; 16711680 is
    // 0xFF0000 and becomes 0x0000FF, blue. The fourth byte is dropped, so 4294967295 (0xFFFFFFFF)
    // becomes plain white, 0xFFFFFF.
    std::uint32_t background;
  } cases[] = {
      {Plugin_Pc3("PDF", "1100", Pdf_Section("4294967295"), "", "DWG to PDF", "FILE:", "DWG to PDF 1.0", "pdf", pmp),
       L"pdf", true, 1100, 0xFFFFFF},
      // The same file with CR LF line ends, as a text-mode writer gives it, and a red background.
      {Plugin_Pc3("PDF", "600", Pdf_Section("255", "\r\n"), "", "DWG to PDF", "FILE:", "DWG to PDF 1.0", "pdf", pmp,
                  "\r\n"),
       L"pdf", true, 600, 0xFF0000},
      {Plugin_Pc3("", "300",
                  Lines({"[HPGL2Devmode]", "dev_drivername=HPGL2", "dev_papername=", "dev_backcolor=16711680"}),
                  "HP DesignJet 800  by Pelvarn(Initialized)", "HP DesignJet 800  by Pelvarn(Initialized)",
                  "WSD-3f58a4a6-337d-40f5-a9c1-3b0239193350", "HPGL-2 1.0", "plt", pmp),
       L"plt", false, 300, 0x0000FF},
      {Plugin_Pc3("", "200", Lines({"[RasterDevmode]", "dev_drivername=Raster32 1.0", "dev_backcolor=16777215"}), "",
                  "JPEG 1.0", "FILE:", "Icad Raster JEPG.1.0", "jpg", pmp),
       L"jpg", true, 200, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    // A new object for each case, so that a field the parser fails to set cannot pass with the
    // value of the case before.
    Plotter_Configuration pc3;
    const Status s = Parse_Pc3(c.bytes, pc3);
    ASSERT_TRUE(s.ok()) << c.driver << ": " << std::string(s.message().begin(), s.message().end());
    // This has to stop the test, because the next line reads through the pointer. A configuration
    // can parse well and still name a driver the registry does not know.
    ASSERT_NE(pc3.Driver(), nullptr) << c.driver;
    EXPECT_EQ(pc3.Driver()->name, c.driver);
    EXPECT_EQ(pc3.File_Port(), c.file_port) << c.driver;
    // Expected for the WSD port too: printing to a file is a setting of its own, bPrinter2File=1
    // in each case, and does not follow from the port.
    EXPECT_TRUE(pc3.to_file);
    EXPECT_EQ(pc3.dpi, c.dpi) << c.driver;
    EXPECT_EQ(pc3.background, c.background) << c.driver;
    EXPECT_EQ(pc3.paper_file, L"C:\\Users\\gcad\\打印\\Kx_PDF.pmp");
    // The raw sections stay reachable after parsing, and the long value must come back whole, with
    // neither the line end nor a cut changing its 2488 characters.
    EXPECT_EQ(pc3.ini.Find(L"printerDetailData")->Find(L"printer_driverdata")->size(), 2488u);
  }
}

TEST_F(Plot_Files, Refuses_Damaged_Configurations) {
  // The starting point is a complete configuration, so each case derived from it fails for its one
  // change alone. The background is "0" because a replacement below searches for exactly that
  // text.
  const std::string good =
      Plugin_Pc3("PDF", "600", Pdf_Section("0"), "", "DWG to PDF", "FILE:", "DWG to PDF 1.0", "pdf", "C:\\a.pmp");
  const std::string cases[] = {
      "",                                                // empty
      "isNonBinary=1\n" + good,                          // key before a section
      good.substr(0, good.find("[printerDetailData]")),  // no details
      std::string("PC3\x01\x02 binary"),                 // binary form
      [&] {
        std::string b = good;
        // The 13 is the length of "isNonBinary=1". The key itself stays in place and only its
        // value says the file is binary.
        b.replace(b.find("isNonBinary=1"), 13, "isNonBinary=0");
        return b;
      }(),
      [&] {
        std::string b = good;
        // The 15 is the length of "dev_backcolor=0". A value that is not a number must make the
        // whole file fail, not fall back to some default colour.
        b.replace(b.find("dev_backcolor=0"), 15, "dev_backcolor=red");
        return b;
      }(),
  };
  for (const std::string& bytes : cases) {
    Plotter_Configuration pc3;
    // The code is compared, not just the failure, so an error of another kind does not count as a
    // refusal. substr takes at most 40 characters and accepts the empty case as well.
    EXPECT_EQ(Parse_Pc3(bytes, pc3).code(), Plot_Error::Bad_File) << bytes.substr(0, 40);
  }
}

std::string Pmp_Head(const std::string& driver, int count) {
  // The count is a parameter of its own and is not derived from the sections that follow, which
  // lets a test announce more papers than it writes.
  return Lines({"[PMPVersion]", "version=PMPVER1.0", "[PMPDetailData]", "pmpDriver=" + driver, "pmpsheet=",
                "pmpsheetCustom=", "pmpsheetModify=", "pmpsheetFilter=", "pmporiginX=", "pmporiginY=", "pmpscaleX=1.0",
                "pmpscaleY=1.0", "iCustomPaperCount=" + std::to_string(count), "iModifyPaperCount=0",
                "iFilterPaperCount=0"});
}

std::string Pmp_Paper(int n, const std::string& name, int w, int l, int up, int down, int left, int right, int unit) {
  // The number n appears in the section name and, plus 5000, as the paper index: paper 2 gets
  // index 5002, so a test can tell the stored index from the position. Sizes and edges are tenths
  // of a millimetre when the unit is 1 and pixels when it is 2.
  return Lines({"[CustomPapersize" + std::to_string(n) + "]", "paperIndex=" + std::to_string(n + 5000),
                "paperName=" + name, "paperWidth=" + std::to_string(w), "paperLength=" + std::to_string(l),
                "paperUpEdge=" + std::to_string(up), "paperDownEdge=" + std::to_string(down),
                "paperLeftEdge=" + std::to_string(left), "paperRightEdge=" + std::to_string(right),
                "paperDefaultUnits=" + std::to_string(unit), "unit=" + std::to_string(unit)});
}

TEST_F(Plot_Files, Reads_The_Plugin_Paper_Descriptions) {
  // A3 with 5 mm margins grown onto the paper, its turned twin, and a square paper.
  const std::string vector_papers =
      Pmp_Head("DWG to PDF 1.0", 3) + Pmp_Paper(1, "KV_A3", 4300, 3070, 50, 50, 50, 50, 1) +
      Pmp_Paper(2, "KV_A3T", 3070, 4300, 50, 50, 50, 50, 1) + Pmp_Paper(3, "KV_500", 5000, 5000, 0, 0, 0, 0, 1);
  Paper_Description pmp;
  ASSERT_TRUE(Parse_Pmp(vector_papers, pmp).ok());
  EXPECT_EQ(pmp.driver, L"DWG to PDF 1.0");
  ASSERT_EQ(pmp.media.size(), 3u);
  // The name is given in lower case although the file has "KV_A3T", so the lookup must ignore
  // case.
  const Media* a3t = pmp.Find(L"kv_a3t");
  ASSERT_NE(a3t, nullptr);
  EXPECT_EQ(a3t->index, 5002);
  // The argument is the dpi, which a paper in tenths of a millimetre does not need, so 0 is
  // allowed here: 3070 / 10 = 307.
  EXPECT_DOUBLE_EQ(a3t->Width_Mm(0), 307);
  EXPECT_DOUBLE_EQ(a3t->Length_Mm(0), 430);
  // Edges stay in the units of the file: 50 means 5 mm.
  EXPECT_EQ(a3t->left_edge, 50);
  // The text has no locale name for this paper, so the lookup by locale name has to fall back on
  // paperName.
  EXPECT_EQ(pmp.Find_Locale(L"KV_500")->index, 5003);

  // Raster papers in pixels: A4 at 200 dpi.
  Paper_Description raster;
  ASSERT_TRUE(
      Parse_Pmp(Pmp_Head("Icad Raster PNG.1.0", 1) + Pmp_Paper(1, "KV_A4", 2339, 1654, 0, 0, 0, 0, 2), raster).ok());
  EXPECT_EQ(raster.media[0].units, Paper_Units::Pixels);
  // A paper in pixels needs the real dpi: 2339 / 200 * 25.4 = 297.05 mm. Whole pixels cannot hit
  // 297 exactly, hence the tolerance of 0.1 mm.
  EXPECT_NEAR(raster.media[0].Width_Mm(200), 297.0, 0.1);
}

TEST_F(Plot_Files, Refuses_Damaged_Paper_Descriptions) {
  // The section is good by itself. The last case uses it without a header, so only the missing
  // header can be the reason for the refusal.
  const std::string paper = Pmp_Paper(1, "KV_A3", 4200, 2970, 0, 0, 0, 0, 1);
  // In the case of the meeting edges, 2100 + 2100 takes up the whole width of 4200 and leaves
  // nothing to print on. The count of 2000000000 still fits a 32-bit int, so it reads as a valid
  // number and has to be refused for another reason than overflow.
  const std::string cases[] = {
      Pmp_Head("x", 2) + paper,                                                   // counts a paper it does not hold
      Pmp_Head("x", 2000000000) + paper,                                          // a count to exhaust memory
      Pmp_Head("x", 1) + Pmp_Paper(2, "KV_A3", 4200, 2970, 0, 0, 0, 0, 1),        // wrong section number
      Pmp_Head("x", 1) + Pmp_Paper(1, "KV_A3", 0, 2970, 0, 0, 0, 0, 1),           // no width
      Pmp_Head("x", 1) + Pmp_Paper(1, "KV_A3", 4200, 2970, 0, 0, 2100, 2100, 1),  // edges meet
      Pmp_Head("x", 1) + Pmp_Paper(1, "", 4200, 2970, 0, 0, 0, 0, 1),             // no name
      Pmp_Head("x", 1) + Pmp_Paper(1, "KV_A3", 4200, 2970, 0, 0, 0, 0, 3),        // unknown unit
      paper,                                                                      // no header
  };
  for (const std::string& bytes : cases) {
    Paper_Description pmp;
    // The status must come back as Bad_File even for the huge count, so the parser may not reserve
    // room for the announced papers before it has seen them.
    EXPECT_EQ(Parse_Pmp(bytes, pmp).code(), Plot_Error::Bad_File) << bytes.substr(0, 200);
  }
}

TEST_F(Plot_Files, Host_Paper_Descriptions_Round_Trip_With_Locale_Names) {
  test_support::Temp_Folder dir;
  Paper_Description written;
  written.driver = L"DWG to PDF 1.0";
  Media a4;
  a4.index = 1;
  a4.name = L"ISO_A4_(210.00_x_297.00_MM)";
  // The locale name differs from the name and holds characters outside ASCII, so the round trip
  // covers both the separate field and its encoding.
  a4.locale_name = L"ISO A4 (210.00 x 297.00 毫米)";
  // Tenths of a millimetre again: 2100 by 2970 is A4, with edges of 5 mm.
  a4.width = 2100, a4.length = 2970, a4.up_edge = 50, a4.down_edge = 50, a4.left_edge = 50, a4.right_edge = 50;
  written.media = {a4};
  ASSERT_TRUE(Write_Pmp_File(dir / "host.pmp", written).ok());
  Paper_Description read;
  ASSERT_TRUE(Read_Pmp_File(dir / "host.pmp", read).ok());
  // A fatal check, since the lines after it index the first paper.
  ASSERT_EQ(read.media.size(), 1u);
  EXPECT_EQ(read.media[0].locale_name, a4.locale_name);
  // Looking up by the locale name must lead to the plain name, which shows that the two were not
  // mixed up on the way.
  EXPECT_EQ(read.Find_Locale(L"ISO A4 (210.00 x 297.00 毫米)")->name, a4.name);
}

}  // namespace
}  // namespace gcad_plot
