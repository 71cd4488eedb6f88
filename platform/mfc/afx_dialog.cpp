// CDialog: modal and modeless dialogs from templates, and dialog data exchange.
#include <cerrno>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <limits>

#include "mfc/afx_controls.h"
#include "mfc/extension_module.h"
#include "mfc/ui_host.h"
#include "win/code_page.h"
#include "win/format.h"

CUserException::~CUserException() = default;

// OK and Cancel arrive as commands and reach the virtual handlers, so a derived dialog can change
// either by overriding it; messages without an entry here go on to CWnd's map.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

namespace {

// The first control that takes the focus: visible, enabled and a tab stop.
HWND First_Tab_Stop(HWND dialog) {
  // Visits direct children in sibling order, which for a template is the order of its controls.
  // Null means none qualifies, and the caller then focuses the dialog itself.
  for (HWND c = ::GetWindow(dialog, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(c, GWL_STYLE));
    if ((style & WS_TABSTOP) && ::IsWindowVisible(c) && ::IsWindowEnabled(c)) return c;
  }
  return nullptr;
}

}  // namespace

HWND CDialog::Create_Window(UINT templateId, CWnd* parent) {
  // Without a parent the main window becomes the owner, so it has to exist by then.
  HWND owner = parent ? parent->m_hWnd : gdsw_gcadMainWnd()->m_hWnd;
  // The object travels along as the creation parameter. The cast to CWnd* comes first so that the
  // integer holds the address of the CWnd part, which can differ from that of a derived object.
  HWND h = ::CreateDialogParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(templateId), owner, &Afx_Window_Proc,
                                reinterpret_cast<LPARAM>(static_cast<CWnd*>(this)));
  if (h == nullptr) win::Script_Fail(L"dialog template " + std::to_wstring(templateId) + L" is in no resource module");
  return h;
}

// Creates the window as a modeless one and then runs a modal loop on it. The result is the loop's,
// or -1 when the window could not be created.
std::intptr_t CDialog::DoModal() {
  // Read before the window exists, because WM_INITDIALOG already moves the focus during creation.
  HWND previousFocus = ::GetFocus();
  modal_ = true;
  HWND h = Create_Window(m_nIDTemplate, m_pParentWnd);
  if (h == nullptr) {
    modal_ = false;
    return -1;
  }
  const std::intptr_t result = ui::Run_Modal(h);
  // The window may already be gone when the loop returns, hence the test. Detaching afterwards
  // frees the object from a stale handle, so DoModal can be called on it again.
  if (::IsWindow(h)) ::DestroyWindow(h);
  if (m_hWnd) Detach();
  modal_ = false;
  // The owner is active again and its control takes the focus back.
  if (previousFocus && ::IsWindow(previousFocus)) ::SetFocus(previousFocus);
  return result;
}

// Returns as soon as the window exists, without a loop of its own. A null parent keeps the one
// already stored in m_pParentWnd.
BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nIDTemplate = templateId;
  if (parent) m_pParentWnd = parent;
  modal_ = false;
  return Create_Window(templateId, m_pParentWnd) != nullptr;
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Caught ahead of the message map, so OnInitDialog runs without a map entry. A FALSE answer
  // means it has placed the focus itself, and the window is tested again since OnInitDialog may
  // have closed it.
  if (message == WM_INITDIALOG) {
    *result = OnInitDialog();
    // As Windows does after WM_INITDIALOG: TRUE gives the focus to the first tab stop, which takes it
    // from wherever it was (the owner's control hears its kill-focus now).
    if (*result && ::IsWindow(m_hWnd)) {
      HWND first = First_Tab_Stop(m_hWnd);
      ::SetFocus(first ? first : m_hWnd);
    }
    return TRUE;
  }
  return CWnd::OnWndMsg(message, wParam, lParam, result);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The dialog version of the default handling supplies keyboard and default-button behaviour that
  // the plain window procedure lacks.
  return ::DefDlgProcW(m_hWnd, message, wParam, lParam);
}

// Loads the members into the controls and binds DDX_Control members. An override should call this
// first, before it uses such members.
BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // A field that fails validation leaves the dialog open, with the focus on that field.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(std::intptr_t result) { ::EndDialog(m_hWnd, result); }

// With save TRUE copies controls to members, with FALSE the other way. The first bad field throws
// and ends the exchange: if the second of three fields is bad, the first member is already updated
// while the other two keep their old values.
BOOL CDialog::UpdateData(BOOL save) {
  CDataExchange dx(this, save);
  try {
    DoDataExchange(&dx);
  } catch (const CUserException&) {
    return FALSE;
  }
  return TRUE;
}

void CDialog::GotoDlgCtrl(CWnd* control) {
  if (control == nullptr) return;
  ::SetFocus(control->m_hWnd);
  wchar_t cls[16] = {};
  ::GetClassNameW(control->m_hWnd, cls, 16);
  // Selecting the whole text lets the next keystroke replace it. A class name longer than the
  // buffer is cut to 15 characters and so cannot equal "Edit" by accident.
  if (std::wcscmp(cls, L"Edit") == 0) ::SendMessageW(control->m_hWnd, EM_SETSEL, 0, -1);
}

// ---- data exchange ----

HWND CDataExchange::PrepareCtrl(int id) {
  HWND c = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
  if (c == nullptr) {
    wchar_t caption[128] = {};
    ::GetWindowTextW(m_pDlgWnd->m_hWnd, caption, 128);
    win::Script_Fail(L"data exchange: dialog \"" + std::wstring(caption) + L"\" has no control " + std::to_wstring(id));
  }
  // Remembered for Fail, which has to know the field being checked. The edit flag is reset too, or
  // a failure in a combo box after an edit would be treated as one in an edit.
  last_control_ = c;
  last_is_edit_ = false;
  return c;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  HWND c = PrepareCtrl(id);
  // Must follow PrepareCtrl, which clears the flag.
  last_is_edit_ = true;
  return c;
}

void CDataExchange::Fail() {
  // When members are being loaded into controls there is no user input to correct, so the focus
  // stays put; the exception is thrown either way.
  if (m_bSaveAndValidate && last_control_) {
    ::SetFocus(last_control_);
    if (last_is_edit_) ::SendMessageW(last_control_, EM_SETSEL, 0, -1);
  }
  // Unwinds through DoDataExchange to UpdateData, which turns it into FALSE. Code after a call to
  // Fail therefore doesn't run, and an invalid value is not stored.
  throw CUserException();
}

namespace {

std::wstring Text_Of(HWND c) {
  const int n = ::GetWindowTextLengthW(c);
  // Room for the text plus the null: "42" has length 2, needs 3 characters, and is cut back to 2
  // afterwards.
  std::wstring s(static_cast<std::size_t>(n) + 1, L'\0');
  ::GetWindowTextW(c, s.data(), n + 1);
  s.resize(static_cast<std::size_t>(n));
  return s;
}

bool Only_Blanks(const wchar_t* p) {
  while (*p && std::iswspace(static_cast<wint_t>(*p))) ++p;
  return *p == 0;
}

// A whole integer, blanks allowed around it, as the framework's scanner reads it.
bool Parse_Long(const std::wstring& text, long long low, long long high, long long& out) {
  const wchar_t* s = text.c_str();
  wchar_t* end = nullptr;
  // Cleared first because wcstoll sets errno on overflow but does not reset it on success, so an
  // old ERANGE would reject a good number.
  errno = 0;
  const long long v = std::wcstoll(s, &end, 10);
  // An end equal to s means no digits were found. For an int, " 42 " passes, while "", "42x" and
  // "3.5" fail on the text and "3000000000" fails on the range.
  if (end == s || errno == ERANGE || !Only_Blanks(end) || v < low || v > high) return false;
  out = v;
  return true;
}

bool Parse_Double(const std::wstring& text, double& out) {
  const wchar_t* s = text.c_str();
  wchar_t* end = nullptr;
  const double v = std::wcstod(s, &end);
  // wcstod also accepts "inf" and "nan" and returns infinity on overflow, as for "1e999"; the
  // finite test turns these away.
  if (end == s || !Only_Blanks(end) || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// The framework's own messages on bad input; the control keeps the focus and the dialog stays open.
constexpr const wchar_t* kEnterInteger = L"请输入一个整数。";
constexpr const wchar_t* kEnterNumber = L"请输入一个数字。";

// Shared by the int, UINT and long overloads. The limits of Int are widened to long long for the
// comparison, so "-1" is refused for a UINT instead of wrapping to 4294967295.
template <class Int>
void Exchange_Integer(CDataExchange* dx, int id, Int& value) {
  HWND c = dx->PrepareEditCtrl(id);
  if (c == nullptr) return;
  if (dx->m_bSaveAndValidate) {
    long long v = 0;
    if (!Parse_Long(Text_Of(c), std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max(), v)) {
      AfxMessageBox(kEnterInteger, MB_OK | MB_ICONEXCLAMATION);
      dx->Fail();
    }
    // The range was checked above, so the narrowing cast cannot change the number.
    value = static_cast<Int>(v);
  } else {
    ::SetWindowTextW(c, std::to_wstring(value).c_str());
  }
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  HWND c = dx->PrepareEditCtrl(id);
  if (c == nullptr) return;
  if (dx->m_bSaveAndValidate)
    value = CString(Text_Of(c));
  else
    ::SetWindowTextW(c, value);
}

void DDX_Text(CDataExchange* dx, int id, CStringA& value) {
  HWND c = dx->PrepareEditCtrl(id);
  if (c == nullptr) return;
  // The member holds code-page text while the control holds wide text, so each direction converts.
  if (dx->m_bSaveAndValidate)
    value = CStringA(Text_Of(c).c_str());
  else
    ::SetWindowTextW(c, win::Ansi_To_Wide(value.Str()).c_str());
}

void DDX_Text(CDataExchange* dx, int id, int& value) { Exchange_Integer(dx, id, value); }
void DDX_Text(CDataExchange* dx, int id, UINT& value) { Exchange_Integer(dx, id, value); }
void DDX_Text(CDataExchange* dx, int id, long& value) { Exchange_Integer(dx, id, value); }

// Both bounds are allowed: for 1 to 10, the values 1 and 10 pass and 11 fails. Call it right after
// the DDX_Text of the same field, since Fail focuses the control prepared last. The member already
// holds the rejected value by then.
void DDV_MinMaxInt(CDataExchange* dx, int value, int min, int max) {
  if (!dx->m_bSaveAndValidate || (value >= min && value <= max)) return;
  AfxMessageBox(win::Format(L"请输入一个介于 %d 和 %d 之间的整数。", min, max).c_str(), MB_OK | MB_ICONEXCLAMATION);
  dx->Fail();
}

// Separate from the int version so that values above 2147483647 are compared and printed as
// unsigned.
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT min, UINT max) {
  if (!dx->m_bSaveAndValidate || (value >= min && value <= max)) return;
  AfxMessageBox(win::Format(L"请输入一个介于 %u 和 %u 之间的整数。", min, max).c_str(), MB_OK | MB_ICONEXCLAMATION);
  dx->Fail();
}

void DDX_Text(CDataExchange* dx, int id, double& value) {
  HWND c = dx->PrepareEditCtrl(id);
  if (c == nullptr) return;
  if (dx->m_bSaveAndValidate) {
    double v = 0;
    if (!Parse_Double(Text_Of(c), v)) {
      AfxMessageBox(kEnterNumber, MB_OK | MB_ICONEXCLAMATION);
      dx->Fail();
    }
    // Shown with 15 significant digits in the other direction, which keeps 0.1 as "0.1". A value
    // with more digits is shortened by a load and save: 1/3 comes back as 0.333333333333333.
    value = v;
  } else {
    ::SetWindowTextW(c, win::Format(L"%.*g", 15, value).c_str());
  }
}

void DDX_Text(CDataExchange* dx, int id, float& value) {
  double v = value;
  HWND c = dx->PrepareEditCtrl(id);
  if (c == nullptr) return;
  if (dx->m_bSaveAndValidate) {
    // Parsed as a double and then checked against the float range, so "1e39" is refused instead of
    // overflowing in the cast.
    if (!Parse_Double(Text_Of(c), v) || std::fabs(v) > std::numeric_limits<float>::max()) {
      AfxMessageBox(kEnterNumber, MB_OK | MB_ICONEXCLAMATION);
      dx->Fail();
    }
    value = static_cast<float>(v);
  } else {
    ::SetWindowTextW(c, win::Format(L"%.*g", 6, v).c_str());
  }
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  HWND c = dx->PrepareCtrl(id);
  if (c == nullptr) return;
  // The member is an int and not a flag because a three-state box also has the value 2.
  if (dx->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessageW(c, BM_GETCHECK, 0, 0));
  else
    ::SendMessageW(c, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
  HWND first = dx->PrepareCtrl(id);
  if (first == nullptr) return;
  // Stays -1 when no button of the group is checked. In a group of three radios with the second
  // checked, the loop sets it to 1.
  if (dx->m_bSaveAndValidate) value = -1;
  int index = 0;
  // The group runs from the first radio up to the next control that starts a group.
  for (HWND c = first; c; c = ::GetWindow(c, GW_HWNDNEXT), ++index) {
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(c, GWL_STYLE));
    // The first radio normally carries WS_GROUP itself, so it is exempt; otherwise the loop would
    // stop before looking at a single button.
    if (c != first && (style & WS_GROUP)) break;
    // The button type is a number in the low style bits, not a set of flags, so it has to be
    // masked out and compared whole.
    const DWORD type = style & BS_TYPEMASK;
    if (type != BS_RADIOBUTTON && type != BS_AUTORADIOBUTTON) continue;
    if (dx->m_bSaveAndValidate) {
      if (::SendMessageW(c, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      ::SendMessageW(c, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  HWND c = dx->PrepareCtrl(id);
  if (c == nullptr) return;
  // -1 stands for no selection in both directions: CB_GETCURSEL answers it and CB_SETCURSEL clears
  // on it.
  if (dx->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessageW(c, CB_GETCURSEL, 0, 0));
  else
    ::SendMessageW(c, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
  HWND c = dx->PrepareCtrl(id);
  if (c == nullptr) return;
  if (dx->m_bSaveAndValidate) {
    value = CString(Text_Of(c));
  } else {
    // Selects by prefix, so "ab" can pick an entry "abc". If no entry matches, the text goes into
    // the edit part, where the box has one.
    const auto found =
        ::SendMessageW(c, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
    if (found == CB_ERR) ::SetWindowTextW(c, value);
  }
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
  HWND c = dx->PrepareCtrl(id);
  if (c == nullptr) return;
  // Suits single-selection lists, where LB_ERR (-1) means that nothing is selected.
  if (dx->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessageW(c, LB_GETCURSEL, 0, 0));
  else
    ::SendMessageW(c, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_Slider(CDataExchange* dx, int id, int& value) {
  HWND c = dx->PrepareCtrl(id);
  if (c == nullptr) return;
  // The slider limits a position to its range, so the range must be set before a load or the value
  // may be moved to an end.
  if (dx->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessageW(c, TBM_GETPOS, 0, 0));
  else
    ::SendMessageW(c, TBM_SETPOS, TRUE, value);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // Runs in both directions but binds once: a control that already has a window is skipped by
  // later exchanges. Place it ahead of code in DoDataExchange that uses the control object.
  if (control.m_hWnd != nullptr) return;
  HWND c = dx->PrepareCtrl(id);
  if (c) control.SubclassWindow(c);
}
