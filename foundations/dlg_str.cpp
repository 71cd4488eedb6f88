/*
 * Runs a small modal dialog that edits one string, with the caption and the checks on OK chosen by
 * Mode. The caller sets Mode, Unified and Text before showing it and reads Text after IDOK.
 */
#include "foundations/dlg_str.h"

#include "core/text_helper.h"

namespace {
constexpr int kTemplate = 809;
constexpr int kTextEdit = 202;
}  // namespace

BEGIN_MESSAGE_MAP(Dlg_Str, CDialog)
END_MESSAGE_MAP()

Dlg_Str::Dlg_Str(CWnd* parent) : CDialog(kTemplate, parent) {}

Dlg_Str::~Dlg_Str() = default;

CString Dlg_Str::Caption_Of(int mode, int unified) {
  switch (mode) {
    case 1:
      return L"修改图号";
    case 2:
      return unified == 1 ? L"统一修改版次" : L"修改版次";
    case 3:
      return unified == 1 ? L"统一修改日期" : L"修改日期";
    case 4:
      return L"修改姓名";
    case 5:
      return L"修改印章名";
    case 6:
      return L"修改图框名";
    case 7:
      return L"图框名";
    case 8:
      return L"属性值";
    default:
      return CString();
  }
}

void Dlg_Str::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kTextEdit, Text);
}

BOOL Dlg_Str::OnInitDialog() {
  CDialog::OnInitDialog();
  Furniture.Apply(*this);
  const CString caption = Caption_Of(Mode, Unified);
  if (!caption.IsEmpty()) SetWindowText(caption);
  return TRUE;
}

void Dlg_Str::OnOK() {
  // A failed exchange leaves the dialog open.
  if (!UpdateData(TRUE)) return;
  // Cleaning comes before trimming, so blanks it leaves at the ends go too. The result is written
  // back to the edit, so after a refusal the user sees the text that was judged.
  if (Mode == 6 || Mode == 7) Clean_File_Name(Text, true);
  G_Text_Helper.Trim_Blanks(Text);
  UpdateData(FALSE);
  if (Mode != 8 && Text.IsEmpty()) {
    MessageBoxW(GetSafeHwnd(), L"不能为空 !", L"Kovrin", MB_OK | MB_ICONINFORMATION);
    if (CWnd* edit = GetDlgItem(kTextEdit)) edit->SetFocus();
    return;
  }
  EndDialog(IDOK);
}
