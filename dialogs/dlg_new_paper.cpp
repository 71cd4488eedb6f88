/*
 * Asks for the two sides of a custom paper in millimetres, starting from the last sizes in
 * G_BPlot_Cfg. OnOK refuses sides that are not positive or are too large, asks for confirmation of
 * small ones, and only then stores both.
 */
#include "dialogs/dlg_new_paper.h"

#include "core/bplot_cfg.h"
#include "frames/paper_model.h"

namespace {

constexpr int kTemplate = 714;
constexpr int kFirstEdit = 880;
constexpr int kSecondEdit = 879;

}  // namespace

BEGIN_MESSAGE_MAP(Dlg_New_Paper, CDialog)
END_MESSAGE_MAP()

Dlg_New_Paper::Dlg_New_Paper(CWnd* parent)
    : CDialog(kTemplate, parent), Side1(G_BPlot_Cfg.Custom_Paper_Long), Side2(G_BPlot_Cfg.Custom_Paper_Short) {}

void Dlg_New_Paper::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kFirstEdit, Side1);
  DDX_Text(dx, kSecondEdit, Side2);
}

BOOL Dlg_New_Paper::OnInitDialog() {
  CDialog::OnInitDialog();
  Furniture.Apply(*this);
  return TRUE;
}

void Dlg_New_Paper::OnOK() {
  if (!UpdateData(TRUE)) return;
  const double a = Side1, b = Side2;
  const wchar_t* const too_small = L"尺寸应大于 0 !";
  const wchar_t* const too_large = L"尺寸过大，不能超过 5080 mm (即200英寸) !";
  // Written as a negated comparison so that a NaN is refused together with zero and negative
  // sides.
  if (!(a > 0)) return Refuse_Input(*this, too_small, kFirstEdit, 0, 10);
  if (!(b > 0)) return Refuse_Input(*this, too_small, kSecondEdit, 0, 10);
  if (a > kLargest_Paper) return Refuse_Input(*this, too_large, kFirstEdit, 0, 10);
  if (b > kLargest_Paper) return Refuse_Input(*this, too_large, kSecondEdit, 0, 10);
  if (a < kSmallest_Paper || b < kSmallest_Paper) {
    if (MessageBoxW(GetSafeHwnd(), L"尺寸过小，小于50 mm。\n\n是否确认 ？", L"Kovrin", MB_YESNO | MB_ICONQUESTION) !=
        IDYES) {
      // After a No the user lands in the side that is too small, the first one when both are.
      CWnd* edit = GetDlgItem(a < kSmallest_Paper ? kFirstEdit : kSecondEdit);
      if (edit != nullptr) {
        edit->SetFocus();
        edit->SendMessage(EM_SETSEL, 0, 10);
      }
      return;
    }
  }
  // The cast drops the fraction: 594.7 is stored as 594, while the member Side1 or Side2 keeps
  // 594.7.
  G_BPlot_Cfg.Custom_Paper_Long = static_cast<int>(a);
  G_BPlot_Cfg.Custom_Paper_Short = static_cast<int>(b);
  EndDialog(IDOK);
}
