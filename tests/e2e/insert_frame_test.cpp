// Inserting frames from template drawings through gcadhost: the picker, the placing drags with the Tab turn,
// the scale text, the fit around objects, and the attribute syncs queued when placing ends.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_host.h"
#include "support/dxf_builder.h"
#include "support/temp_folder.h"

namespace {

using e2e::Count;
using e2e::Run_Host;
using e2e::Windows_Path;
using test_support::Dxf_Builder;
using test_support::Temp_Folder;

// One entity of a saved drawing's ENTITIES section: its kind and its group pairs.
struct Dxf_Entity {
  std::string kind;
  // The pairs stay in file order and a code may repeat. A polyline therefore keeps its corners in
  // step: the x at place i of code 10 belongs to the y at place i of code 20.
  std::vector<std::pair<int, std::string>> groups;
  // Ask only for codes that hold numbers, since std::stod throws on other text.
  std::vector<double> All(int code) const {
    std::vector<double> values;
    for (const auto& [c, v] : groups)
      if (c == code) values.push_back(std::stod(v));
    return values;
  }
  // A code that is absent reads as the fallback, so a check against 0 also accepts a group the
  // saved file leaves out, as DXF allows for default values.
  double Real(int code, double fallback = 0) const {
    const auto values = All(code);
    return values.empty() ? fallback : values.front();
  }
  std::string Text(int code) const {
    for (const auto& [c, v] : groups)
      if (c == code) return v;
    return "";
  }
};

// DXF files may pad group codes with spaces and end lines with a carriage return, which
// std::getline keeps. Both must go before values are compared.
std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s;
}

// A DXF file is a run of line pairs, a code and then its value, so both lines are read together to
// stay in step. Group 0 opens a new entity and the other groups go to the latest one. Attributes
// are entries of their own after their INSERT, and contents of block definitions are left out. A
// file that cannot be opened gives an empty list.
std::vector<Dxf_Entity> Entities_Of(const std::string& path) {
  std::ifstream in(path);
  std::vector<Dxf_Entity> entities;
  std::string code, value;
  bool inside = false;
  while (std::getline(in, code) && std::getline(in, value)) {
    const int c = std::stoi(Trim(code));
    value = Trim(value);
    if (c == 2 && value == "ENTITIES")
      inside = true;
    else if (!inside)
      continue;
    else if (c == 0 && value == "ENDSEC")
      break;
    else if (c == 0)
      entities.push_back({value, {}});
    else if (!entities.empty())
      entities.back().groups.emplace_back(c, value);
  }
  return entities;
}

std::vector<Dxf_Entity> Of_Kind(const std::vector<Dxf_Entity>& all, const std::string& kind) {
  std::vector<Dxf_Entity> some;
  for (const Dxf_Entity& e : all)
    if (e.kind == kind) some.push_back(e);
  return some;
}

// A block flagged as holding attribute definitions, around the entities given.
std::string Block(const std::string& name, const std::string& entities) {
  return Dxf_Builder().Block(name, 2).Raw(entities).End_Block().Written();
}

// A reference to the block at (x, y) carrying its attribute NO, valued "old".
std::string Insert(const std::string& block, double x, double y) {
  // Group 66 announces that attributes follow the reference, and SEQEND closes them.
  Dxf_Builder d;
  d.Entity("INSERT").Pair(66, 1).Pair(2, block).Point(10, x, y, 0);
  d.Entity("ATTRIB").Point(10, x, y, 0).Pair(40, 2.5).Pair(1, "old").Pair(2, "NO").Pair(70, 0);
  return d.Entity("SEQEND").Written();
}

std::string Drawing(const std::string& blocks, const std::string& entities) {
  Dxf_Builder d;
  d.Header("AC1021").Section("BLOCKS").Raw(blocks).End_Section();
  return d.Section("ENTITIES").Raw(entities).End_Section().Eof();
}

// A3_Template puts the frame into a block of this name and leaves the template's ENTITIES section
// empty, so the block is the only place the frame can come from.
const char* const kBase = "Kx_TK_BK000000000001";
// The attribute definition NO, valued "new".
std::string Attdef() {
  // The tag NO is the same as in Insert, which ties the definition to the reference's attribute.
  Dxf_Builder d;
  d.Entity("ATTDEF").Point(10, 1, 1, 0).Pair(40, 2.5).Pair(1, "new").Pair(3, "P").Pair(2, "NO").Pair(70, 0);
  return d.Written();
}

// An A3 frame centred on its base point, with an inner border 10 inside (the drawing area, 400 x 277).
std::string A3_Template(const std::string& extra_blocks = "", const std::string& extra = "") {
  // The outer border is written first, and the tests rely on that order: of each placed pair of
  // polylines, the first is the 420 x 297 edge and the second the 400 x 277 drawing area.
  const std::string borders =
      Dxf_Builder().Rectangle(-210, -148.5, 210, 148.5).Rectangle(-200, -138.5, 200, 138.5).Written();
  return Drawing(extra_blocks + Block(kBase, borders + extra), "");
}

// Creating one of these does the whole job: it writes the template and the drawing, runs the host
// and reads back the saved result. The temporary folder is a member, so the files last as long as
// the results are in use.
struct Insert_Run {
  Temp_Folder prefix;
  std::string saved;
  e2e::Host_Run run;
  std::vector<Dxf_Entity> entities;
  // Settings: way (0 centre, 1 corner, 2 fit), modulus index, typed percentage, text position.
  Insert_Run(const std::string& tpl, int way, int modulus, int position, const std::string& placing,
             const std::string& drawing_entities = "") {
    std::system(("mkdir -p " + prefix.path() + "/Frame").c_str());
    // The template has a .dwg name but holds DXF text. The unnamed stream closes at the end of the
    // statement, so the file is complete before the host starts.
    std::ofstream(prefix.path() + "/Frame/A3.dwg") << tpl;
    const std::string drawing = prefix.path() + "/plan.dxf";
    std::ofstream(drawing) << Drawing("", drawing_entities);
    saved = prefix.path() + "/saved.dxf";
    std::ostringstream script;
    // The settings command reads its answers in a fixed order: folder, way, modulus, typed
    // percentage (here 0) and text position. Then the insert command opens the picker, the click
    // chooses the frame, and the placing steps follow. A changed order would shift every later
    // answer.
    script << "KVT_FRAME_SETTINGS\n"
           << Windows_Path(prefix.path() + "/Frame") << "\n"
           << way << "\n"
           << modulus << "\n0\n"
           << position << "\nKV_BatchPlot_22\n@lclick 100 74\n"
           << placing;
    run = Run_Host(
        {"--prefix", prefix.path() + "/pfx", "--load", MODULE_2023, "--load", TEST_HOOKS, "--save", saved, drawing},
        script.str());
    // If nothing was saved the list is empty, so the tests check the exit code before they look at
    // entities.
    entities = Entities_Of(saved);
  }
};

TEST(Gcadhost_Insert_Frame, WithoutScalingEachPickInsertsTheTemplateAndItsScaleText) {
  const Insert_Run r(A3_Template(), 0, 0, 1, "@point 1000 500\n@point 3000 500\n@key Esc\n");
  ASSERT_EQ(r.run.exit_code, 0) << r.run.err << r.run.out;
  const auto plines = Of_Kind(r.entities, "LWPOLYLINE");
  ASSERT_EQ(plines.size(), 4u) << r.run.out;  // two frames of two borders: the block came in again
  // The frame is centred on the picked point: 1000 - 210 = 790 and 1000 + 210 = 1210 across, 500 -
  // 148.5 = 351.5 and 500 + 148.5 = 648.5 up.
  EXPECT_EQ(plines[0].All(10), (std::vector<double>{790, 1210, 1210, 790}));
  EXPECT_EQ(plines[0].All(20), (std::vector<double>{351.5, 351.5, 648.5, 648.5}));
  EXPECT_EQ(plines[2].Real(10), 2790);
  const auto texts = Of_Kind(r.entities, "TEXT");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].Text(1), "100%");
  // The text hangs from the frame's lower left corner: its top is 2.97 below 351.5, and its height
  // is 11.88. These are 1 and 4 hundredths of the short side, 297.
  EXPECT_DOUBLE_EQ(texts[0].Real(11), 790);
  EXPECT_DOUBLE_EQ(texts[0].Real(21), 348.53);
  EXPECT_DOUBLE_EQ(texts[0].Real(40), 11.88);
  EXPECT_EQ(texts[0].Real(72), 0);  // left
  EXPECT_EQ(texts[0].Real(73), 3);  // top
  EXPECT_EQ(texts[0].Text(7), "Kovrin");
  // Esc ended placing: nothing more, and the queued self-call did nothing.
  EXPECT_EQ(Count(r.run.out, "命令: KV_BatchPlot_22"), 2u) << r.run.out;
  // The command is echoed twice but the picker opens once, so the queued second call ended without
  // asking for a frame.
  EXPECT_EQ(Count(r.run.out, "[对话框 选 择 图 框]"), 1u);
  EXPECT_EQ(r.run.out.find("未知命令"), std::string::npos) << r.run.out;  // the two Ctrl+C cancel, run nothing
}

TEST(Gcadhost_Insert_Frame, TheCornerWayPutsTheAreaCornerOnTheFirstPointInWholeSteps) {
  const Insert_Run r(A3_Template(), 1, 3, 0, "@point 0 0\n@move 400 300\n@point 800 600\n@key Esc\n");
  ASSERT_EQ(r.run.exit_code, 0) << r.run.err << r.run.out;
  const auto plines = Of_Kind(r.entities, "LWPOLYLINE");
  ASSERT_EQ(plines.size(), 2u) << r.run.out;
  // max(800 / 400, 600 / 277) = 2.166 snaps to 2.15; the area's corner (-200, -138.5) sits on (0, 0).
  const auto& inner = plines[1];
  // At 2.15 the drawing area measures 860 x 595.55. Corners run from the lower left around to the
  // right, so place 1 gives the right edge and place 2 the top.
  EXPECT_NEAR(inner.Real(10), 0, 1e-9);
  EXPECT_NEAR(inner.Real(20), 0, 1e-9);
  EXPECT_NEAR(inner.All(10)[1], 400 * 2.15, 1e-9);
  EXPECT_NEAR(inner.All(20)[2], 277 * 2.15, 1e-9);
  EXPECT_NE(r.run.out.find("点取图框的缩放点"), std::string::npos);
}

TEST(Gcadhost_Insert_Frame, TabTurnsTheFrameButNotTheScaleText) {
  struct Case {
    int position;
    double x, y, rotation;
  } cases[] = {{1, 1000 - 148.5, 500 - 210 - 2.97, 0}, {7, 1000 - 148.5 - 2.97, 500, 90}};
  // After the turn the frame reaches 148.5 sideways and 210 up and down from (1000, 500). Position
  // 1 puts the text under the lower left corner, at (851.5, 287.03), still level. Position 7 puts
  // it left of the frame at half height, at (848.53, 500), and its 90 degrees belong to that
  // position, not to the turn.
  for (const Case& c : cases) {
    const Insert_Run r(A3_Template(), 0, 0, c.position, "@move 10 10\n@key Tab\n@point 1000 500\n@key Esc\n");
    ASSERT_EQ(r.run.exit_code, 0) << r.run.err << r.run.out;
    const auto plines = Of_Kind(r.entities, "LWPOLYLINE");
    ASSERT_EQ(plines.size(), 2u);
    // Turned by +90 degrees: 297 wide, 420 high.
    const auto xs = plines[0].All(10), ys = plines[0].All(20);
    // The size is taken from the extremes because turning changes which corner comes first.
    EXPECT_NEAR(*std::max_element(xs.begin(), xs.end()) - *std::min_element(xs.begin(), xs.end()), 297, 1e-9);
    EXPECT_NEAR(*std::max_element(ys.begin(), ys.end()) - *std::min_element(ys.begin(), ys.end()), 420, 1e-9);
    const auto texts = Of_Kind(r.entities, "TEXT");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NEAR(texts[0].Real(11), c.x, 1e-9) << c.position;
    EXPECT_NEAR(texts[0].Real(21), c.y, 1e-9) << c.position;
    EXPECT_NEAR(texts[0].Real(50), c.rotation, 1e-9) << c.position;
  }
}

TEST(Gcadhost_Insert_Frame, TheFitWayScalesTheAreaAroundTheObjectsSnappedUp) {
  // Objects 800 x 277: 2 x 1.01 = 2.02, rounded up to 2.05 in the fit way.
  const Insert_Run r(A3_Template(), 2, 3, 0, "@window -1 -1 801 278\n\n\n",
                     Dxf_Builder().Rectangle(0, 0, 800, 277).Written());
  ASSERT_EQ(r.run.exit_code, 0) << r.run.err << r.run.out;
  const auto plines = Of_Kind(r.entities, "LWPOLYLINE");
  ASSERT_EQ(plines.size(), 3u) << r.run.out;
  // The drawing's own rectangle is the first polyline, so the inner border is the third. It is
  // centred on the objects' middle, (400, 138.5), which puts its lower left corner at (-10,
  // -145.425).
  EXPECT_NEAR(plines[2].Real(10), 400 - 200 * 2.05, 1e-9);
  EXPECT_NEAR(plines[2].Real(20), 138.5 - 138.5 * 2.05, 1e-9);
  EXPECT_NE(r.run.out.find("选择套图框的图形：( 按Tab键-->改变图框方向 )"), std::string::npos);
}

TEST(Gcadhost_Insert_Frame, AttributesAreSyncedAndABlockNameCannotRunCommands) {
  // A blank ends an input at the command line, so this block name typed there as it stands would
  // leave _ERASE and ALL to be read as further input. The drawing gets a square of its own, which
  // an erase would remove.
  const std::string blocks = Block("TB", Attdef()) + Block("X _ERASE ALL", Attdef());
  const std::string tpl = A3_Template(blocks, Insert("TB", 0, 0) + Insert("TB", 50, 0) + Insert("X _ERASE ALL", 90, 0));
  const Insert_Run r(tpl, 0, 0, 0, "@point 1000 500\n@key Esc\n",
                     Dxf_Builder().Rectangle(5000, 5000, 5100, 5100).Written());
  ASSERT_EQ(r.run.exit_code, 0) << r.run.err << r.run.out;
  EXPECT_EQ(Count(r.run.out, "命令: _ATTSYNC Name TB\n"), 0u);
  EXPECT_EQ(Count(r.run.out, "命令: _ATTSYNC\n"), 2u) << r.run.out;  // TB twice, queued; a blank ends the name
  EXPECT_EQ(Count(r.run.out, "输入要同步的块名称: TB\n"), 2u);
  // The name with blanks must arrive as one answer. Its sync adds no "_ATTSYNC" line of the form
  // counted above, which is why that count is two although three names are answered.
  EXPECT_EQ(Count(r.run.out, "输入要同步的块名称: X _ERASE ALL\n"), 1u) << r.run.out;
  EXPECT_EQ(r.run.out.find("命令: _ERASE"), std::string::npos);
  EXPECT_EQ(Count(r.run.out, "命令: KV_BatchPlot_22"), 2u);
  // The drawing's own square is still there; every inserted reference carries the definition's attribute.
  ASSERT_EQ(Of_Kind(r.entities, "LWPOLYLINE").size(), 3u);
  const auto inserts = Of_Kind(r.entities, "INSERT");
  // The two TB references and the one with the awkward name come in as separate entities, each
  // with one attribute.
  ASSERT_EQ(inserts.size(), 3u);
  const auto attributes = Of_Kind(r.entities, "ATTRIB");
  ASSERT_EQ(attributes.size(), 3u);
  for (const auto& a : attributes) EXPECT_EQ(a.Text(2), "NO");
}

TEST(Gcadhost_Insert_Frame, SyncsAreQueuedEvenWhenNoFrameWasPlaced) {
  const std::string tpl = A3_Template(Block("TB", Attdef()), Insert("TB", 0, 0));
  // Esc comes before any point is picked, so no border may be saved, yet the template's one TB
  // reference still gets its sync.
  const Insert_Run r(tpl, 0, 0, 0, "@key Esc\n");
  ASSERT_EQ(r.run.exit_code, 0) << r.run.err << r.run.out;
  EXPECT_EQ(Count(r.run.out, "输入要同步的块名称: TB\n"), 1u) << r.run.out;
  EXPECT_TRUE(Of_Kind(r.entities, "LWPOLYLINE").empty());
}

}  // namespace
