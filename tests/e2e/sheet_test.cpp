// The plot loop's steps for one sheet, through gcadhost on a copy of a real drawing: device files, page
// setup, "-plot" with the answer lists, and the layout's own device given back with the files removed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "e2e/run_host.h"
#include "support/pdf_check.h"
#include "support/temp_folder.h"

namespace {

using e2e::Output_Of;
using e2e::Windows_Path;

using test_support::Temp_Folder;

TEST(Gcadhost_Sheet, EachOutputTypeWritesItsSheetAndTheGeneratedDevicesGo) {
  Temp_Folder prefix;
  Temp_Folder work;
  std::filesystem::copy_file(std::string(KV_FIXTURES_DIR) + "/cn_mechdrawkit_A2_Template.dxf", work / "frame.dxf");
  // Each file holds the A3 paper, 420 x 297 mm, in its own units.
  struct Case {
    int type;
    const char* extension;
    const char* reader;  // a program that reads the file, or nullptr for the file's own bytes
    const char* expect;
  };
  const Case cases[] = {
      {0, "pdf", "pdfinfo", " 1190.55 x 841.89 pts"},                                                   // points
      {1, "dwf", "/usr/bin/python3 " TESTS_SUPPORT_DIR "/dwf_reader.py", "\npaper\t420.00\t297.00\n"},  // millimetres
      {2, "jpg", "file", "3308x2339"},  // pixels at 200 dpi
      {3, "png", "file", "3308 x 2339"},
      {4, "plt", nullptr, "IN;PS16800,11880;"},                // plotter units of 0.025 mm
      {5, "eps", nullptr, "\n%%BoundingBox: 0 0 1191 842\n"},  // whole points
  };
  std::string script;
  for (const Case& c : cases)
    script += "KVT_SHEET\n" + std::to_string(c.type) + " 0 0 594 420 " +
              Windows_Path(work / (std::string("sheet.") + c.extension)) + "\n";
  const auto run = e2e::Run_Host(
      {"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, work / "frame.dxf"}, script);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    const std::string file = work / (std::string("sheet.") + c.extension);
    ASSERT_TRUE(test_support::File_Exists(file)) << run.out;
    const std::string said =
        c.reader != nullptr ? Output_Of(std::string(c.reader) + " '" + file + "'") : test_support::Read_File(file);
    EXPECT_NE(said.find(c.expect), std::string::npos) << said.substr(0, 400);
  }
  EXPECT_TRUE(test_support::Passes_Qpdf_Check(work / "sheet.pdf"));
  std::size_t done = 0;
  for (std::size_t at = 0; (at = run.out.find("KVT_SHEET 1 1 1", at)) != std::string::npos; ++at) ++done;
  EXPECT_EQ(done, std::size(cases)) << run.out;
  // After each sheet the layout has its own device back and the plug-in's device files are gone.
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(prefix / "drive_c/Program Files/Gstarsoft/GstarCAD2025/Plotters"))
    EXPECT_EQ(entry.path().filename().string().rfind("Kx_", 0), std::string::npos) << entry.path();
}

TEST(Gcadhost_Sheet, ARasterSheetWithMarginsGetsItsScaleAndOffsetAnswers) {
  Temp_Folder prefix;
  Temp_Folder work;
  std::filesystem::copy_file(std::string(KV_FIXTURES_DIR) + "/cn_mechdrawkit_A2_Template.dxf", work / "frame.dxf");
  const auto run =
      e2e::Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, work / "frame.dxf"},
                    "KVT_SHEET\n3 0 0 594 420 " + Windows_Path(work / "sheet.png") + " 10\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // A positive margin grows the paper and keeps the scale: the 594 x 420 window fills 420 x 297 mm, 0.7071 mm a
  // unit, at 200 dots per inch (7.874 a mm) 1 dot for 0.18 units, centred; the sheet is 440 x 317 mm in dots,
  // rounded up.
  EXPECT_NE(run.out.find("(打印的像素=图形单位) 或 [布满(F)] <布满>: 1:0.18"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[居中打印(C)] <居中>: C"), std::string::npos) << run.out;
  EXPECT_NE(Output_Of("file '" + work / "sheet.png" + "'").find("3465 x 2497"), std::string::npos);
}

}  // namespace
