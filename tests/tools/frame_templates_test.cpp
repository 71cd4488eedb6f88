/*
 * Checks how drawings in a folder are recognised as frame templates and how the lines of a frame
 * become a drawing area. The template tests write small DXF texts to a temporary folder and read
 * them through the codec, which must be registered first. The segment tests hand lines straight to
 * Analyse_Frame_Segments and need no file. Both ways fill an Insert_Frame_State, whose coordinates
 * count from the centre of the frame's box. Analyse_Frame_Template works on the global
 * G_Insert_Frame, which its test clears before and after use.
 */
#include "tools/frame_templates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dxf/drawing_files.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "support/dxf_builder.h"
#include "support/host_session.h"
#include "support/temp_folder.h"
#include "tools/frame_fitting.h"

namespace {

using test_support::Dxf_Builder;
using test_support::Temp_Folder;
using test_support::Write_File;

// Puts a Linux path under drive Z: and turns its slashes, so /tmp/a becomes Z:\tmp\a. Each byte
// becomes one wide character, so the path has to be plain ASCII.
CString Z_Path(const std::string& linux_path) {
  std::wstring w = L"Z:";
  for (char c : linux_path) w += c == '/' ? L'\\' : static_cast<wchar_t>(c);
  return CString(w.c_str());
}

// A drawing whose BLOCKS section holds the given blocks, each made by Block.
std::string Drawing(const std::string& blocks) {
  Dxf_Builder d;
  d.Header("AC1021").Section("BLOCKS").Raw(blocks).End_Section();
  return d.Section("ENTITIES").End_Section().Eof();
}

std::string Block(const std::string& name, const std::string& entities) {
  return Dxf_Builder().Block(name).Raw(entities).End_Block().Written();
}

std::string Line(double x1, double y1, double x2, double y2) { return Dxf_Builder().Line(x1, y1, x2, y2).Written(); }

Frame_Segment Seg(double x1, double y1, double x2, double y2) { return {{x1, y1}, {x2, y2}}; }

// A 420 x 297 border (as a closed polyline's four edges), an inner border of lines at 25/10 from it, and a
// title block in the inner frame's bottom-right corner: x 300 to 410, y 10 to 60.
std::vector<Frame_Segment> A3_With_Title_Block() {
  // The order matters to callers: index 5 is the inner border's right line, which the gap test
  // replaces.
  return {Seg(0, 0, 420, 0),     Seg(420, 0, 420, 297),  Seg(420, 297, 0, 297),  Seg(0, 297, 0, 0),
          Seg(25, 10, 410, 10),  Seg(410, 10, 410, 287), Seg(410, 287, 25, 287), Seg(25, 287, 25, 10),
          Seg(300, 10, 300, 60), Seg(300, 60, 410, 60)};
}

// The outline holds two points for each line, hence the step of 2. The condition i + 1 < size also
// covers an empty outline, where size - 1 would wrap round.
int Horizontal_Count(const Insert_Frame_State& state) {
  int count = 0;
  for (std::size_t i = 0; i + 1 < state.Outline.size(); i += 2)
    if (state.Outline[i].y == state.Outline[i + 1].y) ++count;
  return count;
}

void Expect_Corners(const Insert_Frame_State& state, const GcGePoint2d (&want)[4]) {
  for (int k = 0; k < 4; ++k) {
    EXPECT_DOUBLE_EQ(state.Corners[k].x, want[k].x) << "corner " << k;
    EXPECT_DOUBLE_EQ(state.Corners[k].y, want[k].y) << "corner " << k;
  }
}

TEST(Frame_Templates, DwgNamesAndBaseBlockNames) {
  // The name needs a folder before it: "a.dwg" has no backslash, and in "\a.dwg" it is the first
  // character, which is not enough. Text after ".dwg" is accepted, and so are capitals.
  struct Case {
    const wchar_t* path;
    bool dwg;
  } cases[] = {{L"C:\\f\\a.dwg.bak", true},
               {L"a.dwg", false},
               {L"C:\\f\\", false},
               {L"C:\\f\\plan.DWG", true},
               {L"\\a.dwg", false}};
  for (const Case& c : cases) {
    CString name;
    EXPECT_EQ(Is_Dwg_File_Name(c.path, name), c.dwg) << CString(c.path).GetString();
  }
  // The base name has to stand at the start and match in case; anything may follow it.
  EXPECT_TRUE(Is_Frame_Base_Block_Name(L"Kx_TK_BK"));
  EXPECT_TRUE(Is_Frame_Base_Block_Name(L"Kx_TK_BK_x"));
  EXPECT_FALSE(Is_Frame_Base_Block_Name(L"AKx_TK_BK"));
  EXPECT_FALSE(Is_Frame_Base_Block_Name(L"kx_tk_bk"));
}

TEST(Frame_Templates, TheFolderListsDrawingsHoldingABaseBlockBakNamesToo) {
  test_support::Host_Session host;
  gcad_host::Register_Dxf_Codec();
  Temp_Folder folder;
  const std::string frame = Line(0, 0, 10, 0);
  // The files left out each have a reason of their own: inner.dwg has the base name but not at the
  // start, lower.dwg has it in the wrong case, broken.dwg cannot be read, and plain.txt holds a
  // proper base block under the wrong extension.
  Write_File(folder / "old.dwg.bak", Drawing(Block("Kx_TK_BK000000000001", frame)));
  Write_File(folder / "inner.dwg", Drawing(Block("AKx_TK_BK", frame)));
  Write_File(folder / "lower.dwg", Drawing(Block("kx_tk_bk", frame)));
  Write_File(folder / "broken.dwg", "not a drawing");
  Write_File(folder / "plain.txt", Drawing(Block("Kx_TK_BK", frame)));
  Write_File(folder / "good.dwg", Drawing(Block("Kx_TK_BK_x", frame)));
  Template_List list;
  List_Frame_Templates(Z_Path(folder.path()), list);
  std::vector<std::wstring> names;
  for (const auto& tk : list) {
    names.emplace_back(tk->File_Name.GetString());
    EXPECT_EQ(tk->Path, Z_Path(folder.path()) + L"\\" + tk->File_Name);
  }
  // Sorted because the order in which a folder lists its files is not fixed.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"good.dwg", L"old.dwg.bak"}));
}

TEST(Frame_Analysis, TheTitleBlockNotchesTheDrawingAreaIntoAnL) {
  Insert_Frame_State state;
  ASSERT_TRUE(Analyse_Frame_Segments(A3_With_Title_Block(), state));
  // Frame coordinates: centre (210, 148.5). Inner frame x -185..200, y -138.5..138.5; notch from x 90, y -88.5.
  const std::vector<GcGePoint2d> want = {{-185, 138.5}, {200, 138.5},   {200, -88.5}, {90, -88.5},
                                         {90, -138.5},  {-185, -138.5}, {-185, 138.5}};
  // The ring is closed by repeating its first point, so the six corners of the L give seven
  // entries.
  ASSERT_EQ(state.Drawing_Area.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_DOUBLE_EQ(state.Drawing_Area[i].x, want[i].x) << i;
    EXPECT_DOUBLE_EQ(state.Drawing_Area[i].y, want[i].y) << i;
  }
  // The bottom-right corner is where the area's right side really ends, at y = -88.5 above the
  // title block, not the box corner (200, -138.5).
  Expect_Corners(state, {{-185, -138.5}, {200, -88.5}, {200, 138.5}, {-185, 138.5}});
  // The inner border's bottom and right lines are cut where the title block meets them.
  EXPECT_EQ(Horizontal_Count(state), 6);
  // Ten lines went in and two of them were cut, which makes twelve, with two points each. The six
  // horizontal ones are two of the outer border, two halves of the inner bottom line, the inner
  // top line and the title block's top.
  EXPECT_EQ(state.Outline.size(), 2u * 12u);
}

TEST(Frame_Analysis, FramesWithoutATraceableAreaKeepTheBoxCorners) {
  const GcGePoint2d a3_box[4] = {{-210, -148.5}, {210, -148.5}, {210, 148.5}, {-210, 148.5}};
  // The inner border's right line stops 1 short of its top line: more than the snapping tolerance.
  std::vector<Frame_Segment> gap = A3_With_Title_Block();
  // The line is now 276 long and snaps within 0.276, the 385-long top line within 0.385. Neither
  // reaches across the gap of 1, so the inner border is no longer closed.
  gap[5] = Seg(410, 10, 410, 286);
  Insert_Frame_State state;
  ASSERT_TRUE(Analyse_Frame_Segments(gap, state));
  EXPECT_TRUE(state.Drawing_Area.empty());
  // Without an area the corners are those of the whole frame, half of 420 x 297 to either side of
  // the centre.
  Expect_Corners(state, a3_box);

  // Oblique lines only: the four sides of their box, no area.
  Insert_Frame_State oblique;
  // The box of these lines runs from 0 to 100 and from 0 to 80. Counted from its centre (50, 40),
  // the corners are at 50 and 40 to either side.
  ASSERT_TRUE(Analyse_Frame_Segments({Seg(0, 0, 100, 50), Seg(100, 50, 30, 80)}, oblique));
  EXPECT_TRUE(oblique.Drawing_Area.empty());
  ASSERT_EQ(oblique.Outline.size(), 8u);
  Expect_Corners(oblique, {{-50, -40}, {50, -40}, {50, 40}, {-50, 40}});
  EXPECT_EQ(Horizontal_Count(oblique), 2);

  Insert_Frame_State none;
  EXPECT_FALSE(Analyse_Frame_Segments({}, none));
}

TEST(Frame_Analysis, TouchingCollinearLinesMergeCloseParallelOnesStay) {
  const std::vector<Frame_Segment> sides = {Seg(0, 0, 0, 500), Seg(1000, 0, 1000, 500), Seg(0, 500, 1000, 500)};
  std::vector<Frame_Segment> touching = sides;
  touching.push_back(Seg(0, 0, 500, 0));
  // The lines miss each other by 0.000001, far less than the 0.5 that a 500-long line may snap.
  // They become one bottom side, so two horizontals remain and the area is a closed rectangle of
  // five points.
  touching.push_back(Seg(500.000001, 0, 1000, 0));
  Insert_Frame_State merged;
  ASSERT_TRUE(Analyse_Frame_Segments(touching, merged));
  EXPECT_EQ(Horizontal_Count(merged), 2);
  EXPECT_EQ(merged.Drawing_Area.size(), 5u);

  // Each line snaps within a thousandth of its own length: 50-long lines 0.1 apart stay two.
  std::vector<Frame_Segment> parallel = sides;
  parallel.push_back(Seg(0, 0, 1000, 0));
  parallel.push_back(Seg(100, 200, 150, 200));
  parallel.push_back(Seg(100, 200.1, 150, 200.1));
  Insert_Frame_State kept;
  // A 50-long line snaps within 0.05, half the distance between the two short ones. With the
  // bottom and the top side that makes four horizontals.
  ASSERT_TRUE(Analyse_Frame_Segments(parallel, kept));
  EXPECT_EQ(Horizontal_Count(kept), 4);
}

// INSERT of a block at the origin, with one attribute when tag is given.
std::string Insert(const std::string& block, const std::string& tag) {
  Dxf_Builder d;
  d.Entity("INSERT");
  // Group 66 announces that attributes follow the INSERT. They then run up to a SEQEND, which is
  // why both are written only when a tag is given.
  if (!tag.empty()) d.Pair(66, 1);
  d.Pair(2, block).Point(10, 0, 0, 0);
  if (!tag.empty())
    d.Entity("ATTRIB").Point(10, 0, 0, 0).Pair(40, 2.5).Pair(1, "v").Pair(2, tag).Pair(70, 0).Entity("SEQEND");
  return d.Written();
}

// LOOP holds two references of itself: a walk that follows them never ends.
TEST(Frame_Analysis, TemplatesListAttributedReferencesAndSurviveABlockHoldingItself) {
  test_support::Host_Session host;
  gcad_host::Register_Dxf_Codec();
  Temp_Folder folder;
  Dxf_Builder attdef;
  attdef.Entity("ATTDEF").Point(10, 0, 0, 0).Pair(40, 2.5).Pair(1, "v").Pair(3, "P").Pair(2, "NO").Pair(70, 0);
  const std::string base = Line(-210, -148.5, 210, -148.5) + Line(210, -148.5, 210, 148.5) + Insert("TB", "NO") +
                           Insert("TB", "NO") + Insert("LOOP", "");
  Write_File(folder / "t.dwg", Drawing(Block("TB", attdef.Written() + Line(0, 0, 10, 0)) +
                                       Block("LOOP", Line(0, 0, 0, 10) + Insert("LOOP", "") + Insert("LOOP", "")) +
                                       Block("Kx_TK_BK000000000001", base)));
  // The state is global, so whatever an earlier use left in it must go before the path is set.
  G_Insert_Frame.Clear();
  G_Insert_Frame.Template_Path = Z_Path(folder / "t.dwg");
  ASSERT_TRUE(Analyse_Frame_Template());
  // The list has one entry for each reference, not for each block name, so TB stands in it twice.
  // LOOP carries no attributes and is left out.
  EXPECT_EQ(G_Insert_Frame.Attribute_Blocks, (std::vector<CString>{L"TB", L"TB"}));
  // The fitting's outline sampling walks the same block and ends too.
  GcDbDatabase db(false, true);
  ASSERT_EQ(db.readDwgFile(Z_Path(folder / "t.dwg").GetString()), Gcad::eOk);
  const GcDbObjectId base_block = Find_Frame_Base_Block(&db);
  ASSERT_FALSE(base_block.isNull());
  std::vector<GcGePoint2d> points;
  for (const GcDbObjectId& id : GcDbBlockTableRecord::cast(base_block.stub()->object)->Entities())
    if (const auto* reference = GcDbBlockReference::cast(id.stub()->object))
      if (reference->Block_Name() == L"LOOP") Sample_Block_Outline(reference, points);
  EXPECT_FALSE(points.empty());
  G_Insert_Frame.Clear();
  G_Insert_Frame.Template_Path = Z_Path(folder / "missing.dwg");
  // The template does not exist, so the analysis has to report failure.
  EXPECT_FALSE(Analyse_Frame_Template());
  G_Insert_Frame.Clear();
}

}  // namespace
