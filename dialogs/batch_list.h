// The owner-drawn sheet list of the batch dialogs (and most other lists of the plug-in), and column sizing.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "mfc/afx_controls.h"

class Plot_Job;
class Plot_Drawing2;

// Message sent to the parent when files are dropped on the list: wParam 0, lParam the drop handle.
constexpr UINT WM_BATCH_LIST_DROP = 0x8100;

// Colours of the painted cells (red in the low byte).
constexpr COLORREF Batch_List_Even_Back = 0xE6E6E6;
constexpr COLORREF Batch_List_Mark_Text = 0x0000FF;
constexpr COLORREF Batch_List_Grey_Text = 0xC0C0C0;
constexpr COLORREF Batch_List_Grey_Back = 0xA0A0A0;
constexpr COLORREF Batch_List_Hot_Text = 0xFF0000;
constexpr COLORREF Batch_List_Del_Cross = 0x0000FF;

class ListCtrl_BatchPlot : public CListCtrl {
 public:
  ListCtrl_BatchPlot() = default;
  ~ListCtrl_BatchPlot() override = default;

  // 1: the hot cell is outlined and only column 1 redraws hot cells; any value but 0: no frame markers lit.
  int Outline_Mode = 0;
  // Row being edited in place by the owning dialog (-1 none); never redrawn hot in outline mode.
  int Edit_Row = -1;
  int Hover_Column = -1;
  int Hover_Row = -1;
  // Rows drawn hot in the hover column; also the rows a click on the hover cell acts on, ascending.
  std::vector<int> Hot_Rows;
  bool Leave_Tracked = false;
  // Borrowed: row i shows the job's selected frame i.
  Plot_Job* Source_Job = nullptr;
  // Borrowed: row i shows element i of the frame-library frames (the frame-type batch, instead of a job).
  std::vector<std::unique_ptr<Plot_Drawing2>>* Source_Frames2 = nullptr;
  // Element i of both lists is one marked (row, column) cell.
  std::vector<int> Mark_Rows;
  std::vector<int> Mark_Columns;
  std::vector<int> Hover_Columns;        // columns that react to the mouse
  std::vector<int> Group_Hover_Columns;  // hovering a selected row makes every selected row hot
  std::vector<int> Grey_Columns;
  std::vector<int> Grey_Rows;
  std::vector<int> No_Hover_Rows;
  std::vector<int> Grey_Back_Rows;

  // Adds the pair unless it is marked already.
  void Mark_Cell(int row, int column);
  // Removes the first equal pair, if any.
  void Unmark_Cell(int row, int column);
  // Unmarks the column's cell of every row of the list, in one pass over the marks.
  void Unmark_Column(int column);
  bool Is_Marked(int row, int column) const;
  // After row was deleted: drops its marks and moves the marks of later rows up by one.
  void Remove_Row_Marks(int row);
  // First selected row, -1 when none.
  int Selected_Row() const;
  // A copy of the hot rows: the clicked row, or every selected row for a selected row of a group column.
  std::vector<int> Click_Rows() const { return Hot_Rows; }
  // The marker of the row's frame, lit or not; nothing for a row beyond the frame source. The caller holds the
  // document lock and regenerates.
  void Light_Row(int row, bool lit);

 protected:
  DECLARE_MESSAGE_MAP()
  void PreSubclassWindow() override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  void OnMouseMove(UINT flags, CPoint point);
  void OnMouseLeave();
  void OnDropFiles(HANDLE drop);

 private:
  bool Row_Selected(int row) const;
  // The frames of the source the rows show.
  std::size_t Frame_Count() const;
  bool Skipped_By_Outline(int row) const;
  void Compute_Hot_Rows();
  void Invalidate_Cell(int row, int column);
  void Set_Row_Marker(int row, bool on);
  void Trim_Marks();
  // The marked pairs as keys, for a look-up that does not walk the lists (a list of 16,000 rows all red is
  // asked about every cell it paints and every row it marks). Taken again from the lists when their length
  // differs from it: code that empties the lists directly is followed.
  const std::unordered_set<std::uint64_t>& Mark_Index() const;
  mutable std::unordered_set<std::uint64_t> mark_index_;
};

// Column width = max(width by contents, width by header) + 8; parent: the dialog whose client
// coordinates the list lives in (the last column is measured while the list is narrowed to half).
void Auto_Size_Column(CListCtrl& list, int column, CWnd* parent);
void Auto_Size_Columns(CListCtrl& list, CWnd* parent);

// For an editor placed over a cell: the label rectangle of (row, column) in the dialog's client coordinates,
// and whether the screen point lies within the cell's height (its horizontal place is not tested).
bool List_Cell_Under(CListCtrl& list, CWnd& dialog, int row, int column, CPoint point, CRect& cell);
