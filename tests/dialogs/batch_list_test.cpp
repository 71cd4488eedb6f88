#include "dialogs/batch_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/neighbour_services.h"
#include "dialogs/plot_job.h"
#include "frames/frame_markers.h"
#include "frames/library_frames.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/documents.h"
#include "mfc/ui_host.h"
#include "support/host_session.h"
#include "win/script_input.h"
#include "win/unicode.h"

namespace {

std::vector<std::pair<int, int>> Marks(const ListCtrl_BatchPlot& list) {
  std::vector<std::pair<int, int>> pairs;
  for (std::size_t i = 0; i < std::min(list.Mark_Rows.size(), list.Mark_Columns.size()); ++i)
    pairs.emplace_back(list.Mark_Rows[i], list.Mark_Columns[i]);
  return pairs;
}

TEST(Batch_List_Marks, AreKeptOnceAndFollowDeletedRows) {
  ListCtrl_BatchPlot list;
  list.Mark_Cell(1, 0);
  list.Mark_Cell(2, 3);
  list.Mark_Cell(2, 3);
  list.Mark_Cell(4, 1);
  EXPECT_EQ(Marks(list), (std::vector<std::pair<int, int>>{{1, 0}, {2, 3}, {4, 1}}));
  list.Remove_Row_Marks(2);
  EXPECT_EQ(Marks(list), (std::vector<std::pair<int, int>>{{1, 0}, {3, 1}}));
  list.Unmark_Cell(3, 1);
  list.Unmark_Cell(7, 7);
  EXPECT_EQ(Marks(list), (std::vector<std::pair<int, int>>{{1, 0}}));
}

// The lists are public: an owner that grew one list alone must not make the list read past the other.
TEST(Batch_List_Marks, UnpairedEntriesAreNoMarksAndAreNeverRead) {
  ListCtrl_BatchPlot list;
  list.Mark_Rows = {1, 2, 5};
  list.Mark_Columns = {0};
  EXPECT_FALSE(list.Is_Marked(2, 0));
  list.Mark_Cell(2, 0);
  EXPECT_TRUE(list.Is_Marked(2, 0));
  EXPECT_EQ(list.Mark_Rows.size(), list.Mark_Columns.size());
  list.Mark_Rows.push_back(9);
  list.Remove_Row_Marks(0);
  EXPECT_EQ(Marks(list), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}));
  list.Mark_Columns.push_back(3);
  list.Unmark_Cell(1, 0);
  EXPECT_EQ(Marks(list), (std::vector<std::pair<int, int>>{{0, 0}}));
}

// Marks asked about by cell follow the lists however they change: through the list, or emptied by their owner.
TEST(Batch_List_Marks, LookUpsFollowTheListsWhenTheOwnerEmptiesThem) {
  ListCtrl_BatchPlot list;
  for (int row = 0; row < 50; ++row) list.Mark_Cell(row, row % 2);
  EXPECT_TRUE(list.Is_Marked(48, 0));
  EXPECT_FALSE(list.Is_Marked(48, 1));
  list.Mark_Rows.clear();
  list.Mark_Columns.clear();
  EXPECT_FALSE(list.Is_Marked(48, 0));
  list.Mark_Cell(48, 0);
  list.Mark_Cell(48, 0);
  EXPECT_EQ(Marks(list), (std::vector<std::pair<int, int>>{{48, 0}}));
  list.Remove_Row_Marks(10);
  EXPECT_TRUE(list.Is_Marked(47, 0));
  EXPECT_FALSE(list.Is_Marked(48, 0));
}

// A top-level window holding the list, as a dialog holds it: it reflects owner drawing and hears clicks.
class Host_Window : public CWnd {
 public:
  std::vector<int> click_rows;
  int click_column = -2;
  std::vector<std::wstring> dropped;

 protected:
  DECLARE_MESSAGE_MAP()
  void On_Click(NMHDR* header, LRESULT* result) {
    auto* a = reinterpret_cast<NMITEMACTIVATE*>(header);
    auto* list = static_cast<ListCtrl_BatchPlot*>(CWnd::FromHandlePermanent(header->hwndFrom));
    click_rows = list->Click_Rows();
    click_column = a->iSubItem;
    *result = 0;
  }
  LRESULT On_Drop(WPARAM, LPARAM lParam) {
    auto drop = reinterpret_cast<HDROP>(lParam);
    const UINT n = DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
      std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
      name.resize(DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
      dropped.push_back(name);
    }
    return 0;
  }
};

BEGIN_MESSAGE_MAP(Host_Window, CWnd)
ON_NOTIFY(NM_CLICK, 1164, &Host_Window::On_Click)
ON_MESSAGE(WM_BATCH_LIST_DROP, &Host_Window::On_Drop)
END_MESSAGE_MAP()

class Batch_List : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Reset();
    win::Script_Reset();
    ASSERT_TRUE(host_.CreateEx(0, L"Static", L"", WS_POPUP | WS_VISIBLE, RECT{100, 100, 700, 400}, nullptr, 0));
    ASSERT_TRUE(list_.CreateEx(0, L"SysListView32", L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 600, 300},
                               &host_, 1164));
    list_.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    const wchar_t* headers[] = {L"序 号", L"预 览", L"  文 件 名  ", L"删 除"};
    for (int c = 0; c < 4; ++c) list_.InsertColumn(c, headers[c], LVCFMT_CENTER, 100);
    for (int r = 0; r < 6; ++r) {
      list_.InsertItem(r, std::to_wstring(r + 1).c_str());
      list_.SetItemText(r, 1, L"EYE");
      list_.SetItemText(r, 2, L"WWW");
      list_.SetItemText(r, 3, r % 2 ? L"del" : L"DEL");
    }
  }
  void TearDown() override {
    list_.DestroyWindow();
    host_.DestroyWindow();
    ui::Reset();
  }
  CRect Cell(int row, int column) {
    CRect r;
    EXPECT_TRUE(list_.GetSubItemRect(row, column, LVIR_LABEL, r));
    return r;
  }
  void Move_To(int row, int column) {
    const CRect r = Cell(row, column);
    list_.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(r.left + 5, r.top + 5));
  }
  void Select(std::initializer_list<int> rows) {
    for (int r : rows) list_.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
  }
  bool Action(const std::wstring& text) {
    std::vector<win::Script_Line> lines;
    std::wstring error;
    EXPECT_TRUE(win::Parse_Script(text + L"\n", lines, error)) << win::Wide_To_Utf8(error);
    return ui::Perform_Action(host_.m_hWnd, lines.front());
  }
  // Pixels of a cell that satisfy the test.
  int Count(int row, int column, const std::function<bool(int r, int g, int b)>& test) {
    CRect inside = Cell(row, column);
    inside.DeflateRect(1, 1);
    int n = 0;
    for (const COLORREF c : ui::Client_Pixels(list_.m_hWnd, inside))
      if (test(GetRValue(c), GetGValue(c), GetBValue(c))) ++n;
    return n;
  }
  static bool Reddish(int r, int g, int b) { return r > 150 && g < 90 && b < 90; }
  static bool Bluish(int r, int g, int b) { return b > 150 && r < 90 && g < 90; }
  static bool Dark(int r, int g, int b) { return r < 90 && g < 90 && b < 90; }

  Host_Window host_;
  ListCtrl_BatchPlot list_;
};

// A column's marks go in one pass; other columns' marks and marks past the last row stay.
TEST_F(Batch_List, UnmarkingAColumnLeavesTheOtherColumnsMarks) {
  list_.Mark_Cell(0, 2);
  list_.Mark_Cell(1, 3);
  list_.Mark_Cell(5, 2);
  list_.Mark_Cell(9, 2);
  list_.Unmark_Column(2);
  EXPECT_EQ(Marks(list_), (std::vector<std::pair<int, int>>{{1, 3}, {9, 2}}));
  EXPECT_FALSE(list_.Is_Marked(5, 2));
  EXPECT_TRUE(list_.Is_Marked(1, 3));
}

TEST_F(Batch_List, TakesOwnerDrawReportStyleWhenAttached) {
  EXPECT_TRUE(list_.GetStyle() & LVS_OWNERDRAWFIXED);
  EXPECT_TRUE(list_.GetStyle() & LVS_REPORT);
  EXPECT_EQ(list_.Selected_Row(), -1);
  Select({5, 3});
  EXPECT_EQ(list_.Selected_Row(), 3);
}

TEST_F(Batch_List, HotRowsFollowTheHoverCellAndTheSelectionInGroupColumns) {
  list_.Hover_Columns = {1, 2, 3};
  list_.Group_Hover_Columns = {3};
  list_.No_Hover_Rows = {4};
  Select({1, 3, 5});
  struct Case {
    int row, column;
    std::vector<int> hot;
  };
  const Case cases[] = {
      {3, 3, {1, 3, 5}},              // a selected row in a group column: every selected row
      {2, 3, {2}},                    // an unselected row: itself
      {3, 2, {3}},                    // not a group column
      {1, 3, {1, 3, 5}}, {4, 3, {}},  // a row that never hovers clears the hover
      {0, 0, {}},                     // so does a column that does not react
  };
  for (const Case& c : cases) {
    Move_To(c.row, c.column);
    EXPECT_EQ(list_.Hot_Rows, c.hot) << c.row << "," << c.column;
    const bool valid = !c.hot.empty();
    EXPECT_EQ(list_.Hover_Row, valid ? c.row : -1);
    EXPECT_EQ(list_.Hover_Column, valid ? c.column : -1);
  }
  Move_To(2, 1);
  EXPECT_TRUE(list_.Leave_Tracked);
  list_.SendMessage(WM_MOUSELEAVE);
  EXPECT_TRUE(list_.Hot_Rows.empty());
  EXPECT_EQ(list_.Hover_Row, -1);
  EXPECT_FALSE(list_.Leave_Tracked);
}

// The scripted user moves over the cell before clicking, so the owner's click handler reads the hot rows;
// moving to the header leaves the rows.
TEST_F(Batch_List, ScriptedClicksSeeTheClickRowsAndHeaderClicksLeaveTheList) {
  list_.Hover_Columns = {1, 2, 3};
  list_.Group_Hover_Columns = {3};
  Select({0, 2, 4});
  ASSERT_TRUE(Action(L"@pick 1164 2 3"));
  EXPECT_EQ(host_.click_rows, (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(host_.click_column, 3);
  ASSERT_TRUE(Action(L"@pick 1164 1 2"));
  EXPECT_EQ(host_.click_rows, (std::vector<int>{1}));
  EXPECT_TRUE(list_.Leave_Tracked);
  ASSERT_TRUE(Action(L"@header 1164 2"));
  EXPECT_EQ(list_.Hover_Row, -1);
  EXPECT_FALSE(list_.Leave_Tracked);
  EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
}

TEST_F(Batch_List, PaintsRowColoursMarksGreyAndHotCells) {
  list_.InsertColumn(4, L"纸张尺寸", LVCFMT_CENTER, 100);
  for (int r = 0; r < 6; ++r) list_.SetItemText(r, 4, L"A3");
  list_.Hover_Columns = {2, 3, 4};
  list_.Grey_Rows = {4};
  list_.Grey_Back_Rows = {5};
  list_.Mark_Cell(2, 2);
  list_.Mark_Cell(4, 2);
  const CRect row0 = Cell(0, 4), row1 = Cell(1, 4), row5 = Cell(5, 4);
  EXPECT_EQ(ui::Client_Pixel(list_.m_hWnd, row0.left + 3, row0.top + 2), Batch_List_Even_Back);
  EXPECT_EQ(ui::Client_Pixel(list_.m_hWnd, row1.left + 3, row1.top + 2), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(ui::Client_Pixel(list_.m_hWnd, row5.left + 3, row5.top + 2), Batch_List_Grey_Back);
  EXPECT_GT(Count(2, 2, Reddish), 0);  // marked
  EXPECT_EQ(Count(3, 2, Reddish), 0);  // not marked
  EXPECT_EQ(Count(4, 2, Reddish), 0);  // marked but in a grey row: grey wins
  EXPECT_EQ(Count(4, 2, Dark), 0);
  EXPECT_GT(Count(0, 3, Dark), 0);     // "DEL": a tick in the text colour
  EXPECT_EQ(Count(1, 3, Reddish), 0);  // "del" too
  const CRect eye = Cell(0, 1);
  const int eye_x = (eye.left + eye.right) / 2, eye_y = (eye.top + eye.bottom) / 2;
  EXPECT_GT(Count(0, 1, Dark), 0);  // the eye, its pupil a ring
  EXPECT_EQ(ui::Client_Pixel(list_.m_hWnd, eye_x, eye_y), Batch_List_Even_Back);
  Move_To(1, 3);
  EXPECT_GT(Count(1, 3, Reddish), 0);  // a hot "del": the red cross
  Move_To(2, 2);
  EXPECT_GT(Count(2, 2, Bluish), 0);  // hot wins over the mark
  EXPECT_EQ(Count(2, 2, Reddish), 0);
  EXPECT_EQ(Count(1, 3, Reddish), 0);  // the cross went with the hover
  list_.Hover_Columns.push_back(1);
  Move_To(0, 1);
  EXPECT_EQ(Count(0, 1, Dark), 0);  // hot: drawn blue, the pupil filled
  EXPECT_EQ(ui::Client_Pixel(list_.m_hWnd, eye_x, eye_y), Batch_List_Hot_Text);
  const int objects = gdi::Live_Objects();  // pens, brushes and bold fonts of the glyphs are given back
  ui::Window_Bitmap(list_.m_hWnd);
  EXPECT_EQ(gdi::Live_Objects(), objects);
}

TEST_F(Batch_List, OutlineModeFramesOnlyColumnOneAndSkipsTheEditedRow) {
  list_.Outline_Mode = 1;
  list_.Hover_Columns = {0, 1};
  list_.Edit_Row = 3;
  list_.SetItemText(2, 1, L"name");
  Move_To(2, 1);
  const CRect cell = Cell(2, 1);
  EXPECT_EQ(ui::Client_Pixel(list_.m_hWnd, cell.left + 2, cell.top + 6), RGB(0, 0, 255));
}

TEST_F(Batch_List, DroppedFilesReachTheParentWhileTheDropLasts) {
  EXPECT_FALSE(ui::Drop_Files(list_.m_hWnd, {L"C:\\a.dwg"}));  // not accepting files yet
  list_.DragAcceptFiles(TRUE);
  EXPECT_TRUE(ui::Drop_Files(list_.m_hWnd, {L"C:\\a.dwg", L"Z:\\tmp\\b.dxf"}));
  EXPECT_EQ(host_.dropped, (std::vector<std::wstring>{L"C:\\a.dwg", L"Z:\\tmp\\b.dxf"}));
}

TEST_F(Batch_List, ColumnsTakeTheWiderOfContentsAndHeaderPlusEight) {
  list_.SetItemText(0, 2, L"a rather long file name for the sheet of the north elevation.pdf");
  auto measure = [&](int c, int how) {
    list_.SetColumnWidth(c, how);
    return list_.GetColumnWidth(c);
  };
  // Measured with the other columns filling the list, so that no width is left for the last one to take.
  std::vector<int> want;
  for (int c = 0; c < 4; ++c) {
    for (int k = 0; k < 4; ++k) list_.SetColumnWidth(k, 200);
    want.push_back(std::max(measure(c, LVSCW_AUTOSIZE), measure(c, LVSCW_AUTOSIZE_USEHEADER)) + 8);
  }
  EXPECT_GT(want[2], want[3]);                  // contents decide column 2, the header column 3
  ASSERT_GT(want[0] + want[1] + want[2], 300);  // wider than the half list the last column is measured in
  // Sized alone, the last column would take the whole width left; the narrowed list keeps it to its text.
  for (int c = 0; c < 4; ++c) list_.SetColumnWidth(c, 150);
  Auto_Size_Column(list_, 3, &host_);
  EXPECT_EQ(list_.GetColumnWidth(3), want[3]);
  Auto_Size_Columns(list_, &host_);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(list_.GetColumnWidth(c), want[c]) << c;
  CRect r;
  list_.GetWindowRect(&r);
  host_.ScreenToClient(&r);
  EXPECT_EQ(r, CRect(0, 0, 600, 300));
}

// Three frames with markers; the list shows four rows, one more than the job's selected frames.
class Batch_List_Markers : public Batch_List {
 protected:
  void SetUp() override {
    Batch_List::SetUp();
    Register_Frame_Marker_Classes();
    gcDocManagerPtr()->curDocument()->Set_Database(std::make_shared<GcDbDatabase>(true));
    Lock();
    for (int i = 0; i < 3; ++i) {
      auto frame = std::make_unique<Plot_Drawing1>();
      auto* marker = new Temp_PlotRec();
      marker->Number = i + 1;
      GcDbBlockTableRecord* model = nullptr;
      ASSERT_EQ(gcdbOpenObject(model, gcdbCurDwg()->modelSpaceId(), GcDb::kForWrite), Gcad::eOk);
      ASSERT_EQ(model->appendGcDbEntity(frame->Marker, marker), Gcad::eOk);
      marker->close();
      model->close();
      job_.Selected.push_back(frame.get());
      job_.Frames.push_back(std::move(frame));
    }
    Unlock();
    list_.DeleteItem(5);
    list_.DeleteItem(4);
    list_.Source_Job = &job_;
    list_.Hover_Columns = {1, 2, 3};
  }
  void TearDown() override {
    Lock();
    job_.Frames.clear();
    Unlock();
    Delete_Frame_Marker_Classes();
    Batch_List::TearDown();
  }
  static void Lock() { (void)gcDocManagerPtr()->lockDocument(gcDocManagerPtr()->curDocument()); }
  static void Unlock() { (void)gcDocManagerPtr()->unlockDocument(gcDocManagerPtr()->curDocument()); }
  std::string States() {
    std::string s;
    for (const auto& f : job_.Frames) {
      Temp_PlotRec* m = nullptr;
      if (gcdbOpenObject(m, f->Marker, GcDb::kForRead) != Gcad::eOk) return "?";
      s += std::to_string(m->State);
      EXPECT_EQ(m->Number, static_cast<int>(&f - &job_.Frames.front()) + 1);  // numbers kept
      m->close();
    }
    return s;
  }
  test_support::Host_Session session_;
  Plot_Job job_;
};

TEST_F(Batch_List_Markers, LightTheHoveredFrameAndKeepSelectedOnesLit) {
  Move_To(1, 1);
  EXPECT_EQ(States(), "010");
  Move_To(2, 2);
  EXPECT_EQ(States(), "001");
  list_.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  Move_To(0, 3);
  EXPECT_EQ(States(), "100");
  Move_To(1, 3);
  EXPECT_EQ(States(), "110");  // row 0 is selected: its frame stays lit
  Move_To(3, 1);               // a row without a frame
  EXPECT_EQ(States(), "100");
  list_.SendMessage(WM_MOUSELEAVE);
  EXPECT_EQ(States(), "100");
  list_.SetItemState(0, 0, LVIS_SELECTED);
  list_.Outline_Mode = 2;
  Move_To(2, 1);
  EXPECT_EQ(States(), "100");  // no frame lit in another mode
}

// The frame-type batch's frames light the same way when the list shows them instead of a job.
TEST_F(Batch_List_Markers, FrameLibraryFramesLightLikeTheJobs) {
  Frame_List2 frames;
  Lock();
  for (const auto& f : job_.Frames) {
    frames.push_back(std::make_unique<Plot_Drawing2>());
    std::swap(frames.back()->Marker, f->Marker);
  }
  Unlock();
  list_.Source_Job = nullptr;
  list_.Source_Frames2 = &frames;
  const auto states = [&frames] {
    std::string s;
    for (const auto& f : frames) {
      Temp_PlotRec* m = nullptr;
      if (gcdbOpenObject(m, f->Marker, GcDb::kForRead) != Gcad::eOk) return std::string("?");
      s += std::to_string(m->State);
      m->close();
    }
    return s;
  };
  Move_To(1, 1);
  EXPECT_EQ(states(), "010");
  list_.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  Move_To(2, 2);
  EXPECT_EQ(states(), "001");
  Move_To(0, 2);
  EXPECT_EQ(states(), "101");  // row 2 is selected: its frame stays lit
  Move_To(3, 1);               // a row without a frame
  EXPECT_EQ(states(), "001");
  Lock();
  frames.clear();
  Unlock();
}

}  // namespace
