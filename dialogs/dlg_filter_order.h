// The two small dialogs of the batch dialog to paper: the small-frame filter percentage and the plot order
// picture. The caller sets the value before the modal run and reads it after OK.
#pragma once

#include "dialogs/order_picture.h"
#include "foundations/modal_furniture.h"
#include "mfc/afx_controls.h"

// A filter percentage outside 0..30 is refused in the dialog's edit; true when it is allowed.
[[nodiscard]] bool Check_Filter_Percent(CDialog& dialog, double percent, int edit);

class Dlg_Filter : public CDialog {
 public:
  static constexpr UINT kTemplate = 828;
  explicit Dlg_Filter(CWnd* parent = nullptr);

  double Filter_Percent = 0;  // edit 879

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  Modal_Furniture Furniture;
};

class Dlg_SortType : public CDialog {
 public:
  static constexpr UINT kTemplate = 829;
  explicit Dlg_SortType(CWnd* parent = nullptr);

  int Order_Picture = 1;  // picture 215, 1..9 (9 the order of selection)

  void Show_Order_Picture();

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);

 private:
  Modal_Furniture Furniture;
  Pic_Ctrl Picture;
  Order_Picture_Mouse Mouse;
};
