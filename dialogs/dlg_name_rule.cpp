#include "dialogs/dlg_name_rule.h"

#include <algorithm>

#include "foundations/drawing_helper.h"
#include "foundations/text_helper.h"
#include "mfc/extension_module.h"

namespace {

constexpr int kTemplate = 716;
constexpr int kPicture = 215;
constexpr int kPrefixEdit = 216;
constexpr int kStartEdit = 217;
constexpr int kSuffixEdit = 261;
constexpr int kDigitsList = 886;
constexpr int kExampleLabel = 887;
constexpr const wchar_t* kDrawingNameWord = L"???";

CString With_Paper_Words(const CString& text, const wchar_t* size_word, const wchar_t* paper_word) {
  CString result = text;
  result.Replace(L"纸张尺寸", size_word);
  result.Replace(L"纸张", paper_word);
  return result;
}

}  // namespace

CString Name_Rule_Example(const CString& prefix, int start, const CString& suffix, int digits) {
  const long long first = start;
  CString p = With_Paper_Words(prefix, L"A1(841x594)", L"A1");
  CString s = With_Paper_Words(suffix, L"A1(841x594)", L"A1");
  CString text = L"示   例\n\n" + p + Format_Zero_Padded(first, digits) + s;
  text += L"\n\n" + p + Format_Zero_Padded(first + 1, digits) + s;
  p = With_Paper_Words(prefix, L"A2(594x420)", L"A2");
  s = With_Paper_Words(suffix, L"A2(594x420)", L"A2");
  text += L"\n\n" + p + Format_Zero_Padded(first + 2, digits) + s;
  text += L"\n\n..........";
  text += L"\n\n" + p + Format_Zero_Padded(first + 10, digits) + s;
  text += L"\n\n" + p + Format_Zero_Padded(first + 11, digits) + s;
  Clean_File_Name(text, false);
  return text;
}

BEGIN_MESSAGE_MAP(Dlg_Name_Rule, CDialog)
ON_EN_CHANGE(kPrefixEdit, &Dlg_Name_Rule::On_Prefix_Change)
ON_EN_CHANGE(kStartEdit, &Dlg_Name_Rule::On_Start_Number_Change)
ON_EN_CHANGE(kSuffixEdit, &Dlg_Name_Rule::On_Suffix_Change)
ON_CBN_SELCHANGE(kDigitsList, &Dlg_Name_Rule::On_Digits_Change)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

Dlg_Name_Rule::Dlg_Name_Rule(CWnd* parent) : CDialog(kTemplate, parent) {}

Dlg_Name_Rule::~Dlg_Name_Rule() = default;

void Dlg_Name_Rule::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kPicture, Picture);
  DDX_Text(dx, kPrefixEdit, Prefix);
  DDX_Text(dx, kStartEdit, Start_Number);
  DDX_Text(dx, kSuffixEdit, Suffix);
  DDX_CBIndex(dx, kDigitsList, Digits_Index);
  DDX_Text(dx, kExampleLabel, Example_Text);
}

BOOL Dlg_Name_Rule::OnInitDialog() {
  if (CWnd* list = GetDlgItem(kDigitsList)) {
    list->SendMessage(CB_RESETCONTENT);
    for (const wchar_t* item : {L"  1", L"  2", L"  3", L"  4", L"  5"})
      list->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }
  if (Prefix.CompareNoCase(kDrawingNameWord) == 0) Prefix = G_Drawing_Helper.Drawing_Name();
  CDialog::OnInitDialog();
  Furniture.Apply(*this);
  Mouse.Attach(this, kPicture);
  Ready = true;
  Show_Example();
  Show_Order_Picture();
  return TRUE;
}

void Dlg_Name_Rule::Exchange_To_Controls() {
  // Setting the edits raises their change notices; those are ours, not the user's.
  Updating = true;
  UpdateData(FALSE);
  Updating = false;
}

void Dlg_Name_Rule::Show_Example() {
  if (!UpdateData(TRUE)) return;
  Example_Text = Name_Rule_Example(Prefix, Start_Number, Suffix, Digits_Index + 1);
  Exchange_To_Controls();
}

void Dlg_Name_Rule::On_Prefix_Change() {
  if (!Ready || Updating) return;
  const CString old = Prefix;
  if (!UpdateData(TRUE)) return;
  if (Prefix != old) Show_Example();
}

void Dlg_Name_Rule::On_Suffix_Change() {
  if (!Ready || Updating) return;
  const CString old = Suffix;
  if (!UpdateData(TRUE)) return;
  if (Suffix != old) Show_Example();
}

void Dlg_Name_Rule::On_Start_Number_Change() {
  if (!Ready || Updating) return;
  CString text;
  GetDlgItemText(kStartEdit, text);
  // An empty edit or a lone minus is a number still being typed.
  if (text.IsEmpty() || text == L"-") return;
  const int old = Start_Number;
  if (!UpdateData(TRUE)) return;
  if (Start_Number != old) Show_Example();
}

void Dlg_Name_Rule::On_Digits_Change() {
  if (Ready) Show_Example();
}

HBRUSH Dlg_Name_Rule::OnCtlColor(CDC* dc, CWnd* window, UINT kind) {
  HBRUSH brush = CDialog::OnCtlColor(dc, window, kind);
  if (window != nullptr && window->GetDlgCtrlID() == kExampleLabel) dc->SetTextColor(RGB(0, 0, 200));
  return brush;
}

void Dlg_Name_Rule::Show_Order_Picture() {
  Order_Picture = std::clamp(Order_Picture, 1, 9);
  Picture.Set_Bitmap(Order_Picture_Bitmap(Order_Picture));
}

void Dlg_Name_Rule::OnLButtonDown(UINT flags, CPoint point) {
  if (Mouse.Button_Down(point, Order_Picture)) Show_Order_Picture();
  CDialog::OnLButtonDown(flags, point);
}

void Dlg_Name_Rule::OnLButtonUp(UINT flags, CPoint point) {
  Mouse.Button_Up(point);
  CDialog::OnLButtonUp(flags, point);
}

void Dlg_Name_Rule::OnMouseMove(UINT flags, CPoint point) {
  if (Mouse.Move(point, Order_Picture)) Show_Order_Picture();
  CDialog::OnMouseMove(flags, point);
}

void Dlg_Name_Rule::OnOK() {
  if (!UpdateData(TRUE)) return;
  // The rule keeps following the drawing's name rather than its present text.
  if (Prefix.CompareNoCase(G_Drawing_Helper.Drawing_Name()) == 0) Prefix = kDrawingNameWord;
  EndDialog(IDOK);
}
