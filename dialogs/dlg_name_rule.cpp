/*
 * Builds a file naming rule from a prefix, a zero-padded number and a suffix, shows a live example
 * of it, and lets the user pick one of nine plot orders on a picture. UpdateData brings the
 * controls into the members; Show_Example rebuilds the example from them and writes it back. The
 * mouse handlers change Order_Picture and redraw it. A placeholder prefix becomes the drawing's
 * name on opening and turns back into the placeholder on OK.
 */
#include "dialogs/dlg_name_rule.h"

#include <algorithm>

#include "core/text_helper.h"
#include "foundations/drawing_helper.h"
#include "mfc/extension_module.h"

namespace {

constexpr int kTemplate = 716;
constexpr int kPicture = 215;
constexpr const wchar_t* kDrawingNameWord = L"???";

CString With_Paper_Words(const CString& text, const wchar_t* size_word, const wchar_t* paper_word) {
  CString result = text;
  // The longer word must go first because it begins with the shorter one. The other way round,
  // 纸张尺寸 would become A1尺寸 and the size would not appear.
  result.Replace(L"纸张尺寸", size_word);
  result.Replace(L"纸张", paper_word);
  return result;
}

}  // namespace

CString Name_Rule_Example(const CString& prefix, int start, const CString& suffix, int digits) {
  CString text = Example_Lines(start, [&](int position, long long number) {
    // The first two names are on an A1 paper, the others on an A2.
    const bool a1 = position < 2;
    return With_Paper_Words(prefix, a1 ? L"A1(841x594)" : L"A2(594x420)", a1 ? L"A1" : L"A2") +
           Format_Zero_Padded(number, digits) +
           With_Paper_Words(suffix, a1 ? L"A1(841x594)" : L"A2(594x420)", a1 ? L"A1" : L"A2");
  });
  Clean_File_Name(text, false);
  return text;
}

BEGIN_MESSAGE_MAP(Dlg_Name_Rule, Number_Edits_Dialog)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

Dlg_Name_Rule::Dlg_Name_Rule(CWnd* parent) : Number_Edits_Dialog(kTemplate, parent) { Prefix = L"File"; }

Dlg_Name_Rule::~Dlg_Name_Rule() = default;

void Dlg_Name_Rule::DoDataExchange(CDataExchange* dx) {
  Number_Edits_Dialog::DoDataExchange(dx);
  DDX_Control(dx, kPicture, Picture);
}

BOOL Dlg_Name_Rule::OnInitDialog() {
  Fill_Digits_List();
  // This has to precede CDialog::OnInitDialog, which copies the members into the edits.
  if (Prefix.CompareNoCase(kDrawingNameWord) == 0) Prefix = G_Drawing_Helper.Drawing_Name();
  CDialog::OnInitDialog();
  Furniture.Apply(*this);
  Mouse.Attach(this, kPicture);
  Start_Watching();
  Show_Example();
  Show_Order_Picture();
  return TRUE;
}

void Dlg_Name_Rule::Show_Example() {
  if (!UpdateData(TRUE)) return;
  // Digits_Index counts from zero, so index 1 asks for two digits.
  Example_Text = Name_Rule_Example(Prefix, Start_Number, Suffix, Digits_Index + 1);
  Exchange_To_Controls();
}

void Dlg_Name_Rule::Show_Order_Picture() {
  // The held value stays in the member the caller reads back: 0 becomes 1 and 12 becomes 9.
  Order_Picture = std::clamp(Order_Picture, 1, 9);
  Picture.Set_Bitmap(Order_Picture_Bitmap(Order_Picture));
}

void Dlg_Name_Rule::OnLButtonDown(UINT flags, CPoint point) {
  if (Mouse.Button_Down(point, Order_Picture)) Show_Order_Picture();
  Number_Edits_Dialog::OnLButtonDown(flags, point);
}

void Dlg_Name_Rule::OnLButtonUp(UINT flags, CPoint point) {
  Mouse.Button_Up(point);
  Number_Edits_Dialog::OnLButtonUp(flags, point);
}

void Dlg_Name_Rule::OnMouseMove(UINT flags, CPoint point) {
  if (Mouse.Move(point, Order_Picture)) Show_Order_Picture();
  Number_Edits_Dialog::OnMouseMove(flags, point);
}

void Dlg_Name_Rule::OnOK() {
  if (!UpdateData(TRUE)) return;
  // The rule keeps following the drawing's name rather than its present text.
  if (Prefix.CompareNoCase(G_Drawing_Helper.Drawing_Name()) == 0) Prefix = kDrawingNameWord;
  // CDialog::OnOK is not used, as it would read the edits again and put the drawing's name back
  // over the placeholder.
  EndDialog(IDOK);
}
