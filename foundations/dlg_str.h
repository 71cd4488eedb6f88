// The one-line text editor: a sheet's file name, drawing number, revision or date, a frame template's name,
// an attribute value, a person's or a stamp's name. The mode sets the caption and how the text is cleaned.
#pragma once

#include "foundations/modal_furniture.h"

class Dlg_Str : public CDialog {
 public:
  explicit Dlg_Str(CWnd* parent = nullptr);
  ~Dlg_Str() override;

  // 1 drawing number, 2 revision, 3 date, 4 person's name, 5 stamp's name, 6 frame template's name,
  // 7 frame name, 8 attribute value (may be empty); any other value edits a file name.
  int Mode = 1;
  int Unified = 0;  // modes 2 and 3: 1 when the edit applies to all chosen sheets
  CString Text;     // edit 202; kept as given when the dialog is cancelled

  // The caption a mode shows; empty for the modes that keep the template's caption.
  static CString Caption_Of(int mode, int unified);

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  Modal_Furniture Furniture;
};
