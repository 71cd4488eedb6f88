/*
 * Holds two small dialogs that edit a plot scale, the second together with a percentage for
 * filtering. Both round the scale before CDialog::OnInitDialog puts it into the edit. Their OnOK
 * reads the edits and closes only once the values pass, leaving the results in the public members
 * for the caller.
 */
#include "dialogs/dlg_scale.h"

#include "core/text_helper.h"
#include "dialogs/dlg_filter_order.h"

namespace {

constexpr int kScaleTemplate = 713;
constexpr int kDefaultScaleTemplate = 810;
constexpr int kScaleEdit = 878;
constexpr int kFilterEdit = 879;
constexpr int kAutoDetectCheck = 914;
constexpr const wchar_t* kScaleNotPositive = L"打印比例应大于 0 !";

}  // namespace

BEGIN_MESSAGE_MAP(Dlg_Sc_Set, CDialog)
END_MESSAGE_MAP()

Dlg_Sc_Set::Dlg_Sc_Set(CWnd* parent) : CDialog(kScaleTemplate, parent) {}

void Dlg_Sc_Set::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kScaleEdit, Scale);
}

BOOL Dlg_Sc_Set::OnInitDialog() {
  Round_For_Display(Scale);
  CDialog::OnInitDialog();
  Furniture.Apply(*this);
  // Mode 0 keeps the caption of the dialog template.
  if (Mode == 1) SetWindowText(L"统一修改打印比例");
  if (Mode == 2) SetWindowText(L"打印比例");
  return TRUE;
}

void Dlg_Sc_Set::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (!(Scale > 0)) return Refuse_Input(*this, kScaleNotPositive, kScaleEdit, 0, 20);
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(Dlg_Sc_SetW, CDialog)
ON_BN_CLICKED(kAutoDetectCheck, &Dlg_Sc_SetW::On_Auto_Detect)
END_MESSAGE_MAP()

Dlg_Sc_SetW::Dlg_Sc_SetW(CWnd* parent) : CDialog(kDefaultScaleTemplate, parent) {}

void Dlg_Sc_SetW::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kScaleEdit, Default_Scale);
  DDX_Check(dx, kAutoDetectCheck, Auto_Detect);
  DDX_Text(dx, kFilterEdit, Filter_Percent);
}

BOOL Dlg_Sc_SetW::OnInitDialog() {
  Round_For_Display(Default_Scale);
  CDialog::OnInitDialog();
  Furniture.Apply(*this);
  Enable_Scale_Edit();
  return TRUE;
}

void Dlg_Sc_SetW::Enable_Scale_Edit() {
  // The check box itself is asked, because a click does not change Auto_Detect until the next
  // UpdateData.
  if (CWnd* edit = GetDlgItem(kScaleEdit)) edit->EnableWindow(IsDlgButtonChecked(kAutoDetectCheck) == 0);
}

void Dlg_Sc_SetW::On_Auto_Detect() { Enable_Scale_Edit(); }

void Dlg_Sc_SetW::OnOK() {
  if (!UpdateData(TRUE)) return;
  // The scale counts only with detection off. With it on the edit is greyed, so a zero there must
  // not stop the user from closing the dialog.
  if (Auto_Detect == 0 && !(Default_Scale > 0)) return Refuse_Input(*this, kScaleNotPositive, kScaleEdit, 0, 10);
  if (!Check_Filter_Percent(*this, Filter_Percent, kFilterEdit)) return;
  EndDialog(IDOK);
}
