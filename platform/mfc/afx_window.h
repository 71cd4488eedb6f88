// CWnd, message maps, CDialog and dialog data exchange: MFC's window classes over the virtual Windows.
#pragma once

#include "mfc/afx_gdi.h"
#include "mfc/cstring.h"
#include "mfc/winuser.h"

#define WM_MOUSELEAVE 0x02A3u
#define WM_DROPFILES 0x0233u
#define WM_NCMOUSEMOVE 0x00A0u
// These values equal the distance of each WM_CTLCOLOR message from WM_CTLCOLORMSGBOX; OnWndMsg
// relies on that when it subtracts.
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

class CWnd;
class CDataExchange;

// One message-map row: the message (or range), for WM_COMMAND/WM_NOTIFY the code and control ids, and a
// thunk that calls the member handler with the message's arguments unpacked.
struct AFX_MSGMAP_ENTRY {
  // The first and last message are both included; a row for a single message has the same value in
  // both.
  UINT nMessage;
  UINT nLastMessage;
  // Compared for WM_COMMAND and WM_NOTIFY rows only; the other rows leave the code and both ids at
  // 0.
  UINT nCode;
  // The ids from nID to nLastID are all taken, both ends included.
  UINT nID;
  UINT nLastID;
  // Null marks the end of the rows. Every real row must have a thunk, or the rows behind it are
  // never reached.
  LRESULT (*pfn)(CWnd* target, WPARAM wParam, LPARAM lParam);
};
// One class's rows and the way to its base class's map. Dispatch follows these links from the
// derived class to CWnd, where the getter is null.
struct AFX_MSGMAP {
  // A function instead of a pointer, so each map is built when first asked for and the order in
  // which source files initialise their statics does not matter.
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// The static function lets a derived map name its base without an object, while the virtual one
// finds the map of the object's real class. The macro ends with public access, so members declared
// after it are public until the next label.
#define DECLARE_MESSAGE_MAP()                       \
 protected:                                         \
  static const AFX_MSGMAP* GetThisMessageMap();     \
  const AFX_MSGMAP* GetMessageMap() const override; \
                                                    \
 public:

// Opens a function and its array of rows, which END_MESSAGE_MAP must close; only row macros may
// stand between them. ThisClass and TheBaseClass are local names, so several maps can live in one
// source file.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass [[maybe_unused]] = theClass;                                    \
    using TheBaseClass = baseClass;                                                 \
    static const AFX_MSGMAP_ENTRY entries[] = {
// Adds the closing row, links the base class and returns the map. The statics are made once and
// shared by all objects of the class.
#define END_MESSAGE_MAP()                                                    \
  { 0, 0, 0, 0, 0, nullptr }                                                 \
  }                                                                          \
  ;                                                                          \
  static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, entries}; \
  return &map;                                                               \
  }

// The cast is unchecked. It holds because a map is reached through the object's own GetMessageMap,
// so the target is of this class or derived from it.
#define AFX_THIS(w) (static_cast<ThisClass*>(w))
// A row for one message. The body becomes a lambda without captures, so it can be stored as a
// plain function pointer; it sees only w, wParam and lParam and must return a result. Since it
// stands inside a member function, it may call protected handlers.
#define AFX_MSG_ENTRY(msg, body) {msg, msg, 0, 0, 0, [](CWnd* w, WPARAM wParam, LPARAM lParam) -> LRESULT { body }},
// Reads the lParam of the enclosing thunk, so it works only inside a row's body.
#define AFX_POINT CPoint(lParam)

#define ON_WM_PAINT() AFX_MSG_ENTRY(WM_PAINT, AFX_THIS(w)->OnPaint(); return 0;)
// The handler's answer goes back to Windows: nonzero says that the background has been erased.
#define ON_WM_ERASEBKGND() \
  AFX_MSG_ENTRY(WM_ERASEBKGND, return AFX_THIS(w)->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));)
// One row covers all the colour messages from WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC. The thunk is
// not told which one came, so it asks Ctl_Color_Kind, which is right only while OnWndMsg is
// running the row. The brush returned is the message's result.
#define ON_WM_CTLCOLOR()                                                                                        \
  {WM_CTLCOLORMSGBOX, WM_CTLCOLORSTATIC, 0, 0, 0, [](CWnd* w, WPARAM wParam, LPARAM lParam) -> LRESULT {        \
     return reinterpret_cast<LRESULT>(AFX_THIS(w)->OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),   \
                                                              CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), \
                                                              CWnd::Ctl_Color_Kind()));                         \
   }},
// wParam carries the keys and buttons held down, and the point is in client coordinates.
#define ON_WM_MOUSEMOVE() \
  AFX_MSG_ENTRY(WM_MOUSEMOVE, AFX_THIS(w)->OnMouseMove(static_cast<UINT>(wParam), AFX_POINT); return 0;)
#define ON_WM_LBUTTONDOWN() \
  AFX_MSG_ENTRY(WM_LBUTTONDOWN, AFX_THIS(w)->OnLButtonDown(static_cast<UINT>(wParam), AFX_POINT); return 0;)
#define ON_WM_LBUTTONUP() \
  AFX_MSG_ENTRY(WM_LBUTTONUP, AFX_THIS(w)->OnLButtonUp(static_cast<UINT>(wParam), AFX_POINT); return 0;)
#define ON_WM_LBUTTONDBLCLK() \
  AFX_MSG_ENTRY(WM_LBUTTONDBLCLK, AFX_THIS(w)->OnLButtonDblClk(static_cast<UINT>(wParam), AFX_POINT); return 0;)
#define ON_WM_RBUTTONDOWN() \
  AFX_MSG_ENTRY(WM_RBUTTONDOWN, AFX_THIS(w)->OnRButtonDown(static_cast<UINT>(wParam), AFX_POINT); return 0;)
#define ON_WM_RBUTTONUP() \
  AFX_MSG_ENTRY(WM_RBUTTONUP, AFX_THIS(w)->OnRButtonUp(static_cast<UINT>(wParam), AFX_POINT); return 0;)
// The low word is the hit-test code and the high word the mouse message behind it. A nonzero
// answer stops further cursor handling.
#define ON_WM_SETCURSOR()                                                                                       \
  AFX_MSG_ENTRY(WM_SETCURSOR, return AFX_THIS(w)->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), \
                                                              LOWORD(lParam), HIWORD(lParam));)
// The window is the one that gets the focus; it is null when no window gets it.
#define ON_WM_KILLFOCUS() \
  AFX_MSG_ENTRY(WM_KILLFOCUS, AFX_THIS(w)->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return 0;)
// Here the window is the one that lost the focus, and it may be null.
#define ON_WM_SETFOCUS() \
  AFX_MSG_ENTRY(WM_SETFOCUS, AFX_THIS(w)->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return 0;)
// The window that takes the capture comes in lParam, unlike the focus messages, which use wParam.
#define ON_WM_CAPTURECHANGED()                                                                                      \
  AFX_MSG_ENTRY(WM_CAPTURECHANGED, AFX_THIS(w)->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(lParam))); \
                return 0;)
// The result matters: -1 makes CreateEx destroy the window and return FALSE.
#define ON_WM_CREATE() AFX_MSG_ENTRY(WM_CREATE, return AFX_THIS(w)->OnCreate(reinterpret_cast<LPVOID>(lParam));)
#define ON_WM_DESTROY() AFX_MSG_ENTRY(WM_DESTROY, AFX_THIS(w)->OnDestroy(); return 0;)
#define ON_WM_CLOSE() AFX_MSG_ENTRY(WM_CLOSE, AFX_THIS(w)->OnClose(); return 0;)
#define ON_WM_TIMER() AFX_MSG_ENTRY(WM_TIMER, AFX_THIS(w)->OnTimer(static_cast<UINT_PTR>(wParam)); return 0;)
// The low word is the new client width and the high word the height.
#define ON_WM_SIZE() \
  AFX_MSG_ENTRY(WM_SIZE, AFX_THIS(w)->OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;)
#define ON_WM_MOUSELEAVE() AFX_MSG_ENTRY(WM_MOUSELEAVE, AFX_THIS(w)->OnMouseLeave(); return 0;)
// The last argument is null when the message comes from the window's own scroll bar and not from a
// scroll bar control.
#define ON_WM_HSCROLL()                                                                               \
  AFX_MSG_ENTRY(WM_HSCROLL, AFX_THIS(w)->OnHScroll(LOWORD(wParam), HIWORD(wParam),                    \
                                                   CWnd::FromHandle(reinterpret_cast<HWND>(lParam))); \
                return 0;)
// The second argument is 0 when the message comes from a ShowWindow call.
#define ON_WM_SHOWWINDOW()                                                                                      \
  AFX_MSG_ENTRY(WM_SHOWWINDOW, AFX_THIS(w)->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); \
                return 0;)
#define ON_WM_DROPFILES() \
  AFX_MSG_ENTRY(WM_DROPFILES, AFX_THIS(w)->OnDropFiles(reinterpret_cast<HANDLE>(wParam)); return 0;)
// A mouse message to a handler of any name, with (flags, client point).
#define ON_MOUSE_MESSAGE(msg, memberFxn) \
  AFX_MSG_ENTRY(msg, (AFX_THIS(w)->*(memberFxn))(static_cast<UINT>(wParam), AFX_POINT); return 0;)
// The handler gets both parameters untouched, and its return value is the message's result.
#define ON_MESSAGE(msg, memberFxn) \
  {msg, msg,                       \
   0,   0,                         \
   0,   [](CWnd* w, WPARAM wParam, LPARAM lParam) -> LRESULT { return (AFX_THIS(w)->*(memberFxn))(wParam, lParam); }},

// Commands and control notifications: WM_COMMAND with the code in the high word of WPARAM.
#define ON_CONTROL(code, id, memberFxn)     \
  {WM_COMMAND,                              \
   WM_COMMAND,                              \
   static_cast<UINT>(code),                 \
   static_cast<UINT>(id),                   \
   static_cast<UINT>(id),                   \
   [](CWnd* w, WPARAM, LPARAM) -> LRESULT { \
     (AFX_THIS(w)->*(memberFxn))();         \
     return 0;                              \
   }},
// The handler is given the id, so it can tell the controls apart: with a range of 1001 to 1004, a
// click on 1003 calls it with 1003.
#define ON_CONTROL_RANGE(code, first, last, memberFxn) \
  {WM_COMMAND,                                         \
   WM_COMMAND,                                         \
   static_cast<UINT>(code),                            \
   static_cast<UINT>(first),                           \
   static_cast<UINT>(last),                            \
   [](CWnd* w, WPARAM wParam, LPARAM) -> LRESULT {     \
     (AFX_THIS(w)->*(memberFxn))(LOWORD(wParam));      \
     return 0;                                         \
   }},
// Menu commands have code 0, and so does BN_CLICKED, so this row also answers a click on a button
// with the same id.
#define ON_COMMAND(id, memberFxn) ON_CONTROL(0, id, memberFxn)
#define ON_COMMAND_RANGE(first, last, memberFxn) ON_CONTROL_RANGE(0, first, last, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
// WM_NOTIFY: handler (NMHDR*, LRESULT*).
#define ON_NOTIFY(code, id, memberFxn)                                       \
  {WM_NOTIFY,                                                                \
   WM_NOTIFY,                                                                \
   static_cast<UINT>(code),                                                  \
   static_cast<UINT>(id),                                                    \
   static_cast<UINT>(id),                                                    \
   [](CWnd* w, WPARAM, LPARAM lParam) -> LRESULT {                           \
     LRESULT result = 0;                                                     \
     (AFX_THIS(w)->*(memberFxn))(reinterpret_cast<NMHDR*>(lParam), &result); \
     return result;                                                          \
   }},

// A window of the virtual Windows seen through MFC: a CWnd attached to a handle receives its messages
// through its message map; what the map does not handle goes to the window's own procedure.
class CWnd {
 public:
  CWnd() = default;
  // The permanent map holds the object's address, and a copy would be a second object claiming the
  // same window.
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  virtual ~CWnd();

  // Null while no window is attached. Attach and Detach keep it in step with the permanent map, so
  // setting it directly leaves the object without messages.
  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return m_hWnd; }
  // Lets a CWnd object be passed straight to the Windows functions that take a handle.
  operator HWND() const { return m_hWnd; }

  // The permanent object of a handle, or a temporary wrapper; null for no handle.
  static CWnd* FromHandle(HWND window);
  // Looks only among attached objects and gives null for a window that has none; dispatch uses
  // this one so that a temporary wrapper never receives messages.
  static CWnd* FromHandlePermanent(HWND window);
  // Refuses null and dead handles with FALSE. It does not replace the window procedure;
  // SubclassWindow does both.
  BOOL Attach(HWND window);
  // Returns the handle and leaves the window alive, without putting its former procedure back.
  HWND Detach();
  // Attaches the object and routes the window's messages through it, keeping the former procedure
  // for default handling.
  BOOL SubclassWindow(HWND window);
  // FALSE when the parent is null or has no such control.
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  // Gives the window its former procedure again and then detaches; use this instead of Detach when
  // the window should go on working without the object.
  HWND UnsubclassWindow();

  // Adds WS_CHILD to the style, so top-level windows have to go through CreateEx.
  BOOL Create(LPCWSTR className, LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // After the call the object is detached and may be used for another window, unless a
  // PostNcDestroy override has deleted it.
  virtual BOOL DestroyWindow();

  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  CWnd* GetParent() const;
  CWnd* GetOwner() const;
  CWnd* GetTopLevelParent() const;
  void SetWindowText(LPCWSTR text) { ::SetWindowTextW(m_hWnd, text); }
  void GetWindowText(CString& out) const;
  CString GetWindowTextString() const;
  int GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
  void SetDlgItemText(int id, LPCWSTR text) { ::SetDlgItemTextW(m_hWnd, id, text); }
  int GetDlgItemText(int id, CString& out) const;
  void CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
  UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
  void GetWindowRect(RECT* r) const { ::GetWindowRect(m_hWnd, r); }
  void GetClientRect(RECT* r) const { ::GetClientRect(m_hWnd, r); }
  void ClientToScreen(POINT* p) const { ::ClientToScreen(m_hWnd, p); }
  void ClientToScreen(RECT* r) const;
  void ScreenToClient(POINT* p) const { ::ScreenToClient(m_hWnd, p); }
  void ScreenToClient(RECT* r) const;
  void MoveWindow(int x, int y, int w, int h, BOOL repaint = TRUE) { ::MoveWindow(m_hWnd, x, y, w, h, repaint); }
  // A rectangle of 10, 20, 110, 70 places the window at 10, 20 with a size of 100 by 50.
  void MoveWindow(const RECT* r, BOOL repaint = TRUE) {
    ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
  }
  // A null window stands for the top of the order, which is what a zero handle means to Windows;
  // SWP_NOZORDER makes it count for nothing.
  BOOL SetWindowPos(const CWnd* after, int x, int y, int w, int h, UINT flags) {
    return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : nullptr, x, y, w, h, flags);
  }
  void CenterWindow(CWnd* alternate = nullptr);
  BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  // Only marks the area; the painting comes with a later WM_PAINT, or at once through
  // UpdateWindow.
  void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
  void InvalidateRect(const RECT* r, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, r, erase); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  // The default flags erase and paint the window before the call returns.
  BOOL RedrawWindow(const RECT* r = nullptr, HRGN region = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) {
    return ::RedrawWindow(m_hWnd, r, region, flags);
  }
  // After drawing has been turned on again the window usually needs an Invalidate, since changes
  // made in between were not shown.
  void SetRedraw(BOOL redraw = TRUE) { SendMessage(WM_SETREDRAW, static_cast<WPARAM>(redraw), 0); }
  // Returns the window that had the focus before, or null.
  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetCapture();
  static CWnd* GetCapture();
  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const;
  HICON SetIcon(HICON icon, BOOL big);
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }
  DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE)); }
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
  // Returns after the message has been handled, so the handler can run nested inside the caller's
  // own; WindowProc saves the current message for that case.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
  }
  // Only queues the message, so pointers passed along must still be valid when it is handled.
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
  }
  // Pair with ReleaseDC, which frees the CDC as well as the device context; the pointer is dead
  // afterwards.
  CDC* GetDC();
  int ReleaseDC(CDC* dc);
  void DragAcceptFiles(BOOL accept = TRUE);
  BOOL IsWindow() const { return ::IsWindow(m_hWnd); }
  // A modal loop offers each input message here first, for the window and its parents; TRUE consumes it.
  virtual BOOL PreTranslateMessage(MSG* msg);

  // The message for CTLCOLOR handlers being dispatched, as CTLCOLOR_xxx.
  static UINT Ctl_Color_Kind();

 protected:
  // The window procedure is a free function but has to reach the protected WindowProc and
  // PostNcDestroy.
  friend LRESULT Afx_Window_Proc(HWND, UINT, WPARAM, LPARAM);
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  // The entry for every message of an attached window: it notes the message for Default, tries
  // OnWndMsg and falls back to DefWindowProc. An override that skips the base also skips the
  // message map.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // TRUE means handled, with the answer in result; FALSE sends the message to DefWindowProc.
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // An override sees commands before the map's rows do and should call the base for those it does
  // not take.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Owner-draw and similar messages come back to the control that sent them.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Calls the procedure the window had before it was subclassed, or the system's default when
  // there was none.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Called with the handle already attached but before the window procedure is replaced, so an
  // override can set up the control here.
  virtual void PreSubclassWindow() {}
  // The last call for a window that is gone; m_hWnd is already null. An object made with new may
  // delete itself here.
  virtual void PostNcDestroy() {}
  // Runs the window's own processing of the message being handled.
  LRESULT Default();

  // These handlers are not virtual. A map row calls the name it finds in its own class, so a
  // derived handler hides the one here and calls it by its class name to get the window's own
  // behaviour. Default repeats the original message, so changed arguments have no effect on it.
  void OnPaint() { Default(); }
  BOOL OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
  HBRUSH OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
  void OnMouseMove(UINT, CPoint) { Default(); }
  void OnLButtonDown(UINT, CPoint) { Default(); }
  void OnLButtonUp(UINT, CPoint) { Default(); }
  void OnLButtonDblClk(UINT, CPoint) { Default(); }
  void OnRButtonDown(UINT, CPoint) { Default(); }
  void OnRButtonUp(UINT, CPoint) { Default(); }
  BOOL OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
  void OnKillFocus(CWnd*) { Default(); }
  void OnSetFocus(CWnd*) { Default(); }
  void OnCaptureChanged(CWnd*) { Default(); }
  int OnCreate(LPVOID) { return static_cast<int>(Default()); }
  void OnDestroy() { Default(); }
  void OnClose() { Default(); }
  void OnTimer(UINT_PTR) { Default(); }
  void OnSize(UINT, int, int) { Default(); }
  void OnMouseLeave() { Default(); }
  void OnHScroll(UINT, UINT, CWnd*) { Default(); }
  void OnShowWindow(BOOL, UINT) { Default(); }
  void OnDropFiles(HANDLE) { Default(); }

  // Null when the object was only attached or the window already ran Afx_Window_Proc;
  // DefWindowProc then uses the system's default.
  WNDPROC m_pfnSuper = nullptr;

 private:
  struct Current_Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  // Set by WindowProc for the length of one message and restored after it, so Default makes sense
  // only inside a handler.
  Current_Message current_{WM_NULL, 0, 0};
  bool creating_ = false;  // WM_CREATE replayed to the map after CreateEx: no default processing again
};

// The procedure shared by all subclassed windows; it finds the object by handle and detaches it at
// WM_NCDESTROY.
LRESULT Afx_Window_Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Text of the framework's own message boxes; answered by the script like any message box.
int AfxMessageBox(LPCWSTR text, UINT type = MB_OK, UINT helpId = 0);
// Looks in the current resource module first and then along the chain of extension modules, taking
// the first string found.
int AfxMessageBox(UINT stringId, UINT type = MB_OK, UINT helpId = 0);

// Raised by a failed exchange and caught by UpdateData: the rest of the exchange is skipped.
class CUserException {
 public:
  virtual ~CUserException();
};

// One pass over a dialog's fields in one direction. The same list of DDX calls serves both:
// m_bSaveAndValidate is TRUE to read controls into variables and FALSE to fill the controls.
class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL save) : m_pDlgWnd(dialog), m_bSaveAndValidate(save) {}
  CWnd* m_pDlgWnd;
  BOOL m_bSaveAndValidate;
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  // Focuses the control that failed (selecting an edit's text) and ends the exchange.
  [[noreturn]] void Fail();

 private:
  HWND last_control_ = nullptr;
  bool last_is_edit_ = false;
};

// The value is a reference in all these functions because the direction of the exchange decides
// whether it is read or written.
void DDX_Text(CDataExchange* dx, int id, CString& value);
// A multibyte program's text: the control's text in the system's code page.
void DDX_Text(CDataExchange* dx, int id, CStringA& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Text(CDataExchange* dx, int id, float& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, CString& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
void DDX_Slider(CDataExchange* dx, int id, int& value);
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// After the DDX of the control last prepared: a value outside min..max is refused with the framework's message
// ("请输入一个介于 min 和 max 之间的整数。"), the control focused.
void DDV_MinMaxInt(CDataExchange* dx, int value, int min, int max);
// Separate from the int version because values above the int range, such as 3000000000, would not
// survive a conversion.
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT min, UINT max);

// A dialog from a template of the current resource module (then the extension modules' chain).
class CDialog : public CWnd {
 public:
  CDialog() = default;
  // Only notes the template and the parent; no window exists until DoModal or Create is called.
  explicit CDialog(UINT templateId, CWnd* parent = nullptr) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}
  UINT m_nIDTemplate = 0;  // the template
  CWnd* m_pParentWnd = nullptr;

  // Runs modally; IDOK, IDCANCEL or the EndDialog value; -1 when the template cannot be found.
  virtual std::intptr_t DoModal();
  // Modeless: the window stays after the call.
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  // TRUE takes the controls' values into the variables and FALSE shows the variables in the
  // controls, so changes made in code need a call with FALSE to become visible.
  BOOL UpdateData(BOOL save = TRUE);
  void EndDialog(std::intptr_t result);
  void GotoDlgCtrl(CWnd* control);
  void NextDlgCtrl() const;

 protected:
  DECLARE_MESSAGE_MAP()
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  // A derived class lists its DDX calls here, each DDV check directly after the DDX of the same
  // control so that a refusal focuses the right one. It runs in both directions, so it should do
  // nothing else.
  virtual void DoDataExchange(CDataExchange*) {}
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool modal_ = false;

 private:
  HWND Create_Window(UINT templateId, CWnd* parent);
};

// The host's main window, parent of the plug-in's dialogs.
CWnd* gdsw_gcadMainWnd();
// The view of the drawings, a child of the main window: where the user types and picks.
CWnd* gcedGetGcadDwgView();
