/*
 * Drives the frame settings dialog and the functions around it without a user. A test queues its
 * input with Script, then runs the modal dialog or command, which consumes that input, and
 * afterwards checks the global settings, the transcript, the files written or the drawing. The
 * script has to be queued first, since DoModal returns only once the dialog has closed. Settings,
 * script, transcript and current document are shared by the whole process, so the fixture resets
 * or replaces them before each test and puts the settings back after it.
 */
#include "tools/dlg_put_tk_setting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/bplot_cfg.h"
#include "core/folders.h"
#include "core/input_monitor_state.h"
#include "core/module_instance.h"
#include "dxf/drawing_files.h"
#include "foundations/drawing_helper.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/input_points.h"
#include "mfc/ui_host.h"
#include "plugin/input_monitor.h"
#include "support/dxf_builder.h"
#include "support/host_session.h"
#include "support/script.h"
#include "support/temp_folder.h"
#include "tools/insert_frame.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace {

using test_support::Script;
using test_support::Temp_Folder;

// Turns "/tmp/a" into "Z:\tmp\a". Each byte is widened by itself, so the path must be plain ASCII.
CString Z_Path(const std::string& linux_path) {
  std::wstring w = L"Z:";
  for (char c : linux_path) w += c == '/' ? L'\\' : static_cast<wchar_t>(c);
  return CString(w.c_str());
}

// The smallest template: one block of the given name holding one line. It is DXF text although the
// tests save it under .dwg names; SetUp registers the DXF codec.
std::string Template_Text(const std::string& block) {
  return test_support::Dxf_Builder().Section("BLOCKS").Block(block).Line(0, 0, 10, 0).End_Block().End_Section().Eof();
}

// A locked new drawing holding one line, the settings kept, and a frame folder holding abc.dwg.
class Put_TK_Setting : public ::testing::Test {
 protected:
  test_support::Host_Session host;
  Temp_Folder folder;
  // Copied while the fixture is constructed, hence before SetUp changes the settings, so that
  // TearDown can restore them.
  BPlot_Cfg kept = G_BPlot_Cfg;
  void SetUp() override {
    gcad_host::Register_Dxf_Codec();
    // Windows, queued input and transcript left by an earlier test would otherwise mix with this
    // one's.
    ui::Reset();
    win::Script_Reset();
    win::Transcript_Clear();
    Init_Paths();
    // The fresh drawing gets one line from 0,0 to 100,50, which the scripted window from -1,-1 to
    // 101,51 encloses completely.
    gcDocManagerPtr()->curDocument()->Set_Database(std::make_shared<GcDbDatabase>(true));
    (void)gcDocManagerPtr()->lockDocument(gcDocManagerPtr()->curDocument());
    (void)G_Drawing_Helper.Add_Line(0, 0, 100, 50, 1, GcDbObjectId(), GcDbObjectId());
    // The lower-case name is there for the tests that add or rename a template to "ABC".
    test_support::Write_File(folder / "abc.dwg", Template_Text("Kx_TK_BK000000000001"));
    G_BPlot_Cfg.Template_Folder = Z_Path(folder.path());
    G_BPlot_Cfg.Modulus_Choice = 3;
    G_BPlot_Cfg.Custom_Modulus = 0;
  }
  void TearDown() override {
    (void)gcDocManagerPtr()->unlockDocument(gcDocManagerPtr()->curDocument());
    G_BPlot_Cfg = kept;
    ui::Reset();
  }
  std::string Transcript() const { return win::Wide_To_Utf8(win::Transcript_Text()); }
};

// Types into the modulus box's edit field and leaves it; what the box then holds.
class Typed_Modulus : public Dlg_Put_TK_Setting {
 public:
  // To be set before DoModal, as OnInitDialog already uses it.
  CString typed;
  // Filled in while the dialog is open, because the combo box can no longer be asked once DoModal
  // has returned.
  int items = 0, selected = -1;
  CString selected_text;

 protected:
  BOOL OnInitDialog() override {
    const BOOL r = Dlg_Put_TK_Setting::OnInitDialog();
    Modulus_Combo.SetWindowText(typed);
    // Setting the text moves no focus, so the notification that makes the dialog take over the
    // typed value is sent by hand, with the box's control number 978 in the low word.
    SendMessage(WM_COMMAND, MAKEWPARAM(978, CBN_KILLFOCUS), reinterpret_cast<LPARAM>(Modulus_Combo.m_hWnd));
    items = Modulus_Combo.GetCount();
    selected = Modulus_Combo.GetCurSel();
    // Without a selection the index is -1 and the text stays empty.
    if (selected >= 0) Modulus_Combo.GetLBText(selected, selected_text);
    return r;
  }
};

// A percentage among the fixed steps selects that step and leaves the custom value alone: "5%"
// gives index 3 and keeps 7. Another number becomes the custom ninth item: "3" gives index 8 and 3
// %, and "250" is held to 100. Text that is no number falls back to index 1. Esc stores all this
// and returns IDOK.
TEST_F(Put_TK_Setting, TypedModuliAndEscStoreLikeClose) {
  Plugin_Resource_Scope resources;
  struct Case {
    const wchar_t* typed;
    int index, percentage, items;
    const wchar_t* shown;
  } cases[] = {
      // The typed 7 % stays the ninth item while a fixed step is chosen.
      {L"3", 8, 3, 9, L"  3 %"},       {L"5%", 3, 7, 9, L"   5 %"},     {L" 5 ", 3, 7, 9, L"   5 %"},
      {L"250", 8, 100, 9, L"  100 %"}, {L"abc", 1, 7, 9, L" 任意缩放"},
  };
  for (const Case& c : cases) {
    // Each case starts from the custom item at 7 %, so a percentage still at 7 afterwards shows
    // that the typed value did not replace it.
    G_BPlot_Cfg.Modulus_Choice = 8;
    G_BPlot_Cfg.Custom_Modulus = 7;
    Typed_Modulus d;
    d.typed = c.typed;
    Script(L"@key Esc\n");
    EXPECT_EQ(d.DoModal(), IDOK) << win::Wide_To_Utf8(win::Script_Failure());
    const std::string label = win::Wide_To_Utf8(c.typed);
    EXPECT_EQ(G_BPlot_Cfg.Modulus_Choice, c.index) << label;
    EXPECT_EQ(G_BPlot_Cfg.Custom_Modulus, c.percentage) << label;
    EXPECT_EQ(d.items, c.items) << label;
    EXPECT_EQ(d.selected_text, CString(c.shown)) << label;
  }
  // "  不缩放" chosen from the list.
  Dlg_Put_TK_Setting d;
  // Item 0 of the box is chosen, then control 929 is set and clicked, and button 1 closes the
  // dialog; the two settings checked below come from these steps.
  Script(L"@set 978 0\n@set 929 1\n@click 929\n@click 1\n");
  EXPECT_EQ(d.DoModal(), IDOK) << win::Wide_To_Utf8(win::Script_Failure());
  EXPECT_EQ(G_BPlot_Cfg.Modulus_Choice, 0);
  EXPECT_EQ(G_BPlot_Cfg.Insert_Mode, 1);
}

TEST_F(Put_TK_Setting, TemplatesAddedRefuseNamesDifferingOnlyInCase) {
  Plugin_Resource_Scope resources;
  Dlg_Put_TK_Setting d;
  // Three attempts in turn: adding "ABC", refused because abc exists; adding "new", which
  // succeeds; and renaming the first row to "ABC", which brings up no further box.
  Script(
      L"@click 897\n@window -1 -1 101 51\n\n@set 202 ABC\n@click 1\n@answer ok\n"
      L"@click 897\n@window -1 -1 101 51\n\n@set 202 new\n@click 1\n"
      L"@pick 1164 0 1\n@set 202 ABC\n@click 1\n@key Esc\n");
  EXPECT_EQ(d.DoModal(), IDOK) << win::Wide_To_Utf8(win::Script_Failure());
  EXPECT_NE(Transcript().find("[消息框 图框重名报错] 图框重名 !"), std::string::npos) << Transcript();
  // One copy is kept because Transcript() builds a new string at each call. The search below
  // starts at the first answer, so a box raised by the rename would be found.
  const std::string said = Transcript();
  EXPECT_EQ(said.find("[消息框 图框重名报错]", said.find("-> ok")), std::string::npos) << said;  // one box only
  EXPECT_EQ(said.find("[消息框 文件"), std::string::npos) << said;
  // Renaming abc to ABC left the file as it was.
  EXPECT_TRUE(test_support::File_Exists(folder / "abc.dwg"));
  ASSERT_TRUE(test_support::File_Exists(folder / "new.dwg"));
  // Made without the default contents, since a file is about to be read into it.
  GcDbDatabase written(false, true);
  ASSERT_EQ(written.readDwgFile(Z_Path(folder / "new.dwg").GetString()), Gcad::eOk);
  const GcDbObjectId base = Find_Frame_Base_Block(&written);
  ASSERT_FALSE(base.isNull());
  const std::wstring name = GcDbBlockTableRecord::cast(base.stub()->object)->Name();
  // The block name must be the eight-character prefix and twelve digits, the same form as in
  // Template_Text's callers; npos below means that nothing but digits follows the prefix.
  ASSERT_EQ(name.size(), 8u + 12u) << win::Wide_To_Utf8(name);
  EXPECT_EQ(name.substr(0, 8), L"Kx_TK_BK");
  EXPECT_EQ(name.find_first_not_of(L"0123456789", 8), std::wstring::npos);
}

// A click on the folder label (its centre, 268 19) chooses the frame folder, whose templates the list then shows.
TEST_F(Put_TK_Setting, AClickOnTheFolderLabelChoosesTheFolder) {
  Plugin_Resource_Scope resources;
  Temp_Folder other;
  test_support::Write_File(other / "xyz.dwg", Template_Text("Kx_TK_BK000000000002"));
  Dlg_Put_TK_Setting d;
  // The list is checked while the dialog is still open: its first row must already show xyz before
  // button 1 closes the dialog.
  Script(L"@lclick 268 19\n@folder " + win::Utf8_To_Wide(other.path()) + L"\n@expect 1164 0 1 xyz\n@click 1\n");
  EXPECT_EQ(d.DoModal(), IDOK) << win::Wide_To_Utf8(win::Script_Failure());
  EXPECT_NE(Transcript().find("[选择文件夹 请选择图框文件所在文件夹...]"), std::string::npos) << Transcript();
  EXPECT_EQ(G_BPlot_Cfg.Template_Folder, Z_Path(other.path()));
}

// The first call makes the style. The second comes while that record is open for writing and must
// still return the same id, without adding another record.
TEST_F(Put_TK_Setting, TheFrameTextStyleIsMadeOnceEvenWhileTheExistingOneIsOpen) {
  const GcDbObjectId made = Ensure_Frame_Text_Style();
  ASSERT_FALSE(made.isNull());
  GcDbTextStyleTableRecord* open = nullptr;
  ASSERT_EQ(gcdbOpenObject(open, made, GcDb::kForWrite), Gcad::eOk);
  EXPECT_EQ(Ensure_Frame_Text_Style(), made);
  open->close();
  GcDbTextStyleTable* table = nullptr;
  ASSERT_EQ(gcdbOpenObject(table, gcdbCurDwg()->textStyleTableId(), GcDb::kForRead), Gcad::eOk);
  // Counts by name over the whole table, because a duplicate record would not show in the returned
  // id.
  int named = 0;
  for (const GcDbObjectId& id : table->Records())
    if (GcDbTextStyleTableRecord::cast(id.stub()->object)->Name() == L"Kovrin") ++named;
  table->close();
  EXPECT_EQ(named, 1);
  auto* style = GcDbTextStyleTableRecord::cast(made.stub()->object);
  EXPECT_EQ(style->xScale(), 0.8);
}

TEST_F(Put_TK_Setting, SyncsOfNamesWithControlCharactersAreSkippedWithALine) {
  // The names end up as typed command text, so one with a tab is left out and reported with "?" in
  // its place, while TB is still queued.
  gcDocManagerPtr()->curDocument()->Pending_Input().clear();
  Sync_Frame_Attributes({L"A\tB", L"TB"});
  EXPECT_NE(Transcript().find("A?B"), std::string::npos) << Transcript();
  EXPECT_EQ(gcDocManagerPtr()->curDocument()->Pending_Input(), L"_ATTSYNC Name TB\n");
  // Takes the queued command away again so that nothing runs it later.
  gcDocManagerPtr()->curDocument()->Pending_Input().clear();
}

// While the fit way selects objects, the cursor carries the frame's outline.
TEST_F(Put_TK_Setting, TheFitWayShowsTheOutlineWhileObjectsArePicked) {
  Attach_Point_Monitor();
  G_Insert_Frame.Clear();
  // The drawing area is a closed ring of five points, but the outline is a list of point pairs:
  // eight points make four separate segments, hence the four two-point polylines expected below.
  G_Insert_Frame.Drawing_Area = {{-100, 50}, {100, 50}, {100, -50}, {-100, -50}, {-100, 50}};
  G_Insert_Frame.Outline = {{-110, -60}, {110, -60}, {-110, 60}, {110, 60},
                            {-110, -60}, {-110, 60}, {110, -60}, {110, 60}};
  // The point lies far from the only line in the drawing, and the empty line ends the selection;
  // the outline must have been shown all the same.
  Script(L"@point 500 500\n\n");
  Insert_Frame_Around_Objects();
  const auto drawn = gcDocManagerPtr()->curDocument()->inputPointManager()->Drawn();
  std::size_t lines = 0;
  for (const gcad_host::Monitor_Piece& piece : drawn)
    if (piece.kind == gcad_host::Monitor_Piece::Kind::Polyline && piece.points.size() == 2) ++lines;
  EXPECT_EQ(lines, 4u);
  // The preview flag has to be off again when the command returns, even though the pieces drawn
  // can still be read.
  EXPECT_FALSE(G_Outline_Preview_On);
  Detach_Point_Monitor();
  // The outline and the frame data are globals that TearDown does not touch.
  G_Frame_Outline.clear();
  G_Insert_Frame.Clear();
}

}  // namespace
