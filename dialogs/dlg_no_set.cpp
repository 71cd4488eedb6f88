/*
 * Sets up an optional sequence number in front of file names and the order in which sheets are
 * plotted. Show_Example reads the controls, rebuilds the sample and greys the number controls when
 * no number is inserted. Show_Order_Picture draws from one of two picture sets, chosen by
 * Order_Kind, and mouse input reaches the picture only in the by-position kind. OnOK turns a
 * prefix equal to the drawing's name into the placeholder.
 */
#include "dialogs/dlg_no_set.h"

#include <algorithm>

#include "core/text_helper.h"
#include "foundations/drawing_helper.h"

namespace {

constexpr int kTemplate = 807;
constexpr int kInsertCheck = 900;
constexpr int kPicture = 215;
constexpr int kPriorityRadio = 873;
constexpr int kPositionRadio = 874;
constexpr const wchar_t* kDrawingNameWord = L"???";
// Labels and controls that only mean something while numbers are inserted.
constexpr int kNumberControls[] = {230, 901, 902, 217, 261, 886};

}  // namespace

// With prefix A, suffix _ and two digits, number 1 gives A01_xxxxxxx; without the flag each line
// is just Axxxxxxx, and start, suffix and digits have no effect on the text.
CString Numbering_Example(bool insert_number, const CString& prefix, int start, const CString& suffix, int digits) {
  CString text = Example_Lines(start, [&](int, long long number) {
    return insert_number ? prefix + Format_Zero_Padded(number, digits) + suffix + L"xxxxxxx" : prefix + L"xxxxxxx";
  });
  Clean_File_Name(text, false);
  return text;
}

BEGIN_MESSAGE_MAP(Dlg_No_Set, Number_Edits_Dialog)
ON_BN_CLICKED(kInsertCheck, &Dlg_No_Set::On_Insert_Click)
ON_BN_CLICKED(kPriorityRadio, &Dlg_No_Set::On_Order_Kind_Click)
ON_BN_CLICKED(kPositionRadio, &Dlg_No_Set::On_Order_Kind_Click)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

Dlg_No_Set::Dlg_No_Set(CWnd* parent) : Number_Edits_Dialog(kTemplate, parent) { Suffix = L"_"; }

Dlg_No_Set::~Dlg_No_Set() = default;

void Dlg_No_Set::DoDataExchange(CDataExchange* dx) {
  Number_Edits_Dialog::DoDataExchange(dx);
  DDX_Check(dx, kInsertCheck, Insert_Number);
  // DDX_Radio takes the first button of a group, which must carry the group style, and gives -1
  // when no button is checked.
  DDX_Radio(dx, kPriorityRadio, Order_Kind);
  DDX_Control(dx, kPicture, Picture);
}

BOOL Dlg_No_Set::OnInitDialog() {
  Fill_Digits_List();
  CDialog::OnInitDialog();
  Furniture.Apply(*this);
  Mouse.Attach(this, kPicture);
  Start_Watching();
  Show_Example();
  Show_Order_Picture();
  return TRUE;
}

void Dlg_No_Set::Show_Example() {
  if (!UpdateData(TRUE)) return;
  const bool insert = Insert_Number != 0;
  Example_Text = Numbering_Example(insert, Prefix, Start_Number, Suffix, Digits_Index + 1);
  Exchange_To_Controls();
  for (int id : kNumberControls)
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(insert);
}

void Dlg_No_Set::On_Insert_Click() { Show_Example(); }

void Dlg_No_Set::On_Order_Kind_Click() {
  // Order_Kind still holds the old choice at this point, and Show_Order_Picture selects the
  // picture set by it, so the radios are read first.
  if (!UpdateData(TRUE)) return;
  Show_Order_Picture();
}

void Dlg_No_Set::Show_Order_Picture() {
  Order_Picture = std::clamp(Order_Picture, 1, 9);
  Picture.Set_Bitmap(Picture_Follows_Mouse() ? Order_Picture_Bitmap(Order_Picture)
                                             : Priority_Order_Picture_Bitmap(Order_Picture));
}

void Dlg_No_Set::OnLButtonDown(UINT flags, CPoint point) {
  // The kind is tested first: in priority order Mouse is not called at all, so a click cannot
  // change Order_Picture.
  if (Picture_Follows_Mouse() && Mouse.Button_Down(point, Order_Picture)) Show_Order_Picture();
  Number_Edits_Dialog::OnLButtonDown(flags, point);
}

void Dlg_No_Set::OnLButtonUp(UINT flags, CPoint point) {
  if (Picture_Follows_Mouse()) Mouse.Button_Up(point);
  Number_Edits_Dialog::OnLButtonUp(flags, point);
}

void Dlg_No_Set::OnMouseMove(UINT flags, CPoint point) {
  if (Picture_Follows_Mouse() && Mouse.Move(point, Order_Picture)) Show_Order_Picture();
  Number_Edits_Dialog::OnMouseMove(flags, point);
}

void Dlg_No_Set::OnOK() {
  if (!UpdateData(TRUE)) return;
  // The prefix keeps following the drawing's name rather than its present text.
  if (Prefix.CompareNoCase(G_Drawing_Helper.Drawing_Name()) == 0) {
    Prefix = kDrawingNameWord;
    // The edit is brought into line with the member, so a later read of the controls finds the
    // placeholder and not the drawing's name.
    Exchange_To_Controls();
  }
  EndDialog(IDOK);
}
