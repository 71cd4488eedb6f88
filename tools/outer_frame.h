// The outer frame: a rectangle drawn around the selection in the current UCS, and its settings dialog.
#pragma once

#include "foundations/modal_furniture.h"
#include "mfc/afx_window.h"

// A rectangle by its lower-left and upper-right corners.
struct Outer_Box {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// The box enlarged as the mode says (0 none, 1 by offset, 2 by percent of the shorter side) and, when
// normalise is set, brought to 1 : sqrt 2 about its centre by lengthening one side.
Outer_Box Outer_Frame_Box(Outer_Box box, int mode, double offset, double percent, int normalise);

// One pass: select, measure, draw. False when the selection was cancelled or empty.
bool Make_Outer_Frame();

class Dlg_Rec_Setting : public CDialog {
 public:
  explicit Dlg_Rec_Setting(CWnd* parent = nullptr);
  ~Dlg_Rec_Setting() override;

  int Mode = 0;        // radios 928 to 930
  double Offset = 0;   // edit 202
  double Percent = 5;  // edit 203
  int Normalise = 0;   // check 942

  // Reads the controls (or puts the members back when a number cannot be read) and enables the edits of
  // the mode.
  void Update_Edits();

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void On_No_Offset();
  void On_Fixed_Offset();
  void On_Percent_Offset();

 private:
  Modal_Furniture Furniture;
};
