// The frame list of the frame-library manager: what each row shows, removal, sorting, the paper and priority
// pickers, the naming rule, and entering a frame whose block already has a definition.
#include "framelib/frame_list_page.h"

#include "framelib/library_dialog.h"
#include "gcad/ed/views.h"
#include "plugin/menu_handlers.h"

namespace {

using namespace library_test;

TEST_F(Library_Dialog, RowsShowFieldsStampsPapersAndRemarks) {
  auto a = Definition(L"TK-A", 420, 297, L"A_C");
  a->Range_A = Box(0, 0, 10, 5);
  a->Range_C = Box(0, 10, 10, 15);
  a->Registration_Stamp_Range = Box(-20, -20, -10, -10);
  a->Completion_Stamp_Range = Box(-40, -20, -30, -10);
  a->Priority = 0;
  G_TK_Library.Add(std::move(a));
  G_TK_Library.Add(Definition(L"TK-SMALL", 40, 30));
  auto d = Definition(L"TK-D", 420, 297, L"A_D");
  d->Range_A = Box(0, 0, 10, 5);
  G_TK_Library.Add(std::move(d));
  auto dynamic_d = Definition(L"TK-DYN", 420, 297, L"D");
  dynamic_d->Dynamic = 1;
  G_TK_Library.Add(std::move(dynamic_d));
  auto dynamic_ok = Definition(L"TK-DYN2");
  dynamic_ok->Dynamic = 1;
  G_TK_Library.Add(std::move(dynamic_ok));

  Manager_Probe m;
  Script(L"@click 2\n");
  EXPECT_EQ(m.DoModal(), IDCANCEL) << Failure();
  const List_View& v = m.closing;
  ASSERT_EQ(v.rows.size(), 5u);
  const std::vector<std::wstring> first = {
      L"   1", L"TK-A", L"A3 (420x297)", L"1", L"DEL", L"A_C", L"√", L"", L"√", L"", L"", L"", L"√", L"", L"",
      L"√",    L""};
  EXPECT_EQ(v.rows[0], first);
  EXPECT_EQ(v.Cell(1, 0), L"   2");
  EXPECT_EQ(v.Cell(1, 3), L"2");
  const std::wstring no_date = L"文件命名中包含日期(D)，但图框信息录入时未录入日期范围";
  EXPECT_EQ(v.Cell(2, 16), no_date);
  EXPECT_EQ(v.Cell(3, 16), L"动态图框 " + no_date);
  EXPECT_EQ(v.Cell(4, 16), L"动态图框");
  // Red: the small paper, and the rule and remark of the two rules that want a date range.
  EXPECT_EQ(v.marks, (std::vector<std::pair<int, int>>{{1, 2}, {2, 5}, {2, 16}, {3, 5}, {3, 16}}));
}

TEST_F(Library_Dialog, DelRemovesTheRowAtOnceAndCancelBringsItBack) {
  for (const wchar_t* block : {L"A", L"B", L"C"}) G_TK_Library.Add(Definition(block));
  {
    // No library file to read again: Cancel still gives back what the dialog opened with.
    Manager_Probe m;
    Script(L"@pick 1164 0 4\n@click 2\n");
    EXPECT_EQ(m.DoModal(), IDCANCEL) << Failure();
    EXPECT_EQ(m.closing_blocks, (std::vector<std::wstring>{L"B", L"C"}));
    ASSERT_EQ(m.closing.rows.size(), 2u);
    EXPECT_EQ(m.closing.Cell(0, 0), L"   1");
    EXPECT_EQ(m.closing.Cell(1, 0), L"   2");
    EXPECT_EQ(Blocks(), (std::vector<std::wstring>{L"A", L"B", L"C"}));
  }
  Manager_Probe m;
  Script(L"@pick 1164 1 4\n@click 1\n");
  EXPECT_EQ(m.DoModal(), IDOK) << Failure();
  EXPECT_EQ(Blocks(), (std::vector<std::wstring>{L"A", L"C"}));
}

TEST_F(Library_Dialog, HeaderClicksSortUpThenDownAndAnotherColumnStartsUp) {
  G_TK_Library.Add(Definition(L"B", 420, 297));
  G_TK_Library.Add(Definition(L"C", 594, 420));
  G_TK_Library.Add(Definition(L"A", 420, 297));
  struct Case {
    const wchar_t* script;
    std::vector<std::wstring> order;
  };
  // The directions last while the plug-in is loaded: the runs go on from each other, and leave them as found.
  const Case cases[] = {
      {L"@header 1164 1\n", {L"A", L"B", L"C"}}, {L"@header 1164 1\n", {L"C", L"B", L"A"}},
      {L"@header 1164 2\n", {L"C", L"B", L"A"}},  // A2 first; B and A, both A3, keep their order
      {L"@header 1164 2\n", {L"B", L"A", L"C"}}, {L"@header 1164 4\n@header 1164 0\n", {L"B", L"C", L"A"}},
  };
  for (const Case& c : cases) {
    Manager_Probe m;
    Script(std::wstring(c.script) + L"@click 2\n");
    EXPECT_EQ(m.DoModal(), IDCANCEL) << Failure();
    EXPECT_EQ(m.closing_blocks, c.order) << win::Wide_To_Utf8(c.script);
    ASSERT_EQ(m.closing.rows.size(), 3u);
    EXPECT_EQ(m.closing.Cell(0, 1), c.order[0]);
  }
}

TEST_F(Library_Dialog, PaperAndPriorityPickersStartFromTheFrame) {
  // An A3 frame whose box is half as long again: its lengthened class gives 630 x 297, the plain A3 420 x 297.
  auto wide = Definition(L"WIDE", 420, 297);
  wide->Block_Extents = Box(-315, -148.5, 315, 148.5);
  G_TK_Library.Add(std::move(wide));
  G_TK_Library.Add(Definition(L"SMALL", 40, 30));
  Manager_Probe m;
  // Enter takes the preselected item; the fifth priority is the fifth item of the picker's column.
  Script(L"@pick 1164 0 2\n@key Enter\n@pick 1164 1 2\n@key Enter\n@pick 1164 0 3\n@lclick 50 116\n@click 1\n");
  EXPECT_EQ(m.DoModal(), IDOK) << Failure();
  const TK_Customization& changed = *G_TK_Library.Definitions[0];
  EXPECT_EQ(changed.Paper.Long_Side, 630);
  EXPECT_EQ(changed.Paper.Short_Side, 297);
  EXPECT_NE(m.closing.Cell(0, 2).find(L"630x297"), std::wstring::npos) << win::Wide_To_Utf8(m.closing.Cell(0, 2));
  EXPECT_EQ(changed.Priority, 4);
  EXPECT_EQ(m.closing.Cell(0, 3), L"5");
  // A custom size keeps its own entry: nothing changes and its cell stays red.
  EXPECT_EQ(G_TK_Library.Definitions[1]->Paper.Long_Side, 40);
  EXPECT_TRUE(m.closing.Marked(1, 2));
}

TEST_F(Library_Dialog, ANamingRuleEditedInTheListGetsItsRemark) {
  auto d = Definition(L"TK", 420, 297, L"A");
  d->Range_A = Box(0, 0, 10, 5);
  d->Rule_Digits = 3;
  G_TK_Library.Add(std::move(d));
  Manager_Probe m;
  Script(L"@pick 1164 0 5\n@set 216 A_D\n@click 1\n@click 2\n");
  EXPECT_EQ(m.DoModal(), IDCANCEL) << Failure();
  EXPECT_EQ(m.closing.Cell(0, 5), L"A_D");
  EXPECT_EQ(m.closing.Cell(0, 16), L"文件命名中包含日期(D)，但图框信息录入时未录入日期范围");
  EXPECT_TRUE(m.closing.Marked(0, 5));
  EXPECT_TRUE(m.closing.Marked(0, 16));
}

// Block FRAME, a 420 x 297 border inserted at the origin, already has a definition with its own rule.
class Replacing : public Library_Dialog {
 protected:
  void SetUp() override {
    Library_Dialog::SetUp();
    const GcDbObjectId block = frames_test::Block(L"FRAME");
    frames_test::Rect(block, 0, 0, 420, 297);
    frames_test::Append(frames_test::Model(), new GcDbBlockReference(GcGePoint3d(0, 0, 0), block));
    auto stored = Definition(L"frame", 420, 297, L"OLD");
    stored->Priority = 6;
    G_TK_Library.Add(std::move(stored));
    G_TK_Library.Add(Definition(L"OTHER"));
  }
};

TEST_F(Replacing, TheStoredDefinitionGoesOnlyWhenTheNewOneIsConfirmed) {
  struct Case {
    const wchar_t* what;
    const wchar_t* entry;  // after the question
    std::vector<std::wstring> blocks;
    const wchar_t* rule;
  };
  const Case cases[] = {
      {L"No keeps the stored one", L"@answer no\n", {L"frame", L"OTHER"}, L"OLD"},
      {L"Yes, then Cancel of the definition", L"@answer yes\n@click 2\n", {L"frame", L"OTHER"}, L"OLD"},
      {L"Yes, then OK of the definition",
       L"@answer yes\n@click 891\n@set 216 T\n@click 1\n@click 1\n",
       {L"OTHER", L"FRAME"},
       L"T"},
  };
  for (const Case& c : cases) {
    G_TK_Library.Definitions.clear();
    auto stored = Definition(L"frame", 420, 297, L"OLD");
    G_TK_Library.Add(std::move(stored));
    G_TK_Library.Add(Definition(L"OTHER"));
    Manager_Probe m;
    win::Transcript_Clear();
    // The empty part of the list, no row selected: a new frame, as the button does.
    Script(L"@dblpick 1164 -1\n@point 0 100\n" + std::wstring(c.entry) + L"@click 1\n");
    EXPECT_EQ(m.DoModal(), IDOK) << win::Wide_To_Utf8(c.what) << ": " << Failure();
    EXPECT_TRUE(
        Told(L"对图块名为 FRAME 的图框信息已有录入 !\n\n若要重新录入，需先将该图框的原有录入数据删除 !\n\n"
             L"是否将该图框的原有录入数据删除 ？"))
        << win::Wide_To_Utf8(c.what);
    EXPECT_EQ(Blocks(), c.blocks) << win::Wide_To_Utf8(c.what);
    const TK_Customization* frame = G_TK_Library.Find(L"FRAME");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Naming_Rule, CString(c.rule)) << win::Wide_To_Utf8(c.what);
    EXPECT_EQ(m.closing.rows.size(), 2u);
  }
}

TEST_F(Replacing, TheNewFrameButtonEntersANewRow) {
  G_TK_Library.Definitions.clear();
  Manager_Probe m;
  Script(L"@click 897\n@point 0 100\n@click 891\n@set 216 T\n@click 1\n@click 1\n@click 1\n");
  EXPECT_EQ(m.DoModal(), IDOK) << Failure();
  EXPECT_EQ(Blocks(), (std::vector<std::wstring>{L"FRAME"}));
  EXPECT_EQ(m.closing.Cell(0, 1), L"FRAME");
  EXPECT_EQ(m.closing.Cell(0, 2), L"A3 (420x297)");
  EXPECT_NE(win::Transcript_Text().find(L"\n选择图框对应的图块："), std::wstring::npos);
}

TEST_F(Replacing, CommandThreePicksTheFrameInTheWorldSystem) {
  // A user system 5000 units to the right: the command leaves it, so the point is the world's (0, 100).
  ASSERT_EQ(gcedSetCurrentUCS(GcGeMatrix3d::translation(GcGeVector3d(5000, 0, 0))), Gcad::eOk);
  G_TK_Library.Definitions.clear();
  Script(L"@click 897\n@point 0 100\n@click 891\n@set 216 T\n@click 1\n@click 1\n@click 1\n");
  Run_Frame_Library();
  EXPECT_FALSE(win::Script_Failed()) << Failure();
  EXPECT_EQ(Blocks(), (std::vector<std::wstring>{L"FRAME"}));
  GcGeMatrix3d ucs;
  ASSERT_EQ(gcedGetCurrentUCS(ucs), Gcad::eOk);
  EXPECT_EQ(ucs.entry[0][3], 0.0);
}

}  // namespace
