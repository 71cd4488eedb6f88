// The popup position picker: where a text goes beside a frame (a corner, the middle of a side, or nowhere),
// chosen from a 3 x 3 grid of small pictures. Built on the option picker's window, mouse and keys.
#pragma once

#include "foundations/option_picker.h"

class Dlg_Pos_Select : public Dlg_Options {
 public:
  explicit Dlg_Pos_Select(CWnd* parent = nullptr);
  ~Dlg_Pos_Select() override;

  // Title and Current (in: the position shown as chosen; out on OK: the chosen position, or as it was when
  // none is chosen) are the option picker's.
  void Layout_Items() override;
  void Place_At_Cursor() override;

 protected:
  DECLARE_MESSAGE_MAP()
  void OnOK() override;
  void OnPaint();
};

// The name of a text position 1 to 8 ("左 下" ...); any other value gives "不生成".
CString Position_Name(int position);
