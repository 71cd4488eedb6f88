/*
 * Builds new drawing numbers from a prefix, a start number, a suffix and a digit count, which the
 * base class exchanges with its edits. Opening fills the digits list, exchanges the values, starts
 * watching the edits and shows the first example, in that order.
 */
#include "dialogs/dlg_tuhao.h"

#include "core/text_helper.h"

namespace {

constexpr int kTemplate = 826;

}  // namespace

bool Renumbering_Proposal(const CString& first_number, CString& prefix, int& start) {
  CString before;
  const int value = G_Text_Helper.Split_Trailing_Number(first_number, before);
  if (value <= 0) return false;
  prefix = before;
  start = value;
  return true;
}

CString Renumbering_Example(const CString& prefix, int start, const CString& suffix, int digits) {
  return Example_Lines(start,
                       [&](int, long long number) { return prefix + Format_Zero_Padded(number, digits) + suffix; });
}

BEGIN_MESSAGE_MAP(Dlg_TuHao, Number_Edits_Dialog)
END_MESSAGE_MAP()

Dlg_TuHao::Dlg_TuHao(CWnd* parent) : Number_Edits_Dialog(kTemplate, parent) { Prefix = L"结施-"; }

Dlg_TuHao::~Dlg_TuHao() = default;

BOOL Dlg_TuHao::OnInitDialog() {
  Fill_Digits_List();
  CDialog::OnInitDialog();
  Furniture.Apply(*this);
  Start_Watching();
  Show_Example();
  return TRUE;
}

void Dlg_TuHao::Show_Example() {
  if (!UpdateData(TRUE)) return;
  Example_Text = Renumbering_Example(Prefix, Start_Number, Suffix, Digits_Index + 1);
  Exchange_To_Controls();
}

// With start 1, k = 2 and Digits_Index 1 the number is 3 padded to two digits, "结施-03". Widening
// before the addition keeps a start near the int limit from overflowing.
CString Dlg_TuHao::Number_At(int k) const {
  return Prefix + Format_Zero_Padded(static_cast<long long>(Start_Number) + k, Digits_Index + 1) + Suffix;
}

void Dlg_TuHao::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}
