// The numbering and order dialog of the frame-type batch: a sequence number before each file name, and the
// plot order of the sheets.
#pragma once

#include "dialogs/number_edits.h"
#include "dialogs/order_picture.h"
#include "foundations/modal_furniture.h"

// Prefix, start number, suffix and digits are the shared number edits; their defaults here are an empty
// prefix, 1, "_" and two digits.
class Dlg_No_Set : public Number_Edits_Dialog {
 public:
  explicit Dlg_No_Set(CWnd* parent = nullptr);
  ~Dlg_No_Set() override;

  // The caller overwrites all of these before DoModal and reads them after OK.
  int Insert_Number = 1;  // check 900
  int Order_Kind = 0;     // radios 873 (0, by frame priority and drawing number) and 874 (1, by position)
  int Order_Picture = 1;  // picture 215, 1..9

  void Show_Example() override;
  void Show_Order_Picture();

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void On_Insert_Click();
  void On_Order_Kind_Click();
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);

 private:
  // The picture follows the mouse only while the frames go by position.
  bool Picture_Follows_Mouse() const { return Order_Kind == 1; }

  Modal_Furniture Furniture;
  Pic_Ctrl Picture;
  Order_Picture_Mouse Mouse;
};

// The example the dialog shows: each line the prefix, with the insert flag the padded number and the suffix,
// then "xxxxxxx" for the name the rule makes.
CString Numbering_Example(bool insert_number, const CString& prefix, int start, const CString& suffix, int digits);
