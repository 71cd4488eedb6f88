/*
 * Runs two small modal dialogs, one for a percentage and one for an order picked on a picture.
 * Each works on a public member that the caller sets before DoModal and reads after IDOK. The
 * percentage is checked when OK is pressed, while the picture value is changed by the mouse
 * handlers and redrawn at once.
 */
#include "dialogs/dlg_filter_order.h"

#include <algorithm>

namespace {

constexpr int kFilterEdit = 879;
constexpr int kPicture = 215;

}  // namespace

bool Check_Filter_Percent(CDialog& dialog, double percent, int edit) {
  // Both ends are allowed: 0 and 30 pass, 30.5 is refused.
  if (percent >= 0 && percent <= 30) return true;
  Refuse_Input(dialog, L"过滤比例应在 0 ~ 30 % 之间 !", edit, 0, 10);
  return false;
}

BEGIN_MESSAGE_MAP(Dlg_Filter, CDialog)
END_MESSAGE_MAP()

Dlg_Filter::Dlg_Filter(CWnd* parent) : CDialog(kTemplate, parent) {}

void Dlg_Filter::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kFilterEdit, Filter_Percent);
}

BOOL Dlg_Filter::OnInitDialog() {
  CDialog::OnInitDialog();
  Furniture.Apply(*this);
  return TRUE;
}

void Dlg_Filter::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (!Check_Filter_Percent(*this, Filter_Percent, kFilterEdit)) return;
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(Dlg_SortType, CDialog)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

Dlg_SortType::Dlg_SortType(CWnd* parent) : CDialog(kTemplate, parent) {}

void Dlg_SortType::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kPicture, Picture);
}

BOOL Dlg_SortType::OnInitDialog() {
  CDialog::OnInitDialog();
  Furniture.Apply(*this);
  Mouse.Attach(this, kPicture);
  SetWindowText(L"选择打印顺序");
  Show_Order_Picture();
  return TRUE;
}

void Dlg_SortType::Show_Order_Picture() {
  // An out-of-range value is corrected in the member itself, so 0 becomes 1 and 12 becomes 9
  // before a bitmap is chosen.
  Order_Picture = std::clamp(Order_Picture, 1, 9);
  Picture.Set_Bitmap(Order_Picture_Bitmap(Order_Picture));
}

void Dlg_SortType::OnLButtonDown(UINT flags, CPoint point) {
  // The helper receives Order_Picture and reports whether the picture needs drawing again.
  if (Mouse.Button_Down(point, Order_Picture)) Show_Order_Picture();
  CDialog::OnLButtonDown(flags, point);
}

void Dlg_SortType::OnLButtonUp(UINT flags, CPoint point) {
  Mouse.Button_Up(point);
  CDialog::OnLButtonUp(flags, point);
}

void Dlg_SortType::OnMouseMove(UINT flags, CPoint point) {
  if (Mouse.Move(point, Order_Picture)) Show_Order_Picture();
  CDialog::OnMouseMove(flags, point);
}

void Dlg_SortType::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}
