// The frame-library manager in unit tests: a fresh library and drawing, definitions made in code, and a
// manager that keeps what its list showed when it closed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/folders.h"
#include "core/neighbour_services.h"
#include "foundations/ucs_context.h"
#include "framelib/dlg_tk_define.h"
#include "framelib/tk_library.h"
#include "frames/frame_drawing.h"
#include "frames/frame_markers.h"
#include "mfc/ui_host.h"
#include "support/host_session.h"
#include "support/script.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace library_test {

using test_support::Script;

// Searches the whole transcript since it was last cleared, so a box from an earlier step also
// matches. The text is compared from its first character but need not be complete: the opening
// words of a message are enough.
inline bool Told(const std::wstring& text, const std::wstring& caption = L"Kovrin") {
  return win::Transcript_Text().find(L"[消息框 " + caption + L"] " + text) != std::wstring::npos;
}
inline std::string Failure() { return win::Wide_To_Utf8(win::Script_Failure()); }

inline GcDbExtents Box(double x1, double y1, double x2, double y2) {
  return GcDbExtents(GcGePoint3d(x1, y1, 0), GcGePoint3d(x2, y2, 0));
}

// The extents are centred on the origin, as stored definitions have them, so ranges that a test
// adds are relative to the block's centre. Dividing by 2.0 keeps the half of an odd side: 420 x
// 297 gives corners (-210, -148.5) and (210, 148.5).
inline std::unique_ptr<TK_Customization> Definition(const wchar_t* block, int long_side = 420, int short_side = 297,
                                                    const wchar_t* rule = L"") {
  auto d = std::make_unique<TK_Customization>();
  d->Block_Name = block;
  d->Paper = MyPaper(long_side, short_side, false);
  d->Naming_Rule = rule;
  d->Block_Extents = Box(-long_side / 2.0, -short_side / 2.0, long_side / 2.0, short_side / 2.0);
  return d;
}

// What the frame list showed: its cells row by row, and the red cells.
struct List_View {
  std::vector<std::vector<std::wstring>> rows;
  std::vector<std::pair<int, int>> marks;
  // Only a row past the end is caught, so that a failed expectation prints a text instead of
  // reading outside the vector. The row must not be negative and the column must lie below
  // kColumns.
  std::wstring Cell(int row, int column) const {
    return row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]
                                               : L"<no row>";
  }
  bool Marked(int row, int column) const {
    for (const auto& m : marks)
      if (m.first == row && m.second == column) return true;
    return false;
  }
};

// Reads the live list control, so it has to run while the dialog is still open; the result is a
// copy that outlives it.
inline List_View View_Of(Dlg_TK_Define1& page) {
  List_View view;
  for (int row = 0; row < page.List.GetItemCount(); ++row) {
    std::vector<std::wstring> cells;
    for (int column = 0; column < Dlg_TK_Define1::kColumns; ++column)
      cells.emplace_back(page.List.GetItemText(row, column).GetString());
    view.rows.push_back(cells);
    for (int column = 0; column < Dlg_TK_Define1::kColumns; ++column)
      if (page.List.Is_Marked(row, column)) view.marks.emplace_back(row, column);
  }
  return view;
}

// The manager that keeps its list, the current tab and the library's block names as OK or Cancel found them.
class Manager_Probe : public Dlg_TK_Define {
 public:
  Manager_Probe() : Dlg_TK_Define(nullptr) {}
  List_View closing;
  int closing_tab = -1;
  std::vector<std::wstring> closing_blocks;
  std::vector<bool> new_frame_shown;  // the button 897 after each change of tab

 protected:
  // Called before the base handlers, because Cancel gives the library back its opening state.
  // After deleting A from A, B, C, closing_blocks holds B and C although the library ends with all
  // three.
  void Keep() {
    closing = View_Of(Frame_List);
    closing_tab = Current_Tab;
    closing_blocks.clear();
    for (const auto& d : G_TK_Library.Definitions) closing_blocks.emplace_back(d->Block_Name.GetString());
  }
  void OnOK() override {
    Keep();
    Dlg_TK_Define::OnOK();
  }
  void OnCancel() override {
    Keep();
    Dlg_TK_Define::OnCancel();
  }
  void OnTabChanged(int index) override {
    // The base class changes the page first; asked earlier, the button would still show the state
    // of the previous tab.
    Dlg_TK_Define::OnTabChanged(index);
    new_frame_shown.push_back(GetDlgItem(897)->IsWindowVisible() != FALSE);
  }
};

class Library_Dialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Reset();
    Init_Paths();
    Register_Frame_Marker_Classes();
    G_Ucs_Context.Reset();
    frames_test::New_Drawing();
    // The library is a global that outlives each test: its content is set aside here, replaced by
    // a default one, and put back first thing in TearDown.
    saved.Copy_From(G_TK_Library);
    G_TK_Library.Copy_From(TK_Library());
  }
  void TearDown() override {
    G_TK_Library.Copy_From(saved);
    win::Script_Reset();
    frames_test::End_Drawing();
    Delete_Frame_Marker_Classes();
    ui::Reset();
  }
  std::string Library_File() const { return win::To_Host_Path(TK_File_Path().Str()); }
  std::vector<std::wstring> Blocks() const {
    std::vector<std::wstring> names;
    for (const auto& d : G_TK_Library.Definitions) names.emplace_back(d->Block_Name.GetString());
    return names;
  }
  test_support::Host_Session session;
  TK_Library saved;
};

}  // namespace library_test
