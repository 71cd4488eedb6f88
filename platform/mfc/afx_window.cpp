// CWnd: handle maps, subclassing and the dispatch of messages through message maps.
#include "mfc/afx_window.h"

#include <map>
#include <memory>
#include <unordered_map>

#include "mfc/afx_controls.h"
#include "mfc/extension_module.h"
#include "mfc/ui_host.h"

namespace {

// Never destroyed: windows may still be torn down while statics of other files end.
std::unordered_map<HWND, CWnd*>& Permanent() {
  static auto* map = new std::unordered_map<HWND, CWnd*>();
  return *map;
}

// A thunk gets wParam and lParam but not the message number, so OnWndMsg leaves the CTLCOLOR kind
// here while the row runs. Outside such a call it keeps the dialog kind.
UINT g_ctl_colour_kind = CTLCOLOR_DLG;

// The loops over a map stop at a null pfn, so even a map without handlers needs this closing row.
const AFX_MSGMAP_ENTRY kNoEntries[] = {{0, 0, 0, 0, 0, nullptr}};

// The framework's pre-translation: the target window and then each parent up to the top may take it.
bool Walk_Pre_Translate(MSG* message) {
  // A window without WS_CHILD is the last one asked. For such a window GetParent would give its
  // owner, and the owner must not see keys meant for a dialog above it.
  for (HWND h = message->hwnd; h; h = (::GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD) ? ::GetParent(h) : nullptr)
    if (CWnd* w = CWnd::FromHandlePermanent(h); w && w->PreTranslateMessage(message)) return true;
  return false;
}

// The initialiser installs the hook while statics are set up; the comma expression only gives the
// constant a value.
const bool kPreTranslateHooked = (ui::Set_Pre_Translate_Hook(&Walk_Pre_Translate), true);

// Finds the control an owner-draw message is about, so that OnWndMsg can offer the message to that
// control first. Null for other messages.
HWND Item_Of(UINT message, WPARAM wParam, LPARAM lParam, HWND parent) {
  switch (message) {
    case WM_DRAWITEM:
      return reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem;
    case WM_COMPAREITEM:
      return reinterpret_cast<COMPAREITEMSTRUCT*>(lParam)->hwndItem;
    case WM_MEASUREITEM:
      // WM_MEASUREITEM carries a control id and no handle, so the control is looked up in the
      // parent.
      return ::GetDlgItem(parent, static_cast<int>(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlID));
    default:
      return nullptr;
  }
}

}  // namespace

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  // The null base getter ends the walk that starts in the most derived class.
  static const AFX_MSGMAP map = {nullptr, kNoEntries};
  return &map;
}
const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

UINT CWnd::Ctl_Color_Kind() { return g_ctl_colour_kind; }

CWnd::~CWnd() {
  // A temporary wrapper from FromHandle is not in the permanent map, so deleting one leaves its
  // window alone. A window that was attached without our procedure also survives and is only
  // detached.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
    // A window outliving its object would reach freed memory: it goes with it.
    if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC)) == &Afx_Window_Proc)
      ::DestroyWindow(m_hWnd);
    // DestroyWindow normally brings WM_NCDESTROY, whose handling has already detached the object
    // and cleared m_hWnd. This covers the windows that were not destroyed here.
    if (m_hWnd) Detach();
  }
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
  auto it = Permanent().find(window);
  return it == Permanent().end() ? nullptr : it->second;
}

// The permanent object wins over a wrapper. A wrapper has the handle but is not in the permanent
// map, so it can send calls to the window but receives no messages from it.
CWnd* CWnd::FromHandle(HWND window) {
  if (window == nullptr) return nullptr;
  if (CWnd* w = FromHandlePermanent(window)) return w;
  static auto* temps = new std::unordered_map<HWND, std::unique_ptr<CWnd>>();
  // One wrapper is kept per handle value, so repeated calls return the same pointer and the caller
  // must not delete it.
  auto& slot = (*temps)[window];
  if (!slot) slot = std::make_unique<CWnd>();
  slot->m_hWnd = window;
  return slot.get();
}

// Only records the pair of handle and object; the window procedure stays as it is. Messages reach
// the object when the window already runs Afx_Window_Proc, otherwise SubclassWindow is needed. A
// later Attach of the same handle replaces the earlier object in the map.
BOOL CWnd::Attach(HWND window) {
  if (window == nullptr || !::IsWindow(window)) return FALSE;
  m_hWnd = window;
  Permanent()[window] = this;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (h) {
    auto it = Permanent().find(h);
    // Another object may have attached the same handle since; its entry must stay.
    if (it != Permanent().end() && it->second == this) Permanent().erase(it);
  }
  m_hWnd = nullptr;
  // The saved procedure is lost here, so UnsubclassWindow has to put it back before it calls
  // Detach.
  m_pfnSuper = nullptr;
  return h;
}

BOOL CWnd::SubclassWindow(HWND window) {
  if (!Attach(window)) return FALSE;
  // At this point m_hWnd is valid but the old procedure is still in place, so messages sent by an
  // override do not reach the map yet.
  PreSubclassWindow();
  auto old = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window, GWLP_WNDPROC));
  // If the window already runs Afx_Window_Proc, saving that as m_pfnSuper would make DefWindowProc
  // call back into this object without end.
  if (old != &Afx_Window_Proc) {
    m_pfnSuper = old;
    ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Afx_Window_Proc));
  }
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  HWND control = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
  return control != nullptr && SubclassWindow(control);
}

HWND CWnd::UnsubclassWindow() {
  if (m_hWnd && m_pfnSuper) ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  return Detach();
}

BOOL CWnd::Create(LPCWSTR className, LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, className, text, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id) {
  // The rectangle holds edges while the call wants a size: left 10 and right 110 give a width of
  // 100. The object is attached only after this call returns.
  HWND h = ::CreateWindowExW(exStyle, className, text, style, rect.left, rect.top, rect.right - rect.left,
                             rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                             reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
  if (h == nullptr || !SubclassWindow(h)) return FALSE;
  // The window class has created the window; the map sees WM_CREATE now, without creating twice.
  creating_ = true;
  // The replay has no CREATESTRUCT, so an OnCreate handler gets a null pointer.
  const LRESULT r = WindowProc(WM_CREATE, 0, 0);
  creating_ = false;
  // As in Windows, -1 from the handler refuses the window.
  if (r == -1) {
    DestroyWindow();
    return FALSE;
  }
  // Painting asked for again now that the object is attached, so that its own paint handlers get
  // to draw.
  if (style & WS_VISIBLE) ::InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

BOOL CWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  // WM_NCDESTROY clears m_hWnd during the call, so the handle is kept to tell whether that
  // happened.
  HWND h = m_hWnd;
  const BOOL ok = ::DestroyWindow(h);
  if (m_hWnd == h) Detach();  // attached without subclassing: no WM_NCDESTROY reached us
  return ok;
}

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetOwner() const {
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  // A child window has no owner, so its parent is given instead.
  return FromHandle(owner ? owner : ::GetParent(m_hWnd));
}
CWnd* CWnd::GetTopLevelParent() const {
  HWND h = m_hWnd;
  while (h && (::GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD)) h = ::GetParent(h);
  return FromHandle(h);
}

void CWnd::GetWindowText(CString& out) const {
  const int n = ::GetWindowTextLengthW(m_hWnd);
  // One character more for the terminator: for "abc" n is 3, the buffer holds 4, and the resize
  // below cuts it back to 3.
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  ::GetWindowTextW(m_hWnd, text.data(), n + 1);
  text.resize(static_cast<std::size_t>(n));
  out = CString(std::move(text));
}
CString CWnd::GetWindowTextString() const {
  CString s;
  GetWindowText(s);
  return s;
}
int CWnd::GetDlgItemText(int id, CString& out) const {
  // Cleared first, so a missing control gives an empty text and a length of 0.
  out = L"";
  HWND c = ::GetDlgItem(m_hWnd, id);
  if (c) FromHandle(c)->GetWindowText(out);
  return out.GetLength();
}

void CWnd::ClientToScreen(RECT* r) const {
  // The corners are converted as two separate points, which keeps the size of the rectangle for an
  // ordinary left-to-right window.
  POINT a{r->left, r->top}, b{r->right, r->bottom};
  ::ClientToScreen(m_hWnd, &a);
  ::ClientToScreen(m_hWnd, &b);
  *r = {a.x, a.y, b.x, b.y};
}
void CWnd::ScreenToClient(RECT* r) const {
  POINT a{r->left, r->top}, b{r->right, r->bottom};
  ::ScreenToClient(m_hWnd, &a);
  ::ScreenToClient(m_hWnd, &b);
  *r = {a.x, a.y, b.x, b.y};
}

void CWnd::CenterWindow(CWnd* alternate) {
  RECT me, around;
  ::GetWindowRect(m_hWnd, &me);
  HWND other = alternate ? alternate->m_hWnd : ::GetParent(m_hWnd);
  // With no other window, or a hidden one, the window is centred on the screen.
  if (other && ::IsWindowVisible(other))
    ::GetWindowRect(other, &around);
  else
    around = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  const int w = me.right - me.left, h = me.bottom - me.top;
  // Around 0 to 1000 with a width of 200, x becomes 0 + (1000 - 200) / 2 = 400. A window larger
  // than its surroundings gets a start before their edge.
  int x = around.left + (around.right - around.left - w) / 2, y = around.top + (around.bottom - around.top - h) / 2;
  // SetWindowPos takes a child's position relative to its parent's client area, while x and y are
  // still screen coordinates.
  if (GetStyle() & WS_CHILD) {
    POINT p{x, y};
    ::ScreenToClient(::GetParent(m_hWnd), &p);
    x = p.x, y = p.y;
  }
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }

void CWnd::SetFont(CFont* font, BOOL redraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}
CFont* CWnd::GetFont() const { return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))); }
HICON CWnd::SetIcon(HICON icon, BOOL big) {
  return reinterpret_cast<HICON>(SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
  // Removal comes first, so a bit named in both masks ends up set: 0x5 without 0x1 and with 0x2
  // gives 0x6. The result is FALSE when nothing changes.
  const DWORD old = GetStyle(), now = (old & ~remove) | add;
  if (old == now) return FALSE;
  ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(now));
  // Flags such as SWP_FRAMECHANGED make the window take up the new style; position, size and order
  // stay as they are.
  if (flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
  return TRUE;
}
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
  const DWORD old = GetExStyle(), now = (old & ~remove) | add;
  if (old == now) return FALSE;
  ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(now));
  return TRUE;
}

// The CDC is allocated here and deleted by ReleaseDC, so each call needs its matching ReleaseDC on
// the same window.
CDC* CWnd::GetDC() {
  auto* dc = new CDC;
  dc->Attach(::GetDC(m_hWnd));
  return dc;
}
int CWnd::ReleaseDC(CDC* dc) {
  if (dc == nullptr) return 0;
  const int r = ::ReleaseDC(m_hWnd, dc->Detach());
  delete dc;
  return r;
}

void CWnd::DragAcceptFiles(BOOL accept) { ModifyStyleEx(accept ? 0 : 0x10u, accept ? 0x10u : 0); }

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::Default() {
  // A handler replayed by CreateEx that calls the base OnCreate gets 0, which means success, and
  // the window's own procedure is not run a second time.
  if (creating_ && current_.message == WM_CREATE) return 0;
  return DefWindowProc(current_.message, current_.wParam, current_.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A handler may send this window another message before it calls Default. Restoring the outer
  // message afterwards lets Default still repeat the right one.
  const Current_Message saved = current_;
  current_ = {message, wParam, lParam};
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  current_ = saved;
  return result;
}

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
  // For wParam 0x030003E9 the code is 0x0300, which is EN_CHANGE, and the control id is 0x03E9, or
  // 1001.
  const UINT code = HIWORD(wParam), id = LOWORD(wParam);
  // The most derived map is searched first and the first fitting row wins, so a derived class
  // replaces its base's handler for the same code and id.
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e)
      if (e->nMessage == WM_COMMAND && e->nCode == code && id >= e->nID && id <= e->nLastID) {
        e->pfn(this, wParam, 0);
        return TRUE;
      }
  return FALSE;
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header == nullptr) return FALSE;
  // The id is taken from the header, not from wParam.
  const UINT id = static_cast<UINT>(header->idFrom);
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e)
      if (e->nMessage == WM_NOTIFY && e->nCode == header->code && id >= e->nID && id <= e->nLastID) {
        *result = e->pfn(this, wParam, lParam);
        return TRUE;
      }
  return FALSE;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    // A command that no row takes goes on to the default procedure.
    if (!OnCommand(wParam, lParam)) return FALSE;
    *result = 0;
    return TRUE;
  }
  if (message == WM_NOTIFY) return OnNotify(wParam, lParam, result);
  if (message == WM_DRAWITEM || message == WM_MEASUREITEM || message == WM_COMPAREITEM) {
    // Only a control with a permanent object can answer for itself. Excluding this window keeps
    // the message from being reflected back to its sender's own parent role.
    CWnd* child = FromHandlePermanent(Item_Of(message, wParam, lParam, m_hWnd));
    if (child && child != this && child->OnChildNotify(message, wParam, lParam, result)) return TRUE;
  }
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      if (e->nMessage == WM_COMMAND || e->nMessage == WM_NOTIFY) continue;
      if (message < e->nMessage || message > e->nLastMessage) continue;
      // Saved and put back because a colour handler may cause a nested colour message.
      // WM_CTLCOLORSTATIC minus WM_CTLCOLORMSGBOX gives 6, which is CTLCOLOR_STATIC.
      const UINT saved = g_ctl_colour_kind;
      if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) g_ctl_colour_kind = message - WM_CTLCOLORMSGBOX;
      *result = e->pfn(this, wParam, lParam);
      g_ctl_colour_kind = saved;
      // The first fitting row ends the search, even when its result is 0; base maps see the
      // message only if the handler passes it on.
      return TRUE;
    }
  return FALSE;
}

LRESULT Afx_Window_Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* w = CWnd::FromHandlePermanent(window);
  if (w == nullptr) {
    // A dialog made by CDialog meets its object with WM_INITDIALOG, which carries it.
    if (message == WM_INITDIALOG && lParam) {
      w = reinterpret_cast<CWnd*>(lParam);
      w->Attach(window);
    } else {
      // Messages that arrive before the object is known get plain dialog handling.
      return ::DefDlgProcW(window, message, wParam, lParam);
    }
  }
  const LRESULT r = w->WindowProc(message, wParam, lParam);
  // The handler may have detached the object or even deleted it, so the map is asked again and w
  // is only compared, not used, before that.
  if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(window) == w) {
    w->Detach();
    // Detached before this call, so an override may delete the object; nothing below touches it.
    w->PostNcDestroy();
  }
  return r;
}

// ---- message boxes of the framework ----

int AfxMessageBox(LPCWSTR text, UINT type, UINT) {
  // Without an icon of its own the framework adds one that suits the buttons.
  if ((type & 0xF0u) == 0) {
    // The low four bits hold the buttons: MB_YESNO, 0x4, becomes 0x24 with the question icon, and
    // MB_OK becomes 0x30.
    const UINT buttons = type & 0xFu;
    type |= (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? MB_ICONQUESTION : MB_ICONEXCLAMATION;
  }
  CWnd* main = gdsw_gcadMainWnd();
  return ::MessageBoxW(main ? main->m_hWnd : nullptr, text, L"GstarCAD", type);
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpId) {
  // Stays empty when no module has the string, and the box then shows no text.
  wchar_t text[1024] = {};
  if (::LoadStringW(AfxGetResourceHandle(), stringId, text, 1024) == 0)
    for (HMODULE m : AfxResourceChain())
      if (::LoadStringW(m, stringId, text, 1024) > 0) break;
  return AfxMessageBox(text, type, helpId);
}

// ---- the host's main window ----

namespace {
LRESULT Main_Frame_Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(window, message, wParam, lParam);
}
}  // namespace

CWnd* gdsw_gcadMainWnd() {
  // Kept for the process; made again if a test tore every window down.
  static CWnd* main = new CWnd;
  // Drops the dead handle so that the next test makes a new window under the same object.
  if (main->m_hWnd && !::IsWindow(main->m_hWnd)) main->Detach();
  if (main->m_hWnd == nullptr) {
    RegisterClassW_Proc(L"GcadMainFrame", Main_Frame_Proc);
    const int w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
    HWND frame = ::CreateWindowExW(0, L"GcadMainFrame", L"GstarCAD", WS_OVERLAPPED, 0, 0, w, h, nullptr, nullptr,
                                   nullptr, nullptr);
    main->SubclassWindow(frame);
  }
  return main;
}

CWnd* gcedGetGcadDwgView() {
  static CWnd* view = new CWnd;
  if (view->m_hWnd && !::IsWindow(view->m_hWnd)) view->Detach();
  if (view->m_hWnd == nullptr) {
    // Makes the main window first if it is gone, since the view needs it as its parent.
    CWnd* main = gdsw_gcadMainWnd();
    RegisterClassW_Proc(L"GcadDwgView", Main_Frame_Proc);
    RECT client{};
    ::GetClientRect(main->m_hWnd, &client);
    // A client rectangle starts at 0,0, so right and bottom serve as width and height.
    HWND window = ::CreateWindowExW(0, L"GcadDwgView", L"", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom,
                                    main->m_hWnd, nullptr, nullptr, nullptr);
    view->SubclassWindow(window);
  }
  return view;
}
