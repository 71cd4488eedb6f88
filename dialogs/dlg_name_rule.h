// The naming rule and plot order dialog, with its live example.
#pragma once

#include "dialogs/number_edits.h"
#include "dialogs/order_picture.h"
#include "foundations/modal_furniture.h"
#include "mfc/afx_controls.h"

// The prefix (default "File"; "???" stands for the drawing's name), start number, suffix and digits are the
// shared number edits.
class Dlg_Name_Rule : public Number_Edits_Dialog {
 public:
  explicit Dlg_Name_Rule(CWnd* parent = nullptr);
  ~Dlg_Name_Rule() override;

  // The caller overwrites all of these before DoModal and reads them after OK.
  int Order_Picture = 1;  // picture 215, 1..9 (9 the order of selection)

  void Show_Example() override;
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

// The example of the rule as the dialog shows it.
CString Name_Rule_Example(const CString& prefix, int start, const CString& suffix, int digits);
