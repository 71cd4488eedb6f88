// Stamps on plotted sheets through gcadhost: the stamp choice written into the drawing's plot settings, the stamp
// run of the test module over frame-library frames, the pictures in plotted PNG and PDF sheets, and nothing of the
// seals left behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/png_image.h"
#include "e2e/run_host.h"
#include "e2e/stamp_files.h"
#include "support/dxf_builder.h"
#include "support/temp_folder.h"

namespace {

using e2e::Count;
using e2e::Library;
using e2e::Run_Host;
using e2e::Solid_Png;
using e2e::Windows_Path;
using test_support::Temp_Folder;

// Block TK: a 420 x 297 border and a line across its registration stamp place at (100, 220) of the block. Two
// references, at x 0 and 1000.
std::string Drawing() {
  test_support::Dxf_Builder d;
  d.Header("AC1021").Section("BLOCKS").Block("TK").Rectangle(0, 0, 420, 297).Line(20, 220, 200, 220).End_Block();
  return d.End_Section().Section("ENTITIES").Insert("TK", 0, 0).Insert("TK", 1000, 0).End_Section().Eof();
}

// Only the registration place (kind 11), 60 x 40 around (100, 220) of the block, relative to its centre (210, 148.5).
const std::string kDefine = "KVT_TK\nTK 0 A E:-210,-148.5,210,148.5 0:-210,-148.5,210,148.5 11:-140,51.5,-80,91.5\n";
const std::string kFind = "KVT_FRAMES2\n9 0\n\n@key Enter\n";
// Registration and plotting stamps ticked in the stamp choice; the project and completion kinds have no stamp.
const std::string kChoose = "KVT_STAMP_CHOICE\n1 1 1 1\n@set 942 1\n@set 943 1\n@click 1\n";

class Stamp_Sheets : public ::testing::Test {
 protected:
  void SetUp() override {
    drawing_ = work_.path() + "/frames.dxf";
    std::ofstream(drawing_) << Drawing();
    ASSERT_EQ(Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023}, "").exit_code, 0);
    test_support::Write_File(e2e::Data_File(prefix_.path(), "Stamp.kvlib2"),
                             Library({{"RedSeal", Solid_Png(62, 28, 1, 0, 0), 62, 28, 0},
                                      {"BlueSeal", Solid_Png(40, 20, 0, 0, 1), 40, 20, 1}}));
  }
  e2e::Host_Run Run(const std::string& script) {
    return Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, "--save",
                     work_.path() + "/saved.dxf", drawing_},
                    "@random 7\n" + script);
  }
  std::string Temp_Folder_Path() const { return e2e::Data_File(prefix_.path(), "Kovrin_Temp"); }

  Temp_Folder work_;
  Temp_Folder prefix_;
  std::string drawing_;
};

bool Red(std::uint32_t c) { return (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) < 80 && (c & 0xFF) < 80; }
bool Black(std::uint32_t c) { return (c >> 16 & 0xFF) < 100 && (c >> 8 & 0xFF) < 100 && (c & 0xFF) < 100; }

// One "image NAME LAYER W H X,Y DEGREES" line a stamp command printed.
struct Image {
  std::string name, layer;
  double width = 0, height = 0, x = 0, y = 0, degrees = 0;
};

Image Parse(const std::string& line) {
  Image image;
  std::istringstream in(line);
  std::string word;
  char comma = 0;
  in >> word >> image.name >> image.layer >> image.width >> image.height >> image.x >> comma >> image.y >>
      image.degrees;
  return image;
}

// The frame scales a KVT_FRAMES2 listing printed, in list order (the number after the paper name).
std::vector<double> Frame_Scales(const std::string& out) {
  std::vector<double> scales;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("frame2 ", 0) != 0) continue;
    const std::size_t paper = line.find(" KV_");
    std::istringstream rest(line.substr(line.find(' ', paper + 1)));
    double scale = 0;
    rest >> scale;
    scales.push_back(scale);
  }
  return scales;
}

// The "image ..." lines a stamp command printed.
std::vector<std::string> Images(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("image ", 0) == 0) lines.push_back(line);
  return lines;
}

TEST_F(Stamp_Sheets, SizeIsTheFrameScaleTimesTheStampCutTowardZeroCentredAndTurned) {
  const auto run =
      Run(kChoose + "KVT_STAMP_BEGIN\n0 0\n" + "KVT_STAMP_AT\n1 500 500 1.5 0\nKVT_STAMP_AT\n1 800 500 1.5 30\n" +
          "KVT_STAMP_AT\n1 500 900 0.55 0\nKVT_STAMP_AT\n1 -123.123 456.456 1.5 0\nKVT_STAMP_AT\n3 500 500 1 0\n" +
          "KVT_STAMP_END\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("KVT_STAMP_CHOICE ok 1 1 0 0 [RedSeal] [BlueSeal] [] []"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("KVT_STAMP_BEGIN 1 2\n"), std::string::npos) << run.out;
  const auto images = Images(run.out);
  // The whole-number half puts the corner at 500 - 46: the picture's centre lies within half a unit of the place.
  ASSERT_EQ(images.size(), 3u) << run.out;
  EXPECT_EQ(images[0], "image Temp_Pic1 KV_Stamp 93 42 500.5,500 0");
  EXPECT_NE(images[1].find("image Temp_Pic1 KV_Stamp 93 42 "), std::string::npos) << images[1];
  EXPECT_NE(images[1].find(" 30"), std::string::npos) << images[1];
  EXPECT_EQ(images[2], "image Temp_Pic1 KV_Stamp 34 15 500,900.5 0");
  // The unset place and a kind that is off put nothing.
  EXPECT_EQ(Count(run.out, "KVT_STAMP_PLACED 3\n"), 3u) << run.out;
  EXPECT_NE(run.out.find("KVT_STAMP_END 0 0\n"), std::string::npos) << run.out;
}

TEST_F(Stamp_Sheets, PlottedSheetsShowTheStampAtItsPlaceAndNothingIsLeftAfterTheRun) {
  const std::string png = work_.path() + "/sheet1.png";
  const std::string pdf = work_.path() + "/sheet2.pdf";
  const auto run = Run(kDefine + kChoose + kFind +
                       "KVT_STAMP_BEGIN\n0 0\nKVT_STAMP_PLACE\n1\nKVT_SHEET\n3 0 0 420 297 " + Windows_Path(png) +
                       "\nKVT_STAMP_PLACE\n2\nKVT_SHEET\n0 1000 0 1420 297 " + Windows_Path(pdf) + "\nKVT_STAMP_END\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  ASSERT_NE(run.out.find("KVT_FRAMES2 2\n"), std::string::npos) << run.out;
  // Each frame gets its registration stamp only (no plotting place), both sheets under one definition, the
  // stamp's size times the frame's scale, centred on the place within the half unit of an odd size.
  const auto images = Images(run.out);
  const auto scales = Frame_Scales(run.out);
  ASSERT_EQ(images.size(), 2u) << run.out;
  ASSERT_EQ(scales.size(), 2u) << run.out;
  for (std::size_t i = 0; i < 2; ++i) {
    const Image image = Parse(images[i]);
    EXPECT_EQ(image.name, "Temp_Pic1") << images[i];
    EXPECT_EQ(image.layer, "KV_Stamp") << images[i];
    EXPECT_EQ(image.width, std::floor(scales[i] * 62)) << images[i];
    EXPECT_EQ(image.height, std::floor(scales[i] * 28)) << images[i];
    EXPECT_NEAR(image.x, 100 + 1000.0 * static_cast<double>(i), 0.5) << images[i];
    EXPECT_NEAR(image.y, 220, 0.5) << images[i];
    EXPECT_EQ(image.degrees, 0) << images[i];
  }
  EXPECT_EQ(Count(run.out, "KVT_SHEET 1 1 1\n"), 2u) << run.out;

  // The window is the A3 frame itself, so a paper millimetre is a drawing unit.
  const e2e::Png_Image page = e2e::Load_Png(png);
  ASSERT_TRUE(page.Loaded()) << run.out;
  const auto at = [&](double x_mm, double y_mm) {
    return page.At(static_cast<int>(x_mm / 420 * page.width), static_cast<int>((1 - y_mm / 297) * page.height));
  };
  EXPECT_TRUE(Red(at(110, 230))) << std::hex << at(110, 230);
  EXPECT_TRUE(Red(at(80, 210)));
  EXPECT_FALSE(Red(at(110, 270)));
  EXPECT_FALSE(Red(at(300, 100)));

  const std::string ppm = e2e::Output_Of("pdftoppm -r 36 -f 1 -l 1 '" + pdf + "'");
  std::istringstream header(ppm);
  std::string magic;
  int width = 0, height = 0, largest = 0;
  header >> magic >> width >> height >> largest;
  const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
  ASSERT_EQ(magic, "P6");
  ASSERT_GE(ppm.size(), start + std::size_t(width) * height * 3);
  const auto pdf_at = [&](double x_mm, double y_mm) {
    const std::size_t x = static_cast<std::size_t>(x_mm / 420 * width);
    const std::size_t y = static_cast<std::size_t>((1 - y_mm / 297) * height);
    const std::size_t i = start + (y * std::size_t(width) + x) * 3;
    return static_cast<std::uint32_t>(static_cast<unsigned char>(ppm[i])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(ppm[i + 1])) << 8 |
           static_cast<unsigned char>(ppm[i + 2]);
  };
  EXPECT_TRUE(Red(pdf_at(110, 230))) << std::hex << pdf_at(110, 230);
  EXPECT_FALSE(Red(pdf_at(300, 100)));

  // After the run: no image, no image definition, no picture file.
  EXPECT_NE(run.out.find("KVT_STAMP_END 0 0\n"), std::string::npos) << run.out;
  EXPECT_TRUE(std::filesystem::is_directory(Temp_Folder_Path()));
  EXPECT_TRUE(std::filesystem::is_empty(Temp_Folder_Path()));
  const std::string saved = test_support::Read_File(work_.path() + "/saved.dxf");
  EXPECT_EQ(saved.find("IMAGEDEF"), std::string::npos);
  EXPECT_EQ(saved.find("Temp_Pic"), std::string::npos);
  EXPECT_EQ(saved.find("Kovrin_Temp"), std::string::npos);
}

TEST_F(Stamp_Sheets, RandomTiltTurnsOnceByWholeDegreesWithinFifteen) {
  std::string script = kChoose + "KVT_STAMP_BEGIN\n1 0\n";
  for (int i = 0; i < 12; ++i) script += "KVT_STAMP_AT\n1 " + std::to_string(200 * i) + " 0 1 20\n";
  const auto run = Run(script + "KVT_STAMP_END\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const auto images = Images(run.out);
  ASSERT_EQ(images.size(), 12u) << run.out;
  int turned = 0;
  for (const std::string& line : images) {
    const double degrees = std::stod(line.substr(line.rfind(' ') + 1)) - 20;
    EXPECT_NEAR(degrees, std::round(degrees), 1e-6) << line;
    EXPECT_GE(std::round(degrees), -15) << line;
    EXPECT_LE(std::round(degrees), 14) << line;
    if (std::round(degrees) != 0) ++turned;
  }
  EXPECT_GT(turned, 0);
}

TEST_F(Stamp_Sheets, BehindTheFrameItsLineShowsInFrontItIsCovered) {
  for (const int behind : {0, 1}) {
    const std::string png = work_.path() + "/behind" + std::to_string(behind) + ".png";
    const auto run = Run(kDefine + kChoose + kFind + "KVT_STAMP_BEGIN\n0 " + std::to_string(behind) +
                         "\nKVT_STAMP_PLACE\n1\nKVT_SHEET\n3 0 0 420 297 " + Windows_Path(png) + "\nKVT_STAMP_END\n");
    ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
    const e2e::Png_Image page = e2e::Load_Png(png);
    ASSERT_TRUE(page.Loaded()) << run.out;
    // The line y = 220 crosses the stamp; look along it for a black pixel inside the stamp.
    bool dark = false;
    const int row = static_cast<int>((1 - 220.0 / 297) * page.height);
    for (int x = static_cast<int>(90.0 / 420 * page.width); x < static_cast<int>(130.0 / 420 * page.width); ++x)
      for (int dy = -2; dy <= 2; ++dy) dark = dark || Black(page.At(x, row + dy));
    EXPECT_EQ(dark, behind == 1) << "behind " << behind;
  }
}

}  // namespace
