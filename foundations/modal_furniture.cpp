/*
 * Dresses a small modal dialog as it opens and reports refused input. Each button is attached to
 * its control before its icons are set, because the icons are sized from the live window.
 */
#include "foundations/modal_furniture.h"

#include "core/monitor.h"
#include "mfc/extension_module.h"

namespace {

constexpr int kHandCursor = 709;
constexpr int kIconSize = 32;

void Dress_Button(Pic_Button& button, CDialog& dialog, int id, WORD hover, WORD normal) {
  if (dialog.GetDlgItem(id) == nullptr) return;
  button.SubclassDlgItem(static_cast<UINT>(id), &dialog);
  button.Set_Icons(hover, normal, kIconSize);
  (void)button.Set_Cursor(kHandCursor);
  button.Set_Hover_Text_Colour(RGB(255, 0, 0), 0);
}

}  // namespace

void Modal_Furniture::Apply(CDialog& dialog) {
  Icon.Apply(dialog);
  Centre_On_Cursor(dialog);
  Dress_Button(Ok_Button, dialog, IDOK, 295, 296);
  Dress_Button(Cancel_Button, dialog, IDCANCEL, 298, 297);
}

void Centre_On_Cursor(CWnd& window) {
  CRect outer;
  window.GetWindowRect(&outer);
  CPoint cursor;
  GetCursorPos(&cursor);
  const int width = outer.Width(), height = outer.Height();
  // Right and bottom are built from left and top, so an odd width loses no pixel: 301 at cursor x
  // 500 runs from 350 to 651.
  CRect r(cursor.x - width / 2, cursor.y - height / 2, cursor.x - width / 2 + width, cursor.y - height / 2 + height);
  Clamp_To_Cursor_Monitor(r.left, r.top, r.right, r.bottom);
  window.MoveWindow(r.left, r.top, width, height, TRUE);
}

void Refuse_Input(CDialog& dialog, const wchar_t* message, int edit, int first, int last) {
  MessageBoxW(dialog.GetSafeHwnd(), message, L"Kovrin", MB_OK | MB_ICONINFORMATION);
  CWnd* control = dialog.GetDlgItem(edit);
  if (control == nullptr) return;
  // Done after the message box has closed, since the box itself takes the focus.
  control->SetFocus();
  control->SendMessage(EM_SETSEL, static_cast<WPARAM>(first), last);
}
