// Entering a frame definition: the block pick, the definition dialog's range picks, plot range, copy and OK
// checks, the naming-rule dialog and the temporary rectangles.
#include "framelib/frame_definition.h"

#include <gtest/gtest.h>

#include <string>

#include "core/bplot_cfg.h"
#include "core/neighbour_services.h"
#include "foundations/ucs_context.h"
#include "framelib/dlg_tk_name.h"
#include "frames/frame_drawing.h"
#include "frames/frame_markers.h"
#include "mfc/extension_module.h"
#include "mfc/ui_host.h"
#include "support/host_session.h"
#include "support/script.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace {

using namespace frames_test;
using test_support::Script;

// A box stands in the transcript as its caption in brackets followed by its text. The search
// covers the whole transcript and accepts the beginning of a message, so a test may quote just the
// first part of a long one.
bool Told(const std::wstring& text, const std::wstring& caption = L"Kovrin") {
  return win::Transcript_Text().find(L"[消息框 " + caption + L"] " + text) != std::wstring::npos;
}
std::string Failure() { return win::Wide_To_Utf8(win::Script_Failure()); }

// The corners go in as minimum and maximum without sorting, so the lower left one must come first.
// The box is flat, at z 0.
GcDbExtents Box(double x1, double y1, double x2, double y2) {
  return GcDbExtents(GcGePoint3d(x1, y1, 0), GcGePoint3d(x2, y2, 0));
}
void Expect_Box(const GcDbExtents& e, double x1, double y1, double x2, double y2, const char* what) {
  EXPECT_NEAR(e.minPoint().x, x1, 1e-9) << what;
  EXPECT_NEAR(e.minPoint().y, y1, 1e-9) << what;
  EXPECT_NEAR(e.maxPoint().x, x2, 1e-9) << what;
  EXPECT_NEAR(e.maxPoint().y, y2, 1e-9) << what;
}

// Whether the id names a live Temp_PlotRec on Temp_PlotLayer.
bool Stands_On_Temp_Layer(GcDbObjectId id) {
  Temp_PlotRec* rectangle = nullptr;
  // An erased object, or one of another class, doesn't open through this pointer, so a failure to
  // open counts as no rectangle.
  if (id.isNull() || gcdbOpenObject(rectangle, id, GcDb::kForRead) != Gcad::eOk) return false;
  const bool on = std::wstring(rectangle->layer()) == L"Temp_PlotLayer";
  // Closed before the return, since an object left open would block a later erase or opening for
  // write.
  rectangle->close();
  return on;
}

// The library and the plot settings are globals shared with other tests, so the library is emptied
// before and after each test and the default scale is put back.
class Frame_Definition : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Reset();
    // The classes have to be known before a drawing can hold their objects. TearDown goes the
    // other way: it ends the drawing first and deletes the classes after it.
    Register_Frame_Marker_Classes();
    G_Ucs_Context.Reset();
    New_Drawing();
    saved_scale = G_BPlot_Cfg.Plot_Setting.Default_Scale;
    G_TK_Library.Definitions.clear();
  }
  void TearDown() override {
    G_BPlot_Cfg.Plot_Setting.Default_Scale = saved_scale;
    G_TK_Library.Definitions.clear();
    win::Script_Reset();
    End_Drawing();
    Delete_Frame_Marker_Classes();
    ui::Reset();
  }
  // Block FRAME: a w x h border from its base point, inserted at the origin with the X scale given.
  GcDbObjectId Insert_Frame(double w, double h, double x_scale, double y_scale) {
    const GcDbObjectId block = Block(L"FRAME");
    Rect(block, 0, 0, w, h);
    auto* reference = new GcDbBlockReference(GcGePoint3d(0, 0, 0), block);
    (void)reference->setScaleFactors(GcGeVector3d(x_scale, y_scale, 1));
    return Append(Model(), reference);
  }
  // As a member it is built before SetUp and outlives TearDown, so the drawing calls in both have
  // a session.
  test_support::Host_Session session;
  double saved_scale = 100;
};

TEST_F(Frame_Definition, BlockPicksGiveScaleExtentsAndPaper) {
  struct Case {
    double w, h, x_scale, y_scale, default_scale;
    const wchar_t* pick;
    bool taken;
    double scale;
    int long_side, short_side;
  };
  // At scale 100 the block measures 42000 x 29700 in the drawing and gives paper 420 x 297 again.
  // Scale -2 mirrors it to x from -840 to 0 and is taken as 2: 840 / 2 is 420.
  const Case cases[] = {
      {420, 297, 100, 100, 100, L"@point 0 10000\n", true, 100, 420, 297},
      {420, 297, -2, 2, 100, L"@point 0 100\n", true, 2, 420, 297},
      {1189, 841, 1, 1, 0, L"@point 0 100\n", true, 1, 1189, 841},  // default scale 0 is taken as 100
  };
  for (const Case& c : cases) {
    // FRAME is defined afresh in each case, so each needs a drawing without the earlier block.
    New_Drawing();
    Insert_Frame(c.w, c.h, c.x_scale, c.y_scale);
    G_BPlot_Cfg.Plot_Setting.Default_Scale = c.default_scale;
    Script(c.pick);
    TK_Customization d;
    EXPECT_EQ(Pick_Frame_Block(d), c.taken) << Failure();
    EXPECT_EQ(d.Block_Name, CString(L"FRAME"));
    EXPECT_EQ(d.Scale, c.scale);
    EXPECT_EQ(d.Paper.Long_Side, c.long_side) << c.w << " " << c.x_scale;
    EXPECT_EQ(d.Paper.Short_Side, c.short_side) << c.w << " " << c.x_scale;
    // The extents lie around the base point, the centre of the reference's box.
    const double half_w = c.w * std::fabs(c.x_scale) / 2, half_h = c.h * std::fabs(c.y_scale) / 2;
    // For the first case this is (-21000, -14850) to (21000, 14850).
    Expect_Box(d.Block_Extents, -half_w, -half_h, half_w, half_h, "extents");
    // Y alone is compared: the mirrored case has its centre at x -420, a sign that half_w doesn't
    // carry.
    EXPECT_NEAR(d.Base_Point.y, half_h, 1e-9);
    End_Drawing();
  }
}

TEST_F(Frame_Definition, XScaleZeroNothingPickedAndDynamicBlocks) {
  // X scale 0 reads as scale 1.
  Insert_Frame(420, 297, 0, 1);
  Script(L"@point 0 100\n@answer ok\n");
  TK_Customization flat;
  (void)Pick_Frame_Block(flat);
  EXPECT_EQ(flat.Scale, 1.0);

  // The empty line is Enter without a pick, which gives the message and false.
  Script(L"\n@answer ok\n");
  TK_Customization none;
  EXPECT_FALSE(Pick_Frame_Block(none)) << Failure();
  EXPECT_TRUE(Told(L"未选择到图框对应的图块 !"));
  EXPECT_NE(win::Transcript_Text().find(L"\n选择图框对应的图块："), std::wstring::npos);

  // An anonymous copy of a dynamic block is named by its dynamic definition.
  New_Drawing();
  const GcDbObjectId dynamic = Block(L"DYN_TK");
  Rect(dynamic, 0, 0, 420, 297);
  // Changed references of a dynamic block use anonymous copies with names such as *U7. Variants of
  // one frame can have different names of that kind, so the definition has to go by the source
  // block.
  const GcDbObjectId copy = Anonymous_Copy(L"*U7", dynamic);
  Rect(copy, 0, 0, 420, 297);
  Append(Model(), new GcDbBlockReference(GcGePoint3d(5000, 0, 0), copy));
  Script(L"@point 5000 100\n");
  TK_Customization d;
  EXPECT_TRUE(Pick_Frame_Block(d)) << Failure();
  EXPECT_EQ(d.Block_Name, CString(L"DYN_TK"));
  EXPECT_EQ(d.Dynamic, 1);
  EXPECT_EQ(d.Scale, 1.0);
}

TEST_F(Frame_Definition, PaperOfSizeScalesByTensThenRounds) {
  struct Case {
    double w, h;
    int long_side, short_side;
  };
  // Both sides move by the same power of ten: 4.2 is multiplied by 100, 29700 divided by it. The
  // long side decides, so 6000 x 50 becomes 600 x 5 however small the short side gets. Rounding
  // comes last; 4.2 rounded first would end as 400.
  for (const Case& c : {Case{4.2, 2.97, 420, 297}, Case{11.89, 8.41, 1189, 841}, Case{29700, 21000, 297, 210},
                        Case{6000, 50, 600, 5}, Case{297.4, 210.6, 297, 211}}) {
    const MyPaper p = Paper_Of_Size(c.w, c.h);
    EXPECT_EQ(p.Long_Side, c.long_side) << c.w << "x" << c.h;
    EXPECT_EQ(p.Short_Side, c.short_side) << c.w << "x" << c.h;
  }
}

// A definition picked from a 42000 x 29700 frame at X scale 100, centred on (21000, 14850).
class Definition_Dialog : public Frame_Definition {
 protected:
  void SetUp() override {
    Frame_Definition::SetUp();
    Insert_Frame(420, 297, 100, 100);
    Script(L"@point 0 10000\n");
    // A fatal failure in SetUp keeps the test body from running on an empty definition.
    ASSERT_TRUE(Pick_Frame_Block(definition)) << Failure();
  }
  // The dialog works on this object itself, not on a copy: picked ranges are in it even after
  // Cancel.
  TK_Customization definition;
};

TEST_F(Definition_Dialog, RangePicksShowTheirRectanglesAndCaptions) {
  Dlg_TK_Set d(definition, nullptr);
  Script(
      L"@expect 889 图框对应的图块：FRAME\n"
      L"@click 882\n@point 1000 1000\n@move 3000 2000\n@point 5000 3000\n@expect 882 \"点取图号(A)范围 ■\"\n"
      // A first point equal to the second corner: refused, the range and its caption stay.
      L"@click 884\n@point 10 10\n@point 10 10\n@answer ok\n@expect 884 \"点取图名(C)范围 □\"\n"
      // Esc in the rubber band keeps the range picked before.
      L"@click 882\n@point 0 0\n@key Esc\n@expect 882 \"点取图号(A)范围 ■\"\n"
      L"@click 901\n@point 40000 1000\n@point 41000 2000\n@expect 901 \"点取竣工章放置范围 ■\"\n"
      L"@click 2\n");
  EXPECT_EQ(d.DoModal(), IDCANCEL);
  EXPECT_FALSE(win::Script_Failed()) << Failure();
  EXPECT_TRUE(Told(L"范围选取有误 !", L"图框定义"));
  // Ranges are kept relative to the base point (21000, 14850), so A runs from (-20000, -13850) to
  // (-16000, -11850).
  Expect_Box(definition.Range_A, 1000 - 21000, 1000 - 14850, 5000 - 21000, 3000 - 14850, "A");
  // A box of zeros stands for a range that isn't set.
  Expect_Box(definition.Range_C, 0, 0, 0, 0, "C");
  Expect_Box(definition.Completion_Stamp_Range, 19000, -13850, 20000, -12850, "completion");
  // Slot 0 holds the frame's outline, 1 the range A and 10 the completion stamp. They are still in
  // the drawing after DoModal has returned, until Erase_Temporaries is called. Slot 3 belongs to
  // C, whose pick was refused.
  for (int slot : {0, 1, 10}) EXPECT_TRUE(Stands_On_Temp_Layer(d.Slot(slot))) << slot;
  EXPECT_TRUE(d.Slot(3).isNull());
  // Copied first, because erasing sets the slots to null. The id is needed to show that the
  // rectangle itself is gone and not just its slot.
  const GcDbObjectId outline = d.Slot(0);
  d.Erase_Temporaries();
  for (int slot = 0; slot < 11; ++slot) EXPECT_TRUE(d.Slot(slot).isNull()) << slot;
  EXPECT_FALSE(Stands_On_Temp_Layer(outline));
  // The prompts of the pick, in order.
  const std::wstring& text = win::Transcript_Text();
  // The second prompt is searched for from here on, which makes this a check of their order.
  const std::size_t first = text.find(L"\n选择所在范围的第一点：");
  ASSERT_NE(first, std::wstring::npos);
  EXPECT_NE(text.find(L"\n选择第二点：", first), std::wstring::npos);
}

TEST_F(Definition_Dialog, ThePlotRangeReplacesTheOutlineAndGivesThePaper) {
  {
    Dlg_TK_Set d(definition, nullptr);
    Script(L"@click 899\n@point 0 0\n@point 29700 21000\n@expect 899 \"调整图框打印范围 ■\"\n@click 2\n");
    const GcDbObjectId before_outline = GcDbObjectId();
    (void)before_outline;
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_FALSE(win::Script_Failed()) << Failure();
    // 29700 x 21000 in the drawing at scale 100 is 297 x 210 on paper.
    EXPECT_EQ(definition.Paper.Long_Side, 297);
    EXPECT_EQ(definition.Paper.Short_Side, 210);
    Temp_PlotRec* outline = nullptr;
    ASSERT_EQ(gcdbOpenObject(outline, d.Slot(0), GcDb::kForRead), Gcad::eOk);
    // The rectangle has drawing coordinates, unlike the stored ranges, which are relative to the
    // base point.
    EXPECT_EQ(outline->Max_Corner, GcGePoint2d(29700, 21000));
    outline->close();
  }
  // Too narrow on paper though wide enough to pick: the zero box and the message; the outline stays.
  definition.Paper = MyPaper(420, 297, false);
  Dlg_TK_Set d(definition, nullptr);
  // The corners are 0.0005 apart in x, enough to pass as two points, but at scale 100 that is
  // 0.000005 on paper. The plot range set by the first dialog is lost as well, while the paper
  // stays.
  Script(
      L"@click 899\n@point 100 100\n@point 100.0005 200\n@answer ok\n@expect 899 \"调整图框打印范围 □\"\n@click 2\n");
  EXPECT_EQ(d.DoModal(), IDCANCEL);
  EXPECT_FALSE(win::Script_Failed()) << Failure();
  EXPECT_TRUE(Told(L"所选范围无效 !"));
  Expect_Box(definition.Plot_Range, 0, 0, 0, 0, "plot range");
  EXPECT_EQ(definition.Paper.Long_Side, 420);
  Temp_PlotRec* outline = nullptr;
  ASSERT_EQ(gcdbOpenObject(outline, d.Slot(0), GcDb::kForRead), Gcad::eOk);
  EXPECT_EQ(outline->Max_Corner, GcGePoint2d(42000, 29700));
  outline->close();
}

TEST_F(Definition_Dialog, CopyingMovesTheRangesWithTheLowerRightCorner) {
  auto q = std::make_unique<TK_Customization>();
  q->Block_Name = L"OLD";
  // The lower right corner is (2000, -1500) here and (2100, -1550) in the new frame, so copied
  // ranges move by +100 and -50: the left side of A goes from 1000 to 1100.
  q->Block_Extents = Box(-2000, -1500, 2000, 1500);
  q->Range_A = Box(1000, -1400, 1900, -1300);
  q->Registration_Stamp_Range = Box(-100, -200, 100, 200);
  q->Plot_Range = Box(-1000, -1000, 1000, 1000);
  q->Paper = MyPaper(1189, 841, false);
  // Like the plot range and the paper above, this differs from the target's value, so a copy would
  // show. The checks expect all three to be left out, while rule and priority come along.
  q->Rule_Digits = 5;
  q->Naming_Rule = L"A";
  q->Priority = 4;
  G_TK_Library.Add(std::move(q));
  definition.Block_Extents = Box(-2100, -1550, 2100, 1550);
  definition.Paper = MyPaper(420, 297, false);
  Dlg_TK_Set d(definition, nullptr);
  Script(
      L"@click 959\n@lclick 50 32\n"  // the picker: a click on its first name
      L"@expect 882 \"点取图号(A)范围 ■\"\n@expect 897 \"点取注册章放置范围 ■\"\n@expect 883 \"点取版次(B)范围 □\"\n"
      L"@expect 890 A\n@click 1\n");
  // OK goes through because the copied rule A came with its range A.
  EXPECT_EQ(d.DoModal(), IDOK) << Failure();
  EXPECT_FALSE(win::Script_Failed()) << Failure();
  Expect_Box(definition.Range_A, 1100, -1450, 2000, -1350, "A");
  Expect_Box(definition.Registration_Stamp_Range, 0, -250, 200, 150, "registration");
  // B isn't set in the source, so it must stay zeros. Moving it by +100 and -50 would make it look
  // like a picked range.
  Expect_Box(definition.Range_B, 0, 0, 0, 0, "B");
  Expect_Box(definition.Plot_Range, 0, 0, 0, 0, "plot range");
  EXPECT_EQ(definition.Paper.Long_Side, 420);
  EXPECT_EQ(definition.Rule_Digits, 2);
  EXPECT_EQ(definition.Priority, 4);
  EXPECT_EQ(definition.Naming_Rule, CString(L"A"));
}

TEST_F(Definition_Dialog, TheCopyButtonWaitsForAStoredFrameAndTheNoteForADynamicOne) {
  class Probe : public Dlg_TK_Set {
   public:
    using Dlg_TK_Set::Dlg_TK_Set;
    bool copy_enabled = true;
    bool note_shown = false;

   protected:
    BOOL OnInitDialog() override {
      const BOOL r = Dlg_TK_Set::OnInitDialog();
      // Read after the base has set up the controls. The library is empty here, so there is
      // nothing to copy from and the button is off.
      copy_enabled = GetDlgItem(959)->IsWindowEnabled() != FALSE;
      // The style bit is read because IsWindowVisible also depends on the parents, and the dialog
      // itself isn't shown yet during OnInitDialog.
      note_shown = (GetDlgItem(870)->GetStyle() & WS_VISIBLE) != 0;
      return r;
    }
  };
  {
    Probe d(definition, nullptr);
    Script(L"@click 2\n");
    d.DoModal();
    EXPECT_FALSE(d.copy_enabled);
    EXPECT_FALSE(d.note_shown);
  }
  definition.Dynamic = 1;
  Probe d(definition, nullptr);
  Script(L"@expect 870 （注：为动态图框）\n@click 2\n");
  d.DoModal();
  EXPECT_TRUE(d.note_shown);
  EXPECT_FALSE(win::Script_Failed()) << Failure();
  // The copy button's icons are the plug-in's own.
  for (int icon : {740, 741}) {
    HICON loaded = LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(icon));
    EXPECT_NE(loaded, nullptr) << icon;
    if (loaded != nullptr) DestroyIcon(loaded);
  }
}

TEST_F(Definition_Dialog, OkNeedsARuleWhoseFieldsArePicked) {
  Dlg_TK_Set d(definition, nullptr);
  // OK is tried three times: without a rule, with A_C while C has no range, and with everything in
  // place. The other clicks on 1 close the naming-rule dialog that 891 opens.
  Script(
      L"@click 1\n@answer ok\n"
      L"@click 891\n@expect 887 \"输出示例： 建施03_A_A1_一层建筑平面图\"\n@set 216 A_C\n@click 1\n@expect 890 A_C\n"
      L"@click 882\n@point 100 100\n@point 200 200\n@click 1\n@answer ok\n"
      L"@click 891\n@set 216 AA_C\n@click 1\n@click 884\n@point 300 300\n@point 400 400\n"
      L"@set 892 3\n@click 1\n");
  EXPECT_EQ(d.DoModal(), IDOK) << Failure();
  EXPECT_FALSE(win::Script_Failed()) << Failure();
  EXPECT_TRUE(Told(L"文件命名规则未定义 !"));
  EXPECT_TRUE(Told(L"文件命名中包含图名(C)，但未点取图名(C)范围"));
  // A doubled letter stands for the letter itself, so this rule is the plain text A_ followed by
  // the field C.
  EXPECT_EQ(definition.Naming_Rule, CString(L"AA_C"));
  EXPECT_EQ(definition.Priority, 3);
  // A rule confirmed in the naming dialog becomes the default. That is a global, so the next line
  // puts it back for other tests.
  EXPECT_EQ(G_TK_Library.Default_Naming_Rule, CString(L"AA_C"));
  G_TK_Library.Default_Naming_Rule = L"A_B_T_C";
}

TEST_F(Definition_Dialog, APickWhileTheDialogIsHiddenTakesNoDialogAction) {
  Dlg_TK_Set d(definition, nullptr);
  // The first click hides the dialog and waits for a point, but the script goes on with another
  // button.
  Script(L"@click 882\n@click 883\n");
  // The return value doesn't matter here: the test is about the script failing with a message that
  // names the hidden dialog.
  d.DoModal();
  EXPECT_NE(win::Script_Failure().find(L"\"录入新图框\" (template 717) is hidden"), std::wstring::npos) << Failure();
}

TEST(Naming_Rule_Dialog, TheExampleAndBlankRules) {
  test_support::Host_Session session;
  ui::Reset();
  // A gives 建施03, B gives A, T gives A1 and C the drawing title. A doubled letter gives the letter
  // itself, so CAAC below is title, A, title. The slash, which a file name can't hold, is replaced
  // by a look-alike character.
  EXPECT_EQ(Naming_Rule_Example(L"A_B_T_C"), CString(L"输出示例： 建施03_A_A1_一层建筑平面图"));
  EXPECT_EQ(Naming_Rule_Example(L"CAAC"), CString(L"输出示例： 一层建筑平面图A一层建筑平面图"));
  EXPECT_EQ(Naming_Rule_Example(L"TT-T/x"), CString(L"输出示例： T-A1∕x"));
  Dlg_TK_Name d;
  // With an empty rule the dialog offers the default, A_B_T_C.
  d.Rule = L"";
  // Blanks at the ends are cut off: three blanks leave nothing and are refused with the dialog
  // still open, while the second try is taken as B.
  Script(L"@expect 216 A_B_T_C\n@set 216 \"   \"\n@click 1\n@answer ok\n@set 216 \" B \"\n@click 1\n");
  // Kept because OK overwrites the global default; it is put back at the end.
  const CString before = G_TK_Library.Default_Naming_Rule;
  EXPECT_EQ(d.DoModal(), IDOK) << Failure();
  EXPECT_FALSE(win::Script_Failed()) << Failure();
  EXPECT_TRUE(Told(L"文件名不能为空 !"));
  EXPECT_EQ(d.Rule, CString(L"B"));
  EXPECT_EQ(G_TK_Library.Default_Naming_Rule, CString(L"B"));
  G_TK_Library.Default_Naming_Rule = before;
  ui::Reset();
}

}  // namespace

namespace {

// The paper picker of a definition: two columns of five under the title (rows 21 pixels from y 22), the
// definition's own custom paper under the first column, the custom-size entry last.
TEST_F(Definition_Dialog, ThePaperPickerGivesClassPapersKeepsTheOwnOneAndAsksForACustomSize) {
  struct Case {
    const wchar_t* script;
    int long_before, short_before;
    Paper_Choice choice;
    int long_after, short_after;
  };
  // The row is (y - 22) / 21 rounded down: y 53 gives row 1, 137 gives row 5, just below the five
  // class papers, and 158 gives row 6, the custom size. Row 5 is there because 999 x 123 is no
  // class paper.
  const Case cases[] = {
      {L"@lclick 50 53\n", 841, 594, Paper_Choice::Changed, 420, 297},       // A3
      {L"@lclick 200 53\n", 999, 123, Paper_Choice::Changed, 420, 297},      // A3 or lengthened
      {L"@lclick 50 137\n", 999, 123, Paper_Choice::Kept_Custom, 999, 123},  // its own paper
      {L"@lclick 50 158\n@set 880 500\n@set 879 700\n@click 1\n", 999, 123, Paper_Choice::Changed, 700, 500},
      {L"@lclick 50 158\n@click 2\n", 999, 123, Paper_Choice::Custom_Cancelled, 999, 123},
      {L"@key Esc\n", 841, 594, Paper_Choice::Unchanged, 841, 594},
  };
  for (const Case& c : cases) {
    definition.Paper = MyPaper(c.long_before, c.short_before, false);
    Script(c.script);
    // The return value separates outcomes that leave the same paper: 999 x 123 stays both when its
    // own entry is clicked and when the custom size is cancelled.
    EXPECT_EQ(Choose_Definition_Paper(nullptr, definition), c.choice) << win::Wide_To_Utf8(c.script) << Failure();
    EXPECT_EQ(definition.Paper.Long_Side, c.long_after) << win::Wide_To_Utf8(c.script);
    EXPECT_EQ(definition.Paper.Short_Side, c.short_after) << win::Wide_To_Utf8(c.script);
    EXPECT_FALSE(win::Script_Failed()) << Failure();
  }
  // A lengthened entry follows the set plot range's shape rather than the block's.
  definition.Plot_Range = Box(-42000, -14850, 42000, 14850);
  // The same click gave 420 x 297 above. The plot range is 84000 x 29700, so with the short side
  // at 297 the long one becomes 297 x 84000 / 29700 = 840.
  Script(L"@lclick 200 53\n");
  EXPECT_EQ(Choose_Definition_Paper(nullptr, definition), Paper_Choice::Changed);
  EXPECT_NEAR(definition.Paper.Long_Side, 840, 1);
  EXPECT_EQ(definition.Paper.Short_Side, 297);
}

}  // namespace
