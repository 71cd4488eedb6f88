// "-plot" in gcadhost: a frame of a real drawing plotted through plotter configurations like the plug-in's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/png_image.h"
#include "e2e/run_host.h"
#include "support/pdf_check.h"
#include "support/temp_folder.h"

namespace {

using e2e::Windows_Path;

using e2e::Run_Host;
using test_support::Temp_Folder;

const std::string kFixtures = KV_FIXTURES_DIR;
const std::string kInstall = "/drive_c/Program Files/Gstarsoft/GstarCAD2025";
const std::string kInstallWin = "C:\\Program Files\\Gstarsoft\\GstarCAD2025";

std::string Run_Output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

struct Device_Kind {
  const char* type;   // PDF, DWF, JPG, PNG, PLT, EPS
  const char* inner;  // printer_driverinner
  const char* port;
  const char* ext;
  bool raster;
};

const Device_Kind kKinds[] = {
    {"PDF", "DWG to PDF 1.0", "FILE:", "pdf", false},
    {"DWF", "dwf 6.0", "FILE:", "dwf", false},
    {"JPG", "Icad Raster JEPG.1.0", "FILE:", "jpg", true},
    {"PNG", "Icad Raster PNG.1.0", "FILE:", "png", true},
    {"PLT", "HPGL-2 1.0", "WSD-3f58a4a6-337d-40f5-a9c1-3b0239193350", "plt", false},
    {"EPS", "eps 1.0", "FILE:", "eps", false},
};

// The pair the plug-in writes for a batch: KV_A3 and its turned twin, in pixels at 200 dpi for raster types.
void Write_Device(const std::string& prefix, const Device_Kind& k) {
  const std::string pmp_win = kInstallWin + "\\Plotters\\PMP Files\\Kx_" + k.type + ".pmp";
  std::string pmp = "[PMPVersion]\nversion=PMPVER1.0\n[PMPDetailData]\npmpDriver=" + std::string(k.inner) +
                    "\niCustomPaperCount=2\niModifyPaperCount=0\niFilterPaperCount=0\n";
  const char* names[2] = {"KV_A3", "KV_A3T"};
  for (int i = 0; i < 2; ++i) {
    const long w = k.raster ? (i ? 2339 : 3308) : (i ? 2970 : 4200);
    const long l = k.raster ? (i ? 3308 : 2339) : (i ? 4200 : 2970);
    pmp += "[CustomPapersize" + std::to_string(i + 1) + "]\npaperIndex=" + std::to_string(5001 + i) +
           "\npaperName=" + names[i] + "\npaperWidth=" + std::to_string(w) + "\npaperLength=" + std::to_string(l) +
           "\npaperUpEdge=0\npaperDownEdge=0\npaperLeftEdge=0\npaperRightEdge=0\npaperDefaultUnits=" +
           (k.raster ? "2\nunit=2\n" : "1\nunit=1\n");
  }
  test_support::Write_File(prefix + kInstall + "/Plotters/PMP Files/Kx_" + k.type + ".pmp", pmp);
  const std::string dpi = k.raster ? "200" : "300";
  const std::string pc3 = "[PC3Version]\nversion=PC3Version 1.1\nisNonBinary=1\n[baseDevmode]\ndmPrintQuality=" + dpi +
                          "\ndmYResolution=" + dpi + "\n[" + k.type +
                          "Devmode]\ndev_backcolor=16777215\n"
                          "[printerDetailData]\nprinter_pmpfile=" +
                          pmp_win +
                          "\nprinter_gditextout=1\n"
                          "printer_plot_name=" +
                          k.type + "\nprinter_port=" + k.port + "\nprinter_driverinner=" + k.inner +
                          "\nprinter_DefaultExtName=" + k.ext + "\nbPrinter2File=1\n";
  test_support::Write_File(prefix + kInstall + "/Plotters/Kx_" + k.type + ".pc3", pc3);
}

// The A2 frame of a real title-block drawing, with a text and a red line of ours inside the left half of the frame.
std::string Drawing_With_Text(const std::string& folder) {
  std::string dxf = test_support::Read_File(kFixtures + "/cn_mechdrawkit_A2_Template.dxf");
  const std::string eol = dxf.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  const std::string marker = "ENTITIES" + eol;
  const std::size_t at = dxf.find(marker);
  EXPECT_NE(at, std::string::npos);
  std::string text;
  for (const char* line : {"  0",  "TEXT",  "  8",         "0",   " 10",  "60.0",  " 20", "200.0", " 30", "0.0", " 40",
                           "10.0", "  1",   "INSIDEFRAME", "  0", "LINE", "  8",   "0",   " 62",   "1",   " 10", "60.0",
                           " 20",  "100.0", " 30",         "0.0", " 11",  "200.0", " 21", "100.0", " 31", "0.0"})
    text += line + eol;
  dxf.insert(at + marker.size(), text);
  const std::string path = folder + "/frame.dxf";
  test_support::Write_File(path, dxf);
  return path;
}

class Plot_E2e : public ::testing::Test {
 protected:
  void SetUp() override {
    drawing_ = Drawing_With_Text(work_.path());
    // The first run makes the prefix; the plug-in's device files are then written into its plotter folders.
    const auto first = Run_Host({"--prefix", prefix_.path(), "--info", drawing_});
    ASSERT_EQ(first.exit_code, 0) << first.err;
    for (const Device_Kind& k : kKinds) Write_Device(prefix_.path(), k);
  }

  // Sets the layout's device, window (the frame's left half) and style table as the page setup would,
  // through "-plot" saving its changes, then sends the answer list through the test module's plain driver.
  static std::string Setup(const Device_Kind& k, const std::string& style) {
    return std::string("-plot\ny\n\nKx_") + k.type + ".pc3\nKV_A3\n" + (k.raster ? "" : "M\n") +
           "P\nN\nW\n0,0\n297,420\nF\nC\nY\n" + style + "\nY\nA\n" +
           (k.raster || std::string(k.port) == "FILE:" ? "" : "Y\n") + "Z:\\tmp\\unused\nY\nN\n";
  }
  e2e::Host_Run Plot(const Device_Kind& k, const std::string& answers, const std::string& style = "monochrome.ctb") {
    return Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, drawing_},
                    Setup(k, style) + "KVT_PLOT\n" + answers + "\n");
  }

  std::string Out(const Device_Kind& k) const { return work_ / (std::string("sheet.") + k.ext); }

  Temp_Folder prefix_;
  Temp_Folder work_;
  std::string drawing_;
};

// How many pixels of a PNG are darker than mid grey.
long Dark_Pixels(const std::string& png) {
  const e2e::Png_Image image = e2e::Load_Png(png);
  return std::count_if(image.pixels.begin(), image.pixels.end(), e2e::Png_Image::Dark);
}

// The definition ("PCn,r,g,b;PWw,n;") of the pen that the HPGL/2 command at `at` draws with.
std::string Pen_At(const std::string& plt, std::size_t at) {
  const std::size_t select = plt.rfind(";SP", at);
  if (select == std::string::npos) return "";
  const std::string n = plt.substr(select + 3, plt.find(';', select + 1) - select - 3);
  const std::size_t define = plt.rfind("PC" + n + ",", select);
  if (define == std::string::npos) return "";
  const std::size_t width = plt.find(";PW", define);
  return width == std::string::npos ? "" : plt.substr(define, plt.find(';', width + 1) - define + 1);
}

// Model-space answer lists of the one-sheet plot, by device kind.
std::string Model_Answers(const Device_Kind& k, const std::string& file) {
  const std::string type = k.type;
  if (k.raster) return "y|||KV_A3||N|W|||F|C|Y|||A|" + file + "|N|Y";
  if (type == "PLT") return "y|||KV_A3|M||N|W|||F|C|Y|||A|Y|" + file + "|N|Y";
  return "y|||KV_A3|M||N|W|||F|C|Y|||A|" + file + "|N|Y";
}

TEST_F(Plot_E2e, EveryDeviceKindWritesExactlyTheNamedFileOfTheFrame) {
  for (const Device_Kind& k : kKinds) {
    SCOPED_TRACE(k.type);
    const auto run = Plot(k, Model_Answers(k, Windows_Path(Out(k))));
    ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
    ASSERT_TRUE(test_support::File_Exists(Out(k))) << run.out;
    const std::string bytes = test_support::Read_File(Out(k));
    const std::string type = k.type;
    if (type == "PDF") {
      // A3 turned as the paper is described: 420 x 297 mm.
      const std::string info = Run_Output("pdfinfo '" + Out(k) + "'");
      double w = 0, h = 0;
      ASSERT_EQ(std::sscanf(info.substr(info.find("Page size:")).c_str(), "Page size: %lf x %lf", &w, &h), 2) << info;
      EXPECT_NEAR(w, 1190.55, 1.0);
      EXPECT_NEAR(h, 841.89, 1.0);
      EXPECT_TRUE(test_support::Passes_Qpdf_Check(Out(k)));
      const std::string text = Run_Output("pdftotext '" + Out(k) + "' -");
      EXPECT_NE(text.find("INSIDEFRAME"), std::string::npos) << text;
      // The title block lies right of the window: on the page's free right part, had it not been cut.
      EXPECT_EQ(text.find("名"), std::string::npos) << text;
      EXPECT_EQ(text.find("代"), std::string::npos) << text;
    } else if (type == "DWF") {
      EXPECT_EQ(bytes.rfind("(DWF V06.00)", 0), 0u);
      EXPECT_NE(bytes.find("\n(PlotInfo show 0 mm 420 297 0,0 420,297 "), std::string::npos) << bytes.substr(0, 200);
      EXPECT_NE(bytes.find("INSIDEFRAME"), std::string::npos);
    } else if (type == "PLT") {
      // A3 across in plotter units of 0.025 mm. The window, 297 x 420 units, fits the paper's height at 297/420
      // mm a unit, centred 104.99 mm from the left: the inner frame's left edge (x 25, from y 410 down to 10) and
      // the red line (y 100, x 60 to 200) land here.
      EXPECT_EQ(bytes.rfind("\x1B%-12345X@PJL ENTER LANGUAGE=HPGL2\r\nIN;PS16800,11880;", 0), 0u)
          << bytes.substr(0, 100);
      const std::size_t edge = bytes.find("PU4907,11597;PD4907,283;");
      const std::size_t red = bytes.find("PU5897,2829;PD9857,2829;");
      ASSERT_NE(edge, std::string::npos) << bytes;
      ASSERT_NE(red, std::string::npos) << bytes;
      // Pens follow monochrome.ctb (the red line plots black), widths the lineweights: 0.5 mm for the inner frame.
      EXPECT_EQ(Pen_At(bytes, edge), "PC3,0,0,0;PW0.5,3;") << bytes;
      EXPECT_EQ(Pen_At(bytes, red), "PC2,0,0,0;PW0.25,2;") << bytes;  // layer 0: the default 0.25 mm
      for (std::size_t at = bytes.find("PC"); at != std::string::npos; at = bytes.find("PC", at + 1))
        EXPECT_EQ(bytes.substr(bytes.find(',', at), 7), ",0,0,0;") << bytes.substr(at, 20);
    } else if (type == "EPS") {
      EXPECT_EQ(bytes.rfind("%!PS-Adobe-3.0 EPSF-3.0", 0), 0u);
      EXPECT_NE(bytes.find("%%BoundingBox: 0 0 1191 842"), std::string::npos);
      EXPECT_NE(bytes.find(" l"), std::string::npos);  // the frame's lines
    } else {
      // 420 x 297 mm at 200 dpi, as the paper description gives it in pixels.
      const std::string size = Run_Output("file '" + Out(k) + "'");
      EXPECT_NE(size.find("3308"), std::string::npos) << size;
      EXPECT_NE(size.find("2339"), std::string::npos) << size;
      if (type == "PNG") {
        EXPECT_GT(Dark_Pixels(Out(k)), 1000) << "the frame's lines are drawn";
      }
    }
  }
}

TEST_F(Plot_E2e, WrongAnswersAndUnknownDevicesGiveTheHostsMessageAndNoFile) {
  const Device_Kind& pdf = kKinds[0];
  const std::string file = Windows_Path(Out(pdf));
  struct Case {
    const char* name;
    std::string answers;
    const char* message;
  } cases[] = {
      {"one answer short", "y|||KV_A3||N|W|||F|C|Y|||A|" + file + "|N|Y", "无效的选项关键字"},
      {"unknown device", "y||Kx_NONE.pc3|KV_A3|M||N|W|||F|C|Y|||A|" + file + "|N|Y", "找不到打印设备\"Kx_NONE.pc3\""},
      {"unknown paper", "y|||KV_B9|M||N|W|||F|C|Y|||A|" + file + "|N|Y", "找不到图纸尺寸\"KV_B9\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = Plot(pdf, c.answers);
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    EXPECT_FALSE(test_support::File_Exists(Out(pdf))) << run.out;
  }
}

// The first pixel of a PNG as "r,g,b".
std::string First_Pixel(const std::string& png) {
  const std::uint32_t p = e2e::Load_Png(png).At(0, 0);
  return std::to_string(p >> 16 & 0xFF) + "," + std::to_string(p >> 8 & 0xFF) + "," + std::to_string(p & 0xFF) + "\n";
}

TEST_F(Plot_E2e, StampLogAndPreviewFollowTheHostsSettings) {
  const Device_Kind& pdf = kKinds[0];
  const std::string log = prefix_.path() + "/drive_c/users/gcad/AppData/Local/plot.log";
  const std::string sheet = Model_Answers(pdf, Windows_Path(Out(pdf)));
  // The log as the host starts (on), the stamp on, then the log switched off as the plug-in does for a batch.
  const std::string runs[] = {"", "-plotstamp\nO\n\n", "KVT_SET_ENV\nAutomaticPlotLog\n0\n"};
  std::string logged;
  for (const std::string& before : runs) {
    const auto run = Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, drawing_},
                              before + Setup(pdf, "monochrome.ctb") + "KVT_PLOT\n" + sheet + "\n");
    ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
    if (before.empty()) {
      logged = test_support::Read_File(log);
      EXPECT_EQ(Run_Output("pdftotext '" + Out(pdf) + "' -").find("Kx_PDF.pc3"), std::string::npos);
    } else if (before[0] == '-') {
      const std::string text = Run_Output("pdftotext '" + Out(pdf) + "' -");
      EXPECT_NE(text.find("frame.dxf"), std::string::npos) << text;
      EXPECT_NE(text.find("Kx_PDF.pc3"), std::string::npos) << text;
      EXPECT_TRUE(test_support::Passes_Qpdf_Check(Out(pdf)));
      logged = test_support::Read_File(log);
    }
  }
  EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 2) << logged;
  EXPECT_NE(logged.find("\tModel\tKx_PDF.pc3\tKV_A3\t" + Windows_Path(Out(pdf))), std::string::npos) << logged;
  EXPECT_EQ(test_support::Read_File(log), logged);

  // The preview draws the layout's sheet on the preview background (255: red) and reports how it was left.
  const auto run = Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, drawing_},
                            "KVT_SET_ENV\nPlot preview background\n255\n" + Setup(pdf, "monochrome.ctb") +
                                "KVT_PREVIEW\n2\nP\nN\nKVT_PREVIEW\n0\n\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("[预览] C:\\windows\\previews\\1.png"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("无效的选项关键字"), std::string::npos) << run.out;  // no previous-sheet button
  EXPECT_NE(run.out.find("KVT_PREVIEW 1 3"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("KVT_PREVIEW 1 0"), std::string::npos) << run.out;
  const std::string picture = prefix_.path() + "/drive_c/windows/previews/1.png";
  ASSERT_TRUE(test_support::File_Exists(picture));
  EXPECT_EQ(First_Pixel(picture), "255,0,0\n");
  // A preview leaves the sheet's file and the log alone.
  EXPECT_EQ(test_support::Read_File(log), logged);
}

TEST_F(Plot_E2e, TheStyleToolIsStartedWaitedForAndReportsTheTable) {
  const std::string tool = kInstallWin + "\\Stlx.exe";
  struct Case {
    const char* table;
    const char* expect;
  } cases[] = {
      {"\""
       "C:\\Program Files\\Gstarsoft\\GstarCAD2025\\Plotters\\Plot Styles\\monochrome.ctb\"",
       "KVT_RUN_WAIT 1 0"},
      {"\"C:\\no such.ctb\"", "KVT_RUN_WAIT 1 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    const auto run = Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, drawing_},
                              "KVT_RUN_WAIT\n" + tool + "\n" + c.table + "\n");
    ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
    EXPECT_NE(run.out.find(c.expect), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[process exit"), std::string::npos) << run.out;
  }
  const auto ok = Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, drawing_},
                           "KVT_RUN_WAIT\n" + tool + "\n" + cases[0].table + "\n");
  EXPECT_NE(ok.out.find("monochrome.ctb"), std::string::npos) << ok.out;
  EXPECT_NE(ok.out.find("255 支笔"), std::string::npos) << ok.out;
  // A program that is not there is not started.
  const auto missing = Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, drawing_},
                                "KVT_RUN_WAIT\nC:\\nowhere\\Stlx.exe\n\n");
  EXPECT_NE(missing.out.find("KVT_RUN_WAIT 0 0"), std::string::npos) << missing.out;
}

}  // namespace
