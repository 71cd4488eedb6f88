// The frame search through gcadhost on real drawings: the frames a batch would list, with their papers.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "e2e/run_host.h"
#include "support/dxf_builder.h"
#include "support/temp_folder.h"

namespace {

using e2e::Count;

using e2e::Run_Host;
using test_support::Temp_Folder;

const std::string kFixtures = KV_FIXTURES_DIR;

// Enter at the selection prompt, then the picker's item: Enter keeps the preselected one.
TEST(Gcadhost_Frames, FixturesGiveTheirSheets) {
  struct Case {
    const char* drawing;
    const char* picker;
    const char* summary;
    const char* frame;
    std::size_t frames;
  };
  const Case cases[] = {
      // Eleven A3 sheets drawn as loose lines, numbered row by row from the top left.
      {"qcad_dl3dl_Symbole.dxf", "@key Enter\n", "KVT_FRAMES 11 11 1:1\n",
       "frame 1 *Model_Space 2.274e-13,0 420,297 420x297 KV_A3 1\n", 11},
      // The closed border polyline; the title-block cells inside it are nested and dropped.
      {"qcad_iso_en_a3_metric_landscape_aec.dxf", "@key Enter\n", "KVT_FRAMES 1 1 1:1\n",
       "frame 0 *Model_Space 10,10 410,287 400x277 KV_400x277 1\n", 1},
      // "所有布局": the frame block of each of the four layouts, model space left out.
      {"threedxf_api-cw750-details.dxf", "@lclick 50 52\n", "KVT_FRAMES 4 4 10:1\n",
       "frame 2 *Paper_Space312 -0.25,0 16.5,10.75 16.75x10.75 KV_168x108 4\n", 4},
  };
  for (const Case& c : cases) {
    Temp_Folder prefix;
    const auto run =
        Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, kFixtures + "/" + c.drawing},
                 std::string("KVT_FRAMES\n1\n\n") + c.picker);
    ASSERT_EQ(run.exit_code, 0) << c.drawing << run.err << run.out;
    EXPECT_NE(run.out.find(c.summary), std::string::npos) << c.drawing << run.out;
    EXPECT_NE(run.out.find(c.frame), std::string::npos) << c.drawing << run.out;
    EXPECT_EQ(Count(run.out, "\nframe "), c.frames) << c.drawing << run.out;
  }
}

TEST(Gcadhost_Frames, ADrawingWithoutFramesGivesTheMessageAndEscapeGivesNone) {
  Temp_Folder prefix;
  const auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS},
                            "KVT_FRAMES\n1\n\n@key Enter\nKVT_FRAMES\n1\n@key Esc\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Count(run.out, "排除空白矩形后，未选择到满足要求的打印外框！！！"), 1u) << run.out;
  EXPECT_EQ(Count(run.out, "KVT_FRAMES 0"), 2u) << run.out;
}

// A drawing of one closed polyline frame with a line inside it, as DXF text.
std::string Frame_Drawing(double w, double h) {
  test_support::Dxf_Builder d;
  d.Section("ENTITIES").Rectangle(0, 0, w, h).Line(w / 4, h / 2, w / 2, h / 2);
  return d.End_Section().Eof();
}

// The proposed scale from the default 1:100, and the paper named at it.
TEST(Gcadhost_Frames, SizeNamesAtTheProposedScale) {
  struct Case {
    double w, h;
    const char* summary;
    const char* paper;
  };
  const Case cases[] = {
      {42000, 29700, "KVT_FRAMES 1 1 1:100\n", " KV_A3 1\n"},
      {891, 420, "KVT_FRAMES 1 1 1:1\n", " KV_A2_Plus_1+1-2 1\n"},
      {84100, 59400, "KVT_FRAMES 1 1 1:100\n", " KV_A1 1\n"},
  };
  for (const Case& c : cases) {
    Temp_Folder prefix;
    const std::string drawing = prefix.path() + "/frame.dxf";
    std::ofstream(drawing) << Frame_Drawing(c.w, c.h);
    const auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, drawing},
                              "KVT_FRAMES\n1\n\n@key Enter\n");
    ASSERT_EQ(run.exit_code, 0) << c.w << run.err << run.out;
    EXPECT_NE(run.out.find(c.summary), std::string::npos) << c.w << run.out;
    EXPECT_NE(run.out.find(c.paper), std::string::npos) << c.w << run.out;
  }
}

// The entities of a saved drawing (its ENTITIES and BLOCKS sections) by handle, each as its group lines. A
// layout's own viewport (numbered 1) is left out: it is the layout's view, made when the layout is first shown
// and moved by every zoom, not something drawn on the sheet.
std::map<std::string, std::string> Saved_Entities(const std::string& path) {
  std::istringstream in(test_support::Read_File(path));
  std::map<std::string, std::string> entities;
  std::string code, value, section, record, handle;
  bool own_viewport = false;
  const auto keep = [&] {
    if (!record.empty() && !handle.empty() && !own_viewport) entities[handle] = record;
    record.clear();
    handle.clear();
    own_viewport = false;
  };
  while (std::getline(in, code) && std::getline(in, value)) {
    if (!value.empty() && value.back() == '\r') value.pop_back();
    const int c = std::stoi(code);
    if (c == 0) {
      keep();
      if (value == "ENDSEC") section.clear();
      if ((section == "ENTITIES" || section == "BLOCKS") && value != "BLOCK" && value != "ENDBLK")
        record = value + "\n";
      continue;
    }
    if (c == 2 && record.empty() && section.empty()) section = value;
    if (record.empty()) continue;
    record += std::to_string(c) + " " + value + "\n";
    if (c == 5) handle = value;
    if (c == 69 && value == "1" && record.rfind("VIEWPORT\n", 0) == 0) own_viewport = true;
  }
  keep();
  return entities;
}

// A layout of A3 size holding only its frame and a floating viewport of 200 x 150 inside it, which shows the
// model at (5000, 3000); saved in the layout (the viewport numbered 2) or in the model (unnumbered).
std::string Frame_With_A_Viewport(bool in_layout) {
  test_support::Dxf_Builder d;
  d.Section("HEADER").Variable("$ACADVER", 1, "AC1015").Variable("$TILEMODE", 70, in_layout ? 0 : 1).End_Section();
  d.Section("ENTITIES").Rectangle(0, 0, 420, 297, {.handle = "A0", .paper_space = true});
  d.Entity("VIEWPORT", {.handle = "A1", .paper_space = true}).Point(10, 210, 148.5, 0).Pair(40, 200).Pair(41, 150);
  d.Pair(68, in_layout ? 2 : 0).Pair(69, in_layout ? 2 : 0).Point(12, 5000, 3000).Pair(45, 600);
  return d.End_Section().Eof();
}

// The batch command's search over model and layouts, then Cancel: the saved drawing holds the same entities
// with the same groups as one saved without a search, whatever the layouts held, and a frame whose only
// content is a floating viewport stays listed.
TEST(Gcadhost_Frames, ASearchLeavesTheDrawingsEntitiesAsTheyWere) {
  Temp_Folder work;
  test_support::Write_File(work / "viewport_in_layout.dxf", Frame_With_A_Viewport(true));
  test_support::Write_File(work / "viewport_in_model.dxf", Frame_With_A_Viewport(false));
  // The summary line of the generated layout: what it holds, and its own viewport named apart.
  const char* kLayout1 = "Layout1 [tab 1] *Paper_Space: LWPOLYLINE 1, VIEWPORT 1; own viewport\n";
  struct Case {
    std::string drawing;
    const char* listed;  // the batch dialog's count line, or its start
    const char* row;
    const char* summary;
  };
  const Case cases[] = {
      {kFixtures + "/threedxf_api-cw750-details.dxf", "KVT_LIST ", "", ""},
      {kFixtures + "/libredwg_example_2007.dxf", "KVT_LIST ", "", ""},
      {work / "viewport_in_layout.dxf", "KVT_LIST 1\n", "| A3 (420x297) | 1:1 | 420x297 |", kLayout1},
      {work / "viewport_in_model.dxf", "KVT_LIST 1\n", "| A3 (420x297) | 1:1 | 420x297 |", kLayout1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawing);
    Temp_Folder prefix;
    const std::string before = work / "before.dxf", after = work / "after.dxf";
    const auto plain =
        Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, "--save", before, c.drawing});
    ASSERT_EQ(plain.exit_code, 0) << plain.err << plain.out;
    const auto run = Run_Host(
        {"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, "--info", "--save", after, c.drawing},
        "KV_BatchPlot_2\n\n@lclick 50 73\nKVT_LIST\n@click 2\n");
    ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
    EXPECT_NE(run.out.find(c.listed), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(c.row), std::string::npos) << run.out;
    const auto was = Saved_Entities(before), is = Saved_Entities(after);
    EXPECT_GT(was.size(), 1u);
    for (const auto& [handle, record] : was) {
      const auto found = is.find(handle);
      if (found == is.end())
        ADD_FAILURE() << "gone: " << record;
      else
        EXPECT_EQ(found->second, record);
    }
    for (const auto& [handle, record] : is)
      if (was.count(handle) == 0) ADD_FAILURE() << "added: " << record;
    EXPECT_NE(run.out.find(c.summary), std::string::npos) << run.out;
  }
}

// A closed polyline of w x h at (x, 0) with a line inside it.
test_support::Dxf_Builder& Frame_Entities(test_support::Dxf_Builder& d, double x, double w, double h) {
  return d.Rectangle(x, 0, x + w, h).Line(x + w / 4, h / 2, x + w / 2, h / 2);
}

// A frame no paper and scale could plot is set aside with one line naming it; the others are listed.
TEST(Gcadhost_Frames, FramesTooLargeToPlotAreSetAsideWithOneLine) {
  // A frame 1e300 wide beside an A3 one: it held the A3 inside it and was the only one listed.
  test_support::Dxf_Builder wide;
  wide.Section("ENTITIES");
  Frame_Entities(wide, 0, 42000, 29700);
  Frame_Entities(wide, -1e299, 1e300, 1e300).End_Section();
  // A reference at scale 1e308 among valid ones: its size is not finite, and it emptied the list.
  test_support::Dxf_Builder scaled;
  Frame_Entities(scaled.Section("BLOCKS").Block("TK"), 0, 420, 297).End_Block().End_Section().Section("ENTITIES");
  scaled.Insert("TK", 0, 0).Scale(100, 100, 1).Insert("TK", 100000, 0).Scale(1e308, 1e308, 1).End_Section();
  const std::string cases[] = {wide.Eof(), scaled.Eof()};
  for (const std::string& dxf : cases) {
    Temp_Folder prefix;
    const std::string drawing = prefix.path() + "/frames.dxf";
    std::ofstream(drawing) << dxf;
    const auto run = Run_Host({"--prefix", prefix.path(), "--load", MODULE_2023, "--load", TEST_HOOKS, drawing},
                              "KVT_FRAMES\n1\n\n@key Enter\n");
    ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
    EXPECT_NE(run.out.find("KVT_FRAMES 1 1 "), std::string::npos) << run.out;
    EXPECT_EQ(Count(run.out, "已略过 1 个尺寸无效或超出任何图纸和比例的图框（句柄 "), 1u) << run.out;
  }
}

}  // namespace
