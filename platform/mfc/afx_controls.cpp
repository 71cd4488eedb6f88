// The control classes: owner-draw requests come back to the control's object.
#include "mfc/afx_controls.h"

// Gives the button its own WM_DRAWITEM. FALSE means the message was not dealt with here; on TRUE,
// the value in result is the answer to the message.
BOOL CButton::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
  if (message != WM_DRAWITEM) return FALSE;
  DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  *result = TRUE;
  return TRUE;
}

BOOL CStatic::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
  if (message != WM_DRAWITEM) return FALSE;
  DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  *result = TRUE;
  return TRUE;
}

// Handles drawing alone: for a measure or compare request the combo box answers FALSE and leaves
// result untouched.
BOOL CComboBox::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
  if (message != WM_DRAWITEM) return FALSE;
  DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  *result = TRUE;
  return TRUE;
}

// A list box also answers for item heights and sort order, which an owner-drawn list may ask about
// besides drawing.
BOOL CListBox::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_DRAWITEM:
      DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
      *result = TRUE;
      return TRUE;
    // MeasureItem answers by writing into the structure, which belongs to the sender of the
    // message, so the pointer is good for this call and must not be kept.
    case WM_MEASUREITEM:
      MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
      *result = TRUE;
      return TRUE;
    // Here the result is the comparison itself: negative, zero or positive as the first item sorts
    // before, equal to or after the second.
    case WM_COMPAREITEM:
      *result = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
  if (message != WM_DRAWITEM) return FALSE;
  DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  *result = TRUE;
  return TRUE;
}

void CEdit::GetSel(int& start, int& end) const {
  // The positions come back through two DWORDs because the message's own return value packs them
  // into 16 bits each, too few for long texts.
  DWORD s = 0, e = 0;
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  start = static_cast<int>(s), end = static_cast<int>(e);
}

void CComboBox::GetLBText(int index, CString& out) const {
  // The length leaves out the terminating null, and a bad index gives CB_ERR, which is -1; the
  // caller then gets an empty string.
  const int n = GetLBTextLen(index);
  if (n < 0) {
    out = L"";
    return;
  }
  // One extra character makes room for the null that the control writes. For a 5-character item
  // the buffer holds 6 and is cut back to 5 below, so the null doesn't become part of the string.
  std::wstring s(static_cast<std::size_t>(n) + 1, L'\0');
  SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
  s.resize(static_cast<std::size_t>(n));
  out = CString(std::move(s));
}

void CListBox::GetText(int index, CString& out) const {
  // Works like CComboBox::GetLBText: LB_ERR is negative and yields an empty string, otherwise the
  // buffer is the length plus one for the null.
  const int n = GetTextLen(index);
  if (n < 0) {
    out = L"";
    return;
  }
  std::wstring s(static_cast<std::size_t>(n) + 1, L'\0');
  SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
  s.resize(static_cast<std::size_t>(n));
  out = CString(std::move(s));
}

int CHeaderCtrl::GetItemCount() const {
  // The header belongs to its list: the column count is the list's.
  int n = 0;
  LVCOLUMNW c;
  // Asks for the width because it needs no buffer; the value is not used. The first index that
  // fails ends the loop: with three columns, 0, 1 and 2 succeed, 3 fails, and n is 3.
  c.mask = LVCF_WIDTH;
  while (::SendMessageW(m_hWnd, LVM_GETCOLUMNW, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(&c))) ++n;
  return n;
}

// The header object borrows the list's own handle, set afresh on each call, so messages sent
// through it reach the list. The pointer refers to a member and dies with this list object.
CHeaderCtrl* CListCtrl::GetHeaderCtrl() {
  header_.m_hWnd = m_hWnd;
  return &header_;
}

int CListCtrl::InsertColumn(int column, LPCWSTR heading, int format, int width, int subItem) {
  LVCOLUMNW c;
  // The mask tells the control which fields to read. A width or subItem of -1 clears its bit, so a
  // call with width 80 and the default subItem passes text, format and width, and the -1 in
  // iSubItem is ignored.
  c.mask = LVCF_TEXT | LVCF_FMT | (width >= 0 ? LVCF_WIDTH : 0u) | (subItem >= 0 ? LVCF_SUBITEM : 0u);
  c.fmt = format;
  c.cx = width;
  c.pszText = const_cast<LPWSTR>(heading);
  c.iSubItem = subItem;
  return static_cast<int>(SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&c)));
}

int CListCtrl::InsertItem(int index, LPCWSTR text) {
  LVITEMW item;
  item.mask = LVIF_TEXT;
  item.iItem = index;
  // The structure has one pointer type for reading and writing, so the const is cast away; an
  // insert just reads the text.
  item.pszText = const_cast<LPWSTR>(text);
  return InsertItem(&item);
}

BOOL CListCtrl::SetItemText(int item, int subItem, LPCWSTR text) {
  LVITEMW i;
  i.iSubItem = subItem;
  i.pszText = const_cast<LPWSTR>(text);
  // The row travels in WPARAM and the structure supplies the column and the text, so iItem isn't
  // needed.
  return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&i)));
}

CString CListCtrl::GetItemText(int item, int subItem) const {
  // The text is limited by this buffer of 1024 characters, terminating null included, so at most
  // 1023 come back.
  std::wstring buffer(1024, L'\0');
  LVITEMW i;
  i.iSubItem = subItem;
  i.pszText = buffer.data();
  i.cchTextMax = static_cast<int>(buffer.size());
  const auto n = SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&i));
  // The message answers the number of characters copied; cutting the buffer to it drops the unused
  // nulls, and a negative answer is treated as an empty text.
  buffer.resize(static_cast<std::size_t>(std::max<LRESULT>(0, n)));
  return CString(std::move(buffer));
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  LVITEMW i;
  // Bits outside mask keep their value. To clear a selection, pass state 0 with LVIS_SELECTED in
  // the mask.
  i.state = state;
  i.stateMask = mask;
  return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&i)));
}

BOOL CListCtrl::SetItemData(int item, std::uintptr_t data) {
  LVITEMW i;
  i.mask = LVIF_PARAM;
  i.iItem = item;
  i.lParam = static_cast<LPARAM>(data);
  return static_cast<BOOL>(SendMessage(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&i)));
}

std::uintptr_t CListCtrl::GetItemData(int item) const {
  LVITEMW i;
  i.mask = LVIF_PARAM;
  i.iItem = item;
  SendMessage(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&i));
  return static_cast<std::uintptr_t>(i.lParam);
}

BOOL CListCtrl::GetItemRect(int item, RECT* r, UINT code) const {
  // The rectangle is input as well as output: the control reads from left which part of the item
  // is wanted, then overwrites the whole structure. This has to be set before the message is sent.
  r->left = static_cast<LONG>(code);
  return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(r)));
}

BOOL CListCtrl::GetSubItemRect(int item, int subItem, int area, RECT& r) const {
  // As in GetItemRect, the request travels inside the rectangle: the column in top and the wanted
  // area in left, both replaced by the answer.
  r.top = subItem;
  r.left = area;
  return static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r)));
}

int CTabCtrl::InsertItem(int index, LPCWSTR text) {
  TCITEMW item;
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<LPWSTR>(text);
  return static_cast<int>(SendMessage(TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
  return CreateEx(0, L"tooltips_class32", L"", WS_POPUP | style, RECT{0, 0, 0, 0}, parent, 0);
}

BOOL CToolTipCtrl::AddTool(CWnd* window, LPCWSTR text) {
  TOOLINFOW info;
  info.hwnd = window ? window->m_hWnd : nullptr;
  // The window handle serves as the tool's id. GetText and UpdateTipText build the same pair of
  // hwnd and uId to find the tool again, so the three must stay in step.
  info.uId = reinterpret_cast<UINT_PTR>(info.hwnd);
  info.lpszText = const_cast<LPWSTR>(text);
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::GetText(CString& text, CWnd* window) const {
  // Zeroed, so the text comes out empty when the control writes nothing. The size is repeated as
  // the WPARAM below, and the two must agree.
  wchar_t buffer[1024] = {};
  TOOLINFOW info;
  info.hwnd = window ? window->m_hWnd : nullptr;
  info.uId = reinterpret_cast<UINT_PTR>(info.hwnd);
  info.lpszText = buffer;
  SendMessage(TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&info));
  text = buffer;
}

void CToolTipCtrl::UpdateTipText(LPCWSTR text, CWnd* window) {
  TOOLINFOW info;
  info.hwnd = window ? window->m_hWnd : nullptr;
  info.uId = reinterpret_cast<UINT_PTR>(info.hwnd);
  info.lpszText = const_cast<LPWSTR>(text);
  SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

BOOL CDateTimeCtrl::SetTime(const CTime& time) {
  SYSTEMTIME t;
  (void)time.GetAsSystemTime(t);
  return static_cast<BOOL>(SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t)));
}

DWORD CDateTimeCtrl::GetTime(CTime& time) const {
  SYSTEMTIME t;
  const auto result = static_cast<DWORD>(SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t)));
  // The caller's time is replaced only when the control holds a date; with any other answer it
  // keeps its old value, so the result has to be checked.
  if (result == GDT_VALID) time = CTime(t);
  return result;
}

BOOL CDateTimeCtrl::SetRange(const CTime* lower, const CTime* upper) {
  SYSTEMTIME range[2];
  WPARAM flags = 0;
  // Slot 0 is the minimum and slot 1 the maximum, and the flags say which are filled. A time that
  // cannot be converted leaves its flag clear and so counts as an open end, just like a null
  // pointer.
  if (lower != nullptr && lower->GetAsSystemTime(range[0])) flags |= GDTR_MIN;
  if (upper != nullptr && upper->GetAsSystemTime(range[1])) flags |= GDTR_MAX;
  return static_cast<BOOL>(SendMessage(DTM_SETRANGE, flags, reinterpret_cast<LPARAM>(range)));
}
