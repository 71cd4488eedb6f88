// DWG extracts through gcadhost: the batch dialog with "  DWG" on a drawing with frames in model space and in a
// layout showing two floating viewports; each extract read back by gcadhost and by ezdxf.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_host.h"
#include "support/temp_folder.h"

namespace {

using e2e::Count;
using e2e::Output_Of;
using test_support::Temp_Folder;

// The Debian interpreter, whose packages hold ezdxf.
const std::string kPython = "/usr/bin/python3";
// The folder holds make_drawing.py, which SetUp runs, and describe.py, whose printed lines the
// tests compare. KV_E2E_DIR must be a string literal given by the build.
const std::string kTools = std::string(KV_E2E_DIR) + "/extract";

// The search over model space and layouts, then DWG output into "<drawing folder>\DWG".
const std::string kSearch = "KV_BatchPlot_2\n\n@lclick 50 73\n@set 863 6\n@set 862 1\n";

// Splits at newlines; a last line without one still counts, and empty text gives no lines.
std::vector<std::string> Lines_Of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Keeps whole lines, prefix included, and keeps duplicates, so the size of the result is a count
// of entities. An expected list must stand in byte order, capitals before small letters: "model
// LINE NOTES" comes before "model LINE in_cuts".
std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& head) {
  std::vector<std::string> found;
  for (const auto& line : lines)
    if (line.rfind(head, 0) == 0) found.push_back(line);
  std::sort(found.begin(), found.end());
  return found;
}

// The name must be the prefix and exactly twelve digits: with "KV" that is 14 characters. The
// length is tested first, so the iterator moved past the prefix stays within the string.
bool Is_Stamped(const std::string& name, const std::string& prefix) {
  return name.size() == prefix.size() + 12 && name.rfind(prefix, 0) == 0 &&
         std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// Each test gets its own prefix and work folder and a freshly made drawing. Run plays a script on
// the drawing in a new host process; Extracts, Extract and Describe then look at what it left in
// the DWG folder, and Expect_Source_As_Before at the drawing it saved.
class Gcadhost_Dwg_Extract : public ::testing::Test {
 protected:
  Temp_Folder prefix;
  Temp_Folder work;
  // The extracts take their names from this file: extract.dxf gives extract01, extract02 and so
  // on. It is not const because the sample project's test points it at another file before calling
  // Run.
  std::string drawing = work / "extract.dxf";
  std::string saved = work / "saved.dxf";

  void SetUp() override {
    // Standard error is caught too, so a Python failure appears in the message of the assertion
    // below. The file's existence decides, not the script's exit code.
    const std::string made = Output_Of(kPython + " '" + kTools + "/make_drawing.py' '" + drawing + "' 2>&1");
    ASSERT_TRUE(std::filesystem::exists(drawing)) << made;
  }
  // The drawing is passed last and its state at the end goes to saved, so the source can be
  // compared after the extracts are made. A member changed before the call, such as drawing, takes
  // effect here.
  e2e::Host_Run Run(const std::string& script) {
    return e2e::Run_Host({"--prefix", prefix.path(), "--host-version", "2025", "--load", MODULE_2023, "--load",
                          TEST_HOOKS, "--save", saved, drawing},
                         script);
  }
  std::string Extract(const std::string& name) const { return work / ("DWG/" + name + ".dwg"); }
  // The names keep their ".dwg" ending, while Extract expects a name without it. A missing DWG
  // folder gives an empty list, which lets a test ask for "nothing written" whether or not the
  // folder was made.
  std::vector<std::string> Extracts() const {
    std::vector<std::string> names;
    // Iterating over a folder that does not exist would throw and hide the real failure.
    if (!std::filesystem::exists(work / "DWG")) return names;
    for (const auto& entry : std::filesystem::directory_iterator(work / "DWG"))
      names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, and the tests compare with sorted lists.
    std::sort(names.begin(), names.end());
    return names;
  }
  // An error of the script comes back as ordinary lines, so it shows up as a failed comparison
  // rather than as an exception.
  static std::vector<std::string> Describe(const std::string& path) {
    return Lines_Of(Output_Of(kPython + " '" + kTools + "/describe.py' '" + path + "' 2>&1"));
  }
  // The source's styles have their names back and its markers are gone.
  void Expect_Source_As_Before() {
    // Reads the file written by --save, so it must follow a Run of the same test.
    const auto source = Describe(saved);
    // Comparing with a list of one also rules out extra styles: a leftover renamed copy would add
    // a second "dimstyle " line.
    EXPECT_EQ(Starting(source, "dimstyle "), std::vector<std::string>{"dimstyle Standard 350"});
    EXPECT_EQ(Starting(source, "dictionary ACAD_MLEADERSTYLE"),
              std::vector<std::string>{"dictionary ACAD_MLEADERSTYLE Standard"});
    EXPECT_EQ(Starting(source, "dictionary ACAD_MLINESTYLE"),
              std::vector<std::string>{"dictionary ACAD_MLINESTYLE Standard"});
    EXPECT_EQ(Starting(source, "model ").size(), 14u) << "markers left behind";
  }
};

TEST_F(Gcadhost_Dwg_Extract, OneExtractPerSheetHoldingExactlyItsWindow) {
  // Control 916 set to 0 leaves a model sheet's entities loose in the extract;
  // SavedAsBlockAModelExtractHoldsOneBkReference sets it to 1 to get a single block reference.
  const auto run = Run(kSearch + "@set 916 0\n@click 1\nKVT_LIST\nKVT_DEVICE\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  ASSERT_EQ(Extracts(), (std::vector<std::string>{"extract01.dwg", "extract02.dwg", "extract03.dwg"})) << run.out;
  EXPECT_EQ(run.out.find("-plot"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("[消息框"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[shell open] " + e2e::Windows_Path(work / "DWG")), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("KVT_LIST none"), std::string::npos) << run.out;
  // The trailing space finds the printed result and not the typed command, which ends its line.
  // Searching for "Kx_" only from there on checks the final device and leaves earlier output out
  // of it.
  const std::size_t device = run.out.rfind("KVT_DEVICE ");
  ASSERT_NE(device, std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Kx_", device), std::string::npos) << run.out.substr(device);
  Expect_Source_As_Before();

  // Each opens in gcadhost.
  for (const auto& name : Extracts()) {
    const auto info = e2e::Run_Host({"--prefix", prefix.path(), "--info", work / ("DWG/" + name)});
    EXPECT_EQ(info.exit_code, 0) << name << info.err << info.out;
  }

  // The first model sheet: the window's entities loose in model space, the dimension in a renamed copy of the
  // source's "Standard" dimension style that keeps its settings.
  const auto first = Describe(Extract("extract01"));
  EXPECT_EQ(Starting(first, "model "),
            (std::vector<std::string>{"model CIRCLE in_circle", "model DIMENSION in_dimension", "model LINE HATCHES",
                                      "model LINE NOTES", "model LINE in_cuts", "model LINE in_inside",
                                      "model LWPOLYLINE FRAME", "model LWPOLYLINE in_segment_through"}));
  const auto dimensions = Starting(first, "dimension ");
  ASSERT_EQ(dimensions.size(), 1u);
  // Drops "dimension ", ten characters, and leaves the style's name. The name carries a changing
  // stamp, so its form is checked and the matching dimstyle line is then built from it.
  const std::string style = dimensions[0].substr(10);
  EXPECT_TRUE(Is_Stamped(style, "KV")) << style;
  EXPECT_NE(std::find(first.begin(), first.end(), "dimstyle " + style + " 350"), first.end()) << style;

  const auto second = Describe(Extract("extract02"));
  EXPECT_EQ(Starting(second, "model "),
            (std::vector<std::string>{"model CIRCLE second", "model LINE in_cuts", "model LWPOLYLINE FRAME"}));

  // The layout sheet: its layout named after its file, the two viewports rebuilt over the source's model space.
  const auto layout = Describe(Extract("extract03"));
  // A single "layouts " line with a single name: no other layout may remain in the extract.
  EXPECT_EQ(Starting(layout, "layouts "), std::vector<std::string>{"layouts extract03"});
  EXPECT_EQ(Starting(layout, "model "), std::vector<std::string>{"model INSERT 0"});
  EXPECT_EQ(Starting(layout, "insert "), std::vector<std::string>{"insert temp_block"});
  // The space after "frozen" in the first line belongs to the expected text: that viewport has an
  // empty list, the second one HATCHES and NOTES.
  EXPECT_EQ(Starting(layout, "viewport "), (std::vector<std::string>{"viewport 1 clip LWPOLYLINE:5 on frozen ",
                                                                     "viewport 2 clip none off frozen HATCHES,NOTES"}));
  const auto blocks = Starting(layout, "block ");
  // Only these three are required, because the file may hold other blocks as well.
  for (const char* block : {"block Kovrin_TempViewPort_0", "block Kovrin_TempViewPort_1", "block temp_block"})
    EXPECT_NE(std::find(blocks.begin(), blocks.end(), block), blocks.end()) << block;
  EXPECT_NE(std::find(layout.begin(), layout.end(), "paper LINE paper_line"), layout.end());
}

// The sample project's sheets exploded into their extracts: the frame block "A2图框" of sheets 02 and 03 keeps the
// title block's attributes, so the extract still names its sheet.
TEST_F(Gcadhost_Dwg_Extract, TheSampleProjectsExplodedExtractsKeepTheTitleBlocksAttributes) {
  drawing = work / "community_centre.dxf";
  // The copy stands in the work folder because the DWG folder is made beside the drawing; the
  // samples folder stays untouched and Extract finds the files.
  std::filesystem::copy_file(std::string(KV_SAMPLES_DIR) + "/community_centre.dxf", drawing);
  const auto run = Run(kSearch + "@set 916 0\n@click 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const struct {
    const char* extract;
    std::vector<std::string> attributes;
  } cases[] = {
      {"community_centre02",
       {"attrib A2图框 图号 建施-02", "attrib A2图框 图名 一层平面图", "attrib A2图框 比例 1:100"}},
      {"community_centre03",
       {"attrib A2图框 图号 建施-03", "attrib A2图框 图名 二层平面图", "attrib A2图框 比例 1:100"}},
  };
  for (const auto& c : cases) {
    const auto lines = Describe(Extract(c.extract));
    EXPECT_EQ(Starting(lines, "insert "), std::vector<std::string>{"insert A2图框"}) << c.extract;
    // The table is const, and Starting returns its lines sorted by bytes, so a copy is sorted to
    // the same order instead of writing the Chinese tags in that order by hand.
    auto expected = c.attributes;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Starting(lines, "attrib "), expected) << c.extract;
  }
}

TEST_F(Gcadhost_Dwg_Extract, SavedAsBlockAModelExtractHoldsOneBkReference) {
  const auto run = Run(kSearch + "@set 916 1\n@click 1\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const auto first = Describe(Extract("extract01"));
  const auto model = Starting(first, "model ");
  // The sizes are asserted before element 0 is read, since an empty result would make that access
  // invalid.
  ASSERT_EQ(model.size(), 1u) << run.out;
  EXPECT_EQ(model[0], "model INSERT 0");
  const auto inserts = Starting(first, "insert ");
  ASSERT_EQ(inserts.size(), 1u);
  // "insert " is seven characters; what follows must be BK and twelve digits.
  EXPECT_TRUE(Is_Stamped(inserts[0].substr(7), "BK")) << inserts[0];
}

TEST_F(Gcadhost_Dwg_Extract, AHeldExtractIsNamedAndSkippedAndTheOthersWritten) {
  std::filesystem::create_directories(work / "DWG");
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // host starts.
  std::ofstream(Extract("extract02")) << "open in a viewer";
  const std::string held = e2e::Windows_Path(Extract("extract02"));
  // The held path is given in its Windows form, the form in which the message names it. The queued
  // answer closes that one message box.
  const auto run = Run(kSearch + "@set 916 0\n@hold " + held + "\n@click 1\n@answer ok\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("[消息框 Kovrin打印] 文件 < " + held + " >\n\n可能处于打开状态，无法覆盖 ！"),
            std::string::npos)
      << run.out;
  std::ifstream kept(Extract("extract02"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "open in a viewer");
  EXPECT_EQ(Extracts(), (std::vector<std::string>{"extract01.dwg", "extract02.dwg", "extract03.dwg"}));
  // The sheet after the held one must be complete too, with its viewports rebuilt, and not merely
  // exist as a file.
  EXPECT_FALSE(Starting(Describe(Extract("extract03")), "viewport ").empty());
}

TEST_F(Gcadhost_Dwg_Extract, TheStopButtonAnsweredYesEndsWithTheStylesBack) {
  // Differs from the next test only in the answer: yes leaves the first extract alone, no lets all
  // three be written.
  const auto run = Run(kSearch + "@set 916 0\n@click 1\n@click 934\n@answer yes\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("[消息框 Kovrin] 是否中断 ？"), std::string::npos) << run.out;
  EXPECT_EQ(Extracts(), std::vector<std::string>{"extract01.dwg"}) << run.out;
  // An interrupted run must restore the source's styles and remove its markers just as a finished
  // one does.
  Expect_Source_As_Before();
}

TEST_F(Gcadhost_Dwg_Extract, TheStopButtonAnsweredNoGoesOn) {
  const auto run = Run(kSearch + "@set 916 0\n@click 1\n@click 934\n@answer no\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("[消息框 Kovrin] 是否中断 ？"), std::string::npos) << run.out;
  EXPECT_EQ(Extracts(), (std::vector<std::string>{"extract01.dwg", "extract02.dwg", "extract03.dwg"})) << run.out;
}

TEST_F(Gcadhost_Dwg_Extract, NoExtractWrittenOpensNoFolder) {
  // Three writes fail, one for each sheet, and each shows a message, hence three answers.
  const auto run = Run(kSearch + "@set 916 0\n@fail write 3\n@click 1\n@answer ok\n@answer ok\n@answer ok\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Count(run.out, "写入操作有误"), 3u) << run.out;
  EXPECT_TRUE(Extracts().empty());
  EXPECT_EQ(run.out.find("[shell open]"), std::string::npos) << run.out;
}

}  // namespace
