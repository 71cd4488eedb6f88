#include "signs/dlg_psd.h"

#include "signs/sign_libraries.h"
#include "signs/stamp_library.h"
#include "win/message_box.h"

namespace {

constexpr int kTemplate = 816;
constexpr int kOldLabel = 917;
constexpr int kOldEdit = 916;
constexpr int kNewEdit = 918;
constexpr int kRangeNote = 229;
constexpr int kZeroNote = 230;
constexpr int kLargestCode = 999999;

}  // namespace

BEGIN_MESSAGE_MAP(Dlg_Psd, CDialog)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

Dlg_Psd::Dlg_Psd(KV_Sign& record, CWnd* parent) : CDialog(kTemplate, parent), Sign(&record) {}
Dlg_Psd::Dlg_Psd(KV_Stamp& record, CWnd* parent) : CDialog(kTemplate, parent), Stamp(&record) {}

int Dlg_Psd::Current_Code() const { return Sign != nullptr ? Sign->Code : Stamp->Code; }

bool Dlg_Psd::Store_Code(int code) {
  // A signature's code that becomes another non-zero value gets a fresh salt, so its check values differ.
  if (Sign != nullptr) return Sign->Change_Code(code);
  Stamp->Code = code;
  return true;
}

void Dlg_Psd::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kOldEdit, Old_Code);
  DDX_Text(dx, kNewEdit, New_Code);
}

BOOL Dlg_Psd::OnInitDialog() {
  Old_Code = New_Code = 0;
  CDialog::OnInitDialog();
  Furniture.Apply(*this);
  if (Current_Code() == 0) {
    if (CWnd* label = GetDlgItem(kOldLabel)) label->EnableWindow(FALSE);
    if (CWnd* edit = GetDlgItem(kOldEdit)) edit->EnableWindow(FALSE);
  }
  return TRUE;
}

HBRUSH Dlg_Psd::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
  HBRUSH brush = CDialog::OnCtlColor(dc, control, kind);
  const int id = control != nullptr ? control->GetDlgCtrlID() : 0;
  if (id == kRangeNote || id == kZeroNote) dc->SetTextColor(RGB(0, 0, 150));
  return brush;
}

void Dlg_Psd::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (Current_Code() > 0 && Old_Code != Current_Code()) return Refuse_Input(*this, L"原始授权码有误 !", kOldEdit, 0, 10);
  if (New_Code < 0 || New_Code > kLargestCode)
    return Refuse_Input(*this, L"授权码超出范围 !\n\n授权码范围: 0 - 999999\n\n输入 0 表示无需授权", kNewEdit, 0, 10);
  if (!Store_Code(New_Code))
    return Refuse_Input(*this, L"无法生成授权码的随机数，授权码未修改 !", kNewEdit, 0, 10);
  EndDialog(IDOK);
}
