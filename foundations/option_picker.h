// The popup option picker: a painted title bar and a grid of items, opened under the mouse cursor.
#pragma once

#include <vector>

#include "mfc/afx_arrays.h"
#include "mfc/afx_window.h"

// One painted, selectable item.
struct Picker_Item {
  int left = 0, top = 0, width = 0, height = 0;
  wchar_t text[255] = {};  // 254 characters at most; longer texts are cut
  bool enabled = true;
  bool hovered = false;
  bool selected = false;
  double value = 0;  // the item's index
};

// A painted rectangle that is no item: the title bar (first) and the blank cells.
struct Picker_Cell {
  int left = 0, top = 0, width = 0, height = 0;
};

class Dlg_Options : public CDialog {
 public:
  explicit Dlg_Options(CWnd* parent = nullptr);
  ~Dlg_Options() override;

  int Extra_Columns = 0;
  int Left_Align = 0;
  CString Title;
  int Width = 100;
  CStringArray Items;
  CString Footer;
  CString Hot_Keys;
  int Current = -1;  // in: the item shown as current; out (OK): the chosen index, the item count for the footer
  int Height = 100;

  virtual void Layout_Items();
  virtual void Place_At_Cursor();
  void Select_Item(int index);
  bool Select_At_Point(int x, int y);

  // The records as laid out, for the variants and tests.
  const std::vector<Picker_Item>& Item_Records() const { return Item_Records_; }
  const std::vector<Picker_Cell>& Cell_Records() const { return Cell_Records_; }
  int Rows() const { return Rows_; }

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange*) override {}
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnPaint();
  HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnRButtonUp(UINT flags, CPoint point);

  // The face and height of control 229's font (12 at least) made into the normal and bold fonts; the height.
  int Make_Fonts();
  // The title bar: the first cell record, filled with the caption colour, the title centred.
  void Paint_Title(CDC& dc);
  void Invalidate_Item(const Picker_Item& item);
  void Empty_Records();

  bool Left_Pressed = false;
  bool Right_Pressed = false;
  bool Space_Pressed = false;
  bool Hot_Key_Pressed = false;
  std::vector<Picker_Item> Item_Records_;
  std::vector<Picker_Cell> Cell_Records_;
  int Rows_ = 1;
  CBrush Back_Brush;
  CFont Normal_Font, Bold_Font;
};
