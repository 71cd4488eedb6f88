// The drawing-number renumbering dialog: prefix, first number, suffix and digits of the new numbers.
#pragma once

#include "dialogs/number_edits.h"
#include "foundations/modal_furniture.h"

// Prefix (default "结施-"), start number (1), suffix (empty) and digits (two) are the shared number edits.
class Dlg_TuHao : public Number_Edits_Dialog {
 public:
  explicit Dlg_TuHao(CWnd* parent = nullptr);
  ~Dlg_TuHao() override;

  void Show_Example() override;
  // The k-th new number (k from 0): prefix, the padded number start + k and suffix.
  CString Number_At(int k) const;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  Modal_Furniture Furniture;
};

// What the renumbering offers from the first sheet's drawing number: the text before its trailing digits and
// their value. False (the dialog keeps its defaults) when the number ends in no digit or in a value of 0.
bool Renumbering_Proposal(const CString& first_number, CString& prefix, int& start);

CString Renumbering_Example(const CString& prefix, int start, const CString& suffix, int digits);
