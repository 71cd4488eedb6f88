/*
 * Lets the user edit one file name in a modal dialog; OK trims the blanks at both ends and closes
 * only when something is left.
 */
#include "dialogs/dlg_file_name.h"

#include "core/text_helper.h"

namespace {
constexpr int kTemplate = 102;
constexpr int kNameEdit = 202;
}  // namespace

BEGIN_MESSAGE_MAP(Dlg_FileName, CDialog)
END_MESSAGE_MAP()

Dlg_FileName::Dlg_FileName(CWnd* parent) : CDialog(kTemplate, parent) {}

void Dlg_FileName::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kNameEdit, File_Name);
}

BOOL Dlg_FileName::OnInitDialog() {
  CDialog::OnInitDialog();
  Furniture.Apply(*this);
  return TRUE;
}

void Dlg_FileName::OnOK() {
  if (!UpdateData(TRUE)) return;
  G_Text_Helper.Trim_Left_Blanks(File_Name);
  G_Text_Helper.Trim_Right_Blanks(File_Name);
  // Shows the trimmed name, so an entry of blanks alone is visibly empty when refused.
  UpdateData(FALSE);
  if (File_Name.IsEmpty()) {
    Refuse_Input(*this, L"文件名不能为空 !", kNameEdit, 0, 20);
    return;
  }
  EndDialog(IDOK);
}
