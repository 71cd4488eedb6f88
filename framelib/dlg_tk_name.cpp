/*
 * Edits one naming rule and shows the name it would give for fixed sample texts. A change in the
 * edit or the digit list ends in Show_Example, which reads the controls, builds the example and
 * writes everything back. Ready and Updating keep the notices raised by the dialog's own writes
 * from starting that round again. The caller sets Rule and Digits_Index beforehand and reads them
 * after OK.
 */
#include "framelib/dlg_tk_name.h"

#include "core/text_helper.h"
#include "frames/naming_rule.h"
#include "frames/tk_definitions.h"

namespace {

constexpr int kTemplate = 718;
constexpr int kRuleEdit = 216;
constexpr int kDigitsList = 886;
constexpr int kExampleLabel = 887;

}  // namespace

CString Naming_Rule_Example(const CString& rule) {
  // The order of the samples is the order of the rule's six fields; the paper name goes in
  // separately.
  const std::array<CString, 6> samples = {L"建施03", L"A", L"一层建筑平面图", L"2020.06.09", L"信息1", L"信息2"};
  CString text = L"输出示例： " + Rule_Name_Of(rule, samples, L"A1");
  Clean_File_Name(text, false);
  return text;
}

BEGIN_MESSAGE_MAP(Dlg_TK_Name, CDialog)
ON_EN_CHANGE(kRuleEdit, &Dlg_TK_Name::On_Rule_Change)
ON_CBN_SELCHANGE(kDigitsList, &Dlg_TK_Name::On_Digits_Change)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

Dlg_TK_Name::Dlg_TK_Name(CWnd* parent) : CDialog(kTemplate, parent) {}

void Dlg_TK_Name::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kRuleEdit, Rule);
  DDX_CBIndex(dx, kDigitsList, Digits_Index);
  DDX_Text(dx, kExampleLabel, Example_Text);
}

BOOL Dlg_TK_Name::OnInitDialog() {
  if (CWnd* list = GetDlgItem(kDigitsList)) {
    list->SendMessage(CB_RESETCONTENT);
    for (const wchar_t* item : {L"  1", L"  2", L"  3", L"  4", L"  5"})
      list->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }
  // Done before the base call, which sends the members to the controls and would otherwise show an
  // empty edit.
  if (Rule.IsEmpty()) Rule = G_TK_Library.Default_Naming_Rule;
  CDialog::OnInitDialog();
  Furniture.Apply(*this);
  // Set only after the controls are filled, so notices raised during the setup are ignored.
  Ready = true;
  Show_Example();
  return TRUE;
}

void Dlg_TK_Name::Exchange_To_Controls() {
  // Setting the edit raises its change notice; that one is ours, not the user's.
  Updating = true;
  UpdateData(FALSE);
  Updating = false;
}

void Dlg_TK_Name::Show_Example() {
  if (!UpdateData(TRUE)) return;
  Example_Text = Naming_Rule_Example(Rule);
  Exchange_To_Controls();
}

void Dlg_TK_Name::On_Rule_Change() {
  if (!Ready || Updating) return;
  const CString old = Rule;
  if (!UpdateData(TRUE)) return;
  // A notice that leaves the text unchanged needs no new example.
  if (Rule != old) Show_Example();
}

void Dlg_TK_Name::On_Digits_Change() {
  if (Ready) Show_Example();
}

void Dlg_TK_Name::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Cleaning comes before the test for empty, so a rule of nothing but blanks is refused as well.
  // The cleaned text is shown first, so the user sees what was refused.
  Clean_File_Name(Rule, true);
  G_Text_Helper.Trim_Left_Blanks(Rule);
  G_Text_Helper.Trim_Right_Blanks(Rule);
  Exchange_To_Controls();
  if (Rule.IsEmpty()) return Refuse_Input(*this, L"文件名不能为空 !", kRuleEdit, 0, 20);
  // An accepted rule also becomes the default that the next dialog opened with an empty rule
  // starts from.
  G_TK_Library.Default_Naming_Rule = Rule;
  EndDialog(IDOK);
}

HBRUSH Dlg_TK_Name::OnCtlColor(CDC* dc, CWnd* window, UINT kind) {
  HBRUSH brush = CDialog::OnCtlColor(dc, window, kind);
  const int id = window != nullptr ? window->GetDlgCtrlID() : 0;
  if (id == 954 || id == 955 || id == 956) dc->SetTextColor(RGB(0, 127, 0));
  if (id == kExampleLabel) dc->SetTextColor(RGB(0, 0, 200));
  return brush;
}
